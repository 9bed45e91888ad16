// The strategy table: which operations record which kind of medium.
#include "drive/recorder/strategies.h"

const MediaStrategy SequentialStrategy = {
    .name = "sequential",
    .status = SequentialStatus,
    .prepare = PrepareTrackAtOnce,
    .preWrite = nullptr,
    .write = WriteDirect,
    .finish = CloseSequential,
    .abort = NoOperation,
    .erase = BlankMedium,
    .format = FormatToRestrictedOverwrite,
};

const MediaStrategy DiscAtOnceStrategy = {
    .name = "disc-at-once",
    .status = SequentialStatus,
    .prepare = PrepareDiscAtOnce,
    .preWrite = ReserveTrack,
    .write = WriteWithLeadIn,
    .finish = CloseDiscAtOnce,
    .abort = NoOperation,
    .erase = BlankMedium,
    .format = FormatToRestrictedOverwrite,
};

const MediaStrategy PlusRStrategy = {
    .name = "plus-r",
    .status = SequentialStatus,
    .prepare = PreparePlusR,
    .preWrite = nullptr,
    .write = WriteDirect,
    .finish = CloseSequential,
    .abort = NoOperation,
    .erase = BlankMedium,
    .format = FormatToRestrictedOverwrite,
};

const MediaStrategy PlusRwStrategy = {
    .name = "plus-rw",
    .status = PlusRwStatus,
    .prepare = PrepareOverwrite,
    .preWrite = FormatPlusRw,
    .write = WriteStaged,
    .finish = FinishPlusRw,
    .abort = ClosePlusRw,
    .erase = AllowOverwrite,
    .format = NoOperation,
};

const MediaStrategy RestrictedOverwriteStrategy = {
    .name = "restricted-overwrite",
    .status = RestrictedOverwriteStatus,
    .prepare = PrepareOverwrite,
    .preWrite = GrowRestrictedOverwrite,
    .write = WriteStaged,
    .finish = FinishRestrictedOverwrite,
    .abort = CloseRestrictedOverwrite,
    .erase = AllowOverwrite,
    .format = NoOperation,
};

const MediaStrategy RandomWriteStrategy = {
    .name = "random-write",
    .status = RandomWriteStatus,
    .prepare = PrepareRandomWrite,
    .preWrite = nullptr,
    .write = WriteStaged,
    .finish = FinishRandomWrite,
    .abort = SyncCache,
    .erase = AllowOverwrite,
    .format = NoOperation,
};

const MediaStrategy BdrStrategy = {
    .name = "bd-r",
    .status = BdrStatus,
    .prepare = PrepareBdr,
    .preWrite = nullptr,
    .write = WriteDirect,
    .finish = CloseSequential,
    .abort = NoOperation,
    .erase = BlankMedium,
    .format = FormatBdr,
};

int NoOperation(DriveRecorder* /*recorder*/) {
  return 0;
}
