#pragma once
// The tests' stand-in for the registry: readInstallString returns the line that a test sets here, as
// the InstallString of the installation it plays.
#include <QString>

extern QString testStoredLine;
