// The range window: loading, typing, validation, save, cancel, delete and
// the one instance.
#include "platform/connection.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "setup/ui/rangewindow.h"
#include "shell/ui/mainwindow.h"
#include "uitestsupport.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QtTest>

using namespace vl;

namespace {
// Two fixed keys for the rows that fillEach seeds. They use the braced 38-character form that
// newRangeRoundTrip also expects of a key the window generates.
const QString kHill = QStringLiteral("{AAAAAAAA-0000-0000-0000-00000000000A}");
const QString kVale = QStringLiteral("{AAAAAAAA-0000-0000-0000-00000000000B}");

// Looks up a named child of the current frmRange::instance(), so it always addresses whichever
// range window is open now. Each test must have shown one first. memo and button below work the
// same way.
QLineEdit* box(const char* name)
{
    return test::child<QLineEdit>(frmRange::instance(), QString::fromLatin1(name));
}
QPlainTextEdit* memo(const char* name)
{
    return test::child<QPlainTextEdit>(frmRange::instance(), QString::fromLatin1(name));
}
QPushButton* button(const char* name)
{
    return test::child<QPushButton>(frmRange::instance(), QString::fromLatin1(name));
}
// Delete, Save, Cancel enabled.
QString buttons()
{
    return QStringLiteral("%1%2%3")
        .arg(button("cmdDelete")->isEnabled() ? 'D' : '-')
        .arg(button("cmdSave")->isEnabled() ? 'S' : '-')
        .arg(button("cmdCancel")->isEnabled() ? 'C' : '-');
}
// The column name is spliced into the SQL text because a column cannot be bound as a parameter;
// the key is bound. After a delete the tests expect Null here, as at 243.
QVariant stored(const char* column, const QString& key)
{
    return db::scalar(QStringLiteral("SELECT %1 FROM Range WHERE gRangeKey = ?").arg(QLatin1String(column)), {key});
}
} // namespace

// Each private slot below is one test case that QTEST_MAIN runs. fillEach reseeds the Range rows
// for every case, so no test depends on another's edits.
class TestRange : public test::WindowsClosedTest<test::FreshFolderTest, frmRange> {
    Q_OBJECT
private slots:
    void opensARangeInViewMode();
    void typingFilters();
    void benchBoxKeepsAndTakesWholeCounts();
    // Qt Test pairs this with validation: each newRow adds one run of validation with those column
    // values.
    void validation_data();
    void validation();
    void newRangeRoundTrip();
    void editAndSave();
    void cancelNewRangeShowsTheFirstRange();
    void cancelWithoutChangesLeavesEditMode();
    void closeWithChangesAsks();
    void oneWindowForEveryRange();
    void refusedDeleteKeepsTheWindow();
    void deleteWithoutARowIsReported();
    void keysAndPlacement();
    void longTextStopsAtItsLimit();
    void controlCharactersStored();
    void storedTextKeptWhole();

private:
    void fillEach() override;
};

// Two contrasting rows. Hill has every tested field filled and two-line directions joined by
// char(10). Vale has Null Contact and Directions and 12 benches, which lets tests see empty boxes
// and Null handling.
void TestRange::fillEach()
{
    db::exec("INSERT INTO Range (gRangeKey, RangeName, Contact, City, State, Benches, Directions) VALUES "
             "(?, 'Hill', 'Pat', 'Ames', 'IA', 120, 'North on 35' || char(10) || 'then left'), "
             "(?, 'Vale', NULL, 'Ely', 'NV', 12, NULL)",
             {kHill, kVale});
}

