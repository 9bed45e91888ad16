// Opening files, reading, writing and positioning.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>
#include <winhost/files.h>
#include <winhost/paths.h>
#include <winhost/syserror.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>

#include "devices/device_object.h"
#include "file_object.h"
#include "share_modes.h"
#include "utf16.h"

namespace winhost {
namespace {

DWORD RightsOf(DWORD access) {
  DWORD rights = 0;
  if (access & (GENERIC_READ | GENERIC_ALL | GENERIC_EXECUTE | FILE_READ_DATA | FILE_EXECUTE)) rights |= share::kRead;
  if (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) rights |= share::kWrite;
  if (access & (GENERIC_ALL | DELETE)) rights |= share::kDelete;
  return rights;
}

bool AppendOnly(DWORD access) {
  return (access & FILE_APPEND_DATA) && !(access & (FILE_WRITE_DATA | GENERIC_WRITE | GENERIC_ALL));
}

FileObject::Kind KindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FileObject::Kind::Directory;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FileObject::Kind::Pipe;
  if (S_ISCHR(st.st_mode)) return FileObject::Kind::Character;
  return FileObject::Kind::Disk;
}

std::shared_ptr<FileObject> FileOf(HANDLE handle) {
  auto file = LookupHandleAs<FileObject>(handle);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

bool Aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % kSectorSize == 0; }

// The Windows rules of an unbuffered transfer: sector-aligned buffer, length and file offset.
bool UnbufferedTransferAllowed(const void* buffer, DWORD length, off_t offset) {
  return Aligned(buffer) && length % kSectorSize == 0 && offset % kSectorSize == 0;
}

off_t OffsetOf(const OVERLAPPED* overlapped) {
  return static_cast<off_t>((static_cast<std::uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset);
}

// Why an existing file or folder cannot be opened as asked, or ERROR_SUCCESS.
DWORD RefusalOf(const struct stat& st, DWORD disposition, DWORD flags, DWORD rights, bool truncate) {
  if (disposition == CREATE_NEW) return ERROR_FILE_EXISTS;
  // Folders open only for backup semantics, and never as a file to create or truncate.
  if (S_ISDIR(st.st_mode)) return (flags & FILE_FLAG_BACKUP_SEMANTICS) && !truncate ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
  // A read-only file.
  if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR) && ((rights & share::kWrite) || truncate)) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// Opens the host file so that the share locks can be taken whatever the rights asked for (they need a
// descriptor open for reading): read-only for a handle that does not write, else with read and write
// when it can; the handle's rights are enforced by the calls themselves. The descriptor is still
// non-blocking (so a FIFO does not block the open): SetStatusFlags ends that.
int OpenHost(const std::string& path, int creation, mode_t mode, bool needRead, bool needWrite, int extra) {
  const int base = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | creation | extra;
  int fd = open(path.c_str(), base | (needWrite ? O_RDWR : O_RDONLY), mode);
  if (fd < 0 && errno == EACCES && !needRead) fd = open(path.c_str(), base | O_WRONLY, mode);
  return fd;
}

// A small file that a handle only reads, and that nobody may write while it is open, is read through the
// page cache even when the handle is unbuffered: the kernel reads it from the disk with one request
// either way, and bytes that are in the cache already are not read again. The kernel is asked for the
// whole file at the open, so a caller that opens such files ahead of reading them (udfimage does) has
// many reads in flight at once. The handle keeps the unbuffered rules; the bytes are the same.
constexpr off_t kCachedReadLimit = 1 << 20;

bool ReadsThroughCache(const struct stat& st, DWORD rights, DWORD shared) {
  return S_ISREG(st.st_mode) && rights == share::kRead && !(shared & share::kWrite) && st.st_size <= kCachedReadLimit;
}

// Makes transfers block, as on Windows, and bypasses the page cache for an unbuffered handle where the
// file system allows it (tmpfs and some overlays refuse O_DIRECT; those handles stay buffered and only
// the alignment rules remain). Returns whether the descriptor is direct.
bool SetStatusFlags(int fd, int extra, bool direct) {
  const int flags = extra & O_APPEND;
  if (direct && fcntl(fd, F_SETFL, flags | O_DIRECT) == 0) return true;
  fcntl(fd, F_SETFL, flags);
  return false;
}

// A handle's object for a descriptor that this process did not open itself. The opener's share mode is
// not known here: as far as this handle knows, others may do anything (which also keeps it from
// writing asynchronously or reading ahead behind another process's back).
std::shared_ptr<FileObject> FileOfDescriptor(int fd, DWORD rights, bool unbuffered) {
  struct stat st;
  if (fstat(fd, &st) != 0) return nullptr;
  FileObject::Options options;
  options.unbuffered = unbuffered;
  options.direct = (fcntl(fd, F_GETFL) & O_DIRECT) != 0;  // O_DIRECT belongs to the open, shared with the parent
  options.shareMode = share::kRead | share::kWrite | share::kDelete;
  return std::make_shared<FileObject>(fd, KindOf(st), rights, std::string(), options);
}

// An open host descriptor and what CreateFileW made of the open.
struct Opened {
  int fd;
  const std::string& host;
  const struct stat& st;  // what the file is
  DWORD rights, shared, flags;
  int extra;  // open flags beyond the access mode
  bool truncate, inheritable;
  bool seen = false;  // st is what the caller saw before the open, not looked at again
};

// The handle of an opened descriptor (which it then owns), after the share check; on failure the
// descriptor is closed and the last error set.
HANDLE HandleOfOpened(const Opened& open) {
  const int fd = open.fd;
  const struct stat& opened = open.st;
  const bool unbuffered = (open.flags & FILE_FLAG_NO_BUFFERING) && !S_ISDIR(opened.st_mode);
  // A small source read through the cache keeps O_NONBLOCK: a regular file's reads wait whatever it says.
  const bool cached = unbuffered && ReadsThroughCache(opened, open.rights, open.shared);
  const bool direct = !cached && SetStatusFlags(fd, open.extra, unbuffered && S_ISREG(opened.st_mode));
  // Handles without data or delete rights (attributes only) take no part in sharing, as on Windows, and
  // neither do devices and pipes (NUL is shared by everyone).
  const bool tracked = open.rights && (S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode));
  if (const DWORD error = tracked ? share::Acquire(fd, open.rights, open.shared) : ERROR_SUCCESS) {
    close(fd);
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  if (cached && opened.st_size > 0) posix_fadvise(fd, 0, opened.st_size, POSIX_FADV_WILLNEED);
  if (open.truncate && S_ISREG(opened.st_mode) && opened.st_size != 0 && ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    FailWithErrno(error);
    return INVALID_HANDLE_VALUE;
  }
  FileObject::Options options;
  options.unbuffered = unbuffered;
  options.direct = direct;
  options.shareMode = open.shared;
  options.sizeAtOpen = open.truncate ? 0 : opened.st_size;
  options.sizeSeen = open.seen;
  options.deleteOnClose = open.flags & FILE_FLAG_DELETE_ON_CLOSE;
  options.ownPosition = S_ISREG(opened.st_mode) && !(open.extra & O_APPEND);
  auto file = std::make_shared<FileObject>(fd, KindOf(opened), open.rights, open.host, options);
  return RegisterHandle(std::move(file), open.inheritable);
}

}  // namespace

