#pragma once
// The registry of a machine (its registry.db), as the host layer lays it out.
#include <string>

#include "win32/base.h"

namespace winhost {

// The SID of the machine's one user account: HKEY_CURRENT_USER is HKEY_USERS\<this SID>, and
// HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList\<this SID> holds its profile.
inline constexpr char16_t kUserSid[] = u"S-1-5-21-3623811015-3361044348-30300820-1013";

// Makes a new registry database at `path` holding the keys every registry starts with. A file of
// that name is never taken over: false with *problem when one exists or the database cannot be made
// (nothing of it is left then).
bool CreateRegistry(const std::string& path, std::string* problem);

// Checks the registry database at `path` as every process of a machine does when it opens it (the
// file's size and header, the schema and its version, the hive roots, and SQLite's quick check when
// the file is small); `thorough` runs SQLite's full integrity check whatever the size. False with
// *problem saying what is damaged. A refused database is left as it was.
bool CheckRegistry(const std::string& path, bool thorough, std::string* problem);

// Closes this process's connection to its machine's registry, which writes the database's journal
// back into it; the next registry call opens it again.
void CloseRegistry();

// Makes every registry call of this process from now until EndRegistryTransaction one transaction:
// other processes see all of it or none, and a call that fails inside it undoes only itself. Another
// writer is waited for as for one call (ERROR_BUSY when it holds on). EndRegistryTransaction(true)
// commits, (false) rolls everything back. Calls from other threads of the process join it.
LONG BeginRegistryTransaction();
LONG EndRegistryTransaction(bool commit);

}  // namespace winhost
