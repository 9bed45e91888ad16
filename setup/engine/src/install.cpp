// The checks of Install before anything changes: the options, the competing product, earlier
// installations, the installation folder, the language and the line to store; and the earlier
// installations' entries, deleted once the install goes ahead.
#include "context.h"
#include "files.h"
#include "lerror.h"
#include "log.h"
#include "lproc.h"
#include "engine/components.h"
#include "engine/options.h"
#include "registry.h"
#include "sequences.h"

namespace {

const LPCWSTR UninstallKeys = WSTR("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");

// The uninstall keys of earlier installations, in the order they are looked for: the product codes
// of earlier product generations, then the key this engine writes.
const LPCWSTR EarlierProducts[] = {
    WSTR("{1D6F3B92-7C48-4A0E-B5E7-2F9C81D4A63B}"),
    WSTR("{C47A0E19-3B62-4D9F-8A51-E0D7B2C6F184}"),
    WSTR("{5A93D2E6-14C0-4B7A-9F36-8E2B07C5D1A9}"),
    WSTR("Marlowen"),
};

const LPCWSTR CompetingProductFound = WSTR("Acronis found.  Install aborted.  Use 'FORCE=yes' to override.");
const LPCWSTR UnsupportedUpgrade = WSTR("Unsupported upgrade. Please uninstall existing version prior to continuing.");
const LPCWSTR ArgumentsTooLong = WSTR("The install arguments do not fit in 1023 characters.  Install aborted.");

// Whether Folder exists and holds anything.
bool HoldsEntries(LPCWSTR Folder)
{
    WCHAR pattern[MAX_BUF];
    if (!Compose(pattern, {Folder, WSTR("\\*")})) return false;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool entries = false;
    do {
        const utf16::View name(found.cFileName);
        entries = name != WSTR(".") && name != WSTR("..");
    } while (!entries && FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

// What an earlier installation of the product leaves in its folder even without its uninstall entry:
// the uninstaller, the log, or the extractor of a run that was interrupted.
bool HoldsProductTraces(LPCWSTR Folder)
{
    for (LPCWSTR trace : {WSTR("\\Uninstall.exe"), WSTR("\\Logs\\installLog.txt"), WSTR("\\BALE.exe")}) {
        WCHAR path[MAX_BUF];
        if (Compose(path, {Folder, trace}) && PathExists(path)) return true;
    }
    return false;
}

// A reason that goes to the log and, as a report, to the standard error stream.
void Refuse(LPCWSTR Reason, int Value, int Site)
{
    EchoToFile(Reason, LogPath);
    lError::ReportValue(Reason, Value, Site);
}

}  // namespace

// Everything that may end an Install before it changes the machine, in order. The folder is made once
// the language is chosen and the arguments are known to fit, so that a refused run leaves nothing.
bool SetupContext::CheckInstall()
{
    if (!CheckOptions() || !CheckCompetingProduct() || !FindEarlierInstallations()) return false;

    // An earlier installation keeps its folder. One whose entry names no folder installs where a new
    // one would: the work folder, where TargetDir starts, goes at the end of the run.
    if (!state.earlierFolder) {
        const bool fits = Options.Target() ? Compose(TargetDir, {Options.Target()})
                                           : Compose(TargetDir, {ProgramFiles, WSTR("\\Ombrevaltine\\Marlowen")});
        if (!fits) {
            lError::Report(WSTR("CREATE_DIRECTORY(TargetDir)"), GetLastError(), 156);
            state.Result = int(GetLastError());
            return false;
        }
    }
    // The component steps delete folders and files by name in TargetDir: a folder of the user's own
    // (x64, reg, sres, Auto, hive templates, ...) named by TARGET= would lose them. The default folder
    // is the product's own.
    if (!state.earlierFolder && Options.Target() && HoldsEntries(TargetDir) && !HoldsProductTraces(TargetDir)) {
        WCHAR reason[MAX_BUF];
        if (!Compose(reason, {WSTR("The folder "), TargetDir,
                              WSTR(" holds files of its own and no earlier installation.  Install aborted.")}))
            Compose(reason, {WSTR("The folder holds files of its own and no earlier installation.  Install aborted.")});
        Refuse(reason, -1, 94);
        state.Result = -1;
        return false;
    }
    ChooseLanguage();
    if (!BuildInstallLine()) return false;
    if (!REPORT_FAILURE(LastError, 156, CREATE_DIRECTORY(TargetDir))) {
        state.Result = int(GetLastError());
        return false;
    }
    return true;
}

// Options that the wizard never passes but a person may type: what cannot be used is said before
// anything happens.
bool SetupContext::CheckOptions()
{
    for (const RunOptions::Finding& finding : Options.Findings()) {
        Refuse(finding.Reason.c_str(), -1, finding.Site);
        if (finding.EndsRun) {
            state.Result = -1;
            return false;
        }
    }
    return true;
}

// Another vendor's snapshot drivers and ours do not work together.
bool SetupContext::CheckCompetingProduct()
{
    if (Options.Force()) return true;
    for (LPCWSTR driver : {WSTR("\\snapman.sys"), WSTR("\\snman380.sys")}) {
        WCHAR path[MAX_BUF];
        if (!Compose(path, {DriverDir, driver})) continue;
        const bool wow64 = System.IsWow64();
        if (wow64) System.DisableFsRedirection();
        const bool present = PathExists(path);
        if (wow64) System.RevertFsRedirection();
        if (present) {
            Refuse(CompetingProductFound, -2, 88);
            state.Result = -2;
            return false;
        }
    }
    return true;
}

// An earlier installation gives the folder; a 3.x one cannot be upgraded. Its uninstall key is deleted
// only once the install goes ahead (DeleteEarlierEntries), so that a refused run loses nothing.
bool SetupContext::FindEarlierInstallations()
{
    for (unsigned i = 0; i < sizeof EarlierProducts / sizeof *EarlierProducts; ++i) {
        WCHAR key[MAX_BUF];
        if (!Compose(key, {UninstallKeys, EarlierProducts[i]}) || !Exists(HKEY_LOCAL_MACHINE, key)) continue;
        WCHAR location[MAX_BUF] = {};
        WCHAR version[MAX_BUF] = {};
        if (QueryValue(HKEY_LOCAL_MACHINE, key, WSTR("InstallLocation"), REG_SZ, (LPBYTE)location, 1024) &&
            location[0]) {
            Compose(TargetDir, {location});
            state.earlierFolder = true;
        }
        QueryValue(HKEY_LOCAL_MACHINE, key, WSTR("DisplayVersion"), REG_SZ, (LPBYTE)version, 1024);
        if (version[0] == '3') {
            Refuse(UnsupportedUpgrade, -1, 118);
            state.Result = -1;
            return false;
        }
        state.earlierEntries |= 1u << i;
        Compose(state.EarlierKey, {EarlierProducts[i]});
    }
    return true;
}

// Without LANG: the user's locale, as far as the product has its language; Portuguese and Chinese by
// country.
void SetupContext::ChooseLanguage()
{
    if (Options.Language()) return;
    WCHAR language[MAX_BUF] = {};
    WCHAR country[MAX_BUF] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, language, 16);
    const bool portuguese = utf16::EqualIgnoreCase(language, WSTR("pt"));
    const bool chinese = utf16::EqualIgnoreCase(language, WSTR("zh"));
    WCHAR composed[MAX_BUF];
    Compose(composed, {language});
    if (portuguese || chinese) {
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, country, 16);
        Compose(composed, {language, WSTR("-"), country});
    }
    if (IsProductLanguage(composed))
        Compose(state.Language, {composed});
    else
        Compose(state.Language, {portuguese ? WSTR("pt-PT") : chinese ? WSTR("zh-TW") : WSTR("en")});
}

