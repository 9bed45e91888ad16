#include "steps.h"

#include "utf16.h"

namespace {

const struct {
    LPCWSTR id;
    Step install;
    Step remove;
} ComponentSteps[] = {
    {WSTR("DOCS"), InstallDocs, RemoveDocs},
    {WSTR("DEFAULT"), InstallDefault, RemoveDefault},
    {WSTR("CONSOLE"), InstallConsole, RemoveConsole},
    {WSTR("SNAPSHOT"), InstallSnapshot, RemoveSnapshot},
    {WSTR("AGENT"), InstallAgent, RemoveAgent},
    {WSTR("MOUNT"), InstallMount, RemoveMount},
    {WSTR("LUMENFALL"), InstallLumenfall, RemoveLumenfall},
    {WSTR("PELLUCID"), InstallPellucid, RemovePellucid},
    {WSTR("HOLLOWMERE"), InstallHollowmere, RemoveHollowmere},
    {WSTR("TIDEWRIT"), InstallTidewrit, RemoveTidewrit},
    {WSTR("DIAGNOSTICS"), InstallDiagnostics, RemoveDiagnostics},
    {WSTR("UNINSTALL"), InstallUninstaller, nullptr},
};

}  // namespace

Step InstallStep(const ComponentInfo& Component)
{
    for (const auto& steps : ComponentSteps)
        if (utf16::EqualIgnoreCase(steps.id, Component.Id)) return steps.install;
    return nullptr;
}

Step RemovalStep(const ComponentInfo& Component)
{
    for (const auto& steps : ComponentSteps)
        if (utf16::EqualIgnoreCase(steps.id, Component.Id)) return steps.remove;
    return nullptr;
}

bool ShouldInstall(const ComponentInfo& Component, const StepEnv& Setup)
{
    switch (Component.condition) {
    case ComponentInfo::Condition::Always:
        return !Setup.Omitted(Component.OmitKey);
    case ComponentInfo::Condition::NotOnWindows2000:
        return !Setup.Omitted(Component.OmitKey) && !Setup.OnWindows2000();
    case ComponentInfo::Condition::OnlyAdded:
        return Setup.Options.Added(Component.Id);
    }
    return false;
}