void TestRange::opensARangeInViewMode()
{
    frmRange* f = test::showForm<frmRange>(kHill);
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->objectName(), QStringLiteral("frmRange"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Range"));
    QCOMPARE(box("txtRangeName")->text(), QStringLiteral("Hill"));
    QCOMPARE(box("txtContact")->text(), QStringLiteral("Pat"));
    QCOMPARE(box("txtBenches")->text(), QStringLiteral("120"));
    QCOMPARE(memo("txtDirections")->toPlainText(), QStringLiteral("North on 35\nthen left"));
    QCOMPARE(memo("txtLiabilityDisclaimer")->toPlainText(), QString());
    QCOMPARE(f->editMode(), EditorMode::View);
    QCOMPARE(buttons(), QStringLiteral("D--"));
    // QVERIFY2 passes the box name as the message, so a failure names the missing box.
    for (const char* n : {"txtRangeName", "txtContact", "txtAddress1", "txtAddress2", "txtCity", "txtState", "txtZip",
                          "txtPhone", "txtFax", "txtEmail", "txtWebsite", "txtBenches", "txtDescription"})
        QVERIFY2(box(n), n);
    QCOMPARE(button("cmdSave")->text(), QStringLiteral("&Save"));
    QCOMPARE(button("cmdDelete")->text(), QStringLiteral("&Delete"));
    QCOMPARE(button("cmdCancel")->text(), QStringLiteral("Ca&ncel"));
    QCOMPARE(button("cmdClose")->text(), QStringLiteral("&Close"));

    // Every box has the change hook, the several-line ones included.
    memo("txtLiabilityDisclaimer")->setPlainText(QStringLiteral("At your own risk"));
    // Setting the memo's text programmatically must be enough to leave view mode. That is how the
    // test shows the change hook is wired to several-line boxes too.
    QCOMPARE(f->editMode(), EditorMode::Edit);
    QCOMPARE(buttons(), QStringLiteral("-SC"));
    // The title stays plain "Range" after the change; editing adds no marker to it.
    QCOMPARE(f->windowTitle(), QStringLiteral("Range"));
}

void TestRange::typingFilters()
{
    frmRange::ShowForm(kVale);
    QLineEdit* state = box("txtState");
    state->clear();
    // The state box upper-cases letters and keeps digits and the hyphen, so "nv-1x" becomes
    // "NV-1X".
    QTest::keyClicks(state, "nv-1x");
    QCOMPARE(state->text(), QStringLiteral("NV-1X"));
    // Five characters are already present, so only 15 of the 20 typed q's fit, giving 5 + 15 = 20.
    QTest::keyClicks(state, QString(20, QLatin1Char('q'))); // the column holds 20
    QCOMPARE(state->text(), QStringLiteral("NV-1X") + QString(15, QLatin1Char('Q')));
    QLineEdit* benches = box("txtBenches");
    benches->setFocus();
    benches->end(false);
    // The cursor sits after Vale's "12". Letters and the dot are dropped and only the 3 is kept,
    // giving "123".
    QTest::keyClicks(benches, "a3.b");
    QCOMPARE(benches->text(), QStringLiteral("123"));
    QTest::keyClick(benches, Qt::Key_Backspace);
    QCOMPARE(benches->text(), QStringLiteral("12"));
    // Pasted text passes the same filters as typed text.
    QApplication::clipboard()->setText(QStringLiteral("x4.y"));
    // Ctrl+V appends "x4.y" after "12", and only the 4 survives the filter, giving "124".
    QTest::keyClick(benches, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(benches->text(), QStringLiteral("124"));
    state->clear();
    QApplication::clipboard()->setText(QStringLiteral("tx"));
    QTest::keyClick(state, Qt::Key_V, Qt::ControlModifier);
    // Lower-case pasted text is upper-cased like typed text.
    QCOMPARE(state->text(), QStringLiteral("TX"));
}

void TestRange::benchBoxKeepsAndTakesWholeCounts()
{
    // The column's largest value shows whole; a new range takes a three-digit count.
    db::exec("UPDATE Range SET Benches = 32767 WHERE gRangeKey = ?", {kVale});
    frmRange::ShowForm(kVale);
    QCOMPARE(box("txtBenches")->text(), QStringLiteral("32767"));
    // With no key ShowForm opens an empty new range, so the three typed digits stand alone.
    frmRange::ShowForm();
    QTest::keyClicks(box("txtBenches"), "150");
    QCOMPARE(box("txtBenches")->text(), QStringLiteral("150"));
    frmRange::ShowForm(kHill);
    QLineEdit* benches = box("txtBenches");
    // Typing over a full selection replaces Hill's "120" entirely, giving "24".
    benches->selectAll();
    QTest::keyClicks(benches, "24");
    QCOMPARE(benches->text(), QStringLiteral("24"));
    benches->end(false);
    // Appending one more digit gives "240", a three-digit count accepted on an existing range too.
    QTest::keyClicks(benches, "0");
    QCOMPARE(benches->text(), QStringLiteral("240"));
}

void TestRange::validation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("benches");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    // The required fields are checked in the order name, city, state, benches. Each row fills
    // those before the one under test, so only the first missing field is reported. The focus
    // column names the box that should receive focus.
    QTest::newRow("nothing") << "" << "" << "" << "" << "You must provide a Range Name!" << "Name Required"
                             << "txtRangeName";
    QTest::newRow("no city") << "R" << "" << "" << "" << "You must provide a City!" << "City Required" << "txtCity";
    QTest::newRow("no state") << "R" << "C" << "" << "" << "You must provide a State!" << "State Required"
                              << "txtState";
    QTest::newRow("no benches") << "R" << "C" << "S" << "" << "You must enter the number of benches!"
                                << "Bench Count Required" << "txtBenches";
    // Zero counts as no benches and gets the same prompt as an empty box.
    QTest::newRow("zero benches") << "R" << "C" << "S" << "0" << "You must enter the number of benches!"
                                  << "Bench Count Required" << "txtBenches";
    // Single spaces count as filled name, city and state. With benches 1 the save goes through,
    // and the empty prompt marks the row as a success.
    QTest::newRow("blank name is text") << " " << " " << " " << "1" << "" << "" << "";
}

void TestRange::validation()
{
    QFETCH(QString, name);
    QFETCH(QString, city);
    QFETCH(QString, state);
    QFETCH(QString, benches);
    QFETCH(QString, prompt);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    frmRange* f = test::showForm<frmRange>();
    box("txtRangeName")->setText(name);
    box("txtCity")->setText(city);
    box("txtState")->setText(state);
    box("txtBenches")->setText(benches);
    // Messages shown while msgs lives are recorded in msgs->shown instead of blocking the test,
    // and answer sets the reply to questions.
    test::MessageScope msgs;
    // Counted after the boxes are filled and just before Save, so the compare below isolates what
    // Save itself inserted.
    const int before = db::scalar("SELECT COUNT(*) FROM Range").toInt();
    QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
    if (prompt.isEmpty()) {
        QCOMPARE(msgs->shown.size(), 0);
        QCOMPARE(f->editMode(), EditorMode::View);
        QCOMPARE(db::scalar("SELECT COUNT(*) FROM Range").toInt(), before + 1);
        return;
    }
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].kind, MessageKind::Warning);
    QCOMPARE(msgs->shown[0].prompt, prompt);
    QCOMPARE(msgs->shown[0].title, title);
    // focusWidget can be null, so a missing focus compares as an empty name; the success row never
    // reaches this line.
    QCOMPARE(f->focusWidget() ? f->focusWidget()->objectName() : QString(), focus);
    // A failed check leaves the window in New mode with nothing inserted.
    QCOMPARE(f->editMode(), EditorMode::New);
    QCOMPARE(db::scalar("SELECT COUNT(*) FROM Range").toInt(), before);
}

