#include "steps.h"

const ComponentEntry InstallOrder[12] = {
    {WSTR("DOCS"), WSTR("DOCS"), ComponentEntry::When::NotOmitted, InstallDocs},
    {WSTR("DEFAULT"), WSTR("DEFAULT"), ComponentEntry::When::NotOmitted, InstallDefault},
    {WSTR("CONSOLE"), WSTR("CONSOLE"), ComponentEntry::When::NotOmitted, InstallConsole},
    {WSTR("SNAPSHOT"), WSTR("SNAPSHOT"), ComponentEntry::When::NotOmitted, InstallSnapshot},
    {WSTR("AGENT"), WSTR("AGENT"), ComponentEntry::When::NotOmitted, InstallAgent},
    {WSTR("MOUNT"), WSTR("MOUNT"), ComponentEntry::When::NotOmitted, InstallMount},
    {WSTR("LUMENFALL"), WSTR("LUMENFALL"), ComponentEntry::When::NotOmittedAfterWin2000, InstallLumenfall},
    {WSTR("PELLUCID"), WSTR("PELLUCID"), ComponentEntry::When::NotOmittedAfterWin2000, InstallPellucid},
    {WSTR("HOLLOWMERE"), WSTR("HOLLOWMERE"), ComponentEntry::When::NotOmitted, InstallHollowmere},
    {WSTR("TIDEWRIT"), WSTR("TIDEWRIT"), ComponentEntry::When::NotOmitted, InstallTidewrit},
    {WSTR("DIAGNOSTICS"), 0, ComponentEntry::When::Added, InstallDiagnostics},
    {WSTR("UNINSTALL"), WSTR("UNINSTALLER"), ComponentEntry::When::NotOmitted, InstallUninstaller},
};

bool ShouldInstall(const ComponentEntry& Component, SetupContext& Setup)
{
    switch (Component.when) {
    case ComponentEntry::When::NotOmitted:
        return !Setup.Omitted(Component.OmitValue);
    case ComponentEntry::When::NotOmittedAfterWin2000:
        return !Setup.Omitted(Component.OmitValue) &&
               !(Setup.System.MajorVersion() == 5 && Setup.System.MinorVersion() == 0);
    case ComponentEntry::When::Added:
        return Setup.HasOption(WSTR("ADD"), Component.Id);
    }
    return false;
}

const RemovalEntry RemovalOrder[11] = {
    {WSTR("AGENT"), RemoveAgent},
    {WSTR("HOLLOWMERE"), RemoveHollowmere},
    {WSTR("TIDEWRIT"), RemoveTidewrit},
    {WSTR("SNAPSHOT"), RemoveSnapshot},
    {WSTR("MOUNT"), RemoveMount},
    {WSTR("DOCS"), RemoveDocs},
    {WSTR("DIAGNOSTICS"), RemoveDiagnostics},
    {WSTR("CONSOLE"), RemoveConsole},
    {WSTR("LUMENFALL"), RemoveLumenfall},
    {WSTR("PELLUCID"), RemovePellucid},
    {WSTR("DEFAULT"), RemoveDefault},
};

const LPCWSTR LanguageSuffixes[11] = {WSTR("_de.sres"), WSTR("_en.sres"),    WSTR("_es.sres"),   WSTR("_fr.sres"),
                                      WSTR("_it.sres"), WSTR("_ja.sres"),    WSTR("_ko.sres"),   WSTR("_pt-PT.sres"),
                                      WSTR("_tr.sres"), WSTR("_zh-CN.sres"), WSTR("_zh-TW.sres")};
