// DOCS: the licence and the readme in the chosen language.
#include "files.h"
#include "lproc.h"
#include "steps.h"

#include "patterns.h"

StepOutcome InstallDocs(const StepEnv& Setup)
{
    if (const StepOutcome unpacked = Setup.Unpack(WSTR("DOCS")); unpacked.Failed()) return unpacked;
    const LPCWSTR language = Setup.StepLanguage();
    WCHAR folder[MAX_BUF];
    if (Compose(folder, {WSTR("EULA\\"), language})) MOVE_FILE(folder, Setup.TargetDir, WSTR("EULA.rtf"));
    if (Compose(folder, {WSTR("Readme\\"), language, WSTR("\\Standard")}))
        MOVE_FILE(folder, Setup.TargetDir, WSTR("Readme.rtf"));
    DeleteTree(WSTR("EULA"));
    DeleteTree(WSTR("Readme"));
    return StepOutcome::Done();
}

StepOutcome RemoveDocs(const StepEnv& Setup)
{
    if (EnterTargetDir(Setup)) DeleteOrScheduleEach({WSTR("EULA.rtf"), WSTR("Readme.rtf")});
    return StepOutcome::Done();
}
