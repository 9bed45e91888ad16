// DIAGNOSTICS: the diagnostic tool, installed only on request (ADD=DIAGNOSTICS); it replaces an
// earlier copy as a whole.
#include "engine/lproc.h"
#include "engine/steps.h"

#include "patterns.h"

void InstallDiagnostics(SetupContext& Setup)
{
    EnterTargetDir(Setup);
    DeleteTree(WSTR("SupportOnly"));
    Setup.Unpack(WSTR("DIAGNOSTICS"));
}

void RemoveDiagnostics(SetupContext& Setup)
{
    if (EnterTargetDir(Setup)) DeleteTree(WSTR("SupportOnly"));
}
