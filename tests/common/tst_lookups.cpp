/*
 * Checks the lookup and writer functions of common/lookups.h against a small database holding one
 * org, one region, two ranges, three shooters, three shoots and five aggs with their match rows.
 * Each test builds a Fixture, whose constructor fills the tables, and then opens a
 * test::MessageScope to catch any shown message. Lookups are reached by name through one shared
 * table that turns every answer into text, so the same list drives the present-row, missing-row
 * and failure tests. Failures are produced by calling db::close before the lookup or writer runs.
 */
#include "common/lookups.h"
#include "platform/connection.h"
#include "testsupport.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>
#include <functional>

using namespace vl;

namespace {

// Braced keys of the fixture rows, grouped by the table they are inserted into: O1 into Org, R1
// into Region, G into Range, S into Shooter, H into Shoot, A and AE into Agg.
const QString O1 = QStringLiteral("{0A000000-0000-0000-0000-000000000001}");
const QString R1 = QStringLiteral("{0B000000-0000-0000-0000-000000000001}");
const QString G1 = QStringLiteral("{0C000000-0000-0000-0000-000000000001}"); // Eagle Valley, no city
const QString G2 = QStringLiteral("{0C000000-0000-0000-0000-000000000002}");
const QString S1 = QStringLiteral("{0D000000-0000-0000-0000-000000000001}"); // O'Neil
const QString S2 = QStringLiteral("{0D000000-0000-0000-0000-000000000002}");
const QString S3 = QStringLiteral("{0D000000-0000-0000-0000-000000000003}");
const QString H1 = QStringLiteral("{0E000000-0000-0000-0000-000000000001}"); // complete shoot
const QString H2 = QStringLiteral("{0E000000-0000-0000-0000-000000000002}"); // no end, org, region, benches
const QString H3 = QStringLiteral("{0E000000-0000-0000-0000-000000000003}"); // another shoot, no range
const QString A1 = QStringLiteral("{0F000000-0000-0000-0000-000000000001}");
const QString A2 = QStringLiteral("{0F000000-0000-0000-0000-000000000002}");
const QString A3 = QStringLiteral("{0F000000-0000-0000-0000-000000000003}");
const QString A4 = QStringLiteral("{0F000000-0000-0000-0000-000000000004}"); // of H3
const QString AE = QStringLiteral("{0F000000-0000-0000-0000-00000000000E}"); // of H1, no rows
// No table holds this key, so every lookup or writer given it meets no row.
const QString Missing = QStringLiteral("{99999999-0000-0000-0000-000000000000}");

// Runs one statement through db::exec and drops the returned query; parameters bind to the ? marks
// in order.
void run(const QString& sql, const QVariantList& params = {})
{
    db::exec(sql, params);
}

// Links an agg key to a shoot key; tests that need an agg of their own call it too, after the
// fixture is filled.
void addAgg(const QString& agg, const QString& shoot)
{
    run(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey) VALUES (?, ?)"), {agg, shoot});
}

// One match row per shooter and agg, and a shooter may have rows in several aggs.
// GetTotalShooterCount and UpdateCompNo are tested against that spread.
void addMatch(const QString& agg, const QString& shooter, int number)
{
    run(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber) VALUES (?, ?, ?)"),
        {agg, shooter, number});
}

