#include "image_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "winhost/leftovers.h"

namespace fs = std::filesystem;

namespace {

// The temporary file that a signal removes; empty when there is none. Written with signals blocked.
char pendingRemoval[PATH_MAX];
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveAndDie(int signal) {
  if (pendingRemoval[0] != '\0') unlink(pendingRemoval);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

// Blocks the signals above for its lifetime.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kSignals) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

// Follows links to the file they finally name, which need not exist.
fs::path FinalTarget(fs::path path, std::string* error) {
  for (int links = 0; links < 40; ++links) {
    std::error_code code;
    if (!fs::is_symlink(fs::symlink_status(path, code))) return fs::weakly_canonical(fs::absolute(path), code);
    const fs::path next = fs::read_symlink(path, code);
    if (code) break;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  *error = path.string() + ": a link that leads round in a loop";
  return {};
}

std::string Reason(int error) {
  return std::strerror(error);
}

// The temporary file's name without mkstemp's six characters: the target's name hidden, cut (at a
// character) so that the whole name fits in one name of the file system.
std::string TemporaryPrefix(const std::string& target) {
  constexpr size_t kNameMax = NAME_MAX;
  const std::string suffix = ".udfimage-";
  size_t keep = std::min(target.size(), kNameMax - 1 - suffix.size() - 6);
  while (keep > 0 && keep < target.size() && (static_cast<unsigned char>(target[keep]) & 0xC0) == 0x80) --keep;
  return "." + target.substr(0, keep) + suffix;
}

}  // namespace

bool ImageFile::Check(const fs::path& path, std::string* error) {
  const std::string given = path.string();
  target_ = FinalTarget(path, error);
  if (target_.empty()) return false;
  const fs::path folder = target_.parent_path();
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    *error = given + ": the folder " + folder.string() + " does not exist";
    return false;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    *error = given + ": cannot write in the folder " + folder.string() + " (" + Reason(errno) + ")";
    return false;
  }
  if ((target_.string() + "/.udfimage-XXXXXX").size() >= PATH_MAX) {
    *error = given + ": the path is too long";
    return false;
  }
  if (lstat(target_.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      const mode_t mask = umask(0);
      umask(mask);
      mode_ = 0666 & ~mask;
      return true;
    }
    *error = given + ": " + Reason(errno);
    return false;
  }
  const char* kind = S_ISDIR(info.st_mode)                            ? "a folder"
                     : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                     : S_ISFIFO(info.st_mode)                         ? "a FIFO"
                     : S_ISSOCK(info.st_mode)                         ? "a socket"
                     : !S_ISREG(info.st_mode)                         ? "not a regular file"
                                                                      : nullptr;
  if (kind != nullptr) {
    *error = given + " is " + kind + "; udfimage writes the image into a file of its own";
    return false;
  }
  // Read-only as Windows sees it (no write bit), which a privileged user would otherwise pass.
  if (!(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) || access(target_.c_str(), W_OK) != 0) {
    *error = given + " is read-only; it is left as it is";
    return false;
  }
  existing_ = FileIdentity{info.st_dev, info.st_ino, true};
  mode_ = info.st_mode & 07777;
  return true;
}

bool ImageFile::Create(std::string* error) {
  for (int signal : kSignals) ::signal(signal, RemoveAndDie);
  const std::string folder = target_.parent_path().string();
  const std::string prefix = TemporaryPrefix(target_.filename().string());
  // Runs that were killed (SIGKILL cannot be caught) left their temporary files behind.
  for (const std::string& leftover : winhost::RemoveDeadWork(folder, prefix, false))
    std::fprintf(stderr, "udfimage: removed %s, left by a run that was stopped before it finished\n", leftover.c_str());
  std::string name = folder + "/" + prefix + "XXXXXX";
  SignalsHeld held;
  descriptor_ = mkostemp(name.data(), O_CLOEXEC);
  if (descriptor_ < 0) {
    *error = "cannot create a file in " + folder + " (" + Reason(errno) + ")";
    return false;
  }
  // Held for as long as this run lives, so that a later run knows it from a leftover.
  winhost::HoldWork(descriptor_);
  temporary_ = name;
  std::memcpy(pendingRemoval, name.c_str(), name.size() + 1);
  return true;
}

std::string ImageFile::Path() const {
  const std::string byDescriptor = "/proc/self/fd/" + std::to_string(descriptor_);
  struct stat info;
  return stat(byDescriptor.c_str(), &info) == 0 ? byDescriptor : temporary_;
}

bool ImageFile::Commit(std::string* error) {
  if (fsync(descriptor_) != 0 || fchmod(descriptor_, mode_) != 0) {
    *error = "cannot finish " + temporary_ + " (" + Reason(errno) + ")";
    return false;
  }
  SignalsHeld held;
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    *error = "cannot put the image in place as " + target_.string() + " (" + Reason(errno) + ")";
    return false;
  }
  pendingRemoval[0] = '\0';
  temporary_.clear();
  const int folder = open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);  // the new name lasts too
    close(folder);
  }
  close(descriptor_);
  descriptor_ = -1;
  return true;
}

void ImageFile::Discard() {
  SignalsHeld held;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  pendingRemoval[0] = '\0';
  temporary_.clear();
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
}
