#pragma once
// Keeps the wizard's window from ending the dialogue the wrong way while a page is shown: Escape never
// rejects it, and while the engine runs the window cannot be closed either.
#include <QObject>

class WindowGuard : public QObject
{
public:
    enum Blocks { EscapeOnly, EscapeAndClose };
    WindowGuard(Blocks blocks, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const Blocks blocks;
};
