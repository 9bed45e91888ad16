// Locale names from the machine's locale setting ("de-AT"): the user's and the system's default
// locale are both that one.
#include <windows.h>
#include <winhost/machine.h>

#include <string>

#include "utf16.h"

namespace {

struct KnownLocale {
  const char* name;
  LCID lcid;
};

constexpr KnownLocale kLocales[] = {
    {"cs-CZ", 0x0405}, {"da-DK", 0x0406}, {"de-AT", 0x0C07}, {"de-CH", 0x0807}, {"de-DE", 0x0407},
    {"en-AU", 0x0C09}, {"en-CA", 0x1009}, {"en-GB", 0x0809}, {"en-US", 0x0409}, {"es-ES", 0x0C0A},
    {"es-MX", 0x080A}, {"fi-FI", 0x040B}, {"fr-BE", 0x080C}, {"fr-CA", 0x0C0C}, {"fr-CH", 0x100C},
    {"fr-FR", 0x040C}, {"hu-HU", 0x040E}, {"it-IT", 0x0410}, {"ja-JP", 0x0411}, {"ko-KR", 0x0412},
    {"nb-NO", 0x0414}, {"nl-NL", 0x0413}, {"pl-PL", 0x0415}, {"pt-BR", 0x0416}, {"pt-PT", 0x0816},
    {"ru-RU", 0x0419}, {"sv-SE", 0x041D}, {"tr-TR", 0x041F}, {"uk-UA", 0x0422}, {"zh-CN", 0x0804},
    {"zh-HK", 0x0C04}, {"zh-SG", 0x1004}, {"zh-TW", 0x0404},
};

bool SameName(const std::string& a, const char* b) {
  return utf16::EqualIgnoreCase(utf16::FromUtf8(a), utf16::FromUtf8(b));
}

// The machine's locale: a known one with its LCID, or the setting's own name with the LCID that
// Windows gives locales without one.
const KnownLocale& MachineLocale() {
  static const KnownLocale locale = []() -> KnownLocale {
    static const std::string setting = winhost::Settings().locale;
    for (const KnownLocale& l : kLocales) {
      if (SameName(setting, l.name)) return l;
    }
    if (setting.find('-') == std::string::npos) return kLocales[8];
    return {setting.c_str(), LOCALE_CUSTOM_DEFAULT};
  }();
  return locale;
}

const KnownLocale* ByLcid(LCID lcid) {
  lcid &= 0xFFFF;  // the sort order does not change the names
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == LOCALE_CUSTOM_DEFAULT ||
      lcid == 0) {
    return &MachineLocale();
  }
  for (const KnownLocale& l : kLocales) {
    if (l.lcid == lcid) return &l;
  }
  return nullptr;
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
