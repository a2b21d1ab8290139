#include "platform/connection.h"
#include "platform/recordset.h"
#include "platform/ui/dbgrid.h"
#include "splitgridchecks.h"
#include "uitestsupport.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QImage>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdlib>

using namespace vl;
using vl::test::cellEditor;
using vl::test::typeIntoCell;

namespace {
// Gives the view the focus, types the text into the cell at row, column and
// ends the edit with Enter.
void enterIntoCell(QTableView* v, int row, int column, const QString& text)
{
    v->setFocus();
    v->setCurrentIndex(v->model()->index(row, column));
    typeIntoCell(v, text);
    QTest::keyClick(cellEditor(v), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text over after the key
}

// Five shooters in an order that is not alphabetical.
void makeShooters()
{
    db::exec(QStringLiteral("CREATE TABLE GridShooter (gShooterKey TEXT(38) PRIMARY KEY, LastName TEXT(50), "
                            "FirstName TEXT(50), SSId INTEGER, Paid BOOLEAN, Joined DATE)"));
    const QStringList last{QStringLiteral("Miller"), QStringLiteral("Adams"), QStringLiteral("Young"),
                           QStringLiteral("Clark"), QStringLiteral("Baker")};
    for (int i = 0; i < last.size(); ++i)
        db::exec(QStringLiteral("INSERT INTO GridShooter VALUES (?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("K%1").arg(i + 1), last[i], QStringLiteral("F%1").arg(i + 1), 100 + i, i % 2,
                  QStringLiteral("2024-06-%1").arg(10 + i)});
}

// Shooters 6 on, to make as many as asked.
void addShooters(int upTo)
{
    db::Transaction t;
    for (int i = 6; i <= upTo; ++i)
        db::exec(QStringLiteral("INSERT INTO GridShooter VALUES (?, ?, ?, ?, 0, '2024-06-01')"),
                 {QStringLiteral("K%1").arg(i), QStringLiteral("Last%1").arg(i), QStringLiteral("F%1").arg(i),
                  100 + i});
    t.commit();
}

QString storedFirstName(const QString& key)
{
    return db::scalar(QStringLiteral("SELECT FirstName FROM GridShooter WHERE gShooterKey = ?"), {key}).toString();
}

QString storedLastName(const QString& key)
{
    return db::scalar(QStringLiteral("SELECT LastName FROM GridShooter WHERE gShooterKey = ?"), {key}).toString();
}

QStringList shownColumn(DbGrid& g, int col)
{
    QStringList out;
    auto* m = g.view(0)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, col).data().toString();
    return out;
}

QPoint cellCenter(QTableView* v, int row, int col)
{
    return v->visualRect(v->model()->index(row, col)).center();
}

void clickHeader(QTableView* v, int col)
{
    QHeaderView* h = v->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 5, h->height() / 2));
}
} // namespace

class TestDbGrid : public test::FreshFolderTest {
    Q_OBJECT

    Recordset rs;
    std::unique_ptr<DbGrid> grid;

    void fillEach() override
    {
        makeShooters();
        rs.open(QStringLiteral("SELECT * FROM GridShooter"), {}, CursorType::Keyset, LockType::Optimistic);
        grid = std::make_unique<DbGrid>();
        grid->resize(500, 300);
        grid->setDataSource(&rs);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }

    void stopEach() override
    {
        grid.reset();
        rs.close();
        FreshFolderTest::stopEach();
    }

private slots:
    void bindsOneColumnPerFieldInTheSetsOrder()
    {
        QCOMPARE(grid->columnCount(), 6);
        QCOMPARE(grid->dataField(1), QStringLiteral("LastName"));
        QCOMPARE(shownColumn(*grid, 1),
                 QStringList({"Miller", "Adams", "Young", "Clark", "Baker"}));
        QCOMPARE(grid->row(), 0);
        QCOMPARE(grid->view(0)->currentIndex().row(), 0);
    }

