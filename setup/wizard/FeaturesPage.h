#pragma once
// Page 1, reached for Modify only: the product's optional features as a tree of check boxes. It starts
// from what the installation omitted, keeps the features' dependencies consistent while the user
// changes them, and records the result in omitList and diagnosticsSelected.
#include <QWizardPage>

#include <array>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class FeaturesPage : public QWizardPage
{
    Q_OBJECT

public:
    // The items in tree order. Each item holds its feature key (Console, Agent, ..., Diagnostic for the
    // diagnostic tool) as data under FeatureKeyRole.
    enum Feature { Console, Agent, Snapshot, Mount, Pellucid, Hollowmere, Lumenfall, Diagnostic, FeatureCount };
    static constexpr int FeatureKeyRole = Qt::UserRole;

    explicit FeaturesPage(QWidget *parent = nullptr);

    // Takes the stored omissions over into the check boxes (they are mode page values in upper case, so
    // only the first visit finds them) and checks the diagnostic tool when it is selected.
    void initializePage() override;
    // Leaving the page, by Next or by Back, records the tree in omitList and diagnosticsSelected.
    bool validatePage() override;
    void cleanupPage() override;
    // The licence page comes next when the diagnostic tool is checked but was not installed before.
    int nextId() const override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    // Applies the rule of the item that changed to the other items.
    void featureToggled(QTreeWidgetItem *item);

private:
    void retranslate();
    // omitList becomes the stored values that no item stands for, then the unchecked items' keys in
    // tree order; diagnosticsSelected the diagnostic item's state.
    void recordChoice() const;
    bool isChecked(Feature feature) const;
    // Sets an item's state; a change runs that item's rule at once. Items that do not exist are skipped.
    void setChecked(Feature feature, bool checked);

    QLabel *label;
    QTreeWidget *tree;
    std::array<QTreeWidgetItem *, FeatureCount> items {};  // null for items not shown on Windows 2000
};
