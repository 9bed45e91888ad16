#pragma once
// The engine's two output streams. Text goes out as UTF-8 with Windows line breaks (CR LF), written
// straight to the standard handle, so every write is flushed and the bytes are the same on every build.
#include <windows.h>

#include "wtext.h"

enum class Stream { Out, Err };

void WriteText(Stream To, LPCWSTR Text);
void WriteText(Stream To, const char* Ascii);
void WriteLine(Stream To, LPCWSTR Text);
