/*
 * Exercises the record-picker dialog behind frmSelectList::SelectRecord and SelectRecordFromQuery
 * against a small PickShooter table. Each test arms a callback with test::onNextModal, which
 * receives the modal dialog once it is showing, finds its widgets by object name, drives them with
 * real key and mouse events, and then accepts or dismisses it. The string that SelectRecord
 * returns is the chosen row's key, or empty when nothing was chosen. The last test replaces the
 * dialog with a hook that answers without any window.
 */
#include "platform/connection.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/ui/recordpicker.h"
#include "uitestsupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace vl;

namespace {
// Display spec: entries separated by semicolons, each "field|caption"; the picker shows one label
// and one filter box per displayed column, in this order.
const QString Columns = QStringLiteral("LastName|Last Name;FirstName|First;SSId|SS Id");

// Builds the nine-row table that every test starts from: keys K1 to K9 and SSId 100 to 108, in
// insertion order.
void makeShooters()
{
    db::exec(QStringLiteral("CREATE TABLE PickShooter (gShooterKey TEXT(38) PRIMARY KEY, LastName TEXT(30), "
                            "FirstName TEXT(20), SSId INTEGER)"));
    // The names are chosen to probe filtering: a straight and a typographic apostrophe, two letter
    // cases, and look-alikes for LIKE wildcards, so that "Percival" and "UnderXscore" would match
    // only if % or _ acted as a wildcard.
    const QStringList last{QStringLiteral("Smith"),        QStringLiteral("O'Neil"),
                           QStringLiteral("O\u2019Brien"), QStringLiteral("smithers"),
                           QStringLiteral("Per%cent"),     QStringLiteral("Percival"),
                           QStringLiteral("Under_score"),  QStringLiteral("UnderXscore"),
                           QStringLiteral("Adams")};
    // For example, row i=8 gives Adams with key K9 and SSId 108, which is the first row when
    // sorted by name.
    for (int i = 0; i < last.size(); ++i)
        db::exec(QStringLiteral("INSERT INTO PickShooter VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("K%1").arg(i + 1), last[i], QStringLiteral("F%1").arg(i + 1), 100 + i});
}

// Reads column 0 of the grid's model, which is whatever field is displayed first, not always
// LastName. Returns an empty list when no grid named "dbg" is found.
QStringList shownLastNames(QWidget* dlg)
{
    auto* g = test::child<DbGrid>(dlg, QStringLiteral("dbg"));
    QStringList out;
    if (!g)
        return out;
    // The model reflects the current filter and sort, so the list is exactly what the user sees,
    // in order.
    auto* m = g->view(0)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString();
    return out;
}

// Types as a user would, also characters beyond ASCII.
void typeText(QWidget* w, const QString& text)
{
    // Characters below 127 go through keyClick. Any other character is sent as a press and a
    // release carrying the character as event text, so the line edit receives it as typed input.
    for (QChar ch : text) {
        if (ch.unicode() < 127) {
            QTest::keyClick(w, char(ch.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
}

// Filter box number i belongs to the i-th displayed column, with hidden columns not counted; it is
// null when that column has no box.
QLineEdit* box(QWidget* dlg, int i)
{
    return test::child<QLineEdit>(dlg, QStringLiteral("txtField%1").arg(i));
}

// Arms act for the next modal dialog, then opens the picker over PickShooter sorted by LastName
// and returns its answer. showNew controls the New button, and returnNew makes New answer "NEW"
// instead of calling frm.
QString pick(const std::function<void(QWidget*)>& act, const frmSelectList::EditorForm& frm = {},
             bool showNew = true, bool returnNew = false, const QString& columns = Columns)
{
    // The callback has to be armed before SelectRecord runs, because SelectRecord blocks until the
    // dialog closes.
    test::onNextModal(act);
    return frmSelectList::SelectRecord(frm, QStringLiteral("Select a Shooter"), QStringLiteral("Shooters"),
                                       QStringLiteral("PickShooter"), QStringLiteral("gShooterKey"), columns,
                                       QStringLiteral("LastName"), showNew, returnNew);
}
} // namespace

// Each slot drives one dialog session. Values are captured inside the callback and checked only
// after the picker returns, so the dialog is closed before any QCOMPARE can leave the test early.
class TestSelectList : public test::FreshFolderTest {
    Q_OBJECT

    void fillEach() override { makeShooters(); }

private slots:

    void opensWithTheSpecsColumnsAndPlace()
    {
        QStringList captions;
        QStringList rows;
        QString title;
        QPoint pos;
        bool okEnabled = false;
        // Starts false, so the test fails if focus never reaches the first box within the wait.
        bool focusOnFirstBox = false;
        const QString answer = pick([&](QWidget* dlg) {
            title = dlg->windowTitle();
            pos = dlg->pos();
            for (int i = 0; i < 3; ++i)
                if (auto* l = test::child<QLabel>(dlg, QStringLiteral("lblField%1").arg(i)))
                    captions << l->text();
            rows = shownLastNames(dlg);
            okEnabled = test::child<QPushButton>(dlg, QStringLiteral("cmdOK"))->isEnabled();
            // The focus arrives with the window's activation, which a loaded machine delays.
            focusOnFirstBox = QTest::qWaitFor([&] { return QApplication::focusWidget() == box(dlg, 0); }, 2000);
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QVERIFY(answer.isEmpty());
        QCOMPARE(title, QStringLiteral("Shooters"));
        QCOMPARE(captions, QStringList({"Last Name", "First", "SS Id"}));
        QCOMPARE(rows.size(), 9);
        QCOMPARE(rows.first(), QStringLiteral("Adams"));
        QVERIFY(okEnabled);
        QVERIFY(focusOnFirstBox);
        // With no main window set, the dialog sits at this fixed offset measured from the screen
        // origin.
        QCOMPARE(pos, QPoint(twips(75), twips(2025)));
    }

    // With a main window set, the same offset is measured from that window's frame corner, not
    // from its client area.
    void placedBelowTheMainWindowsCorner()
    {
        QWidget main;
        main.setGeometry(300, 200, 800, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        setMainWindow(&main);
        QPoint pos;
        pick([&](QWidget* dlg) {
            pos = dlg->pos();
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        // The main window is cleared before the comparison, so a failed QCOMPARE cannot leave
        // later tests placed against a destroyed widget.
        setMainWindow(nullptr);
        QCOMPARE(pos, main.frameGeometry().topLeft() + QPoint(twips(75), twips(2025)));
    }

    // When the return field is also listed for display, its grid column is hidden. It also gets no
    // label or box, so the label and box numbers start at the next field.
    void returnFieldIsHiddenAndHasNoBox()
    {
        QString firstCaption;
        bool keyHidden = false;
        bool secondBox = true;
        const QString answer = pick([&](QWidget* dlg) {
            auto* g = test::child<DbGrid>(dlg, QStringLiteral("dbg"));
            keyHidden = g->view(0)->isColumnHidden(0);
            firstCaption = test::child<QLabel>(dlg, QStringLiteral("lblField0"))->text();
            auto* b1 = box(dlg, 1);
            secondBox = b1 && b1->isVisible();
            // Lowercase "ad" still finds Adams, whose Return answers K9.
            typeText(box(dlg, 0), QStringLiteral("ad"));
            QTest::keyClick(box(dlg, 0), Qt::Key_Return);
        }, {}, true, false, QStringLiteral("gShooterKey|Key;LastName|Name"));
        QVERIFY(keyHidden);
        QCOMPARE(firstCaption, QStringLiteral("Name"));
        QVERIFY(!secondBox);
        QCOMPARE(answer, QStringLiteral("K9"));
    }

    // Three 250-character columns would be wider than the screen; the dialog is clamped to the
    // screen width less 360 twips, and the grid stays inside it.
    void wideQueryIsNarrowedToTheScreen()
    {
        db::exec(QStringLiteral("CREATE TABLE Wide (k TEXT(38), a TEXT(250), b TEXT(250), c TEXT(250))"));
        db::exec(QStringLiteral("INSERT INTO Wide VALUES ('w1', 'x', 'y', 'z')"));
        int width = 0;
        int gridRight = 0;
        int screenWidth = 0;
        test::onNextModal([&](QWidget* dlg) {
            width = dlg->width();
            gridRight = test::child<DbGrid>(dlg, QStringLiteral("dbg"))->geometry().right();
            screenWidth = dlg->screen()->geometry().width();
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        frmSelectList::SelectRecordFromQuery({}, {}, {}, QStringLiteral("SELECT * FROM Wide"), QStringLiteral("k"),
                                             QStringLiteral("a|A;b|B;c|C"));
        // Worked through: the screen width is converted to twips, 360 is taken off, and the result
        // is converted back to pixels; rounding in the conversions is why the expected value is
        // computed the same way.
        QCOMPARE(width, twips(toTwips(screenWidth) - 360));
        QVERIFY(gridRight < width);
    }

    // All of these rows filter on LastName, and each filter matches names that start with the
    // typed text.
    void filtersAsTheUserTypes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("prefix") << "Per" << QStringList{"Per%cent", "Percival"};
        QTest::newRow("letter case") << "SMITH" << QStringList{"Smith", "smithers"};
        QTest::newRow("narrower") << "smithe" << QStringList{"smithers"};
        // Straight and typographic apostrophes match each other in both directions.
        QTest::newRow("straight finds both") << "O'" << QStringList{"O'Neil", "O\u2019Brien"};
        QTest::newRow("straight finds typographic") << "O'B" << QStringList{"O\u2019Brien"};
        QTest::newRow("typographic finds straight") << "O\u2019N" << QStringList{"O'Neil"};
        // % and _ match only themselves, so Percival and UnderXscore stay hidden.
        QTest::newRow("percent is itself") << "Per%" << QStringList{"Per%cent"};
        QTest::newRow("underscore is itself") << "Under_" << QStringList{"Under_score"};
        // * and ? are literal as well, so these rows match nothing.
        QTest::newRow("star is itself") << "S*" << QStringList{};
        QTest::newRow("question mark is itself") << "Sm?th" << QStringList{};
        QTest::newRow("no match") << "Zz" << QStringList{};
    }

    // Besides the rows shown, this checks that OK is enabled only when some row is showing, that
    // the current row is the first row or -1 when none show, and that clearing the box restores
    // all nine rows.
    void filtersAsTheUserTypes()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        QStringList rows;
        QStringList afterClear;
        bool okEnabled = true;
        bool okAfterClear = false;
        // -2 is neither of the expected values, so a grid row that never gets read cannot pass by
        // accident.
        int current = -2;
        pick([&](QWidget* dlg) {
            typeText(box(dlg, 0), typed);
            rows = shownLastNames(dlg);
            okEnabled = test::child<QPushButton>(dlg, QStringLiteral("cmdOK"))->isEnabled();
            current = test::child<DbGrid>(dlg, QStringLiteral("dbg"))->row();
            // Clearing the box directly, without key events, must still refilter.
            box(dlg, 0)->clear();
            afterClear = shownLastNames(dlg);
            okAfterClear = test::child<QPushButton>(dlg, QStringLiteral("cmdOK"))->isEnabled();
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QCOMPARE(rows, shown);
        QCOMPARE(okEnabled, !shown.isEmpty());
        QCOMPARE(current, shown.isEmpty() ? -1 : 0);
        QCOMPARE(afterClear.size(), 9);
        QVERIFY(okAfterClear);
    }

    // Filters on two columns apply together: "s" leaves Smith and smithers, and SSId 103 then
    // leaves only smithers.
    void boxesOfTwoColumnsCombine()
    {
        QStringList rows;
        pick([&](QWidget* dlg) {
            QTest::keyClicks(box(dlg, 0), QStringLiteral("s"));
            QTest::keyClicks(box(dlg, 2), QStringLiteral("103"));
            rows = shownLastNames(dlg);
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QCOMPARE(rows, QStringList{"smithers"});
    }

    // Held offers a text, a date and a double column, each with its own box. The expected lists
    // hold the Name values of the rows left showing.
    void dateAndDecimalBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("exact date") << "" << "6/15/2024" << "" << QStringList{"b"};
        // A two-digit year is read as 2024, so it finds the same row as the full date.
        QTest::newRow("two-digit year") << "" << "6/15/24" << "" << QStringList{"b"};
        // A date that is not yet complete does not filter, so all three rows stay.
        QTest::newRow("partial date adds nothing") << "" << "6/1" << "" << QStringList{"a", "b", "c"};
        QTest::newRow("number") << "" << "" << "250.5" << QStringList{"c"};
        // A lone decimal point does not filter either; only the name filter "a" applies.
        QTest::newRow("lone point adds nothing") << "a" << "" << "." << QStringList{"a"};
        // The letters are refused while the 1 is kept, and no score equals 1, so nothing is shown.
        QTest::newRow("letters never reach a number box") << "" << "" << "x1" << QStringList{};
    }

    void dateAndDecimalBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QString, held);
        QFETCH(QString, score);
        QFETCH(QStringList, shown);
        db::exec(QStringLiteral("CREATE TABLE Held (k TEXT(38), Name TEXT(20), Held DATETIME, Score DOUBLE)"));
        db::exec(QStringLiteral("INSERT INTO Held VALUES ('1', 'a', '2024-06-14', 100), ('2', 'b', '2024-06-15', 7.25), "
                                "('3', 'c', '2024-07-15', 250.5)"));
        QStringList rows;
        QString scoreText;
        test::onNextModal([&](QWidget* dlg) {
            typeText(box(dlg, 0), name);
            typeText(box(dlg, 1), held);
            typeText(box(dlg, 2), score);
            rows = shownLastNames(dlg);
            scoreText = box(dlg, 2)->text();
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        frmSelectList::SelectRecordFromQuery({}, {}, {}, QStringLiteral("SELECT * FROM Held"), QStringLiteral("k"),
                                             QStringLiteral("Name|Name;Held|Held;Score|Score"));
        QCOMPARE(rows, shown);
        // Only the row with letters checks the box text, which confirms that the x was dropped.
        if (score == QLatin1String("x1"))
            QCOMPARE(scoreText, QStringLiteral("1"));
    }

    // The SSId box belongs to an INTEGER column, so it refuses the decimal point as well as
    // letters, whereas the double column of the test above accepts a point.
    void numberBoxTakesDigitsOnly()
    {
        QString text;
        pick([&](QWidget* dlg) {
            QTest::keyClicks(box(dlg, 2), QStringLiteral("1a.0x2"));
            text = box(dlg, 2)->text();
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QCOMPARE(text, QStringLiteral("102"));
    }

    // Down moves the current row while the focus stays in the filter box, and Return answers the
    // key of that row.
    void enterAnswersTheCurrentRowsKey()
    {
        const QString answer = pick([&](QWidget* dlg) {
            QTest::keyClicks(box(dlg, 0), QStringLiteral("smi"));
            QTest::keyClick(box(dlg, 0), Qt::Key_Down);
            QTest::keyClick(box(dlg, 0), Qt::Key_Return);
        });
        QCOMPARE(answer, QStringLiteral("K4")); // smithers
    }

    // Up at the first row stays there. Two PageDowns reach the ninth row, and the Down after that
    // stays on it.
    void rowKeysStopAtBothEnds()
    {
        const QString answer = pick([&](QWidget* dlg) {
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(box(dlg, 0), Qt::Key_Up);
            QTest::keyClick(box(dlg, 0), Qt::Key_PageDown);
            QTest::keyClick(box(dlg, 0), Qt::Key_PageDown);
            QTest::keyClick(box(dlg, 0), Qt::Key_Down);
            QTest::keyClick(box(dlg, 0), Qt::Key_Return);
        });
        QCOMPARE(answer, QStringLiteral("K4")); // smithers, the last by name
    }

    void okAfterAHeaderSortAnswersTheChosenRow()
    {
        const QString answer = pick([&](QWidget* dlg) {
            auto* g = test::child<DbGrid>(dlg, QStringLiteral("dbg"));
            QHeaderView* h = g->view(0)->horizontalHeader();
            // The point lies 5 pixels inside the SSId section, halfway down the header, and it is
            // found in viewport coordinates.
            const QPoint ssId(h->sectionViewportPosition(2) + 5, h->height() / 2);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, ssId);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, ssId); // descending
            QTableView* v = g->view(0);
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(1, 0)).center());
            QTest::mouseClick(test::child<QPushButton>(dlg, QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        // Sorted by SSId descending, the rows run 108 (Adams), then 107 (UnderXscore, key K8), so
        // OK returns the key of the clicked row and not of whatever row sat at that position
        // before the sort.
        QCOMPARE(answer, QStringLiteral("K8")); // SSId 107, second from the top
    }

    // Double-clicking a row answers that row's key without pressing OK.
    void doubleClickChooses()
    {
        const QString answer = pick([&](QWidget* dlg) {
            QTableView* v = test::child<DbGrid>(dlg, QStringLiteral("dbg"))->view(0);
            const QPoint third = v->visualRect(v->model()->index(2, 0)).center();
            // A double click begins with a press of its own.
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, third);
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, third);
            // If the double click did not close the dialog, Esc closes it so the test fails on the
            // answer instead of hanging.
            if (dlg->isVisible())
                QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QCOMPARE(answer, QStringLiteral("K3")); // O'Brien, third by name
    }

    // With returnNew set, New answers "NEW" and the editor is never called. Without it, New
    // answers empty and calls the editor once.
    void newButton_data()
    {
        QTest::addColumn<bool>("returnNew");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("editorCalls");
        QTest::newRow("answers NEW") << true << "NEW" << 0;
        QTest::newRow("opens the editor") << false << "" << 1;
    }

    void newButton()
    {
        QFETCH(bool, returnNew);
        QFETCH(QString, answer);
        QFETCH(int, editorCalls);
        int calls = 0;
        bool pickerGoneWhenCalled = false;
        const QString got = pick(
            [&](QWidget* dlg) { QTest::mouseClick(test::child<QPushButton>(dlg, QStringLiteral("cmdNew")), Qt::LeftButton); },
            [&] {
                ++calls;
                // The editor runs only after the picker has been unloaded.
                pickerGoneWhenCalled = !IsFormLoaded(QStringLiteral("frmSelectList"));
            },
            true, returnNew);
        QCOMPARE(got, answer);
        QCOMPARE(calls, editorCalls);
        if (calls)
            QVERIFY(pickerGoneWhenCalled);
    }

    // With showNew false, the New button is hidden; Close then dismisses the dialog.
    void newButtonCanBeHidden()
    {
        bool visible = true;
        pick([&](QWidget* dlg) {
            visible = test::child<QPushButton>(dlg, QStringLiteral("cmdNew"))->isVisible();
            QTest::mouseClick(test::child<QPushButton>(dlg, QStringLiteral("cmdClose")), Qt::LeftButton);
        }, {}, false);
        QVERIFY(!visible);
    }

    // Esc and Close both answer empty and leave no frmSelectList loaded.
    void closeAndEscAnswerNothing()
    {
        QVERIFY(pick([](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); }).isEmpty());
        QVERIFY(pick([](QWidget* dlg) {
                    QTest::mouseClick(test::child<QPushButton>(dlg, QStringLiteral("cmdClose")), Qt::LeftButton);
                }).isEmpty());
        QVERIFY(!IsFormLoaded(QStringLiteral("frmSelectList")));
    }

    // With no rows, OK is disabled and Down followed by Return chooses nothing.
    void emptyTableDisablesOk()
    {
        db::exec(QStringLiteral("DELETE FROM PickShooter"));
        bool okEnabled = true;
        const QString answer = pick([&](QWidget* dlg) {
            okEnabled = test::child<QPushButton>(dlg, QStringLiteral("cmdOK"))->isEnabled();
            QTest::keyClick(box(dlg, 0), Qt::Key_Down);
            QTest::keyClick(box(dlg, 0), Qt::Key_Return);
            if (dlg->isVisible())
                QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QVERIFY(!okEnabled);
        QVERIFY(answer.isEmpty());
    }

    // The query entry keeps the query's own ORDER BY, here SSId descending, so Adams (108) comes
    // first and Smith (100) last. Return with no movement answers the first row, K9. The false
    // hides New.
    void queryEntryKeepsTheQuerysOrderAndMinimumWidth()
    {
        QStringList rows;
        int width = 0;
        test::onNextModal([&](QWidget* dlg) {
            rows = shownLastNames(dlg);
            width = dlg->width();
            QTest::keyClick(box(dlg, 0), Qt::Key_Return);
        });
        const QString answer = frmSelectList::SelectRecordFromQuery(
            {}, QStringLiteral("Pick"), QStringLiteral("Title"),
            QStringLiteral("SELECT gShooterKey, LastName FROM PickShooter ORDER BY SSId DESC"),
            QStringLiteral("gShooterKey"), QStringLiteral("LastName|Name"), false);
        QCOMPARE(answer, QStringLiteral("K9"));
        QCOMPARE(rows.first(), QStringLiteral("Adams"));
        QCOMPARE(rows.last(), QStringLiteral("Smith"));
        // A single narrow column still yields this minimum dialog width.
        QCOMPARE(width, twips(5295));
    }

    void queryEntryBindsItsValues()
    {
        // An apostrophe in a bound value is data, never part of the SQL.
        QStringList rows;
        test::onNextModal([&](QWidget* dlg) {
            rows = shownLastNames(dlg);
            QTest::keyClick(box(dlg, 0), Qt::Key_Down);
            QTest::keyClick(box(dlg, 0), Qt::Key_Return);
        });
        // The values in the last argument bind to the ? placeholders in order, so only Adams and
        // O'Neil are listed; Down then Return picks O'Neil, whose key is K2.
        const QString answer = frmSelectList::SelectRecordFromQuery(
            {}, {}, {}, QStringLiteral("SELECT gShooterKey, LastName FROM PickShooter WHERE LastName IN (?, ?) "
                                       "ORDER BY LastName"),
            QStringLiteral("gShooterKey"), QStringLiteral("LastName|Name"), false, false,
            {QStringLiteral("O'Neil"), QStringLiteral("Adams")});
        QCOMPARE(rows, (QStringList{QStringLiteral("Adams"), QStringLiteral("O'Neil")}));
        QCOMPARE(answer, QStringLiteral("K2"));
    }

    // A missing table produces exactly one error message, naming the module and procedure, and an
    // empty answer, and it leaves no form loaded.
    void badTableIsReportedAndAnswersNothing()
    {
        // Captures the messages shown while the scope lives, so none has to be dismissed on
        // screen.
        test::MessageScope msgs;
        const QString answer = frmSelectList::SelectRecord({}, {}, {}, QStringLiteral("NoSuchTable"),
                                                           QStringLiteral("gKey"), Columns, {});
        QVERIFY(answer.isEmpty());
        QCOMPARE(msgs->shown.size(), 1);
        QVERIFY(msgs->shown[0].prompt.startsWith(QStringLiteral("Error in Module frmSelectList Procedure SelectRecord")));
        QVERIFY(!IsFormLoaded(QStringLiteral("frmSelectList")));
    }

    // An installed dialog hook receives a request describing the call and answers it without any
    // window; installDialogHook returns the hook it replaced, which is put back at the end.
    void hookAnswersWithoutAWindow()
    {
        DialogRequest seen;
        int editorCalls = 0;
        std::optional<QString> reply = QStringLiteral("K2");
        // The lambda captures reply by reference, so each later assignment changes the next
        // answer.
        auto previous = installDialogHook([&](const DialogRequest& r) {
            seen = r;
            return reply;
        });
        QCOMPARE(frmSelectList::SelectRecord({}, QStringLiteral("Prompt"), QStringLiteral("Title"),
                                             QStringLiteral("PickShooter"), QStringLiteral("gShooterKey"), Columns,
                                             QStringLiteral("LastName")),
                 QStringLiteral("K2"));
        QCOMPARE(seen.kind, QStringLiteral("SelectRecord"));
        QCOMPARE(seen.title, QStringLiteral("Title"));
        QCOMPARE(seen.prompt, QStringLiteral("Prompt"));
        QCOMPARE(seen.args.value("tableName").toString(), QStringLiteral("PickShooter"));
        QCOMPARE(seen.args.value("retField").toString(), QStringLiteral("gShooterKey"));
        QCOMPARE(seen.args.value("dispFields").toString(), Columns);
        QCOMPARE(seen.args.value("sortFields").toString(), QStringLiteral("LastName"));
        QCOMPARE(seen.args.value("returnNewFlag").toBool(), false);
        // An answered New opens the editor as the button does.
        reply = QStringLiteral("NEW");
        // A "NEW" answer with returnNew left false calls the editor and returns empty, as the
        // button does.
        QVERIFY(frmSelectList::SelectRecordFromQuery([&] { ++editorCalls; }, {}, {},
                                                     QStringLiteral("SELECT * FROM PickShooter"),
                                                     QStringLiteral("gShooterKey"), Columns)
                    .isEmpty());
        QCOMPARE(editorCalls, 1);
        QCOMPARE(seen.args.value("sql").toString(), QStringLiteral("SELECT * FROM PickShooter"));
        QVERIFY(seen.args.value("params").toList().isEmpty());
        reply = QStringLiteral("K3");
        QCOMPARE(frmSelectList::SelectRecordFromQuery({}, {}, {},
                                                      QStringLiteral("SELECT * FROM PickShooter WHERE SSId > ?"),
                                                      QStringLiteral("gShooterKey"), Columns, true, false, {104}),
                 QStringLiteral("K3"));
        QCOMPARE(seen.args.value("params").toList(), (QVariantList{104}));
        // Nothing from the hook: the real window.
        reply = std::nullopt;
        // A hook that returns nullopt lets the real window open, and Return there answers the
        // first row by name, Adams with key K9.
        QCOMPARE(pick([](QWidget* dlg) { QTest::keyClick(box(dlg, 0), Qt::Key_Return); }), QStringLiteral("K9"));
        // Restores the earlier hook so later tests get the real dialog.
        installDialogHook(previous);
    }
};

QTEST_MAIN(TestSelectList)
#include "tst_recordpicker.moc"
