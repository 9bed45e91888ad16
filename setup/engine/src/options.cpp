#include "engine/options.h"

#include "engine/wbuf.h"

LPCWSTR OptionValue = WSTR("");

namespace {

LPCWSTR ValueOf(LPCWSTR Element)
{
    LPCWSTR value = 0;
    for (LPCWSTR p = Element; *p; ++p)
        if (*p == '=') value = p + 1;
    return value ? value : Element + WLen(Element);
}

}  // namespace

bool FindOption(int Argc, const WCHAR* const* Argv, LPCWSTR Name, LPCWSTR Expected)
{
    const size_t nameLength = WLen(Name);
    for (int i = 1; i < Argc; ++i) {
        const size_t length = WLen(Argv[i]);
        if (!EqualNoCase(Argv[i], Name, length < nameLength ? length : nameLength)) continue;
        OptionValue = ValueOf(Argv[i]);
        if (!Expected || EqualNoCase(OptionValue, Expected)) return true;
    }
    return false;
}

bool IsSecretElement(LPCWSTR Element)
{
    return WLen(Element) >= 5 && EqualNoCase(Element, WSTR("PWORD"), 5);
}