void TestRange::newRangeRoundTrip()
{
    frmRange* f = test::showForm<frmRange>();
    QCOMPARE(f->editMode(), EditorMode::New);
    QCOMPARE(buttons(), QStringLiteral("-SC"));
    // The apostrophe must survive both the stored row and the delete prompt at 241.
    box("txtRangeName")->setText(QStringLiteral("Ridge O'Hara"));
    box("txtCity")->setText(QStringLiteral("Boise"));
    QTest::keyClicks(box("txtState"), "id");
    QTest::keyClicks(box("txtBenches"), "150");
    // 255 characters are stored without being cut.
    box("txtWebsite")->setText(QString(255, QLatin1Char('w')));
    memo("txtDirections")->setPlainText(QStringLiteral("Exit 12\nGravel road"));
    test::MessageScope msgs;
    QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
    QCOMPARE(msgs->shown.size(), 0);
    QCOMPARE(f->editMode(), EditorMode::View);
    QCOMPARE(buttons(), QStringLiteral("D--"));

    // The key the window generated for the new row is read back from its recordset and used for
    // all the column checks below.
    const QString key = f->recordset().text(QStringLiteral("gRangeKey"));
    QCOMPARE(key.size(), 38);
    QCOMPARE(stored("RangeName", key).toString(), QStringLiteral("Ridge O'Hara"));
    QCOMPARE(stored("State", key).toString(), QStringLiteral("ID"));
    QCOMPARE(stored("Benches", key).toInt(), 150);
    QCOMPARE(stored("Directions", key).toString(), QStringLiteral("Exit 12\nGravel road"));
    QVERIFY(stored("Contact", key).isNull()); // an empty box stores Null
    QCOMPARE(stored("Website", key).toString().size(), 255);

    // Delete offers the new range's name; Yes deletes it and closes the window.
    msgs->answer(true);
    QTest::mouseClick(button("cmdDelete"), Qt::LeftButton);
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].prompt, QStringLiteral("Delete Ridge O'Hara?"));
    QCOMPARE(msgs->shown[0].title, QStringLiteral("Confirm Record Delete"));
    QVERIFY(stored("RangeName", key).isNull());
    // QTRY_VERIFY polls the event loop until it times out, because the window goes away after the
    // click returns rather than during it.
    QTRY_VERIFY(!frmRange::instance());
    // Only the new row was removed, leaving Hill and Vale.
    QCOMPARE(db::scalar("SELECT COUNT(*) FROM Range").toInt(), 2);
}

