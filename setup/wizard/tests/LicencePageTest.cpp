// The diagnostic tool's licence page: its text, the mandatory acceptance, and the Print button that
// exists only while the page is shown and prints through Qt's print dialog.
#include "FakeEngine.h"
#include "PressForward.h"
#include "UninstallWizard.h"
#include "WizardState.h"
#include "WizardTest.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// A wizard on the licence page: Modify, with the diagnostic tool newly chosen.
void openLicencePage(UninstallWizard &wizard)
{
    testStoredLine = R"('Setup.exe' 'Install' 'LANG=en' 'TARGET=C:\X' )";
    wizard.show();
    wizard.page(UninstallWizard::ModePageId)->findChild<QRadioButton *>("modifyButton")->click();
    QVERIFY(pressForward(wizard));
    QVERIFY(setFeature(wizard, "Diagnostic", true));
    QVERIFY(pressForward(wizard));
    QCOMPARE(wizard.currentId(), int(UninstallWizard::MWDiagEULAPageId));
}

QRadioButton *radio(UninstallWizard &wizard, const char *name)
{
    return wizard.page(UninstallWizard::MWDiagEULAPageId)->findChild<QRadioButton *>(name);
}

QTextEdit *textView(UninstallWizard &wizard)
{
    return wizard.page(UninstallWizard::MWDiagEULAPageId)->findChild<QTextEdit *>();
}

QAbstractButton *printButton(UninstallWizard &wizard)
{
    return wizard.button(QWizard::CustomButton1);
}

// What the user does in the print dialog that the Print button opens: print to the PDF file `path`, or
// cancel when `path` is empty. Returns at once; the dialog is handled once it is shown.
void answerPrintDialog(const QString &path, int *dialogs)
{
    QTimer::singleShot(0, [path, dialogs] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            answerPrintDialog(path, dialogs);  // not shown yet
            return;
        }
        ++*dialogs;
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // The dialog's own choice of destination: print to a file, under this name.
        auto *printers = dialog->findChild<QComboBox *>("printers");
        auto *fileName = dialog->findChild<QLineEdit *>("filename");
        QVERIFY(printers && fileName);
        printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)" comes last
        fileName->setText(path);
        dialog->accept();
    });
}

}  // namespace

class LicencePageTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetFakeEngine();
        resetWizardState();
    }
    void licenceText();
    void acceptanceEnablesNext();
    void printButtonOnlyOnThisPage();
    void printsTheLicence();
    void missingLicenceKeepsTheView();
};

void LicencePageTest::licenceText()
{
    UninstallWizard wizard;
    openLicencePage(wizard);
    QTextEdit *view = textView(wizard);
    QVERIFY(view->isReadOnly());
    const QString text = view->toPlainText();
    QVERIFY(text.startsWith("MWDIAGNOSTIC TOOL\n"));
    // Windows-1252, not Latin-1 or UTF-8: 0x99 is the trade mark sign, 0xA9 the copyright sign.
    QVERIFY(text.contains(u"Copyright \u00a9 Ombrevaltine. All rights reserved."));
    QVERIFY(text.contains(u"Ombrevaltine\u00ae, Marlowen\u2122 and MWDiagnostic\u2122 are"));
    QVERIFY(!text.contains(QChar(0xfffd)));
    QCOMPARE(text.count('\n'), 128);  // 128 lines, CR LF become line breaks

    // Read-only, but the text can be selected and copied.
    view->selectAll();
    view->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

void LicencePageTest::acceptanceEnablesNext()
{
    UninstallWizard wizard;
    openLicencePage(wizard);
    QAbstractButton *next = wizard.button(QWizard::NextButton);
    QVERIFY(radio(wizard, "declineButton")->isChecked());
    QVERIFY(!next->isEnabled());

    QTest::mouseClick(radio(wizard, "acceptButton"), Qt::LeftButton);
    QVERIFY(next->isEnabled());
    QVERIFY(wizard.field("acceptMWDiagEULARadioButton").toBool());
    QTest::mouseClick(radio(wizard, "declineButton"), Qt::LeftButton);
    QVERIFY(!next->isEnabled());

    // Going back keeps the choice, and so does coming back.
    QTest::mouseClick(radio(wizard, "acceptButton"), Qt::LeftButton);
    wizard.back();
    QCOMPARE(wizard.currentId(), int(UninstallWizard::FeaturesPageId));
    QVERIFY(pressForward(wizard));
    QCOMPARE(wizard.currentId(), int(UninstallWizard::MWDiagEULAPageId));
    QVERIFY(radio(wizard, "acceptButton")->isChecked());
    QVERIFY(next->isEnabled());
    QVERIFY(pressForward(wizard));
    QCOMPARE(wizard.currentId(), int(UninstallWizard::InstallPageId));
}

void LicencePageTest::printButtonOnlyOnThisPage()
{
    UninstallWizard wizard;
    QVERIFY(!wizard.testOption(QWizard::HaveCustomButton1));
    openLicencePage(wizard);
    QVERIFY(printButton(wizard)->isVisible());
    QCOMPARE(printButton(wizard)->text(), QString("&Print"));

    radio(wizard, "acceptButton")->click();
    QVERIFY(pressForward(wizard));
    QVERIFY(!printButton(wizard)->isVisible());
    QVERIFY(!wizard.testOption(QWizard::HaveCustomButton1));

    wizard.back();
    QCOMPARE(wizard.currentId(), int(UninstallWizard::MWDiagEULAPageId));
    QVERIFY(printButton(wizard)->isVisible());

    // One dialog per click, however often the page was shown.
    int dialogs = 0;
    answerPrintDialog({}, &dialogs);
    printButton(wizard)->click();
    answerPrintDialog({}, &dialogs);
    printButton(wizard)->click();
    QCOMPARE(dialogs, 2);
}

void LicencePageTest::printsTheLicence()
{
    UninstallWizard wizard;
    openLicencePage(wizard);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath("licence.pdf");
    int dialogs = 0;
    answerPrintDialog(pdf, &dialogs);
    printButton(wizard)->click();
    QCOMPARE(dialogs, 1);

    QProcess reader;
    reader.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY2(reader.waitForFinished(30000) && reader.exitCode() == 0, reader.readAllStandardError().constData());
    const QString printed = QString::fromUtf8(reader.readAllStandardOutput());
    const QStringList expected{QStringLiteral("MWDIAGNOSTIC TOOL"), QStringLiteral("END-USER LICENSE AGREEMENT"),
                               QStringLiteral("Copyright \u00a9 Ombrevaltine. All rights reserved."),
                               QStringLiteral("Ombrevaltine\u00ae, Marlowen\u2122 and MWDiagnostic\u2122 are")};
    for (const QString &line : expected)
        QVERIFY2(printed.contains(line), qPrintable(line));
    // The whole agreement, down to its last line.
    const QStringList lines = textView(wizard)->toPlainText().split('\n', Qt::SkipEmptyParts);
    QVERIFY(printed.contains(lines.last().trimmed()));
}

void LicencePageTest::missingLicenceKeepsTheView()
{
    UninstallWizard wizard;
    openLicencePage(wizard);
    textView(wizard)->setPlainText("left from before");
    Q_CLEANUP_RESOURCE(wizard_text);
    wizard.back();
    QVERIFY(pressForward(wizard));
    Q_INIT_RESOURCE(wizard_text);
    QCOMPARE(textView(wizard)->toPlainText(), QString("left from before"));
}

WIZARD_TEST_MAIN(LicencePageTest)

#include "LicencePageTest.moc"
