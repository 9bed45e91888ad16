#include "InstallString.h"

#include "engine/install_string.h"
#include "engine/options.h"

namespace {

using WString = std::basic_string<WCHAR>;

const WCHAR *wide(const QString &text)
{
    return reinterpret_cast<const WCHAR *>(text.utf16());
}

}  // namespace

bool readInstallStringElements(const QString &stored, QStringList &elements)
{
    std::vector<WString> split;
    elements.clear();
    if (!SplitInstallString(wide(stored), split))
        return false;
    for (const WString &element : split)
        elements << QString::fromUtf16(reinterpret_cast<const char16_t *>(element.data()), qsizetype(element.size()));
    return true;
}

bool namesOption(const QString &element, const char *name)
{
    return MatchesOption(wide(element), wide(QString::fromLatin1(name)));
}
