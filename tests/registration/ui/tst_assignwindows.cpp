// The flag-sharing window and the bench assignment window.
#include "../squadfixture.h"
#include "common/lookups.h"
#include "dialoganswers.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "registration/ui/benchassignwindow.h"
#include "registration/ui/flagsharingwindow.h"
#include "registration/ui/registrationentries.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace vl;
namespace fx = vl::test::reg;
using vl::test::squad::ScriptedSource;
using vl::test::squad::Squad;

namespace {

// Both accessors return the open window, or null when none is open. The tests check for null after
// a window is closed or refused.
frmFlagSharing* flags()
{
    return frmFlagSharing::instance();
}
frmAssign2* assign()
{
    return frmAssign2::instance();
}
// Finds a named child of type T. When there is none it logs a warning and returns null, and
// callers other than arrow() use the result without checking it.
template <class T = QWidget>
T* in(QWidget* w, const char* name)
{
    T* c = test::child<T>(w, QString::fromLatin1(name));
    if (!c)
        qWarning("no control %s", name);
    return c;
}
QStringList column(DbGrid* grid, int col)
{
    // Reads the texts of one column from the model of the grid's first view.
    return test::columnTexts(grid->view(0)->model(), col);
}
QString text(const char* name)
{
    if (auto* l = test::child<QLabel>(assign(), QString::fromLatin1(name)))
        return l->text();
    if (auto* e = test::child<QLineEdit>(assign(), QString::fromLatin1(name)))
        return e->text();
    return QStringLiteral("<none>");
}
void arrow(const char* name)
{
    auto* b = in<QToolButton>(assign(), name);
    // A QVERIFY in a helper returns only from the helper. The test is marked failed but goes on.
    QVERIFY(b);
    b->click();
}
int shootInt(const QString& shoot, const char* column)
{
    // The column name is written into the SQL text because a column cannot be a bound parameter.
    // Callers pass only literal names.
    return db::scalar(QStringLiteral("SELECT %1 FROM Shoot WHERE gShootKey = ?").arg(QLatin1String(column)), {shoot})
        .toInt();
}
// "FirstBench-LastBench of Benches" as the shoot stores them.
QString benchesStored(const QString& shoot)
{
    // For example, FirstBench 6, LastBench 20 and Benches 15 give "6-20 of 15".
    return QStringLiteral("%1-%2 of %3")
        .arg(shootInt(shoot, "FirstBench"))
        .arg(shootInt(shoot, "LastBench"))
        .arg(shootInt(shoot, "Benches"));
}

} // namespace

class TestAssignWindows : public test::FreshFolderTest {
    Q_OBJECT
private slots:
    // Runs after each test. It drops the injected draw source so later tests draw as normal, and
    // it deletes both windows and checks that both accessors are null. The windows go before the
    // folder is released because closing the assign window writes to the shoot.
    void cleanup()
    {
        frmAssign2::setUniformSource(nullptr);
        test::deleteLoadedWindows();
        QVERIFY(!flags());
        QVERIFY(!assign());
        m_folder.reset();
    }

    // The main window's slots open the two windows.
    void entriesOpenBothWindows()
    {
        Squad s(2);
        Entries e;
        // fillRegistrationEntries must set both slots before they are called.
        fillRegistrationEntries(e);
        QVERIFY(e.frmFlagSharing_ShowForm && e.frmAssign2_ShowForm);
        e.frmFlagSharing_ShowForm(s.shoot);
        QVERIFY(flags());
        QCOMPARE(flags()->objectName(), QStringLiteral("frmFlagSharing"));
        e.frmAssign2_ShowForm(s.shoot);
        QVERIFY(assign());
        QCOMPARE(assign()->objectName(), QStringLiteral("frmAssign2"));
        // The assign window opens sorted by competitor number.
        QCOMPARE(assign()->grid()->caption(),
                 QStringLiteral("Competitor Number Assignment Sorted by CompetitorNumber"));
        QCOMPARE(assign()->grid()->columnCaption(1), QStringLiteral("Flag Rot"));
        // A second call points the one window at the shoot again.
        frmAssign2* first = assign();
        // Calling it again for the same shoot reuses the open window rather than making a second
        // one.
        e.frmAssign2_ShowForm(s.shoot);
        QCOMPARE(assign(), first);
    }

