#pragma once
// Drives a wizard the way a user does: presses the forward button that the current page shows, Next
// or, on a commit page, Commit. False when neither is shown and enabled.
#include <QAbstractButton>
#include <QWizard>

inline bool pressForward(QWizard &wizard)
{
    for (const auto which : {QWizard::NextButton, QWizard::CommitButton}) {
        QAbstractButton *button = wizard.button(which);
        if (button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}
