// The teams window.
#include "../registrationfixture.h"
#include "dialoganswers.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "registration/teams.h"
#include "registration/ui/teamswindow.h"
#include "uitestsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace vl;
namespace fx = vl::test::reg;

namespace {

// The six team types present on opening, in the order the type list shows them; tests compare
// against this after adds and removes bring the list back to its start.
const QStringList kBuiltIn{"4 Man Teams", "First Time Shooters", "Foreign Shooters",
                           "Husband-Wife", "Parent-Child",       "Women Shooters"};

frmTeams* form()
{
    return frmTeams::instance();
}
QPushButton* button(const char* name)
{
    return test::child<QPushButton>(form(), QString::fromLatin1(name));
}
// Fails with the button's name if the button is missing or disabled, so a click on a disabled
// command can't pass as doing nothing.
void click(const char* name)
{
    QPushButton* b = button(name);
    QVERIFY2(b && b->isEnabled(), name);
    b->click();
}
QStringList items(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
// Gives an empty string when the list has no current item.
QString current(QListWidget* list)
{
    return list->currentItem() ? list->currentItem()->text() : QString();
}
// Reads the first column of the grid's first view, one shooter name per member of the current
// team.
QStringList members()
{
    return test::columnTexts(form()->grid()->view(0)->model(), 0);
}
// Enabled states of Remove Team, Add Shooter and Remove Shooter.
QString states()
{
    // For example "110" means Remove Team and Add Shooter are enabled and Remove Shooter is
    // disabled.
    QString s;
    for (const char* b : {"cmdRemoveTeam", "cmdAddShooterToTeam", "cmdRemoveShooterFromTeam"})
        s += button(b)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}
// Exactly one exact match is required; making it current is what reloads the team list for that
// type.
void selectType(const QString& name)
{
    const QList<QListWidgetItem*> found = form()->teamTypeList()->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(name));
    form()->teamTypeList()->setCurrentItem(found.first());
}

} // namespace

class TestTeamsWindow : public test::WindowsClosedTest<fx::RegisteredShootsTest, frmTeams> {
    Q_OBJECT
private slots:
    void opens()
    {
        frmTeams::ShowForm(m->spring);
        QCOMPARE(form()->windowTitle(), QStringLiteral("Shoot Teams - Spring"));
        QCOMPARE(test::child<QLabel>(form(), "lblShootName")->text(), QStringLiteral("Spring"));
        QCOMPARE(items(form()->teamTypeList()), kBuiltIn);
        QCOMPARE(current(form()->teamTypeList()), QStringLiteral("4 Man Teams"));
        QVERIFY(items(form()->teamList()).isEmpty());
        QVERIFY(members().isEmpty());
        // With no team selected, all three team and shooter buttons are disabled.
        QCOMPARE(states(), QStringLiteral("000"));
        QVERIFY(button("cmdAddTeamType")->isEnabled());
        QVERIFY(button("cmdRemoveTeamType")->isEnabled());
        // The caption is checked as it stands, with no spaces.
        QCOMPARE(button("cmdRemoveTeamType")->text(), QStringLiteral("RemoveTeamType"));
    }

    // Tab runs down each column: a list, then the buttons under it.
    void tabOrderFollowsTheColumns()
    {
        frmTeams::ShowForm(m->spring);
        QWidget* grid = form()->grid();
        const QList<QWidget*> expected{form()->teamTypeList(),       button("cmdAddTeamType"),
                                       button("cmdRemoveTeamType"),  form()->teamList(),
                                       button("cmdAddTeam"),         button("cmdRemoveTeam"),
                                       grid,                         button("cmdAddShooterToTeam"),
                                       button("cmdRemoveShooterFromTeam")};
        QList<QWidget*> seen;
        QWidget* w = expected.first();
        // The guard of 500 steps stops the walk if the focus chain loops without reaching every
        // expected widget.
        for (int guard = 0; guard < 500 && seen.size() < expected.size(); ++guard) {
            // Any widget inside the grid counts as the grid itself, since the grid's children take
            // part in the focus chain.
            QWidget* named = w == grid || grid->isAncestorOf(w) ? grid : w;
            // Only the first visit is kept, so the comparison checks the order in which each
            // widget is first reached.
            if (expected.contains(named) && !seen.contains(named))
                seen << named;
            w = w->nextInFocusChain();
        }
        QCOMPARE(seen, expected);
    }

