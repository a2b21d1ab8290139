// The record edit engine on a small editor over a fixture table.
#include "platform/connection.h"
#include "platform/recordset.h"
#include "platform/ui/editengine.h"
#include "uitestsupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace vl;
namespace eu = vl::modEditUtil;

namespace {

// An editor the way the windows build theirs: txt + column boxes, one box of
// its own, the three buttons, ValidateData, and change handlers that put a
// view-mode window into edit mode.
class FixtureEditor : public QWidget {
    Q_OBJECT
public:
    // withCancel false leaves out cmdCancel, so failuresAreReported can make ConfigControls reach
    // a button that is not there; every other test uses the full set of three buttons.
    explicit FixtureEditor(bool withCancel = true)
    {
        setObjectName(QStringLiteral("frmFixture"));
        auto* layout = new QVBoxLayout(this);
        // txtName, txtCity and txtBenches match Fixture columns, while txtSearch matches none, so
        // it plays the window's own box. Every box feeds textChanged into changed, so any setText
        // or typing can switch the mode.
        for (const char* name : {"txtName", "txtCity", "txtBenches", "txtSearch"}) {
            auto* box = new QLineEdit(this);
            box->setObjectName(QString::fromLatin1(name));
            layout->addWidget(box);
            connect(box, &QLineEdit::textChanged, this, &FixtureEditor::changed);
        }
        // Kept as a field because box() finds only QLineEdit children, and the Notes MEMO column
        // is bound to this plain text box.
        notes = new QPlainTextEdit(this);
        notes->setObjectName(QStringLiteral("txtNotes"));
        layout->addWidget(notes);
        connect(notes, &QPlainTextEdit::textChanged, this, &FixtureEditor::changed);
        for (const char* name : {"cmdDelete", "cmdSave", "cmdCancel"}) {
            // Buttons are added in the order Delete, Save, Cancel; with withCancel false only
            // cmdCancel is skipped.
            if (!withCancel && QLatin1String(name) == QLatin1String("cmdCancel"))
                continue;
            auto* b = new QPushButton(QString::fromLatin1(name), this);
            b->setObjectName(QString::fromLatin1(name));
            layout->addWidget(b);
        }
    }

    // Counts its calls and records the Fixture row count at that moment, so a test can prove
    // validation ran before any row was inserted; tests set valid to false to make the engine stop
    // a save.
    Q_INVOKABLE bool ValidateData()
    {
        ++validateCalls;
        rowsAtValidate = test::tableRows(QStringLiteral("Fixture"));
        return valid;
    }

    // Returns the QLineEdit with that object name; tests pass only names the constructor created.
    QLineEdit* box(const char* name) { return findChild<QLineEdit*>(QString::fromLatin1(name)); }
    bool enabled(const char* name) { return findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled(); }
    // For example, "Dsc" means Delete is enabled and Save and Cancel are disabled, which is the
    // view-mode state.
    QString buttons() // D S C, upper case when enabled
    {
        return QString(enabled("cmdDelete") ? QLatin1Char('D') : QLatin1Char('d')) +
               (enabled("cmdSave") ? QLatin1Char('S') : QLatin1Char('s')) +
               (enabled("cmdCancel") ? QLatin1Char('C') : QLatin1Char('c'));
    }

    // Opens a keyset, optimistic recordset on the one row whose key is bound to the placeholder.
    void open(int key)
    {
        rs.open(QStringLiteral("SELECT * FROM Fixture WHERE gFixtureKey = ?"), {key}, CursorType::Keyset,
                LockType::Optimistic);
    }
    // mode is handed to the engine, which may change it; tests see LoadData always leave it View,
    // even after a failure.
    void load() { eu::LoadData(this, rs, mode); }
    // On success SaveData sets mode to View; when validation or the write fails, mode stays Edit
    // or New.
    void save() { eu::SaveData(this, rs, mode); }

    Recordset rs;
    EditorMode mode = EditorMode::View;
    bool valid = true;
    int validateCalls = 0;
    // Stays -1 until ValidateData first runs.
    int rowsAtValidate = -1;
    QPlainTextEdit* notes;

private:
    // Acts only in view mode, so typing in a new record keeps New, and a second change in Edit
    // does not reconfigure the buttons again. LoadData's own filling of the boxes also lands here,
    // which is why loadEndsInViewMode checks that loading ends in View.
    void changed()
    {
        if (mode == EditorMode::View) {
            mode = EditorMode::Edit;
            eu::ConfigControls(this, rs, mode);
        }
    }
};

// The stored row as text, Null as "<null>".
QStringList row(int key)
{
    // Reads the four data columns of one row straight from the database, bypassing the editor's
    // recordset; a missing key yields an empty list.
    QSqlQuery q = db::exec(QStringLiteral("SELECT Name, City, Benches, Notes FROM Fixture WHERE gFixtureKey = ?"),
                           {key});
    QStringList out;
    if (q.next())
        for (int i = 0; i < 4; ++i)
            out << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
    return out;
}

int rowCount()
{
    return test::tableRows(QStringLiteral("Fixture"));
}

} // namespace

