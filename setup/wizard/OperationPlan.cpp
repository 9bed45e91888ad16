#include "OperationPlan.h"

#include <algorithm>

namespace {

using WizardState::Outcome;

// Whether an element is the option NAME (NAME=VALUE, the name in any letter case).
bool isOption(const QString &element, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&element](const char *name) {
        return element.startsWith(QLatin1String(name) + QLatin1Char('='), Qt::CaseInsensitive);
    });
}

bool hasOption(const QStringList &args, const char *name)
{
    return std::any_of(args.begin() + std::min<qsizetype>(1, args.size()), args.end(),
                       [name](const QString &element) { return isOption(element, {name}); });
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
    QStringList args;
    for (const QString &element : std::as_const(WizardState::installArgs)) {
        if (!isOption(element, {"POWER"}))
            args << element;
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
    for (const QString &element : std::as_const(installArgs)) {
        if (!isOption(element, {"OMIT", "ADD", "POWER"}))
            args << element;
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
    for (const QString &element : args)
        length += int(element.size()) + 3;
    return length;
}

OperationPlan planOperation(const QString &operation, bool windows2000)
{
    OperationPlan plan;
    if (operation == QLatin1String("Uninstall")) {
        plan.engineArgs = {QStringLiteral("QRV-Marlowen-Setup.exe"), QStringLiteral("Uninstall")};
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