// Inserts the rows in dependency order: org and region, ranges and shooters, then shoots that
// point at them, then aggs and matches. Each case the tables below rely on comes from a deliberate
// gap or value here.
void fillFixture()
{
    run(QStringLiteral("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES (?, 'KELVO', 'Kelvo Benchrest')"), {O1});
    run(QStringLiteral("INSERT INTO Region (gRegionKey, gOrgKey, RegionCode, RegionName) VALUES (?, ?, 'NE', 'North East')"),
        {R1, O1});
    // City is NULL, which gives the "no city" range text for H2.
    run(QStringLiteral("INSERT INTO Range (gRangeKey, RangeName, City, State, Benches) VALUES (?, 'Eagle Valley', NULL, 'TX', 30)"),
        {G1});
    run(QStringLiteral("INSERT INTO Range (gRangeKey, RangeName, City, State, Benches) VALUES (?, 'Pine Ridge', 'Austin', 'TX', 24)"),
        {G2});
    // The SQL literal doubles the quote, so the stored last name has one straight apostrophe.
    // GetShooterNameFromKey is then expected to return it in typographic form.
    run(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName, Suffix) VALUES (?, 'O''Neil', 'Pat', 'Jr.')"),
        {S1});
    run(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName, NickName) VALUES (?, 'Kestrel', 'Amos', 'Ace')"),
        {S2});
    run(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, 'Vale', 'Rita')"), {S3});
    // H1 has every column. Benches 24 matches the span 3 to 26, since 26 - 3 + 1 = 24.
    run(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, gRangeKey, gOrgKey, gRegionKey, StartDate, EndDate, "
                       "Benches, FirstBench, LastBench) VALUES (?, 'Spring Open', ?, ?, ?, '2024-06-05', '2024-06-07', "
                       "24, 3, 26)"),
        {H1, G2, O1, R1});
    // H2 has no EndDate, org, region or Benches. Its first and last bench are both 1.
    run(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, gRangeKey, StartDate, FirstBench, LastBench) "
                       "VALUES (?, 'No End', ?, '2024-06-05', 1, 1)"),
        {H2, G1});
    // H3 has no range, and its dates cross a year end. This tests the date order in the range
    // text.
    run(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, StartDate, EndDate, Benches) "
                       "VALUES (?, 'Other', '2023-12-30', '2024-01-02', 10)"),
        {H3});
    // H1 gets four aggs, so GetAggCountFromShootKey(H1) is expected to be 4. AE gets no match
    // rows.
    for (const QString& a : {A1, A2, A3, AE})
        addAgg(a, H1);
    addAgg(A4, H3);
    // A1 holds all three shooters, S3 with number 0, so the shooter count is 3 and zero numbers
    // still count. The highest number, 412, gives A1 a relay count of 4.
    addMatch(A1, S1, 412);
    addMatch(A1, S2, 105);
    addMatch(A1, S3, 0);
    addMatch(A2, S1, 412);
    addMatch(A2, S2, 105);
    addMatch(A3, S1, 412);
    // S1's only number in H3 is 907, in A4. A lookup of 412 within H3 must therefore find nothing,
    // and A4's relay count is 9.
    addMatch(A4, S1, 907);
}

// The folder member is constructed before the constructor body runs, so fillFixture writes only
// after the folder exists. Every test makes its own Fixture and so starts from the same rows.
struct Fixture {
    test::ProgramFolder folder;
    Fixture() { fillFixture(); }
};

// Reads back one match's competitor number so the writer test can check exactly which rows
// UpdateCompNo touched.
int numberOf(const QString& agg, const QString& shooter)
{
    return db::scalar(QStringLiteral("SELECT CompetitorNumber FROM Matches WHERE gAggKey = ? AND gShooterKey = ?"),
                      {agg, shooter})
        .toInt();
}

