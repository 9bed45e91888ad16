#include "FeaturesPage.h"

#include "EngineCalls.h"
#include "UninstallWizard.h"
#include "WizardState.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Feature = FeaturesPage::Feature;
using enum FeaturesPage::Feature;
constexpr int TopLevel = -1;
// A display text, translated in the context FeaturesPage where it is shown.
#define N_(text) QT_TRANSLATE_NOOP("FeaturesPage", text)

// The items, in tree order; Windows 2000 shows six of them.
constexpr struct {
    Feature feature;
    const char *text;
    int parent;
    const char *key;  // the word for the feature in omitList; the diagnostic tool has none
    bool checked;
    bool expanded;
    bool onWindows2000;
} featureItems[] = {
    // clang-format off
    // feature   display text               parent    key           checked expanded onWindows2000
    {Console,    N_("Management Console"), TopLevel, "Console",    true,   false,   true},
    {Agent,      N_("Backup Agent"),       TopLevel, "Agent",      true,   true,    true},
    {Snapshot,   N_("SnapShot Driver"),    Agent,    "Snapshot",   true,   false,   true},
    {Mount,      N_("Mount Services"),     TopLevel, "Mount",      true,   true,    true},
    {Pellucid,   N_("Pellucid"),           Mount,    "Pellucid",   true,   false,   false},
    {Hollowmere, N_("Hollowmere"),         Mount,    "Hollowmere", true,   false,   true},
    {Lumenfall,  N_("Lumenfall"),          TopLevel, "Lumenfall",  true,   false,   false},
    {Diagnostic, N_("MWDiagnostic Tool"),  TopLevel, nullptr,      false,  false,   true},
    // clang-format on
};
static_assert(std::size(featureItems) == FeatureCount);
static_assert([] {
    for (int i = 0; i < FeatureCount; ++i) {
        if (featureItems[i].feature != i)
            return false;
    }
    return true;
}(), "featureItems is indexed by Feature");

// What a change of a feature does to the others: turning it off turns off what needs it, turning it on
// turns on what it needs, in the order given. The snapshot driver needs the agent; Hollowmere and
// Pellucid need the mount services; Lumenfall needs both the mount services and the agent.
const struct {
    Feature feature;
    QList<Feature> offTurnsOff;
    QList<Feature> onTurnsOn;
} toggleRules[] = {
    {Console, {}, {}},
    {Agent, {Snapshot, Lumenfall}, {}},
    {Snapshot, {}, {Agent}},
    {Mount, {Hollowmere, Pellucid, Lumenfall}, {}},
    {Hollowmere, {}, {Mount}},
    {Pellucid, {}, {Mount}},
    {Lumenfall, {}, {Mount, Agent}},
};

// The stored OMIT values (as the mode page keeps them, upper case) that the page takes over, in this
// order, and the items each one unchecks.
const struct {
    const char *stored;
    QList<Feature> unchecked;
} storedOmissions[] = {
    {"CONSOLE", {Console}},
    {"AGENT", {Agent, Snapshot}},
    {"SNAPSHOT", {Snapshot}},
    {"MOUNT", {Mount, Hollowmere}},
    {"HOLLOWMERE", {Hollowmere}},
    {"PELLUCID", {Pellucid}},
    {"LUMENFALL", {Lumenfall}},
};

#undef N_

}  // namespace

FeaturesPage::FeaturesPage(QWidget *parent)
    : QWizardPage(parent)
    , label(new QLabel(this))
    , tree(new QTreeWidget(this))
{
    label->setWordWrap(true);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);

    // Windows 2000 has neither Pellucid nor Lumenfall; the rules skip items that do not exist.
    const bool windows2000 = isWindows2000();
    for (const auto &row : featureItems) {
        if (windows2000 && !row.onWindows2000)
            continue;
        QTreeWidgetItem *item = row.parent == TopLevel ? new QTreeWidgetItem(tree)
                                                       : new QTreeWidgetItem(items[row.parent]);
        item->setText(0, tr(row.text));
        item->setData(0, FeatureKeyRole, row.key ? QString::fromLatin1(row.key) : QStringLiteral("Diagnostic"));
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
        if (row.expanded)
            item->setExpanded(true);
        items[row.feature] = item;
    }
    retranslate();
    // Connected only now, so that building the page runs no rule.
    connect(tree, &QTreeWidget::itemChanged, this, &FeaturesPage::featureToggled);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(tree);
}

void FeaturesPage::retranslate()
{
    setTitle(tr("Select Features"));
    setSubTitle(tr("Select the features to be installed or removed."));
    label->setText(tr("Select the features you want to install. Deselect any features you do not want "
                      "to install or you want removed."));
    // A changed text runs the item's rule again; the rules only restore what the states already hold.
    for (const auto &row : featureItems) {
        if (QTreeWidgetItem *item = items[row.feature])
            item->setText(0, tr(row.text));
    }
}

void FeaturesPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWizardPage::changeEvent(event);
}

void FeaturesPage::initializePage()
{
    using namespace WizardState;
    for (const auto &row : storedOmissions) {
        const bool shown = std::all_of(row.unchecked.begin(), row.unchecked.end(),
                                       [this](Feature feature) { return items[feature] != nullptr; });
        // Exact comparison: the page records its own keys in mixed case, so a second visit finds nothing
        // here.
        if (!shown || !omitList.removeOne(QLatin1String(row.stored)))
            continue;
        for (const Feature feature : row.unchecked)
            setChecked(feature, false);
    }
    if (diagnosticsSelected)
        setChecked(Diagnostic, true);
}

bool FeaturesPage::validatePage()
{
    recordChoice();
    return true;
}

void FeaturesPage::cleanupPage()
{
    recordChoice();
    QWizardPage::cleanupPage();
}

void FeaturesPage::recordChoice() const
{
    using namespace WizardState;
    QStringList omitted;
    for (const QString &value : std::as_const(omitList)) {
        const bool featureKey = std::any_of(std::begin(featureItems), std::end(featureItems), [&value](const auto &row) {
            return row.key && value == QLatin1String(row.key);
        });
        if (!featureKey)
            omitted << value;
    }
    for (const auto &row : featureItems) {
        if (row.key && items[row.feature] && !isChecked(row.feature))
            omitted << QLatin1String(row.key);
    }
    omitList = omitted;
    diagnosticsSelected = isChecked(Diagnostic);
}

int FeaturesPage::nextId() const
{
    const bool storedWithDiagnostics =
        WizardState::installArgs.contains(QStringLiteral("ADD=DIAGNOSTICS"), Qt::CaseInsensitive);
    if (isChecked(Diagnostic) && !storedWithDiagnostics)
        return UninstallWizard::MWDiagEULAPageId;
    return UninstallWizard::InstallPageId;
}

bool FeaturesPage::isChecked(Feature feature) const
{
    return items[feature] && items[feature]->checkState(0) == Qt::Checked;
}

void FeaturesPage::setChecked(Feature feature, bool checked)
{
    // Qt reports no change when the state is the same already, so no rule runs then.
    if (QTreeWidgetItem *item = items[feature])
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void FeaturesPage::featureToggled(QTreeWidgetItem *item)
{
    const auto found = std::find(items.begin(), items.end(), item);
    if (!item || found == items.end())
        return;
    const auto feature = Feature(found - items.begin());
    const bool checked = isChecked(feature);
    for (const auto &rule : toggleRules) {
        if (rule.feature != feature)
            continue;
        for (const Feature other : checked ? rule.onTurnsOn : rule.offTurnsOff)
            setChecked(other, checked);
    }
}