    void headerClickSortsAndKeepsTheCurrentRow()
    {
        grid->setHeaderSort(true);
        QSignalSpy heads(grid.get(), &DbGrid::headClick);
        grid->setRow(3); // Clark
        clickHeader(grid->view(0), 1);
        QCOMPARE(heads.size(), 1);
        QCOMPARE(heads[0][0].toInt(), 1);
        QCOMPARE(shownColumn(*grid, 1), QStringList({"Adams", "Baker", "Clark", "Miller", "Young"}));
        QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Clark"));
        QCOMPARE(grid->row(), 2);
        QCOMPARE(grid->view(0)->currentIndex().row(), 2);
        clickHeader(grid->view(0), 1);
        QCOMPARE(shownColumn(*grid, 1), QStringList({"Young", "Miller", "Clark", "Baker", "Adams"}));
        rs.moveFirst();
        QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Young"));
    }

    void headerClickWithoutSortOnlyReports()
    {
        QSignalSpy heads(grid.get(), &DbGrid::headClick);
        clickHeader(grid->view(0), 1);
        QCOMPARE(heads.size(), 1);
        QCOMPARE(shownColumn(*grid, 1).first(), QStringLiteral("Miller"));
    }

    void navigationAtBothEnds()
    {
        grid->moveLast();
        QCOMPARE(grid->row(), 4);
        QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Baker"));
        grid->moveNext();
        QCOMPARE(grid->row(), -1);
        QVERIFY(rs.eof());
        QVERIFY(!grid->view(0)->currentIndex().isValid());
        grid->movePrevious(); // from past the end back onto the last row
        QCOMPARE(grid->row(), 4);
        grid->moveFirst();
        QCOMPARE(grid->row(), 0);
        grid->moveRelative(-1);
        QCOMPARE(grid->row(), -1);
        QVERIFY(rs.bof());
        grid->moveFirst();
        grid->moveRelative(3);
        QCOMPARE(grid->row(), 3);
        QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Clark"));
        grid->moveRelative(10);
        QCOMPARE(grid->row(), -1);
        QVERIFY(grid->visibleRows() > 0);
    }

    void currentRowFollowsBothWays()
    {
        // Grid to recordset: a click.
        QTest::mouseClick(grid->view(0)->viewport(), Qt::LeftButton, {}, cellCenter(grid->view(0), 2, 1));
        QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Young"));
        // Recordset to grid.
        rs.setAbsolutePosition(5);
        grid->syncFromRecordset();
        QCOMPARE(grid->view(0)->currentIndex().row(), 4);
        QCOMPARE(grid->bookmark().toLongLong(), rs.bookmark());
    }

