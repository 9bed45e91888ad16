#pragma once
// The drive recorder: one object per drive and per image, from the open device to the finished
// recording. It holds the caller's options and callbacks, the adapter's limits, what was learned about
// the drive and its medium, the chosen recording strategy, the staging buffer and the progress state.
// Results are 0 or a negative library code; -23 means the failure has been reported through the error
// callback already.
#include <windows.h>

#include <cstdint>

#include "drive/commands/answers.h"
#include "drive/transport/scsi_transport.h"

// RecorderOptions: what the caller allows and wants.
enum RecorderOption : uint32_t {
  OptionEraseNotBlank = 0x01,     // a medium that is not blank may be erased or overwritten
  OptionEject = 0x02,             // eject when recording has finished
  OptionReload = 0x04,            // after ejecting, load the disc again
  OptionCloseCd = 0x08,           // CD: no further session
  OptionCloseDvd = 0x10,          // DVD, BD, HD DVD: no further session; DVD-RW restricted overwrite: final close
  OptionQuickFormat = 0x20,       // DVD-RW: blank by a quick format
  OptionFormatRestricted = 0x40,  // a blank sequential DVD-RW is first formatted to restricted overwrite
  OptionNoOpc = 0x80,             // send no OPC information when setting the write speed
  OptionNoPreWrite = 0x100,       // do not run the strategy's pre-write step at media initialisation
};

// The options of a generator context: eject and reload, CD closed, DVD left open, DVD-RW quick format
// and restricted-overwrite formatting allowed, nothing erased.
constexpr uint32_t kContextRecorderOptions = 0x6E;

// Both callbacks: (user data, code, value); the value is an integer or a pointer depending on the code.
using RecorderCallback = void (*)(void* user, uint32_t code, uintptr_t value);

// Codes of the notification callback.
enum RecorderNotification : uint32_t {
  NotifyDriveIdentity = 1,  // wide string: vendor, product, revision
  NotifyMediaProfile = 2,   // MediaProfileNote*
  NotifyUnderrunProtectionOn = 3,
  NotifyUnderrunProtectionOff = 4,
  NotifyCapacity = 5,    // free blocks
  NotifyWriteSpeed = 6,  // KiB/s
  NotifyDriveCalibrates = 7,
  NotifyWritingPrepared = 8,
  NotifyClosing = 9,
  NotifyProgressEnded = 10,
  NotifyProgress = 11,  // ProgressNote*
  NotifyErasing = 12,
  NotifyFirstData = 13,
  NotifyFinalising = 14,
  NotifyDiscAtOnce = 15,
  NotifyFormatting = 16,
};

// Codes of the error callback.
enum RecorderReport : uint32_t {
  ReportOpenFailed = 1,  // library error code
  ReportAdapterQuery = 2,
  ReportNotCdDvd = 3,
  ReportNoMedium = 4,
  ReportProfile = 5,  // profile number, 0 for none
  ReportNotWritable = 6,
  ReportNotBlank = 7,
  ReportDelivery = 8,  // library error code
  ReportStatus = 9,    // SCSI status
  ReportSense = 10,    // pointer to 7 bytes: opcode, key, ASC, ASCQ, sense bytes 15-17
};

struct MediaProfileNote {
  uint32_t profile;
  const WCHAR* name;
};

struct ProgressNote {
  uint32_t current;
  uint32_t maximum;
};

struct RecorderParams {
  uint32_t options = 0;
  RecorderCallback notify = nullptr;
  RecorderCallback report = nullptr;
  void* user = nullptr;
};

enum class MediaStatus : uint32_t { Ready = 0, NeedsFormat = 1, NotBlank = 2 };

// The MMC profiles the recorder treats apart (MMC-5 5.3.1).
enum MediaProfile : uint32_t {
  ProfileCdRom = 0x08,
  ProfileCdR = 0x09,
  ProfileCdRw = 0x0A,
  ProfileDvdRam = 0x12,
  ProfileDvdRwRestricted = 0x13,
  ProfileDvdRwSequential = 0x14,
  ProfileDvdPlusR = 0x1B,
  ProfileDvdPlusRDualLayer = 0x2B,
  ProfileBdr = 0x41,
  ProfileBdRe = 0x43,
  ProfileHdDvdR = 0x51,
};

