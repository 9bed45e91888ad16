#pragma once
// What several component steps do alike.
#include <windows.h>

#include <initializer_list>

#include "wtext.h"

#include "lproc.h"
#include "steps.h"

// Runs the command composed of Parts (a hidden child process, waited for), unlogged. A line that would
// not fit is not started (the composition's error).
lProc::Result RunCommand(std::initializer_list<LPCWSTR> Parts);
// The same, and the line is appended to the log after it ran.
lProc::Result RunAndLog(std::initializer_list<LPCWSTR> Parts);

// Keeps the chosen language's string file of each base: moves sres\<base>_<lang>.sres into the current
// folder, then removes sres\ with the other languages.
void KeepLanguageFiles(const StepEnv& Setup, std::initializer_list<LPCWSTR> Bases);

// StartMenu\<Name>.url, an Internet shortcut to TargetDir\<Program>. Leaves StartMenu current.
void WriteInternetShortcut(const StepEnv& Setup, LPCWSTR Name, LPCWSTR Program);

// Enters the folder of the system's architecture (x64 on 64-bit Windows, else x86) below the current one.
void EnterArchitectureFolder(const StepEnv& Setup);

// Makes TargetDir the current folder; false when it cannot (the folder is gone), and the current
// folder stays as it was. Removal steps delete files by name only in a folder they entered.
bool EnterTargetDir(const StepEnv& Setup);

// Makes current the folder from which a removal runs its component's programs: TargetDir. When the
// installation folder is gone, the work folder, into which component Id (unless null) is unpacked
// from the program's own store: run from there, the programs unregister what they registered all the
// same. With Architecture, the folder of the system's architecture below the work folder, where the
// store keeps such programs. Failed when the component could not be unpacked; the step goes on.
StepOutcome EnterProgramFolder(const StepEnv& Setup, LPCWSTR Id, bool Architecture = false);

// DeleteOrSchedule of each name (relative to the current folder).
void DeleteOrScheduleEach(std::initializer_list<LPCWSTR> Names);
// DeleteOrSchedule of <Base><suffix> for every language suffix.
void DeleteLanguageFiles(LPCWSTR Base);
// Removes the start-menu entries Names from StartMenu, then marks StartMenu for deletion at the next
// restart (it goes then if it is empty).
void RemoveStartMenuEntries(const StepEnv& Setup, std::initializer_list<LPCWSTR> Names);
// The GUI runtime that the image-preparation and the disc-image tools share, in the current folder.
void RemoveGuiRuntime();

// The maker's image-management product, which shares the start menu and the mount driver.
bool StavecourtInstalled(const StepEnv& Setup);

// A 32-bit program reaches the 64-bit driver folder only with file-system redirection off: each step
// that places or deletes files in DriverDir holds one of these meanwhile.
class DriverDirAccess {
  public:
    explicit DriverDirAccess(const StepEnv& Setup);
    ~DriverDirAccess();
    DriverDirAccess(const DriverDirAccess&) = delete;
    DriverDirAccess& operator=(const DriverDirAccess&) = delete;

  private:
    const StepEnv& setup;
    bool redirected;
};

// Writes the default value (REG_SZ) of HKEY_CLASSES_ROOT\mwf.kymntwiz\<Subkey> and then of the same key of
// mwi.kymntwiz, the two image file types: an icon or a command. The keys must exist (their scripts make them).
void SetImageTypeValue(LPCWSTR Subkey, std::initializer_list<LPCWSTR> Data);
