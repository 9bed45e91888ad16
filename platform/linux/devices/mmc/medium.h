#pragma once
// The medium in the emulated recorder: its kind, its recorded state (tracks and sessions of a
// sequential disc, the formatted area of an overwritable one) and the rules that decide whether a
// write, a reservation, a close, a blank or a format is allowed and what it changes. Its answers to
// READ DISC INFORMATION, READ TRACK INFORMATION and READ FORMAT CAPACITIES are in medium_answers.cpp.
// Times and content are not kept here: the recorder runs the clock and the image.
#include <cstdint>
#include <optional>
#include <vector>

#include "devices/mmc/media_types.h"
#include "devices/mmc/sense.h"

namespace winhost::mmc {

constexpr uint32_t kBlockSize = 2048;

struct Track {
  enum class State : uint8_t { Open, Reserved, Closed };
  uint32_t number = 1;
  uint32_t session = 1;
  uint32_t start = 0;
  uint32_t size = 0;     // blocks of a reserved or closed track; the open (invisible) track has none
  uint32_t written = 0;  // blocks written from its start
  State state = State::Open;
  bool damaged = false;
  bool packet = false;      // written incrementally (packet or incremental streaming)
  uint32_t packetSize = 0;  // fixed packet size in blocks; 0 for variable packets or none
  uint32_t Nwa() const { return start + written; }
  uint32_t End() const { return start + (state == State::Open ? written : size); }
};

// READ DISC INFORMATION field values (MMC-5 6.22.3.1.4 and 6.22.3.1.9).
enum class DiscStatus : uint8_t { Empty = 0, Incomplete = 1, Complete = 2, Others = 3 };
enum class SessionState : uint8_t { Empty = 0, Incomplete = 1, Damaged = 2, Complete = 3 };
enum class BackgroundFormat : uint8_t { None = 0, Stopped = 1, Running = 2, Complete = 3 };

struct OpcEntry {
  uint16_t speed = 0;  // kB/s
  uint8_t value[6] = {};
};

// The parts of the write parameters mode page (05h) that decide how a sequential disc is written
// (MMC-5 7.5.4).
struct WriteParameters {
  enum Type : uint8_t { kPacket = 0, kTrackAtOnce = 1, kSessionAtOnce = 2, kRaw = 3 };
  uint8_t writeType = kTrackAtOnce;
  bool testWrite = false;
  bool underrunProtection = true;  // BUFE
  uint8_t multiSession = 0;        // 00b: no next session; 11b (or 01b): a next session is allowed
  bool fixedPacket = false;
  uint8_t trackMode = 4;
  uint8_t dataBlockType = 8;  // Mode 1, 2048-byte user data
  uint32_t packetSize = 0;
};

// A formattable descriptor of READ FORMAT CAPACITIES (MMC-5 6.24.3.3).
struct FormatDescriptor {
  uint32_t blocks = 0;
  uint8_t type = 0;
  uint32_t parameter = 0;  // type dependent, 24 bits
  uint8_t subtype = 0;     // byte 4 bits 0-1: BD-R's recording mode, BD-RE's certification
};

// The FORMAT UNIT parameter list (MMC-5 6.5.3): header flags and the one format descriptor.
struct FormatRequest {
  bool immediate = false;
  FormatDescriptor descriptor;
};

class Medium {
 public:
  // A blank medium of the kind (sequential: one empty session; overwritable: never formatted).
  explicit Medium(const MediumType* type = nullptr);

  const MediumType* type() const { return type_; }
  bool present() const { return type_ != nullptr; }
  uint16_t profile() const { return profile_; }
  uint32_t capacity() const { return capacity_; }
  const std::vector<Track>& tracks() const { return tracks_; }
  uint32_t closedSessions() const { return closedSessions_; }
  bool finalized() const { return finalized_; }
  uint32_t formatted() const { return formatted_; }
  bool intermediate() const { return intermediate_; }
  // A DVD-RW blanked minimally: a strict drive writes it in disc-at-once mode only.
  bool minimallyBlanked() const { return minimallyBlanked_; }
  BackgroundFormat background() const { return background_; }
  bool powFormatted() const { return pow_; }
  bool bdrFormatted() const { return bdrFormatted_; }
  std::vector<OpcEntry>& opc() { return opc_; }
  const std::vector<OpcEntry>& opc() const { return opc_; }

