// The wizard's engine runs and its question about the Windows version, answered by the setup engine.
#include "EngineCalls.h"

#include "engine/components.h"
#include "engine/setup_engine.h"
#include "engine/version.h"

#include <windows.h>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "the engine's strings are UTF-16");

namespace {

QString fromWide(const WCHAR *text)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text));
}

bool exists(const QString &path)
{
    return GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.utf16())) != INVALID_FILE_ATTRIBUTES;
}

// The log of a run that ended early stays in the engine's work folder.
QString workFolderLog()
{
    WCHAR temp[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(WSTR("TEMP"), temp, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return fromWide(temp) + QStringLiteral("\\OmbrevaltineSetup\\installLog.txt");
}

// A value of the product's uninstall key; false when the key or the value is missing.
bool readProductValue(LPCWSTR name, QString &value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ProductUninstallKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    WCHAR text[1024] = {};
    DWORD type = 0;
    DWORD bytes = sizeof text - sizeof(WCHAR);
    const bool read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text), &bytes) == ERROR_SUCCESS
        && type == REG_SZ;
    RegCloseKey(key);
    value = fromWide(text);
    return read;
}

bool productEntryExists()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ProductUninstallKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// An install that ran to its end moves its log into the installation folder, which its uninstall
// entry names.
QString installationLog()
{
    QString folder;
    return readProductValue(WSTR("TargetDir"), folder) && !folder.isEmpty()
        ? folder + QStringLiteral("\\Logs\\installLog.txt")
        : QString();
}

}  // namespace

EngineOutcome runSetupCommand(const char16_t *const *argv, int argc)
{
    const auto *args = reinterpret_cast<const WCHAR *const *>(argv);
    RunOutcome run;
    RunSetupCommand(args, argc, run);
    EngineOutcome outcome;
    outcome.site = run.Site;
    switch (run.kind) {
    case RunOutcome::Kind::Done:
        outcome.kind = EngineOutcome::Done;
        break;
    case RunOutcome::Kind::StepFailed:
        outcome.kind = EngineOutcome::StepFailed;
        break;
    case RunOutcome::Kind::Refused:
        outcome.kind = EngineOutcome::Refused;
        break;
    }
    // The engine takes its command word whole, ignoring case.
    const auto isCommand = [&](const char *word) {
        return argc > 1 && fromWide(args[1]).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    const bool install = isCommand("Install");
    // The removal steps go on past a key they could not delete (a registry the user may not change)
    // and do not count it as their failure; an uninstall that left the product's entry did not remove
    // the product.
    if (isCommand("Uninstall") && outcome.kind == EngineOutcome::Done && productEntryExists())
        outcome.kind = EngineOutcome::StepFailed;
    const QString log = outcome.kind == EngineOutcome::Refused ? workFolderLog() : install ? installationLog() : QString();
    if (!log.isEmpty() && exists(log))
        outcome.logPath = log;
    return outcome;
}

bool isWindows2000()
{
    return QueryWindowsVersion().IsWindows2000();
}
