#pragma once
// What became of one engine run, beyond its result code.
#include <windows.h>

struct RunOutcome {
    enum class Kind {
        Done,        // the command ran to its end and no step failed
        StepFailed,  // the command ran to its end, but a step failed: Site, Component tell the first
        Refused,     // the run ended early: usage text, a refusal, a failed preparation (Site, 0 for the usage text)
    };
    Kind kind = Kind::Done;
    int Result = 0;               // the engine's result code (RunSetupCommand)
    int Site = 0;                 // the report site of the first failed step, or of the refusal
    LPCWSTR Component = nullptr;  // the component id of the first failed step (a static text), or null
};
