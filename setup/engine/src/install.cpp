// The install sequence around the component steps: the checks that may refuse the run, the
// installation folder and the language, the clean-up of what earlier versions left, and the
// components in their order.
#include "context.h"
#include "files.h"
#include "lerror.h"
#include "log.h"
#include "lproc.h"
#include "engine/components.h"
#include "engine/options.h"
#include "registry.h"
#include "steps.h"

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

// The maker's image-management product, which shares the start-menu folder.
const LPCWSTR StavecourtKey =
    WSTR("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{9E2C4A61-0D7B-4E35-8F14-C6B3D29A7E50}");

const LPCWSTR CompetingProductFound = WSTR("Acronis found.  Install aborted.  Use 'FORCE=yes' to override.");
const LPCWSTR UnsupportedUpgrade = WSTR("Unsupported upgrade. Please uninstall existing version prior to continuing.");
const LPCWSTR ArgumentsTooLong = WSTR("The install arguments do not fit in 1023 characters.  Install aborted.");

template <size_t N> bool IsOneOf(LPCWSTR Text, const LPCWSTR (&List)[N])
{
    for (LPCWSTR entry : List)
        if (utf16::EqualIgnoreCase(Text, entry)) return true;
    return false;
}

// A language value goes into file names and command lines: letters, digits and hyphens only.
bool IsLanguageTag(LPCWSTR Value)
{
    if (!*Value) return false;
    for (LPCWSTR p = Value; *p; ++p) {
        const WCHAR c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

// Ends the run with a reason that goes to the log and, as a report, to the standard error stream.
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
    if (!earlierFolder) {
        const bool fits = Options.Target()
                              ? Compose(TargetDir, {Options.Target()})
                              : Compose(TargetDir, {ProgramFiles, WSTR("\\Ombrevaltine\\Marlowen")});
        if (!fits) {
            lError::Report(WSTR("CREATE_DIRECTORY(TargetDir)"), GetLastError(), 156);
            Result = int(GetLastError());
            return false;
        }
    }
    ChooseLanguage();
    if (!BuildInstallLine()) return false;
    if (!REPORT_FAILURE(LastError, 156, CREATE_DIRECTORY(TargetDir))) {
        Result = int(GetLastError());
        return false;
    }
    return true;
}

// Options that the wizard never passes but a person may type: what cannot be used is said before
// anything happens.
bool SetupContext::CheckOptions()
{
    for (LPCWSTR element : Options.OmitElements()) {
        WCHAR reason[MAX_BUF];
        if (!FindComponentByOmitKey(OptionValueOf(element)) &&
            Compose(reason, {WSTR("Unknown component in "), element, WSTR(": nothing is omitted for it.")})) {
            EchoToFile(reason, LogPath);
            lError::ReportValue(reason, -1, 90);
        }
    }
    const LPCWSTR language = Options.Language();
    if (!language) return true;
    WCHAR reason[MAX_BUF];
    if (!IsLanguageTag(language)) {
        // The value would become part of file names and command lines.
        if (!Compose(reason, {WSTR("Invalid language in LANG="), language, WSTR(".  Install aborted.")}))
            Compose(reason, {WSTR("Invalid language in LANG=.  Install aborted.")});
        Refuse(reason, -1, 92);
        Result = -1;
        return false;
    }
    if (!IsOneOf(language, ProductLanguages) &&
        Compose(reason, {WSTR("Unknown language in LANG="), language,
                         WSTR(": files that the components lack in that language are not installed.")})) {
        EchoToFile(reason, LogPath);
        lError::ReportValue(reason, -1, 91);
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
        const bool wow64 = IsWow64();
        if (wow64) System.DisableFsRedirection();
        const bool present = PathExists(path);
        if (wow64) System.RevertFsRedirection();
        if (present) {
            Refuse(CompetingProductFound, -2, 88);
            Result = -2;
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
            earlierFolder = true;
        }
        QueryValue(HKEY_LOCAL_MACHINE, key, WSTR("DisplayVersion"), REG_SZ, (LPBYTE)version, 1024);
        if (version[0] == '3') {
            Refuse(UnsupportedUpgrade, -1, 118);
            Result = -1;
            return false;
        }
        earlierEntries |= 1u << i;
        Compose(EarlierKey, {EarlierProducts[i]});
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
    if (IsOneOf(composed, ProductLanguages))
        Compose(Language, {composed});
    else
        Compose(Language, {portuguese ? WSTR("pt-PT") : chinese ? WSTR("zh-TW") : WSTR("en")});
}

// The quoted elements of the run, as logged and stored for later repairs; passwords are left out. A
// line that does not fit would be stored without its front, so the run ends instead.
bool SetupContext::BuildInstallLine()
{
    // With RESTART=now the line follows the restart command in the same buffer: the log and the stored
    // InstallString hold both.
    InstallLine[0] = 0;
    bool fits = !Options.RestartNow() || RestartCommand(InstallLine);
    for (LPCWSTR element : Options.StoredElements())
        if (fits) fits = Compose(InstallLine, {InstallLine, WSTR("'"), element, WSTR("' ")});
    if (fits && !Options.Language())
        fits = Compose(InstallLine, {InstallLine, WSTR("'LANG="), Language, WSTR("' ")});
    if (fits && !Options.Target())
        fits = Compose(InstallLine, {InstallLine, WSTR("'TARGET="), TargetDir, WSTR("' ")});
    if (fits) return true;
    InstallLine[0] = 0;
    Refuse(ArgumentsTooLong, -1, 119);
    Result = -1;
    return false;
}

void SetupContext::DeleteEarlierEntries()
{
    for (unsigned i = 0; i < sizeof EarlierProducts / sizeof *EarlierProducts; ++i) {
        WCHAR key[MAX_BUF];
        if ((earlierEntries & (1u << i)) && Compose(key, {UninstallKeys, EarlierProducts[i]}))
            DeleteKey(HKEY_LOCAL_MACHINE, key);
    }
}

// What the competing product, earlier versions and an earlier run left behind.
void SetupContext::ClearEarlierFiles()
{
    if (Options.Force()) {
        if (Exists(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\Services\\snapman"))) {
            SetDwordValue(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\Services\\snapman"), WSTR("Start"), 4);
            EchoToFile(WSTR("Acronis TrueImage component snapman.sys disabled."), LogPath);
        }
        if (Exists(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\Services\\snman380"))) {
            SetDwordValue(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\Services\\snman380"), WSTR("Start"), 4);
            EchoToFile(WSTR("Acronis TrueImage component snman380.sys disabled."), LogPath);
        }
    }

    // The start-menu folders are made anew; the image-management product's own entries stay.
    if (Exists(HKEY_LOCAL_MACHINE, StavecourtKey)) {
        WCHAR path[MAX_BUF];
        for (LPCWSTR name : {WSTR("\\Stavecourt HomePage.url"), WSTR("\\Pellucid.lnk"), WSTR("\\Marlowen Desktop.lnk"),
                             WSTR("\\Marlowen Server.lnk"), WSTR("\\Marlowen SBS.lnk"), WSTR("\\Hollowmere.lnk")})
            if (Compose(path, {OldStartMenu, name})) DeleteOrSchedule(path);
        ScheduleDelete(OldStartMenu);
        for (LPCWSTR name : {WSTR("\\Stavecourt HomePage.url"), WSTR("\\Lumenfall.url"), WSTR("\\Pellucid.url"),
                             WSTR("\\Marlowen.lnk"), WSTR("\\Hollowmere.url")})
            if (Compose(path, {StartMenu, name})) DeleteOrSchedule(path);
        ScheduleDelete(StartMenu);
    } else {
        DeleteTree(OldStartMenu);
        DeleteTree(StartMenu);
    }

    SetCurrentDirectoryW(TargetDir);
    DeleteTree(WSTR("SupportOnly"));
    DeleteTree(WSTR("HollowmereSnapshotDriverPatch"));
    for (LPCWSTR name :
         {WSTR("Readme.txt"), WSTR("Shield.ico"), WSTR("SMTPSend.exe"), WSTR("SSLlicense.txt"), WSTR("KYMountAPI.dll"),
          WSTR("Marlowen.chm"), WSTR("qrvinst.exe"), WSTR("qrv.log"), WSTR("load")})
        DeleteFileW(name);

    StopService(WSTR("TIDEWRIT"));
    if (IsWow64()) {
        lProc::Start(WSTR("vssins64.exe /u"));
        DeleteKey(HKEY_LOCAL_MACHINE, WSTR("SYSTEM\\CurrentControlSet\\services\\VSSINS64"));
    }
    DeleteOrSchedule(WSTR("vssins64.exe"));
    KillProcess(WSTR("Marlowen.exe"));

    // Language files of every earlier naming; the components place the chosen language's anew.
    static const LPCWSTR bases[] = {WSTR("Marlowen"), WSTR("MarlowenSvc"), WSTR("Lockwright"),
                                    WSTR("KYMntWiz"), WSTR("Hollowmere"),  WSTR("Pellucid")};
    static const LPCWSTR libraries[] = {WSTR("LOC.dll"), WSTR("DEU.dll"), WSTR("ESP.dll"), WSTR("FRA.dll"),
                                        WSTR("ITA.dll"), WSTR("JPN.dll"), WSTR("PTB.dll"), WSTR("PTG.dll"),
                                        WSTR("RUS.dll"), WSTR("SWE.dll"), WSTR("TRK.dll")};
    WCHAR name[MAX_BUF];
    for (LPCWSTR base : bases)
        for (LPCWSTR suffix : libraries)
            if (Compose(name, {base, suffix})) DeleteOrSchedule(name);
    for (LPCWSTR base : bases)
        for (LPCWSTR suffix : LanguageSuffixes)
            if (Compose(name, {base, suffix})) DeleteOrSchedule(name);
}

void SetupContext::InstallComponents()
{
    for (const ComponentEntry& component : InstallOrder) {
        if (!ShouldInstall(component, *this)) continue;
        const lError::Watch step;
        component.Install(*this);
        if (step.Reported() && !failedComponent) failedComponent = component.Id;
    }
}
