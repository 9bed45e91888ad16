// The power action at the end of a run (POWER=reboot, POWER=shutdown), the restart at once that repeats
// the run afterwards (RESTART=now), and the engine's shutdown request behind both.
#include "sequences.h"
#include "lerror.h"
#include "log.h"
#include "engine/options.h"
#include "engine/power.h"
#include "registry.h"
#include "shutdown.h"

#include <string>

namespace {

const LPCWSTR RunOnceKey = WSTR("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce");

// An element as the next start splits it back out of a command line: as it is, unless blanks, tabs or
// quotation marks would split or change it (a folder with a blank in TARGET=, say); then quoted by
// the rules of CommandLineToArgvW. An element with an apostrophe is quoted too, so that the stored
// line's reader tells the restart command from the quoted elements behind it.
std::basic_string<WCHAR> CommandLineElement(LPCWSTR Element)
{
    const std::basic_string<WCHAR> element(Element);
    if (!element.empty() && element.find_first_of(WSTR(" \t\"'")) == std::basic_string<WCHAR>::npos) return element;
    std::basic_string<WCHAR> quoted(1, WCHAR('"'));
    size_t backslashes = 0;
    for (WCHAR c : element) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quotation mark are doubled, and the mark is escaped.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, WCHAR('\\'));
        backslashes = 0;
        quoted += c;
    }
    // Those before the closing mark are doubled too.
    quoted.append(2 * backslashes, WCHAR('\\'));
    quoted += WCHAR('"');
    return quoted;
}

}  // namespace

DWORD ShutdownSystem(LPWSTR Machine, BOOL Force, DWORD Timeout, LPWSTR Message, BOOL restart)
{
    return RequestShutdown(44, 45, Machine, Force, Timeout, Message, restart);
}

// Each element followed by a blank.
bool RestartCommand(const RunOptions& Options, LPWSTR Buffer, bool WithSecrets)
{
    WCHAR program[MAX_BUF];
    const DWORD length = GetModuleFileNameW(0, program, MAX_BUF);
    if (length == 0) return false;
    if (length >= MAX_BUF || !Compose(Buffer, {WSTR("\""), program, WSTR("\" ")})) {
        Buffer[0] = 0;
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    for (LPCWSTR element : Options.RestartElements())
        if ((WithSecrets || !IsSecretElement(element)) &&
            !Compose(Buffer, {Buffer, CommandLineElement(element).c_str(), WSTR(" ")}))
            return false;
    return true;
}

// The run goes on meanwhile.
void RestartNow(const RunOptions& Options)
{
    if (!Options.RestartNow()) return;
    WCHAR command[MAX_BUF];
    WCHAR shown[MAX_BUF];
    // A command that does not fit is not stored shortened: nothing repeats the run then.
    if (REPORT_FAILURE(LastError, 167, RestartCommand(Options, command)) && RestartCommand(Options, shown, false)) {
        EchoToFile(shown, LogPath);
        SetStringValue(HKEY_LOCAL_MACHINE, RunOnceKey, WSTR("MarlowenSetup"), command);
    }
    ShutdownSystem(0, TRUE, 0, 0, TRUE);
}

// POWER=reboot and POWER=shutdown, each on its own; both given: the restart is asked for first.
void ApplyPower(const RunOptions& Options)
{
    if (Options.Reboot()) RequestShutdown(35, 36, 0, FALSE, 0, 0, TRUE);
    if (Options.Shutdown()) RequestShutdown(35, 36, 0, FALSE, 0, 0, FALSE);
}