// The quoted elements of the run, as logged and stored for later repairs; passwords are left out. A
// line that does not fit would be stored without its front, so the run ends instead.
bool SetupContext::BuildInstallLine()
{
    // With RESTART=now the line follows the restart command in the same buffer: the log and the stored
    // InstallString hold both.
    state.InstallLine[0] = 0;
    bool fits = !Options.RestartNow() || RestartCommand(Options, state.InstallLine, false);
    // The folder stored is the folder used: an earlier installation's folder wins over TARGET=.
    for (LPCWSTR element : Options.StoredElements()) {
        const bool otherTarget =
            element == Options.TargetElement() && !utf16::EqualIgnoreCase(Options.Target(), TargetDir);
        if (fits && otherTarget)
            fits = Compose(state.InstallLine, {state.InstallLine, WSTR("'TARGET="), TargetDir, WSTR("' ")});
        else if (fits)
            fits = Compose(state.InstallLine, {state.InstallLine, WSTR("'"), element, WSTR("' ")});
    }
    if (fits && !Options.Language())
        fits = Compose(state.InstallLine, {state.InstallLine, WSTR("'LANG="), state.Language, WSTR("' ")});
    if (fits && !Options.Target())
        fits = Compose(state.InstallLine, {state.InstallLine, WSTR("'TARGET="), TargetDir, WSTR("' ")});
    if (fits) return true;
    state.InstallLine[0] = 0;
    Refuse(ArgumentsTooLong, -1, 119);
    state.Result = -1;
    return false;
}

void SetupContext::DeleteEarlierEntries()
{
    for (unsigned i = 0; i < sizeof EarlierProducts / sizeof *EarlierProducts; ++i) {
        WCHAR key[MAX_BUF];
        if ((state.earlierEntries & (1u << i)) && Compose(key, {UninstallKeys, EarlierProducts[i]}))
            DeleteKey(HKEY_LOCAL_MACHINE, key);
    }
}