    // ---- flag sharing ----

    void flagListRunsToTheBenchCount()
    {
        Squad s(3);
        // The bench count sets how many groups are listed: 12 benches give rows 1 to 12. Group 1
        // is selected when the window opens.
        SetBenchCount(s.shoot, 12);
        frmFlagSharing::ShowForm(s.shoot);
        QCOMPARE(flags()->windowTitle(), QStringLiteral("Flag Sharing - Spring"));
        QCOMPARE(in<QLabel>(flags(), "lblShootName")->text(), QStringLiteral("Spring"));
        QCOMPARE(in<QLabel>(flags(), "lblStartDate")->text(), QStringLiteral("6/5/2024"));
        QCOMPARE(in<QLabel>(flags(), "lblEndDate")->text(), QStringLiteral("6/7/2024"));
        QCOMPARE(flags()->groupList()->count(), 12);
        QCOMPARE(flags()->groupList()->item(11)->text(), QStringLiteral("12"));
        QCOMPARE(flags()->selectedGroup(), 1);

        // A group left above the bench count is listed too; the window
        // is one, pointed at the new shoot.
        frmFlagSharing* first = flags();
        // Three benches, but shooter 2 is put in group 5. The list runs to 5, so the highest group
        // in use raises it above the bench count.
        SetBenchCount(s.shoot, 3);
        s.group(5, {2});
        frmFlagSharing::ShowForm(s.shoot);
        QCOMPARE(flags(), first);
        QCOMPARE(flags()->groupList()->count(), 5);
    }

    void addMoveAndRemoveMembers()
    {
        Squad s(3);
        SetBenchCount(s.shoot, 4);
        frmFlagSharing::ShowForm(s.shoot);
        // Both hooks live until the test ends. Each Add click takes the next picker answer from
        // the queue, and an empty queue answers with an empty string, which counts as closing
        // without a choice.
        test::MessageScope msgs;
        test::PickerAnswers pickers;

        // No group yet: in without a question, on all his rows.
        pickers << s.shooters.at(0);
        in<QPushButton>(flags(), "cmdAddShooterToGrp")->click();
        // The picker is asked for the shoot's shooters, with only the shoot key as its parameter
        // and no New button.
        QCOMPARE(pickers.asked.first().args.value("showNewButton").toBool(), false);
        QCOMPARE(pickers.asked.first().args.value("params").toList(), QVariantList({s.shoot}));
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(column(flags()->grid(), 0), QStringList({"Last01, First1"}));
        // Both of his Matches rows in this shoot get group 1.
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE FlagRotation = 1"), 2);

        // Down selects group 2; Enter runs Add Shooter: he is in group 1.
        QTest::keyClick(flags()->groupList(), Qt::Key_Down);
        // The grid now shows group 2, which has no members.
        QCOMPARE(flags()->selectedGroup(), 2);
        QVERIFY(column(flags()->grid(), 0).isEmpty());
        pickers << s.shooters.at(0);
        // The answer must be queued before the key that asks the question. Return on the group
        // list runs Add Shooter.
        msgs->answer(false);
        QTest::keyClick(flags()->groupList(), Qt::Key_Return);
        QCOMPARE(msgs->last()->title, QStringLiteral("Confirm Flag Sharing Reassignment"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Last01, First1 is already assigned to flag sharing group 1. "
                                                      "Do you want to reassign this shooter to this group?"));
        QCOMPARE(GetFlagRotation(s.shoot, s.shooters.at(0)), 1);
        pickers << s.shooters.at(0);
        msgs->answer(true);
        in<QPushButton>(flags(), "cmdAddShooterToGrp")->click();
        QCOMPARE(GetFlagRotation(s.shoot, s.shooters.at(0)), 2);
        QCOMPARE(column(flags()->grid(), 0), QStringList({"Last01, First1"}));

        // Closed without a choice: nothing.
        in<QPushButton>(flags(), "cmdAddShooterToGrp")->click();
        // The picker queue is empty, so the choice is empty and his group stays 2.
        QCOMPARE(GetFlagRotation(s.shoot, s.shooters.at(0)), 2);

        // Remove: no question, 0 on all his rows, gone from the list.
        const int shown = int(msgs->shown.size());
        in<QPushButton>(flags(), "cmdRemoveShooterFromGrp")->click();
        QCOMPARE(int(msgs->shown.size()), shown);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE FlagRotation <> 0"), 0);
        QVERIFY(column(flags()->grid(), 0).isEmpty());
        in<QPushButton>(flags(), "cmdRemoveShooterFromGrp")->click(); // empty: nothing

        // Up and Down stop at the ends.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(flags()->groupList(), Qt::Key_Down);
        // Six steps down from group 2 stop at group 4, the last one. There is no wrap.
        QCOMPARE(flags()->selectedGroup(), 4);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(flags()->groupList(), Qt::Key_Up);
        QCOMPARE(flags()->selectedGroup(), 1);
        QVERIFY(!msgs->ranDry);
    }

