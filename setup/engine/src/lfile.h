#pragma once
// A file written by the engine, closed when the owner goes.
#include <windows.h>

#include "wtext.h"

#include "lhandle.h"

class lFile : public lHandle {
public:
    // Opens Path for reading and writing, shared for reading.
    bool Create(LPCWSTR Path, DWORD Disposition);
    // Writes all len bytes in one call; a short write fails.
    bool Write(const BYTE* buf, DWORD len);
};
