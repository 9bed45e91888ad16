// DIAGNOSTICS: the diagnostic tool, installed only on request (ADD=DIAGNOSTICS); it replaces an
// earlier copy as a whole.
#include "lproc.h"
#include "steps.h"

#include "patterns.h"

StepOutcome InstallDiagnostics(const StepEnv& Setup)
{
    EnterTargetDir(Setup);
    DeleteTree(WSTR("SupportOnly"));
    if (const StepOutcome unpacked = Setup.Unpack(WSTR("DIAGNOSTICS")); unpacked.Failed()) return unpacked;
    return StepOutcome::Done();
}

StepOutcome RemoveDiagnostics(const StepEnv& Setup)
{
    if (EnterTargetDir(Setup)) DeleteTree(WSTR("SupportOnly"));
    return StepOutcome::Done();
}
