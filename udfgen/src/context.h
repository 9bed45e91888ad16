#pragma once
// The context behind the exports: one output (file, or drive in builds with the drive layer), its
// transfer buffer and the generator writing into it.
#include <windows.h>

#include "generator.h"
#include "wtext.h"

struct UdfContext {
  UdfGenerator* generator = nullptr;
  HANDLE outputFile = INVALID_HANDLE_VALUE;  // file output only
  uint64_t bytesWritten = 0;                 // source bytes handed to the generator
  uint8_t* dataBuffer = nullptr;             // page-aligned, for unbuffered source reads
  uint32_t mediaSize = 0;                    // free capacity in MiB (drive output)
  WCHAR writerName[128] = {};                // drive identification (drive output)
  uint32_t dataBufferSize = 65536;
};

// Turns a Windows error code into a library code.
int MapSystemError(DWORD error);

// Context set-up in two halves around opening the output: a new context with its data buffer, and
// the generator over the output described by the sink fields of `output`. ReleaseContext undoes
// either (it does not close the output).
int NewContext(UdfContext** context);
int AttachGenerator(UdfContext* context, GeneratorParams output, const WCHAR* label);
void ReleaseContext(UdfContext* context);

// The outputs: each fills the sink fields of `output` or returns a library code.
int OpenFileOutput(UdfContext* context, const WCHAR* path, GeneratorParams* output);
int OpenDriveOutput(UdfContext* context, const WCHAR* path, uint64_t expectedSize, GeneratorParams* output);

// Closes the output file, if there is one: 0, or the code of a write that failed late (printed).
int CloseFileOutput(UdfContext* context);