HANDLE RegisterDescriptor(int fd, DWORD access, bool inheritable) {
  std::shared_ptr<FileObject> file = FileOfDescriptor(fd, RightsOf(access), false);
  return file ? RegisterHandle(std::move(file), inheritable) : nullptr;
}

std::shared_ptr<KernelObject> InheritedFile(const std::string& record) {
  int fd = -1, unbuffered = 0;
  unsigned long rights = 0;
  if (std::sscanf(record.c_str(), "%d:%lu:%d", &fd, &rights, &unbuffered) != 3 || fd < 3) return nullptr;
  if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return nullptr;
  return FileOfDescriptor(fd, static_cast<DWORD>(rights), unbuffered != 0);
}

}  // namespace winhost

using namespace winhost;

HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE /*templateFile*/) {
  if (!fileName || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
      (disposition == TRUNCATE_EXISTING && !(RightsOf(access) & share::kWrite))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Device paths (a drive letter's device, a CD-ROM device or interface) open devices, not files.
  bool isDevice = false;
  const HANDLE device = devices::OpenDevice(fileName, access, disposition, &isDevice);
  if (isDevice) return device;
  std::string host;
  if (const DWORD error = MapToHostPath(fileName, host)) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  const DWORD rights = RightsOf(access);
  const bool truncate = disposition == TRUNCATE_EXISTING || disposition == CREATE_ALWAYS;

  // Opening an existing file learns all it needs from the open itself; the other dispositions look
  // first, since they create or refuse by what is there.
  const bool lookFirst = disposition != OPEN_EXISTING;
  struct stat st;
  bool existed = lookFirst && stat(host.c_str(), &st) == 0;
  if (existed) {
    if (const DWORD error = RefusalOf(st, disposition, flags, rights, truncate)) {
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
  } else if (disposition == TRUNCATE_EXISTING) {
    SetLastError(MissingPathError(host));
    return INVALID_HANDLE_VALUE;
  }

  int creation = 0;
  if (disposition == CREATE_NEW) creation = O_CREAT | O_EXCL;
  if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) creation = O_CREAT;
  int extra = 0;
  if (existed && S_ISDIR(st.st_mode)) extra |= O_DIRECTORY;
  if (AppendOnly(access)) extra |= O_APPEND;
  if (flags & FILE_FLAG_WRITE_THROUGH) extra |= O_DSYNC;
  const mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  const bool needRead = rights & share::kRead, needWrite = (rights & share::kWrite) || truncate;

  const int fd = OpenHost(host, creation, mode, needRead, needWrite, extra);
  if (fd < 0) {
    const int error = errno;
    if (error == EEXIST) SetLastError(ERROR_FILE_EXISTS);
    else if ((error == ENOENT || error == ENOTDIR) && !lookFirst) SetLastError(MissingPathError(host));
    else if (error == ENOENT || error == ENOTDIR) SetLastError(ERROR_PATH_NOT_FOUND);
    else FailWithErrno(error);
    return INVALID_HANDLE_VALUE;
  }
  struct stat opened;
  fstat(fd, &opened);
  if (!lookFirst) {
    existed = true;
    if (const DWORD error = RefusalOf(opened, disposition, flags, rights, truncate)) {
      close(fd);
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
  }
  const DWORD shared = shareMode & (share::kRead | share::kWrite | share::kDelete);
  const Opened request{fd, host, opened, rights, shared, flags, extra, truncate, security && security->bInheritHandle};
  const HANDLE handle = HandleOfOpened(request);
  // Opening or replacing an existing file succeeds with ERROR_ALREADY_EXISTS, creating one with success.
  if (handle != INVALID_HANDLE_VALUE)
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                          : ERROR_SUCCESS);
  return handle;
}

HANDLE winhost::OpenSeenFileForReading(LPCWSTR fileName, std::uint64_t seenSize) {
  std::string host;
  if (seenSize == 0 || seenSize > std::uint64_t(kCachedReadLimit) || MapToHostPath(fileName, host) != ERROR_SUCCESS)
    return CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING,
                       nullptr);
  const int fd = OpenHost(host, 0, 0, true, false, 0);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) SetLastError(MissingPathError(host));
    else FailWithErrno(error);
    return INVALID_HANDLE_VALUE;
  }
  struct stat seen{};
  seen.st_mode = S_IFREG | S_IRUSR;
  seen.st_size = static_cast<off_t>(seenSize);
  const HANDLE handle = HandleOfOpened(Opened{fd, host, seen, share::kRead, share::kRead, FILE_FLAG_NO_BUFFERING, 0,
                                              false, false, true});
  if (handle != INVALID_HANDLE_VALUE) SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD length, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
  if (bytesRead) *bytesRead = 0;
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (file->kind() == FileObject::Kind::Directory) return Fail(ERROR_INVALID_FUNCTION);
  if (!(file->rights() & share::kRead)) return Fail(ERROR_ACCESS_DENIED);
  const auto lock = file->CallLock();
  // Reads by offset where the position is known; else at the descriptor's own position.
  const bool byOffset = overlapped || file->KeepsPosition();
  off_t offset = overlapped ? OffsetOf(overlapped) : 0;
  if (!overlapped && (byOffset || file->unbuffered())) offset = file->Position();
  auto* out = static_cast<char*>(buffer);
  const off_t stableEnd = file->StableSize();
  if (file->unbuffered()) {
    // After a short read at the end the position is unaligned; the next read still finds the end.
    struct stat st;
    const bool atEnd = !overlapped && offset % kSectorSize != 0 &&
                       (stableEnd >= 0 ? offset >= stableEnd : fstat(file->fd(), &st) == 0 && offset >= st.st_size);
    if (!UnbufferedTransferAllowed(buffer, length, atEnd ? 0 : offset)) return Fail(ERROR_INVALID_PARAMETER);
    // A file read front to back in pieces smaller than the window is read ahead (read_ahead.h).
    if (ReadAhead* window = overlapped ? nullptr : file->ReadAheadFor(offset, length)) {
      DWORD done = 0;
      const DWORD error = window->Read(offset, out, length, &done);
      file->SetPosition(offset + done);
      file->ReadEnded(offset + done);
      if (bytesRead) *bytesRead = done;
      return error == ERROR_SUCCESS ? TRUE : Fail(error);
    }
  }
  // A direct read past the end fills the rest of the caller's buffer with zeros first: where nobody can
  // change the file, the read asks for no more than the file holds (a 4 KiB file read 64 KiB at a time).
  // Reaching that end ends the call without a read that returns nothing, and a call that starts there
  // reads nothing (a size of 0 tells nothing: pseudo files show it whatever they hold).
  // A file opened by what its caller saw is read past that end until a read finds where it really
  // ends (through the page cache: nothing to zero-fill); one that turns out to be another file fails.
  const bool confirmed = file->EndConfirmed();
  const bool pastEnd = confirmed && stableEnd > 0 && offset >= stableEnd;
  DWORD total = 0;
  while (!pastEnd && total < length) {
    std::size_t want = length - total;
    if (confirmed && offset + total < stableEnd)
      want = std::min<std::size_t>(want, WholeSectors(stableEnd - (offset + total)));
    const ssize_t n = file->host().Read(out + total, want, byOffset ? offset + total : -1);
    if (n < 0) {
      if (bytesRead) *bytesRead = total;
      return FailWithErrno(errno);
    }
    total += static_cast<DWORD>(n);
    if (!confirmed) {
      const off_t at = offset + total;
      // Bytes past the end that was seen, or an end before it.
      if ((n > 0 && at > stableEnd) || (n == 0 && at < stableEnd)) {
        if (bytesRead) *bytesRead = total;
        return Fail(ERROR_FILE_INVALID);
      }
      if (at == stableEnd && static_cast<std::size_t>(n) < want) file->ConfirmEnd();
    }
    // Pipes and devices return what is there; files are read until the length or their end.
    if (n == 0 || file->kind() != FileObject::Kind::Disk) break;
    if (stableEnd >= 0 && offset + total >= stableEnd) break;
  }
  if (bytesRead) *bytesRead = total;
  if (byOffset && file->kind() == FileObject::Kind::Disk) file->SetPosition(offset + total);
  if (file->unbuffered()) file->ReadEnded(offset + total);
  if (total == 0 && length > 0 && file->kind() == FileObject::Kind::Pipe) return Fail(ERROR_BROKEN_PIPE);
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD length, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (file->kind() == FileObject::Kind::Directory) return Fail(ERROR_INVALID_FUNCTION);
  if (!(file->rights() & share::kWrite)) return Fail(ERROR_ACCESS_DENIED);
  const auto lock = file->CallLock();
  const bool byOffset = overlapped || file->KeepsPosition();
  off_t offset = overlapped ? OffsetOf(overlapped) : 0;
  if (!overlapped && (byOffset || file->unbuffered())) offset = file->Position();
  if (file->unbuffered()) {
    if (!UnbufferedTransferAllowed(buffer, length, offset)) return Fail(ERROR_INVALID_PARAMETER);
    // A handle that has written a few chunks front to back writes behind (write_behind.h): the call
    // returns once the kernel owns the data.
    if (WriteBehind* writer = overlapped ? nullptr : file->WriteBehindFor()) {
      if (const DWORD error = writer->Write(offset, buffer, length)) return Fail(error);
      file->SetPosition(offset + length);
      if (bytesWritten) *bytesWritten = length;
      return TRUE;
    }
    // Bytes written behind are on the disk first; one that failed fails this one too.
    if (const DWORD error = file->DrainWrites()) return Fail(error);
  }
  const auto* in = static_cast<const char*>(buffer);
  DWORD total = 0;
  while (total < length) {
    const ssize_t n = file->host().Write(in + total, length - total, byOffset ? offset + total : -1);
    if (n < 0) {
      if (bytesWritten) *bytesWritten = total;
      return FailWithErrno(errno);
    }
    total += static_cast<DWORD>(n);
  }
  if (bytesWritten) *bytesWritten = total;
  if (byOffset && file->kind() == FileObject::Kind::Disk) file->SetPosition(offset + total);
  if (file->unbuffered() && !overlapped) file->WroteInOrder(total);
  return TRUE;
}

