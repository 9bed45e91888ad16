#include "run_options.h"

#include "engine/components.h"
#include "engine/options.h"
#include "utf16.h"
#include "wbuf.h"

namespace {

using WString = std::basic_string<WCHAR>;

// A folder for the steps must not depend on the current folder: they change it all the time.
bool IsFullPathOnDrive(LPCWSTR Value)
{
    const WCHAR letter = Value[0];
    const bool drive = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
    return drive && Value[1] == ':' && (Value[2] == '\\' || Value[2] == '/');
}

// A language value goes into file names and command lines: letters, digits and hyphens only.
bool IsLanguageTag(LPCWSTR Value)
{
    if (!*Value) return false;
    for (LPCWSTR p = Value; *p; ++p) {
        const WCHAR c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

// A reason is one line of the log and must fit in a buffer: a refusal is then told without the value,
// a notice not at all.
bool Fits(const WString& Reason)
{
    return Reason.size() < MAX_BUF;
}

}  // namespace

bool IsProductLanguage(LPCWSTR Value)
{
    for (LPCWSTR language : ProductLanguages)
        if (utf16::EqualIgnoreCase(Value, language)) return true;
    return false;
}

RunOptions::RunOptions(const WCHAR* const* Argv, int Argc) : argv(Argv), argc(Argc)
{
    for (int i = 1; i < Argc && !targetElement; ++i)
        if (MatchesOption(Argv[i], WSTR("TARGET"))) targetElement = Argv[i];
    target = targetElement ? OptionValueOf(targetElement) : 0;
    language = Find(WSTR("LANG"));
    force = Has(WSTR("FORCE"), WSTR("Yes"));
    modify = Has(WSTR("MODIFY"), WSTR("TRUE"));
    reboot = Has(WSTR("POWER"), WSTR("reboot"));
    shutdown = Has(WSTR("POWER"), WSTR("shutdown"));
    restartNow = Has(WSTR("RESTART"), WSTR("now"));
    for (int i = 0; i < Argc; ++i) {
        if (!IsSecretElement(Argv[i])) stored.push_back(Argv[i]);
        if (i == 0) continue;
        if (!MatchesOption(Argv[i], WSTR("RESTART"))) restart.push_back(Argv[i]);
        if (MatchesOption(Argv[i], WSTR("OMIT"))) omitElements.push_back(Argv[i]);
    }
    FindUnusable();
}

void RunOptions::FindUnusable()
{
    for (LPCWSTR element : omitElements) {
        const WString reason = WSTR("Unknown component in ") + WString(element) + WSTR(": nothing is omitted for it.");
        if (!FindComponentByOmitKey(OptionValueOf(element)) && Fits(reason)) findings.push_back({90, false, reason});
    }
    if (target && !IsFullPathOnDrive(target)) {
        const WString reason = WSTR("Invalid folder in TARGET=") + WString(target) +
                               WSTR(": not a full path on a drive.  Install aborted.");
        findings.push_back(
            {93, true,
             Fits(reason) ? reason : WSTR("Invalid folder in TARGET=: not a full path on a drive.  Install aborted.")});
        return;
    }
    if (!language) return;
    if (!IsLanguageTag(language)) {
        const WString reason = WSTR("Invalid language in LANG=") + WString(language) + WSTR(".  Install aborted.");
        findings.push_back({92, true, Fits(reason) ? reason : WSTR("Invalid language in LANG=.  Install aborted.")});
        return;
    }
    const WString reason = WSTR("Unknown language in LANG=") + WString(language) +
                           WSTR(": files that the components lack in that language are not installed.");
    if (!IsProductLanguage(language) && Fits(reason)) findings.push_back({91, false, reason});
}

LPCWSTR RunOptions::Find(LPCWSTR Name, LPCWSTR Expected) const
{
    for (int i = 1; i < argc; ++i) {
        if (!MatchesOption(argv[i], Name)) continue;
        const LPCWSTR value = OptionValueOf(argv[i]);
        if (!Expected || utf16::EqualIgnoreCase(value, Expected)) return value;
    }
    return 0;
}
