#pragma once
// Failure reports on the standard error stream: "(site)expression:  message". A report never fails the
// run and keeps the thread's last error as it found it.
#include <windows.h>

#include <string>
#include <type_traits>

#include "wtext.h"

class lError {
public:
    // The system's message text for Code.
    static void Report(LPCWSTR Expression, DWORD Code, int Site);
    // A plain number instead of a message text.
    static void ReportValue(LPCWSTR Expression, long Value, int Site);

    // The source text of a checked expression as the reports show it: wide literals, written
    // WSTR("...") in the code, appear as L"...".
    static std::basic_string<WCHAR> SourceText(const char* Source);

    // How REPORT_FAILURE judges a result and what it reports.
    struct LastError;         // false or null fails; reported with the last error
    struct LastErrorIfSet;    // false fails; reported only when the last error is not 0
    struct ErrorCode;         // a non-zero result is the error code; it also becomes the last error
    struct ZeroExpected;      // a non-zero result fails, and a command's result that did not succeed;
                              // "0 == (expression)" reported with value -1

    template <class Rule, class T>
    static T Check(T Result, int Site, const char* Source);

    // Notes the reports made on this thread while it lives, so that a step or a run can tell whether
    // it failed and where. Watches nest: a report reaches every watch around it.
    class Watch {
    public:
        Watch();
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

        bool Reported() const { return count != 0; }
        int FirstSite() const { return first; }
        int LastSite() const { return last; }

        Watch* Outer() const { return outer; }
        void Note(int Site);

    private:
        Watch* outer;
        int first = 0;
        int last = 0;
        unsigned count = 0;
    };
};

// Evaluates Expression once and reports it, with its own source text, at Site when Rule judges it failed.
// Yields the expression's value.
#define REPORT_FAILURE(Rule, Site, Expression) lError::Check<lError::Rule>((Expression), (Site), #Expression)

template <class Rule, class T>
T lError::Check(T Result, int Site, const char* Source)
{
    if constexpr (std::is_same_v<Rule, LastError>) {
        if (!Result) Report(SourceText(Source).c_str(), GetLastError(), Site);
    } else if constexpr (std::is_same_v<Rule, LastErrorIfSet>) {
        if (!Result && GetLastError() != 0) Report(SourceText(Source).c_str(), GetLastError(), Site);
    } else if constexpr (std::is_same_v<Rule, ErrorCode>) {
        if (Result != 0) {
            SetLastError(DWORD(Result));
            Report(SourceText(Source).c_str(), DWORD(Result), Site);
        }
    } else {
        static_assert(std::is_same_v<Rule, ZeroExpected>);
        bool failed;
        if constexpr (std::is_arithmetic_v<T>)
            failed = Result != 0;
        else
            failed = !Result.Succeeded();
        if (failed) {
            const DWORD saved = GetLastError();
            ReportValue((WSTR("0 == (") + SourceText(Source) + WSTR(")")).c_str(), -1, Site);
            SetLastError(saved);
        }
    }
    return Result;
}
