#pragma once
// Work made under a temporary name beside its target (a file or a folder named by a prefix and six
// characters of mkstemp's), held by its maker with an exclusive lock for as long as it lives. A maker
// that dies (even of SIGKILL) loses the lock with it, so the next maker of the same target can tell
// such leftovers from the work of a maker that still runs, and remove them.
#include <string>
#include <vector>

namespace winhost {

// Takes the lock on the work open at `fd`; false when the system refuses it.
bool HoldWork(int fd);

// Removes from `folder` the leftovers named `prefix` and six characters: regular files (or, with
// `folders`, folders and everything in them) of this user that nobody holds. An empty one made in the
// last minute is left, as its maker may not have taken its lock yet. Returns the paths removed.
std::vector<std::string> RemoveDeadWork(const std::string& folder, const std::string& prefix, bool folders);

}  // namespace winhost
