/*
 * Checks how SetGridDefaults configures a grid and how SetProportionalColumnWidths shares a grid's
 * width among its visible columns. Each test opens a recordset on the one-row Sized table, whose
 * text fields declare sizes 10, 30, 1 and 50, builds a DbGrid on it, sets the grid's width in
 * twips and then sizes it. The expected widths are worked out here. The usable width is the grid
 * width less 285 twips. Each column gets a share in proportion to the text width of a run of X
 * letters, two more than the larger of its declared size and its caption's length, with a date
 * counting as 12.
 */
#include "platform/connection.h"
#include "platform/recordset.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/gridsetup.h"
#include "uitestsupport.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

using namespace vl;

namespace {

// A window with a grid on the Sized table showing the given fields under
// the given captions.
struct SizedGrid {
    // The form and rs are declared before the grid, so they are destroyed after it: the grid, a
    // child of the form, goes first and leaves its parent, and the recordset outlives the grid
    // that shows it.
    QWidget form;
    Recordset rs;
    DbGrid grid{&form};
    SizedGrid(const QStringList& fields, const QStringList& captions)
    {
        rs.open(QStringLiteral("SELECT * FROM Sized"));
        for (int i = 0; i < fields.size(); ++i)
            grid.addColumn(fields[i], captions[i]);
        grid.setDataSource(&rs);
    }
    void size() { SetProportionalColumnWidths(&form, &grid, rs); }
};

} // namespace

class TestGridUtil : public test::FreshFolderTest {
    Q_OBJECT

    static double natural(const QWidget* w, int letters)
    {
        // Twips taken by a run of the letter X in the widget's font; every expected share is a
        // ratio of these.
        return TextWidthTwips(w, QString(letters, QLatin1Char('X')));
    }

    void fillEach() override
    {
        // Only one row: the widths depend on the declared field sizes and captions, not on the
        // data.
        db::exec(QStringLiteral("CREATE TABLE Sized (Code TEXT(10), Name TEXT(30), Shots TEXT(1), "
                                "LongName TEXT(50), Held DATE)"));
        db::exec(QStringLiteral("INSERT INTO Sized VALUES ('a', 'b', 'c', 'd', '2024-06-01')"));
    }

private slots:
    void defaultsMakeAReadOnlyRowGrid()
    {
        DbGrid g;
        // A fresh grid after the defaults is read-only, highlights whole rows, shows no record
        // selectors and allows no column selection, and its view selects rows, hides the row
        // header and stretches the last section.
        SetGridDefaults(&g);
        QVERIFY(!g.allowUpdate());
        QVERIFY(g.marqueeUnique());
        QCOMPARE(g.marqueeStyle(0), DbGrid::HighlightRow);
        QVERIFY(!g.recordSelectors(0));
        QVERIFY(g.partialRightColumn(0));
        QVERIFY(g.extendRightColumn(0));
        QVERIFY(!g.allowColSelect(0));
        QCOMPARE(g.view(0)->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(!g.view(0)->verticalHeader()->isVisible());
        QVERIFY(g.view(0)->horizontalHeader()->stretchLastSection());
    }

    void widthsFollowDeclaredSizes_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("letters");
        // Each column counts its declared size plus 2 letters: 10 gives 12, 30 gives 32.
        QTest::newRow("sizes 10 and 30") << QStringList{"Code", "Name"} << QStringList{"C", "N"}
                                         << QList<int>{12, 32};
        // Shots is TEXT(1), but its caption has 5 letters, so the caption counts: 5 + 2 = 7;
        // LongName's 50 gives 52.
        QTest::newRow("caption longer than field") << QStringList{"Shots", "LongName"}
                                                   << QStringList{"Shots", "Name"} << QList<int>{7, 52};
        // A date field counts as 12 letters, so 14.
        QTest::newRow("date counts 12") << QStringList{"Held", "Code"} << QStringList{"D", "C"}
                                        << QList<int>{14, 12};
        // The 17-letter caption beats the date's 12: 17 + 2 = 19.
        QTest::newRow("date with a longer caption")
            << QStringList{"Held", "Code"} << QStringList{"Date of the match", "C"} << QList<int>{19, 12};
    }

