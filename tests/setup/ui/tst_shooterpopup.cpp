// The shooter pop-up: GetNewShooter and EditShooter.
#include "../shooterfixture.h"
#include "shooterwidgets.h"
#include "platform/connection.h"
#include "setup/shooterdata.h"
#include "setup/ui/shooterpopup.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace vl;
using test::box;
using test::cmd;

// Each slot drives the modal pop-up from a test::onNextModal handler; the checks on the returned
// key and on the stored rows run after the call returns, once the handler has closed the dialog.
class TestShooterPopup : public test::ShooterFolderTest {
    Q_OBJECT
private slots:
    // Refused first, then saved: the answer is the new key, which has one
    // Shooter and one ShooterAddress row holding the typed values.
    void newShooterAnswersItsKey()
    {
        // msgs collects the message boxes shown during this slot, with last() the newest, so each
        // refusal can be checked by title and prompt.
        test::MessageScope msgs;
        // Visibility has to be sampled inside the handler while the dialog still exists, so it is
        // kept here and checked after GetNewShooter returns.
        bool stayedOpen = false;
        test::onNextModal([&](QWidget* dlg) {
            QCOMPARE(dlg->objectName(), QStringLiteral("frmShooterPopup"));
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Shooter"));
            QVERIFY(dlg->isModal());
            const QRect screen = dlg->screen()->geometry();
            // The dialog is centred horizontally on its screen, with 2 pixels allowed for rounding
            // of the frame.
            QVERIFY(qAbs(dlg->frameGeometry().center().x() - screen.center().x()) <= 2);
            QVERIFY(cmd(dlg, "cmdSaveAndClose")->isEnabled());
            QVERIFY(cmd(dlg, "cmdCancel")->isEnabled());
            // The pop-up has no country box, so Country is never edited through it.
            QVERIFY(!box(dlg, "txtCountry"));
            QTest::keyClicks(box(dlg, "txtLastName"), QStringLiteral("O'Kestrel"));
            cmd(dlg, "cmdSaveAndClose")->click();
            // Only a last name was typed, so the save is refused for the first name and the dialog
            // stays open.
            QCOMPARE(msgs->last()->prompt, QStringLiteral("You must provide a First Name!"));
            QCOMPARE(msgs->last()->title, QStringLiteral("First Name Required"));
            // Letters in the SS id cannot be stored: reported, still open.
            QTest::keyClicks(box(dlg, "txtFirstName"), QStringLiteral("Amos"));
            QTest::keyClicks(box(dlg, "txtSSID"), QStringLiteral("12x"));
            // This SS id box does not filter keys, unlike the one in the shooter window, so the x
            // stays in and the save itself must reject it.
            QCOMPARE(box(dlg, "txtSSID")->text(), QStringLiteral("12x"));
            cmd(dlg, "cmdSaveAndClose")->click();
            QCOMPARE(msgs->last()->title, QStringLiteral("Application Error"));
            // This is sampled after the failed save; the row count below confirms that nothing was
            // written.
            stayedOpen = dlg->isVisible();
            QCOMPARE(test::rowCount(QStringLiteral("Shooter")), 0);
            box(dlg, "txtSSID")->setText(QStringLiteral("12"));
            // The state is typed in lower case, but the stored State checked below is upper case.
            QTest::keyClicks(box(dlg, "txtState"), QStringLiteral("ok"));
            cmd(dlg, "cmdSaveAndClose")->click();
        });
        const QString key = frmShooterPopup::GetNewShooter();
        QVERIFY(stayedOpen);
        QVERIFY(!key.isEmpty());
        const auto row = shooterdata::LoadShooter(key);
        QVERIFY(row && row->hasAddress);
        QCOMPARE(row->text(QStringLiteral("LastName")), QStringLiteral("O'Kestrel"));
        // The full name is First, Nick, Middle and Last, each followed by one space: Amos, two
        // empty names, then O'Kestrel give three spaces after Amos and one at the end.
        QCOMPARE(row->text(QStringLiteral("FullName")), QStringLiteral("Amos   O'Kestrel "));
        QCOMPARE(row->text(QStringLiteral("SSId")), QStringLiteral("12"));
        QCOMPARE(row->text(QStringLiteral("State")), QStringLiteral("OK"));
        QCOMPARE(test::rowCount(QStringLiteral("Shooter")), 1);
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress")), 1);
    }