// Every lookup by name, as one text answer, for the tables below.
const QList<QPair<QString, std::function<QString(const QString&)>>>& lookups()
{
    using F = std::function<QString(const QString&)>;
    // Adapts an int-returning lookup to the shared text signature with QString::number. For
    // example, a count of 3 becomes "3", so every row compares as text.
    auto n = [](int (*f)(const QString&)) { return F([f](const QString& k) { return QString::number(f(k)); }); };
    // Built once, on the first call, and shared by every data function. Its order sets the row
    // order of missingRows and failuresAreReported. Both competitor-number lookups are fixed to
    // "412" so that they take one key like the rest.
    static const QList<QPair<QString, F>> all = {
        {QStringLiteral("GetShooterNameFromKey"), F(GetShooterNameFromKey)},
        {QStringLiteral("GetShootNameFromKey"), F(GetShootNameFromKey)},
        {QStringLiteral("GetShootDateRangeFromKey"), F(GetShootDateRangeFromKey)},
        {QStringLiteral("GetShootStartDateFromKey"), F(GetShootStartDateFromKey)},
        {QStringLiteral("GetShootEndDateFromKey"), F(GetShootEndDateFromKey)},
        {QStringLiteral("GetShooterCount"), n(GetShooterCount)},
        {QStringLiteral("GetTotalShooterCount"), n(GetTotalShooterCount)},
        {QStringLiteral("GetBenchCount"), n(GetBenchCount)},
        {QStringLiteral("GetFirstBench"), n(GetFirstBench)},
        {QStringLiteral("GetLastBench"), n(GetLastBench)},
        {QStringLiteral("GetRangeBenchCountFromRangeKey"), n(GetRangeBenchCountFromRangeKey)},
        {QStringLiteral("GetRangeKeyFromShootKey"), F(GetRangeKeyFromShootKey)},
        {QStringLiteral("GetShooterNameFromCompNo"), F([](const QString& k) { return GetShooterNameFromCompNo(k, QStringLiteral("412")); })},
        {QStringLiteral("GetShooterKeyFromCompNo"), F([](const QString& k) { return GetShooterKeyFromCompNo(k, QStringLiteral("412")); })},
        {QStringLiteral("GetOrgNameFromKey"), F(GetOrgNameFromKey)},
        {QStringLiteral("GetOrgNameFromShootKey"), F(GetOrgNameFromShootKey)},
        {QStringLiteral("GetRegionNameFromShootKey"), F(GetRegionNameFromShootKey)},
        {QStringLiteral("GetRangeNameCityStateFromShootKey"), F(GetRangeNameCityStateFromShootKey)},
        {QStringLiteral("GetRelayCountFromAggKey"), n(GetRelayCountFromAggKey)},
        {QStringLiteral("GetAggCountFromShootKey"), n(GetAggCountFromShootKey)},
    };
    return all;
}

// Finds a lookup by a linear search on its name. An unknown name records a test failure and
// returns a null QString, so a misspelled row fails instead of passing silently.
QString lookup(const QString& name, const QString& key)
{
    for (const auto& l : lookups())
        if (l.first == name)
            return l.second(key);
    QTest::qFail(qPrintable(QStringLiteral("no lookup ") + name), __FILE__, __LINE__);
    return {};
}

} // namespace

