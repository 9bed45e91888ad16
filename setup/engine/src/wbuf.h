#pragma once
// Fixed-size UTF-16 buffers of the engine: every path and command line holds at most MAX_BUF
// characters. A composition that does not fit leaves its buffer empty, never cut short, so that no
// step ever acts on a shortened path.
#include <windows.h>

#include <initializer_list>

#include <utf16.h>

#include "wtext.h"

constexpr DWORD MAX_BUF = 1024;

// Joins the parts into Buffer (MAX_BUF characters with the terminator). Parts may alias Buffer.
// Returns false and leaves Buffer empty when the result does not fit.
bool Compose(LPWSTR Buffer, std::initializer_list<LPCWSTR> Parts);
