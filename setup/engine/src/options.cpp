#include "engine/options.h"

#include "engine/wbuf.h"

LPCWSTR OptionValue = WSTR("");

namespace {

LPCWSTR ValueOf(LPCWSTR Element)
{
    LPCWSTR value = 0;
    for (LPCWSTR p = Element; *p; ++p)
        if (*p == '=') value = p + 1;
    return value ? value : Element + utf16::Length(Element);
}

}  // namespace

bool FindOption(int Argc, const WCHAR* const* Argv, LPCWSTR Name, LPCWSTR Expected)
{
    const utf16::View name(Name);
    for (int i = 1; i < Argc; ++i) {
        const utf16::View element(Argv[i]);
        const size_t n = element.size() < name.size() ? element.size() : name.size();
        if (!utf16::EqualIgnoreCase(element.substr(0, n), name.substr(0, n))) continue;
        OptionValue = ValueOf(Argv[i]);
        if (!Expected || utf16::EqualIgnoreCase(OptionValue, Expected)) return true;
    }
    return false;
}

bool IsSecretElement(LPCWSTR Element)
{
    const utf16::View element(Element);
    return element.size() >= 5 && utf16::EqualIgnoreCase(element.substr(0, 5), WSTR("PWORD"));
}
