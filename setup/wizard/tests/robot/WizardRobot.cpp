// WizardRobot: a Qt generic plugin that drives the real Uninstall program the way a user does, by
// clicking the wizard's buttons, and writes down what it saw. Qt loads it from the program's folder
// (generic/) when the program is started with Qt's own option
//     -plugin WizardRobot:SCRIPT
// SCRIPT is a host path; the transcript goes to SCRIPT.out. The script holds one step per line
// (# starts a comment):
//     choose Modify|Repair|Uninstall   the mode page's radio button
//     check KEY | uncheck KEY          a feature of the features page (Console, Agent, ..., Diagnostic)
//     accept                           the licence page's accept button
//     restart | later                  the conclusion page's radio buttons
//     next                             the forward button shown (Next, or Commit on the summary page)
//     back                             the Back button
//     finish | cancel                  the Finish and Cancel buttons
//     close                            the window's close button
//     escape                           the Escape key
//     key Space|Return                 the key pressed and released where the focus is
//     size                             writes "size WxH", the window's size
//     text NAME                        writes "text NAME TEXT", the text of the current page's label NAME
//                                      ("(no such label)" when it has none)
//     print                            the Print button, whose dialog the next step finds open
//     dialog                           writes "dialog TITLE | BUTTON | ..." of the open dialog and
//                                      closes it
//     wait-page N                      until page N shows (at most two minutes)
//     await-file PATH                  until the host file PATH exists (at most two minutes)
//     pause MS                         lets MS milliseconds pass
//     measure-stalls                   from now on, times a 10 ms timer of the window's thread
//     report-stalls                    writes "stalls longest=MS ticks=N span=MS at=MS over50=N" (the
//                                      longest gap between two ticks, when it ended, and how many gaps
//                                      were 50 ms or more) and stops timing
//     platform                         writes "platform NAME", Qt's platform
// The transcript has a line "page N back=B next=B commit=B cancel=B finish=B" (1: shown and enabled)
// whenever the page changes, "step ..." before each step, and "error ..." when a step cannot be done;
// the program then ends with exit code 3.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWizard>

namespace {

// The features page keeps each item's feature key under this role.
constexpr int FeatureKeyRole = Qt::UserRole;
constexpr int StepPause = 50;      // ms between steps, for the window to settle as it would for a user
constexpr int WaitLimit = 120000;  // ms

class Robot : public QObject
{
public:
    explicit Robot(const QString &scriptPath)
        : transcript(scriptPath + QStringLiteral(".out"))
    {
        QFile script(scriptPath);
        if (script.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QByteArray &raw : script.readAll().split('\n')) {
                const QString line = QString::fromUtf8(raw).section(QLatin1Char('#'), 0, 0).trimmed();
                if (!line.isEmpty())
                    steps << line;
            }
        }
        transcript.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        if (steps.isEmpty())
            write(QStringLiteral("error no script at ") + scriptPath);
        stallTimer.setTimerType(Qt::PreciseTimer);
        connect(&stallTimer, &QTimer::timeout, this, &Robot::tick);
        QTimer::singleShot(StepPause, this, &Robot::findWizard);
    }

private:
    void write(const QString &line)
    {
        transcript.write(line.toUtf8() + '\n');
        transcript.flush();
    }

    void fail(const QString &why)
    {
        write(QStringLiteral("error ") + why);
        QCoreApplication::exit(3);
    }

    static bool active(QAbstractButton *button) { return button && button->isVisible() && button->isEnabled(); }

    void writePage()
    {
        if (wizard->currentId() < 0)
            return;  // the wizard has closed
        write(QStringLiteral("page %1 back=%2 next=%3 commit=%4 cancel=%5 finish=%6")
                  .arg(wizard->currentId())
                  .arg(active(wizard->button(QWizard::BackButton)))
                  .arg(active(wizard->button(QWizard::NextButton)))
                  .arg(active(wizard->button(QWizard::CommitButton)))
                  .arg(active(wizard->button(QWizard::CancelButton)))
                  .arg(active(wizard->button(QWizard::FinishButton))));
    }

