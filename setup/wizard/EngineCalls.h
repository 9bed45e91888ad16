#pragma once
// What the wizard asks of the system through the setup engine's code. The Uninstall program links the
// engine's answers (wizard_engine: ReadInstallString.cpp, EngineCalls.cpp); the page tests and the page
// renderer link stand-ins of their own, so that no test touches a machine it did not make.
#include <QString>

// InstallString of the product's uninstall key, read through the engine in the registry view of this
// (32-bit) program; empty when the key or value is missing or the value is longer than 1023
// characters. The engine reports such a failure on the standard error stream.
QString readInstallString();

// What became of one engine run.
struct EngineOutcome {
    enum Kind {
        Done,        // the command ran to its end and no step failed
        StepFailed,  // the command ran to its end, but a step failed at `site`
        Refused,     // the run ended early: the usage text, a refusal or a failed preparation (`site`)
    };
    Kind kind = Done;
    int site = 0;
    QString logPath;  // the installation log that the run left, when it left one
};

// One engine run: RunSetupCommand with an argument vector of argc zero-terminated UTF-16 strings,
// element 0 a program name, element 1 the command. Called on the install thread only.
EngineOutcome runSetupCommand(const char16_t *const *argv, int argc);

// Whether Windows is version 5.0 (Windows 2000), from a fresh lSystem.
bool isWindows2000();

// Asks Windows for a restart now: the wizard's ShutdownSystem for the local machine, not forced, no
// time-out, no message. A refusal is reported on the standard error stream, never returned.
void restartComputer();
