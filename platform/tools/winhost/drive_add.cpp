// winhost drive DIR add: a new CD/DVD drive of the machine, made in a folder of its own under a
// temporary name and put in place whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <winhost/machine.h>
#include <winhost/machine_files.h>

#include "devices/optical_device.h"
#include "drive_tool.h"

namespace winhost::tool {
namespace {

namespace fs = std::filesystem;

std::string MediumNames() {
  std::string names = "none";
  for (const mmc::MediumType& t : mmc::MediumTypes()) names += std::string(", ") + t.name;
  return names;
}

uint32_t NumberOption(const Arguments& args, const char* name, uint32_t otherwise, uint32_t low) {
  const std::optional<std::string> given = args.Value(name);
  if (!given) return otherwise;
  const std::string& value = *given;
  char* end = nullptr;
  const unsigned long v = std::strtoul(value.c_str(), &end, 0);
  if (value.empty() || *end || v < low || v > 0xFFFFFFFFul) {
    throw UsageError{std::string(name) + " takes a number of at least " + std::to_string(low) + ", not '" + value +
                     "'"};
  }
  return static_cast<uint32_t>(v);
}

std::vector<uint16_t> ListOption(const std::string& name, const std::string& value, int base, uint16_t low) {
  std::vector<uint16_t> list;
  std::istringstream in(value);
  for (std::string item; std::getline(in, item, ',');) {
    if (base == 10 && !item.empty() && (item.back() == 'x' || item.back() == 'X')) item.pop_back();
    char* end = nullptr;
    const unsigned long v = std::strtoul(item.c_str(), &end, base);
    if (item.empty() || *end || v < low || v > 0xFFFF) throw UsageError{name + ": cannot use '" + item + "'"};
    list.push_back(static_cast<uint16_t>(v));
  }
  if (list.empty()) throw UsageError{name + " needs a list"};
  return list;
}

// A fault script is a few lines; a larger file is no fault script.
constexpr off_t kFaultScriptLimit = 1 << 20;

// The signals that end the tool; held back while a drive is made, so that an interrupted addition
// first removes what it made and then ends by the signal.
sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  return set;
}

bool EndingSignalPending() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    if (sigismember(&pending, signal)) return true;
  }
  return false;
}

struct ContentCloser {
  int fd;
  ~ContentCloser() {
    if (fd >= 0) close(fd);
  }
};

// Holds back the ending signals while it lives; one that came meanwhile ends the tool when it goes.
class SignalHold {
 public:
  SignalHold() {
    const sigset_t ending = EndingSignals();
    sigprocmask(SIG_BLOCK, &ending, &previous_);
  }
  ~SignalHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t previous_;
};

// Opens a file the person names (--content, --faults) for reading: a regular file only, as a FIFO
// or a device would block or never end. -1 with *error set otherwise; *size is its size.
int OpenGivenFile(const std::string& path, off_t* size, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    *error = path + " is not a regular file";
    return -1;
  }
  *size = st.st_size;
  return fd;
}

// Copies the content into the medium image, leaving runs of zeros as holes; its size in bytes.
bool CopyContent(int in, const std::string& from, const std::string& to, uint64_t* size, std::string* error) {
  const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = "cannot make " + to;
    return false;
  }
  std::vector<char> chunk(1 << 20);
  uint64_t offset = 0;
  bool ok = true;
  for (;;) {
    if (EndingSignalPending()) {
      ok = false;
      *error = "interrupted while copying " + from;
      break;
    }
    const ssize_t got = read(in, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    const std::size_t n = static_cast<std::size_t>(got);
    const bool zeros =
        std::all_of(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n), [](char c) { return c == 0; });
    if (n && !zeros && pwrite(fd, chunk.data(), n, static_cast<off_t>(offset)) != static_cast<ssize_t>(n)) {
      ok = false;
      break;
    }
    offset += n;
  }
  ok = ok && ftruncate(fd, static_cast<off_t>(offset)) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok && error->empty()) *error = "cannot copy " + from + " into the drive";
  *size = offset;
  return ok;
}

// The fault script the person names, read whole only when it is a regular file of a fault script's size.
bool ReadFaultScript(const std::string& path, std::string* text, std::string* error) {
  off_t size = 0;
  const int fd = OpenGivenFile(path, &size, error);
  if (fd < 0) return false;
  bool ok = size <= kFaultScriptLimit;
  if (!ok) *error = path + " is larger than a fault script can be (" + std::to_string(kFaultScriptLimit) + " bytes)";
  text->resize(ok ? static_cast<size_t>(size) : 0);
  if (ok && pread(fd, text->data(), text->size(), 0) != static_cast<ssize_t>(text->size())) {
    ok = false;
    *error = "cannot read " + path;
  }
  close(fd);
  return ok;
}

