// The steps of each component of the table, by its id.
#include "steps.h"

#include "utf16.h"

namespace {

struct ComponentSteps {
    LPCWSTR id;
    Step install;
    Step remove;
};

const ComponentSteps Steps[] = {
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

const ComponentSteps* StepsOf(const ComponentInfo& Component)
{
    for (const ComponentSteps& steps : Steps)
        if (utf16::EqualIgnoreCase(steps.id, Component.Id)) return &steps;
    return nullptr;
}

}  // namespace

Step InstallStep(const ComponentInfo& Component)
{
    const ComponentSteps* steps = StepsOf(Component);
    return steps ? steps->install : nullptr;
}

Step RemovalStep(const ComponentInfo& Component)
{
    const ComponentSteps* steps = StepsOf(Component);
    return steps ? steps->remove : nullptr;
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
