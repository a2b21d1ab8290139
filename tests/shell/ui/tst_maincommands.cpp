// The main window's commands: the two patterns on one shoot, the pickers and
// their refusals, the file and maintenance commands, the toolbar dispatch.
#include "common/activeshoot.h"
#include "platform/appenv.h"
#include "platform/apperror.h"
#include "platform/connection.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "shell/ui/entries.h"
#include "shell/ui/maincommands.h"
#include "shell/ui/mainwindow.h"
#include "mainwindowfixture.h"
#include "uitestsupport.h"

#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QQueue>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace vl;

namespace {

// The shoot that pick-and-activate commands accept. addShoots gives it kAggShot and kAggEmpty, so
// scoring can go on to its agg picker, and it is the shoot whose name the main window's title is
// expected to show.
const QString kSpring = QStringLiteral("{11111111-1111-1111-1111-111111111111}"); // two aggs
// Picking it is what makes commandsOnOneShoot expect a refusal from a Pattern::Activate command.
// activeShootIsNotTestedForAggs shows that the same shoot goes through untested when it is already
// active.
const QString kFall = QStringLiteral("{22222222-2222-2222-2222-222222222222}");   // no aggs
// The one agg with a Matches row. Answering the agg picker with it is what lets a scoring command
// open its window, so commandsOnOneShoot queues it behind every scoring shoot answer.
const QString kAggShot = QStringLiteral("{33333333-3333-3333-3333-333333333333}"); // one shooter
// Picking this agg makes scoringAggStep expect the "No Shooters" warning under kSetupIncomplete
// and no call to any scoring entry.
const QString kAggEmpty = QStringLiteral("{44444444-4444-4444-4444-444444444444}"); // no shooters
const QString kShooter = QStringLiteral("{55555555-5555-5555-5555-555555555555}");

// Prefix of the main window title. commandsOnOneShoot expects " - Shoot : " and the shoot's name
// after it once a picked shoot has become active.
const QString kTitle = QStringLiteral("Vorlane 1.2.9");
// Title of both kinds of refusal: a shoot without aggs (commandsOnOneShoot) and an agg without
// shooters (scoringAggStep).
const QString kSetupIncomplete = QStringLiteral("Shoot Setup Incomplete");
// The two scoring commands share this exact text. The other Activate commands build theirs from
// the noAggs stem in shootCommands.
const QString kScoringWarning = QStringLiteral(
    "No Aggs have been added to this shoot. You must add aggs to the shoot and register shooters before scoring.");

// Fills an empty program database with kSpring and kFall. Only kSpring gets aggs, and only
// kAggShot gets a shooter, so each refusal case has a shoot or agg to provoke it. Every key is
// bound as a parameter.
void addShoots()
{
    // Both shoots go in with one statement, their keys bound in order to the two placeholders.
    db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, StartDate) VALUES (?, 'Spring Open', "
                            "'2024-04-01'), (?, 'Fall Classic', '2024-09-01')"),
             {kSpring, kFall});
    // Borrows whichever agg type sorts first, so the new aggs name an existing type. It expects
    // the fresh database to hold at least one AggType row.
    const QString aggType =
        db::scalar(QStringLiteral("SELECT gAggTypeKey FROM AggType ORDER BY Description LIMIT 1")).toString();
    // Both aggs belong to kSpring, with kAggShot dated before kAggEmpty. scoringAggStep relies on
    // that order when it runs the agg picker's query and expects kAggShot first.
    db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate) VALUES (?, ?, ?, "
                            "'2024-04-01'), (?, ?, ?, '2024-04-02')"),
             {kAggShot, kSpring, aggType, kAggEmpty, kSpring, aggType});
    // The only shooter. The next line matches it to kAggShot alone, which leaves kAggEmpty with no
    // shooters.
    db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName) VALUES (?, 'Adams')"), {kShooter});
    db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey) VALUES (?, ?)"), {kAggShot, kShooter});
}

// A program folder of its own holding the two shoots.
struct ShootsFolder : test::ProgramFolder {
    // The base constructor runs first, so the program folder and its database exist before
    // addShoots writes to them. Tests that need no shoots use test::ProgramFolder directly.
    ShootsFolder() { addShoots(); }
};

// Every entry of the table records its call ("frmTeams_ShowForm(key)");
// the table is put back when the scope ends.
class EntryLog {
public:
    // The real entry table is copied before any slot is replaced, so the destructor can put it
    // back. Slots a test replaces later are undone as well.
    EntryLog() : m_saved(entries())
    {
        // Each slot is reached through a pointer to member. The recording lambdas capture this, so
        // the log must outlive every command run while it is in place.
        Entries& e = entries();
        // A key entry records "name(key)". An empty key gives "name()", which is how a
        // shoot-editor call from the picker's New comes out as "frmShoot_ShowForm()".
        for (auto [slot, name] : keySlots())
            e.*slot = [this, name = QString::fromLatin1(name)](const QString& k) {
                calls << name + QLatin1Char('(') + k + QLatin1Char(')');
            };
        for (auto [slot, name] : plainSlots())
            e.*slot = [this, name = QString::fromLatin1(name)] { calls << name + QStringLiteral("()"); };
        // File operations record "name(path)", hand back fileError through the out parameter and
        // return fileAnswer. A test can script success, or failure with a message, before it runs
        // the command.
        for (auto [slot, name] : fileSlots())
            e.*slot = [this, name = QString::fromLatin1(name)](const QString& path, QString& errorText) {
                calls << name + QLatin1Char('(') + path + QLatin1Char(')');
                errorText = fileError;
                return fileAnswer;
            };
        // This entry takes three strings, so it is recorded with the three joined by '|' rather
        // than by the generic loops.
        e.GenerateShooterPoints = [this](const QString& r, const QString& s, const QString& t) {
            calls << QStringLiteral("GenerateShooterPoints(%1|%2|%3)").arg(r, s, t);
        };
    }
    // Assigning the saved copy back undoes both the logging lambdas and any slot a test replaced,
    // such as a failing frmReport_ShowForm.
    ~EntryLog() { entries() = m_saved; }

    // Empties every slot: nothing is available.
    static void clearAll()
    {
        // A default Entries has every slot empty. Tests call this after constructing an EntryLog,
        // so the log's destructor still restores the real table.
        entries() = Entries();
    }