class TestEditEngine : public test::FreshFolderTest {
    Q_OBJECT

    void fillEach() override
    {
        // The declared widths drive the box limits: Name 10, City 20, and SMALLINT Benches 2. Row
        // 2 holds a 16-character Name, wider than the declared 10, for longStoredValueRoundTrips.
        db::exec(QStringLiteral("CREATE TABLE Fixture (gFixtureKey INTEGER PRIMARY KEY, Name VARCHAR(10) NOT NULL, "
                                "City VARCHAR(20), Benches SMALLINT, Notes MEMO)"));
        db::exec(QStringLiteral("INSERT INTO Fixture VALUES (1, 'Alpha', NULL, 12, 'long notes'), "
                                "(2, 'ABCDEFGHIJKLMNOP', 'Mesa', 3, NULL)"));
    }

private slots:
    // Stale text and Edit mode are set before loading to show that LoadData overwrites bound
    // boxes, leaves txtSearch alone and resets the mode.
    void loadEndsInViewMode()
    {
        test::MessageScope msgs;
        FixtureEditor ed;
        ed.box("txtCity")->setText(QStringLiteral("stale"));
        ed.box("txtSearch")->setText(QStringLiteral("search"));
        ed.mode = EditorMode::Edit;
        ed.open(1);
        ed.load();
        // Filling the boxes ran the change handlers; loading undid that.
        QCOMPARE(ed.mode, EditorMode::View);
        QCOMPARE(ed.buttons(), QStringLiteral("Dsc"));
        QCOMPARE(ed.box("txtName")->text(), QStringLiteral("Alpha"));
        QCOMPARE(ed.box("txtCity")->text(), QString()); // Null shows empty
        QCOMPARE(ed.box("txtBenches")->text(), QStringLiteral("12"));
        QCOMPARE(ed.notes->toPlainText(), QStringLiteral("long notes"));
        QCOMPARE(ed.box("txtSearch")->text(), QStringLiteral("search")); // names no column
        // MaxLength comes from each column's declared width; txtSearch has no column, so its limit
        // stays 0.
        QCOMPARE(MaxLength(ed.box("txtName")), 10);
        QCOMPARE(MaxLength(ed.box("txtCity")), 20);
        QCOMPARE(MaxLength(ed.box("txtBenches")), 2); // 16-bit integer
        QCOMPARE(MaxLength(ed.box("txtSearch")), 0);
        QVERIFY(!eu::IsDirty(&ed, ed.rs, ed.mode));
        QVERIFY(msgs->shown.isEmpty());
    }

    void typingLimitedToTheColumn()
    {
        FixtureEditor ed;
        // Shown so that setFocus and the key clicks act on a visible widget.
        ed.show();
        ed.open(1);
        ed.load();
        QLineEdit* name = ed.box("txtName");
        name->setFocus();
        name->end(false);
        // "Alpha" has 5 characters and the limit is 10, so only "12345" of the nine typed
        // characters fit.
        QTest::keyClicks(name, QStringLiteral("123456789"));
        QCOMPARE(name->text(), QStringLiteral("Alpha12345"));
        QLineEdit* benches = ed.box("txtBenches");
        benches->selectAll();
        // With everything selected, typing replaces the text; the limit of 2 keeps "12" and drops
        // the "3".
        QTest::keyClicks(benches, QStringLiteral("123"));
        QCOMPARE(benches->text(), QStringLiteral("12"));
    }

