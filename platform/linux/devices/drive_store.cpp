#include "devices/drive_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>

#include <winhost/machine_files.h>

namespace winhost::devices {
namespace {

// A file of a drive's folder (ROOT/recorders/<x>/NAME), opened below the machine's root as every file
// of a machine is (machine_files.h): never through a link, never a FIFO or a device.
int OpenDriveFile(const std::string& path, int flags) {
  const size_t recorders = path.rfind("/recorders/");
  const size_t cut = recorders != std::string::npos ? recorders : path.find_last_of('/', path.find_last_of('/') - 1);
  if (cut == std::string::npos) return open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0644);
  return OpenBelow(cut == 0 ? "/" : path.substr(0, cut), std::string_view(path).substr(cut + 1), flags,
                   MachineFileKind::File);
}

// Read with plain system calls: the state is read before every command.
std::string ReadWhole(const std::string& path, bool* found) {
  std::string text;
  const int fd = OpenDriveFile(path, O_RDONLY);
  *found = fd >= 0;
  if (fd < 0) return text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

// Writes a file whole under a temporary name, then renames it over the old one.
bool WriteWhole(const std::string& path, const std::string& text) {
  const std::string partial = path + ".partial";
  const int fd = OpenDriveFile(partial, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (close(fd) != 0 || !ok || rename(partial.c_str(), path.c_str()) != 0) {
    unlink(partial.c_str());
    return false;
  }
  return true;
}

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::vector<uint16_t> NumberList(const std::string& text, int base, bool* ok) {
  std::vector<uint16_t> list;
  std::istringstream in(text);
  *ok = true;
  for (std::string item; std::getline(in, item, ',');) {
    item = Trim(item);
    if (!item.empty() && (item.back() == 'x' || item.back() == 'X') && base == 10) item.pop_back();
    char* end = nullptr;
    const unsigned long v = std::strtoul(item.c_str(), &end, base);
    if (item.empty() || *end || v > 0xFFFF) *ok = false;
    list.push_back(uint16_t(v));
  }
  return list;
}

// Last-known states of drives, by folder: a process that issues command after command parses the
// state again only when another process changed it.
struct CachedState {
  std::string text;
  StoredState state;
};
std::mutex cacheMutex;
std::map<std::string, CachedState> cache;

// The state is rewritten in place, under the drive's lock, after every command: a rename per
// command costs the host's file system far more than the command itself. One write that is never
// shorter than the file (blank lines pad it, and the reader skips them) leaves no trace of the
// state before. `text` becomes what the file holds.
bool WriteStateInPlace(const std::string& path, std::string* text) {
  const int fd = OpenDriveFile(path, O_RDWR | O_CREAT);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (ok && text->size() < static_cast<std::size_t>(st.st_size)) {
    text->resize(static_cast<std::size_t>(st.st_size), '\n');
  }
  ok = ok && pwrite(fd, text->data(), text->size(), 0) == static_cast<ssize_t>(text->size());
  return close(fd) == 0 && ok;
}

}  // namespace

std::string RecorderFolder(const std::string& root, char letter) {
  const char lower = static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
  return root + "/recorders/" + std::string(1, lower);
}

std::vector<char> RecorderLetters(const std::string& root) {
  std::vector<char> letters;
  DIR* d = opendir((root + "/recorders").c_str());
  if (!d) return letters;
  while (const dirent* e = readdir(d)) {
    const char c = e->d_name[0];
    struct stat st;
    if (e->d_name[1] == '\0' && c >= 'a' && c <= 'z' &&
        fstatat(dirfd(d), (std::string(e->d_name) + "/drive.conf").c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      letters.push_back(static_cast<char>(c - 'a' + 'A'));
    }
  }
  closedir(d);
  std::sort(letters.begin(), letters.end());
  return letters;
}

bool ReadDriveConfig(const std::string& folder, mmc::DriveConfig* config, std::string* error) {
  bool found = false;
  const std::string text = ReadWhole(folder + "/drive.conf", &found);
  if (!found) {
    *error = folder + "/drive.conf is missing";
    return false;
  }
  mmc::DriveConfig c;
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const std::size_t eq = line.find('=');
    const std::string key = eq == std::string::npos ? line : Trim(line.substr(0, eq));
    const std::string value = eq == std::string::npos ? "" : Trim(line.substr(eq + 1));
    bool ok = eq != std::string::npos;
    char* end = nullptr;
    const auto number32 = [&](uint32_t* out) {
      const unsigned long v = std::strtoul(value.c_str(), &end, 0);
      ok = ok && !value.empty() && *end == '\0' && v <= 0xFFFFFFFFul;
      *out = static_cast<uint32_t>(v);
    };
    if (key == "vendor") {
      c.vendor = value;
    } else if (key == "product") {
      c.product = value;
    } else if (key == "revision") {
      c.revision = value;
    } else if (key == "serial") {
      c.serial = value;
    } else if (key == "loader") {
      ok = ok && (value == "tray" || value == "popup");
      c.loader = value == "popup" ? mmc::Loader::PopUp : mmc::Loader::Tray;
    } else if (key == "buffer") {
      number32(&c.bufferBytes);
    } else if (key == "underrun_protection") {
      ok = ok && (value == "yes" || value == "no");
      c.underrunProtection = value == "yes";
    } else if (key == "speeds") {
      c.hasSpeeds = true;
      if (value != "none") c.speeds = NumberList(value, 10, &ok);
    } else if (key == "missing_features") {
      c.missingFeatures = NumberList(value, 16, &ok);
    } else if (key == "clock_speed") {
      c.clockSpeed = std::strtod(value.c_str(), &end);
      ok = ok && !value.empty() && *end == '\0' && c.clockSpeed > 0;
    } else if (key == "max_transfer") {
      number32(&c.maxTransfer);
    } else if (key == "alignment_mask") {
      number32(&c.alignmentMask);
    } else if (key == "strict") {
      ok = ok && (value == "yes" || value == "no");
      c.strict = value == "yes";
    } else if (key == "not_ready") {
      mmc::Sense cause;
      ok = ok && mmc::ParseSense("2/" + value, &cause);
      c.notReady = cause;
    } else if (key == "device_number") {
      number32(&c.deviceNumber);
    } else if (key == "device") {
      c.hostDevice = value;
    } else {
      ok = false;
    }
    if (!ok) {
      *error = folder + "/drive.conf, line " + std::to_string(number) + ": cannot use '" + line + "'";
      return false;
    }
  }
  *config = c;
  return true;
}

bool WriteDriveConfig(const std::string& folder, const mmc::DriveConfig& c) {
  std::ostringstream out;
  const auto list = [](const std::vector<uint16_t>& v, bool hex) {
    std::string s;
    char item[16];
    for (uint16_t x : v) {
      std::snprintf(item, sizeof item, hex ? "0x%04X" : "%u", x);
      s += (s.empty() ? "" : ",") + std::string(item);
    }
    return s;
  };
  out << "vendor = " << c.vendor << "\nproduct = " << c.product << "\nrevision = " << c.revision
      << "\nserial = " << c.serial << "\nloader = " << (c.loader == mmc::Loader::PopUp ? "popup" : "tray")
      << "\nbuffer = " << c.bufferBytes << "\nunderrun_protection = " << (c.underrunProtection ? "yes" : "no")
      << "\nclock_speed = " << c.clockSpeed << "\nmax_transfer = " << c.maxTransfer
      << "\nalignment_mask = " << c.alignmentMask << "\ndevice_number = " << c.deviceNumber << "\n";
  if (c.hasSpeeds) out << "speeds = " << (c.speeds.empty() ? "none" : list(c.speeds, false)) << "\n";
  if (!c.missingFeatures.empty()) out << "missing_features = " << list(c.missingFeatures, true) << "\n";
  if (c.strict) out << "strict = yes\n";
  if (c.notReady) {
    char cause[8];
    std::snprintf(cause, sizeof cause, "%02X/%02X", c.notReady->asc, c.notReady->ascq);
    out << "not_ready = " << cause << "\n";
  }
  if (!c.hostDevice.empty()) out << "device = " << c.hostDevice << "\n";
  return WriteWhole(folder + "/drive.conf", out.str());
}

bool ReadFaults(const std::string& folder, mmc::FaultScript* faults, std::string* error) {
  bool found = false;
  const std::string text = ReadWhole(folder + "/faults", &found);
  if (!found) {
    *faults = mmc::FaultScript();
    return true;
  }
  std::string why;
  auto parsed = mmc::ParseFaultScript(text, &why);
  if (!parsed) {
    *error = folder + "/faults, " + why;
    return false;
  }
  *faults = *parsed;
  return true;
}

FileImage::~FileImage() {
  if (fd_ >= 0) close(fd_);
}

bool FileImage::Open() {
  if (fd_ < 0) fd_ = OpenDriveFile(path_, O_RDWR | O_CREAT);
  return fd_ >= 0;
}

bool FileImage::Read(uint64_t offset, uint8_t* data, std::size_t length) {
  if (!Open()) return false;
  while (length > 0) {
    const ssize_t n = pread(fd_, data, length, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {  // past the end: never written
      std::fill(data, data + length, 0);
      return true;
    }
    data += n, offset += static_cast<uint64_t>(n), length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool FileImage::Write(uint64_t offset, const uint8_t* data, std::size_t length) {
  if (!Open()) return false;
  while (length > 0) {
    const ssize_t n = pwrite(fd_, data, length, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n, offset += static_cast<uint64_t>(n), length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool FileImage::Clear() {
  return Open() && ftruncate(fd_, 0) == 0;
}

uint64_t FileImage::Size() {
  struct stat st;
  return Open() && fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

DriveSession::DriveSession(std::string folder, int lockFd)
    : folder_(std::move(folder)), lockFd_(lockFd), image_(folder_ + "/medium.img") {}

DriveSession::~DriveSession() {
  if (lockFd_ >= 0) close(lockFd_);  // releases the lock
}

std::unique_ptr<DriveSession> DriveSession::Open(const std::string& folder, std::string* error) {
  const int fd = OpenDriveFile(folder + "/lock", O_RDWR | O_CREAT);
  if (fd < 0) {
    *error = "cannot open " + folder + "/lock";
    return nullptr;
  }
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(fd);
      *error = "cannot lock " + folder;
      return nullptr;
    }
  }
  std::unique_ptr<DriveSession> session(new DriveSession(folder, fd));
  const std::string path = folder + "/state";
  bool found = false;
  const std::string text = ReadWhole(path, &found);
  if (!found) return session;  // a new drive: everything as it starts
  std::lock_guard<std::mutex> guard(cacheMutex);
  auto it = cache.find(folder);
  if (it != cache.end() && it->second.text == text) {
    session->state_ = it->second.state;
    return session;
  }
  std::string why;
  if (!ParseStateText(text, &session->state_, &why)) {
    *error = path + ": " + why;
    return nullptr;
  }
  cache[folder] = CachedState{text, session->state_};
  return session;
}

bool DriveSession::Save() {
  std::string text = StateText(state_);
  const bool saved = WriteStateInPlace(folder_ + "/state", &text);
  std::lock_guard<std::mutex> guard(cacheMutex);
  if (saved) {
    cache[folder_] = CachedState{std::move(text), state_};
  } else {
    cache.erase(folder_);
  }
  return saved;
}

void LogCommand(const std::string& folder, const std::string& line) {
  const std::string path = folder + "/commands.log";
  const int fd = OpenDriveFile(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return;
  const std::string text = line + "\n";
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  struct stat st;
  const bool large = fstat(fd, &st) == 0 && st.st_size > 256 * 1024;
  close(fd);
  // A long log keeps its last 500 lines.
  if (written && large) {
    const std::vector<std::string> keep = LastCommands(folder, 500);
    std::string kept;
    for (const std::string& l : keep) kept += l + "\n";
    WriteWhole(path, kept);
  }
}

std::vector<std::string> LastCommands(const std::string& folder, std::size_t count) {
  bool found = false;
  std::istringstream in(ReadWhole(folder + "/commands.log", &found));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
  return lines;
}

bool ProcessAlive(long pid) {
  return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

}  // namespace winhost::devices
