#include "file_object.h"

#include <fcntl.h>
#include <unistd.h>

#include "share_modes.h"

namespace winhost {
namespace {
constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;
}

FileObject::FileObject(int fd, Kind kind, DWORD rights, std::string hostPath)
    : fd_(fd), kind_(kind), rights_(rights), hostPath_(std::move(hostPath)) {}

FileObject::~FileObject() {
  writer_.reset();  // everything queued reaches the file before it is closed
  if (deleteOnClose && !hostPath_.empty()) {
    // Only if the name still belongs to this file.
    struct stat open, named;
    if (fstat(fd_, &open) == 0 && stat(hostPath_.c_str(), &named) == 0 && open.st_ino == named.st_ino &&
        open.st_dev == named.st_dev) {
      unlink(hostPath_.c_str());
    }
  }
  close(fd_);
}

int FileObject::Descriptor() const {
  std::lock_guard lock(io);
  DrainWrites();
  writer_.reset();
  writesSynchronously_ = true;
  return fd_;
}

DWORD FileObject::FinishPending() {
  std::lock_guard lock(io);
  return DrainWrites();
}

bool FileObject::MayWriteBehind() const {
  return unbuffered && kind_ == Kind::Disk && rights_ == share::kWrite && !writesSynchronously_ &&
         !(shareMode & (share::kRead | share::kWrite));
}

bool FileObject::MayReadAhead() const {
  return unbuffered && kind_ == Kind::Disk && (rights_ & share::kRead) && !(rights_ & share::kWrite) &&
         !(shareMode & share::kWrite);
}

WriteBehind* FileObject::Writer() {
  if (!writer_) {
    writer_ = std::make_unique<WriteBehind>(*this, transfer);
    if (!writer_->running()) {
      writer_.reset();
      writesSynchronously_ = true;  // not tried again at every call
    }
  }
  return writer_.get();
}

ReadAhead* FileObject::Reader() {
  if (!reader_) reader_ = std::make_unique<ReadAhead>();
  return reader_->ok() ? reader_.get() : nullptr;
}

DWORD FileObject::DrainWrites() const {
  if (writer_ && writeError_ == ERROR_SUCCESS) writeError_ = writer_->Settle();
  return writeError_;
}

void FileObject::FallBackToBuffered() {
  if (!direct.exchange(false)) return;
  const int flags = fcntl(fd_, F_GETFL);
  if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_DIRECT);
}

FILETIME FileTimeOf(const struct timespec& ts) {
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