    // A bench count of 0 lists no group: the commands do nothing.
    void noGroupsNoCommands()
    {
        Squad s(1);
        // With 0 benches there is no group to select, so neither Add nor the Down key reaches the
        // picker or a message.
        SetBenchCount(s.shoot, 0);
        frmFlagSharing::ShowForm(s.shoot);
        QCOMPARE(flags()->groupList()->count(), 0);
        test::MessageScope msgs;
        test::PickerAnswers pickers;
        pickers << s.shooters.at(0);
        in<QPushButton>(flags(), "cmdAddShooterToGrp")->click();
        QTest::keyClick(flags()->groupList(), Qt::Key_Down);
        QVERIFY(pickers.asked.isEmpty());
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE FlagRotation <> 0"), 0);
    }

    // ---- bench assignment ----

    void entryRefusalsStoreNothing()
    {
        test::MessageScope msgs;
        // The shoot has no aggs, so the window is refused before it ever opens.
        const QString bare = test::shoot::addShoot("Bare");
        frmAssign2::ShowForm(bare);
        QCOMPARE(msgs->titles(), QStringList({"Shoot Setup Incomplete"}));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("No Aggs have been added to this shoot. You must add aggs to the "
                                                      "shoot before assigning benches."));
        QVERIFY(!assign());

        Squad s(0);
        // The shoot has aggs but no shooters. Its bench range of 0 to 0 and its count of 7 must
        // survive the refusal.
        db::exec(QStringLiteral("UPDATE Shoot SET Benches = 7, FirstBench = 0, LastBench = 0 WHERE gShootKey = ?"),
                 {s.shoot});
        frmAssign2::ShowForm(s.shoot);
        QCOMPARE(msgs->last()->title, QStringLiteral("Nothing To Do"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("No shooters are registered for this shoot. Use Shooter "
                                                      "Registration to register shooters before assigning benches."));
        // The window is deleted later, so posted deletes are flushed before the accessor is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!assign());
        QCOMPARE(benchesStored(s.shoot), QStringLiteral("0-0 of 7"));
    }

