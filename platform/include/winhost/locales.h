#pragma once
// The user locales a machine can have: the ISO name of each (machine.conf's `locale`, e.g. de-AT)
// with the LCID that Windows gives it.
#include <string>
#include <string_view>

#include "win32/base.h"

namespace winhost {

struct KnownLocale {
  const char* name;
  LCID lcid;
};

// The locale of that name (compared ignoring case), or null.
const KnownLocale* FindLocale(std::string_view name);
// The locale with that LCID (its sort order ignored), or null.
const KnownLocale* FindLocale(LCID lcid);

// "cs-CZ, da-DK, ..." for messages.
std::string KnownLocaleNames();

}  // namespace winhost