class TestLookups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Digits and order of the date texts must not follow the machine.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    }

    // Each row names a lookup, the key passed to it, and its whole answer as text, including
    // blanks and the exact date layout.
    void presentRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The key lookup turns the stored straight apostrophe into U+2019, while the number lookup
        // in row 170 keeps it straight. With a nickname but no suffix, the name ends in one blank.
        QTest::newRow("name, apostrophe typographic") << "GetShooterNameFromKey" << S1 << QStringLiteral("O\u2019Neil, Pat Jr.");
        QTest::newRow("name, nickname") << "GetShooterNameFromKey" << S2 << "Kestrel, Ace ";
        QTest::newRow("shoot name") << "GetShootNameFromKey" << H1 << "Spring Open";
        // The range uses month/day/year joined by " - ". With no end date, only the start and the
        // separator remain.
        QTest::newRow("date range") << "GetShootDateRangeFromKey" << H1 << "06/05/2024 - 06/07/2024";
        QTest::newRow("date range, no end") << "GetShootDateRangeFromKey" << H2 << "06/05/2024 - ";
        QTest::newRow("date range, year turn") << "GetShootDateRangeFromKey" << H3 << "12/30/2023 - 01/02/2024";
        // The single-date lookups use year.month.day instead of the range's layout.
        QTest::newRow("start date") << "GetShootStartDateFromKey" << H1 << "2024.06.05";
        QTest::newRow("end date") << "GetShootEndDateFromKey" << H1 << "2024.06.07";
        QTest::newRow("end date missing") << "GetShootEndDateFromKey" << H2 << "";
        QTest::newRow("shooters, three") << "GetShooterCount" << A1 << "3";
        QTest::newRow("shooters, one") << "GetShooterCount" << A3 << "1";
        QTest::newRow("shooters, agg without rows") << "GetShooterCount" << AE << "0";
        // S1 has rows in three aggs of H1, S2 in two and S3 in one. Counting each shooter once
        // gives 3, not 6, and S1's row in A4 belongs to H3.
        QTest::newRow("total, each once") << "GetTotalShooterCount" << H1 << "3";
        QTest::newRow("total, shoot without rows") << "GetTotalShooterCount" << H2 << "0";
        QTest::newRow("benches") << "GetBenchCount" << H1 << "24";
        QTest::newRow("first bench") << "GetFirstBench" << H1 << "3";
        QTest::newRow("last bench") << "GetLastBench" << H1 << "26";
        QTest::newRow("range benches") << "GetRangeBenchCountFromRangeKey" << G1 << "30";
        // The range key comes back with its braces, exactly as stored in the Shoot row.
        QTest::newRow("range key") << "GetRangeKeyFromShootKey" << H1 << G2;
        QTest::newRow("name by number, straight apostrophe") << "GetShooterNameFromCompNo" << H1 << "O'Neil, Pat Jr.";
        QTest::newRow("name by number, other shoot") << "GetShooterNameFromCompNo" << H3 << "";
        QTest::newRow("key by number") << "GetShooterKeyFromCompNo" << H1 << S1;
        QTest::newRow("org by key") << "GetOrgNameFromKey" << O1 << "Kelvo Benchrest";
        QTest::newRow("org by shoot") << "GetOrgNameFromShootKey" << H1 << "Kelvo Benchrest";
        QTest::newRow("org by shoot, none") << "GetOrgNameFromShootKey" << H2 << "";
        QTest::newRow("region by shoot") << "GetRegionNameFromShootKey" << H1 << "North East";
        QTest::newRow("region by shoot, none") << "GetRegionNameFromShootKey" << H2 << "";
        // Name, a comma and two blanks, then city, a blank and state. With a NULL city, three
        // blanks come before the state.
        QTest::newRow("range text") << "GetRangeNameCityStateFromShootKey" << H1 << "Pine Ridge,  Austin TX";
        QTest::newRow("range text, no city") << "GetRangeNameCityStateFromShootKey" << H2 << "Eagle Valley,   TX";
        QTest::newRow("range text, no range") << "GetRangeNameCityStateFromShootKey" << H3 << "";
        // The relay count is the first digit of the highest competitor number in the agg: 412
        // gives 4, 907 gives 9, and an agg without rows gives 0.
        QTest::newRow("relay of 412") << "GetRelayCountFromAggKey" << A1 << "4";
        QTest::newRow("relay of 907") << "GetRelayCountFromAggKey" << A4 << "9";
        QTest::newRow("relay, no rows") << "GetRelayCountFromAggKey" << AE << "0";
        QTest::newRow("aggs") << "GetAggCountFromShootKey" << H1 << "4";
        QTest::newRow("aggs, none") << "GetAggCountFromShootKey" << H2 << "0";
    }
    // A fresh Fixture per row, so no row sees another's writes. Any message shown during a
    // present-row lookup fails the row.
    void presentRows()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        Fixture f;
        test::MessageScope msgs;
        QTEST(lookup(name, key), "expected");
        QVERIFY(msgs->shown.isEmpty());
    }

    // A key that matches nothing answers empty text or 0, silently.
    void missingRows_data()
    {
        QTest::addColumn<QString>("name");
        for (const auto& l : lookups())
            QTest::newRow(qPrintable(l.first)) << l.first;
    }
    // Runs every lookup in the table, one data row per name.
    void missingRows()
    {
        QFETCH(QString, name);
        Fixture f;
        test::MessageScope msgs;
        // Three keys: one absent from the tables, one containing an apostrophe that would break a
        // query built by pasting text, and a null QString. Each must give empty text or "0" with
        // no message.
        for (const QString& key : {Missing, QStringLiteral("{it's}"), QString()}) {
            const QString answer = lookup(name, key);
            QVERIFY2(answer.isEmpty() || answer == QLatin1String("0"), qPrintable(answer));
        }
        QVERIFY(msgs->shown.isEmpty());
    }

    // Each reports its own failure under its own name and answers its no-row value.
    void failuresAreReported_data() { missingRows_data(); }
    // Same rows as missingRows. The fixture is filled and then the connection is closed, so the
    // query itself fails.
    void failuresAreReported()
    {
        QFETCH(QString, name);
        Fixture f;
        test::MessageScope msgs;
        db::close();
        const QString answer = lookup(name, H1);
        QVERIFY2(answer.isEmpty() || answer == QLatin1String("0"), qPrintable(answer));
        // Exactly one message per failed lookup. Its prompt must name the failing function, so a
        // lookup that reports under another's name fails here.
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Application Error"));
        QVERIFY2(msgs->shown[0].prompt.startsWith(QStringLiteral("Error in Module modVorlane Procedure ") + name +
                                                  QStringLiteral("\r\n")),
                 qPrintable(msgs->shown[0].prompt));
    }

    // Each list is written as the competitor numbers of one new agg. The expected relay is the
    // first digit of the highest number: 1012 beats 999 and gives 1, and 12 beats 3 and gives 1.
    void relayCountFromTheHighestNumber_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("relay");
        QTest::newRow("all zero") << QList<int>{0, 0, 0} << 0;
        QTest::newRow("highest 907") << QList<int>{105, 907, 412} << 9;
        QTest::newRow("no relay digit") << QList<int>{3, 12, 0} << 1;
        QTest::newRow("four digits") << QList<int>{999, 1012} << 1;
        QTest::newRow("one row") << QList<int>{201} << 2;
    }
    void relayCountFromTheHighestNumber()
    {
        QFETCH(QList<int>, numbers);
        Fixture f;
        test::MessageScope msgs;
        const QString agg = QStringLiteral("{0F000000-0000-0000-0000-0000000000AA}");
        addAgg(agg, H1);
        // Only three shooters exist, so a list longer than three would index past the end of this
        // list.
        const QStringList shooters{S1, S2, S3};
        for (int i = 0; i < numbers.size(); ++i)
            addMatch(agg, shooters[i], numbers[i]);
        QTEST(GetRelayCountFromAggKey(agg), "relay");
        QVERIFY(msgs->shown.isEmpty());
    }

    // The keys end in "0100" through "0111" because arg pads i to two digits; i = 7, for example,
    // gives "...000000000107". Twelve aggs on H2, which has none in the fixture, must count as 12.
    void twelveAggs()
    {
        Fixture f;
        for (int i = 0; i < 12; ++i)
            addAgg(QStringLiteral("{0F000000-0000-0000-0000-0000000001%1}").arg(i, 2, 10, QLatin1Char('0')), H2);
        QCOMPARE(GetAggCountFromShootKey(H2), 12);
    }

    void competitorNumberText()
    {
        Fixture f;
        test::MessageScope msgs;
        // Blanks around the number are accepted, so " 105 " finds S2. An unused number, 999, gives
        // empty text with no message.
        QCOMPARE(GetShooterKeyFromCompNo(H1, QStringLiteral(" 105 ")), S2);
        QCOMPARE(GetShooterNameFromCompNo(H1, QStringLiteral("105")), QStringLiteral("Kestrel, Ace "));
        QCOMPARE(GetShooterKeyFromCompNo(H1, QStringLiteral("999")), QString());
        QVERIFY(msgs->shown.isEmpty());
        // Not a whole number: reported, never put into the query.
        for (const QString& bad : {QStringLiteral("4x2"), QStringLiteral("412 OR 1=1"), QString()}) {
            msgs->clear();
            QCOMPARE(GetShooterKeyFromCompNo(H1, bad), QString());
            QCOMPARE(msgs->shown.size(), 1);
            // The prompt must name the procedure and carry the error number the test expects,
            // separated by CRLF.
            QVERIFY(msgs->shown[0].prompt.contains(QStringLiteral("Procedure GetShooterKeyFromCompNo\r\nError Number 13")));
            msgs->clear();
            QCOMPARE(GetShooterNameFromCompNo(H1, bad), QString());
            QCOMPARE(msgs->shown.size(), 1);
        }
    }

    // Missing values that the lookup cannot do without are errors, not empty answers.
    void missingRequiredValuesAreReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        // H2 has no Benches and H3 has no range. Unlike a missing key, a row that exists but lacks
        // these columns must report.
        QTest::newRow("benches of a shoot without") << "GetBenchCount" << H2;
        QTest::newRow("range key of a shoot without") << "GetRangeKeyFromShootKey" << H3;
    }
    void missingRequiredValuesAreReported()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        Fixture f;
        test::MessageScope msgs;
        const QString answer = lookup(name, key);
        QVERIFY(answer.isEmpty() || answer == QLatin1String("0"));
        QCOMPARE(msgs->shown.size(), 1);
        QVERIFY(msgs->shown[0].prompt.contains(QStringLiteral("Procedure ") + name));
    }

    // Writers change the fixture in place, and the checks read back through the lookups and
    // numberOf.
    void writers()
    {
        Fixture f;
        test::MessageScope msgs;
        SetBenchCount(H1, 40);
        QCOMPARE(GetBenchCount(H1), 40);
        // Setting H1's benches leaves H3 at its fixture value of 10, and setting H1's bench span
        // leaves H2's first bench at 1.
        QCOMPARE(GetBenchCount(H3), 10);
        SetFirstLastBench(H1, 5, 44);
        QCOMPARE(GetFirstBench(H1), 5);
        QCOMPARE(GetLastBench(H1), 44);
        QCOMPARE(GetFirstBench(H2), 1);

        // Every row of the shooter in this shoot, none of another shoot or shooter.
        UpdateCompNo(H1, S1, 0);
        // S1 had 412 in all three aggs of H1, and all three are now 0. Its 907 in A4 of H3 and
        // S2's numbers are untouched.
        for (const QString& a : {A1, A2, A3})
            QCOMPARE(numberOf(a, S1), 0);
        QCOMPARE(numberOf(A4, S1), 907);
        QCOMPARE(numberOf(A1, S2), 105);
        UpdateCompNo(H1, S2, 210);
        QCOMPARE(numberOf(A1, S2), 210);
        QCOMPARE(numberOf(A2, S2), 210);
        // A1 now holds S1 at 0, S2 at 210 and S3 at 0. The highest number, 210, gives a relay
        // count of 2.
        QCOMPARE(GetRelayCountFromAggKey(A1), 2);

        // A key that matches nothing changes nothing, silently.
        SetBenchCount(Missing, 9);
        SetFirstLastBench(Missing, 9, 9);
        UpdateCompNo(Missing, S2, 999);
        UpdateCompNo(H1, Missing, 999);
        // No row anywhere took the values written with the unknown key, and no message was shown.
        QCOMPARE(test::countOf(QStringLiteral("SELECT count(*) FROM Matches WHERE CompetitorNumber = 999")), 0);
        QCOMPARE(test::countOf(QStringLiteral("SELECT count(*) FROM Shoot WHERE Benches = 9")), 0);
        QVERIFY(msgs->shown.isEmpty());

        // With the connection closed, each of the three writers must show one message, titled and
        // ordered as called.
        db::close();
        SetBenchCount(H1, 1);
        SetFirstLastBench(H1, 1, 2);
        UpdateCompNo(H1, S1, 1);
        QCOMPARE(msgs->titles(), QStringList(3, QStringLiteral("Application Error")));
        QVERIFY(msgs->shown[0].prompt.contains(QStringLiteral("Procedure SetBenchCount\r\n")));
        QVERIFY(msgs->shown[1].prompt.contains(QStringLiteral("Procedure SetFirstLastBench\r\n")));
        QVERIFY(msgs->shown[2].prompt.contains(QStringLiteral("Procedure UpdateCompNo\r\n")));
    }
};

QTEST_GUILESS_MAIN(TestLookups)
#include "tst_lookups.moc"
