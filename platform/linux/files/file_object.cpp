/*
 * Keeps the state behind one file handle and decides when its unbuffered transfers may be read
 * ahead or written behind. The position lives either in position_ or in the descriptor, as
 * ownPosition_ tells, and Descriptor() moves it to the descriptor for good. The reader and the
 * writer are created only when a transfer first qualifies for them, and both work on host_, so
 * they end before the descriptor is closed. A late write failure is kept in writeError_ and comes
 * out through DrainWrites().
 */
#include "file_object.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "share_modes.h"

namespace winhost {
namespace {

constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;

// The plain unbuffered writes after which a handle writes behind: a file of a chunk or two is
// written directly.
constexpr std::uint64_t kWriteBehindAfter = 2 * 65536;

}  // namespace

FileObject::FileObject(int fd, Kind kind, DWORD rights, std::string hostPath, const Options& options)
    : host_(fd, options.direct),
      kind_(kind),
      rights_(rights),
      hostPath_(std::move(hostPath)),
      unbuffered_(options.unbuffered),
      deleteOnClose_(options.deleteOnClose),
      shareMode_(options.shareMode),
      sizeAtOpen_(options.sizeAtOpen),
      endUnconfirmed_(options.sizeSeen),
      ownPosition_(options.ownPosition) {}

FileObject::~FileObject() {
  writer_.reset();  // everything written behind is on the disk before the descriptor is closed
  reader_.reset();
  if (deleteOnClose_ && !hostPath_.empty()) {
    // Only if the name still belongs to this file.
    struct stat open, named;
    if (fstat(fd(), &open) == 0 && stat(hostPath_.c_str(), &named) == 0 && open.st_ino == named.st_ino &&
        open.st_dev == named.st_dev) {
      unlink(hostPath_.c_str());
    }
  }
  close(fd());
}

int FileObject::Descriptor() const {
  std::lock_guard lock(io_);
  // The caller must not hold CallLock() on a disk file, which is this same mutex. Draining before
  // the writer is dropped keeps a late failure for FinishPending() to report.
  DrainWrites();
  writer_.reset();
  writesSynchronously_ = true;
  // The descriptor has not followed the kept position, so it is moved there before ownPosition_ is
  // cleared and Position() starts asking it.
  if (ownPosition_) lseek(host_.fd(), position_, SEEK_SET);
  ownPosition_ = false;
  return host_.fd();
}

DWORD FileObject::FinishPending() {
  std::lock_guard lock(io_);
  return DrainWrites();
}

std::string FileObject::InheritanceRecord() const {
  return std::to_string(host_.fd()) + ':' + std::to_string(rights_) + ':' + (unbuffered_ ? '1' : '0');
}

off_t FileObject::Position() const {
  return ownPosition_ ? position_ : lseek(host_.fd(), 0, SEEK_CUR);
}

bool FileObject::SetPosition(off_t position) {
  if (!ownPosition_) return lseek(host_.fd(), position, SEEK_SET) >= 0;
  position_ = position;
  return true;
}

// For other kinds the returned lock owns no mutex, so a read blocked on a pipe does not hold up a
// write on the same handle.
std::unique_lock<std::mutex> FileObject::CallLock() const {
  return kind_ == Kind::Disk ? std::unique_lock(io_) : std::unique_lock<std::mutex>();
}

off_t FileObject::StableSize() const {
  const bool stable = unbuffered_ && kind_ == Kind::Disk && (rights_ & share::kRead) && !(rights_ & share::kWrite) &&
                      !(shareMode_ & share::kWrite);
  return stable ? sizeAtOpen_ : -1;
}

ReadAhead* FileObject::ReadAheadFor(off_t offset, DWORD length) {
  // A descriptor that reads through the page cache has the kernel's read-ahead.
  if (StableSize() < 0 || !host_.direct() || offset != nextInOrder_) return nullptr;
  if (!reader_) {
    // A read that reaches the end of the file at once goes straight into the caller's buffer.
    if (offset + static_cast<off_t>(length) >= sizeAtOpen_) return nullptr;
    reader_ = std::make_unique<ReadAhead>(host_, sizeAtOpen_);
  }
  // A read as large as the window or larger is left to the caller's own transfer.
  return reader_->ok() && length < reader_->size() ? reader_.get() : nullptr;
}

bool FileObject::MayWriteBehind() const {
  // The rights must be exactly write: a handle that also holds read or delete rights stays
  // synchronous.
  return unbuffered_ && kind_ == Kind::Disk && rights_ == share::kWrite && !writesSynchronously_ &&
         !(shareMode_ & (share::kRead | share::kWrite));
}

WriteBehind* FileObject::WriteBehindFor() {
  // Two plain writes of 65536 bytes reach the limit of 131072, so the third is the first to be
  // streamed.
  if (!MayWriteBehind() || writtenInOrder_ < kWriteBehindAfter) return nullptr;
  if (!writer_) writer_ = std::make_unique<WriteBehind>(host_, writeOutcome_);
  return writer_.get();
}

DWORD FileObject::DrainWrites() const {
  // The first failure sticks: once it is set, the writer is not asked again.
  if (writer_ && writeError_ == ERROR_SUCCESS) writeError_ = writer_->Settle();
  return writeError_;
}

FILETIME FileTimeOf(const struct timespec& ts) {
  // Whole 100 ns ticks are kept: 250 ns after the Unix epoch adds 2 ticks, and the other 50 ns are
  // dropped.
  const std::uint64_t ticks =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 + kUnixEpochTicks);
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

struct timespec TimespecOf(const FILETIME& ft) {
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) -
      kUnixEpochTicks;
  struct timespec ts;
  ts.tv_sec = static_cast<time_t>(ticks / 10000000);
  ts.tv_nsec = static_cast<long>(ticks % 10000000) * 100;
  // Division rounds toward zero, so a time before 1970 leaves a negative remainder: -1 tick gives
  // 0 s and -100 ns, which becomes -1 s and 999999900 ns.
  if (ts.tv_nsec < 0) {
    ts.tv_nsec += 1000000000;
    ts.tv_sec -= 1;
  }
  return ts;
}

DWORD AttributesOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

}  // namespace winhost