    void findWizard()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<QWizard *>(window); found && found->isVisible())
                wizard = found;
        }
        if (!wizard) {
            QTimer::singleShot(StepPause, this, &Robot::findWizard);
            return;
        }
        // Qt announces a new page once the page is shown and its buttons are set.
        connect(wizard, &QWizard::currentIdChanged, this, &Robot::writePage);
        writePage();
        QTimer::singleShot(StepPause, this, &Robot::runStep);
    }

    template <class T>
    T *child(const QString &name) const
    {
        return wizard->currentPage() ? wizard->currentPage()->findChild<T *>(name) : nullptr;
    }

    bool clickRadio(const QString &name)
    {
        auto *button = child<QRadioButton>(name);
        if (!active(button))
            return false;
        button->click();
        return true;
    }

    bool setFeature(const QString &key, bool checked)
    {
        auto *tree = child<QTreeWidget>(QString());
        if (!tree)
            return false;
        for (QTreeWidgetItem *item : tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive)) {
            if (item->data(0, FeatureKeyRole).toString() == key) {
                item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
                return true;
            }
        }
        return false;
    }

    bool press(QWizard::WizardButton which)
    {
        QAbstractButton *button = wizard->button(which);
        if (!active(button))
            return false;
        button->click();
        return true;
    }

    // Runs the next step; a step that waits comes back here until its condition holds.
    void runStep()
    {
        if (steps.isEmpty())
            return;
        const QString step = steps.first();
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString argument = step.section(QLatin1Char(' '), 1);
        if (!waiting.isValid())
            write(QStringLiteral("step ") + step);

        bool done = true;
        bool ok = true;
        if (verb == QLatin1String("wait-page") || verb == QLatin1String("await-file") || verb == QLatin1String("pause")) {
            if (!waiting.isValid())
                waiting.start();
            if (verb == QLatin1String("wait-page"))
                done = wizard->currentId() == argument.toInt();
            else if (verb == QLatin1String("await-file"))
                done = QFileInfo::exists(argument);
            else
                done = waiting.elapsed() >= argument.toInt();
            if (!done && waiting.elapsed() > WaitLimit)
                return fail(QStringLiteral("timed out: ") + step);
        } else if (verb == QLatin1String("choose")) {
            ok = clickRadio(argument.toLower() + QStringLiteral("Button"));
        } else if (verb == QLatin1String("check") || verb == QLatin1String("uncheck")) {
            ok = setFeature(argument, verb == QLatin1String("check"));
        } else if (verb == QLatin1String("accept")) {
            ok = clickRadio(QStringLiteral("acceptButton"));
        } else if (verb == QLatin1String("restart") || verb == QLatin1String("later")) {
            ok = clickRadio(verb + QStringLiteral("Button"));
        } else if (verb == QLatin1String("next")) {
            ok = press(QWizard::NextButton) || press(QWizard::CommitButton);
        } else if (verb == QLatin1String("back")) {
            ok = press(QWizard::BackButton);
        } else if (verb == QLatin1String("finish")) {
            ok = press(QWizard::FinishButton);
        } else if (verb == QLatin1String("cancel")) {
            ok = press(QWizard::CancelButton);
        } else if (verb == QLatin1String("close")) {
            wizard->close();
        } else if (verb == QLatin1String("escape")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(wizard, &press);
        } else if (verb == QLatin1String("key")) {
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : wizard;
            const bool space = argument == QLatin1String("Space");
            ok = space || argument == QLatin1String("Return");
            if (ok) {
                const Qt::Key key = space ? Qt::Key_Space : Qt::Key_Return;
                const QString text = space ? QStringLiteral(" ") : QStringLiteral("\r");
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
                QCoreApplication::sendEvent(target, &press);
                QCoreApplication::sendEvent(target, &release);
            }
        } else if (verb == QLatin1String("size")) {
            write(QStringLiteral("size %1x%2").arg(wizard->width()).arg(wizard->height()));
        } else if (verb == QLatin1String("text")) {
            auto *label = child<QLabel>(argument);
            write(QStringLiteral("text %1 %2").arg(argument, label ? label->text() : QStringLiteral("(no such label)")));
        } else if (verb == QLatin1String("print")) {
            // The dialog runs an event loop of its own; the steps go on inside it.
            QAbstractButton *button = wizard->button(QWizard::CustomButton1);
            ok = active(button);
            if (ok)
                QTimer::singleShot(0, button, &QAbstractButton::click);
        } else if (verb == QLatin1String("dialog")) {
            if (!waiting.isValid())
                waiting.start();
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            done = dialog && dialog != wizard;
            if (done) {
                QStringList texts{dialog->windowTitle()};
                for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                    if (button->isVisible())
                        texts << button->text();
                }
                write(QStringLiteral("dialog ") + texts.join(QStringLiteral(" | ")));
                dialog->reject();
            } else if (waiting.elapsed() > WaitLimit) {
                return fail(QStringLiteral("timed out: ") + step);
            }
        } else if (verb == QLatin1String("measure-stalls")) {
            longest = longestAt = over50 = ticks = 0;
            span.start();
            sinceTick.start();
            stallTimer.start(10);
        } else if (verb == QLatin1String("report-stalls")) {
            stallTimer.stop();
            write(QStringLiteral("stalls longest=%1 ticks=%2 span=%3 at=%4 over50=%5")
                      .arg(longest)
                      .arg(ticks)
                      .arg(span.elapsed())
                      .arg(longestAt)
                      .arg(over50));
        } else if (verb == QLatin1String("platform")) {
            write(QStringLiteral("platform ") + QGuiApplication::platformName());
        } else {
            return fail(QStringLiteral("unknown step: ") + step);
        }
        if (!ok)
            return fail(QStringLiteral("cannot do it on page %1: %2").arg(wizard->currentId()).arg(step));
        if (done) {
            waiting.invalidate();
            steps.removeFirst();
        }
        // The wizard may be gone after finish, cancel or close; the event loop then ends by itself.
        QTimer::singleShot(done ? StepPause : 20, this, &Robot::runStep);
    }

    void tick()
    {
        ++ticks;
        const qint64 gap = sinceTick.restart();
        if (gap >= 50)
            ++over50;
        if (gap > longest) {
            longest = gap;
            longestAt = span.elapsed();
        }
    }

    QFile transcript;
    QStringList steps;
    QWizard *wizard = nullptr;
    QElapsedTimer waiting;
    QTimer stallTimer;
    QElapsedTimer span, sinceTick;
    qint64 longest = 0;
    qint64 longestAt = 0;
    qint64 over50 = 0;
    qint64 ticks = 0;
};

}  // namespace

class WizardRobotPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "WizardRobot.json")

public:
    QObject *create(const QString &key, const QString &scriptPath) override
    {
        // Qt hands the key over in lower case.
        return key.compare(QLatin1String("WizardRobot"), Qt::CaseInsensitive) == 0 ? new Robot(scriptPath) : nullptr;
    }
};

#include "WizardRobot.moc"
