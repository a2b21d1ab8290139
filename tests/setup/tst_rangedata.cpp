// The range window's work: opening by key or the whole table, the bench
// count as typed, and deleting a range that shoots name.
#include "platform/connection.h"
#include "setup/rangedata.h"
#include "testsupport.h"

#include <QtTest>

using namespace vl;

namespace {
// Fixed braced keys, so fillEach's rows can be opened and compared by key.
const QString kHill = QStringLiteral("{AAAAAAAA-0000-0000-0000-00000000000A}");
const QString kVale = QStringLiteral("{AAAAAAAA-0000-0000-0000-00000000000B}");
const QString kShoot = QStringLiteral("{66666666-0000-0000-0000-000000000001}");

} // namespace

// fillEach supplies the rows every test here reads: two ranges and one shoot that names Hill.
class TestRangeData : public test::FreshFolderTest {
    Q_OBJECT
private slots:
    void opensOneRangeOrTheTable();
    void benchCountAsTyped_data();
    void benchCountAsTyped();
    void benchBoxHoldsEveryStoredValue();
    void deleteLeavesTheShoots();
    void refusedDeleteIsAPlainWarning();

private:
    void fillEach() override;
};

// Hill gets 120 benches and directions, Vale 12 benches and NULL directions; the Shoot row naming
// Hill is what blocks Hill's delete in deleteLeavesTheShoots.
void TestRangeData::fillEach()
{
    db::exec("INSERT INTO Range (gRangeKey, RangeName, City, State, Benches, Directions) VALUES "
             "(?, 'Hill', 'Ames', 'IA', 120, 'North on 35'), (?, 'Vale', 'Ely', 'NV', 12, NULL)",
             {kHill, kVale});
    db::exec("INSERT INTO Shoot (gShootKey, ShootName, gRangeKey) VALUES (?, 'Spring', ?)", {kShoot, kHill});
}

void TestRangeData::opensOneRangeOrTheTable()
{
    Recordset rs;
    // Opening by key gives exactly one record, and the recordset also carries LiabilityDisclaimer
    // and IdNo although fillEach never sets them.
    rangedata::OpenRange(rs, kVale);
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rangedata::CurrentRangeKey(rs), kVale);
    QCOMPARE(rs.text("Benches"), QStringLiteral("12"));
    QVERIFY(rs.hasField("LiabilityDisclaimer") && rs.hasField("IdNo"));

    // An empty key opens the whole table, and the current record is then Hill, the first of the
    // two.
    rangedata::OpenRange(rs, QString());
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rangedata::CurrentRangeKey(rs), kHill); // the table's first range
    QCOMPARE(rs.text("Directions"), QStringLiteral("North on 35"));

    // A key that matches no range gives zero records, and CurrentRangeKey answers with an empty
    // string instead of failing.
    rangedata::OpenRange(rs, QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    QCOMPARE(rs.recordCount(), 0);
    QCOMPARE(rangedata::CurrentRangeKey(rs), QString());
}

void TestRangeData::benchCountAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<long long>("count");
    // The count is read from the leading digits only: blanks before are skipped, "12b4" gives 12,
    // and a leading minus as in "-5" gives 0, the same as no digits.
    QTest::newRow("empty") << "" << 0LL;
    QTest::newRow("zero") << "0" << 0LL;
    QTest::newRow("digits") << "120" << 120LL;
    QTest::newRow("leading zeros") << "007" << 7LL;
    QTest::newRow("leading digits only") << "12b4" << 12LL;
    QTest::newRow("blanks before") << "  30" << 30LL;
    QTest::newRow("no digits") << "abc" << 0LL;
    QTest::newRow("sign") << "-5" << 0LL;
}

void TestRangeData::benchCountAsTyped()
{
    QFETCH(QString, text);
    QFETCH(long long, count);
    QCOMPARE(rangedata::BenchCountOf(text), count);
}

void TestRangeData::benchBoxHoldsEveryStoredValue()
{
    // The column's largest value fits the box; its defined size (bytes) would not.
    db::exec("UPDATE Range SET Benches = 32767 WHERE gRangeKey = ?", {kVale});
    Recordset rs;
    rangedata::OpenRange(rs, kVale);
    QVERIFY(rs.text("Benches").size() <= rangedata::BenchesMaxLength());
    QVERIFY(rs.field("Benches").definedSize < rangedata::BenchesMaxLength());
}

void TestRangeData::deleteLeavesTheShoots()
{
    test::MessageScope msgs;
    Recordset rs;
    // A range that a shoot names stays.
    rangedata::OpenRange(rs, kHill);
    // With Spring naming Hill the delete returns false, shows one message, and leaves both Range
    // rows and the Shoot row.
    QVERIFY(!rangedata::DeleteRange(rs));
    QCOMPARE(msgs->titles(), QStringList{"Delete Not Allowed"});
    QCOMPARE(msgs->shown[0].prompt,
             QStringLiteral("The range Hill cannot be deleted: other records still depend on it."));
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Range"), 2);
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Shoot WHERE gRangeKey = ?", {kHill}), 1);
    // Cleared so that the zero-message check after the second delete sees only that delete.
    msgs->clear();
    // Once no shoot names it, it goes.
    db::exec("DELETE FROM Shoot");
    // The same recordset now deletes Hill, taking the range count from 2 to 1 with no message.
    QVERIFY(rangedata::DeleteRange(rs));
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Range"), 1);
    QCOMPARE(msgs->shown.size(), 0);

    Recordset none;
    // Hill is gone, so this recordset has no current record and DeleteRange throws AppError
    // instead of returning false.
    rangedata::OpenRange(none, kHill);
    QVERIFY_THROWS_EXCEPTION(AppError, rangedata::DeleteRange(none));
}

void TestRangeData::refusedDeleteIsAPlainWarning()
{
    db::exec("DELETE FROM Shoot"); // the refusal is the database's
    // Keeper is made only here; its row naming Hill gives the database's refusal, which shows as
    // one Warning with the same title and prompt as the shoot case, and the recordset still holds
    // Hill.
    db::exec("CREATE TABLE Keeper (gRangeKey GUID REFERENCES Range (gRangeKey))");
    db::exec("INSERT INTO Keeper VALUES (?)", {kHill});
    test::MessageScope msgs;
    Recordset rs;
    rangedata::OpenRange(rs, kHill);
    QVERIFY(!rangedata::DeleteRange(rs));
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].kind, MessageKind::Warning);
    QCOMPARE(msgs->shown[0].title, QStringLiteral("Delete Not Allowed"));
    QCOMPARE(msgs->shown[0].prompt,
             QStringLiteral("The range Hill cannot be deleted: other records still depend on it."));
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Range WHERE gRangeKey = ?", {kHill}), 1);
    QCOMPARE(rs.recordCount(), 1);
}

QTEST_GUILESS_MAIN(TestRangeData)
#include "tst_rangedata.moc"
