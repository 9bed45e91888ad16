#include "devices/drive_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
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

// The whole of an open file, from its start, with plain system calls: the state is read before every
// command.
std::string ReadFrom(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof buffer) break;  // a regular file: the end
  }
  return text;
}

std::string ReadWhole(const std::string& path, bool* found) {
  const int fd = OpenDriveFile(path, O_RDONLY);
  *found = fd >= 0;
  if (fd < 0) return {};
  std::string text = ReadFrom(fd);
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

}  // namespace

// The files of a drive's folder that every command uses, opened once per process (below the
// machine's root, as every file of a machine is) and kept open: a command then costs its lock, its
// state and its data, not the opening of four files. They last as long as the folder; one removed
// and made again (its lock file gone) is opened afresh. The drive's lock is one open of the lock
// file here, so the process's own sessions of the drive take turns by `use` as well.
struct DriveFiles {
  std::mutex use;
  int lock = -1, state = -1;
  KeptImage image;
  std::mutex logUse;  // the log is also written outside sessions
  int log = -1;
  unsigned logWrites = 0;

  // The files of a session (the log looks after itself, under logUse).
  void Close() {
    image.Close();
    for (int* fd : {&lock, &state}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }
};

namespace {

std::mutex drivesMutex;
// Left behind, not freed, in a child after fork: a parent's thread may have held one of its locks.
std::map<std::string, std::unique_ptr<DriveFiles>>* openDrives = nullptr;

DriveFiles& FilesOf(const std::string& folder) {
  std::lock_guard<std::mutex> guard(drivesMutex);
  if (!openDrives) {
    openDrives = new std::map<std::string, std::unique_ptr<DriveFiles>>;
    // A child of fork has its own processes' view: the parent's open files would share its lock.
    pthread_atfork(nullptr, nullptr, [] { openDrives = nullptr; });
  }
  std::unique_ptr<DriveFiles>& files = (*openDrives)[folder];
  if (!files) files = std::make_unique<DriveFiles>();
  return *files;
}

// Whether a kept file still belongs to the folder (a removed one has no name left).
bool StillNamed(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// The state is rewritten in place, under the drive's lock, after every command: a rename per
// command costs the host's file system far more than the command itself. One write that is never
// shorter than the file (blank lines pad it, and the reader skips them) leaves no trace of the
// state before; a state that did not change is not written. `stored` is what the file holds when
// `known`, and becomes what it holds after.
bool WriteStateInPlace(DriveFiles& files, const std::string& path, std::string text, std::string* stored,
                       bool* known) {
  if (files.state < 0) files.state = OpenDriveFile(path, O_RDWR | O_CREAT);
  if (files.state < 0) return false;
  std::size_t size = stored->size();
  struct stat st;
  if (!*known) {
    if (fstat(files.state, &st) != 0) return false;
    size = static_cast<std::size_t>(st.st_size);
  }
  if (text.size() < size) text.resize(size, '\n');
  if (*known && text == *stored) return true;
  if (pwrite(files.state, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) return false;
  *stored = std::move(text);
  *known = true;
  return true;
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

void KeptImage::Close() {
  writer.reset();
  file.reset();
  if (fd >= 0) close(fd);
  fd = -1;
}

bool FileImage::Open() {
  if (!checked_ && kept_.fd >= 0 && !StillNamed(kept_.fd)) kept_.Close();
  checked_ = true;
  if (kept_.fd >= 0) return true;
  kept_.fd = OpenDriveFile(path_, O_RDWR | O_CREAT);
  if (kept_.fd < 0) return false;
  kept_.file = std::make_unique<DirectFile>(kept_.fd, false);
  kept_.writer = std::make_unique<WriteBehind>(*kept_.file, WriteBehind::AsReported);
  return true;
}

bool FileImage::Read(uint64_t offset, uint8_t* data, std::size_t length) {
  if (!Open()) return false;
  while (length > 0) {
    const ssize_t n = pread(kept_.fd, data, length, static_cast<off_t>(offset));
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
  return Open() && kept_.writer->Write(static_cast<off_t>(offset), data, static_cast<DWORD>(length)) == ERROR_SUCCESS;
}

bool FileImage::Clear() {
  return Open() && kept_.writer->Settle() == ERROR_SUCCESS && ftruncate(kept_.fd, 0) == 0;
}

uint64_t FileImage::Size() {
  struct stat st;
  return Open() && fstat(kept_.fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

DriveSession::DriveSession(std::string folder, DriveFiles& files, std::unique_lock<std::mutex> use)
    : folder_(std::move(folder)), files_(files), use_(std::move(use)), image_(folder_ + "/medium.img", &files.image) {}

DriveSession::~DriveSession() {
  flock(files_.lock, LOCK_UN);
}

std::unique_ptr<DriveSession> DriveSession::Open(const std::string& folder, std::string* error) {
  DriveFiles& files = FilesOf(folder);
  std::unique_lock<std::mutex> use(files.use);
  if (files.lock >= 0 && !StillNamed(files.lock)) files.Close();
  if (files.lock < 0) files.lock = OpenDriveFile(folder + "/lock", O_RDWR | O_CREAT);
  if (files.lock < 0) {
    *error = "cannot open " + folder + "/lock";
    return nullptr;
  }
  while (flock(files.lock, LOCK_EX) != 0) {
    if (errno != EINTR) {
      *error = "cannot lock " + folder;
      return nullptr;
    }
  }
  std::unique_ptr<DriveSession> session(new DriveSession(folder, files, std::move(use)));
  const std::string path = folder + "/state";
  if (files.state < 0) files.state = OpenDriveFile(path, O_RDWR);
  if (files.state < 0) return session;  // a new drive: everything as it starts
  session->stored_ = ReadFrom(files.state);
  session->storedKnown_ = true;
  std::lock_guard<std::mutex> guard(cacheMutex);
  auto it = cache.find(folder);
  if (it != cache.end() && it->second.text == session->stored_) {
    session->state_ = it->second.state;
    return session;
  }
  std::string why;
  if (!ParseStateText(session->stored_, &session->state_, &why)) {
    *error = path + ": " + why;
    return nullptr;
  }
  cache[folder] = CachedState{session->stored_, session->state_};
  return session;
}

bool DriveSession::Save() {
  const bool saved = WriteStateInPlace(files_, folder_ + "/state", StateText(state_), &stored_, &storedKnown_);
  std::lock_guard<std::mutex> guard(cacheMutex);
  if (saved) {
    cache[folder_] = CachedState{stored_, state_};
  } else {
    cache.erase(folder_);
  }
  return saved;
}

void LogCommand(const std::string& folder, const std::string& line) {
  DriveFiles& files = FilesOf(folder);
  std::lock_guard<std::mutex> guard(files.logUse);
  const std::string path = folder + "/commands.log";
  if (files.log >= 0 && !StillNamed(files.log)) {
    close(files.log);
    files.log = -1;
  }
  if (files.log < 0) files.log = OpenDriveFile(path, O_RDWR | O_APPEND | O_CREAT);
  if (files.log < 0) return;
  const std::string text = line + "\n";
  const bool written = write(files.log, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // A long log keeps its last 500 lines; its length is looked at now and then, not after every line.
  struct stat st;
  if (!written || ++files.logWrites % 64 != 0 || fstat(files.log, &st) != 0 || st.st_size <= 256 * 1024) return;
  std::istringstream in(ReadFrom(files.log));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::string kept;
  for (std::size_t i = lines.size() > 500 ? lines.size() - 500 : 0; i < lines.size(); ++i) kept += lines[i] + "\n";
  // In place, so that every process's open log goes on at its new end; through an open of its own,
  // since a write to an appending one always lands at the end.
  const int rewrite = OpenDriveFile(path, O_RDWR);
  if (rewrite < 0) return;
  if (pwrite(rewrite, kept.data(), kept.size(), 0) == static_cast<ssize_t>(kept.size()))
    ftruncate(rewrite, static_cast<off_t>(kept.size()));
  close(rewrite);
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
