#include "WindowGuard.h"

#include <QEvent>
#include <QKeyEvent>

WindowGuard::WindowGuard(Blocks blocks, QObject *parent)
    : QObject(parent)
    , blocks(blocks)
{
}

bool WindowGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (blocks == EscapeAndClose && event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
        return true;
    return QObject::eventFilter(watched, event);
}
