#include "engine/options.h"

#include "utf16.h"

bool MatchesOption(LPCWSTR Element, LPCWSTR Name)
{
    const utf16::View element(Element);
    const utf16::View name(Name);
    const size_t n = element.size() < name.size() ? element.size() : name.size();
    return utf16::EqualIgnoreCase(element.substr(0, n), name.substr(0, n));
}

LPCWSTR OptionValueOf(LPCWSTR Element)
{
    LPCWSTR value = 0;
    for (LPCWSTR p = Element; *p; ++p)
        if (*p == '=') value = p + 1;
    return value ? value : Element + utf16::Length(Element);
}

bool MatchesOptionValue(LPCWSTR Element, LPCWSTR Name, LPCWSTR Value)
{
    return MatchesOption(Element, Name) && utf16::EqualIgnoreCase(OptionValueOf(Element), Value);
}

bool IsSecretElement(LPCWSTR Element)
{
    return MatchesOption(Element, WSTR("PWORD"));
}