    // Each row names the way the dialog is left and whether anything was typed first.
    void cancelAnswersEmpty_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel, nothing typed") << "" << "cancel";
        QTest::newRow("cancel, typed, No then Yes") << "Amos" << "cancel";
        QTest::newRow("escape, typed, No then Yes") << "Amos" << "escape";
        QTest::newRow("close box, typed") << "Amos" << "close";
    }
    void cancelAnswersEmpty()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        test::MessageScope msgs;
        // A question comes only when something was typed and the dialog is left by Cancel or
        // Escape; the close box leaves without asking.
        const bool asks = !typed.isEmpty() && how != QLatin1String("close");
        test::onNextModal([&](QWidget* dlg) {
            QTest::keyClicks(box(dlg, "txtFirstName"), typed);
            auto press = [&] {
                if (how == QLatin1String("escape"))
                    QTest::keyClick(box(dlg, "txtFirstName"), Qt::Key_Escape);
                else if (how == QLatin1String("close"))
                    dlg->close();
                else
                    cmd(dlg, "cmdCancel")->click();
            };
            // The first reply is No, so the dialog must stay open with the typed text; then Yes,
            // and the second press below leaves.
            if (asks) {
                msgs->answer(false);
                press();
                QCOMPARE(msgs->last()->title, QStringLiteral("Confirm Cancel"));
                QCOMPARE(msgs->last()->prompt, QStringLiteral("Abandon Changes?"));
                QVERIFY(dlg->isVisible());
                QCOMPARE(box(dlg, "txtFirstName")->text(), typed);
                msgs->answer(true);
            }
            press();
        });
        QCOMPARE(frmShooterPopup::GetNewShooter(), QString());
        // Two questions are expected when asking applies (the No, then the Yes), and none
        // otherwise.
        QCOMPARE(msgs->shown.size(), asks ? 2 : 0);
        QCOMPARE(test::rowCount(QStringLiteral("Shooter")), 0);
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress")), 0);
    }

    void editShooterWritesChanges()
    {
        test::MessageScope msgs;
        // SSId and Country are set straight in the table, since the pop-up has no Country box; the
        // checks after the save show that both survive it.
        const QString key = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        db::exec(QStringLiteral("UPDATE Shooter SET SSId = 1234567890, Country = 'Norway' WHERE gShooterKey = ?"),
                 {key});
        test::onNextModal([&](QWidget* dlg) {
            QCOMPARE(box(dlg, "txtFirstName")->text(), QStringLiteral("Amos"));
            QCOMPARE(box(dlg, "txtSSID")->text(), QStringLiteral("1234567890"));
            // Save && Close starts disabled on an unchanged shooter and becomes enabled on the
            // first keystroke.
            QVERIFY(!cmd(dlg, "cmdSaveAndClose")->isEnabled());
            QVERIFY(cmd(dlg, "cmdCancel")->isEnabled());
            QTest::keyClicks(box(dlg, "txtNickName"), QStringLiteral("Ace"));
            // The nick name goes between the first and middle names: Amos, Ace, an empty middle
            // name and Kestrel, each with a trailing space.
            QCOMPARE(box(dlg, "txtFullName")->text(), QStringLiteral("Amos Ace  Kestrel "));
            QVERIFY(cmd(dlg, "cmdSaveAndClose")->isEnabled());
            QTest::keyClick(box(dlg, "txtNickName"), Qt::Key_Return); // the default button
        });
        frmShooterPopup::EditShooter(key);
        const auto row = shooterdata::LoadShooter(key);
        QCOMPARE(row->text(QStringLiteral("NickName")), QStringLiteral("Ace"));
        QCOMPARE(row->text(QStringLiteral("FullName")), QStringLiteral("Amos Ace  Kestrel "));
        QCOMPARE(row->text(QStringLiteral("SSId")), QStringLiteral("1234567890"));
        QCOMPARE(row->text(QStringLiteral("Country")), QStringLiteral("Norway"));
        // A clean save shows no message at all.
        QVERIFY(msgs->shown.isEmpty());
    }

    void editShooterCancelAtOnce()
    {
        test::MessageScope msgs;
        const QString key = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        // Cancel on an untouched shooter asks nothing and writes nothing, so FullName keeps its
        // stored form.
        test::onNextModal([&](QWidget* dlg) { cmd(dlg, "cmdCancel")->click(); });
        frmShooterPopup::EditShooter(key);
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(shooterdata::LoadShooter(key)->text(QStringLiteral("FullName")), QStringLiteral("Amos   Kestrel "));

        // A key without a row leaves the boxes empty.
        test::onNextModal([&](QWidget* dlg) {
            QCOMPARE(box(dlg, "txtLastName")->text(), QString());
            cmd(dlg, "cmdCancel")->click();
        });
        frmShooterPopup::EditShooter(QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
        QVERIFY(msgs->shown.isEmpty());
    }
};

QTEST_MAIN(TestShooterPopup)
#include "tst_shooterpopup.moc"
