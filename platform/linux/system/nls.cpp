// Locale names from the machine's locale setting ("de-AT"): the user's and the system's default
// locale are both that one.
#include <windows.h>
#include <winhost/locales.h>
#include <winhost/machine.h>

#include <string>

#include "utf16.h"

namespace {

using winhost::KnownLocale;

// The machine's locale; a machine's settings name a known one (en-US outside a machine).
const KnownLocale& MachineLocale() {
  static const KnownLocale& locale = *[] {
    const KnownLocale* known = winhost::FindLocale(winhost::Settings().locale);
    return known ? known : winhost::FindLocale("en-US");
  }();
  return locale;
}

const KnownLocale* ByLcid(LCID lcid) {
  const LCID language = lcid & 0xFFFF;  // the sort order does not change the names
  if (language == LOCALE_USER_DEFAULT || language == LOCALE_SYSTEM_DEFAULT || language == LOCALE_CUSTOM_DEFAULT ||
      language == 0) {
    return &MachineLocale();
  }
  return winhost::FindLocale(language);
}

}  // namespace

LCID WINAPI GetUserDefaultLCID() { return MachineLocale().lcid; }
LCID WINAPI GetSystemDefaultLCID() { return MachineLocale().lcid; }
LANGID WINAPI GetUserDefaultLangID() { return LANGIDFROMLCID(MachineLocale().lcid); }
LANGID WINAPI GetSystemDefaultLangID() { return LANGIDFROMLCID(MachineLocale().lcid); }
LANGID WINAPI GetUserDefaultUILanguage() { return LANGIDFROMLCID(MachineLocale().lcid); }

int WINAPI GetLocaleInfoW(LCID lcid, LCTYPE type, LPWSTR data, int size) {
  const KnownLocale* locale = ByLcid(lcid);
  if (!locale || size < 0 || (size > 0 && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string name = locale->name;
  std::string answer;
  switch (type & ~LOCALE_NOUSEROVERRIDE) {
    case LOCALE_SISO639LANGNAME: answer = name.substr(0, name.find('-')); break;
    case LOCALE_SISO3166CTRYNAME: answer = name.substr(name.find('-') + 1); break;
    case LOCALE_SNAME: answer = name; break;
    default: SetLastError(ERROR_INVALID_FLAGS); return 0;
  }
  const std::u16string wide = utf16::FromUtf8(answer);
  const int needed = static_cast<int>(wide.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  wide.copy(data, wide.size());
  data[wide.size()] = 0;
  return needed;
}
