#include "engine/install_string.h"

#include "engine/components.h"
#include "registry.h"

namespace {

using WString = std::basic_string<WCHAR>;

const DWORD InstallStringBytes = 2048;  // 1023 characters and the terminating zero

// The length of the restart command in front of the quoted elements: the command-line elements up to
// the first one that begins with an apostrophe outside quotation marks (the restart command quotes
// every element that holds one). npos when the text holds no such element or ends inside quotes.
size_t RestartCommandLength(const WString& Line)
{
    bool quoted = false;
    bool atElementStart = true;
    for (size_t i = 0; i < Line.size(); ++i) {
        const WCHAR c = Line[i];
        if (!quoted && atElementStart && c == '\'') return i;
        if (c == '\\') {
            // Backslashes escape a quotation mark only in pairs and before it.
            size_t end = i;
            while (end < Line.size() && Line[end] == '\\') ++end;
            if (end < Line.size() && Line[end] == '"' && (end - i) % 2 == 1) ++end;
            i = end - 1;
            atElementStart = false;
            continue;
        }
        if (c == '"') quoted = !quoted;
        atElementStart = !quoted && (c == ' ' || c == '\t');
    }
    return WString::npos;
}

}  // namespace

bool ReadInstallString(WString& Line)
{
    // One character more than the read may fill, so that the text ends even when the stored string
    // has no terminating zero of its own.
    WCHAR value[InstallStringBytes / sizeof(WCHAR) + 1] = {};
    Line.clear();
    if (!QueryValue(HKEY_LOCAL_MACHINE, ProductUninstallKey, WSTR("InstallString"), REG_SZ,
                    reinterpret_cast<LPBYTE>(value), InstallStringBytes))
        return false;
    Line = value;
    return true;
}

bool SplitInstallString(LPCWSTR Line, std::vector<WString>& Elements)
{
    Elements.clear();
    const WString line(Line ? Line : WSTR(""));
    const WString separator = WSTR("' '");
    if (line.size() < 3 || line.compare(line.size() - 2, 2, WSTR("' ")) != 0) return false;
    const size_t start = line[0] == '\'' ? 0 : line[0] == '"' ? RestartCommandLength(line) : WString::npos;
    if (start == WString::npos || line.size() - start < 3) return false;

    // Between the opening apostrophe and the final apostrophe and blank: elements split at "' '".
    const WString body = line.substr(start + 1, line.size() - 2 - (start + 1));
    for (size_t from = 0;;) {
        const size_t at = body.find(separator, from);
        Elements.push_back(body.substr(from, at == WString::npos ? WString::npos : at - from));
        if (at == WString::npos) break;
        from = at + separator.size();
    }
    return true;
}
