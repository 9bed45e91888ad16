#pragma once
// The context behind the exports: one output (a file, or a drive in builds with the drive layer),
// the transfer buffer for source files, and the generator writing into the output.
#include <windows.h>

#include "generator.h"
#include "wtext.h"

struct UdfContext;
struct DriveOutput;

// One kind of output: how a context opens it and how it ends it. The file output is kFileOutput;
// the drive output is kDriveOutput (drive_output.cpp), which needs nothing of the generator but the
// sink it fills.
struct OutputKind {
  // Opens the output for `path` and fills the sink. A failure (< 0) leaves nothing open and no
  // context. Otherwise `*creationResult` is what creation returns once the generator is attached:
  // 0, or the failure of preparing the medium, which still leaves a complete context.
  int (*open)(UdfContext* context, const WCHAR* path, uint64_t expectedSize, Sink* sink, int* creationResult);
  // Ends the output (abandons it when asked): 0, or the code of what failed at its end.
  int (*close)(UdfContext* context, bool abandon);
  // Told the volume's size in bytes once it is enforced, before anything is written; null for an
  // output that has no use for it.
  void (*sized)(UdfContext* context, uint64_t volumeBytes) = nullptr;
};

extern const OutputKind kFileOutput;
extern const OutputKind kDriveOutput;

struct UdfContext {
  UdfGenerator* generator = nullptr;
  const OutputKind* output = nullptr;
  HANDLE outputFile = INVALID_HANDLE_VALUE;  // file output only
  uint64_t bytesWritten = 0;                 // source bytes handed to the generator
  uint8_t* dataBuffer = nullptr;             // page-aligned, for unbuffered source reads
  uint32_t mediaSize = 0;                    // free capacity in MiB (drive output)
  WCHAR writerName[128] = {};                // drive identification (drive output)
  uint32_t dataBufferSize = 65536;
  DriveOutput* drive = nullptr;              // the recorder and its chunks (drive output)
  const void* outputOptions = nullptr;       // what the output's open was given besides the path
};

// A context over an output of the given kind. Returns 0 or the media preparation failure with a
// complete context in `*context`; any other failure leaves a null context and nothing open.
// `outputOptions` reach the output's open (the drive output's DriveOutputOptions; null for defaults).
int CreateContext(const OutputKind& kind, const WCHAR* path, const WCHAR* label, uint64_t expectedSize,
                  UdfContext** context, const void* outputOptions = nullptr);
// Releases everything, whatever the output reports; its code is the result.
int DestroyContext(UdfContext* context, bool abandon);

// Turns a Windows error code into a library code.
int MapSystemError(DWORD error);
