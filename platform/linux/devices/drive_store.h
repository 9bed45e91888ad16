#pragma once
// The CD/DVD drives of a machine, kept in its folder: recorders/<x>/ for drive X:
//   drive.conf     what the drive is (mmc::DriveConfig), "key = value" lines
//   faults         its fault script, when it has one (mmc/fault_script.h)
//   state          what changes: tray, medium and its tracks, buffer, operation in progress, the
//                  class driver's locks (StoredState); rewritten after every command that
//                  changes it
//   medium.img     the medium's content, a sparse file by logical block address
//   commands.log   the last commands and their outcome, one line each
// Every command of every process of the machine takes the drive's lock for its duration, so the
// drive sees one command at a time and each process the state the last one left.
#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devices/mmc/recorder.h"
#include "files/direct_file.h"
#include "files/write_behind.h"

namespace winhost::devices {

// What the Windows class driver remembers of a drive between calls: the exclusive access lock and
// who holds media removal prevention and media-change notification off, by process (an entry of a
// process that no longer runs counts for nothing, as Windows releases it with the handle).
struct ClassState {
  long lockPid = 0;  // exclusive access: the owning process and handle
  uint64_t lockHandle = 0;
  std::string lockCaller;
  std::vector<std::pair<long, uint32_t>> ejectionHolders;  // process, count
  std::vector<std::pair<long, uint32_t>> notificationOff;  // process, count
};

struct StoredState {
  mmc::DriveState drive;
  ClassState device;
};

// The folder of drive `letter` (upper or lower case) in the machine `root`.
std::string RecorderFolder(const std::string& root, char letter);
// The machine's drive letters, upper case, in order.
std::vector<char> RecorderLetters(const std::string& root);

// drive.conf; false with `error` set when it is missing or malformed.
bool ReadDriveConfig(const std::string& folder, mmc::DriveConfig* config, std::string* error);
bool WriteDriveConfig(const std::string& folder, const mmc::DriveConfig& config);
// The fault script (none: an empty one); false with `error` when it does not parse.
bool ReadFaults(const std::string& folder, mmc::FaultScript* faults, std::string* error);

// State as text (drive_state_text.cpp).
std::string StateText(const StoredState& state);
bool ParseStateText(const std::string& text, StoredState* state, std::string* error);

// A medium's file as a process keeps it open: written behind, as a disc is written as it goes, so
// that a recording leaves no backlog of the file's pages for the disk at its end (write_behind.h).
struct KeptImage {
  int fd = -1;
  std::unique_ptr<DirectFile> file;
  std::unique_ptr<WriteBehind> writer;

  void Close();
};

// The medium's content: a sparse file, kept open in `kept` (one of the drive's open files).
class FileImage : public mmc::MediumImage {
 public:
  FileImage(std::string path, KeptImage* kept) : path_(std::move(path)), kept_(*kept) {}
  bool Read(uint64_t offset, uint8_t* data, std::size_t length) override;
  bool Write(uint64_t offset, const uint8_t* data, std::size_t length) override;
  bool Clear() override;
  // The image's size in bytes (0 when there is none).
  uint64_t Size();

 private:
  bool Open();
  std::string path_;
  KeptImage& kept_;
  bool checked_ = false;  // the kept file was found still named (once a session)
};

// The files of a drive's folder that a process keeps open (drive_store.cpp).
struct DriveFiles;

// One drive held for the duration of a command, or of a tool's look: its lock taken, its state read.
class DriveSession {
 public:
  // Takes the drive's lock and reads its state; null with `error` set when the drive is not there
  // or its files are damaged.
  static std::unique_ptr<DriveSession> Open(const std::string& folder, std::string* error);
  ~DriveSession();

  StoredState& state() { return state_; }
  FileImage& image() { return image_; }
  // Writes the state back; false when the host refuses.
  bool Save();

 private:
  DriveSession(std::string folder, DriveFiles& files, std::unique_lock<std::mutex> use);
  std::string folder_;
  DriveFiles& files_;
  std::unique_lock<std::mutex> use_;
  StoredState state_;
  FileImage image_;
  std::string stored_;  // what the state file holds, when storedKnown_
  bool storedKnown_ = false;
};

// Appends a command's line to commands.log (keeping the last few hundred) and reads the last `count`.
void LogCommand(const std::string& folder, const std::string& line);
std::vector<std::string> LastCommands(const std::string& folder, std::size_t count);

// Whether a process of the machine still runs (entries of dead ones are void).
bool ProcessAlive(long pid);

}  // namespace winhost::devices
