// The shooter editor and its memberships, driven through the window.
#include "../shooterfixture.h"
#include "shooterwidgets.h"
#include "platform/connection.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/textfit.h"
#include "setup/shooterdata.h"
#include "setup/ui/shooterwindow.h"
#include "shell/ui/mainwindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QSqlQuery>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include "platform/ui/dbgrid.h"
#include <QTest>

using namespace vl;
using test::box;
using test::cmd;

namespace {

// Enabled states of Delete, Save, Save && Close, Search, Cancel, Add Org,
// Edit Org, Remove Org as a string of 0 and 1.
QString states(QWidget* w)
{
    // One character per button, in the order of the list, with 1 for enabled; for a new shooter
    // 01101000 means only Save, Save && Close and Cancel are enabled.
    QString s;
    for (const char* n : {"cmdDelete", "cmdSave", "cmdSaveAndClose", "cmdSearch", "cmdCancel", "cmdAddOrg",
                          "cmdEditOrg", "cmdRemoveOrg"})
        s += cmd(w, n)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Returns the first value of a query as text through shooterdata::ValueText, so stored numbers
// such as 1234567890 compare as strings.
QString column(const QString& sql, const QVariantList& params = {})
{
    return shooterdata::ValueText(db::scalar(sql, params));
}


} // namespace

// init and cleanup wrap every slot: startEach and stopEach around it, and a dialog hook installed
// for its span that records picker requests and hands out queued picks.
class TestShooter : public test::ShooterFolderTest {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(startEach());
        // The hook records each request and answers with the next queued pick, or with an empty
        // string when none is queued; the hook it replaces is kept for cleanup.
        m_previousHook = installDialogHook([this](const DialogRequest& r) -> std::optional<QString> {
            m_requests << r;
            if (m_pickAnswers.isEmpty())
                return QString();
            return m_pickAnswers.takeFirst();
        });
    }
    void cleanup()
    {
        // instance() is null when a slot already closed the window; otherwise the window is
        // deleted here so the next slot starts without one.
        if (frmShooter* w = frmShooter::instance()) {
            // Leave without questions.
            w->ClearShooterData();
            delete w;
        }
        // This puts back the hook saved in init and empties both queues, so requests and picks do
        // not carry into the next slot.
        installDialogHook(m_previousHook);
        m_requests.clear();
        m_pickAnswers.clear();
        stopEach();
    }

