#pragma once
// Wide text that is UTF-16 on every build: WSTR("x") is L"x" on Windows (wchar_t is 16 bits there)
// and u"x" on Linux, where the host layer's WCHAR is char16_t.
#ifdef _WIN32
#define WSTR(s) L##s
#else
#define WSTR(s) u##s
#endif
