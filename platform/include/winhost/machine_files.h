#pragma once
// The one way into a machine folder. A machine folder may come from anywhere, so every file and folder
// of it (machine.conf, registry.db, journal.log, run/, recorders/, the drives folder itself) is opened
// relative to the machine's root: no name on the way may be a symbolic link, nothing may resolve
// outside the root, and what is opened must be of the kind expected (a regular file is never a FIFO
// or a device, whose reads would block or never end). Linux's openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_SYMLINKS does it; where the kernel lacks openat2, the same rule is walked name by name
// with O_NOFOLLOW.
#include <sys/types.h>

#include <cerrno>

#include <string>
#include <string_view>

namespace winhost {

enum class MachineFileKind {
  File,    // a regular file
  Folder,  // a folder
  Fifo,    // a FIFO (a service's control channel)
};

// The reasons beyond the kernel's own (errno values) that an open below a root fails with.
inline constexpr int kLeadsThroughLink = ELOOP;    // a name on the way, or the last, is a symbolic link
inline constexpr int kLeadsOutside = EXDEV;        // ".." or an absolute name would leave the root
inline constexpr int kWrongKind = EMEDIUMTYPE;     // not a regular file, folder or FIFO as asked

// Opens `relative` ("run/processes/123": names separated by '/') below the folder `root` with `flags`
// (O_CLOEXEC is always added; O_CREAT makes a regular file with `mode`). Returns the descriptor, or -1
// with errno set (one of the reasons above, or the kernel's). A FIFO or a device never blocks the
// open and is refused unless a FIFO is asked for; the descriptor keeps the flags given.
int OpenBelow(const std::string& root, std::string_view relative, int flags, MachineFileKind kind,
              mode_t mode = 0644);

// The same below this process's machine (MachineRoot()); its root folder is opened once per process.
// -1 with errno ENOENT outside any machine.
int OpenInMachine(std::string_view relative, int flags, MachineFileKind kind, mode_t mode = 0644);

// Makes the folder `relative` below the machine (and the folders on the way) unless it is there;
// false with errno set when a name on the way is a link, not a folder, or cannot be made.
bool MakeFolderInMachine(std::string_view relative);

// Removes the file `relative` below the machine (never following a link on the way); false with errno.
bool RemoveInMachine(std::string_view relative);

// Renames `from` to `to`, both below the machine; false with errno.
bool RenameInMachine(std::string_view from, std::string_view to);

// What is wrong with `relative` after a failed open, for messages: "journal.log is a symbolic link",
// "registry.db is not a regular file", "run/x: No such file or directory".
std::string MachineFileProblem(std::string_view relative, int error, MachineFileKind kind);

// Reads the regular file `relative` below `root` whole, refusing one larger than `limit` bytes before
// reading it. False with errno (EFBIG when it is larger) on failure.
bool ReadBelow(const std::string& root, std::string_view relative, size_t limit, std::string* text);

// The walk that stands in for openat2 on kernels without it; public for the tests of both ways.
int OpenBelowByNames(int rootFd, std::string_view relative, int flags, mode_t mode);

}  // namespace winhost