void TestRange::editAndSave()
{
    frmRange* f = test::showForm<frmRange>(kHill);
    box("txtContact")->setText(QStringLiteral("Lee"));
    box("txtBenches")->setText(QStringLiteral("60"));
    QCOMPARE(f->editMode(), EditorMode::Edit);
    test::MessageScope msgs;
    QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
    QCOMPARE(f->editMode(), EditorMode::View);
    QCOMPARE(stored("Contact", kHill).toString(), QStringLiteral("Lee"));
    QCOMPARE(stored("Benches", kHill).toInt(), 60);
    // Directions were not touched, and their line break survives the save.
    QCOMPARE(stored("Directions", kHill).toString(), QStringLiteral("North on 35\nthen left"));
    QVERIFY(stored("Contact", kVale).isNull()); // the other range untouched

    // Delete answered No changes nothing.
    msgs->answer(false);
    QTest::mouseClick(button("cmdDelete"), Qt::LeftButton);
    // last() is used so the check reads the delete question whatever the earlier save showed.
    QCOMPARE(msgs->shown.last().prompt, QStringLiteral("Delete Hill?"));
    QVERIFY(frmRange::instance());
    QCOMPARE(stored("RangeName", kHill).toString(), QStringLiteral("Hill"));
}

void TestRange::cancelNewRangeShowsTheFirstRange()
{
    frmRange* f = test::showForm<frmRange>();
    box("txtRangeName")->setText(QStringLiteral("Typed"));
    test::MessageScope msgs;
    // Declining the question keeps New mode and the typed name.
    msgs->answer(false);
    QTest::mouseClick(button("cmdCancel"), Qt::LeftButton);
    QCOMPARE(msgs->shown[0].prompt, QStringLiteral("Abandon Changes?"));
    QCOMPARE(msgs->shown[0].title, QStringLiteral("Confirm Cancel"));
    QCOMPARE(f->editMode(), EditorMode::New);
    QCOMPARE(box("txtRangeName")->text(), QStringLiteral("Typed"));

    msgs->answer(true);
    QTest::mouseClick(button("cmdCancel"), Qt::LeftButton);
    QCOMPARE(f->editMode(), EditorMode::View);
    // After abandoning a new range the window moves to Hill, the first seeded row, in view mode,
    // and nothing was inserted.
    QCOMPARE(box("txtRangeName")->text(), QStringLiteral("Hill"));
    QCOMPARE(box("txtBenches")->text(), QStringLiteral("120"));
    QCOMPARE(buttons(), QStringLiteral("D--"));
    QCOMPARE(db::scalar("SELECT COUNT(*) FROM Range").toInt(), 2);
}

