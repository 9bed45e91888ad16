#include "OperationPlan.h"

#include "InstallString.h"

#include <algorithm>

namespace {

using WizardState::Outcome;

// Whether element `index` of a vector names one of the options; element 0, the program name, never does.
bool isOption(const QStringList &args, qsizetype index, std::initializer_list<const char *> names)
{
    return index > 0
        && std::any_of(names.begin(), names.end(), [&](const char *name) { return namesOption(args.at(index), name); });
}

bool hasOption(const QStringList &args, const char *name)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (isOption(args, i, {name}))
            return true;
    }
    return false;
}

// Windows 2000 has neither Pellucid nor Lumenfall.
const char *const windows2000Omissions[] = {"PELLUCID", "LUMENFALL"};

bool isWindows2000Omission(const QString &value)
{
    return std::any_of(std::begin(windows2000Omissions), std::end(windows2000Omissions),
                       [&value](const char *omitted) { return value.compare(QLatin1String(omitted), Qt::CaseInsensitive) == 0; });
}

void addOmission(QStringList &args, const QString &value)
{
    const QString element = QStringLiteral("OMIT=") + value;
    if (!args.contains(element, Qt::CaseInsensitive))
        args << element;
}

// Repair, and Modify's way back: the product installed again with the arguments it was installed with.
QStringList storedInstall(bool windows2000)
{
    const QStringList &stored = WizardState::installArgs;
    QStringList args;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (!isOption(stored, i, {"POWER"}))
            args << stored.at(i);
    }
    addOmission(args, QStringLiteral("UNINSTALLER"));
    if (windows2000) {
        for (const char *omitted : windows2000Omissions)
            addOmission(args, QLatin1String(omitted));
    }
    return args;
}

QStringList modifiedInstall(bool windows2000)
{
    using namespace WizardState;
    QStringList args;
    for (qsizetype i = 0; i < installArgs.size(); ++i) {
        if (!isOption(installArgs, i, {"OMIT", "ADD", "POWER"}))
            args << installArgs.at(i);
    }
    for (const QString &omitted : std::as_const(omitList)) {
        // Windows 2000 omissions, stored by an earlier run, go to the end as always.
        if (!(windows2000 && isWindows2000Omission(omitted)))
            addOmission(args, omitted);
    }
    addOmission(args, QStringLiteral("UNINSTALLER"));
    if (diagnosticsSelected)
        args << QStringLiteral("ADD=DIAGNOSTICS");
    if (windows2000) {
        for (const char *omitted : windows2000Omissions)
            addOmission(args, QLatin1String(omitted));
    }
    return args;
}

// A line the engine stored names the install command and holds the language and the folder it added;
// without them the wizard cannot know what the engine would install, nor how long its line would be.
bool isUsableStoredLine()
{
    using namespace WizardState;
    return storedLineRead && installArgs.size() >= 2
        && installArgs.at(1).compare(QLatin1String("Install"), Qt::CaseInsensitive) == 0
        && hasOption(installArgs, "LANG") && hasOption(installArgs, "TARGET");
}

}  // namespace

int engineLineLength(const QStringList &args)
{
    int length = 0;
    for (const QString &element : args) {
        if (!namesOption(element, "PWORD"))  // the engine never logs nor stores a password
            length += int(element.size()) + 3;
    }
    return length;
}

OperationPlan planOperation(const QString &operation, bool windows2000)
{
    OperationPlan plan;
    if (operation == QLatin1String("Uninstall")) {
        plan.engineArgs = QStringList{QStringLiteral("QRV-Marlowen-Setup.exe"), QStringLiteral("Uninstall")};
        return plan;
    }
    if (!isUsableStoredLine()) {
        plan.refusal = Outcome::StoredLineUnusable;
        return plan;
    }
    if (operation == QLatin1String("Modify")) {
        plan.engineArgs = modifiedInstall(windows2000);
        plan.restoreArgs = storedInstall(windows2000);
    } else {
        plan.engineArgs = storedInstall(windows2000);
    }
    // Modify removes the product first: the way back must fit as well as the way forward.
    if (engineLineLength(plan.engineArgs) > EngineLineLimit || engineLineLength(plan.restoreArgs) > EngineLineLimit)
        plan.refusal = Outcome::ArgumentsTooLong;
    return plan;
}
