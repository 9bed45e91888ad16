#include "InstallString.h"

bool readInstallStringElements(const QString &stored, QStringList &elements)
{
    elements.clear();
    if (stored.size() < 3 || !stored.startsWith(QLatin1Char('\'')) || !stored.endsWith(QLatin1String("' ")))
        return false;
    elements = stored.mid(1, stored.size() - 3).split(QStringLiteral("' '"), Qt::KeepEmptyParts);
    return true;
}