    void rowChangeCanBeRefused()
    {
        QSignalSpy changes(grid.get(), &DbGrid::rowColChange);
        bool refuse = true;
        connect(grid.get(), &DbGrid::beforeRowColChange, this, [&](bool& cancel) { cancel = refuse; });
        QTest::mouseClick(grid->view(0)->viewport(), Qt::LeftButton, {}, cellCenter(grid->view(0), 3, 1));
        QCOMPARE(grid->row(), 0);
        QCOMPARE(grid->view(0)->currentIndex().row(), 0);
        QCOMPARE(changes.size(), 0);
        refuse = false;
        const QVariant first = grid->bookmark();
        QTest::mouseClick(grid->view(0)->viewport(), Qt::LeftButton, {}, cellCenter(grid->view(0), 3, 1));
        QCOMPARE(grid->row(), 3);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0][0], first);
    }

    void cancelledEditLeavesTheStoredRow()
    {
        grid->setAllowUpdate(true);
        QList<QVariant> olds;
        connect(grid.get(), &DbGrid::beforeColUpdate, this, [&](int col, const QVariant& old, bool& cancel) {
            QCOMPARE(col, 1);
            olds << old;
            cancel = true;
        });
        QSignalSpy after(grid.get(), &DbGrid::afterColUpdate);
        QTableView* v = grid->view(0);
        enterIntoCell(v, 0, 1, QStringLiteral("Zed"));
        QCOMPARE(olds.size(), 1);
        QCOMPARE(olds[0].toString(), QStringLiteral("Miller"));
        QCOMPARE(after.size(), 0);
        QVERIFY(!grid->dataChanged());
        QTest::keyClick(v, Qt::Key_Down);
        QCOMPARE(grid->row(), 1);
        QCOMPARE(storedLastName(QStringLiteral("K1")), QStringLiteral("Miller"));
        QCOMPARE(shownColumn(*grid, 1).first(), QStringLiteral("Miller"));
    }

    void changedRowIsStoredWhenTheGridLeavesIt()
    {
        grid->setAllowUpdate(true);
        QSignalSpy after(grid.get(), &DbGrid::afterColUpdate);
        QTableView* v = grid->view(0);
        enterIntoCell(v, 1, 1, QStringLiteral("Zed"));
        QCOMPARE(after.size(), 1);
        QVERIFY(grid->dataChanged());
        QCOMPARE(grid->cellValue(1).toString(), QStringLiteral("Zed"));
        QCOMPARE(storedLastName(QStringLiteral("K2")), QStringLiteral("Adams"));
        QTest::keyClick(v, Qt::Key_Down);
        QVERIFY(!grid->dataChanged());
        QCOMPARE(storedLastName(QStringLiteral("K2")), QStringLiteral("Zed"));
        QCOMPARE(shownColumn(*grid, 1)[1], QStringLiteral("Zed"));
    }

    // A date typed into a date cell is read as every date box reads it: a
    // two-digit year is 1930 to 2029.
    void typedDateCell_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        QTest::newRow("two-digit year 25") << "1/1/25" << QDate(2025, 1, 1);
        QTest::newRow("two-digit year 99") << "12/31/99" << QDate(1999, 12, 31);
        QTest::newRow("four digits") << "7/4/2030" << QDate(2030, 7, 4);
    }
    void typedDateCell()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        grid->setAllowUpdate(true);
        QTableView* v = grid->view(0);
        enterIntoCell(v, 0, 5, typed);
        QTest::keyClick(v, Qt::Key_Down);
        QVERIFY(!grid->dataChanged());
        const QString text =
            db::scalar(QStringLiteral("SELECT Joined FROM GridShooter WHERE gShooterKey = 'K1'")).toString();
        QCOMPARE(db::textToDateTime(text).date(), stored);
    }

    void updateStoresThePendingRow()
    {
        grid->setAllowUpdate(true);
        QVERIFY(grid->setCellValue(1, QStringLiteral("Moore")));
        QVERIFY(grid->dataChanged());
        grid->update();
        QVERIFY(!grid->dataChanged());
        QCOMPARE(storedLastName(QStringLiteral("K1")), QStringLiteral("Moore"));
    }

    void twoSplitsShowOneCurrentRow()
    {
        grid->setSplits(2, 2);
        QTableView* left = grid->view(0);
        QTableView* right = grid->view(1);
        QVERIFY(right->isVisible());
        QVERIFY(!left->isColumnHidden(1));
        QVERIFY(left->isColumnHidden(2));
        QVERIFY(right->isColumnHidden(1));
        QVERIFY(!right->isColumnHidden(3));
        QTest::mouseClick(right->viewport(), Qt::LeftButton, {}, cellCenter(right, 3, 3));
        QCOMPARE(left->currentIndex().row(), 3);
        QCOMPARE(right->currentIndex().row(), 3);
        QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Clark"));
        QCOMPARE(grid->split(), 1);
        grid->moveFirst();
        QCOMPARE(left->currentIndex().row(), 0);
        QCOMPARE(right->currentIndex().row(), 0);
        // A column hidden in one split only.
        grid->setColumnVisible(3, false, 1);
        QVERIFY(right->isColumnHidden(3));
        QVERIFY(grid->columnVisible(3, 0));
    }

    // Two splits hold every row at one height in both parts, with and
    // without the horizontal scroll bar of the scrolling part, at the top,
    // in the middle and at the end of the rows, and while the bar comes
    // and goes.
    void twoSplitsKeepTheirRowsInLine()
    {
        addShooters(45);
        rs.requery();
        grid->rebind();
        grid->setSplits(2, 2);
        const int n = grid->rowCount();
        QCOMPARE(n, 45);
        QTableView* right = grid->view(1);
        for (int width : {900, 300, 900, 300}) {
            grid->resize(width, 300);
            QCoreApplication::processEvents();
            QCOMPARE(right->horizontalScrollBar()->isVisible(), width < 900);
            for (int row : {n / 2, 0, n - 2, n - 1}) {
                grid->setRow(row);
                QCoreApplication::processEvents();
                QVERIFY2(test::misalignment(grid.get()).isEmpty(),
                         qPrintable(QStringLiteral("%1 wide, row %2: %3")
                                        .arg(width)
                                        .arg(row)
                                        .arg(test::misalignment(grid.get()))));
            }
            QVERIFY(test::lastRowShowsWhole(grid.get()));
        }
    }

    // A grid cut off by the area it stands in (as a child window by the
    // main window's client area): a key that opens the current cell brings
    // the cell on the screen first, the rows counted visible are those the
    // area shows, and after a resize the current row is still in view.
    void cellOpensOnTheScreen()
    {
        addShooters(45);
        rs.requery();
        grid->rebind();
        QScrollArea area;
        area.resize(200, 160);
        grid->resize(500, 400);
        area.setWidget(grid.get());
        // The grid is the test's own again at the end, whatever happens.
        const auto giveBack = qScopeGuard([&] {
            if (area.widget())
                area.takeWidget();
        });
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTableView* v = grid->view(0);
        const int rowHeight = v->rowHeight(0);
        const int inView = v->viewport()->height() / rowHeight;
        QVERIFY(grid->visibleRows() < inView);
        QCOMPARE(grid->visibleRows(), (area.viewport()->height() - v->viewport()->mapTo(&area, QPoint()).y()) / rowHeight);

        // A row and a column the area does not show.
        v->setFocus();
        grid->setRow(0);
        grid->setCol(grid->columnIndex(QStringLiteral("FirstName")));
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        area.horizontalScrollBar()->setValue(0);
        const auto onScreen = [&](const QWidget* w, const QRect& r) {
            const QRect inArea(w->mapTo(area.viewport(), r.topLeft()), r.size());
            const QRect inView(w->mapTo(v->viewport(), r.topLeft()), r.size());
            return area.viewport()->rect().contains(inArea) && v->viewport()->rect().contains(inView);
        };
        QVERIFY(!onScreen(v->viewport(), v->visualRect(v->currentIndex())));
        typeIntoCell(v, QStringLiteral("Zed"));
        QLineEdit* editor = cellEditor(v);
        QVERIFY(editor);
        QVERIFY(onScreen(editor, editor->rect()));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        grid->update();
        QCOMPARE(storedFirstName(QStringLiteral("K1")), QStringLiteral("Zed"));

        // Made shorter with the current row near its bottom: the row stays.
        QCOMPARE(area.takeWidget(), grid.get());
        area.hide();
        grid->resize(500, 400);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        grid->setRow(v->viewport()->height() / rowHeight - 1);
        const int row = grid->row();
        grid->resize(500, 200);
        QTRY_VERIFY(v->viewport()->height() < 200);
        QTRY_VERIFY(v->viewport()->rect().contains(v->visualRect(v->currentIndex())));
        QCOMPARE(grid->row(), row);
    }

    // Each cell editor is committed through the view that owns it: neither
    // the other split's view nor an editor already closed (and waiting for
    // its deletion) is ever handed to a view.
    void editorsCommitThroughTheirOwnView()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("commitData called with an editor")));
        grid->setAllowUpdate(true);
        grid->setSplits(2, 2);
        QTableView* right = grid->view(1);
        QSignalSpy before(grid.get(), &DbGrid::beforeColUpdate);
        enterIntoCell(right, 0, 2, QStringLiteral("Ann"));
        QCOMPARE(before.size(), 1);
        QVERIFY(!right->viewport()->findChildren<QLineEdit*>().isEmpty()); // closed, not yet deleted
        grid->update();
        grid->commitEditor();
        QCOMPARE(before.size(), 1);
        QCOMPARE(rs.text(QStringLiteral("FirstName")), QStringLiteral("Ann"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Open: handed over at once, and nothing more when it closes.
        grid->moveNext();
        typeIntoCell(right, QStringLiteral("Bea"));
        grid->commitEditor();
        QCOMPARE(before.size(), 2);
        QCOMPARE(grid->cellValue(2).toString(), QStringLiteral("Bea"));
        QTest::keyClick(cellEditor(right), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(before.size(), 2);
        QCOMPARE(grid->cellValue(2).toString(), QStringLiteral("Bea"));

        // Dropped: closing the editor writes nothing.
        grid->moveNext();
        typeIntoCell(right, QStringLiteral("Cy"));
        grid->discardEditor();
        QTest::keyClick(cellEditor(right), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(before.size(), 2);
        QCOMPARE(grid->cellValue(2).toString(), QStringLiteral("F3"));
        grid->moveFirst();
        QCOMPARE(storedLastName(QStringLiteral("K2")), QStringLiteral("Adams"));
        QCOMPARE(db::scalar(QStringLiteral("SELECT FirstName FROM GridShooter WHERE gShooterKey = 'K2'")).toString(),
                 QStringLiteral("Bea"));

        // Enter taken by a handler that commits and moves down, as the
        // score grid does: the view closes the editor on the move, before
        // the editor's own commit for Enter arrives.
        connect(grid.get(), &DbGrid::keyDown, this, [&](int& key, int) {
            if (key != Qt::Key_Return)
                return;
            grid->commitEditor();
            grid->moveRelative(1);
            key = 0;
        });
        enterIntoCell(right, 3, 2, QStringLiteral("Dee"));
        QCOMPARE(before.size(), 3);
        QCOMPARE(grid->row(), 4);
        QCOMPARE(db::scalar(QStringLiteral("SELECT FirstName FROM GridShooter WHERE gShooterKey = 'K4'")).toString(),
                 QStringLiteral("Dee"));
    }

    void keyEventsCanConsumeAndChangeKeys()
    {
        grid->setAllowUpdate(true);
        QTableView* v = grid->view(0);
        v->setFocus();
        int downs = 0;
        bool consumeDown = true;
        connect(grid.get(), &DbGrid::keyDown, this, [&](int& key, int) {
            if (key == Qt::Key_Down) {
                ++downs;
                if (consumeDown)
                    key = 0;
            }
        });
        QTest::keyClick(v, Qt::Key_Down);
        QCOMPARE(downs, 1);
        QCOMPARE(grid->row(), 0);
        // A key press that is not a digit is dropped, even inside the editor.
        connect(grid.get(), &DbGrid::keyPress, this, [&](int& ch) {
            if (ch > 31 && !QChar(ch).isDigit())
                ch = 0;
        });
        v->setCurrentIndex(v->model()->index(0, 3));
        typeIntoCell(v, QStringLiteral("1x2"));
        auto* editor = cellEditor(v);
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("12"));
        // A key the editor does not use reaches the handlers once, and the
        // grid then moves on.
        consumeDown = false;
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(downs, 2);
        QCOMPARE(grid->row(), 1);
    }

    // A key pressed on the view right after a cell edit ends, while the
    // closed editor still waits for its deletion, reaches the handlers.
    void keyAfterAClosedEditorReachesTheHandlers()
    {
        grid->setAllowUpdate(true);
        QTableView* v = grid->view(0);
        QList<int> downs;
        connect(grid.get(), &DbGrid::keyDown, this, [&](int& key, int) { downs << key; });
        enterIntoCell(v, 0, 2, QStringLiteral("Ann"));
        QVERIFY(!v->viewport()->findChildren<QLineEdit*>().isEmpty()); // closed, not yet deleted
        QVERIFY(!cellEditor(v));
        downs.clear();
        QTest::keyClick(v, Qt::Key_Down);
        QCOMPARE(downs, QList<int>{Qt::Key_Down});
        QCOMPARE(grid->row(), 1);
    }

    void lostFocusWhenFocusLeaves()
    {
        QLineEdit other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        grid->activateWindow();
        grid->view(0)->setFocus();
        QTRY_VERIFY(grid->view(0)->hasFocus());
        QSignalSpy lost(grid.get(), &DbGrid::lostFocus);
        other.activateWindow();
        other.setFocus();
        QTRY_COMPARE(lost.size(), 1);
    }

    void numberFormatsAndCheckBoxes()
    {
        grid->setNumberFormat(3, QStringLiteral("0.000"));
        QCOMPARE(grid->cellText(3), QStringLiteral("100.000"));
        grid->setNumberFormat(5, QStringLiteral("MM/DD/YYYY"));
        QCOMPARE(grid->cellText(5), QStringLiteral("06/10/2024"));
        grid->setCheckBox(4, true);
        auto* m = grid->view(0)->model();
        QCOMPARE(m->index(1, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m->index(0, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(m->index(0, 4).data(Qt::DisplayRole).toString().isEmpty());
    }
    // While a view has the focus, its current cell is framed; in the part
    // of the grid that does not show the current cell, the current row is.
    // Without the focus there is no frame.
    void focusIsDrawn_data()
    {
        QTest::addColumn<int>("splits");
        QTest::newRow("one part: the current cell") << 1;
        QTest::newRow("fixed part: the current row") << 2;
    }
    void focusIsDrawn()
    {
        QFETCH(int, splits);
        QLineEdit other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        if (splits == 2) {
            grid->setSplits(2, 2);
            grid->setSplit(1);
            grid->setCol(3);
        } else {
            grid->setCol(1);
        }
        grid->setRow(2);
        QTableView* v = grid->view(0);
        grid->activateWindow();
        v->setFocus();
        QTRY_VERIFY(v->hasFocus());
        QCOMPARE(v->currentIndex().column(), splits == 2 ? 3 : 1);
        const QRect cell = v->visualRect(v->model()->index(2, 1));
        const QRect above = v->visualRect(v->model()->index(1, 1));
        // Drawn in the highlight colour, or over a highlighted cell in the
        // colour of highlighted text.
        const bool selected = v->selectionModel()->isSelected(v->model()->index(2, 1));
        const QRgb frame =
            v->palette().color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Highlight).rgb();
        auto topEdge = [](const QImage& image, const QRect& r) { return image.pixel(r.center().x(), r.top() + 1); };
        QImage image = v->viewport()->grab().toImage();
        QCOMPARE(topEdge(image, cell), frame);
        if (!selected)
            QVERIFY(topEdge(image, above) != frame);
        if (splits == 1)
            QCOMPARE(image.pixel(cell.left() + 1, cell.center().y()), frame);
        other.activateWindow();
        other.setFocus();
        QTRY_VERIFY(!v->hasFocus());
        image = v->viewport()->grab().toImage();
        QVERIFY(topEdge(image, cell) != frame);
    }

    // A check-box column draws its box in the middle of the cell.
    void checkBoxesAreCentred()
    {
        grid->setCheckBox(4, true);
        grid->setColumnWidth(4, 150 * 15);
        QTableView* v = grid->view(0);
        grid->resize(900, 300);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        const QRect cell = v->visualRect(v->model()->index(1, 4));
        QVERIFY(cell.width() >= 140);
        const QImage image = v->viewport()->grab().toImage();
        const QRgb background = image.pixel(cell.left() + 2, cell.center().y());
        int left = cell.right();
        int right = cell.left();
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            for (int x = cell.left() + 1; x < cell.right(); ++x)
                if (image.pixel(x, y) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY2(left < right, "no check box drawn");
        QVERIFY2(std::abs((left + right) / 2 - cell.center().x()) <= 2,
                 qPrintable(QStringLiteral("box %1..%2 in cell %3..%4").arg(left).arg(right).arg(cell.left()).arg(cell.right())));
    }
};

QTEST_MAIN(TestDbGrid)
#include "tst_dbgrid.moc"
