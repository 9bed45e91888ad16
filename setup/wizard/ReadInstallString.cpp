// The wizard's one read of the machine: the argument line that the engine stored at installation.
#include "EngineCalls.h"

#include "engine/install_string.h"

QString readInstallString()
{
    std::basic_string<WCHAR> line;
    if (!ReadInstallString(line))
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(line.c_str()), qsizetype(line.size()));
}