// The lowest device number no drive of the machine has.
uint32_t FreeDeviceNumber() {
  std::vector<uint32_t> used;
  for (char letter : devices::RecorderLetters(MachineRoot())) {
    mmc::DriveConfig c;
    std::string why;
    if (devices::ReadDriveConfig(devices::RecorderFolder(MachineRoot(), letter), &c, &why))
      used.push_back(c.deviceNumber);
  }
  uint32_t n = 0;
  while (std::find(used.begin(), used.end(), n) != used.end()) ++n;
  return n;
}

}  // namespace

int DriveAdd(const Args& given) {
  const Arguments options(given, {{"--profile", true},
                                  {"--device", true},
                                  {"--state", true},
                                  {"--content", true},
                                  {"--faults", true},
                                  {"--speeds", true},
                                  {"--loader", true},
                                  {"--clock-speed", true},
                                  {"--buffer", true},
                                  {"--max-transfer", true},
                                  {"--alignment-mask", true},
                                  {"--strict"},
                                  {"--not-ready", true},
                                  {"--no-underrun-protection"},
                                  {"--missing-features", true}});
  mmc::DriveConfig config;
  const bool hasProfile = options.Value("--profile").has_value();
  const bool hasDevice = options.Value("--device").has_value();
  const std::string profile = options.Value("--profile").value_or("");
  config.hostDevice = options.Value("--device").value_or("");
  std::string state = options.Value("--state").value_or("");
  const std::string content = options.Value("--content").value_or("");
  const std::string faultsFile = options.Value("--faults").value_or("");
  if (const auto value = options.Value("--speeds")) {
    config.hasSpeeds = true;
    if (*value != "none") config.speeds = ListOption("--speeds", *value, 10, 1);
  }
  if (const auto value = options.Value("--loader")) {
    if (*value != "tray" && *value != "popup") throw UsageError{"--loader takes tray or popup, not '" + *value + "'"};
    config.loader = *value == "popup" ? mmc::Loader::PopUp : mmc::Loader::Tray;
  }
  if (const auto value = options.Value("--clock-speed")) {
    char* end = nullptr;
    config.clockSpeed = std::strtod(value->c_str(), &end);
    if (value->empty() || *end || !(config.clockSpeed > 0) || config.clockSpeed > 1e6) {
      throw UsageError{"--clock-speed takes a number above 0, not '" + *value + "'"};
    }
  }
  config.bufferBytes = NumberOption(options, "--buffer", config.bufferBytes, 65536);
  config.maxTransfer = NumberOption(options, "--max-transfer", config.maxTransfer, 2048);
  config.alignmentMask = NumberOption(options, "--alignment-mask", config.alignmentMask, 0);
  if ((config.alignmentMask & (config.alignmentMask + 1)) != 0)
    throw UsageError{"--alignment-mask takes one less than a power of two (0, 1, 3, ..., 511, ...)"};
  if (options.Flag("--strict")) config.strict = true;
  if (const auto value = options.Value("--not-ready")) {
    mmc::Sense cause;
    if (!mmc::ParseSense("2/" + *value, &cause))
      throw UsageError{"--not-ready takes ASC/ASCQ (30/00), not '" + *value + "'"};
    config.notReady = cause;
  }
  if (options.Flag("--no-underrun-protection")) config.underrunProtection = false;
  if (const auto value = options.Value("--missing-features"))
    config.missingFeatures = ListOption("--missing-features", *value, 16, 0);
  const Args args = options.AllWords();
  if (args.size() != 1) throw UsageError{args.empty() ? "LETTER is missing" : "too many arguments"};
  const char letter = ParseDriveLetter(args[0]);

  // What goes into the tray.
  const mmc::MediumType* type = nullptr;
  if (hasDevice) {
    if (hasProfile || !state.empty() || !content.empty())
      throw UsageError{"--device takes no --profile, --state or --content"};
    if (config.hostDevice.empty() || config.hostDevice[0] != '/')
      throw UsageError{"--device takes a device path such as /dev/sr0"};
  } else {
    if (!hasProfile) throw UsageError{"--profile is missing"};
    if (profile != "none" && !(type = mmc::FindMediumType(profile))) {
      throw UsageError{"unknown medium '" + profile + "' (known: " + MediumNames() + ")"};
    }
    if (state.empty()) state = content.empty() ? "blank" : "complete";
    if (state != "blank" && state != "appendable" && state != "complete") {
      throw UsageError{"--state takes blank, appendable or complete, not '" + state + "'"};
    }
    if (!type && (state != "blank" || !content.empty())) throw UsageError{"an empty drive has no --state or --content"};
    if (state == "blank" && !content.empty()) throw UsageError{"a blank medium has no --content"};
    if (type && state != "blank" && content.empty() &&
        (type->recording == mmc::Recording::Sequential || type->recording == mmc::Recording::ReadOnly)) {
      throw UsageError{std::string("a ") + state + " " + type->name + " needs its --content"};
    }
    if (type && type->recording == mmc::Recording::ReadOnly && state != "complete") {
      throw UsageError{std::string(type->name) + " is read-only: its state is complete"};
    }
  }
  mmc::FaultScript faults;
  std::string faultText;
  if (!faultsFile.empty()) {
    std::string why;
    if (!ReadFaultScript(faultsFile, &faultText, &why)) return Fail("drive: " + why);
    auto parsed = mmc::ParseFaultScript(faultText, &why);
    if (!parsed) throw UsageError{faultsFile + ": " + why};
  }

  if (hasDevice) {
    if (const std::string problem = devices::OpticalDriveProblem(config.hostDevice); !problem.empty())
      return Fail("drive: --device " + config.hostDevice + " " + problem);
  }
  off_t contentSize = 0;
  std::string error;
  const int contentFd = content.empty() ? -1 : OpenGivenFile(content, &contentSize, &error);
  if (!content.empty() && contentFd < 0) return Fail("drive: " + error);
  const ContentCloser closeContent{contentFd};
  const uint64_t contentBlocks = (static_cast<uint64_t>(contentSize) + mmc::kBlockSize - 1) / mmc::kBlockSize;
  if (type && contentBlocks > type->capacity) {  // told before a byte of it is read
    return Fail("drive: " + content + " (" + std::to_string(contentBlocks) + " blocks) does not fit on a " +
                type->name + " (" + std::to_string(type->capacity) + " blocks)");
  }

  const std::string root = MachineRoot();
  const char lower = static_cast<char>(letter - 'A' + 'a');
  std::error_code ec;
  if (fs::exists(root + "/drives/" + std::string(1, lower), ec)) {
    return Fail("drive: " + std::string(1, letter) + ": is a disk drive of the machine");
  }
  const std::string folder = devices::RecorderFolder(root, letter);
  if (fs::exists(folder, ec)) return Fail("drive: " + std::string(1, letter) + ": exists already");
  config.deviceNumber = FreeDeviceNumber();
  config.serial = "WH" + std::to_string(1000000000 + config.deviceNumber);

  // Everything is made in a partial folder first; a failure, or a signal to end, leaves no drive behind.
  if (!MakeFolderInMachine("recorders"))
    return Fail("drive: " + MachineFileProblem("recorders", errno, MachineFileKind::Folder));
  const std::string partial = root + "/recorders/." + std::string(1, lower) + ".partial";
  const SignalHold hold;
  fs::remove_all(partial, ec);
  const auto failed = [&](const std::string& why) {
    fs::remove_all(partial, ec);
    return Fail("drive: " + why);
  };
  if (!fs::create_directories(partial, ec)) return failed("cannot make " + partial);
  if (!devices::WriteDriveConfig(partial, config)) return failed("cannot write " + partial + "/drive.conf");
  if (!faultText.empty()) {
    std::ofstream out(partial + "/faults");
    out << faultText;
    if (!out.flush()) return failed("cannot write " + partial + "/faults");
  }
  if (!hasDevice) {
    uint64_t bytes = 0;
    if (contentFd >= 0 && !CopyContent(contentFd, content, partial + "/medium.img", &bytes, &error))
      return failed(error);
    const uint64_t blocks = (bytes + mmc::kBlockSize - 1) / mmc::kBlockSize;
    if (type && blocks > type->capacity) return failed(content + " grew while it was copied");
    auto session = devices::DriveSession::Open(partial, &error);
    if (!session) return failed(error);
    mmc::DriveState& s = session->state().drive;
    s.medium = state == "blank" ? mmc::Medium(type)
                                : mmc::Medium::Recorded(type, static_cast<uint32_t>(std::max<uint64_t>(blocks, 1)),
                                                        state == "complete");
    s.writePage = mmc::Recorder::DefaultWritePage(s.medium, config.underrunProtection);
    if (!session->Save()) return failed("cannot write " + partial + "/state");
  }
  fs::remove(partial + "/lock", ec);
  if (EndingSignalPending()) return failed("interrupted");
  fs::rename(partial, folder, ec);
  if (ec) return failed("cannot make " + folder + ": " + ec.message());
  Journal("drive-add", std::string(1, letter) + ": " + (hasDevice ? config.hostDevice : profile + " " + state));
  return kOk;
}

}  // namespace winhost::tool
