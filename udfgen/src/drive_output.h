#pragma once
// The drive output of a context: a recorder (drive/recorder) behind the generator's sink.
#include "context.h"
#include "drive/recorder/drive_recorder.h"

// What a drive context can be given beyond the exports' defaults: the recorder's options, and an
// observer that hears every notification and error report of the drive after the context has taken
// what it keeps (the drive's name and the medium's size).
struct DriveOutputOptions {
  uint32_t recorderOptions = kContextRecorderOptions;
  RecorderCallback notify = nullptr;
  RecorderCallback report = nullptr;
  void* user = nullptr;
};

// KyUdfContextCreate for a drive with these options: 0, the media preparation's failure with a
// complete context, or -2 with no context (the cause printed).
int CreateDriveContext(const WCHAR* path, const WCHAR* label, uint64_t expectedSize, const DriveOutputOptions& options,
                       UdfContext** context);