void TestRange::cancelWithoutChangesLeavesEditMode()
{
    frmRange* f = test::showForm<frmRange>(kVale);
    box("txtCity")->setText(QStringLiteral("Elko"));
    box("txtCity")->setText(QStringLiteral("Ely")); // back as stored
    // Any change enters Edit mode, even one undone by hand. Cancel then asks only when the boxes
    // differ from the stored row, and here they don't.
    QCOMPARE(f->editMode(), EditorMode::Edit);
    test::MessageScope msgs; // no question expected
    QTest::mouseClick(button("cmdCancel"), Qt::LeftButton);
    QCOMPARE(msgs->shown.size(), 0);
    QCOMPARE(f->editMode(), EditorMode::View);
    QCOMPARE(buttons(), QStringLiteral("D--"));
}

void TestRange::closeWithChangesAsks()
{
    frmRange::ShowForm(kVale);
    box("txtCity")->setText(QStringLiteral("Elko"));
    test::MessageScope msgs;
    // Declining keeps the window open with the unsaved "Elko".
    msgs->answer(false);
    QTest::mouseClick(button("cmdClose"), Qt::LeftButton);
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].title, QStringLiteral("Confirm Cancel"));
    QVERIFY(frmRange::instance() && frmRange::instance()->isVisible());
    QCOMPARE(box("txtCity")->text(), QStringLiteral("Elko"));
    msgs->answer(true);
    QTest::mouseClick(button("cmdClose"), Qt::LeftButton);
    QTRY_VERIFY(!frmRange::instance());
    // Closing with Yes discards the edit, so City is still Ely.
    QCOMPARE(stored("City", kVale).toString(), QStringLiteral("Ely"));
}

void TestRange::oneWindowForEveryRange()
{
    frmRange* first = test::showForm<frmRange>(kHill);
    box("txtContact")->setText(QStringLiteral("Unsaved"));
    test::MessageScope msgs; // dropped without a question
    // ShowForm reuses the open window for the other key. It drops Hill's unsaved contact without
    // asking and loads Vale in view mode.
    frmRange::ShowForm(kVale);
    QCOMPARE(frmRange::instance(), first);
    QCOMPARE(box("txtRangeName")->text(), QStringLiteral("Vale"));
    QCOMPARE(box("txtContact")->text(), QString());
    QCOMPARE(memo("txtDirections")->toPlainText(), QString());
    QCOMPARE(first->editMode(), EditorMode::View);
    // Without a key the same window switches to New mode, and every single-line box is cleared.
    frmRange::ShowForm();
    QCOMPARE(frmRange::instance(), first);
    QCOMPARE(first->editMode(), EditorMode::New);
    for (QLineEdit* b : first->findChildren<QLineEdit*>())
        QVERIFY2(b->text().isEmpty(), qPrintable(b->objectName()));
    QCOMPARE(msgs->shown.size(), 0);
    QCOMPARE(stored("Contact", kHill).toString(), QStringLiteral("Pat"));
    // After three ShowForm calls exactly one frmRange is loaded.
    QCOMPARE(test::loadedFormsNamed(QStringLiteral("frmRange")), 1);
}

void TestRange::refusedDeleteKeepsTheWindow()
{
    // A row in Keeper referencing Hill makes the delete fail in the database, which the window
    // must report as a refusal.
    db::exec("CREATE TABLE Keeper (gRangeKey GUID REFERENCES Range (gRangeKey))");
    db::exec("INSERT INTO Keeper VALUES (?)", {kHill});
    frmRange::ShowForm(kHill);
    test::MessageScope msgs;
    msgs->answer(true);
    QTest::mouseClick(button("cmdDelete"), Qt::LeftButton);
    // Exactly two messages: the confirmation, then the refusal, with no generic error after it.
    QCOMPARE(msgs->titles(), (QStringList{"Confirm Record Delete", "Delete Not Allowed"}));
    QVERIFY(!msgs->anyTitled(QStringLiteral("Application Error")));
    QVERIFY(frmRange::instance() && frmRange::instance()->isVisible());
    QCOMPARE(stored("RangeName", kHill).toString(), QStringLiteral("Hill"));
}