  Recording recording() const;
  bool IsCd() const { return type_ && type_->family == Family::Cd; }
  // Whether the recording uses the write parameters page (CD and DVD-R/-RW sequential recording);
  // DVD+R, BD-R and HD DVD-R are always written incrementally.
  bool UsesWriteParameters() const;

  DiscStatus Status() const;
  SessionState LastSessionState() const;
  uint32_t Sessions() const;
  // The open track of the open session (the invisible track), or null.
  const Track* OpenTrack() const;
  // One past the last block holding data: what an image of the medium spans.
  uint32_t RecordedEnd() const;

  // Checks a write of `blocks` at `lba` and, when allowed, records it. A test write is checked and
  // not recorded. Returns the sense a drive answers a refused write with.
  std::optional<Sense> Write(uint32_t lba, uint32_t blocks, const WriteParameters& params);
  // Whether blocks may be read: the recorded or formatted area.
  std::optional<Sense> CheckRead(uint32_t lba, uint32_t blocks) const;

  std::optional<Sense> Reserve(uint32_t blocks, const WriteParameters& params);
  // CLOSE TRACK/SESSION with its close function (MMC-5 6.3.2.2): 1 track, 2 session, 3 DVD-RW and
  // DVD+RW final close, 5 DVD+R finalise, 6 BD-R and HD DVD-R finalise. Background formatting is
  // the recorder's business (it answers for the time it takes); here only the result is set.
  std::optional<Sense> Close(uint8_t function, uint16_t track, const WriteParameters& params);
  std::optional<Sense> Blank(bool minimal);
  // The formats the medium offers now, as READ FORMAT CAPACITIES lists them.
  std::vector<FormatDescriptor> FormatDescriptors() const;
  // Formats as a descriptor offered by FormatDescriptors() allows; whether the old content is gone.
  std::optional<Sense> Format(const FormatRequest& request, bool* erasesContent);
  // The drive ran out of data while recording without underrun protection: the tracks being
  // written are damaged and take no more data.
  void DamageOpenTracks();
  // A DVD+RW background format ends.
  void CompleteBackgroundFormat() { background_ = BackgroundFormat::Complete; }
  // A medium of the kind with `blocks` of content (0: blank): sequential kinds get one session of
  // one track, closed and appendable or finalised (`finished`); overwritable kinds are formatted
  // (a DVD+RW's background format complete when `finished`).
  static Medium Recorded(const MediumType* type, uint32_t blocks, bool finished);

  // Answers (medium_answers.cpp). Each returns the whole answer; the caller cuts it to the
  // allocation length. CD addresses are given as the MMC-5 MSF forms where the command asks for them.
  std::vector<uint8_t> DiscInformation() const;
  // READ TRACK INFORMATION by address type (0 LBA, 1 track, 2 session); nothing when there is no
  // such track.
  std::optional<std::vector<uint8_t>> TrackInformation(uint8_t addressType, uint32_t value,
                                                       const WriteParameters& params) const;
  std::vector<uint8_t> FormatCapacities() const;

  // Persistence (drive_state_text.cpp).
  friend struct MediumText;

 private:
  void AddOpenTrack(uint32_t start);
  uint32_t SessionGap() const;
  Track* FindTrack(uint32_t number);

  const MediumType* type_ = nullptr;
  uint16_t profile_ = 0;
  uint32_t capacity_ = 0;
  std::vector<Track> tracks_;
  uint32_t closedSessions_ = 0;
  bool finalized_ = false;
  uint32_t formatted_ = 0;
  bool intermediate_ = false;
  BackgroundFormat background_ = BackgroundFormat::None;
  bool bdrFormatted_ = false;
  bool pow_ = false;
  bool minimallyBlanked_ = false;
  std::vector<OpcEntry> opc_;
};

}  // namespace winhost::mmc
