// The score sheet both score windows work through: an edit applied to the
// current row with its agg value, the store of the changed columns, two
// sheets on one agg, refused groups and failed stores.
#include "platform/connection.h"
#include "scoring/scoresheet.h"
#include "scoringfixture.h"
#include "testsupport.h"

#include <QTest>
#include <cmath>

using namespace vl;
using namespace vl::test;

namespace {

QVariant stored(int number, const char* column)
{
    return db::scalar(QStringLiteral("SELECT %1 FROM Matches WHERE gAggKey = ? AND gShooterKey = ?")
                          .arg(QLatin1String(column)),
                      {kAgg, shooterKey(number)});
}

ScoreEdit groupEdit(int match, const QVariant& group)
{
    ScoreEdit e;
    e.groups[size_t(match)] = group;
    return e;
}

// Opens the sheet on kAgg with competitor `number` current.
void openOn(ScoreSheet& sheet, int number)
{
    sheet.openAgg(kAgg);
    sheet.openRows();
    Recordset& rows = sheet.rows();
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        if (rows.value(QStringLiteral("CompetitorNumber")).toInt() == number)
            return;
    QFAIL("no such competitor");
}

} // namespace

class TestScoreSheet : public ClassFolderTest {
    Q_OBJECT

private slots:
    void editThenStore()
    {
        fillShoot(3, 100, false, {"101 - ", "102 - ,0.4"});
        ScoreSheet sheet;
        QCOMPARE(sheet.openAgg(kAgg).caption(), QStringLiteral("Scoring Spring Open - Light Varmint"));
        sheet.openRows();
        QCOMPARE(sheet.rows().recordCount(), 2);
        QCOMPARE(sheet.currentKey(), shooterKey(101));
        QVERIFY(!sheet.hasChanges());

        QCOMPARE(sheet.applyEdit(groupEdit(1, 0.25)), 0.25);
        QCOMPARE(sheet.applyEdit(groupEdit(3, 0.35)), 0.3);
        QCOMPARE(sheet.rows().value(QStringLiteral("Agg")).toDouble(), 0.3);
        QCOMPARE(sheet.rows().value(QStringLiteral("Match3")).toDouble(), 0.35);
        QVERIFY(sheet.isChanged(shooterKey(101)));
        QVERIFY(stored(101, "Match1").isNull()); // not before the store

        QCOMPARE(*sheet.storeRow(shooterKey(101)), 0.3);
        QCOMPARE(stored(101, "Match1").toDouble(), 0.25);
        QCOMPARE(stored(101, "Match3").toDouble(), 0.35);
        QCOMPARE(stored(101, "Agg").toDouble(), 0.3);
        QVERIFY(!sheet.hasChanges());
        QVERIFY(!sheet.storeRow(shooterKey(101)).has_value());

        // The one-competitor way: an edit stored at once, the mark with it.
        sheet.rows().moveNext();
        ScoreEdit e = groupEdit(1, QVariant());
        e.dq = true;
        QCOMPARE(*sheet.storeEdit(e), 0.0);
        QVERIFY(stored(102, "Match1").isNull());
        QCOMPARE(stored(102, "DQ").toInt(), 1);
        QVERIFY(sheet.rows().value(QStringLiteral("DQ")).toBool());
        QVERIFY(!sheet.hasChanges());
        sheet.close();
        QVERIFY(!sheet.rows().isOpen());
    }

    // Two windows on one agg: each stores its own groups, and the agg value
    // stored is that of both windows' groups together.
    void twoSheetsKeepEachOthersGroups()
    {
        fillShoot(3, 100, false, {"101 - "});
        ScoreSheet grid;
        ScoreSheet one;
        openOn(grid, 101);
        openOn(one, 101);
        grid.applyEdit(groupEdit(1, 0.25));
        grid.storeRow(shooterKey(101));
        // The other sheet never saw Match1: its own row gives 0.35.
        QCOMPARE(*one.storeEdit(groupEdit(2, 0.35)), CalcAggValue({0.25, 0.35}, AggScale{3, 100}));
        QCOMPARE(one.rows().value(QStringLiteral("Agg")).toDouble(), 0.35);
        QVERIFY(one.rows().value(QStringLiteral("Match1")).isNull());
        grid.applyEdit(groupEdit(3, 0.15));
        QCOMPARE(*grid.storeRow(shooterKey(101)), CalcAggValue({0.25, 0.35, 0.15}, AggScale{3, 100}));
        QCOMPARE(stored(101, "Match1").toDouble(), 0.25);
        QCOMPARE(stored(101, "Match2").toDouble(), 0.35);
        QCOMPARE(stored(101, "Match3").toDouble(), 0.15);
    }