    void typingEntersEditMode()
    {
        FixtureEditor ed;
        ed.show();
        ed.open(1);
        ed.load();
        QLineEdit* city = ed.box("txtCity");
        // The first key click fires changed while in View, giving Edit mode and the dSC buttons.
        QTest::keyClicks(city, QStringLiteral("Tucson"));
        QCOMPARE(ed.mode, EditorMode::Edit);
        QCOMPARE(ed.buttons(), QStringLiteral("dSC"));
        QVERIFY(eu::IsDirty(&ed, ed.rs, ed.mode));
        // Typed back to the stored text: nothing to save.
        city->clear();
        QVERIFY(!eu::IsDirty(&ed, ed.rs, ed.mode));
        // The comparison is exact, case included.
        ed.box("txtName")->setText(QStringLiteral("ALPHA"));
        QVERIFY(eu::IsDirty(&ed, ed.rs, ed.mode));
        // A box of the window's own is not compared in edit mode.
        ed.box("txtName")->setText(QStringLiteral("Alpha"));
        ed.box("txtSearch")->setText(QStringLiteral("x"));
        QVERIFY(!eu::IsDirty(&ed, ed.rs, ed.mode));
    }

    void saveValidatesFirst()
    {
        test::MessageScope msgs;
        FixtureEditor ed;
        ed.open(1);
        ed.load();
        // setText alone fires changed, so the editor is in Edit without any typing.
        ed.box("txtCity")->setText(QStringLiteral("Tucson"));
        ed.box("txtBenches")->setText(QString());
        QCOMPARE(ed.mode, EditorMode::Edit);
        ed.valid = false;
        // With valid false, SaveData stops after ValidateData, before the recordset enters an
        // edit, so the row is untouched.
        ed.save();
        QCOMPARE(ed.validateCalls, 1);
        QCOMPARE(ed.mode, EditorMode::Edit);
        QCOMPARE(ed.rs.editMode(), EditMode::None);
        QCOMPARE(row(1), (QStringList{"Alpha", "<null>", "12", "long notes"}));

        ed.valid = true;
        ed.save();
        QCOMPARE(ed.validateCalls, 2);
        QCOMPARE(ed.mode, EditorMode::View);
        QCOMPARE(ed.buttons(), QStringLiteral("Dsc"));
        // An empty box is Null, never empty text.
        QCOMPARE(row(1), (QStringList{"Alpha", "Tucson", "<null>", "long notes"}));
        QVERIFY(msgs->shown.isEmpty());

        // Clearing fires changed again, because the successful save left the editor in View.
        ed.box("txtCity")->clear();
        ed.save();
        QCOMPARE(row(1)[1], QStringLiteral("<null>"));
        // Confirms the cleared City was stored as Null rather than as an empty string.
        QCOMPARE(test::countOf(QStringLiteral("SELECT COUNT(*) FROM Fixture WHERE City = ''")), 0);
    }

    void failedSaveWritesNothing()
    {
        test::MessageScope msgs;
        FixtureEditor ed;
        ed.open(1);
        ed.load();
        ed.box("txtCity")->setText(QStringLiteral("Tucson"));
        ed.box("txtBenches")->setText(QStringLiteral("x")); // not a number
        // "x" cannot go into the SMALLINT column, so the write fails; City is not written either,
        // and the editor stays in Edit.
        ed.save();
        QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Application Error")});
        QVERIFY(msgs->shown[0].prompt.startsWith(QStringLiteral("Error in Module modEditUtil Procedure SaveData")));
        QCOMPARE(ed.mode, EditorMode::Edit);
        QCOMPARE(row(1), (QStringList{"Alpha", "<null>", "12", "long notes"}));
        // Corrected, the same edit saves.
        ed.box("txtBenches")->setText(QStringLiteral("7"));
        // The same recordset accepts the retry, so the failure left nothing that blocks a later
        // save.
        ed.save();
        QCOMPARE(ed.mode, EditorMode::View);
        QCOMPARE(row(1), (QStringList{"Alpha", "Tucson", "7", "long notes"}));
    }

