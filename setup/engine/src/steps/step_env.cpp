#include "lcomponent.h"
#include "lerror.h"
#include "steps.h"

StepEnv::StepEnv(const RunOptions& Options, const SetupFolders& Folders, lSystem& System, LPCWSTR InstallLine,
                 LPCWSTR Language, bool TargetMissing)
    : Options(Options), WorkDir(Folders.WorkDir), ProgramFiles(Folders.ProgramFiles),
      OldStartMenu(Folders.OldStartMenu), StartMenu(Folders.StartMenu), SystemDir(Folders.SystemDir),
      WindowsDir(Folders.WindowsDir), DriverDir(Folders.DriverDir), TargetDir(Folders.TargetDir),
      InstallLine(InstallLine), System(System), language(Language), targetMissing(TargetMissing)
{
}

StepOutcome UnpackInto(LPCWSTR Id, LPCWSTR Destination)
{
    const lError::Watch reports;
    if (lComponent::Unpack(Id, Destination) == 0) return StepOutcome::Done();
    // The unpack reports where it failed first; a staging folder it could not enter has no site of its own.
    return StepOutcome::FailedAt(reports.FirstSite() ? reports.FirstSite() : 251);
}

StepOutcome StepEnv::Unpack(LPCWSTR Id) const
{
    SetCurrentDirectoryW(TargetDir);
    return UnpackInto(Id, TargetDir);
}