struct DriveRecorder;

// A recording strategy: the operations for one kind of medium.
struct MediaStrategy {
  const char* name;
  int (*status)(DriveRecorder* recorder, MediaStatus* status);
  int (*prepare)(DriveRecorder* recorder);
  int (*preWrite)(DriveRecorder* recorder);  // may be absent
  int (*write)(DriveRecorder* recorder, const uint8_t* data, uint32_t length);
  int (*finish)(DriveRecorder* recorder);
  int (*abort)(DriveRecorder* recorder);  // result ignored
  int (*erase)(DriveRecorder* recorder);
  int (*format)(DriveRecorder* recorder);
};

// Recording state of disc-at-once writing.
enum RecordingState : uint32_t {
  NothingWritten = 0,
  LeadInRunning = 1,  // first data sent; a progress run for the lead-in is active
  LongWriteReported = 2,
  LeadInOver = 3,
};

constexpr uint32_t kNoQuickGrow = 0xFFFFFFFF;
constexpr uint32_t kProgressComplete = 0x10000;
constexpr uint32_t kDefaultDriveBuffer = 0x80000;
constexpr uint32_t kStagingSize = 0x8000;
constexpr uint32_t kLargeStagingSize = 0x10000;  // BD and HD DVD media
constexpr uint32_t kBlockSize = 2048;

struct DriveRecorder {
  void* owner = nullptr;  // the owner's own address, written by the owner after RecorderOpen
  uint32_t options = 0;
  RecorderCallback notify = nullptr;
  RecorderCallback report = nullptr;
  void* user = nullptr;
  HANDLE legacyLock = nullptr;
  DriveDevice* device = nullptr;
  uint32_t maxTransferLength = 0;
  uint32_t alignmentMask = 0;
  uint32_t capabilities = 0;
  uint32_t driveBufferSize = kDefaultDriveBuffer;
  uint32_t profile = 0;
  const MediaStrategy* strategy = nullptr;
  uint32_t opcCount = 0;
  OpcEntry* opcEntries = nullptr;
  uint32_t writeSpeed = 0;       // kB/s, 0 until chosen
  uint32_t reservationSize = 0;  // blocks
  uint32_t expectedSize = 0;     // blocks, 0 when unknown
  uint32_t reservedEnd = 0;      // disc at once: the address after the reserved track
  uint32_t trackNumber = 0;
  uint32_t nextWritable = 0;
  uint32_t freeBlocks = 0;
  uint32_t formattedLimit = 0;
  uint32_t quickGrowSize = kNoQuickGrow;
  bool overwriteAllowed = false;
  bool restrictedOverwritePresent = false;
  bool growNeeded = false;
  bool closeNeeded = false;
  bool pseudoOverwrite = false;
  uint8_t* staging = nullptr;
  uint32_t stagingSize = kStagingSize;
  uint32_t stagingFill = 0;
  uint32_t recordingState = NothingWritten;
  // The last block written (medium_change.cpp), to tell the disc being written from another.
  bool lastBlockKept = false;
  uint32_t lastBlockAddress = 0;
  uint8_t lastBlock[kBlockSize] = {};
  uint64_t writeStart = 0;  // FILETIME
  uint32_t progressCurrent = 0;
  uint32_t progressMaximum = 0;
  uint64_t progressStart = 0;  // FILETIME
  uint32_t progressEstimate = 0;
};

// Drive capabilities.
constexpr uint32_t kCanEject = 1;
constexpr uint32_t kCanLoad = 2;

// The owner's entry points.
int RecorderOpen(const WCHAR* path, const RecorderParams& params, DriveRecorder** recorder);
int RecorderQueryLimits(DriveRecorder* recorder, uint32_t* maxTransferLength);
void RecorderSetExpectedSize(DriveRecorder* recorder, uint64_t bytes);
void RecorderFree(DriveRecorder* recorder);
int RecorderPrepareMedia(DriveRecorder* recorder);
int RecorderWrite(DriveRecorder* recorder, const uint8_t* data, uint32_t length);
int RecorderSkip(DriveRecorder* recorder, uint64_t length, uint64_t* accounted);
// Writes one 2048-byte block again at an address already passed, on media written anywhere (the
// overwrite strategies); elsewhere it does nothing. 0 or -23.
int RecorderPlaceBlock(DriveRecorder* recorder, uint32_t address, const uint8_t* block);
int RecorderFinish(DriveRecorder* recorder);
int RecorderAbandon(DriveRecorder* recorder);

