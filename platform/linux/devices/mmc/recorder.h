#pragma once
// The emulated recorder: an MMC-5 drive that answers the commands of the drive layer the way a real
// DVD/BD writer does, with its medium (medium.h), its tray, its buffer, its write speeds, its OPC
// table, its long operations (format, blank, close, lead-in) that answer "not ready, in progress"
// with a progress indication while they run, unit attentions after a medium change, and the drive's
// fault script. Its persistent part (DriveState) is kept in the machine folder by drive_store.h;
// one Execute call is one command.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/mmc/cdb.h"
#include "devices/mmc/drive_clock.h"
#include "devices/mmc/fault_script.h"
#include "devices/mmc/medium.h"
#include "devices/mmc/medium_image.h"
#include "devices/scsi_target.h"

namespace winhost::mmc {

enum class Loader : uint8_t { Tray, PopUp };

// What the drive is: fixed when it is added to the machine (drive.conf).
struct DriveConfig {
  std::string vendor = "WINHOST";
  std::string product = "BD-RE BDR-E12";
  std::string revision = "1.00";
  std::string serial = "WH0000000001";
  Loader loader = Loader::Tray;
  uint32_t bufferBytes = 4 << 20;
  bool underrunProtection = true;         // the drive offers buffer-underrun free recording (BUFE)
  bool hasSpeeds = false;                 // `speeds` replaces the medium kind's write speeds
  std::vector<uint16_t> speeds;           // multiples of 1x, fastest first
  std::vector<uint16_t> missingFeatures;  // features this drive model lacks (GET CONFIGURATION)
  double clockSpeed = 1;
  // The storage adapter it is attached to (IOCTL_STORAGE_QUERY_PROPERTY).
  uint32_t maxTransfer = 0x20000;
  uint32_t alignmentMask = 1;
  uint32_t deviceNumber = 0;
  // As hard as a real drive where the emulation is otherwise lenient (winhost drive add --strict).
  bool strict = false;
  // A drive that cannot use any medium put in it (an incompatible disc, one waiting for a hand):
  // NOT READY with this cause, for as long as a medium is in (winhost drive add --not-ready).
  std::optional<Sense> notReady;
  std::string hostDevice;  // a real drive (/dev/srN) instead of the emulation
};

// An operation that keeps the drive busy: while it runs, medium commands answer NOT READY with its
// ASCQ and the progress so far.
struct LongOperation {
  int64_t start = 0, end = 0;  // drive milliseconds
  uint8_t ascq = 0;            // 01 becoming ready, 04 format, 07 operation, 08 long write
  bool Running(int64_t now) const { return now < end; }
  uint16_t Progress(int64_t now) const;
};

// What changes as the drive is used.
struct DriveState {
  Medium medium;  // what is in the tray (or nothing)
  bool trayOpen = false;
  bool prevented = false;      // PREVENT ALLOW MEDIUM REMOVAL
  bool unitAttention = false;  // a medium change not yet reported
  LongOperation operation;
  int64_t backgroundFormatEnd = 0;  // DVD+RW background format
  // The buffer: bytes held at `bufferTime`, drained onto the disc at the write speed.
  uint32_t bufferFill = 0;
  int64_t bufferTime = 0;
  bool streaming = false;          // a track is being written without underrun protection
  uint32_t writeSpeed = 0;         // kB/s; 0 until set (the fastest)
  uint8_t rotation = 0;            // SET CD SPEED rotational control
  uint32_t leadInTrack = 0;        // the reserved track whose disc-at-once lead-in is written
  std::vector<uint8_t> writePage;  // the write parameters page (05h) as last selected
  Sense pendingSense;              // what REQUEST SENSE answers when no operation runs
  std::vector<uint32_t> calls = std::vector<uint32_t>(256, 0);  // per operation code, for the fault script
};

class Recorder : public scsi::Target {
 public:
  Recorder(const DriveConfig& config, DriveState& state, MediumImage& image, Clock& clock, const FaultScript& faults);

  scsi::Result Execute(const scsi::Command& command) override;

  // The medium's write parameters as the page sets them.
  static WriteParameters ParseWriteParameters(const std::vector<uint8_t>& page);
  // The write parameters page a drive starts with for a medium.
  static std::vector<uint8_t> DefaultWritePage(const Medium& medium, bool underrunProtection);
  // The write speeds the drive offers for the medium in it, kB/s, fastest first.
  std::vector<uint32_t> Speeds() const;

  // The recorder's one-line account of a result, for logs: "GOOD", "CHECK CONDITION 5/24/00".
  static std::string Describe(const scsi::Result& result);

 private:
  struct Reply;
  Reply Dispatch(const Cdb& cdb, const scsi::Command& command);
  Reply Run(const Cdb& cdb, const scsi::Command& command);
  static bool ReachesMedium(const Cdb& cdb);

  // Commands (recorder.cpp, recorder_writing.cpp, features.cpp, mode_pages.cpp).
  Reply Inquiry(const Cdb& cdb);
  Reply TestUnitReady();
  Reply RequestSense();
  Reply StartStopUnit(const Cdb& cdb);
  Reply PreventAllow(const Cdb& cdb);
  Reply GetConfiguration(const Cdb& cdb);
  Reply GetEventStatus(const Cdb& cdb);
  Reply MechanismStatus();
  Reply ReadCapacity();
  Reply ReadToc(const Cdb& cdb);
  Reply ModeSense(const Cdb& cdb);
  Reply ModeSelect(const scsi::Command& command, const Cdb& cdb);
  Reply GetPerformance(const Cdb& cdb);
  Reply SetCdSpeed(const Cdb& cdb);
  Reply SendOpc(const scsi::Command& command, const Cdb& cdb);
  Reply ReadBufferCapacity();
  Reply Read(const Cdb& cdb, const scsi::Command& command);
  Reply Write(const Cdb& cdb, const scsi::Command& command);
  Reply SynchronizeCache(const Cdb& cdb);
  Reply Close(const Cdb& cdb);
  Reply ReserveTrack(const Cdb& cdb);
  Reply Blank(const Cdb& cdb);
  Reply FormatUnit(const scsi::Command& command, const Cdb& cdb);

  // A command that keeps the drive busy for `ms`: immediate ones return at once and leave the
  // operation running; others wait for it, or for their time-out (then the delivery fails with 121).
  Reply Busy(const Cdb& cdb, int64_t ms, uint8_t ascq, uint32_t timeoutSeconds);
  // What the drive says when the medium is not there, or null when it is.
  bool MediumMissing(Sense* why) const;
  // Whether the drive answers NOT READY for the medium in it (DriveConfig::notReady).
  bool MediumUnusable() const;
  void Settle();  // ends what has run its course by now (background format, buffer)
  bool FirstCommand() const;
  uint32_t BufferFill();
  uint32_t CurrentSpeed() const;
  int64_t TransferMs(uint64_t bytes) const;  // time to record that many bytes at the write speed
  std::vector<uint8_t> Feature(uint16_t code) const;
  std::vector<uint8_t> ModePage(uint8_t page, uint8_t control) const;

  const DriveConfig& config_;
  DriveState& state_;
  MediumImage& image_;
  Clock& clock_;
  const FaultScript& faults_;
  uint32_t timeoutSeconds_ = 0;  // of the command being run
};

}  // namespace winhost::mmc