    void newRecordFailedThenCorrected()
    {
        test::MessageScope msgs;
        FixtureEditor ed;
        ed.open(1);
        ed.load();
        // ClearData empties every box, including the plain text box, and leaves the mode View.
        eu::ClearData(&ed, ed.rs, ed.mode);
        QCOMPARE(ed.box("txtName")->text(), QString());
        QCOMPARE(ed.notes->toPlainText(), QString());
        QCOMPARE(ed.mode, EditorMode::View);
        eu::NewRecord(&ed, ed.rs, ed.mode);
        QCOMPARE(ed.mode, EditorMode::New);
        QCOMPARE(ed.buttons(), QStringLiteral("dSC"));
        // Right after NewRecord all boxes are empty, so nothing counts as dirty.
        QVERIFY(!eu::IsDirty(&ed, ed.rs, ed.mode));

        QTest::keyClicks(ed.box("txtCity"), QStringLiteral("Reno"));
        QCOMPARE(ed.mode, EditorMode::New); // typing keeps new mode
        QVERIFY(eu::IsDirty(&ed, ed.rs, ed.mode));
        // Name is empty, which is saved as Null, and the NOT NULL column rejects it; the count
        // stays at 2.
        ed.save(); // Name is required
        QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Application Error")});
        QCOMPARE(ed.mode, EditorMode::New);
        QCOMPARE(rowCount(), 2);

        ed.box("txtName")->setText(QStringLiteral("Gamma"));
        ed.save();
        // ValidateData saw 2 rows, so validation ran before the insert.
        QCOMPARE(ed.rowsAtValidate, 2); // validated before anything was written
        QCOMPARE(ed.mode, EditorMode::View);
        QCOMPARE(rowCount(), 3);
        // The boxes left empty were stored as Null.
        QCOMPARE(test::countOf(QStringLiteral("SELECT COUNT(*) FROM Fixture WHERE Name = 'Gamma' AND City = 'Reno' "
                                           "AND Benches IS NULL AND Notes IS NULL")),
                 1);
        // The recordset is on the new row.
        QCOMPARE(ed.rs.text(QStringLiteral("Name")), QStringLiteral("Gamma"));
        // The one message is the one from the first failed save; the corrected save added none.
        QCOMPARE(msgs->shown.size(), 1);
    }

    void cancelRestoresTheLoadedValues()
    {
        test::MessageScope msgs;
        FixtureEditor ed;
        ed.open(1);
        ed.load();
        ed.box("txtName")->setText(QStringLiteral("Changed"));
        ed.box("txtBenches")->setText(QStringLiteral("x"));
        // The failed save leaves the recordset's edit pending, and the test checks that Cancel
        // drops it.
        ed.save(); // fails, leaving the edit pending
        QCOMPARE(msgs->shown.size(), 1);
        // The editors' Cancel: ClearData, then LoadData.
        eu::ClearData(&ed, ed.rs, ed.mode);
        ed.load();
        QCOMPARE(ed.mode, EditorMode::View);
        QCOMPARE(ed.box("txtName")->text(), QStringLiteral("Alpha"));
        QCOMPARE(ed.box("txtBenches")->text(), QStringLiteral("12"));
        QCOMPARE(ed.notes->toPlainText(), QStringLiteral("long notes"));
        // After ClearData and LoadData, no edit is left on the recordset.
        QVERIFY(!ed.rs.editPending());
        // A later save stores only what is now in the boxes.
        ed.box("txtCity")->setText(QStringLiteral("Page"));
        ed.save();
        // Neither "Changed" nor "x" from the failed save reaches the row.
        QCOMPARE(row(1), (QStringList{"Alpha", "Page", "12", "long notes"}));
    }

    void longStoredValueRoundTrips()
    {
        test::MessageScope msgs;
        FixtureEditor ed;
        ed.show();
        ed.open(2);
        ed.load();
        QLineEdit* name = ed.box("txtName");
        // The stored 16 characters show in full, although typing is limited to 10.
        QCOMPARE(name->text(), QStringLiteral("ABCDEFGHIJKLMNOP")); // whole, though the box takes 10
        QCOMPARE(MaxLength(name), 10);
        name->setFocus();
        name->end(false);
        QTest::keyClicks(name, QStringLiteral("Q"));
        // The key is refused, so the text does not change, no change handler runs, and the mode
        // stays View.
        QCOMPARE(name->text(), QStringLiteral("ABCDEFGHIJKLMNOP")); // cannot grow
        QCOMPARE(ed.mode, EditorMode::View);
        QTest::keyClicks(ed.box("txtCity"), QStringLiteral(" Verde"));
        ed.save();
        QCOMPARE(ed.mode, EditorMode::View);
        // The over-long Name is saved back unchanged, and Notes stays Null.
        QCOMPARE(row(2), (QStringList{"ABCDEFGHIJKLMNOP", "Mesa Verde", "3", "<null>"}));
        QVERIFY(msgs->shown.isEmpty());
        // The user may shorten it.
        name->selectAll();
        // Replacing the text with something shorter than the limit is allowed.
        QTest::keyClicks(name, QStringLiteral("Short"));
        QCOMPARE(name->text(), QStringLiteral("Short"));
    }

