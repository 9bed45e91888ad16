#pragma once
// The seven recording strategies and the operations they are made of.
#include "drive/recorder/drive_recorder.h"

extern const MediaStrategy SequentialStrategy;
extern const MediaStrategy DiscAtOnceStrategy;
extern const MediaStrategy PlusRStrategy;
extern const MediaStrategy PlusRwStrategy;
extern const MediaStrategy RestrictedOverwriteStrategy;
extern const MediaStrategy RandomWriteStrategy;
extern const MediaStrategy BdrStrategy;

// Status: what the medium is, and whether writing may start.
int SequentialStatus(DriveRecorder* recorder, MediaStatus* status);
int PlusRwStatus(DriveRecorder* recorder, MediaStatus* status);
int RestrictedOverwriteStatus(DriveRecorder* recorder, MediaStatus* status);
int RandomWriteStatus(DriveRecorder* recorder, MediaStatus* status);
int BdrStatus(DriveRecorder* recorder, MediaStatus* status);

// Prepare, once the medium is ready.
int PrepareTrackAtOnce(DriveRecorder* recorder);
int PrepareDiscAtOnce(DriveRecorder* recorder);
int PreparePlusR(DriveRecorder* recorder);
int PrepareOverwrite(DriveRecorder* recorder);
int PrepareBdr(DriveRecorder* recorder);
int PrepareRandomWrite(DriveRecorder* recorder);

// Pre-write, after prepare.
int ReserveTrack(DriveRecorder* recorder);
int FormatPlusRw(DriveRecorder* recorder);
int GrowRestrictedOverwrite(DriveRecorder* recorder);

// Write.
int WriteDirect(DriveRecorder* recorder, const uint8_t* data, uint32_t length);
// Disc at once closes a whole track only: what the recording left of the reserved track is written
// with zeros (all of the free space was reserved when the size was not known).
int PadReservedTrack(DriveRecorder* recorder);
int WriteWithLeadIn(DriveRecorder* recorder, const uint8_t* data, uint32_t length);
int WriteStaged(DriveRecorder* recorder, const uint8_t* data, uint32_t length);

// Finish and abort.
int CloseSequential(DriveRecorder* recorder);
int CloseDiscAtOnce(DriveRecorder* recorder);
int FinishPlusRw(DriveRecorder* recorder);
int FinishRestrictedOverwrite(DriveRecorder* recorder);
int FinishRandomWrite(DriveRecorder* recorder);
int ClosePlusRw(DriveRecorder* recorder);
int CloseRestrictedOverwrite(DriveRecorder* recorder);
int SyncCache(DriveRecorder* recorder);
int NoOperation(DriveRecorder* recorder);

// Erase and format.
int BlankMedium(DriveRecorder* recorder);
int AllowOverwrite(DriveRecorder* recorder);
int FormatToRestrictedOverwrite(DriveRecorder* recorder);
int FormatBdr(DriveRecorder* recorder);
int FormatMedium(DriveRecorder* recorder, bool grow);

// FORMAT UNIT (immediate) with one format descriptor, checked.
struct FormatUnitList {
  uint32_t blocks = 0;
  uint32_t type = 0;
  uint32_t subtype = 0;  // byte 4 bits 0-1 of the format descriptor
  uint32_t parameter = 0;
  bool overwrite = false;        // FOV: the flags of this list are valid
  bool noCertification = false;  // DCRT
  bool completeList = false;     // CmpList in the CDB
};
int SendFormatUnit(DriveRecorder* recorder, const FormatUnitList& list);
int WaitBackgroundDone(DriveRecorder* recorder, bool restart);

// The staging buffer (page-aligned, staging size); error report 8 with -8 and -8 when it cannot be had.
int AllocateStaging(DriveRecorder* recorder);
// Writes the whole staging buffer, padded with zeros, and empties it.
int FlushStaging(DriveRecorder* recorder);
// Moves the next writable address on after `blocks` blocks were written or skipped.
void AdvanceAddress(DriveRecorder* recorder, uint32_t blocks);
