#include "InstallString.h"

QStringList splitInstallString(const QString &stored)
{
    QString line = stored;
    line.chop(2);  // the final apostrophe and blank
    return line.split(QStringLiteral("' '"), Qt::KeepEmptyParts);
}