    // Pointed at another shoot, the window first stores the bench settings
    // of the one it showed; a failed entry then closes it, storing nothing
    // for the new shoot.
    void repointStoresTheShootShownBefore()
    {
        Squad s(3);
        db::exec(QStringLiteral("UPDATE Shoot SET Benches = 4, FirstBench = 2, LastBench = 3 WHERE gShootKey = ?"),
                 {s.other});
        frmAssign2::ShowForm(s.shoot);
        QPointer<frmAssign2> w = assign();
        // One step down from the range shown leaves 9 benches.
        arrow("udLastBenchDown");
        QCOMPARE(text("lblBenches"), QStringLiteral("9"));
        test::MessageScope msgs;
        frmAssign2::ShowForm(s.other); // an agg, but nobody registered
        // The other shoot has an agg but no one registered. Showing it first stores spring's 9
        // benches, then closes the window.
        QCOMPARE(msgs->titles(), QStringList({"Nothing To Do"}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QCOMPARE(shootInt(s.shoot, "Benches"), 9);
        QCOMPARE(shootInt(s.shoot, "LastBench"), 9);
        // The refused shoot keeps its own settings, 2 to 3 of 4.
        QCOMPARE(benchesStored(s.other), QStringLiteral("2-3 of 4"));
    }

    // 25 shooters on benches 1 to 10: 3 relays, the down arrow stops there,
    // the up arrow at 9; the minimum follows the bench range.
    void relayArrows()
    {
        Squad s(25);
        // The range has 20 benches, which is the most the bench arrows can reach.
        const QString range = test::shoot::addRange("Home", 20);
        db::exec(QStringLiteral("UPDATE Shoot SET gRangeKey = ? WHERE gShootKey = ?"), {range, s.shoot});
        frmAssign2::ShowForm(s.shoot);
        QVERIFY(assign());
        QCOMPARE(assign()->windowTitle(), QStringLiteral("Competitor Number Assignment - Spring"));
        QCOMPARE(text("lblShooters"), QStringLiteral("25"));
        QCOMPARE(text("lblBenches"), QStringLiteral("10"));
        // 25 shooters on 10 benches take 3 relays, since two relays would seat only 20.
        QCOMPARE(text("txtRelays"), QStringLiteral("3"));
        test::MessageScope msgs;
        // Each step: an arrow clicked so many times, then what the named
        // controls show.
        struct Step {
            const char* arrow;
            int clicks;
            QList<QPair<const char*, const char*>> shown;
        };
        // Worked through: 10 + 3 benches gives 13, and 25 shooters need 2 relays. First bench 6 to
        // last bench 13 is 8 benches, which need 4 relays because 3 relays seat only 24. From 13,
        // ten steps up stop at the range's 20.
        const QList<Step> steps = {
            {"udRelaysDown", 1, {{"txtRelays", "3"}}},
            {"udRelaysUp", 8, {{"txtRelays", "9"}}},
            {"udRelaysDown", 1, {{"txtRelays", "8"}}},
            // Three more benches: 13, 2 relays, and the down arrow stops at 2.
            {"udLastBenchUp", 3, {{"txtLastBench", "13"}, {"lblBenches", "13"}, {"txtRelays", "2"}}},
            {"udRelaysDown", 1, {{"txtRelays", "2"}}},
            // Benches 6 to 13: 8 benches need 4 relays, and 3 is refused.
            {"udFirstBenchUp", 5, {{"lblBenches", "8"}, {"txtRelays", "4"}}},
            {"udRelaysDown", 1, {{"txtRelays", "4"}}},
            // The arrows stop at the range's benches.
            {"udLastBenchUp", 10, {{"txtLastBench", "20"}}},
        };
        for (const Step& step : steps) {
            for (int i = 0; i < step.clicks; ++i)
                arrow(step.arrow);
            for (const auto& [name, shown] : step.shown) {
                // The arrow and control names are part of both sides, so a failed compare says
                // which step and which control went wrong.
                const QString label = QString::fromLatin1(step.arrow) + QLatin1String(" > ") + QLatin1String(name);
                QCOMPARE(label + QLatin1Char('=') + text(name), label + QLatin1Char('=') + QLatin1String(shown));
            }
        }
        QVERIFY(msgs->shown.isEmpty());

        // Closing stores the bench count shown and the range in the boxes.
        editorkit_close();
        // After the steps the boxes show 6 to 20, which is 15 benches.
        QCOMPARE(benchesStored(s.shoot), QStringLiteral("6-20 of 15"));
    }

    // A group of 4: 4 relays, the down arrow names the 4, a wider range
    // keeps 4.
    void largestGroupHoldsTheRelays()
    {
        Squad s(25);
        // Four shooters in one group need at least four relays, however many benches there are.
        s.group(3, {0, 1, 2, 3});
        // A range of 0 to 0 opens as bench 1 to the range's 30.
        db::exec(QStringLiteral("UPDATE Shoot SET FirstBench = 0, LastBench = 0 WHERE gShootKey = ?"), {s.shoot});
        const QString range = test::shoot::addRange("Home", 30);
        db::exec(QStringLiteral("UPDATE Shoot SET gRangeKey = ? WHERE gShootKey = ?"), {range, s.shoot});
        frmAssign2::ShowForm(s.shoot);
        QCOMPARE(text("txtFirstBench"), QStringLiteral("1"));
        QCOMPARE(text("txtLastBench"), QStringLiteral("30"));
        // 25 shooters on 30 benches would need 1 relay, but the group of 4 raises it to 4.
        QCOMPARE(text("txtRelays"), QStringLiteral("4"));
        arrow("udRelaysUp");
        QCOMPARE(text("txtRelays"), QStringLiteral("5"));
        test::MessageScope msgs;
        arrow("udRelaysDown");
        QCOMPARE(text("txtRelays"), QStringLiteral("4"));
        arrow("udRelaysDown");
        QCOMPARE(text("txtRelays"), QStringLiteral("4"));
        // The step from 5 down to 4 is silent. Only the step below 4 is refused, with this
        // message.
        QCOMPARE(msgs->titles(), QStringList({"Minimum Relay Count Reached"}));
        QCOMPARE(msgs->last()->prompt,
                 QStringLiteral("There are 4 shooters assigned to at least one flag sharing group.\r\n\r\nTo reduce "
                                "the number of relays you must edit flag sharing records to reduce the number of "
                                "shooters on each flag sharing group."));
        arrow("udLastBenchDown"); // 29 benches: 1 relay would do
        QCOMPARE(text("txtRelays"), QStringLiteral("4"));
        // Closing stores 1 and the range's benches for a shoot that had 0.
        editorkit_close();
        // Closing stores first bench 1, last bench 29 and a count of 29.
        QCOMPARE(benchesStored(s.shoot), QStringLiteral("1-29 of 29"));
    }

    void manualAssignment()
    {
        Squad s(3);
        frmAssign2::ShowForm(s.shoot);
        auto* number = in<QLineEdit>(assign(), "txtCompetitorNumber");
        // Manual mode is the default: the number box is on and Reassign All is off.
        QVERIFY(number->isEnabled());
        QVERIFY(!in<QCheckBox>(assign(), "chkReassignAll")->isEnabled());
        assign()->grid()->setRow(1);
        // Row 1 is the second shooter.
        QCOMPARE(text("lblShooterName"), QStringLiteral("Last02, First2"));
        test::MessageScope msgs;

        number->setText(QString());
        in<QPushButton>(assign(), "cmdAssign")->click();
        QCOMPARE(msgs->last()->title, QStringLiteral("Competitor Number Required"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("You must assign a competitor number!"));
        // An empty number is refused, and shooter 1 keeps 0.
        QCOMPARE(s.number(1), 0);

        number->setText(QStringLiteral("105"));
        in<QPushButton>(assign(), "cmdAssign")->click();
        QCOMPARE(s.number(1), 105);
        QVERIFY(in<QPushButton>(assign(), "cmdAssign")->isEnabled());
        const int shown = int(msgs->shown.size());
        // His own number: no question, nothing changes.
        number->setText(QStringLiteral("105"));
        // Giving a shooter his own number again asks nothing and changes nothing.
        in<QPushButton>(assign(), "cmdAssign")->click();
        QCOMPARE(int(msgs->shown.size()), shown);

        // Another shooter's number: the question; No keeps, Yes moves.
        const int row = column(assign()->grid(), 2).indexOf(QStringLiteral("Last03, First3"));
        assign()->grid()->setRow(row);
        number->setText(QStringLiteral("105"));
        msgs->answer(false);
        in<QPushButton>(assign(), "cmdAssign")->click();
        QCOMPARE(msgs->last()->title, QStringLiteral("Confirm Reassignment"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("105 has already been assigned to Last02, First2 .\r\n\r\n"
                                                      "Do you want to reassign it to Last03, First3?"));
        QCOMPARE(s.number(1), 105);
        QCOMPARE(s.number(2), 0);
        number->setText(QStringLiteral("105"));
        msgs->answer(true);
        in<QPushButton>(assign(), "cmdAssign")->click();
        // Yes moves 105 to the new shooter, and the old holder drops to 0.
        QCOMPARE(s.number(1), 0);
        QCOMPARE(s.number(2), 105);
        QVERIFY(column(assign()->grid(), 0).contains(QStringLiteral("105")));
        QVERIFY(!msgs->ranDry);
    }

    // The keyboard alone reaches both modes and assigns a typed number.
    void keyboardModesAndEnterAssigns()
    {
        Squad s(3);
        frmAssign2::ShowForm(s.shoot);
        assign()->activateWindow();
        // Key clicks need real focus, so the window must be active first.
        QVERIFY(QTest::qWaitForWindowActive(assign()));
        auto* manual = in<QRadioButton>(assign(), "optManual");
        auto* automatic = in<QRadioButton>(assign(), "optAuto");
        auto* number = in<QLineEdit>(assign(), "txtCompetitorNumber");
        manual->setFocus();
        // QTRY is used because the focus change can land after setFocus returns.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(manual));
        const int row = assign()->grid()->row();
        // On the mode buttons the arrows switch the mode, not the grid row.
        QTest::keyClick(manual, Qt::Key_Down);
        // Down on the manual button checks the automatic one. Auto mode turns the number box off
        // and Reassign All on, and the grid row stays where it was.
        QVERIFY(automatic->isChecked());
        QVERIFY(!number->isEnabled());
        QVERIFY(in<QCheckBox>(assign(), "chkReassignAll")->isEnabled());
        QCOMPARE(assign()->grid()->row(), row);
        // The Up key goes to whatever widget has focus now, which is the button Down moved to.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(manual->isChecked());
        QVERIFY(number->isEnabled());
        // Elsewhere the arrows still move the grid.
        number->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(number));
        // In the number box, Down moves the grid to the next row, and the name label follows.
        QTest::keyClick(number, Qt::Key_Down);
        QCOMPARE(assign()->grid()->row(), row + 1);
        QCOMPARE(text("lblShooterName"), QStringLiteral("Last02, First2"));

        // Enter in the number box assigns it to the current shooter.
        number->setText(QStringLiteral("107"));
        // Return in the box assigns its number to the current shooter.
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(s.number(1), 107);
        // After the grid sorts again, the same shooter is still the current row.
        QCOMPARE(column(assign()->grid(), 2).value(assign()->grid()->row()), QStringLiteral("Last02, First2"));
        // The Assign button takes the focus back after its run.
        auto* cmd = in<QPushButton>(assign(), "cmdAssign");
        cmd->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(cmd));
        number->setText(QStringLiteral("108"));
        // Space clicks the focused button, and the focus must still be on the button afterwards.
        QTest::keyClick(cmd, Qt::Key_Space);
        QCOMPARE(s.number(1), 108);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(cmd));
    }

    // The draw goes through the injected source; the grid shows the result.
    void automaticAssignment()
    {
        Squad s(3);
        db::exec(QStringLiteral("UPDATE Shoot SET Benches = 5, FirstBench = 1, LastBench = 5 WHERE gShootKey = ?"),
                 {s.shoot});
        s.setNumber(0, 999);
        // The scripted draws take the place of random ones, so the seats that come out are fixed.
        auto source = std::make_shared<ScriptedSource>();
        *source << ScriptedSource::at(4, 5) << ScriptedSource::at(0, 4) << ScriptedSource::at(1, 3);
        // cleanup clears the source again, so no later test draws from this script.
        frmAssign2::setUniformSource(source);
        frmAssign2::ShowForm(s.shoot);
        // Three shooters on 5 benches fit in 1 relay.
        QCOMPARE(text("txtRelays"), QStringLiteral("1"));
        in<QRadioButton>(assign(), "optAuto")->click();
        QVERIFY(!in<QLineEdit>(assign(), "txtCompetitorNumber")->isEnabled());
        QVERIFY(text("lblShooterName").isEmpty());
        // With Reassign All checked, shooter 0's 999 is replaced too.
        in<QCheckBox>(assign(), "chkReassignAll")->setChecked(true);
        test::MessageScope msgs;
        in<QPushButton>(assign(), "cmdAssign")->click();
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(!source->ranDry);
        // The numbers are listed by shooter, and the grid, sorted by number, lists them rising.
        QCOMPARE(s.seats(), (QList<int>{105, 101, 103}));
        QCOMPARE(column(assign()->grid(), 0), QStringList({"101", "103", "105"}));
        QVERIFY(text("lblShooterName").isEmpty());

        // Back to manual: the options are cleared and off again.
        in<QRadioButton>(assign(), "optManual")->click();
        QVERIFY(!in<QCheckBox>(assign(), "chkReassignAll")->isChecked());
        QVERIFY(!in<QCheckBox>(assign(), "chkReassignAll")->isEnabled());

        // A header click sorts by that column.
        emit assign()->grid()->headClick(2);
        // A click on header 2 sorts by shooter name and changes the caption to match.
        QCOMPARE(assign()->grid()->caption(), QStringLiteral("Competitor Number Assignment Sorted by ShooterName"));
        QCOMPARE(column(assign()->grid(), 2), QStringList({"Last01, First1", "Last02, First2", "Last03, First3"}));
    }

    // A refusal is told, and with "Reassign All" checked no number is lost.
    void refusalKeepsEveryNumber()
    {
        Squad s(6);
        db::exec(QStringLiteral("UPDATE Shoot SET Benches = 6, FirstBench = 1, LastBench = 6 WHERE gShootKey = ?"),
                 {s.shoot});
        for (int i = 0; i < 6; ++i)
            s.setNumber(i, 101 + i);
        // Six shooters numbered 101 to 106, in three groups of two.
        s.group(1, {0, 1});
        s.group(2, {2, 3});
        s.group(3, {4, 5});
        frmAssign2::ShowForm(s.shoot);
        // Benches 1 to 2: B = 2, relays 3 (6 shooters, groups of 2).
        for (int i = 0; i < 4; ++i)
            arrow("udLastBenchDown");
        // Four steps down from 6 leave benches 1 to 2, and six shooters on 2 benches need 3
        // relays.
        QCOMPARE(text("lblBenches"), QStringLiteral("2"));
        QCOMPARE(text("txtRelays"), QStringLiteral("3"));
        in<QRadioButton>(assign(), "optAuto")->click();
        in<QCheckBox>(assign(), "chkUseFlagRotation")->setChecked(true);
        test::MessageScope msgs;

        // Without "Reassign All" while numbered.
        in<QPushButton>(assign(), "cmdAssign")->click();
        // Automatic mode without Reassign All is refused while shooters already hold numbers.
        QCOMPARE(msgs->last()->title, QStringLiteral("Invalid Option Combination"));
        // This snapshot is the state every later refusal must leave as it is.
        const QMap<QString, int> before = s.rows();
        QCOMPARE(s.number(3), 104);

        in<QCheckBox>(assign(), "chkReassignAll")->setChecked(true);
        in<QPushButton>(assign(), "cmdAssign")->click();
        // Three groups on 2 benches is refused.
        QCOMPARE(msgs->last()->title, QStringLiteral("Too Many Flag Rotation Groups"));
        QCOMPARE(msgs->last()->prompt,
                 QStringLiteral("There are a total of 3 Flag Rotation Groups.This shoot only has 2 benches "
                                "available.\r\n\r\nThere are more groups than available benches.\r\n You cannot "
                                "have more Flag Rotation Groups than available benches."));
        QCOMPARE(s.rows(), before);
        QVERIFY(in<QPushButton>(assign(), "cmdAssign")->isEnabled());

        // A group of one: the question; No assigns nothing.
        SetFlagRotation(s.shoot, s.shooters.at(5), 0);
        // Taking shooter 5 out leaves group 3 with one member, so the question comes, and No
        // leaves everything as it was.
        msgs->answer(false);
        in<QPushButton>(assign(), "cmdAssign")->click();
        QCOMPARE(msgs->last()->title, QStringLiteral("Flag Rotation Problem"));
        QVERIFY(msgs->last()->prompt.contains(QStringLiteral("3       \tLast05 First5")));
        QCOMPARE(s.rows(), before);

        // Too few seats for a typed range: refused, nothing zeroed.
        in<QCheckBox>(assign(), "chkUseFlagRotation")->setChecked(false);
        // One bench with 3 relays seats only 3 of the 6 shooters.
        in<QLineEdit>(assign(), "txtLastBench")->setText(QStringLiteral("1"));
        in<QPushButton>(assign(), "cmdAssign")->click();
        QCOMPARE(msgs->last()->title, QStringLiteral("Not Enough Benches"));
        QCOMPARE(s.rows(), before);
        QVERIFY(!msgs->ranDry);
    }

private:
    void editorkit_close()
    {
        // Closing is what stores the bench settings. Posted deletes are then flushed so the window
        // is gone before the next check.
        QPointer<frmAssign2> w = assign();
        QVERIFY(w);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
    }
};

// These tests make widgets, so they need the full GUI application.
QTEST_MAIN(TestAssignWindows)
#include "tst_assignwindows.moc"
