#pragma once
// A wine machine's state in the form that machine_state.h gives a simulated machine's, so that the
// same description of changes serves both: every key below HKLM\SOFTWARE and HKLM\SYSTEM as the
// 64-bit view shows them (the 32-bit view's keys under their own names, ...\Wow6432Node\..., as
// `winhost reg export` names them) and the files and folders of drive C:. A wine machine has no
// journal and no services of winhost's; those stay empty.
#include <set>
#include <string>

#include "machine_state.h"
#include "wine_machine.h"

// Probe64: the 64-bit engine-probe, which dumps the registry. Skipped: Windows paths of the test's own
// files, which are not the machine's state.
MachineState ReadWineState(WineMachine& Machine, const std::string& Probe64, const std::set<std::string>& Skipped);