    void refusedGroupsChangeNothing_data()
    {
        QTest::addColumn<QVariant>("group");
        QTest::newRow("1e13") << QVariant(1e13);
        QTest::newRow("-0.187") << QVariant(-0.187);
        QTest::newRow("NaN") << QVariant(std::nan(""));
        QTest::newRow("text") << QVariant(QStringLiteral("1..2"));
    }
    void refusedGroupsChangeNothing()
    {
        QFETCH(QVariant, group);
        fillShoot(3, 100, false, {"101 - ,0.2"});
        ScoreSheet sheet;
        openOn(sheet, 101);
        QVERIFY_THROWS_EXCEPTION(AppError, sheet.applyEdit(groupEdit(1, group)));
        QVERIFY_THROWS_EXCEPTION(AppError, sheet.storeEdit(groupEdit(1, group)));
        QVERIFY(!sheet.hasChanges());
        QCOMPARE(sheet.rows().value(QStringLiteral("Match1")).toDouble(), 0.2);
        QCOMPARE(stored(101, "Match1").toDouble(), 0.2);
        QCOMPARE(stored(101, "Agg").toDouble(), 0.2);
        QCOMPARE(db::transactionDepth(), 0);
        // And a possible group goes through.
        QCOMPARE(*sheet.storeEdit(groupEdit(1, 0.187)), 0.187);
        QCOMPARE(stored(101, "Match1").toDouble(), 0.187);
    }

    // A distance of 0: the groups are stored, the failure raised once per
    // store, and the row then counts as stored.
    void aggValueFails()
    {
        fillShoot(3, 0, false, {"101 - ", "102 - "});
        ScoreSheet sheet;
        openOn(sheet, 101);
        try {
            sheet.applyEdit(groupEdit(1, 0.25));
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), kAggValueFailed);
        }
        QCOMPARE(sheet.rows().value(QStringLiteral("Match1")).toDouble(), 0.25);
        QVERIFY_THROWS_EXCEPTION(AppError, sheet.storeRow(shooterKey(101)));
        QCOMPARE(stored(101, "Match1").toDouble(), 0.25);
        QVERIFY(!sheet.hasChanges());

        sheet.rows().moveNext();
        QVERIFY_THROWS_EXCEPTION(AppError, sheet.storeEdit(groupEdit(2, 0.3)));
        QCOMPARE(stored(102, "Match2").toDouble(), 0.3);
        QCOMPARE(sheet.rows().value(QStringLiteral("Match2")).toDouble(), 0.3);
        QVERIFY(!sheet.hasChanges());
    }

    // A store the database refuses leaves the sheet as it was: the row
    // shows what is stored.
    void failedStoreChangesNothing()
    {
        fillShoot(3, 100, false, {"101 - ,0.2"});
        ScoreSheet sheet;
        openOn(sheet, 101);
        db::exec(QStringLiteral("DELETE FROM Matches"));
        QVERIFY_THROWS_EXCEPTION(AppError, sheet.storeEdit(groupEdit(1, 0.3)));
        QVERIFY(!sheet.hasChanges());
        QCOMPARE(sheet.rows().value(QStringLiteral("Match1")).toDouble(), 0.2);
        // Edited in the grid's way, the row stays to be stored.
        sheet.applyEdit(groupEdit(1, 0.3));
        QVERIFY_THROWS_EXCEPTION(AppError, sheet.storeRow(shooterKey(101)));
        QVERIFY(sheet.isChanged(shooterKey(101)));
    }

    void recomputeCurrent()
    {
        fillShoot(3, 200, false, {"101 - ,0.2,0.4"});
        db::exec(QStringLiteral("UPDATE Matches SET Agg = 9"));
        ScoreSheet sheet;
        openOn(sheet, 101);
        QCOMPARE(sheet.recomputeCurrent(), CalcAggValue({0.2, 0.4}, AggScale{3, 200}));
        QCOMPARE(stored(101, "Agg").toDouble(), CalcAggValue({0.2, 0.4}, AggScale{3, 200}));
        QCOMPARE(sheet.rows().value(QStringLiteral("Agg")).toDouble(), stored(101, "Agg").toDouble());
    }
};

QTEST_GUILESS_MAIN(TestScoreSheet)
#include "tst_scoresheet.moc"