void TestRange::deleteWithoutARowIsReported()
{
    // With the table empty, Cancel on a new range has no first row to fall back to.
    db::exec("DELETE FROM Range");
    frmRange::ShowForm();
    box("txtRangeName")->setText(QStringLiteral("x"));
    test::MessageScope msgs;
    msgs->answer(true);
    QTest::mouseClick(button("cmdCancel"), Qt::LeftButton); // empty table: boxes stay empty, view mode
    QCOMPARE(frmRange::instance()->editMode(), EditorMode::View);
    // Delete stays enabled in this row-less view mode. Pressing it shows an error instead of
    // asking for confirmation.
    QVERIFY(button("cmdDelete")->isEnabled());
    QTest::mouseClick(button("cmdDelete"), Qt::LeftButton);
    QCOMPARE(msgs->shown.last().title, QStringLiteral("Application Error"));
    // Reported as the window's own procedure.
    QVERIFY(msgs->shown.last().prompt.startsWith(QStringLiteral("Error in Module frmRange Procedure cmdDelete_Click")));
    QVERIFY(frmRange::instance() && frmRange::instance()->isVisible());
}

void TestRange::keysAndPlacement()
{
    // With a main window open the form is placed as an MDI subwindow of its client area. It sits
    // at the origin, has no minimize or maximize button, and has a fixed size because its minimum
    // equals its maximum.
    auto* main = new frmMain;
    main->show();
    frmRange* f = test::showForm<frmRange>(kHill);
    auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->mdiArea(), main->clientArea());
    QCOMPARE(frame->pos(), QPoint(0, 0));
    QVERIFY(!(frame->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(frame->minimumSize(), frame->maximumSize());

    // Esc presses Cancel (here with changes: the question), Enter presses Close.
    box("txtCity")->setFocus();
    box("txtCity")->setText(QStringLiteral("Elko"));
    test::MessageScope msgs;
    msgs->answer(true);
    // Esc triggers Cancel. The change makes it ask once, and Yes restores Hill's stored city
    // "Ames".
    QTest::keyClick(box("txtCity"), Qt::Key_Escape);
    QCOMPARE(msgs->titles(), QStringList{"Confirm Cancel"});
    QCOMPARE(box("txtCity")->text(), QStringLiteral("Ames"));
    // Enter in a several-line box is a new line, not Close.
    memo("txtDirections")->setFocus();
    // Return in the memo inserts a line break, which itself counts as a change and enters Edit
    // mode.
    QTest::keyClick(memo("txtDirections"), Qt::Key_Return);
    QVERIFY(frmRange::instance());
    QCOMPARE(f->editMode(), EditorMode::Edit);
    // Return in a single-line box presses Close. The pending line break makes Close ask a second
    // "Confirm Cancel", and Yes closes the window.
    msgs->answer(true);
    box("txtCity")->setFocus();
    QTest::keyClick(box("txtCity"), Qt::Key_Return);
    QTRY_VERIFY(!frmRange::instance());
    QCOMPARE(msgs->titles(), (QStringList{"Confirm Cancel", "Confirm Cancel"}));
}


// Directions take 65,535 characters, pasted or typed, and no more.
void TestRange::longTextStopsAtItsLimit()
{
    frmRange* f = test::showForm<frmRange>(kVale);
    QPlainTextEdit* directions = memo("txtDirections");
    directions->setFocus();
    // One character more than the limit is pasted, and only 65,535 are kept.
    QApplication::clipboard()->setText(QString(65536, QLatin1Char('x')));
    QTest::keyClick(directions, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(directions->toPlainText(), QString(65535, QLatin1Char('x')));
    directions->moveCursor(QTextCursor::End);
    // At the limit the typed "yz" adds nothing.
    QTest::keyClicks(directions, "yz");
    QCOMPARE(directions->toPlainText().size(), 65535);
    // Backspace frees one place, so of "yz" only the y fits: 65,534 x's followed by y.
    QTest::keyClick(directions, Qt::Key_Backspace);
    QTest::keyClicks(directions, "yz");
    QCOMPARE(directions->toPlainText(), QString(65534, QLatin1Char('x')) + QLatin1Char('y'));
    test::MessageScope msgs;
    QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
    QCOMPARE(msgs->titles(), QStringList());
    QCOMPARE(f->editMode(), EditorMode::View);
    // All 65,535 characters reach the database.
    QCOMPARE(stored("Directions", kVale).toString().size(), 65535);
}

// A box holding a control character (a tab pasted from elsewhere) is
// stored as it is, as the exchange files carry it; a line break in the
// directions is theirs to hold.
void TestRange::controlCharactersStored()
{
    frmRange* f = test::showForm<frmRange>(kHill);
    // The tab in a single-line box is neither stripped nor rejected on save.
    box("txtContact")->setText(QStringLiteral("Pat\tLee"));
    memo("txtDirections")->setPlainText(QStringLiteral("North\n\tthen left"));
    test::MessageScope msgs;
    QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
    QCOMPARE(msgs->titles(), QStringList());
    QCOMPARE(f->editMode(), EditorMode::View);
    QCOMPARE(stored("Contact", kHill).toString(), QStringLiteral("Pat\tLee"));
    QCOMPARE(stored("Directions", kHill).toString(), QStringLiteral("North\n\tthen left"));
}

// Directions longer than the limit (an older file brought them), and
// 40,000 characters beyond the first plane (80,000 16-bit units, within the
// limit of characters), load whole and stay whole when another box is changed
// and the range saved; typing into the overlong text cannot lengthen it.
void TestRange::storedTextKeptWhole()
{
    // U+1F3AF lies outside the first plane, so each one takes two UTF-16 units. 40,000 of them
    // make a QString of 80,000 units but only 40,000 characters.
    QString astral;
    for (int i = 0; i < 40000; ++i)
        astral += QString::fromUcs4(U"\U0001F3AF", 1);
    const QString overlong = QString(70000, QLatin1Char('d'));
    // Each text is written straight to Vale and then loaded. A different box is changed and saved,
    // so the directions are rewritten only as loaded.
    for (const QString& text : {astral, overlong}) {
        db::exec(QStringLiteral("UPDATE Range SET Directions = ? WHERE gRangeKey = ?"), {text, kVale});
        frmRange* f = test::showForm<frmRange>(kVale);
        // Neither text is cut on load, although each is longer than 65,535 in QString units.
        QCOMPARE(memo("txtDirections")->toPlainText(), text);
        box("txtContact")->setText(QStringLiteral("Chris"));
        test::MessageScope msgs;
        QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
        QCOMPARE(msgs->titles(), QStringList());
        QCOMPARE(f->editMode(), EditorMode::View);
        QCOMPARE(stored("Directions", kVale).toString(), text);
        QCOMPARE(stored("Contact", kVale).toString(), QStringLiteral("Chris"));
    }
    // The window still shows the last loop text, the 70,000-character one.
    QPlainTextEdit* directions = memo("txtDirections");
    directions->setFocus();
    directions->moveCursor(QTextCursor::End);
    // Typing at the end of an over-limit text adds nothing.
    QTest::keyClicks(directions, "yz");
    QCOMPARE(directions->toPlainText(), overlong);
    QTest::keyClick(directions, Qt::Key_Backspace);
    QTest::keyClicks(directions, "yz");
    // Backspace makes it 69,999 characters, still over the limit, so the "yz" after it is also
    // refused.
    QCOMPARE(directions->toPlainText(), overlong.left(69999)); // shortened, never lengthened
}

// QTEST_MAIN supplies main, which runs every private slot of TestRange and runs validation once
// per row of validation_data.
QTEST_MAIN(TestRange)
#include "tst_rangewindow.moc"
