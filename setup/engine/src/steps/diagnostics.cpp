// DIAGNOSTICS: the diagnostic tool, installed only on request (ADD=DIAGNOSTICS); it replaces an
// earlier copy as a whole.
#include "lproc.h"
#include "steps.h"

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
