// The locales a machine can have.
#include <winhost/locales.h>

#include <strings.h>

namespace winhost {
namespace {

// Static storage: the pointers FindLocale returns stay valid and must not be freed.
constexpr KnownLocale kLocales[] = {
    {"cs-CZ", 0x0405}, {"da-DK", 0x0406}, {"de-AT", 0x0C07}, {"de-CH", 0x0807}, {"de-DE", 0x0407}, {"en-AU", 0x0C09},
    {"en-CA", 0x1009}, {"en-GB", 0x0809}, {"en-US", 0x0409}, {"es-ES", 0x0C0A}, {"es-MX", 0x080A}, {"fi-FI", 0x040B},
    {"fr-BE", 0x080C}, {"fr-CA", 0x0C0C}, {"fr-CH", 0x100C}, {"fr-FR", 0x040C}, {"hu-HU", 0x040E}, {"it-IT", 0x0410},
    {"ja-JP", 0x0411}, {"ko-KR", 0x0412}, {"nb-NO", 0x0414}, {"nl-NL", 0x0413}, {"pl-PL", 0x0415}, {"pt-BR", 0x0416},
    {"pt-PT", 0x0816}, {"ru-RU", 0x0419}, {"sv-SE", 0x041D}, {"tr-TR", 0x041F}, {"uk-UA", 0x0422}, {"zh-CN", 0x0804},
    {"zh-HK", 0x0C04}, {"zh-SG", 0x1004}, {"zh-TW", 0x0404},
};

}  // namespace

const KnownLocale* FindLocale(std::string_view name) {
  for (const KnownLocale& l : kLocales) {
    // The lengths are compared first, because strncasecmp over name.size() characters alone would
    // let "en" match "en-AU". Case is ignored, so "EN-us" finds en-US.
    if (name.size() == std::char_traits<char>::length(l.name) && strncasecmp(name.data(), l.name, name.size()) == 0)
      return &l;
  }
  return nullptr;
}

const KnownLocale* FindLocale(LCID lcid) {
  for (const KnownLocale& l : kLocales) {
    // The low 16 bits hold the language; the sort order above them is dropped, so 0x00010407 still
    // finds de-DE.
    if (l.lcid == (lcid & 0xFFFF)) return &l;
  }
  return nullptr;
}

std::string KnownLocaleNames() {
  std::string list;
  // The separator goes in front of each name but the first, so none trails.
  for (const KnownLocale& l : kLocales) list.append(list.empty() ? "" : ", ").append(l.name);
  return list;
}

}  // namespace winhost