    void newModeDirtyCountsEveryBox()
    {
        FixtureEditor ed;
        // The recordset is opened but never loaded; NewRecord works from empty boxes.
        ed.open(1);
        eu::NewRecord(&ed, ed.rs, ed.mode);
        QVERIFY(!eu::IsDirty(&ed, ed.rs, ed.mode));
        ed.box("txtSearch")->setText(QStringLiteral("s"));
        // In New mode every box counts as dirty, txtSearch included, unlike in Edit mode.
        QVERIFY(eu::IsDirty(&ed, ed.rs, ed.mode));
        // ClearData also empties txtSearch and returns the mode to View.
        eu::ClearData(&ed, ed.rs, ed.mode);
        QCOMPARE(ed.box("txtSearch")->text(), QString());
        QCOMPARE(ed.mode, EditorMode::View);
        const auto other = static_cast<EditorMode>(7);
        // A mode outside View, Edit and New is never dirty.
        QVERIFY(!eu::IsDirty(&ed, ed.rs, other));
    }

    void saveInViewModeWarnsThenStores()
    {
        test::MessageScope msgs;
        FixtureEditor ed;
        ed.open(1);
        ed.load();
        {
            // The blocker stops textChanged, so the box changes while the editor stays in View.
            const QSignalBlocker block(ed.box("txtCity"));
            ed.box("txtCity")->setText(QStringLiteral("Yuma"));
        }
        QCOMPARE(ed.mode, EditorMode::View);
        // In View mode SaveData shows the "Invalid Edit Mode" warning, then still writes the box
        // to the row.
        ed.save();
        QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Invalid Edit Mode")});
        QCOMPARE(msgs->shown[0].prompt, QStringLiteral("Invalid Edit Mode in SaveData. Contact Tech Support"));
        QCOMPARE(row(1)[1], QStringLiteral("Yuma"));
    }

    // The buttons for each mode, given typed or as the plain number the shoot
    // editor still keeps; an unknown mode leaves them as they were.
    void buttonsFollowTheMode_data()
    {
        // 0, 1 and 2 stand for view, edit and new, as the row names show; 7 stands for no known
        // mode.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("buttons");
        QTest::newRow("view") << 0 << "Dsc";
        QTest::newRow("edit") << 1 << "dSC";
        QTest::newRow("new") << 2 << "dSC";
        // "DsC" is exactly the preset mix, so an unknown mode leaves all three buttons as they
        // were.
        QTest::newRow("unknown") << 7 << "DsC";
    }
    void buttonsFollowTheMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, buttons);
        test::MessageScope msgs;
        FixtureEditor typed;
        // A mix that no mode sets, so that buttons left alone show.
        for (const char* name : {"cmdDelete", "cmdCancel"})
            typed.findChild<QPushButton*>(QString::fromLatin1(name))->setEnabled(true);
        typed.findChild<QPushButton*>(QStringLiteral("cmdSave"))->setEnabled(false);
        // The int from the data row is cast to EditorMode, just as an editor holding a plain
        // number would pass it.
        eu::ConfigControls(&typed, typed.rs, static_cast<EditorMode>(mode));
        QCOMPARE(typed.buttons(), buttons);
        QVERIFY(msgs->shown.isEmpty());
    }

    void failuresAreReported()
    {
        test::MessageScope msgs;
        FixtureEditor ed(false); // no cmdCancel
        ed.open(1);
        EditorMode mode = EditorMode::Edit;
        // Edit mode disables Delete and enables Save, then fails on the missing cmdCancel; that
        // failure is reported once, naming ConfigControls.
        eu::ConfigControls(&ed, ed.rs, mode);
        QCOMPARE(msgs->shown.size(), 1);
        QVERIFY(msgs->shown[0].prompt.contains(QStringLiteral("Procedure ConfigControls")));
        QVERIFY(!ed.enabled("cmdDelete"));
        QVERIFY(ed.enabled("cmdSave")); // the buttons before the missing one are set

        msgs->clear();
        FixtureEditor closed;
        closed.mode = EditorMode::Edit;
        // LoadData on an unopened recordset reports the failure, yet still leaves View mode and
        // the view-mode buttons.
        closed.load(); // recordset never opened
        QCOMPARE(msgs->shown.size(), 1);
        QVERIFY(msgs->shown[0].prompt.contains(QStringLiteral("Procedure LoadData")));
        QCOMPARE(closed.mode, EditorMode::View);
        QCOMPARE(closed.buttons(), QStringLiteral("Dsc"));
    }
};

// QTEST_MAIN supplies main, which creates the application object and runs every private slot as a
// test.
QTEST_MAIN(TestEditEngine)
#include "tst_editengine.moc"
