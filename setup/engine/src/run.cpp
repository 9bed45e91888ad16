// The engine's entry and the skeleton of a run; the preparation, the sequences and the component
// steps live in files of their own.
#include "context.h"
#include "files.h"
#include "lcomponent.h"
#include "lerror.h"
#include "log.h"
#include "lproc.h"
#include "sequences.h"
#include "engine/setup_engine.h"

int RunSetupCommand(const WCHAR* const* Argv, int Argc)
{
    RunOutcome outcome;
    return RunSetupCommand(Argv, Argc, outcome);
}

int RunSetupCommand(const WCHAR* const* Argv, int Argc, RunOutcome& Outcome)
{
    static const struct {
        LPCWSTR word;
        SetupContext::Command command;
    } commands[] = {
        {WSTR("List"), SetupContext::Command::List},
        {WSTR("Help"), SetupContext::Command::Help},
        {WSTR("Extract"), SetupContext::Command::Extract},
        {WSTR("Install"), SetupContext::Command::Install},
        {WSTR("Uninstall"), SetupContext::Command::Uninstall},
    };
    for (const auto& entry : commands) {
        if (Argc < 2 || !utf16::EqualIgnoreCase(Argv[1], entry.word)) continue;
        SetupContext context(entry.command, Argv, Argc);
        Outcome = context.Run();
        return Outcome.Result;
    }
    PrintHelp();
    Outcome = {RunOutcome::Kind::Refused, -1, 0, nullptr};
    return -1;
}

StepEnv SetupContext::Steps()
{
    return StepEnv(Options, *this, System, state.InstallLine, state.Language, state.targetMissing);
}

void SetupContext::ExtractDocuments()
{
    SetCurrentDirectoryW(WorkDir);
    lComponent::Unpack(WSTR("DOCS"), WorkDir);
    SetCurrentDirectoryW(WorkDir);
    lComponent::Unpack(WSTR("DIAGNOSTICS"), WorkDir);
}

// Every later step works relative to TargetDir. An Uninstall whose folder no longer exists (deleted by
// hand) still removes what lives outside it: the extractor goes into the work folder, and the steps
// leave the missing folder alone.
bool SetupContext::EnterTarget()
{
    if (SetCurrentDirectoryW(TargetDir)) return true;
    lError::Report(TargetDir, GetLastError(), 254);
    if (command != Command::Uninstall || GetFileAttributesW(TargetDir) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD missing = GetLastError();
    if ((missing != ERROR_FILE_NOT_FOUND && missing != ERROR_PATH_NOT_FOUND) || !SetCurrentDirectoryW(WorkDir))
        return false;
    state.targetMissing = true;
    WCHAR line[MAX_BUF];
    if (Compose(line, {WSTR("Installation folder not found: "), TargetDir})) EchoToFile(line, LogPath);
    EchoToFile(WSTR("Removing what lies outside it."), LogPath);
    return true;
}

// The end of Install and Uninstall: the log goes with the installation, the extractor and the work
// folder go. The log's folder is made when no component made it, so that the log is kept.
void SetupContext::EndRun()
{
    if (command == Command::Install) {
        SetCurrentDirectoryW(WorkDir);
        WCHAR logs[MAX_BUF];
        if (Compose(logs, {TargetDir, WSTR("\\Logs")}) && CREATE_DIRECTORY(logs))
            MOVE_FILE(WSTR("."), logs, WSTR("installLog.txt"));
    }
    WCHAR parent[MAX_BUF];
    if (SetCurrentDirectoryW(TargetDir))
        DeleteOrSchedule(WSTR("BALE.exe"));
    else if (Compose(parent, {WorkDir, WSTR("\\..")}))
        SetCurrentDirectoryW(parent);  // out of the work folder, which goes now
    DeleteTree(WorkDir);
}

// The run up to its steps; false when it ended there, with the result set.
bool SetupContext::Begin()
{
    if (!Prepare()) {
        state.Result = GetLastError() ? int(GetLastError()) : -1;
        return false;
    }
    if (command == Command::Help) {
        state.Result = PrintHelp();
        return false;
    }
    if (command == Command::List) {
        state.Result = ListComponents();
        return false;
    }
    if (command == Command::Install && !CheckInstall()) return false;
    if (command == Command::Uninstall && !ReadInstalledTarget()) {
        state.Result = -1;
        return false;
    }
    if (!EnterTarget() || !PlaceExtractor(WorkDir)) {
        state.Result = -1;
        return false;
    }
    return true;
}

RunOutcome SetupContext::Run()
{
    RunOutcome outcome;
    {
        const lError::Watch beginning;
        if (!Begin()) {
            outcome.Result = state.Result;
            if (state.Result != 0) {
                outcome.kind = RunOutcome::Kind::Refused;
                outcome.Site = beginning.LastSite();
            }
            return outcome;
        }
    }

    RestartNow(Options);

    if (command == Command::Install) EchoToFile(state.InstallLine, LogPath);

    SequenceOutcome steps;
    if (command == Command::Extract) {
        ExtractDocuments();
    } else {
        if (command == Command::Install) {
            DeleteEarlierEntries();
            ClearEarlierFiles(Steps());
            steps = InstallComponents(Steps());
        }
        if (command == Command::Uninstall) steps = RemoveComponents(Steps());

        EndRun();
        ApplyPower(Options);
    }
    outcome.Result = state.Result;
    if (steps.Component) {
        outcome.kind = RunOutcome::Kind::StepFailed;
        outcome.Site = steps.Step.Site;
        outcome.Component = steps.Component;
    }
    return outcome;
}