BOOL WINAPI SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (method > FILE_END) return Fail(ERROR_INVALID_PARAMETER);
  const auto lock = file->CallLock();
  off_t base = 0;
  if (method == FILE_CURRENT) {
    base = file->Position();
  } else if (method == FILE_END) {
    struct stat st;
    base = fstat(file->fd(), &st) == 0 ? st.st_size : -1;
  }
  if (base < 0) return FailWithErrno(errno == ESPIPE ? EINVAL : errno);
  const off_t target = base + distance.QuadPart;
  if (target < 0) return Fail(ERROR_NEGATIVE_SEEK);
  if (!file->SetPosition(target)) return FailWithErrno(errno);
  if (newPosition) newPosition->QuadPart = target;
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method) {
  LARGE_INTEGER move, position;
  move.QuadPart = distanceHigh ? static_cast<LONGLONG>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                                       static_cast<DWORD>(distance))
                               : distance;
  if (!SetFilePointerEx(handle, move, &position, method)) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = position.HighPart;
  // A position whose low part looks like the failure value is told apart by a cleared error.
  SetLastError(ERROR_SUCCESS);
  return position.LowPart;
}

BOOL WINAPI GetFileSizeEx(HANDLE handle, PLARGE_INTEGER size) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  const auto lock = file->CallLock();
  struct stat st;
  if (fstat(file->fd(), &st) != 0) return FailWithErrno(errno);
  size->QuadPart = st.st_size;
  return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle, &size)) return INVALID_FILE_SIZE;
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size.HighPart);
  SetLastError(ERROR_SUCCESS);
  return size.LowPart;
}