    void widthsFollowDeclaredSizes()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, letters);
        SizedGrid w(fields, captions);
        w.grid.setWidthTwips(4285);
        // Read back from widthTwips rather than assumed to be 4285, then less the 285 twips that
        // are not shared out.
        const double usable = std::round(double(w.grid.widthTwips()) - 285);
        double total = 0;
        for (int n : letters)
            total = std::round(total + natural(&w.form, n));
        test::MessageScope msgs;
        w.size();
        // Correct sizing shows no message.
        QVERIFY(msgs->shown.isEmpty());
        // Each column is usable × its letters' width / total, compared exactly as a double.
        for (int i = 0; i < letters.size(); ++i)
            QCOMPARE(w.grid.columnWidth(i), usable * natural(&w.form, letters[i]) / total);
    }

    // In a window's layout the grid keeps room for each caption in its
    // header's font; the columns still fill the same width.
    void laidOutGridKeepsRoomForCaptions()
    {
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM Sized"));
        auto* g = new DbGrid;
        layout->addWidget(g);
        g->addColumn(QStringLiteral("Shots"), QStringLiteral("Shots fired"));
        g->addColumn(QStringLiteral("LongName"), QStringLiteral("Name"));
        g->setDataSource(&rs);
        g->setWidthTwips(2800);
        const double usable = std::round(double(g->widthTwips()) - 285);
        test::MessageScope msgs;
        SetProportionalColumnWidths(&form, g, rs);
        QVERIFY(msgs->shown.isEmpty());
        const QHeaderView* h = g->view()->horizontalHeader();
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        // The caption's width in twips is the header font's advance for "Shots fired" plus a
        // header margin on each side, at 15 twips a pixel.
        const double caption = (QFontMetricsF(h->font()).horizontalAdvance(QStringLiteral("Shots fired")) + 2 * margin) * 15;
        // Inside a layout the first column is at least as wide as its caption.
        QVERIFY2(g->columnWidth(0) >= caption, qPrintable(QString::number(g->columnWidth(0))));
        // Without the layout the plain share is narrower than the caption.
        QVERIFY(usable * natural(&form, 13) / std::round(std::round(natural(&form, 13)) + natural(&form, 52)) < caption);
        // The two columns still add up to the usable width, so the wider first column is paid for
        // by the second.
        QVERIFY(std::abs(g->columnWidth(0) + g->columnWidth(1) - usable) < 1); // within a twip
    }

    void hiddenColumnsKeepTheirWidths()
    {
        SizedGrid w({"Code", "Name"}, {"C", "N"});
        DbGrid& g = w.grid;
        // These widths are set before hiding; the sizing must leave every hidden column's width
        // alone.
        g.setColumnWidth(0, 777);
        g.setColumnWidth(1, 888);
        g.setColumnVisible(0, false);
        g.setColumnVisible(1, false);
        g.setWidthTwips(4285);
        w.size();
        QCOMPARE(g.columnWidth(0), 777.0);
        QCOMPARE(g.columnWidth(1), 888.0);
        // One hidden: the other takes the whole usable width.
        g.setColumnVisible(1, true);
        w.size();
        QCOMPARE(g.columnWidth(0), 777.0);
        // The only visible column takes the whole usable width, rounded.
        QCOMPARE(g.columnWidth(1), std::round(double(g.widthTwips()) - 285));
    }

    void narrowGridNeverGivesNegativeWidths()
    {
        SizedGrid w({"Code", "Name"}, {"C", "N"});
        // 150 twips is less than the 285 taken off, so the usable width would be negative; both
        // widths come out as zero instead.
        w.grid.setWidthTwips(150);
        w.size();
        QCOMPARE(w.grid.columnWidth(0), 0.0);
        QCOMPARE(w.grid.columnWidth(1), 0.0);
    }

    void unknownFieldIsReportedAndEndsTheSizing()
    {
        // Nope is no field of Sized.
        SizedGrid w({"Code", "Nope"}, {"C", "N"});
        DbGrid& g = w.grid;
        g.setColumnWidth(0, 500);
        g.setWidthTwips(4285);
        test::MessageScope msgs;
        w.size();
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Application Error"));
        QVERIFY(msgs->shown[0].prompt.startsWith(
            QStringLiteral("Error in Module modGridUtil Procedure SetProportionalColumnWidths")));
        // One Application Error message, and the error ends the sizing without touching column 0's
        // width.
        QCOMPARE(g.columnWidth(0), 500.0);
    }
};

QTEST_MAIN(TestGridUtil)
#include "tst_gridsetup.moc"