    void teamTypesAddedAndRemoved()
    {
        frmTeams::ShowForm(m->spring);
        test::MessageScope msgs;
        test::PickerAnswers answers;
        // The answer "CANCEL" makes the input prompt report a cancel, so the list stays as
        // built-in.
        answers << "CANCEL";
        click("cmdAddTeamType");
        QCOMPARE(items(form()->teamTypeList()), kBuiltIn);
        answers << "Alpha Pairs";
        click("cmdAddTeamType");
        QCOMPARE(answers.asked.last().kind, QStringLiteral("GetInput"));
        QCOMPARE(answers.asked.last().title, QStringLiteral("New Team Type"));
        QCOMPARE(answers.asked.last().prompt, QStringLiteral("Enter Team Type Name"));
        // The prompt limits the name to 50 characters.
        QCOMPARE(answers.asked.last().args.value("iRetLen").toInt(), 50);
        QCOMPARE(items(form()->teamTypeList()).size(), 7);
        // The first in name order is selected, not the new one.
        QCOMPARE(current(form()->teamTypeList()), QStringLiteral("4 Man Teams"));

        // An empty name is refused as a failure and nothing is added.
        answers << "";
        // An empty name brings up an "Application Error" message and adds no type.
        click("cmdAddTeamType");
        QCOMPARE(msgs->last()->title, QStringLiteral("Application Error"));
        QCOMPARE(items(form()->teamTypeList()).size(), 7);

        selectType("Alpha Pairs");
        // Declining the confirmation leaves the type in place; the next click accepts it.
        msgs->answer(false);
        click("cmdRemoveTeamType");
        QCOMPARE(msgs->last()->title, QStringLiteral("Confirm Remove Team Type"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Remove Alpha Pairs?"));
        QCOMPARE(items(form()->teamTypeList()).size(), 7);
        msgs->answer(true);
        click("cmdRemoveTeamType");
        QCOMPARE(items(form()->teamTypeList()), kBuiltIn);
        QVERIFY(!msgs->ranDry);
    }

    // The word the prompt answers for a cancel, typed into the real prompt,
    // adds nothing; the same word in small letters is a name.
    void typedCancelWordAddsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("added");
        QTest::newRow("CANCEL") << "CANCEL" << 0;
        QTest::newRow("Cancel") << "Cancel" << 1;
    }
    void typedCancelWordAddsNothing()
    {
        QFETCH(QString, typed);
        QFETCH(int, added);
        frmTeams::ShowForm(m->spring);
        test::MessageScope msgs;
        // The counts are taken first so the checks below are relative to what the fixture already
        // holds.
        const int types = test::tableRows(QStringLiteral("TeamType"));
        const int teams = test::tableRows(QStringLiteral("Team"));
        // Both commands use the same input prompt, so the typed word is tried on each.
        for (const char* command : {"cmdAddTeamType", "cmdAddTeam"}) {
            // The hook runs on the next modal prompt: it types into its txtValue box and presses
            // Return, as a user would.
            test::onNextModal([&](QWidget* prompt) {
                auto* txt = test::child<QLineEdit>(prompt, QStringLiteral("txtValue"));
                QTest::keyClicks(txt, typed);
                QTest::keyClick(txt, Qt::Key_Return);
            });
            click(command);
        }
        // "CANCEL" adds nothing and "Cancel" adds one row to each table, so the cancel word is
        // matched with case.
        QCOMPARE(test::tableRows(QStringLiteral("TeamType")), types + added);
        QCOMPARE(test::tableRows(QStringLiteral("Team")), teams + added);
        QVERIFY(msgs->shown.isEmpty());
    }

    void teamsAndMembers()
    {
        frmTeams::ShowForm(m->spring);
        test::MessageScope msgs;
        test::PickerAnswers answers;
        // Queued answers are used in order: Zulu for the first Add Team, then Bravo.
        answers << "Zulu" << "Bravo";
        click("cmdAddTeam");
        QCOMPARE(answers.asked.last().title, QStringLiteral("New Team"));
        QCOMPARE(answers.asked.last().prompt, QStringLiteral("Enter Team Name"));
        click("cmdAddTeam");
        QCOMPARE(items(form()->teamList()), (QStringList{"Bravo", "Zulu"}));
        // The team list is in name order and the first team becomes current, not the newest.
        QCOMPARE(current(form()->teamList()), QStringLiteral("Bravo"));
        // A team is selected but has no members yet, so Remove Shooter stays disabled.
        QCOMPARE(states(), QStringLiteral("110"));

        answers << m->carl << m->amos;
        click("cmdAddShooterToTeam");
        QCOMPARE(answers.asked.last().kind, QStringLiteral("SelectRecord"));
        QCOMPARE(answers.asked.last().args.value("showNewButton").toBool(), false);
        // The picker has no New button and is given the shoot key as its parameter.
        QCOMPARE(answers.asked.last().args.value("params").toList(), QVariantList({m->spring}));
        click("cmdAddShooterToTeam");
        QCOMPARE(members(), (QStringList{"Oakes, Amos", "Oakes, Al Jr"}));
        QCOMPARE(states(), QStringLiteral("111"));
        QVERIFY(msgs->shown.isEmpty());

        // Once per team.
        answers << m->amos;
        click("cmdAddShooterToTeam");
        QCOMPARE(msgs->last()->title, QStringLiteral("Shooter Already on Team"));
        // The refused duplicate leaves the membership count at 2.
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM TeamShooter"), 2);

        // Another team of the same type asks first.
        form()->teamList()->setCurrentRow(1);
        QCOMPARE(current(form()->teamList()), QStringLiteral("Zulu"));
        QVERIFY(members().isEmpty());
        QCOMPARE(states(), QStringLiteral("110"));
        answers << m->amos;
        // Declining the warning about the other team adds nothing.
        msgs->answer(false);
        click("cmdAddShooterToTeam");
        QCOMPARE(msgs->last()->title, QStringLiteral("Shooter Already Assigned to a Team"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Oakes, Amos is already assigned to the following teams:\n"
                                                      "Bravo\n\nAre you sure you want to add this shooter to team "
                                                      "Zulu?"));
        QVERIFY(members().isEmpty());
        answers << m->amos;
        msgs->answer(true);
        click("cmdAddShooterToTeam");
        QCOMPARE(members(), QStringList{"Oakes, Amos"});

        // A team of another type in the same shoot asks nothing.
        selectType("Women Shooters");
        answers << "Solo";
        click("cmdAddTeam");
        const int shown = int(msgs->shown.size());
        answers << m->amos;
        click("cmdAddShooterToTeam");
        // An unchanged message count shows that no question was asked.
        QCOMPARE(int(msgs->shown.size()), shown);
        QCOMPARE(members(), QStringList{"Oakes, Amos"});

        // Remove Shooter asks nothing.
        click("cmdRemoveShooterFromTeam");
        QVERIFY(members().isEmpty());
        QCOMPARE(int(msgs->shown.size()), shown);
        QCOMPARE(states(), QStringLiteral("110"));

        // Remove Team asks and takes the memberships.
        selectType("4 Man Teams");
        // Going back to the type makes its first team, Bravo, current again.
        QCOMPARE(current(form()->teamList()), QStringLiteral("Bravo"));
        msgs->answer(true);
        click("cmdRemoveTeam");
        QCOMPARE(msgs->last()->title, QStringLiteral("Confirm Remove Team"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Remove Bravo?"));
        QCOMPARE(items(form()->teamList()), QStringList{"Zulu"});
        // After Bravo goes, Zulu becomes current and shows its own member.
        QCOMPARE(members(), QStringList{"Oakes, Amos"});
        // Bravo's two memberships are removed with it; only Zulu's Amos remains.
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM TeamShooter"), 1);
        QVERIFY(!msgs->ranDry);
    }

    void removingATypeReachesEveryShoot()
    {
        // The type, teams and membership are created through the registration functions, not
        // through the window.
        const QString type = AddTeamType(QStringLiteral("Pairs"));
        const QString autumnTeam = AddTeam(m->autumn, type, QStringLiteral("Autumn Pair"));
        AddShooterToTeam(autumnTeam, m->bart);
        AddTeam(m->spring, type, QStringLiteral("Spring Pair"));
        frmTeams::ShowForm(m->spring);
        selectType("Pairs");
        // The team list shows only this shoot's teams of the type, not Autumn Pair.
        QCOMPARE(items(form()->teamList()), QStringList{"Spring Pair"});
        test::MessageScope msgs;
        msgs->answer(true);
        click("cmdRemoveTeamType");
        // Removing the type deletes its teams and memberships in every shoot, including the autumn
        // ones not shown.
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM Team"), 0);
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM TeamShooter"), 0);
    }

    void lastTypeRemoved()
    {
        frmTeams::ShowForm(m->spring);
        test::MessageScope msgs;
        test::PickerAnswers answers;
        answers << "Team A";
        click("cmdAddTeam");
        answers << m->amos;
        click("cmdAddShooterToTeam");
        // Removes all six built-in types one at a time; each click needs Remove Team Type still
        // enabled.
        for (int i = 0; i < kBuiltIn.size(); ++i) {
            msgs->answer(true);
            click("cmdRemoveTeamType");
        }
        QVERIFY(items(form()->teamTypeList()).isEmpty());
        // Team A and its member went with their type.
        QVERIFY(items(form()->teamList()).isEmpty());
        QVERIFY(members().isEmpty());
        QCOMPARE(states(), QStringLiteral("000"));
        // Add Team without a type adds nothing.
        answers << "Orphan";
        // With no type, Add Team takes the queued name but creates no team.
        click("cmdAddTeam");
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM Team"), 0);
        QVERIFY(!msgs->ranDry);
    }

    void keys()
    {
        // Teams added under this key appear under "4 Man Teams" below, so it is that built-in
        // type's key.
        const QString type = QStringLiteral("{19C73329-8874-481B-BE08-7B5C6DEA17A8}");
        frmTeams::ShowForm(m->spring);
        test::MessageScope msgs;
        // Up with no team changes nothing and reports nothing.
        QTest::keyClick(form()->teamTypeList(), Qt::Key_Up);
        QCOMPARE(current(form()->teamTypeList()), QStringLiteral("4 Man Teams"));
        QVERIFY(msgs->shown.isEmpty());

        for (const char* name : {"A", "B", "C"})
            AddTeam(m->spring, type, QString::fromLatin1(name));
        AddShooterToTeam(db::scalar(QStringLiteral("SELECT gTeamKey FROM Team WHERE TeamName = 'B'")).toString(),
                         m->bart);
        // Switching away and back reloads the team list, which was loaded before the teams were
        // added.
        selectType("Foreign Shooters");
        selectType("4 Man Teams");
        QCOMPARE(current(form()->teamList()), QStringLiteral("A"));
        // The arrows move the team list even from the type list.
        QTest::keyClick(form()->teamTypeList(), Qt::Key_Down);
        QCOMPARE(current(form()->teamList()), QStringLiteral("B"));
        QCOMPARE(current(form()->teamTypeList()), QStringLiteral("4 Man Teams"));
        QCOMPARE(members(), QStringList{"Brand, Bo"});
        QTest::keyClick(form()->teamList(), Qt::Key_Down);
        // Two Downs from B stop at C, the last team.
        QTest::keyClick(form()->teamList(), Qt::Key_Down);
        QCOMPARE(current(form()->teamList()), QStringLiteral("C"));
        QTest::keyClick(form()->teamList(), Qt::Key_Up);
        QTest::keyClick(form()->teamList(), Qt::Key_Up);
        // Three Ups from C stop at A, the first team.
        QTest::keyClick(form()->teamList(), Qt::Key_Up);
        QCOMPARE(current(form()->teamList()), QStringLiteral("A"));

        // Enter opens the picker for the selected team.
        test::PickerAnswers answers;
        answers << m->carl;
        // Return in the type list opens the shooter picker for the current team, A.
        QTest::keyClick(form()->teamTypeList(), Qt::Key_Return);
        QCOMPARE(answers.asked.size(), 1);
        QCOMPARE(members(), QStringList{"Oakes, Al Jr"});
    }

    void shootNotFound()
    {
        frmTeams::ShowForm(m->spring);
        frmTeams* first = form();
        test::MessageScope msgs;
        // No shoot has this key: an error is shown and the same window is reused, cleared and
        // untitled.
        frmTeams::ShowForm(fx::key('F', 1));
        QCOMPARE(form(), first);
        QCOMPARE(msgs->last()->title, QStringLiteral("Error Opening Shoot Record"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Shoot Record not found!"));
        QCOMPARE(form()->windowTitle(), QStringLiteral("Shoot Teams"));
        QVERIFY(items(form()->teamTypeList()).isEmpty());
        QCOMPARE(states(), QStringLiteral("000"));
        // Opening it again with a valid shoot reloads its title and the types.
        frmTeams::ShowForm(m->autumn);
        QCOMPARE(form()->windowTitle(), QStringLiteral("Shoot Teams - Autumn"));
        QCOMPARE(items(form()->teamTypeList()), kBuiltIn);
    }
};

QTEST_MAIN(TestTeamsWindow)
#include "tst_teamswindow.moc"