BOOL WINAPI SetEndOfFile(HANDLE handle) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (!(file->rights() & share::kWrite)) return Fail(ERROR_ACCESS_DENIED);
  const auto lock = file->CallLock();
  file->DrainWrites();  // a stream settles first: its space reserved past the data is given back
  const off_t position = file->Position();
  if (position < 0 || ftruncate(file->fd(), position) != 0) return FailWithErrno(errno);
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE handle) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (!(file->rights() & share::kWrite)) return Fail(ERROR_ACCESS_DENIED);
  const auto lock = file->CallLock();
  if (const DWORD error = file->DrainWrites()) return Fail(error);
  if (fsync(file->fd()) != 0 && errno != EINVAL && errno != EROFS) return FailWithErrno(errno);
  return TRUE;
}

BOOL WINAPI GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME access, LPFILETIME write) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  const auto lock = file->CallLock();
  struct stat st;
  if (fstat(file->fd(), &st) != 0) return FailWithErrno(errno);
  // The host keeps no creation time that every file system offers; the last change stands in for it.
  if (creation) *creation = FileTimeOf(st.st_ctim);
  if (access) *access = FileTimeOf(st.st_atim);
  if (write) *write = FileTimeOf(st.st_mtim);
  return TRUE;
}

BOOL WINAPI SetFileTime(HANDLE handle, const FILETIME* /*creation*/, const FILETIME* access, const FILETIME* write) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (!(file->rights() & share::kWrite)) return Fail(ERROR_ACCESS_DENIED);
  struct timespec times[2];
  times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
  if (access) times[0] = TimespecOf(*access);
  if (write) times[1] = TimespecOf(*write);
  const auto lock = file->CallLock();
  if (futimens(file->fd(), times) != 0) return FailWithErrno(errno);
  return TRUE;
}

DWORD WINAPI GetFileType(HANDLE handle) {
  auto file = FileOf(handle);
  if (!file) return FILE_TYPE_UNKNOWN;
  SetLastError(ERROR_SUCCESS);
  switch (file->kind()) {
    case FileObject::Kind::Pipe: return FILE_TYPE_PIPE;
    case FileObject::Kind::Character: return FILE_TYPE_CHAR;
    default: return FILE_TYPE_DISK;
  }
}