    // Pairs each key slot with the name used in the recorded calls. These names match
    // ShootCommand::target, so an expected call can be built from the target.
    static QList<QPair<Entries::KeyEntry Entries::*, const char*>> keySlots()
    {
        return {{&Entries::frmRegistration_ShowForm, "frmRegistration_ShowForm"},
                {&Entries::frmFlagSharing_ShowForm, "frmFlagSharing_ShowForm"},
                {&Entries::frmAssign2_ShowForm, "frmAssign2_ShowForm"},
                {&Entries::frmCashOption_ShowForm, "frmCashOption_ShowForm"},
                {&Entries::frmTeams_ShowForm, "frmTeams_ShowForm"},
                {&Entries::frmTargetLabels_ShowForm, "frmTargetLabels_ShowForm"},
                {&Entries::frmScoring_ShowForm, "frmScoring_ShowForm"},
                {&Entries::frmScoring2_ShowForm, "frmScoring2_ShowForm"},
                {&Entries::frmReport_ShowForm, "frmReport_ShowForm"},
                {&Entries::frmEquipmentList_ShowForm, "frmEquipmentList_ShowForm"},
                {&Entries::frmExport_ShowForm, "frmExport_ShowForm"},
                {&Entries::frmShoot_ShowForm, "frmShoot_ShowForm"},
                {&Entries::frmOrg_ShowForm, "frmOrg_ShowForm"},
                {&Entries::frmRange_ShowForm, "frmRange_ShowForm"}};
    }
    static QList<QPair<Entries::PlainEntry Entries::*, const char*>> plainSlots()
    {
        return {{&Entries::frmEmailArchiveResults_ShowForm, "frmEmailArchiveResults_ShowForm"},
                {&Entries::frmPurgeShootData_Show, "frmPurgeShootData_Show"},
                {&Entries::frmSettings_Show, "frmSettings_Show"},
                {&Entries::SearchShooter, "SearchShooter"},
                {&Entries::frmAbout_Show, "frmAbout_Show"}};
    }
    // Slots with the (path, errorText) to bool signature. Their answers come from fileAnswer and
    // fileError.
    static QList<QPair<Entries::FileOperation Entries::*, const char*>> fileSlots()
    {
        return {{&Entries::bImportShoot, "bImportShoot"},
                {&Entries::bExportShooterData, "bExportShooterData"},
                {&Entries::bImportShooterData, "bImportShooterData"}};
    }

    // Calls in the order the commands made them. Tests compare the whole list, so an extra or a
    // missing call fails.
    QStringList calls;
    // True means the file operation reports success. importShoot sets it false to show that the
    // importer's own outcome produces no message here.
    bool fileAnswer = true;
    QString fileError;

private:
    Entries m_saved;
};

// Answers the shared dialogs in order and records what they were asked.
// A dialog with no answer left is answered as closed and marked.
class Dialogs {
public:
    // Requests are recorded before they are answered. onAsk runs before the queue is read, so it
    // can enqueue the answer to the very request it sees, or close the main window while the
    // picker is open.
    Dialogs()
    {
        m_previous = installDialogHook([this](const DialogRequest& r) -> std::optional<QString> {
            asked << r;
            if (onAsk)
                onAsk(r);
            // With no answer queued, the request is answered with an empty string, as a closed
            // dialog would be. ranDry is set so that an unexpected extra dialog can be detected.
            if (answers.isEmpty()) {
                ranDry = true;
                return QString();
            }
            return answers.dequeue();
        });
    }
    // Reinstalls the hook that was in place before, so the real dialogs return once the scope
    // ends.
    ~Dialogs() { installDialogHook(m_previous); }
    // Answers are consumed in the order the dialogs are asked, so "dialogs << kSpring << agg"
    // feeds the shoot picker and then the agg picker.
    Dialogs& operator<<(const QString& answer)
    {
        answers.enqueue(answer);
        return *this;
    }
    // One entry per request, in order: the prompt, or the title when the prompt is empty.
    QStringList prompts() const
    {
        QStringList out;
        for (const DialogRequest& r : asked)
            out << (r.prompt.isEmpty() ? r.title : r.prompt);
        return out;
    }

    QList<DialogRequest> asked;
    QQueue<QString> answers;
    std::function<void(const DialogRequest&)> onAsk;
    // commandsOnOneShoot checks this stays false, so an extra picker fails the row instead of
    // passing as a closed one. Unused queued answers are not an error.
    bool ranDry = false;

private:
    DialogHook m_previous;
};

// Read from commandsOnOneShoot's expectations. Activate asks only when no shoot is active, refuses
// a picked shoot without aggs and makes the picked shoot active. ActiveOrPick asks only when none
// is active and never activates. AlwaysAsk asks even when a shoot is active and never activates.
enum class Pattern { Activate, ActiveOrPick, AlwaysAsk };

// One row of commandsOnOneShoot. The prompt is the shoot picker's expected prompt. newShown is the
// expected New button for ActiveOrPick and AlwaysAsk; Activate rows always expect the button
// hidden.
struct ShootCommand {
    const char* name;
    std::function<void()> run;
    Pattern pattern;
    QString prompt;
    bool newShown;
    QString target;  // the entry that opens
    QString warning; // pick and activate: the refusal of a shoot without aggs
};

// Twelve commands. Every refusal text except the scoring one is noAggs followed by an ending, and
// noAggs ends in a space so the two join into one sentence.
QList<ShootCommand> shootCommands()
{
    using namespace maincmd;
    const QString shoot = QStringLiteral("Select a Shoot");
    const QString reports = QStringLiteral("Select a Shoot for Reports");
    const QString noAggs = QStringLiteral("No Aggs have been added to this shoot. You must add aggs to the shoot ");
    // cmdScoring needs its argument, so it is wrapped in a lambda to fit the argument-free run
    // slot.
    return {
        {"Registration", cmdRegistration, Pattern::Activate, shoot, false, "frmRegistration_ShowForm",
         noAggs + "before registering shooters."},
        {"Flag Sharing", cmdFlagSharing, Pattern::Activate, shoot, false, "frmFlagSharing_ShowForm",
         noAggs + "before setting up flag sharing."},
        {"Bench Assign", cmdBenchAssign, Pattern::Activate, QStringLiteral("Select a Shoot for Bench Assignment"),
         false, "frmAssign2_ShowForm", noAggs + "and register shooters before assigning benches."},
        {"Scoring", [] { cmdScoring(true); }, Pattern::Activate, shoot, false, "frmScoring2_ShowForm",
         kScoringWarning},
        {"Scoring for Old Farts", mnuScoring1_Click, Pattern::Activate, shoot, false, "frmScoring_ShowForm",
         kScoringWarning},
        {"Reports", cmdReports, Pattern::ActiveOrPick, reports, false, "frmReport_ShowForm", {}},
        {"Equipment List", mnuEquipmentList_Click, Pattern::ActiveOrPick, shoot, true, "frmEquipmentList_ShowForm",
         {}},
        {"Target Labels", mnuToolsTargetLabels_Click, Pattern::ActiveOrPick, reports, true,
         "frmTargetLabels_ShowForm", {}},
        {"Cash Option", mnuCashOption_Click, Pattern::ActiveOrPick, shoot, true, "frmCashOption_ShowForm", {}},
        {"Teams", mnuTeams_Click, Pattern::ActiveOrPick, shoot, true, "frmTeams_ShowForm", {}},
        {"Shoot", cmdShoot, Pattern::AlwaysAsk, shoot, true, "frmShoot_ShowForm", {}},
        {"Export Shoot", ExportShoot, Pattern::AlwaysAsk, shoot, false, "frmExport_ShowForm", {}},
    };
}

// Built once and kept in a static, so the returned reference stays valid for the whole run. An
// unknown name stops the run with qFatal rather than testing the wrong command.
const ShootCommand& shootCommand(const QString& name)
{
    static const QList<ShootCommand> all = shootCommands();
    for (const ShootCommand& c : all)
        if (QString::fromLatin1(c.name) == name)
            return c;
    qFatal("no command %s", qPrintable(name));
}

// Both scoring targets share this prefix. Scoring commands ask a second picker for the agg and
// pass the agg key, not the shoot key, to their entry.
bool isScoring(const ShootCommand& c)
{
    return c.target.startsWith(QLatin1String("frmScoring"));
}

// Registers a bare widget under the given object name through forms::add, so the purge guard sees
// it as a loaded window. Showing it is left to the caller.
QWidget* loadedWindow(const char* name, bool show)
{
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    forms::add(w);
    if (show)
        w->show();
    return w;
}

} // namespace

