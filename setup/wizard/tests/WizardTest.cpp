#include "WizardTest.h"

#include "FeaturesPage.h"
#include "UninstallWizard.h"
#include "WizardState.h"

#include <QTreeWidget>

void resetWizardState()
{
    WizardState::operation.clear();
    WizardState::installArgs.clear();
    WizardState::omitList.clear();
    WizardState::diagnosticsSelected = false;
    WizardState::storedLineRead = false;
    WizardState::engineArgs.clear();
    WizardState::restoreArgs.clear();
    WizardState::outcome = {};
    if (Application *app = Application::instance())
        app->setLanguage(QStringLiteral("en_US"));
    QCoreApplication::processEvents();
}

bool setFeature(QWizard &wizard, const QString &key, bool checked)
{
    if (wizard.currentId() != UninstallWizard::FeaturesPageId)
        return false;
    const auto items = wizard.currentPage()->findChild<QTreeWidget *>()->findItems(
        QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem *item : items) {
        if (item->data(0, FeaturesPage::FeatureKeyRole).toString() == key) {
            item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}
