// Checks for the Windows test programs: each failed check prints where and what, and the program
// exits non-zero when any failed.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace test {

inline int &Failures()
{
    static int failures = 0;
    return failures;
}

inline void Fail(int line, const std::string &what)
{
    std::printf("FAILED line %d: %s\n", line, what.c_str());
    std::fflush(stdout);
    ++Failures();
}

inline std::string Hex(long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value) & 0xFFFFFFFFull);
    return text;
}

inline std::string Narrow(const std::wstring &text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// A function, not a lambda: a filter has the system's calling convention, which 32-bit builds keep
// apart from the compiler's own.
inline LONG WINAPI ReportCrash(EXCEPTION_POINTERS *exception)
{
    std::printf("CRASHED: exception 0x%lx\n", exception->ExceptionRecord->ExceptionCode);
    std::fflush(stdout);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A crash ends the program with its exception code rather than with whatever the debugger leaves.
inline void ExitNonZeroOnCrash()
{
    SetUnhandledExceptionFilter(ReportCrash);
}

inline int ExitStatus(const char *program)
{
    std::printf("%s: %s\n", program, Failures() ? "FAILED" : "all checks passed");
    return Failures() ? 1 : 0;
}

}  // namespace test

#define CHECK(condition) \
    do { if (!(condition)) test::Fail(__LINE__, #condition); } while (0)
#define CHECK_HR(expression, expected) \
    do { HRESULT hr_ = (expression); if (hr_ != static_cast<HRESULT>(expected)) \
        test::Fail(__LINE__, std::string(#expression) + " gave " + test::Hex(hr_) + ", expected " + test::Hex(expected)); \
    } while (0)
#define CHECK_EQ(actual, expected) \
    do { auto a_ = (actual); auto e_ = (expected); if (!(a_ == e_)) \
        test::Fail(__LINE__, std::string(#actual) + " is " + std::to_string(a_) + ", expected " + std::to_string(e_)); \
    } while (0)
#define CHECK_STR(actual, expected) \
    do { std::string a_ = (actual); std::string e_ = (expected); if (a_ != e_) \
        test::Fail(__LINE__, std::string(#actual) + " is \"" + a_ + "\", expected \"" + e_ + "\""); \
    } while (0)
