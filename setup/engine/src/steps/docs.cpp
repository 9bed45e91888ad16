// DOCS: the licence and the readme in the chosen language.
#include "files.h"
#include "lproc.h"
#include "steps.h"

#include "patterns.h"

void InstallDocs(SetupContext& Setup)
{
    Setup.Unpack(WSTR("DOCS"));
    const LPCWSTR language = Setup.StepLanguage();
    WCHAR folder[MAX_BUF];
    if (Compose(folder, {WSTR("EULA\\"), language})) MOVE_FILE(folder, Setup.TargetDir, WSTR("EULA.rtf"));
    if (Compose(folder, {WSTR("Readme\\"), language, WSTR("\\Standard")}))
        MOVE_FILE(folder, Setup.TargetDir, WSTR("Readme.rtf"));
    DeleteTree(WSTR("EULA"));
    DeleteTree(WSTR("Readme"));
}

void RemoveDocs(SetupContext& Setup)
{
    if (EnterTargetDir(Setup)) DeleteOrScheduleEach({WSTR("EULA.rtf"), WSTR("Readme.rtf")});
}
