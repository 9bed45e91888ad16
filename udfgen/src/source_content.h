#pragma once
// A source file's bytes streamed into the image as a file's content: the one data path of
// KyUdfWriteTheFile, also for callers that open their sources themselves (udfimage opens them ahead
// of the writer, on a thread of its own).
#include <windows.h>

#include "context.h"

// Opens a source as the library reads it: for reading, unbuffered, letting others read it but not
// change it while it is open. INVALID_HANDLE_VALUE with the system's last error when it cannot.
HANDLE OpenSourceFile(const WCHAR* path);

// Reads `source` (open for reading, unbuffered) to its end into `file`'s content and closes it;
// `source` may be INVALID_HANDLE_VALUE for a source of no bytes, which is not opened at all.
// `path` names the source in the messages. Returns 0 or the library's error code.
int WriteSourceContent(UdfContext* context, HANDLE source, const WCHAR* path, UdfNode* file);
