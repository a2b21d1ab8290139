// Return on a focused button, in the windows opened as the user opens them
// (the shared table of openers): where nothing else takes the key it
// presses that button, as Space does; where the window gives Return a
// meaning of its own (its default button, its main list's Add), that stays.
#include "../../registration/ui/dialoganswers.h"
#include "mainwindowfixture.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/reportpreview.h"
#include "shell/ui/mainwindow.h"
#include "uitestsupport.h"
#include "windowopeners.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <optional>

using namespace vl;
using namespace vl::test;

namespace {

// Every window the user works, opened on the fixture's match, by row name.
WindowOpener opener(const QString& row)
{
    for (const WindowOpener& o :
         windowOpeners({kShoot, kAgg, shooterKey(101), QStringLiteral("{5D000000-0000-0000-0000-000000000001}"),
                        QStringLiteral("{5F000000-0000-0000-0000-000000000001}")}))
        if (o.row == row)
            return o;
    return {};
}

// What Return on the window's button did.
struct Outcome {
    QString problem;
    int clicked = -1;
    bool closed = false;
};

// Gives the named button of the window the focus and presses Return on it.
Outcome pressReturn(QWidget* window, const QString& buttonName, int key, Qt::KeyboardModifiers modifiers)
{
    Outcome out;
    QPointer<QPushButton> button = window->findChild<QPushButton*>(buttonName);
    if (!button || !button->isVisible() || !button->isEnabled()) {
        out.problem = buttonName + QStringLiteral(" is not there to press");
        return out;
    }
    button->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == button; })) {
        out.problem = buttonName + QStringLiteral(" does not take the focus");
        return out;
    }
    QSignalSpy clicks(button.data(), &QPushButton::clicked);
    QTest::keyClick(button.data(), Qt::Key(key), modifiers);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    out.clicked = int(clicks.count());
    return out;
}

} // namespace

class TestReturnKey : public ShownMainWindowTest {
    Q_OBJECT

    void prepareFolder() override
    {
        // The report templates in the program folder, and the program's own
        // print dialogs.
        const QDir templates(QStringLiteral(VORLANE_REPORTS_DIR));
        for (const QString& f : templates.entryList({QStringLiteral("*.rpt")}))
            QFile::copy(templates.filePath(f), QDir(GetAppPath()).filePath(f));
        installQtReportFrontEnd();
    }

private slots:
    void returnOnAFocusedButton_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("closes");
        // Buttons that ignored Return: windows without a default button.
        QTest::newRow("target labels, Cancel") << "target labels" << "cmdCancel" << true << true;
        QTest::newRow("target labels, Print") << "target labels" << "cmdPrint" << true << false;
        QTest::newRow("export shoot, Close") << "export shoot" << "cmdClose" << true << true;
        QTest::newRow("purge, Close") << "purge" << "cmdClose" << true << true;
        QTest::newRow("grid score window, Print") << "grid score window" << "cmdPrint" << true << false;
        QTest::newRow("archive e-mail, Close") << "archive e-mail" << "cmdClose" << true << true;
        QTest::newRow("report preview, Next Page") << "report preview" << "cmdNextPage" << true << false;
        QTest::newRow("report preview, Close") << "report preview" << "cmdClose" << true << true;
        // Buttons that Return pressed already.
        QTest::newRow("one-competitor score window, Previous")
            << "one-competitor score window" << "cmdPrev" << true << false;
        // Windows whose Return means something else wherever the focus is:
        // the default button (Close), the main list's Add.
        QTest::newRow("organization editor, Delete")
            << "organization editor on a record" << "cmdDelete" << false << true;
        QTest::newRow("registration, Remove Shooter") << "registration" << "cmdRemoveShooter" << false << false;
    }

    void returnOnAFocusedButton()
    {
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(bool, pressed);
        QFETCH(bool, closes);
        const WindowOpener o = opener(row);
        QVERIFY2(o.open, qPrintable(row));
        // The printer choice of a Print button and the registration's
        // shooter picker are answered (cancelled); the preview is shown.
        std::optional<PickerAnswers> answers;
        if (row != QLatin1String("report preview"))
            answers.emplace();
        for (const auto& [key, modifiers] :
             {std::pair{int(Qt::Key_Return), Qt::NoModifier}, std::pair{int(Qt::Key_Enter), Qt::KeypadModifier}}) {
            Outcome out;
            bool seen = false;
            if (o.modal) {
                test::onNextModal([&](QWidget* dlg) {
                    seen = true;
                    if (!QTest::qWaitForWindowActive(dlg)) {
                        out.problem = QStringLiteral("the dialog never became active");
                    } else {
                        out = pressReturn(dlg, button, key, modifiers);
                        out.closed = !dlg->isVisible();
                    }
                    if (auto* d = qobject_cast<QDialog*>(dlg); d && d->isVisible())
                        d->done(QDialog::Rejected);
                });
                o.open();
            } else {
                o.open();
                QCoreApplication::processEvents();
                QWidget* w = forms::find(o.form);
                QVERIFY2(w && activate(w), qPrintable(o.form));
                seen = true;
                out = pressReturn(w, button, key, modifiers);
                out.closed = !IsFormLoaded(o.form);
            }
            QVERIFY(seen);
            QVERIFY2(out.problem.isEmpty(), qPrintable(out.problem));
            QCOMPARE(out.clicked, pressed ? 1 : 0);
            QCOMPARE(out.closed, closes);
            test::closeModals();
            test::deleteLoadedWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QStringList asked;
        if (answers)
            for (const DialogRequest& r : answers->asked)
                asked << r.kind;
        // Return in the registration window is Add Shooter's; Print asks
        // for a printer.
        if (row == QLatin1String("registration"))
            QCOMPARE(asked, QStringList(2, QStringLiteral("SelectRecord")));
        if (button == QLatin1String("cmdPrint"))
            QCOMPARE(asked, QStringList(2, QStringLiteral("SelectPrinter")));
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestReturnKey t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_returnkey.moc"