    // A new shooter: refused saves write nothing; the corrected save stores
    // one Shooter and one ShooterAddress row under a new key.
    void newShooterFailedThenCorrected()
    {
        test::MessageScope msgs;
        frmShooter* w = test::showForm<frmShooter>();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Shooter"));
        // A window opened with no key starts in New mode.
        QCOMPARE(w->editMode(), EditorMode::New);
        QCOMPARE(states(w), QStringLiteral("01101000"));

        QTest::keyClicks(box(w, "txtFirstName"), QStringLiteral("amos"));
        // The full name is built as the parts change: amos followed by four spaces, one after each
        // of the four name parts, three of which are empty.
        QCOMPARE(box(w, "txtFullName")->text(), QStringLiteral("amos    "));
        QCOMPARE(w->editMode(), EditorMode::New);
        cmd(w, "cmdSave")->click();
        // The missing last name is refused before any insert.
        QCOMPARE(msgs->last()->title, QStringLiteral("Last Name Required"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("You must provide a Last Name!"));
        QCOMPARE(test::rowCount(QStringLiteral("Shooter")), 0);

        QTest::keyClicks(box(w, "txtLastName"), QStringLiteral("Kestrel"));
        // setText skips the key filter that keyFilters shows dropping letters, so the letter
        // reaches the save.
        box(w, "txtSSId")->setText(QStringLiteral("12a")); // pasted, not typed
        cmd(w, "cmdSave")->click();
        // The non-numeric SS id fails inside the save with an Application Error whose prompt names
        // the procedure.
        QCOMPARE(msgs->last()->title, QStringLiteral("Application Error"));
        QVERIFY(msgs->last()->prompt.contains(QStringLiteral("Procedure SaveShooterData")));
        // The mode stays New after the failure, so the next save still inserts rather than
        // updates.
        QCOMPARE(w->editMode(), EditorMode::New);
        QCOMPARE(test::rowCount(QStringLiteral("Shooter")), 0);
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress")), 0);

        box(w, "txtSSId")->setText(QStringLiteral("1234567890"));
        box(w, "txtCity")->setText(QStringLiteral("Tulsa"));
        cmd(w, "cmdSave")->click();
        // A successful save switches the window to View and gives it the new key.
        QCOMPARE(w->editMode(), EditorMode::View);
        QCOMPARE(test::rowCount(QStringLiteral("Shooter")), 1);
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress")), 1);
        const QString key = w->shooterKey();
        QVERIFY(!key.isEmpty());
        QCOMPARE(column(QStringLiteral("SELECT LastName FROM Shooter WHERE gShooterKey = ?"), {key}),
                 QStringLiteral("Kestrel"));
        // No WHERE clause is needed, because the table holds just this one row.
        QCOMPARE(column(QStringLiteral("SELECT FullName FROM Shooter"), {}), QStringLiteral("amos   Kestrel "));
        QCOMPARE(column(QStringLiteral("SELECT SSId FROM Shooter"), {}), QStringLiteral("1234567890"));
        QCOMPARE(column(QStringLiteral("SELECT City FROM ShooterAddress WHERE gShooterKey = ?"), {key}),
                 QStringLiteral("Tulsa"));
        // View mode on the new row: Delete, Search and Add Org; no memberships yet.
        QCOMPARE(states(w), QStringLiteral("10010100"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Shooter"));

        // A further change is an edit of the same shooter.
        QTest::keyClicks(box(w, "txtMiddleName"), QStringLiteral("B"));
        // Any change to a saved shooter means Edit mode; 01101100 means Save, Save && Close,
        // Cancel and Add Org are enabled.
        QCOMPARE(w->editMode(), EditorMode::Edit);
        QCOMPARE(states(w), QStringLiteral("01101100"));
        cmd(w, "cmdSave")->click();
        // There is still one row, so the second save updated the stored shooter; the middle B
        // follows the empty nick name's two spaces.
        QCOMPARE(test::rowCount(QStringLiteral("Shooter")), 1);
        QCOMPARE(column(QStringLiteral("SELECT FullName FROM Shooter"), {}), QStringLiteral("amos  B Kestrel "));
    }

    // A control character in a name (a tab, the DEL of Ctrl+Backspace) is
    // text like any other: it is stored, and the exchange files carry it.
    void controlCharacterStored()
    {
        test::MessageScope msgs;
        frmShooter* w = test::showForm<frmShooter>();
        QVERIFY(w);
        // setText puts the DEL and tab characters in without any key handling.
        box(w, "txtFirstName")->setText(QStringLiteral("Amos\x7F"));
        box(w, "txtLastName")->setText(QStringLiteral("Kes\ttrel"));
        cmd(w, "cmdSave")->click();
        // The titles of all shown messages go into the failure text, so a refusal names itself.
        QVERIFY2(!msgs->anyTitled("Invalid Text"), qPrintable(msgs->titles().join(QLatin1Char(','))));
        QCOMPARE(w->editMode(), EditorMode::View);
        // Both names are joined by a bar in one query, so the tab and the DEL are compared exactly
        // as stored.
        QCOMPARE(column(QStringLiteral("SELECT LastName || '|' || FirstName FROM Shooter"), {}),
                 QStringLiteral("Kes\ttrel|Amos\x7F"));
    }

    // The empty flavour marks the case that fills every box up to its column size.
    void roundTripThroughTheWindow_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::newRow("apostrophes") << "O'Neil's";
        QTest::newRow("accents") << "Ångström-Çelik";
        QTest::newRow("longest") << "";
    }
    // Every box is stored and shown again unchanged; the longest value each
    // column holds loads whole (the SSId box included).
    void roundTripThroughTheWindow()
    {
        QFETCH(QString, flavour);
        test::MessageScope msgs;
        frmShooter* w = test::showForm<frmShooter>();
        QMap<QString, QString> typed;
        // Every editable box that maps to a Shooter field gets a value; the name after its
        // three-character prefix looks up the field, and read-only boxes are skipped.
        for (QLineEdit* b : w->findChildren<QLineEdit*>()) {
            const FieldInfo* f = shooterdata::FindShooterField(b->objectName().mid(3));
            if (!f || b->isReadOnly())
                continue;
            QString v;
            // Integer fields take 2147483647, the largest 32-bit value; text takes the field's
            // defined size, or 255 when it has none, filled with w or as the flavour plus the
            // field name cut to that size.
            if (f->type == DataType::Integer)
                v = QStringLiteral("2147483647");
            else if (flavour.isEmpty())
                v = QString(f->definedSize > 0 ? f->definedSize : 255, QLatin1Char('w'));
            else
                v = (flavour + QLatin1Char(' ') + f->name).left(f->definedSize > 0 ? f->definedSize : 255);
            b->setText(v);
            typed.insert(b->objectName(), v);
        }
        const QString full = box(w, "txtFullName")->text();
        // Only the longest flavour can overflow FullName; the other flavours, and a full name that
        // fits, save directly.
        if (!flavour.isEmpty() || full.size() <= shooterdata::FindShooterField(QStringLiteral("FullName"))->definedSize) {
            cmd(w, "cmdSave")->click();
            QCOMPARE(w->editMode(), EditorMode::View);
        } else {
            // Five names of full width make a full name longer than its
            // column: the save is refused and nothing is written.
            cmd(w, "cmdSave")->click();
            QCOMPARE(msgs->last()->title, QStringLiteral("Application Error"));
            QCOMPARE(test::rowCount(QStringLiteral("Shooter")), 0);
            // Shortening the first, nick and middle names brings the full name back within its
            // column; typed is updated so the reload check expects these values.
            box(w, "txtMiddleName")->setText(QStringLiteral("m"));
            box(w, "txtNickName")->setText(QString());
            box(w, "txtFirstName")->setText(QStringLiteral("f"));
            typed[QStringLiteral("txtMiddleName")] = QStringLiteral("m");
            typed[QStringLiteral("txtNickName")] = QString();
            typed[QStringLiteral("txtFirstName")] = QStringLiteral("f");
            cmd(w, "cmdSave")->click();
            QCOMPARE(w->editMode(), EditorMode::View);
        }
        const QString key = w->shooterKey();
        const QString storedFull = box(w, "txtFullName")->text();

        // Opened fresh on the stored shooter.
        delete w;
        // A fresh instance opened on the stored key shows what the table holds, not what stayed in
        // the old boxes.
        frmShooter::ShowForm(key);
        w = frmShooter::instance();
        QCOMPARE(w->editMode(), EditorMode::View);
        // A loaded shooter's title carries its full name after the dash.
        QCOMPARE(w->windowTitle(), QStringLiteral("Shooter - ") + storedFull);
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            QCOMPARE(w->findChild<QLineEdit*>(it.key())->text(), it.value());
        QCOMPARE(box(w, "txtFullName")->text(), storedFull);
        QCOMPARE(states(w), QStringLiteral("10010100"));
        // Once loaded, the SSId box takes every value its column holds, and a
        // text box no more than its column.
        box(w, "txtSSId")->clear();
        QTest::keyClicks(box(w, "txtSSId"), QStringLiteral("21474836470"));
        QCOMPARE(box(w, "txtSSId")->text(), QStringLiteral("21474836470"));
        QTest::keyClicks(box(w, "txtKelvoId"), QStringLiteral("zz"));
        // The box takes two more characters, up to 20: O'Neil's KelvoId is 16 characters, so it
        // becomes 18 after zz, while a 20-character value stays at 20.
        QCOMPARE(box(w, "txtKelvoId")->text().size(), qMin(20, int(typed.value("txtKelvoId").size()) + 2));
    }

    // A stored value longer than the box's limit is shown whole and saved
    // back unchanged.
    void storedValueLongerThanLimitLoadsWhole()
    {
        const QString key = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        // -2147483648, the smallest 32-bit value, is written straight to the table; it has 11
        // characters.
        db::exec(QStringLiteral("UPDATE Shooter SET SSId = -2147483648 WHERE gShooterKey = ?"), {key});
        frmShooter* w = test::showForm<frmShooter>(key);
        QCOMPARE(box(w, "txtSSId")->text(), QStringLiteral("-2147483648"));
        QTest::keyClicks(box(w, "txtCity"), QStringLiteral("Enid"));
        cmd(w, "cmdSave")->click();
        // Saving the City change writes SSId back exactly as it was loaded.
        QCOMPARE(column(QStringLiteral("SELECT SSId FROM Shooter")), QStringLiteral("-2147483648"));
    }

    void keyFilters()
    {
        frmShooter* w = test::showForm<frmShooter>();
        // The SS id box keeps digits only: a, - and . are dropped, giving 123.
        QTest::keyClicks(box(w, "txtSSId"), QStringLiteral("1a2-3."));
        QCOMPARE(box(w, "txtSSId")->text(), QStringLiteral("123"));
        QTest::keyClick(box(w, "txtSSId"), Qt::Key_Backspace);
        QCOMPARE(box(w, "txtSSId")->text(), QStringLiteral("12"));
        // Letters in State are upper-cased, and digits pass through.
        QTest::keyClicks(box(w, "txtState"), QStringLiteral("ok1"));
        QCOMPARE(box(w, "txtState")->text(), QStringLiteral("OK1"));
        QTest::keyClicks(box(w, "txtCity"), QStringLiteral("tulsa"));
        // City has no filter, so lower case stays.
        QCOMPARE(box(w, "txtCity")->text(), QStringLiteral("tulsa"));
    }

    void cancelRestoresOrKeeps()
    {
        test::MessageScope msgs;
        const QString key = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        frmShooter* w = test::showForm<frmShooter>(key);
        QCOMPARE(states(w), QStringLiteral("10010100"));
        QTest::keyClicks(box(w, "txtLastName"), QStringLiteral("x"));
        QCOMPARE(w->editMode(), EditorMode::Edit);

        // The No reply keeps the typed x and Edit mode.
        msgs->answer(false);
        cmd(w, "cmdCancel")->click();
        QCOMPARE(msgs->last()->title, QStringLiteral("Confirm Cancel"));
        QCOMPARE(box(w, "txtLastName")->text(), QStringLiteral("Kestrelx"));
        QCOMPARE(w->editMode(), EditorMode::Edit);

        msgs->answer(true);
        // The Yes reply reloads the stored values and returns to View.
        cmd(w, "cmdCancel")->click();
        QCOMPARE(box(w, "txtLastName")->text(), QStringLiteral("Kestrel"));
        QCOMPARE(box(w, "txtFullName")->text(), QStringLiteral("Amos   Kestrel "));
        QCOMPARE(w->editMode(), EditorMode::View);

        // Typed back to the stored text: nothing to abandon, no question.
        QTest::keyClicks(box(w, "txtCity"), QStringLiteral("a"));
        QTest::keyClick(box(w, "txtCity"), Qt::Key_Backspace);
        // Changes are judged against the stored text, so typing a and then erasing it counts as no
        // change and Cancel asks nothing.
        const int shown = msgs->shown.size();
        cmd(w, "cmdCancel")->click();
        QCOMPARE(msgs->shown.size(), shown);
        QCOMPARE(w->editMode(), EditorMode::View);
    }

    void cancelOnNewShooterHoldsNoRow()
    {
        test::MessageScope msgs;
        frmShooter* w = test::showForm<frmShooter>();
        cmd(w, "cmdCancel")->click(); // nothing typed: no question
        QVERIFY(msgs->shown.isEmpty());
        // Cancel on an empty new shooter goes to View with nothing loaded and leaves the window
        // open.
        QCOMPARE(w->editMode(), EditorMode::View);
        QVERIFY(w->isVisible());
        // No shooter loaded: nothing to delete, nowhere to add a membership.
        QVERIFY(!cmd(w, "cmdDelete")->isEnabled());
        QVERIFY(!cmd(w, "cmdAddOrg")->isEnabled());
        QVERIFY(cmd(w, "cmdSearch")->isEnabled());

        // Typing and saving there stores a new shooter.
        QTest::keyClicks(box(w, "txtFirstName"), QStringLiteral("Bea"));
        QTest::keyClicks(box(w, "txtLastName"), QStringLiteral("Wren"));
        // With no key loaded, the save inserts a new shooter together with its address row.
        cmd(w, "cmdSave")->click();
        QCOMPARE(test::rowCount(QStringLiteral("Shooter")), 1);
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress")), 1);
        QVERIFY(cmd(w, "cmdDelete")->isEnabled());
    }

    void deleteRemovesShooterAddressAndMemberships()
    {
        test::MessageScope msgs;
        // Two shooters share the organisation, so the checks can show that only a's rows go.
        const QString org = test::addOrg(QStringLiteral("{O1}"), QStringLiteral("KELVO"), QStringLiteral("Kelvo"));
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        const QString b = test::addShooter(QStringLiteral("Bea"), QStringLiteral("Wren"));
        shooterdata::AddMembership(a, org);
        shooterdata::AddMembership(b, org);
        frmShooter* w = test::showForm<frmShooter>(a);
        QPointer<frmShooter> guard(w);

        msgs->answer(false);
        cmd(w, "cmdDelete")->click();
        // The prompt is Delete, then the full name with its trailing space, then the question
        // mark.
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Delete Amos   Kestrel ?"));
        QCOMPARE(msgs->last()->title, QStringLiteral("Confirm Record Delete"));
        QCOMPARE(test::rowCount(QStringLiteral("Shooter")), 2);

        msgs->answer(true);
        cmd(w, "cmdDelete")->click();
        // After Yes the window closes itself; QTRY_VERIFY keeps the event loop running until the
        // guard sees it destroyed.
        QTRY_VERIFY(!guard);
        QCOMPARE(test::rowCount(QStringLiteral("Shooter"), QStringLiteral("gShooterKey = ?"), {a}), 0);
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress"), QStringLiteral("gShooterKey = ?"), {a}), 0);
        QCOMPARE(test::rowCount(QStringLiteral("Shooter_Org"), QStringLiteral("gShooterKey = ?"), {a}), 0);
        // Shooter b keeps its row, its address and its membership.
        QCOMPARE(test::rowCount(QStringLiteral("Shooter"), QStringLiteral("gShooterKey = ?"), {b}), 1);
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress"), QStringLiteral("gShooterKey = ?"), {b}), 1);
        QCOMPARE(test::rowCount(QStringLiteral("Shooter_Org"), QStringLiteral("gShooterKey = ?"), {b}), 1);
    }

    void reopenReplacesWithoutQuestion()
    {
        test::MessageScope msgs;
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        const QString b = test::addShooter(QStringLiteral("Bea"), QStringLiteral("Wren"));
        frmShooter* w = test::showForm<frmShooter>(a);
        QTest::keyClicks(box(w, "txtCity"), QStringLiteral("Unsaved"));
        // Opening another key reuses the one instance and drops the unsaved City without asking.
        frmShooter::ShowForm(b);
        QCOMPARE(frmShooter::instance(), w);
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(box(w, "txtFirstName")->text(), QStringLiteral("Bea"));
        QCOMPARE(box(w, "txtCity")->text(), QString());
        QCOMPARE(w->editMode(), EditorMode::View);
        QCOMPARE(w->windowTitle(), QStringLiteral("Shooter - Bea   Wren "));
        // ShowForm with no key empties the same window into New mode.
        frmShooter::ShowForm();
        QCOMPARE(box(w, "txtFirstName")->text(), QString());
        QCOMPARE(w->windowTitle(), QStringLiteral("Shooter"));
        QCOMPARE(w->editMode(), EditorMode::New);
        // The unsaved city never reached the table.
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM ShooterAddress WHERE City IS NOT NULL")),
                 QStringLiteral("0"));
    }

    // Search > New while a shooter is shown: every box is empty, and Cancel
    // or Close on the untouched new shooter asks nothing.
    void untouchedNewShooterAsksNothing()
    {
        test::MessageScope msgs;
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        frmShooter* w = test::showForm<frmShooter>(a);
        QPointer<frmShooter> guard(w);
        // Switching to New while a shooter is shown must leave no box holding the old values.
        frmShooter::ShowForm();
        QCOMPARE(w->editMode(), EditorMode::New);
        for (QLineEdit* b : w->findChildren<QLineEdit*>())
            QVERIFY2(b->text().isEmpty(), qPrintable(b->objectName() + QStringLiteral(": '") + b->text() + "'"));
        // An untouched new shooter has nothing to abandon, so neither Cancel nor Close asks.
        cmd(w, "cmdCancel")->click();
        QVERIFY(msgs->shown.isEmpty());
        frmShooter::ShowForm();
        cmd(w, "cmdClose")->click();
        QTRY_VERIFY(!guard);
        QVERIFY(msgs->shown.isEmpty());
    }

    void closingWithChangesAsks()
    {
        test::MessageScope msgs;
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        frmShooter* w = test::showForm<frmShooter>(a);
        QPointer<frmShooter> guard(w);
        QTest::keyClicks(box(w, "txtCity"), QStringLiteral("x"));
        msgs->answer(false);
        // The No reply keeps the window open with its change, and Yes on the second Close closes
        // it; each Close asks once.
        cmd(w, "cmdClose")->click();
        QVERIFY(guard && w->isVisible());
        msgs->answer(true);
        cmd(w, "cmdClose")->click();
        QTRY_VERIFY(!guard);
        QCOMPARE(msgs->titles(), (QStringList{"Confirm Cancel", "Confirm Cancel"}));
    }

    void searchOpensThePickedShooter()
    {
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        // This is queued before the search, so the hook picks a from the Shooters list.
        m_pickAnswers << a;
        SearchShooter();
        QVERIFY(!m_requests.isEmpty());
        QCOMPARE(m_requests.last().title, QStringLiteral("Shooters"));
        QCOMPARE(m_requests.last().prompt, QStringLiteral("Select a Shooter"));
        QVERIFY(frmShooter::instance());
        // The picked key is loaded into the window that the search opened.
        QCOMPARE(frmShooter::instance()->shooterKey(), a);
    }

    // Enter presses Search in view mode and does nothing while it is disabled;
    // Escape presses Cancel.
    void enterRunsTheSearchInViewMode()
    {
        test::MessageScope msgs;
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        frmShooter* w = test::showForm<frmShooter>(a);
        // Return in View mode presses the enabled Search, giving exactly one picker request.
        QTest::keyClick(box(w, "txtCity"), Qt::Key_Return);
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].title, QStringLiteral("Shooters"));
        QTest::keyClicks(box(w, "txtCity"), QStringLiteral("x"));
        // After an edit Search is disabled, so Return adds no request.
        QTest::keyClick(box(w, "txtCity"), Qt::Key_Return);
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(w->editMode(), EditorMode::Edit);
        msgs->answer(true);
        // Escape presses Cancel, and the queued Yes abandons the x.
        QTest::keyClick(box(w, "txtCity"), Qt::Key_Escape);
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Abandon Changes?"));
        QCOMPARE(w->editMode(), EditorMode::View);
        QVERIFY(!box(w, "txtCity")->text().endsWith(QLatin1Char('x')));
    }

    // Inside the main window: a child at the top left of the client area;
    // the membership dialog at the window's place + 6840, 2775 twips; Close
    // takes the frame away too.
    void childOfTheMainWindow()
    {
        test::MessageScope msgs;
        frmMain m;
        m.show();
        const QString kelvo = test::addOrg(QStringLiteral("{O1}"), QStringLiteral("KELVO"), QStringLiteral("Kelvo"));
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        frmShooter* w = test::showForm<frmShooter>(a);
        // The editor sits in an MDI sub-window of the main window's client area.
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(frame);
        QCOMPARE(frame->mdiArea(), m.clientArea());
        QCOMPARE(frame->pos(), QPoint(0, 0));
        // The designed 11070 by 5655 twips, grown as a whole by the factor this
        // platform's fonts need, so that every caption fits.
        const double f = double(w->width()) / (11070 / 15);
        QVERIFY(f >= 1.0);
        QVERIFY(qAbs(w->height() - 5655 / 15 * f) <= 2);
        // Once grown, the captions need no further fitting, so the factor is 1.0.
        QCOMPARE(ui::TextFitFactor(w), 1.0);
        QVERIFY(!(frame->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));

        // ShowForm again reuses the sub-window rather than adding a second one.
        frmShooter::ShowForm();
        QCOMPARE(frmShooter::instance(), w);
        QCOMPARE(m.clientArea()->subWindowList().size(), 1);
        // A shooter must be loaded again, because Add Org is disabled in New mode.
        frmShooter::ShowForm(a);

        // The hook picks Kelvo, and the membership dialog is then cancelled at once, after its
        // position is noted.
        m_pickAnswers << kelvo;
        QPoint placed;
        test::onNextModal([&](QWidget* dlg) {
            placed = dlg->pos();
            dlg->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        cmd(w, "cmdAddOrg")->click();
        // 6840 and 2775 twips are 456 and 185 pixels.
        QCOMPARE(placed, QPoint(6840 / 15, 2775 / 15));

        QPointer<QMdiSubWindow> guard(frame);
        cmd(w, "cmdClose")->click();
        QTRY_VERIFY(!guard);
        QVERIFY(!frmShooter::instance());
        // Close removes the sub-window along with the editor and clears the instance.
        QVERIFY(m.clientArea()->subWindowList().isEmpty());
    }

    // Add (Ok and Cancel), edit, invalid date, remove.
    void memberships()
    {
        test::MessageScope msgs;
        // East is added before West, yet the dialog lists regions by description, so A Western
        // comes first.
        const QString kelvo = test::addOrg(QStringLiteral("{O1}"), QStringLiteral("KELVO"), QStringLiteral("Kelvo"));
        const QString east = test::addRegion(QStringLiteral("{R1}"), kelvo, QStringLiteral("East"),
                                             QStringLiteral("B Eastern"));
        test::addRegion(QStringLiteral("{R2}"), kelvo, QStringLiteral("West"), QStringLiteral("A Western"));
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        frmShooter* w = test::showForm<frmShooter>(a);
        auto* grid = w->findChild<DbGrid*>(QStringLiteral("dbgShooter_Org"));
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 0);

        // Add, then Cancel in the dialog: no membership stays.
        m_pickAnswers << kelvo;
        bool sawRow = false;
        test::onNextModal([&](QWidget* dlg) {
            // The membership row already exists while the dialog is open, before any Ok.
            sawRow = shooterdata::MembershipExists(a, kelvo);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Select/Edit Shooter Org Info"));
            QCOMPARE(dlg->findChild<QLabel*>(QStringLiteral("lblOrgName"))->text(), QStringLiteral("Kelvo"));
            dlg->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        cmd(w, "cmdAddOrg")->click();
        QVERIFY(sawRow);
        QCOMPARE(m_requests.last().title, QStringLiteral("Organizations"));
        // Cancel on a new membership removes the row it added, and Edit Org stays disabled.
        QVERIFY(!shooterdata::MembershipExists(a, kelvo));
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY(!cmd(w, "cmdEditOrg")->isEnabled());

        // Add with an invalid date first, then Ok.
        m_pickAnswers << kelvo;
        test::onNextModal([&](QWidget* dlg) {
            auto* region = dlg->findChild<QComboBox*>(QStringLiteral("cboRegion"));
            // There are two regions and none is chosen yet; index 1 is B Eastern, which is East.
            QCOMPARE(region->count(), 2);
            QCOMPARE(region->itemText(0), QStringLiteral("A Western"));
            QCOMPARE(region->currentIndex(), -1);
            region->setCurrentIndex(1);
            dlg->findChild<QLineEdit*>(QStringLiteral("txtIdNo"))->setText(QStringLiteral("K'17"));
            auto* date = dlg->findChild<QLineEdit*>(QStringLiteral("txtExpirationDate"));
            date->setText(QStringLiteral("soon"));
            dlg->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            QCOMPARE(msgs->last()->title, QStringLiteral("Invalid Expiration Date"));
            QVERIFY(dlg->isVisible());
            // A refused date is selected whole for retyping, and nothing is written: the stored id
            // is still empty.
            QCOMPARE(date->selectedText(), QStringLiteral("soon"));
            QVERIFY(shooterdata::LoadMembership(a, kelvo)->idNo.isEmpty());
            date->setText(QStringLiteral("3/5/2024"));
            dlg->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        });
        cmd(w, "cmdAddOrg")->click();
        auto m = shooterdata::LoadMembership(a, kelvo);
        QVERIFY(m);
        QCOMPARE(m->regionKey, east);
        QCOMPARE(m->idNo, QStringLiteral("K'17"));
        // 3/5/2024 is read month first, as March 5.
        QCOMPARE(m->expirationDate, QDate(2024, 3, 5));
        QCOMPARE(grid->rowCount(), 1);
        // The grid selects the new row; its cells are the org code, the region name and the id.
        QCOMPARE(grid->row(), 0);
        QCOMPARE(grid->cellText(0), QStringLiteral("KELVO"));
        QCOMPARE(grid->cellText(1), QStringLiteral("East"));
        QCOMPARE(grid->cellText(2), QStringLiteral("K'17"));
        QVERIFY(cmd(w, "cmdEditOrg")->isEnabled());
        QVERIFY(cmd(w, "cmdRemoveOrg")->isEnabled());

        // Edit: the dialog shows the stored values; Ok writes the change.
        test::onNextModal([&](QWidget* dlg) {
            QCOMPARE(dlg->findChild<QComboBox*>(QStringLiteral("cboRegion"))->currentText(),
                     QStringLiteral("B Eastern"));
            // The date is shown back as MM/dd/yyyy with zero padding.
            QCOMPARE(dlg->findChild<QLineEdit*>(QStringLiteral("txtExpirationDate"))->text(),
                     QStringLiteral("03/05/2024"));
            dlg->findChild<QLineEdit*>(QStringLiteral("txtIdNo"))->setText(QString());
            dlg->findChild<QLineEdit*>(QStringLiteral("txtMemberType"))->setText(QStringLiteral("Life"));
            dlg->findChild<QLineEdit*>(QStringLiteral("txtExpirationDate"))->setText(QString());
            dlg->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        });
        cmd(w, "cmdEditOrg")->click();
        m = shooterdata::LoadMembership(a, kelvo);
        QVERIFY(m->idNo.isEmpty());
        QCOMPARE(m->memberType, QStringLiteral("Life"));
        // Empty boxes store an empty id and no date.
        QVERIFY(!m->expirationDate.isValid());
        QCOMPARE(grid->cellText(2), QString());

        // Edit, Cancel: nothing changes.
        test::onNextModal([&](QWidget* dlg) {
            dlg->findChild<QLineEdit*>(QStringLiteral("txtMemberType"))->setText(QStringLiteral("Junior"));
            dlg->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        cmd(w, "cmdEditOrg")->click();
        QCOMPARE(shooterdata::LoadMembership(a, kelvo)->memberType, QStringLiteral("Life"));

        // A tab pasted into a box stays in it; a stored id of 20 characters
        // beyond the first plane (40 16-bit units) shows whole and is kept.
        QString astral;
        // U+1F3AF lies beyond the first plane, so each copy takes two 16-bit units: 20 characters
        // make 40 units.
        for (int i = 0; i < 20; ++i)
            astral += QString::fromUcs4(U"\U0001F3AF", 1);
        db::exec("UPDATE Shooter_Org SET IdNo = ? WHERE gShooterKey = ? AND gOrgKey = ?", {astral, a, kelvo});
        test::onNextModal([&](QWidget* dlg) {
            QCOMPARE(dlg->findChild<QLineEdit*>(QStringLiteral("txtIdNo"))->text(), astral);
            auto* type = dlg->findChild<QLineEdit*>(QStringLiteral("txtMemberType"));
            type->selectAll();
            QApplication::clipboard()->setText(QStringLiteral("Life\tMember"));
            // The tab arrives through the clipboard by Ctrl+V rather than as a key.
            QTest::keyClick(type, Qt::Key_V, Qt::ControlModifier);
            dlg->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        });
        cmd(w, "cmdEditOrg")->click();
        m = shooterdata::LoadMembership(a, kelvo);
        QCOMPARE(m->idNo, astral);
        QCOMPARE(m->memberType, QStringLiteral("Life\tMember"));

        // The picker offers no organisation he belongs to.
        m_requests.clear();
        cmd(w, "cmdAddOrg")->click(); // the hook answers nothing
        QCOMPARE(m_requests.size(), 1);
        // The picker is built without a New button and with the shooter's key as its only
        // parameter.
        QCOMPARE(m_requests[0].args.value(QStringLiteral("showNewButton")).toBool(), false);
        QCOMPARE(m_requests[0].args.value(QStringLiteral("params")).toList(), (QVariantList{a}));
        // Running the picker's own query shows that it offers nothing, since Kelvo is already his.
        QSqlQuery offered = db::exec(m_requests[0].args.value(QStringLiteral("sql")).toString(),
                                     m_requests[0].args.value(QStringLiteral("params")).toList());
        QVERIFY(!offered.next());

        // Remove: No keeps it, Yes removes it and disables Edit and Remove.
        msgs->answer(false);
        cmd(w, "cmdRemoveOrg")->click();
        // The prompt names the organisation by its code.
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Remove Organization KELVO?"));
        QCOMPARE(msgs->last()->title, QStringLiteral("Confirm Organization Removal"));
        QVERIFY(shooterdata::MembershipExists(a, kelvo));
        msgs->answer(true);
        cmd(w, "cmdRemoveOrg")->click();
        QVERIFY(!shooterdata::MembershipExists(a, kelvo));
        QCOMPARE(grid->rowCount(), 0);
        // These are the View states with no membership: Edit and Remove Org are off.
        QCOMPARE(states(w), QStringLiteral("10010100"));
    }

    // The expiration date box reads a typed date as every date box and cell
    // does: a two-digit year is 1930 to 2029.
    void expirationDateTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        // There is one row on each side of the century pivot: 25 becomes 2025 and 30 becomes 1930.
        QTest::newRow("two-digit year 25") << "1/1/25" << QDate(2025, 1, 1);
        QTest::newRow("two-digit year 30") << "1/1/30" << QDate(1930, 1, 1);
        QTest::newRow("four digits") << "12/31/2029" << QDate(2029, 12, 31);
        QTest::newRow("iso") << "2024-03-05" << QDate(2024, 3, 5);
    }
    void expirationDateTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        test::MessageScope msgs;
        const QString kelvo = test::addOrg(QStringLiteral("{O1}"), QStringLiteral("KELVO"), QStringLiteral("Kelvo"));
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        frmShooter* w = test::showForm<frmShooter>(a);
        m_pickAnswers << kelvo;
        test::onNextModal([&](QWidget* dlg) {
            auto* date = dlg->findChild<QLineEdit*>(QStringLiteral("txtExpirationDate"));
            // Focus comes first, so the keys reach the date box as typed input.
            date->setFocus();
            QTest::keyClicks(date, typed);
            dlg->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        });
        cmd(w, "cmdAddOrg")->click();
        const auto m = shooterdata::LoadMembership(a, kelvo);
        QVERIFY(m);
        QCOMPARE(m->expirationDate, stored);
        QVERIFY(!msgs->anyTitled(QStringLiteral("Invalid Expiration Date")));
    }

    // A membership added while the shooter has unsaved changes stays when
    // those changes are abandoned.
    void membershipOutlivesAbandonedChanges()
    {
        test::MessageScope msgs;
        const QString kelvo = test::addOrg(QStringLiteral("{O1}"), QStringLiteral("KELVO"), QStringLiteral("Kelvo"));
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        frmShooter* w = test::showForm<frmShooter>(a);
        QTest::keyClicks(box(w, "txtCity"), QStringLiteral("x"));
        QVERIFY(cmd(w, "cmdAddOrg")->isEnabled());
        m_pickAnswers << kelvo;
        // Ok at once stores the membership while the City change is still unsaved.
        test::onNextModal([](QWidget* dlg) { dlg->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click(); });
        cmd(w, "cmdAddOrg")->click();
        msgs->answer(true);
        cmd(w, "cmdCancel")->click();
        // The membership was written on its own, so abandoning the shooter's changes leaves it,
        // and the grid keeps its row.
        QVERIFY(shooterdata::MembershipExists(a, kelvo));
        QCOMPARE(w->findChild<DbGrid*>(QStringLiteral("dbgShooter_Org"))->rowCount(), 1);
    }

    // A dialog that fails to write leaves no empty membership behind.
    void failedAddLeavesNoMembership()
    {
        test::MessageScope msgs;
        const QString kelvo = test::addOrg(QStringLiteral("{O1}"), QStringLiteral("KELVO"), QStringLiteral("Kelvo"));
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        frmShooter* w = test::showForm<frmShooter>(a);
        m_pickAnswers << kelvo;
        test::onNextModal([&](QWidget* dlg) {
            // The row goes away under the dialog: Ok cannot write it.
            shooterdata::RemoveMembership(a, kelvo);
            dlg->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            QCOMPARE(msgs->last()->title, QStringLiteral("Application Error"));
            // Closed some other way than its buttons.
            shooterdata::AddMembership(a, kelvo);
            // The dialog is rejected through done() rather than Cancel, and the row re-added just
            // before must still be removed.
            qobject_cast<QDialog*>(dlg)->done(QDialog::Rejected);
        });
        cmd(w, "cmdAddOrg")->click();
        // Removal of the added row follows any rejection, not only the Cancel button.
        QVERIFY(!shooterdata::MembershipExists(a, kelvo));
    }

private:
    // This is the hook that was in place before init; cleanup puts it back.
    DialogHook m_previousHook;
    // Every request the hook received during this slot, in order.
    QList<DialogRequest> m_requests;
    // Picks the hook returns from first to last, each used once.
    QStringList m_pickAnswers;
};

QTEST_MAIN(TestShooter)
#include "tst_shooterwindow.moc"