// The adapter's limits with the transfer length in whole blocks; -1392 when it cannot carry one block.
int QueryTransferLimits(DriveDevice* device, AdapterLimits* limits);

// Callbacks.
void Notify(DriveRecorder* recorder, uint32_t code, uintptr_t value = 0);
void Report(DriveRecorder* recorder, uint32_t code, uintptr_t value = 0);
inline uintptr_t ReportedCode(int code) {
  return static_cast<uintptr_t>(static_cast<intptr_t>(code));
}

// Judging a command: true when it succeeded. Reports the failure when `report` is set.
bool ScsiCheck(ScsiResult* result, DriveRecorder* recorder, int error, bool report);
// Reports a CHECK CONDITION's sense (error report 10).
void ReportSenseOf(DriveRecorder* recorder, const ScsiResult& result);
// Sends a command and checks it with reports on.
bool SendChecked(DriveRecorder* recorder, const ScsiRequest& request);
// Sends a command that a drive need not implement: true when it succeeded or was refused as unknown
// or not supported (ILLEGAL REQUEST, invalid operation code or field: *refused set); any other
// failure is reported.
bool SendOptional(DriveRecorder* recorder, const ScsiRequest& request, bool* refused);
// Checks a read of the answers layer: as ScsiCheck, and an answer that did not arrive is malformed.
bool CheckAnswer(ScsiResult* result, DriveRecorder* recorder, int error, bool arrived, bool report);

// Waiting for a busy drive.
int WaitUntilReady(DriveRecorder* recorder);
int RepeatWhileInProgress(DriveRecorder* recorder, const ScsiRequest& command, bool sendFirst);
int CheckUnitReady(DriveRecorder* recorder);
// Sleeps between polls of a busy drive; false once the drive has been waited for as long as one command
// may take (so that a drive that never finishes ends in a reported failure, not a hang).
bool PollPause(uint64_t* waited, uint32_t milliseconds);

// Progress runs.
void ProgressStart(DriveRecorder* recorder, uint32_t estimate);
void ProgressUpdate(DriveRecorder* recorder, uint32_t value);
void ProgressEnd(DriveRecorder* recorder);
uint64_t CurrentFileTime();

// Media identification and the preparation steps.
const WCHAR* ProfileName(uint32_t profile);
// With `announce`, the profile is notified (2) once read, also when the medium is then refused.
int IdentifyMedia(DriveRecorder* recorder, bool announce);
uint32_t ReadDriveCapabilities(DriveDevice* device);
int ReadDriveIdentity(DriveRecorder* recorder, WCHAR** identity);
// SetWriteSpeed: set, report and calibrate (OPC); set and report; set silently.
enum SpeedMode : uint32_t { SpeedWithOpc = 0, SpeedReported = 1, SpeedSilent = 2 };
int SetWriteSpeed(DriveRecorder* recorder, uint32_t mode);
int SetWriteParameters(DriveRecorder* recorder, bool discAtOnce);
int ReadTrackState(DriveRecorder* recorder);
bool IsAreaEmpty(DriveRecorder* recorder, uint32_t formattedLimit);
bool IsCdProfile(uint32_t profile);
bool IsWriteOnce(uint32_t profile);

// Writing.
int WriteBlocks(DriveRecorder* recorder, const uint8_t* data, uint32_t length, ScsiResult* result);
// After a medium change told to a WRITE: whether the disc is still the one being written (the same
// current profile, and the last block written, kept by KeepLastBlock, reads back unchanged).
void KeepLastBlock(DriveRecorder* recorder, uint32_t address, const uint8_t* data, uint32_t length);
bool SameMedium(DriveRecorder* recorder);
