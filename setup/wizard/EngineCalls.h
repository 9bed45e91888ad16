#pragma once
// What the wizard asks of the system through the setup engine's code. The Uninstall program links the
// engine's answers (wizard_engine: ReadInstallString.cpp, EngineCalls.cpp); the page tests and the page
// renderer link stand-ins of their own, so that no test touches a machine it did not make.
#include <QString>

// InstallString of the product's uninstall key, read through the engine in the registry view of this
// (32-bit) program; empty when the key or value is missing or the value is longer than 1023
// characters. The engine reports such a failure on the standard error stream.
QString readInstallString();

// One engine run: RunSetupCommand with an argument vector of argc zero-terminated UTF-16 strings,
// element 0 a program name, element 1 the command. Returns the engine's result. Called on the install
// thread only.
int runSetupCommand(const char16_t *const *argv, int argc);

// Whether Windows is version 5.0 (Windows 2000), from a fresh lSystem.
bool isWindows2000();

// Asks Windows for a restart now: the wizard's ShutdownSystem for the local machine, not forced, no
// time-out, no message. A refusal is reported on the standard error stream, never returned.
void restartComputer();