class TestMainCommands : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each of its data rows, so every row starts from fresh
    // main-window state.
    void init() { test::startMainWindowTest(); }
    void cleanup() { test::endMainWindowTest(); }

    // --- Commands on one shoot -------------------------------------------------

    void commandsOnOneShoot_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("active");  // the shoot active at the start
        QTest::addColumn<QString>("picked");  // the shoot picker's answer
        // Four rows per command, 48 in all. In the last row kFall is queued as the answer, but
        // only AlwaysAsk commands ask for it, and they then work on kFall without refusing it.
        for (const ShootCommand& c : shootCommands()) {
            const QByteArray n(c.name);
            QTest::newRow(n + ", none active, picks a shoot with aggs") << c.name << QString() << kSpring;
            QTest::newRow(n + ", none active, picks a shoot without aggs") << c.name << QString() << kFall;
            QTest::newRow(n + ", none active, picker closed") << c.name << QString() << QString();
            QTest::newRow(n + ", a shoot active") << c.name << kSpring << kFall;
        }
    }

    void commandsOnOneShoot()
    {
        QFETCH(QString, command);
        QFETCH(QString, active);
        QFETCH(QString, picked);
        const ShootCommand& c = shootCommand(command);
        test::ProgramFolder folder;
        // A folder that failed to set up would make every later database step meaningless, so the
        // row stops here.
        QVERIFY(folder.isValid());
        addShoots();
        test::MessageScope msgs;
        // The window exists before the shoot is made active, so titleBefore already shows the
        // active shoot and only later changes are compared.
        frmMain m;
        EntryLog log;
        if (!active.isEmpty())
            SetActiveShoot(active);
        const QString titleBefore = m.windowTitle();

        Dialogs dialogs;
        // Example: Registration with kSpring active asks nothing, while Shoot with kSpring active
        // still asks, because its pattern is AlwaysAsk.
        const bool asks = c.pattern == Pattern::AlwaysAsk || active.isEmpty();
        if (asks)
            dialogs << picked;
        // The agg answer is queued behind the shoot answer. When the shoot picker is closed or the
        // shoot is refused, it simply stays unused.
        if (isScoring(c))
            dialogs << kAggShot;
        c.run();
        QVERIFY(!dialogs.ranDry);

        // Which shoot the command works on, and whether it refused it.
        const QString shoot = asks ? picked : active;
        // Example: Registration, no shoot active, picks kFall: refused, one warning, no call and
        // no active shoot. Reports picking kFall is not refused, because only Activate tests for
        // aggs.
        const bool refused = c.pattern == Pattern::Activate && asks && shoot == kFall;
        QStringList expectedPrompts;
        if (asks)
            expectedPrompts << c.prompt;
        // The agg picker is reached only after a usable shoot, so a closed shoot picker or a
        // refusal leaves only the shoot prompt.
        if (isScoring(c) && !shoot.isEmpty() && !refused)
            expectedPrompts << QStringLiteral("Select an Agg for Scoring");
        QCOMPARE(dialogs.prompts(), expectedPrompts);
        if (asks) {
            const DialogRequest& picker = dialogs.asked.first();
            QCOMPARE(picker.title, QStringLiteral("Shoots"));
            // Activate rows expect the New button hidden whatever newShown says. Teams, for
            // instance, expects it shown and Reports hidden.
            QCOMPARE(picker.args.value(QStringLiteral("showNewButton")).toBool(),
                     c.pattern == Pattern::Activate ? false : c.newShown);
        }

        QStringList expectedCalls;
        // Example: Reports with none active picking kSpring expects "frmReport_ShowForm(" plus
        // kSpring plus ")". Scoring picking kSpring expects the same shape with kAggShot instead.
        if (!shoot.isEmpty() && !refused)
            expectedCalls << c.target + QLatin1Char('(') + (isScoring(c) ? kAggShot : shoot) + QLatin1Char(')');
        QCOMPARE(log.calls, expectedCalls);

        // A refusal is exactly one warning, carrying the command's own text and the shared title.
        if (refused) {
            QCOMPARE(msgs->shown.size(), 1);
            QCOMPARE(msgs->shown[0].kind, MessageKind::Warning);
            QCOMPARE(msgs->shown[0].prompt, c.warning);
            QCOMPARE(msgs->shown[0].title, kSetupIncomplete);
        } else {
            QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->titles().join(QLatin1Char(','))));
        }

        // Only pick and activate makes a picked shoot active.
        const QString activeAfter =
            !active.isEmpty() ? active : (c.pattern == Pattern::Activate && !refused ? picked : QString());
        QCOMPARE(gsActiveShootKey, activeAfter);
        if (active.isEmpty() && activeAfter.isEmpty())
            QCOMPARE(m.windowTitle(), titleBefore);
        // Only kSpring can reach this branch, because kFall is refused under Activate and the
        // other patterns never activate. That is why the expected title names kSpring's shoot.
        if (!activeAfter.isEmpty() && active.isEmpty()) {
            QCOMPARE(m.windowTitle(), kTitle + QStringLiteral(" - Shoot : Spring Open"));
            QVERIFY(m.menuItem(QStringLiteral("mnuFileCloseShoot"))->isEnabled());
        }
    }

    void activeShootIsNotTestedForAggs_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Registration") << "Registration";
        QTest::newRow("Flag Sharing") << "Flag Sharing";
        QTest::newRow("Bench Assign") << "Bench Assign";
    }

    void activeShootIsNotTestedForAggs()
    {
        // The active shoot goes to the window as it is: the bench-assignment
        // window makes its own test, and a deleted shoot is the window's to tell.
        QFETCH(QString, command);
        // Run for the three Activate commands that are not scoring ones.
        const ShootCommand& c = shootCommand(command);
        ShootsFolder folder;
        test::MessageScope msgs;
        EntryLog log;
        SetActiveShoot(kFall);
        Dialogs dialogs;
        c.run();
        // With a shoot active, no picker is asked, so kFall's missing aggs are never looked at.
        QVERIFY(dialogs.asked.isEmpty());
        QCOMPARE(log.calls, QStringList{c.target + QLatin1Char('(') + kFall + QLatin1Char(')')});

        // The key is still active after its row is gone. The command must pass it on unchanged and
        // show nothing.
        db::exec(QStringLiteral("DELETE FROM Shoot WHERE gShootKey = ?"), {kFall});
        log.calls.clear();
        c.run();
        QCOMPARE(log.calls, QStringList{c.target + QLatin1Char('(') + kFall + QLatin1Char(')')});
        QVERIFY(msgs->shown.isEmpty());
    }

    void scoringAggStep_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QString>("agg");
        QTest::addColumn<QString>("opened");
        QTest::newRow("toolbar, agg with shooters") << true << kAggShot << "frmScoring2_ShowForm";
        // The agg without shooters is refused by the scoring command itself, so no window entry is
        // called.
        QTest::newRow("toolbar, agg without shooters") << true << kAggEmpty << "";
        QTest::newRow("toolbar, agg picker closed") << true << "" << "";
        QTest::newRow("menu bar, agg with shooters") << false << kAggShot << "frmScoring_ShowForm";
        QTest::newRow("menu bar, agg without shooters") << false << kAggEmpty << "";
    }

    void scoringAggStep()
    {
        QFETCH(bool, grid);
        QFETCH(QString, agg);
        QFETCH(QString, opened);
        ShootsFolder folder;
        test::MessageScope msgs;
        EntryLog log;
        Dialogs dialogs;
        // No shoot is active, so kSpring answers the shoot picker and agg answers the agg picker.
        // An empty agg is a closed picker.
        dialogs << kSpring << agg;
        if (grid)
            maincmd::cmdScoring(true);
        else
            maincmd::mnuScoring1_Click();

        // The picked shoot is active whatever the agg step does.
        QCOMPARE(gsActiveShootKey, kSpring);
        QCOMPARE(dialogs.asked.size(), 2);
        const DialogRequest& aggPicker = dialogs.asked[1];
        QCOMPARE(aggPicker.prompt, QStringLiteral("Select an Agg for Scoring"));
        QCOMPARE(aggPicker.title, QStringLiteral("Aggs"));
        // The picker returns the agg key, shown with three columns, and without a New button.
        QCOMPARE(aggPicker.args.value(QStringLiteral("retField")).toString(), QStringLiteral("gAggKey"));
        QCOMPARE(aggPicker.args.value(QStringLiteral("dispFields")).toString(),
                 QStringLiteral("Description|Description;Distance|Distance;Shots|Shots"));
        QVERIFY(!aggPicker.args.value(QStringLiteral("showNewButton")).toBool());
        // The query lists the active shoot's aggs by date.
        const QStringList listed = test::rowTexts(
            aggPicker.args.value(QStringLiteral("sql")).toString(),
            [](const QSqlQuery& q) { return q.value(QStringLiteral("gAggKey")).toString(); },
            aggPicker.args.value(QStringLiteral("params")).toList());
        QCOMPARE(listed, (QStringList{kAggShot, kAggEmpty}));

        if (opened.isEmpty())
            QVERIFY(log.calls.isEmpty());
        else
            QCOMPARE(log.calls, QStringList{opened + QLatin1Char('(') + agg + QLatin1Char(')')});
        // Only the agg without shooters warns. A closed agg picker and a good agg both show
        // nothing.
        if (agg == kAggEmpty) {
            QCOMPARE(msgs->shown.size(), 1);
            QCOMPARE(msgs->shown[0].kind, MessageKind::Warning);
            QCOMPARE(msgs->shown[0].prompt,
                     QStringLiteral("No Shooters have been added to this shoot. You must register shooters before "
                                    "scoring."));
            QCOMPARE(msgs->shown[0].title, kSetupIncomplete);
        } else {
            QVERIFY(msgs->shown.isEmpty());
        }
    }

    void aggQueryTakesTheKeyAsAValue()
    {
        ShootsFolder folder;
        // A key holding a quote: if it were pasted into the SQL text instead of bound, the query
        // would change.
        const QString odd = QStringLiteral("{O'BRIEN}");
        db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName) VALUES (?, 'Odd')"), {odd});
        // The agg is inserted without a type and then tied to a type row of its own.
        db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey) VALUES ('{ODD-AGG}', ?)"), {odd});
        db::exec(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Description) VALUES ('{T}', 'Odd type')"));
        db::exec(QStringLiteral("UPDATE Agg SET gAggTypeKey = '{T}' WHERE gAggKey = '{ODD-AGG}'"));
        test::MessageScope msgs;
        EntryLog log;
        SetActiveShoot(odd);
        QCOMPARE(gsActiveShootKey, odd);
        Dialogs dialogs;
        // The odd shoot is active, so no shoot picker is asked. The one request is the agg picker,
        // which runs dry and returns empty, so nothing opens.
        maincmd::cmdScoring(true);
        QCOMPARE(dialogs.asked.size(), 1);
        const QString sql = dialogs.asked[0].args.value(QStringLiteral("sql")).toString();
        // The key must reach the query only through params, never through its text.
        QVERIFY(!sql.contains(odd));
        QSqlQuery q = db::exec(sql, dialogs.asked[0].args.value(QStringLiteral("params")).toList());
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("gAggKey")).toString(), QStringLiteral("{ODD-AGG}"));
        QVERIFY(!q.next());
    }

    void shootPickerArguments()
    {
        test::ProgramFolder folder;
        test::MessageScope msgs;
        EntryLog log;
        Dialogs dialogs;
        // The picker is closed. Only its arguments are checked, and no entry is called.
        dialogs << QString();
        maincmd::cmdShoot();
        QCOMPARE(dialogs.asked.size(), 1);
        const DialogRequest& r = dialogs.asked[0];
        QCOMPARE(r.prompt, QStringLiteral("Select a Shoot"));
        QCOMPARE(r.title, QStringLiteral("Shoots"));
        QCOMPARE(r.args.value(QStringLiteral("tableName")).toString(), QStringLiteral("Shoot"));
        QCOMPARE(r.args.value(QStringLiteral("retField")).toString(), QStringLiteral("gShootKey"));
        QCOMPARE(r.args.value(QStringLiteral("dispFields")).toString(),
                 QStringLiteral("ShootName|Shoot Name;StartDate|Start Date;EndDate|End Date"));
        // Sorted by start date descending.
        QCOMPARE(r.args.value(QStringLiteral("sortFields")).toString(), QStringLiteral("StartDate DESC"));
        QVERIFY(log.calls.isEmpty());
        QVERIFY(msgs->shown.isEmpty());
    }

    void editorPickers_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("retField");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("editor");
        QTest::newRow("organisation") << 0 << "Select an Organization" << "Organizations" << "Org" << "gOrgKey"
                                      << "Abbrev|Abbrev;OrgName|Name" << "Abbrev" << "frmOrg_ShowForm";
        QTest::newRow("range") << 1 << "Select a Range" << "Ranges" << "Range" << "gRangeKey"
                               << "RangeName|Name;City|City;State|State" << "RangeName" << "frmRange_ShowForm";
    }

    void editorPickers()
    {
        QFETCH(int, which);
        QFETCH(QString, prompt);
        QFETCH(QString, title);
        QFETCH(QString, table);
        QFETCH(QString, retField);
        QFETCH(QString, columns);
        QFETCH(QString, sort);
        QFETCH(QString, editor);
        // Both handlers take no arguments, so either can be held in the same function pointer.
        const auto run = which == 0 ? maincmd::mnuEditOrganization_Click : maincmd::mnuEditRange_Click;
        test::ProgramFolder folder;
        test::MessageScope msgs;
        EntryLog log;
        Dialogs dialogs;
        // The first run gets a key and opens the editor on it. The second run gets a closed picker
        // and must open nothing.
        dialogs << QStringLiteral("{KEY}") << QString();
        run(); // a key: the editor on it
        run(); // closed: nothing
        QCOMPARE(dialogs.asked.size(), 2);
        const DialogRequest& r = dialogs.asked[0];
        QCOMPARE(r.prompt, prompt);
        QCOMPARE(r.title, title);
        QCOMPARE(r.args.value(QStringLiteral("tableName")).toString(), table);
        QCOMPARE(r.args.value(QStringLiteral("retField")).toString(), retField);
        QCOMPARE(r.args.value(QStringLiteral("dispFields")).toString(), columns);
        QCOMPARE(r.args.value(QStringLiteral("sortFields")).toString(), sort);
        QCOMPARE(r.args.value(QStringLiteral("showNewButton")).toBool(), true);
        // A single call: the closed picker's run adds none.
        QCOMPARE(log.calls, QStringList{editor + QStringLiteral("({KEY})")});
        QVERIFY(msgs->shown.isEmpty());
    }

    // --- Not available yet -------------------------------------------------------

    void emptyEntrySaysNotAvailable_data()
    {
        // menuItem finds no action for toolbar keys, and the test then falls back to the toolbar
        // button of that key.
        QTest::addColumn<QString>("item");  // menu item or toolbar key
        QTest::addColumn<QString>("title");
        const QList<QPair<const char*, const char*>> rows{
            {"SHOOT", "Shoot"},
            {"REGISTRATION", "Registration"},
            {"FLAGSHARING", "Flag Sharing"},
            {"ASSIGN", "Bench Assign"},
            {"SCORING", "Scoring"},
            {"REPORTS", "Reports"},
            {"SHOOTER", "Shooter"},
            {"mnuScoring1", "Scoring for Old Farts"},
            {"mnuEquipmentList", "Equipment List"},
            {"mnuToolsTargetLabels", "Target Labels"},
            {"mnuCashOption", "Cash Option"},
            {"mnuTeams", "Teams"},
            {"mnuGamesGenerateShooterPoints", "Generate Shooter Points"},
            {"mnuExportShoot", "Export Shoot"},
            {"mnuImportShoot", "Import Shoot"},
            {"mnuExportShooters", "Export Shooters"},
            {"mnuImportShooterUpdate", "Import Shooter Update"},
            {"mnuEmailArchiveResults", "Email Archive Results"},
            {"mnuDataPurgeShootData", "Purge Shoot Data"},
            {"mnuEditOrganization", "Organization"},
            {"mnuEditRange", "Range"},
            {"mnuEditShooter", "Shooter"},
            {"mnuSettings", "Settings"},
            {"mnuHelpAbout", "About"},
        };
        for (const auto& [item, title] : rows)
            QTest::newRow(item) << item << title;
    }

    void emptyEntrySaysNotAvailable()
    {
        // Through the window's own items and buttons: every one is connected,
        // and an empty entry never pretends to succeed.
        QFETCH(QString, item);
        QFETCH(QString, title);
        // Sets an admin command line before the window is built, so the admin item among the rows
        // exists to be triggered.
        appenv::setCommandLine(QStringLiteral("/ADMIN"));
        ShootsFolder folder;
        test::MessageScope msgs;
        frmMain m;
        m.show();
        EntryLog log;
        // Emptied after the log has saved the real table, so the log's destructor still restores
        // it.
        EntryLog::clearAll();
        Dialogs dialogs;
        // A triggered action runs at once. A button click is dispatched later, hence the wait
        // before the checks.
        if (QAction* a = m.menuItem(item)) {
            a->trigger();
        } else {
            QToolButton* b = m.toolbarButton(item);
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
            QTRY_COMPARE(msgs->shown.size(), 1);
            // After the message, the toolbar is enabled again rather than left disabled by the
            // failed command.
            QVERIFY(m.toolbar()->isEnabled());
        }
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].kind, MessageKind::Information);
        QCOMPARE(msgs->shown[0].prompt, QStringLiteral("This function is not available yet."));
        QCOMPARE(msgs->shown[0].title, title);
        QVERIFY(dialogs.asked.isEmpty());
        // An empty entry stops the command before any picker, and no shoot becomes active.
        QVERIFY(gsActiveShootKey.isEmpty());
    }

    void shootPickerNewWithoutShootEditor()
    {
        // New opens the shoot editor; without one the user is told so.
        test::ProgramFolder folder;
        test::MessageScope msgs;
        EntryLog log;
        // Cleared after EntryLog is built, so the destructor brings the real slot back.
        entries().frmShoot_ShowForm = nullptr;
        Dialogs dialogs;
        // The answer the picker gives for its New button.
        dialogs << QStringLiteral("NEW");
        // Teams is ActiveOrPick with New shown. New must end in the "not available" message titled
        // Shoot, not in a Teams call.
        maincmd::mnuTeams_Click();
        QVERIFY(log.calls.isEmpty());
        QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Shoot")});
        QCOMPARE(msgs->shown[0].prompt, QStringLiteral("This function is not available yet."));
    }

    void shootPickerNewOpensTheShootEditor()
    {
        ShootsFolder folder;
        test::MessageScope msgs;
        EntryLog log;
        Dialogs dialogs;
        dialogs << QStringLiteral("NEW") << QStringLiteral("NEW");
        maincmd::mnuCashOption_Click();
        maincmd::cmdShoot();
        // New carries no key, so each of the two commands records the editor call with empty
        // parentheses.
        QCOMPARE(log.calls, (QStringList{QStringLiteral("frmShoot_ShowForm()"), QStringLiteral("frmShoot_ShowForm()")}));
        // New opens the editor without choosing a shoot, so nothing becomes active.
        QVERIFY(gsActiveShootKey.isEmpty());
        QVERIFY(msgs->shown.isEmpty());
    }

    // --- Toolbar -------------------------------------------------------------------

    void toolbarCaptions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("call");
        // Captions keep their accelerator ampersands. The dispatch matches the caption exactly as
        // the button would pass it.
        QTest::newRow("Shoot") << "Shoo&t..." << "frmShoot_ShowForm(" + kSpring + ")";
        QTest::newRow("Registration") << "&Registration..." << "frmRegistration_ShowForm(" + kSpring + ")";
        QTest::newRow("Flag Sharing") << "&Flag Sharing..." << "frmFlagSharing_ShowForm(" + kSpring + ")";
        QTest::newRow("Bench Assign") << "Bench Assign..." << "frmAssign2_ShowForm(" + kSpring + ")";
        QTest::newRow("Scoring") << "Scoring..." << "frmScoring2_ShowForm(" + kAggShot + ")";
        QTest::newRow("Reports") << "Reports..." << "frmReport_ShowForm(" + kSpring + ")";
        QTest::newRow("Shooter") << "Shooter..." << "SearchShooter()";
        QTest::newRow("Export, which no button carries") << "Export..." << "frmExport_ShowForm(" + kSpring + ")";
        // Matching ignores case: a lower-case caption reaches the same command.
        QTest::newRow("compared upper-cased") << "reports..." << "frmReport_ShowForm(" + kSpring + ")";
        // Without the dots the caption matches nothing, and no entry is called.
        QTest::newRow("no such caption") << "Reports" << "";
    }

    void toolbarCaptions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, call);
        ShootsFolder folder;
        test::MessageScope msgs;
        EntryLog log;
        Dialogs dialogs;
        // No shoot is active, so every command that asks gets kSpring, and scoring's agg picker
        // gets kAggShot.
        dialogs << kSpring << kAggShot;
        QToolBar bar;
        maincmd::Toolbar1_ButtonClick(&bar, caption);
        QCOMPARE(log.calls, call.isEmpty() ? QStringList{} : QStringList{call});
        // The standalone bar is enabled again after each caption, even one that matched nothing.
        QVERIFY(bar.isEnabled());
        QVERIFY(msgs->shown.isEmpty());
    }

    void toolbarDisabledWhileACommandRunsAndEnabledAfterAnError()
    {
        ShootsFolder folder;
        test::MessageScope msgs;
        frmMain m;
        m.show();
        EntryLog log;
        bool enabledInside = true;
        bool buttonEnabledInside = true;
        // Records, from inside the running command, whether the toolbar and one of its buttons
        // were usable, then fails with a raised error.
        entries().frmReport_ShowForm = [&](const QString&) {
            enabledInside = m.toolbar()->isEnabled();
            // isEnabledTo checks the button against every ancestor up to the main window, not only
            // its own flag.
            buttonEnabledInside = m.toolbarButton(QStringLiteral("SHOOT"))->isEnabled()
                                  && m.toolbarButton(QStringLiteral("SHOOT"))->isEnabledTo(&m);
            raise(3021, QStringLiteral("Either BOF or EOF is True."));
        };
        // With a shoot active, Reports asks no picker and goes straight to the failing entry.
        SetActiveShoot(kSpring);
        Dialogs dialogs;
        QTest::mouseClick(m.toolbarButton(QStringLiteral("REPORTS")), Qt::LeftButton);
        QTRY_COMPARE(msgs->shown.size(), 1);
        QVERIFY(!enabledInside);
        QVERIFY(!buttonEnabledInside);
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Application Error"));
        // The error is reported under the toolbar dispatcher's name, with the raised number, in
        // the application error box.
        QVERIFY(msgs->shown[0].prompt.startsWith(
            QStringLiteral("Error in Module frmMain Procedure Toolbar1_ButtonClick\r\nError Number 3021")));
        QVERIFY(m.toolbar()->isEnabled());

        // A click while the toolbar is disabled starts nothing.
        log.calls.clear();
        // A replacement that only records the key, so the calls below can be counted.
        entries().frmReport_ShowForm = [&](const QString& k) { log.calls << k; };
        m.toolbar()->setEnabled(false);
        // The signal is emitted directly, past the disabled button, to show that the handler
        // itself ignores a disabled toolbar.
        emit m.toolbarCommand(QStringLiteral("REPORTS"));
        QCoreApplication::processEvents();
        QVERIFY(log.calls.isEmpty());
        m.toolbar()->setEnabled(true);
        // Once the toolbar is enabled again, the same command runs with the active shoot's key.
        QTest::mouseClick(m.toolbarButton(QStringLiteral("REPORTS")), Qt::LeftButton);
        QTRY_COMPARE(log.calls, QStringList{kSpring});
        QVERIFY(dialogs.asked.isEmpty());
    }

    void menuCommandErrorsAreReportedUnderTheirHandler_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("handler");
        QTest::newRow("Scoring for Old Farts") << "mnuScoring1" << "mnuScoring1_Click";
        QTest::newRow("Equipment List") << "mnuEquipmentList" << "mnuEquipmentList_Click";
        QTest::newRow("Cash Option") << "mnuCashOption" << "mnuCashOption_Click";
        QTest::newRow("Teams") << "mnuTeams" << "mnuTeams_Click";
        // Import Shoot is reported under this name, not under its menu item's click name.
        QTest::newRow("Import Shoot") << "mnuImportShoot" << "ImportShootData";
        QTest::newRow("Export Shooters") << "mnuExportShooters" << "mnuExportShooters_Click";
        QTest::newRow("Import Shooter Update") << "mnuImportShooterUpdate" << "mnuImportShooterUpdate_Click";
    }

    void menuCommandErrorsAreReportedUnderTheirHandler()
    {
        QFETCH(QString, item);
        QFETCH(QString, handler);
        ShootsFolder folder;
        test::MessageScope msgs;
        frmMain m;
        EntryLog log;
        // A generic lambda fits every slot signature, so one failing body can replace key entries
        // and file operations alike.
        const auto fail = [](auto&&...) -> bool { raise(3021, QStringLiteral("No current record.")); };
        entries().frmScoring_ShowForm = fail;
        entries().frmEquipmentList_ShowForm = fail;
        entries().frmCashOption_ShowForm = fail;
        entries().frmTeams_ShowForm = fail;
        entries().bImportShoot = fail;
        entries().bExportShooterData = fail;
        entries().bImportShooterData = fail;
        SetActiveShoot(kSpring);
        Dialogs dialogs;
        // Answers each dialog as it comes: the agg picker gets kAggShot, and every file chooser
        // gets a path inside the folder. This works only because onAsk runs before the queue is
        // read.
        dialogs.onAsk = [&](const DialogRequest& r) {
            dialogs.answers.enqueue(r.prompt == QLatin1String("Select an Agg for Scoring")
                                        ? kAggShot
                                        : folder.file(QStringLiteral("new.vns")));
        };
        m.menuItem(item)->trigger();
        // Exactly one message, the handler's error box, and nothing from the file operations' own
        // reporting.
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Application Error"));
        QVERIFY2(msgs->shown[0].prompt.startsWith(QStringLiteral("Error in Module frmMain Procedure ") + handler
                                                  + QStringLiteral("\r\n")),
                 qPrintable(msgs->shown[0].prompt));
    }

    void commandEndsWhenTheMainWindowClosesMeanwhile()
    {
        // The user closes the program while the picker is open: the command
        // touches neither the closed window nor the closed connection.
        ShootsFolder folder;
        test::MessageScope msgs;
        QPointer<frmMain> m = new frmMain;
        m->show();
        EntryLog log;
        Dialogs dialogs;
        // The window is closed and its deferred deletion flushed while the picker is still open.
        // The queued kSpring is returned only after the window is gone.
        dialogs.onAsk = [&](const DialogRequest&) {
            m->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        dialogs << kSpring;
        QTest::mouseClick(m->toolbarButton(QStringLiteral("REGISTRATION")), Qt::LeftButton);
        // The click is handled later, so the test waits for the picker and then for the window's
        // deletion.
        QTRY_COMPARE(dialogs.asked.size(), 1);
        QTRY_VERIFY(!m);
        QCoreApplication::processEvents();
        // The answer arrives after the close, yet it must open nothing and activate nothing.
        QVERIFY(log.calls.isEmpty());
        QVERIFY(gsActiveShootKey.isEmpty());
        QVERIFY(msgs->shown.isEmpty());
    }

    void toolbarDestroyedDuringTheCommand()
    {
        test::ProgramFolder folder;
        test::MessageScope msgs;
        EntryLog log;
        QPointer<QToolBar> bar = new QToolBar;
        // The entry deletes the very toolbar the dispatch was given. The QPointer shows it was
        // deleted, and no error follows.
        entries().SearchShooter = [&] { delete bar.data(); };
        maincmd::Toolbar1_ButtonClick(bar, QStringLiteral("Shooter..."));
        QVERIFY(!bar);
        QVERIFY(msgs->shown.isEmpty());
    }

    // --- Purge, points, files --------------------------------------------------------

    void purgeGuard_data()
    {
        QTest::addColumn<QString>("other"); // another loaded window
        QTest::addColumn<bool>("shown");
        QTest::newRow("only the main window") << "" << true;
        QTest::newRow("a child window") << "frmRegistration" << true;
        // A loaded but hidden window still blocks the purge: refused below depends only on the
        // name.
        QTest::newRow("a hidden window") << "frmScoring2" << false;
        QTest::newRow("a window named like the main one in another case") << "FRMMAIN" << true;
    }

    void purgeGuard()
    {
        QFETCH(QString, other);
        QFETCH(bool, shown);
        test::ProgramFolder folder;
        test::MessageScope msgs;
        frmMain m;
        m.show();
        EntryLog log;
        QWidget* w = nullptr;
        if (!other.isEmpty()) {
            // Registered hidden first. ShowChild then shows it when the row asks for a shown
            // window.
            w = loadedWindow(other.toLatin1().constData(), false);
            if (shown)
                ShowChild(w);
        }
        m.menuItem(QStringLiteral("mnuDataPurgeShootData"))->trigger();
        // A window named FRMMAIN in any case is taken for the main window.
        const bool refused = !other.isEmpty() && other != QLatin1String("FRMMAIN");
        // Example: frmScoring2 hidden gives refused = true, one warning and no purge call. FRMMAIN
        // gives the purge call.
        if (refused) {
            QVERIFY(log.calls.isEmpty());
            QCOMPARE(msgs->shown.size(), 1);
            QCOMPARE(msgs->shown[0].kind, MessageKind::Warning);
            QCOMPARE(msgs->shown[0].prompt, QStringLiteral("Please close all other windows before purging shoot data."));
            QCOMPARE(msgs->shown[0].title, QStringLiteral("Unable to Continue"));
        } else {
            QCOMPARE(log.calls, QStringList{QStringLiteral("frmPurgeShootData_Show()")});
            QVERIFY(msgs->shown.isEmpty());
        }
    }

    void generateShooterPoints_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<bool>("runs");
        QTest::newRow("a region") << "NE" << true;
        // Both this answer and an empty region stop the command after its prompts.
        QTest::newRow("region cancelled") << "CANCEL" << false;
        QTest::newRow("region empty") << "" << false;
    }

    void generateShooterPoints()
    {
        QFETCH(QString, region);
        QFETCH(bool, runs);
        // The admin switch, here in lower case after a program name, makes the points item visible
        // and enabled.
        appenv::setCommandLine(QStringLiteral("vorlane.exe /admin"));
        test::ProgramFolder folder;
        test::MessageScope msgs;
        frmMain m;
        QAction* points = m.menuItem(QStringLiteral("mnuGamesGenerateShooterPoints"));
        QVERIFY(points->isVisible());
        QVERIFY(points->isEnabled());
        EntryLog log;
        QString waitText;
        // Records the call and the title of the wait window if one is loaded at that moment, which
        // shows it is up while the entry runs.
        entries().GenerateShooterPoints = [&](const QString& r, const QString& s, const QString& e) {
            log.calls << QStringLiteral("GenerateShooterPoints(%1|%2|%3)").arg(r, s, e);
            if (QWidget* w = forms::find(QStringLiteral("frmUserMsg")))
                waitText = w->windowTitle();
        };
        Dialogs dialogs;
        // Region, start and end, in the order the prompts are asked.
        dialogs << region << QStringLiteral("01/01/2024") << QStringLiteral("12/31/2024");
        points->trigger();
        // All three prompts are asked whatever the first answer was.
        QCOMPARE(dialogs.prompts(), (QStringList{QStringLiteral("Enter Region Code"), QStringLiteral("Enter Start Date"),
                                                 QStringLiteral("Enter End Date")}));
        // The expected input length of each prompt: 5 for the region code and 10 for each date.
        const QList<int> lengths{5, 10, 10};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(dialogs.asked[i].kind, QStringLiteral("GetInput"));
            QCOMPARE(dialogs.asked[i].title, QStringLiteral("Generate Shooter Points"));
            QCOMPARE(dialogs.asked[i].args.value(QStringLiteral("sRetType")).toString(), QStringLiteral("S"));
            QCOMPARE(dialogs.asked[i].args.value(QStringLiteral("iRetLen")).toInt(), lengths[i]);
            QCOMPARE(dialogs.asked[i].args.value(QStringLiteral("sDefault")).toString(), QString());
        }
        if (runs) {
            QCOMPARE(log.calls, QStringList{QStringLiteral("GenerateShooterPoints(NE|01/01/2024|12/31/2024)")});
            QCOMPARE(waitText, QStringLiteral("Generating Shooter Points For NE Region"));
        } else {
            QVERIFY(log.calls.isEmpty());
        }
        // The wait window is gone once the command returns, whether or not the entry ran.
        QVERIFY(!IsFormLoaded(QStringLiteral("frmUserMsg")));
        QVERIFY(msgs->shown.isEmpty());
    }

    void generateShooterPointsFailingLeavesNoWaitWindow()
    {
        test::ProgramFolder folder;
        test::MessageScope msgs;
        EntryLog log;
        // Fails from inside the entry, after the wait window would have been shown.
        entries().GenerateShooterPoints = [](const QString&, const QString&, const QString&) {
            raise(13, QStringLiteral("Type mismatch"));
        };
        Dialogs dialogs;
        dialogs << QStringLiteral("NE") << QStringLiteral("x") << QStringLiteral("y");
        maincmd::mnuGamesGenerateShooterPoints_Click();
        // The failure must not leave the wait window loaded, and it is reported once under the
        // click handler.
        QVERIFY(!IsFormLoaded(QStringLiteral("frmUserMsg")));
        QCOMPARE(msgs->shown.size(), 1);
        QVERIFY(msgs->shown[0].prompt.startsWith(
            QStringLiteral("Error in Module frmMain Procedure mnuGamesGenerateShooterPoints_Click\r\n")));
    }

    void importShoot()
    {
        test::ProgramFolder folder;
        test::MessageScope msgs;
        EntryLog log;
        log.fileAnswer = false; // the importer tells its own outcome
        Dialogs dialogs;
        const QString path = folder.file(QStringLiteral("Spring.vnl"));
        // The second run gets a closed chooser and must call nothing.
        dialogs << path << QString();
        maincmd::mnuImportShoot_Click();
        maincmd::mnuImportShoot_Click(); // chooser cancelled
        QCOMPARE(dialogs.asked.size(), 2);
        const DialogRequest& r = dialogs.asked[0];
        QCOMPARE(r.kind, QStringLiteral("OpenFile"));
        QCOMPARE(r.title, QStringLiteral("Select Shoot File to Import"));
        QCOMPARE(r.args.value(QStringLiteral("filter")).toString(),
                 QStringLiteral("Vorlane (*.vnl)|*.vnl|All Files (*.*)|*.*"));
        QCOMPARE(r.args.value(QStringLiteral("fileName")).toString(), QString());
        // Import requires an existing file and folder, unlike export, which only requires the
        // folder.
        QVERIFY(r.args.value(QStringLiteral("fileMustExist")).toBool());
        QVERIFY(r.args.value(QStringLiteral("pathMustExist")).toBool());
        QCOMPARE(log.calls, QStringList{QStringLiteral("bImportShoot(") + path + QLatin1Char(')')});
        QVERIFY(msgs->shown.isEmpty());
    }

    void exportShooters_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("new file, written") << false << false << true << true;
        QTest::newRow("new file, writing fails") << false << false << true << false;
        QTest::newRow("existing file, overwrite Yes") << true << true << true << true;
        QTest::newRow("existing file, overwrite No") << true << false << false << false;
    }

    void exportShooters()
    {
        QFETCH(bool, fileThere);
        QFETCH(bool, overwrite);
        QFETCH(bool, writes);
        QFETCH(bool, succeeds);
        test::ProgramFolder folder;
        test::MessageScope msgs;
        EntryLog log;
        log.fileAnswer = succeeds;
        // Appended after a line break to the warning's text when the write fails.
        log.fileError = QStringLiteral("Disk full");
        const QString path = folder.file(QStringLiteral("Shooters.vns"));
        if (fileThere) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Only an existing file draws the overwrite question, answered Yes or No as the row
            // says.
            msgs->answer(overwrite);
        }
        Dialogs dialogs;
        dialogs << path;
        maincmd::mnuExportShooters_Click();

        QCOMPARE(dialogs.asked.size(), 1);
        const DialogRequest& r = dialogs.asked[0];
        QCOMPARE(r.title, QStringLiteral("Select Shooter Update File to Export"));
        // The suggested name carries the current date as yyyyMMdd, so the expected value is built
        // the same way at run time.
        QCOMPARE(r.args.value(QStringLiteral("fileName")).toString(),
                 QStringLiteral("VorlaneShooters") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                     + QStringLiteral(".vns"));
        QCOMPARE(r.args.value(QStringLiteral("filter")).toString(),
                 QStringLiteral("Vorlane Shooter File (*.vns)|*.vns|All Files (*.*)|*.*"));
        QVERIFY(!r.args.value(QStringLiteral("fileMustExist")).toBool());
        QVERIFY(r.args.value(QStringLiteral("pathMustExist")).toBool());

        // Messages in order: the overwrite question when the file exists, then success or the
        // error when the write happens. Example: existing file, No gives only the question and no
        // call.
        QList<test::ScriptedMessages::Shown> expected;
        if (fileThere)
            expected.append({MessageKind::Question,
                             path + QStringLiteral(" already exists. Do you wish to overwrite this file?"),
                             QStringLiteral("Confirm File Overwrite")});
        if (writes && succeeds)
            expected.append({MessageKind::Information, QStringLiteral("Shooter data exported to ") + path,
                             QStringLiteral("Shooter Export Complete")});
        if (writes && !succeeds)
            expected.append({MessageKind::Warning, QStringLiteral("Error exporting shooter data.\r\nDisk full"),
                             QStringLiteral("Shooter Export Error")});
        QCOMPARE(msgs->shown.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(msgs->shown[i].kind, expected[i].kind);
            QCOMPARE(msgs->shown[i].prompt, expected[i].prompt);
            QCOMPARE(msgs->shown[i].title, expected[i].title);
        }
        QCOMPARE(log.calls, writes ? QStringList{QStringLiteral("bExportShooterData(") + path + QLatin1Char(')')}
                                   : QStringList{});
    }

    void importShooterUpdate_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("imported") << "/tmp/x.vns" << true;
        QTest::newRow("import fails") << "/tmp/x.vns" << false;
        QTest::newRow("chooser cancelled") << "" << false;
    }

    void importShooterUpdate()
    {
        QFETCH(QString, path);
        QFETCH(bool, succeeds);
        test::ProgramFolder folder;
        test::MessageScope msgs;
        EntryLog log;
        log.fileAnswer = succeeds;
        log.fileError = QStringLiteral("Bad block");
        Dialogs dialogs;
        dialogs << path;
        maincmd::mnuImportShooterUpdate_Click();
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(dialogs.asked[0].title, QStringLiteral("Select Shooter Update File to Import"));
        // The suggested name is the same one the program computes with DefaultShooterFileName.
        QCOMPARE(dialogs.asked[0].args.value(QStringLiteral("fileName")).toString(),
                 maincmd::DefaultShooterFileName());
        QVERIFY(!dialogs.asked[0].args.value(QStringLiteral("fileMustExist")).toBool());
        // A cancelled chooser ends the command with no call and no message.
        if (path.isEmpty()) {
            QVERIFY(log.calls.isEmpty());
            QVERIFY(msgs->shown.isEmpty());
            return;
        }
        QCOMPARE(log.calls, QStringList{QStringLiteral("bImportShooterData(") + path + QLatin1Char(')')});
        if (succeeds) {
            // Success is silent here, unlike export, which confirms with a message.
            QVERIFY(msgs->shown.isEmpty());
        } else {
            QCOMPARE(msgs->shown.size(), 1);
            QCOMPARE(msgs->shown[0].kind, MessageKind::Warning);
            QCOMPARE(msgs->shown[0].prompt, QStringLiteral("Error importing shooter data.\r\nBad block"));
            QCOMPARE(msgs->shown[0].title, QStringLiteral("Shooter Import Error"));
        }
    }

    void commandsWithoutAKey_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("call");
        QTest::newRow("Edit > Shooter") << "mnuEditShooter" << "SearchShooter()";
        QTest::newRow("Email Archive Results") << "mnuEmailArchiveResults" << "frmEmailArchiveResults_ShowForm()";
        QTest::newRow("Settings") << "mnuSettings" << "frmSettings_Show()";
        QTest::newRow("About") << "mnuHelpAbout" << "frmAbout_Show()";
    }

    void commandsWithoutAKey()
    {
        QFETCH(QString, item);
        QFETCH(QString, call);
        ShootsFolder folder;
        test::MessageScope msgs;
        frmMain m;
        // A shoot is active, yet these entries take no key and ask no picker.
        SetActiveShoot(kSpring);
        EntryLog log;
        Dialogs dialogs;
        m.menuItem(item)->trigger();
        QCOMPARE(log.calls, QStringList{call});
        QVERIFY(dialogs.asked.isEmpty());
        QVERIFY(msgs->shown.isEmpty());
    }

    // No EntryLog here, so the real entries open the real editor windows.
    void editorsOpenTheirWindows()
    {
        // The filled entries reach the real editors and the About box.
        ShootsFolder folder;
        const QString org = QStringLiteral("{66666666-6666-6666-6666-666666666666}");
        const QString range = QStringLiteral("{77777777-7777-7777-7777-777777777777}");
        db::exec(QStringLiteral("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES (?, 'NBRSA', 'National')"), {org});
        db::exec(QStringLiteral("INSERT INTO Range (gRangeKey, RangeName) VALUES (?, 'Pine Hill')"), {range});
        test::MessageScope msgs;
        frmMain m;
        m.show();
        Dialogs dialogs;
        // Answers in trigger order: the organization picker, the range picker and the shoot
        // picker.
        dialogs << org << range << kSpring;
        m.menuItem(QStringLiteral("mnuEditOrganization"))->trigger();
        QVERIFY(IsFormLoaded(QStringLiteral("frmOrg")));
        m.menuItem(QStringLiteral("mnuEditRange"))->trigger();
        QVERIFY(IsFormLoaded(QStringLiteral("frmRange")));
        maincmd::cmdShoot();
        QVERIFY(IsFormLoaded(QStringLiteral("frmShoot")));

        QString about;
        // Accepts the About box as soon as it is shown, recording its object name to prove it was
        // the About box.
        test::onNextModal([&](QWidget* w) {
            about = w->objectName();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->accept();
        });
        m.menuItem(QStringLiteral("mnuHelpAbout"))->trigger();
        QCOMPARE(about, QStringLiteral("frmAbout"));
        // After being accepted, the About box is no longer loaded.
        QVERIFY(!IsFormLoaded(QStringLiteral("frmAbout")));
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->titles().join(QLatin1Char(','))));
    }

    void hiddenItems()
    {
        test::MessageScope msgs;
        frmMain m;
        QVERIFY(!m.menuItem(QStringLiteral("mnuToolsSynchronize"))->isVisible());
        QVERIFY(!m.menuItem(QStringLiteral("mnuShootSetup"))->isVisible());
        // A hidden item can still be triggered, and it shows the under-construction notice rather
        // than nothing.
        m.menuItem(QStringLiteral("mnuToolsSynchronize"))->trigger();
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].kind, MessageKind::Information);
        QCOMPARE(msgs->shown[0].prompt, QStringLiteral("This feature is not yet available."));
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Feature Under Construction"));
        // The help item would start a program this platform does not have: it runs nothing.
        msgs->clear();
        m.menuItem(QStringLiteral("mnuShootSetup"))->trigger();
        QVERIFY(msgs->shown.isEmpty());
    }
};

// Creates the application object and runs every private slot of TestMainCommands.
QTEST_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
