#include "db/catalog.h"
#include "exchange/exchangefiles.h"
#include "exchange/exchangeformat.h"
#include "platform/connection.h"
#include "platform/textrules.h"
#include "registration/registrationdata.h"
#include "testsupport.h"
#include "writetestsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace vl;
using namespace vl::exchange;

namespace {

const QString kShoot = QStringLiteral("{5A000000-0000-0000-0000-000000000001}");
const QString kOrg = QStringLiteral("{0A000000-0000-0000-0000-000000000001}");
const QString kRegion = QStringLiteral("{0B000000-0000-0000-0000-000000000001}");
const QString kRange = QStringLiteral("{0C000000-0000-0000-0000-000000000001}");
const QString kShooter = QStringLiteral("{0D000000-0000-0000-0000-000000000001}");
const QString kShooter2 = QStringLiteral("{0D000000-0000-0000-0000-000000000002}");
const QString kAggType = QStringLiteral("{0E000000-0000-0000-0000-000000000001}");
const QString kAgg = QStringLiteral("{0F000000-0000-0000-0000-000000000001}");
const QString kAgg2 = QStringLiteral("{0F000000-0000-0000-0000-000000000002}");
const QString kCombo = QStringLiteral("{1A000000-0000-0000-0000-000000000001}");
const QString kEquip = QStringLiteral("{1B000000-0000-0000-0000-000000000001}");
const QString kTeam = QStringLiteral("{1C000000-0000-0000-0000-000000000001}");
const QString kTeamShooter = QStringLiteral("{1D000000-0000-0000-0000-000000000001}");
const QString kCash = QStringLiteral("{1E000000-0000-0000-0000-000000000001}");
const QString kShooter3 = QStringLiteral("{0D000000-0000-0000-0000-000000000003}");

void exec(const QString& sql, const QVariantList& p = {}) { db::exec(sql, p); }

// An ordinary shoot: one of each row, one registered shooter.
void addOrdinaryShoot()
{
    exec("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES (?, 'NBRSA', 'National Bench Rest')", {kOrg});
    exec("INSERT INTO Region (gRegionKey, gOrgKey, RegionCode, RegionName) VALUES (?, ?, 'SW', 'Southwest')",
         {kRegion, kOrg});
    exec("INSERT INTO Range (gRangeKey, RangeName, City, State, Benches) VALUES (?, 'Hill Range', 'Austin', 'TX', 20)",
         {kRange});
    exec("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, 'Smith', 'Al')", {kShooter});
    exec("INSERT INTO Shooter_Org (gShooterKey, gOrgKey, IdNo, ExpirationDate) VALUES (?, ?, '77', '2025-12-31')",
         {kShooter, kOrg});
    exec("INSERT INTO AggType (gAggTypeKey, Abbrev, Description, Distance, Shots) VALUES (?, 'LV100', 'Light "
         "Varmint 100', 100, 5)",
         {kAggType});
    exec("INSERT INTO Shoot (gShootKey, ShootName, gRangeKey, gOrgKey, gRegionKey, Units, StartDate, EndDate, Benches) "
         "VALUES (?, 'Spring Fling', ?, ?, ?, 0, '2024-06-05', '2024-06-07', 20)",
         {kShoot, kRange, kOrg, kRegion});
    exec("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) VALUES (?, ?, ?, "
         "'2024-06-05', 5, 0)",
         {kAgg, kShoot, kAggType});
    exec("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, FlagRotation, Match0, Match1, Agg) VALUES (?, ?, "
         "101, 1, 0.25, 0.1875, 0.21875)",
         {kAgg, kShooter});
}

// The second agg of the bigger shoots: a warm-up at an afternoon hour.
void addWarmupAgg()
{
    exec("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) VALUES (?, ?, ?, "
         "'2024-06-06 13:30:00', 5, 1)",
         {kAgg2, kShoot, kAggType});
}

// The combination agg of both aggs with the second shooter's equipment, a
// team of the first shooter and the second shooter's cash option.
void addComboTeamAndCash()
{
    exec("INSERT INTO ComboAgg (gComboAggKey, gShootKey, Name) VALUES (?, ?, 'Grand LV')", {kCombo, kShoot});
    exec("INSERT INTO ComboAgg_Agg (gComboAggKey, gAggKey) VALUES (?, ?), (?, ?)", {kCombo, kAgg, kCombo, kAgg2});
    exec("INSERT INTO Equipment (gEquipmentKey, gShooterKey, gComboAggKey, \"Action\", Caliber) VALUES (?, ?, ?, "
         "'Stiller', '6 PPC')",
         {kEquip, kShooter2, kCombo});
    exec("INSERT INTO Team (gTeamKey, gShootKey, TeamName, gTeamTypeKey) VALUES (?, ?, 'Hill Boys', "
         "'{B20C011D-1862-3D46-AF46-82D3510963DE}')",
         {kTeam, kShoot});
    exec("INSERT INTO TeamShooter (gTeamShooterKey, gTeamKey, gShooterKey) VALUES (?, ?, ?)",
         {kTeamShooter, kTeam, kShooter});
    exec("INSERT INTO CashOption (gCashOptionKey, gShootKey, gShooterKey) VALUES (?, ?, ?)", {kCash, kShoot, kShooter2});
}

// A small ordinary shoot with a little of everything the shoot file carries,
// none of it in need of the escape: two registered shooters (an apostrophe
// and accents), two aggs of one agg type (one at an afternoon hour, a
// warm-up), a combination agg with its members and equipment, a team and a
// cash-option row.
void addSmallShoot()
{
    addOrdinaryShoot();
    exec("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, ?, ?)",
         {kShooter2, QStringLiteral("O'Neil"), QStringLiteral("José")});
    exec("INSERT INTO ShooterAddress (gShooterKey, City, State, Email) VALUES (?, ?, 'QC', 'jo@example.org')",
         {kShooter2, QStringLiteral("Montréal")});
    addWarmupAgg();
    exec("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, FlagRotation, Match0, Agg, DQ) VALUES (?, ?, "
         "102, 2, 0.5, 0.5, 1)",
         {kAgg2, kShooter2});
    addComboTeamAndCash();
}

// What a whole shoot adds: teams, cash option, combination aggs, equipment,
// text that needs the escape and characters of the code page.
void addWholeShoot()
{
    addOrdinaryShoot();
    exec("UPDATE Range SET Directions = ?, LiabilityDisclaimer = ? WHERE gRangeKey = ?",
         {QStringLiteral("North on 35\r\nLeft at the gate\r\n\tthen 2 miles"), QStringLiteral("Shoot at your own risk </b>"),
          kRange});
    exec("INSERT INTO Shooter (gShooterKey, LastName, FirstName, NickName) VALUES (?, ?, ?, ?)",
         {kShooter2, QStringLiteral("O'Brien"), QStringLiteral("Zoë"), QStringLiteral("\\=marked")});
    exec("INSERT INTO ShooterAddress (gShooterKey, City, Email) VALUES (?, ?, 'z@x.org')",
         {kShooter2, QStringLiteral("Montréal")});
    addWarmupAgg();
    exec("INSERT INTO Matches (gAggKey, gShooterKey, Match0, DQ) VALUES (?, ?, 987.125, 1)", {kAgg2, kShooter2});
    addComboTeamAndCash();
}

// Shooters 1..count registered in the first agg: enough rows to make both
// files larger than a few pages.
void addRegisteredShooters(int count)
{
    const QString keys = QStringLiteral("printf('{2A000000-0000-0000-0000-%012d}', i)");
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ");
    exec(numbers + "INSERT INTO Shooter (gShooterKey, LastName, FirstName) SELECT " + keys
             + ", 'Shooter ' || i, 'Registered' FROM n",
         {count});
    exec(numbers + "INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, Match1, Agg) SELECT ?, " + keys
             + ", 1000 + i, 0.25, 0.25 FROM n",
         {count, kAgg});
}

const QStringList kTables{"Org",      "Region",      "Range",    "Shooter",   "Shooter_Org", "ShooterAddress",
                          "Shoot",    "AggType",     "Agg",      "ComboAgg",  "ComboAgg_Agg", "Matches",
                          "Equipment", "TeamType",   "Team",     "TeamShooter", "CashOption", "Settings"};

// Every row of the exchanged tables (and Settings), as text, sorted.
QStringList dump()
{
    QStringList out;
    for (const QString& t : kTables) {
        QSqlQuery q = db::exec(QStringLiteral("SELECT * FROM \"%1\"").arg(t));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            rows << t + QLatin1Char('|') + cells.join(QLatin1Char('|'));
        }
        rows.sort();
        out << rows;
    }
    return out;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file below this test's folder.
QString testData(const QString& name)
{
    return QStringLiteral(VORLANE_TESTS_DIR "/exchange/") + name;
}

QByteArray withoutDateWritten(QByteArray b)
{
    const qsizetype at = b.indexOf("DateWritten=");
    if (at >= 0)
        b.remove(at + 12, b.indexOf("\r\n", at) - at - 12);
    return b;
}

// Exports the shoot of the open folder as name in that folder and compares
// the file with data/<name> byte for byte but for the time of writing.
void exportMatchesData(const test::ProgramFolder& folder, const test::ScriptedMessages& msgs, const QString& name)
{
    const QString path = folder.file(name);
    QString error;
    QVERIFY(bExportShoot(path, kShoot, error));
    QVERIFY(error.isEmpty());
    QVERIFY(msgs.shown.isEmpty());
    QFile expectedFile(testData("data/" + name));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    const QByteArray expected = expectedFile.readAll();
    const QByteArray written = readAll(path);
    QVERIFY(QRegularExpression("\r\nDateWritten=\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n")
                .match(QString::fromLatin1(written))
                .hasMatch());
    const QList<QByteArray> want = withoutDateWritten(expected).split('\n');
    const QList<QByteArray> got = withoutDateWritten(written).split('\n');
    for (qsizetype i = 0; i < qMin(want.size(), got.size()); ++i)
        QVERIFY2(got.at(i) == want.at(i), qPrintable(QStringLiteral("line %1: %2").arg(i + 1).arg(QString::fromLatin1(got.at(i)))));
    QCOMPARE(got.size(), want.size());
    QCOMPARE(withoutDateWritten(written), withoutDateWritten(expected));
}

// The whole shoot in a program folder of its own and the path of its shoot
// file in another folder; msgs answers the boxes shown.
struct WholeShootFile {
    QTemporaryDir files;
    const QString path = files.filePath("whole.vnl");
    test::ProgramFolder folder;
    test::MessageScope msgs;
    WholeShootFile() { addWholeShoot(); }
    // Writes the shoot file; false when the export failed.
    bool write()
    {
        QString error;
        return bExportShoot(path, kShoot, error);
    }
    // Imports the changed file, answering Yes to replacing the shoot: the
    // import fails with its error box and the rows stay as they were.
    void importRefused(const QStringList& rows)
    {
        msgs->answer(true);
        QString error;
        QVERIFY(!bImportShoot(path, error));
        QVERIFY(msgs->anyTitled("Error Importing Shoot Data"));
        QCOMPARE(dump(), rows);
    }
};

// Writes a file from a program folder of its own, filled by fill, which is
// gone again when this returns; the writer shows no box. rows are the rows
// left once trim has run, the rows that importing the file must give.
void exportFrom(const std::function<void()>& fill, const std::function<bool(QString& error)>& write, QStringList& rows,
                const std::function<void()>& trim = {})
{
    test::ProgramFolder folder;
    QVERIFY(folder.isValid());
    test::MessageScope msgs;
    fill();
    QString error;
    QVERIFY(write(error));
    QVERIFY(msgs->shown.isEmpty());
    if (trim)
        trim();
    rows = dump();
}

// The same from the whole shoot.
void exportWholeShoot(const std::function<bool(QString& error)>& write, QStringList& rows,
                      const std::function<void()>& trim = {})
{
    exportFrom(addWholeShoot, write, rows, trim);
}

// Databases the program can hold, each made from the whole shoot by one
// change that takes some columns to their edge.
struct Edge {
    const char* name;
    std::function<void()> change;
};

// Long text of the most characters it may hold: line breaks, tabs, the
// escape's own characters, the end-tag text and letters of the code page.
QString longTextAtItsLimit()
{
    const QString piece = QStringLiteral("Turn left\r\n\tat </table> \\= \\t Zoë ’ ");
    QString text;
    while (text.size() < rules::kLongTextLength)
        text += piece;
    text.truncate(rules::kLongTextLength);
    return text;
}

const QList<Edge>& edges()
{
    static const QList<Edge> all{
        {"odd groups",
         [] {
             exec("UPDATE Matches SET Match0 = 1234567.125, Match1 = 1250, Match2 = 999.999, Match3 = 0, "
                  "Match4 = 0.001, Agg = (1250 + 999.999 + 0 + 0.001) / 4.0 WHERE gAggKey = ?",
                  {kAgg});
             exec("UPDATE Matches SET Match0 = 1e300, Match1 = 0.1, Match2 = 0.2, Agg = 1.0 / 600 WHERE gAggKey = ?",
                  {kAgg2});
         }},
        {"long text at its limit",
         [] {
             exec("UPDATE Range SET Directions = ?, LiabilityDisclaimer = ? WHERE gRangeKey = ?",
                  {longTextAtItsLimit(), QString(rules::kLongTextLength, QChar(0xE9)), kRange});
         }},
        {"texts at their sizes",
         [] {
             exec("UPDATE Shooter SET LastName = ?, FirstName = ?, Suffix = ?, FullName = ? WHERE gShooterKey = ?",
                  {QString(50, QChar(0x2019)), QString(50, QLatin1Char('<')), QStringLiteral("\\=\\=\\=\\=\\="),
                   QString(200, QChar(0xFC)), kShooter});
             exec("UPDATE Org SET Website = ? WHERE gOrgKey = ?", {QString(255, QLatin1Char('w')), kOrg});
         }},
        {"dates at the edges of the date boxes",
         [] {
             exec("UPDATE Shoot SET StartDate = '1752-09-14', EndDate = '9999-12-31'");
             exec("UPDATE Agg SET AggDate = '9999-12-31 23:59:59' WHERE gAggKey = ?", {kAgg2});
             exec("UPDATE Shooter_Org SET ExpirationDate = '1752-09-14'");
         }},
        {"numbers at their edges",
         [] {
             exec("UPDATE Matches SET CompetitorNumber = 32767, FlagRotation = -32768, DQ = 1, \"Exclude\" = 1 "
                  "WHERE gAggKey = ?",
                  {kAgg});
             exec("UPDATE Shoot SET Benches = 32767, FirstBench = -2147483648, LastBench = 2147483647, Units = 1");
             exec("UPDATE Agg SET MatchCount = 1 WHERE gAggKey = ?", {kAgg});
             exec("UPDATE Agg SET MatchCount = 8 WHERE gAggKey = ?", {kAgg2});
             exec("UPDATE AggType SET Distance = 1, Shots = 32767 WHERE gAggTypeKey = ?", {kAggType});
             exec("UPDATE Shooter SET SSId = 2147483647 WHERE gShooterKey = ?", {kShooter});
         }},
        // What the editors store at their extremes: the membership box's dates
        // of any year, a tab pasted into a membership box and an equipment
        // box, a region description on two lines, a name ending in the DEL of
        // Ctrl+Backspace.
        {"values the editors store",
         [] {
             exec("UPDATE Shooter_Org SET ExpirationDate = '1700-01-01', IdNo = ?, MemberType = ?",
                  {QStringLiteral("A\t77"), QStringLiteral("Life\t")});
             exec("INSERT INTO Shooter_Org (gShooterKey, gOrgKey, ExpirationDate) VALUES (?, ?, '0202-12-31')",
                  {kShooter2, kOrg});
             exec("UPDATE Region SET Description = ? WHERE gRegionKey = ?", {QStringLiteral("Texas\r\nOklahoma"), kRegion});
             exec("UPDATE Equipment SET Caliber = ?, Smith = ? WHERE gEquipmentKey = ?",
                  {QStringLiteral("6\tPPC"), QStringLiteral("Hall\r\n"), kEquip});
             exec("UPDATE Shooter SET FirstName = ? WHERE gShooterKey = ?", {QStringLiteral("Al\x7F"), kShooter});
             exec("UPDATE Shoot SET StartDate = '2024-06-07', EndDate = '2024-06-05'");
         }},
        {"dates of the first and the last year",
         [] {
             exec("UPDATE Shooter_Org SET ExpirationDate = '0001-01-01'");
             exec("UPDATE Shoot SET StartDate = '9999-12-31 23:59:59', EndDate = '0001-01-01'");
         }},
        // Characters the code page lacks, long text at its limit counted in
        // characters, every one of them beyond the first plane.
        {"text beyond the code page",
         [] {
             QString astral;
             for (int i = 0; i < rules::kLongTextLength; ++i)
                 astral += QString::fromUcs4(U"\U0001F3AF", 1);
             exec("UPDATE Range SET Directions = ?, LiabilityDisclaimer = ? WHERE gRangeKey = ?",
                  {astral, QStringLiteral("中文 \\u41; ") + astral.left(20) + QStringLiteral(" \u0081"), kRange});
             exec("UPDATE Shooter SET LastName = ?, NickName = ? WHERE gShooterKey = ?",
                  {astral.left(100), QStringLiteral("Łukasz ĀĀ"), kShooter});
             exec("UPDATE Org SET Abbrev = ? WHERE gOrgKey = ?", {astral.left(20), kOrg});
         }},
        {"empty cells",
         [] {
             exec("UPDATE Matches SET Match0 = NULL, Match1 = NULL, Agg = 0, CompetitorNumber = NULL");
             exec("UPDATE Shoot SET StartDate = NULL, EndDate = NULL, Units = NULL");
         }},
    };
    return all;
}

} // namespace

class TestExchangeFiles : public QObject {
    Q_OBJECT
private slots:
    // Text to the code page's bytes; a character outside the code page
    // becomes '?' and so does not read back.
    void codePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readsBack");
        QTest::newRow("ascii") << QStringLiteral("Smith") << QByteArray("Smith") << true;
        QTest::newRow("latin accents") << QStringLiteral("Zoë Montréal") << QByteArray("Zo\xEB Montr\xE9" "al") << true;
        QTest::newRow("euro sign") << QStringLiteral("5 €") << QByteArray("5 \x80") << true;
        QTest::newRow("typographic quotes") << QStringLiteral("“O’Brien”") << QByteArray("\x93O\x92" "Brien\x94") << true;
        QTest::newRow("dash and ellipsis") << QStringLiteral("a–b…") << QByteArray("a\x96" "b\x85") << true;
        QTest::newRow("cjk between letters") << QStringLiteral("a中b") << QByteArray("a?b") << false;
        QTest::newRow("astral character") << QStringLiteral("x\U0001F600y") << QByteArray("x?y") << false;
        QTest::newRow("two in a row") << QStringLiteral("éĀĀé") << QByteArray("\xE9??\xE9") << false;
    }
    void codePage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readsBack);
        QCOMPARE(toCp1252(text), bytes);
        if (readsBack)
            QCOMPARE(fromCp1252(bytes), text);
    }

    void unassignedBytesReadAsControls()
    {
        QCOMPARE(fromCp1252(QByteArray("a\x81" "b")), QStringLiteral("a\u0081b"));
    }

    void escape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain stays") << QStringLiteral("O'Brien \\ C:\\x") << QStringLiteral("O'Brien \\ C:\\x");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("\\=a\\tb");
        QTest::newRow("line break") << QStringLiteral("a\r\nb\\") << QStringLiteral("\\=a\\r\\nb\\\\");
        QTest::newRow("end marker") << QStringLiteral("x</table>") << QStringLiteral("\\=x\\l/table>");
        QTest::newRow("mark itself") << QStringLiteral("\\=x") << QStringLiteral("\\=\\\\=x");
        // What the code page lacks goes by its number, so it reads back.
        QTest::newRow("cjk") << QStringLiteral("a中b") << QStringLiteral("\\=a\\u4E2D;b");
        QTest::newRow("beyond the first plane") << QStringLiteral("x\U0001F600y") << QStringLiteral("\\=x\\u1F600;y");
        QTest::newRow("code page letters stay beside them") << QStringLiteral("Zoë\tĀ") << QStringLiteral("\\=Zoë\\t\\u100;");
    }
    void brokenEscapes()
    {
        for (const char* cell : {"\\=a\\u;", "\\=a\\uD800;", "\\=a\\u110000;", "\\=a\\u41", "\\=a\\q"}) {
            bool ok = true;
            unescapeCell(QString::fromLatin1(cell), &ok);
            QVERIFY2(!ok, cell);
        }
    }
    void escape()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QCOMPARE(escapeCell(text), cell);
        bool ok = false;
        QCOMPARE(unescapeCell(cell, &ok), text);
        QVERIFY(ok);
        QVERIFY(!cell.contains(QLatin1Char('\t')) && !cell.contains(QLatin1String("</")));
    }

    void cellTexts_data()
    {
        using K = catalog::Kind;
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("cell");
        QTest::newRow("null") << QVariant() << int(K::Double) << QString();
        QTest::newRow("true") << QVariant(1) << int(K::Boolean) << QStringLiteral("True");
        QTest::newRow("false") << QVariant(0) << int(K::Boolean) << QStringLiteral("False");
        QTest::newRow("negative") << QVariant(-12) << int(K::Integer) << QStringLiteral("-12");
        QTest::newRow("below one") << QVariant(0.1875) << int(K::Double) << QStringLiteral("0.1875");
        QTest::newRow("no trailing zeros") << QVariant(2.5) << int(K::Double) << QStringLiteral("2.5");
        QTest::newRow("whole double") << QVariant(3.0) << int(K::Double) << QStringLiteral("3");
        QTest::newRow("large double") << QVariant(1234567.125) << int(K::Double) << QStringLiteral("1234567.125");
        QTest::newRow("no exponent") << QVariant(1e20) << int(K::Double) << QStringLiteral("100000000000000000000");
        QTest::newRow("tiny") << QVariant(0.00001) << int(K::Double) << QStringLiteral("0.00001");
        QTest::newRow("a third") << QVariant(1.0 / 3) << int(K::Double) << QStringLiteral("0.3333333333333333");
        QTest::newRow("agg value of 17 digits") << QVariant(1.0 / 600) << int(K::Double)
                                                << QStringLiteral("0.0016666666666666668");
        QTest::newRow("single digits") << QVariant(0.1234567891) << int(K::Single) << QStringLiteral("0.1234568");
        QTest::newRow("currency") << QVariant(12.34567) << int(K::Currency) << QStringLiteral("12.3457");
        QTest::newRow("date") << QVariant("2024-06-05") << int(K::Date) << QStringLiteral("6/5/2024");
        QTest::newRow("date time pm") << QVariant("2024-06-05 13:30:05") << int(K::Date)
                                      << QStringLiteral("6/5/2024 1:30:05 PM");
        QTest::newRow("date time am") << QVariant("2024-12-25 09:05:00") << int(K::Date)
                                      << QStringLiteral("12/25/2024 9:05:00 AM");
        QTest::newRow("key") << QVariant(kShoot) << int(K::Guid) << kShoot;
    }
    void cellTexts()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, kind);
        QFETCH(QString, cell);
        QCOMPARE(cellText(stored, catalog::Kind(kind)), cell);
    }

    void cellsRead_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QVariant>("stored"); // invalid: refused
        QTest::newRow("us date") << "Agg" << "AggDate" << "6/5/2024" << QVariant("2024-06-05");
        QTest::newRow("two-digit date") << "Agg" << "AggDate" << "06/05/2024" << QVariant("2024-06-05");
        QTest::newRow("pm time") << "Agg" << "AggDate" << "6/5/2024 1:30:05 PM" << QVariant("2024-06-05 13:30:05");
        QTest::newRow("24-hour time") << "Agg" << "AggDate" << "06/05/2024 13:30:05" << QVariant("2024-06-05 13:30:05");
        QTest::newRow("iso date") << "Agg" << "AggDate" << "2024-06-05" << QVariant("2024-06-05");
        QTest::newRow("not a date") << "Agg" << "AggDate" << "13/45/2024" << QVariant();
        QTest::newRow("boolean word") << "Agg" << "Warmup" << "TRUE" << QVariant(qint64(1));
        QTest::newRow("boolean -1") << "Agg" << "Warmup" << "-1" << QVariant(qint64(1));
        QTest::newRow("boolean junk") << "Agg" << "Warmup" << "maybe" << QVariant();
        QTest::newRow("small int") << "Agg" << "MatchCount" << "5" << QVariant(qint64(5));
        QTest::newRow("small int overflow") << "Agg" << "MatchCount" << "40000" << QVariant();
        QTest::newRow("small int at its top") << "Agg" << "MatchCount" << "32767" << QVariant(qint64(32767));
        QTest::newRow("small int past its top") << "Agg" << "MatchCount" << "32768" << QVariant();
        QTest::newRow("small int at its bottom") << "Agg" << "MatchCount" << "-32768" << QVariant(qint64(-32768));
        QTest::newRow("small int past its bottom") << "Agg" << "MatchCount" << "-32769" << QVariant();
        QTest::newRow("long at its top") << "Shooter" << "SSId" << "2147483647" << QVariant(qint64(2147483647));
        QTest::newRow("long past its top") << "Shooter" << "SSId" << "2147483648" << QVariant();
        QTest::newRow("long at its bottom") << "Shooter" << "SSId" << "-2147483648" << QVariant(qint64(-2147483647 - 1));
        QTest::newRow("long past its bottom") << "Shooter" << "SSId" << "-2147483649" << QVariant();
        QTest::newRow("double") << "Matches" << "Match0" << "0.1875" << QVariant(0.1875);
        QTest::newRow("comma is no separator") << "Matches" << "Match0" << "0,1875" << QVariant();
        QTest::newRow("key") << "Agg" << "gAggKey" << kAgg << QVariant(kAgg);
        QTest::newRow("key without braces") << "Agg" << "gAggKey" << kAgg.mid(1, 36) << QVariant();
        QTest::newRow("key with sql") << "Agg" << "gAggKey" << "x' OR '1'='1" << QVariant();
        QTest::newRow("key lower case") << "Agg" << "gAggKey" << kAgg.toLower() << QVariant(kAgg.toLower());
        QTest::newRow("key with a hyphen moved") << "Agg" << "gAggKey" << "{0F000000-0000-0000-00000-00000000001}" << QVariant();
        QTest::newRow("key with a letter past F") << "Agg" << "gAggKey" << "{0F000000-0000-0000-0000-00000000000G}" << QVariant();
        QTest::newRow("key a digit longer") << "Agg" << "gAggKey" << "{0F000000-0000-0000-0000-0000000000011}" << QVariant();
        QTest::newRow("text too long") << "Org" << "Abbrev" << "ABCDEFGHIJK" << QVariant();
        QTest::newRow("text at size") << "Org" << "Abbrev" << "ABCDEFGHIJ" << QVariant("ABCDEFGHIJ");
    }
    void cellsRead()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, cell);
        QFETCH(QVariant, stored);
        const catalog::Column* c = catalog::column(table, column);
        QVERIFY(c);
        QString why;
        const QVariant v = storedValue(cell, *c, &why);
        QCOMPARE(v.isValid(), stored.isValid());
        if (stored.isValid())
            QCOMPARE(v.toString(), stored.toString());
        else
            QVERIFY(!why.isEmpty());
    }

    // The expected small file was written by hand from the file layout, not
    // by the writer: every byte but the time of writing must match.
    void shootFileAsExpected_data()
    {
        QTest::addColumn<bool>("small");
        QTest::addColumn<QString>("file");
        QTest::newRow("ordinary shoot") << false << "ordinary.vnl";
        QTest::newRow("small shoot, written by hand") << true << "small.vnl";
    }
    void shootFileAsExpected()
    {
        QFETCH(bool, small);
        QFETCH(QString, file);
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        test::MessageScope msgs;
        if (small)
            addSmallShoot();
        else
            addOrdinaryShoot();
        exportMatchesData(folder, *msgs, file);
        if (QTest::currentTestFailed() || !small)
            return;

        // The hand-written file reads back into an empty database as the same rows.
        const QStringList before = dump();
        test::ProgramFolder other;
        QVERIFY(other.isValid());
        QString error;
        QVERIFY(bImportShoot(testData("data/small.vnl"), error));
        QCOMPARE(dump(), before);
    }

    // The value of a name or key-value line reads back; a plain one is
    // written as it is, "=" and "</" included, and then reads as the layout
    // reads it: up to the next "=".
    void lineValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("plain stays") << QStringLiteral("O'Brien \\ Zoë, C:\\x") << QStringLiteral("O'Brien \\ Zoë, C:\\x")
                                     << QStringLiteral("O'Brien \\ Zoë, C:\\x");
        QTest::newRow("line break") << QStringLiteral("Spring\r\nFling") << QStringLiteral("\\~Spring\\r\\nFling")
                                    << QStringLiteral("Spring\r\nFling");
        QTest::newRow("equals") << QStringLiteral("A=B") << QStringLiteral("A=B") << QStringLiteral("A");
        QTest::newRow("equals in an escaped value") << QStringLiteral("A=B\tC") << QStringLiteral("\\~A\\eB\\tC")
                                                    << QStringLiteral("A=B\tC");
        QTest::newRow("tab") << QStringLiteral("A\tB") << QStringLiteral("\\~A\\tB") << QStringLiteral("A\tB");
        QTest::newRow("end marker") << QStringLiteral("x</shootid>") << QStringLiteral("x</shootid>")
                                    << QStringLiteral("x</shootid>");
        QTest::newRow("equals and end marker") << QStringLiteral("Spring=Fun </ Cup")
                                               << QStringLiteral("Spring=Fun </ Cup") << QStringLiteral("Spring");
        QTest::newRow("end marker in an escaped value") << QStringLiteral("x</a>\n") << QStringLiteral("\\~x\\l/a>\\n")
                                                        << QStringLiteral("x</a>\n");
        QTest::newRow("mark itself") << QStringLiteral("\\~x") << QStringLiteral("\\~\\\\~x") << QStringLiteral("\\~x");
        QTest::newRow("cell mark stays") << QStringLiteral("\\x") << QStringLiteral("\\x") << QStringLiteral("\\x");
        QTest::newRow("beyond the code page") << QStringLiteral("a中") << QStringLiteral("\\~a\\u4E2D;")
                                              << QStringLiteral("a中");
        QTest::newRow("byte-order marks and non-characters")
            << QStringLiteral("Kes\uFEFFtrel\uFFFE\uFFFF") << QStringLiteral("\\~Kes\\uFEFF;trel\\uFFFE;\\uFFFF;")
            << QStringLiteral("Kes\uFEFFtrel\uFFFE\uFFFF");
    }
    void lineValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        const QString name = nameLine(QStringLiteral("name"), text);
        QCOMPARE(name, "name=" + value);
        const QByteArray nameBytes = toCp1252(name);
        bool ok = false;
        bool whole = false;
        QCOMPARE(nameOfLine(nameBytes, &ok, &whole), readBack);
        QVERIFY(ok && whole);
        const QString property = propertyLine(QStringLiteral("shootid"), text);
        QCOMPARE(property, "shootid=" + value);
        const QByteArray propertyBytes = toCp1252(property);
        QCOMPARE(propertyOfLines({QByteArrayView(propertyBytes)}, QStringLiteral("shootid"), &whole), readBack);
        QVERIFY(whole);
        for (const QByteArray& line : {nameBytes, propertyBytes}) {
            QVERIFY(!line.contains('\r') && !line.contains('\n') && !line.contains('\t'));
            QCOMPARE(line.contains("</"), text.contains("</") && value == text);
        }
    }

    // A line escape is read back whole or refused, as a cell's is: in the
    // name line the block is unreadable, in a key-value line the file is
    // damaged; either way nothing is imported.
    void brokenLineEscapesRefused_data()
    {
        QTest::addColumn<QByteArray>("value");
        for (const char* v : {"\\~Kestrel\\x", "\\~Kestrel\\", "\\~a\\uD800;", "\\~a\\u110000;", "\\~a\\u+74;",
                              "\\~a\\u;", "\\~a\\u41"})
            QTest::newRow(v) << QByteArray(v);
    }
    void brokenLineEscapesRefused()
    {
        QFETCH(QByteArray, value);
        bool ok = false;
        bool whole = true;
        nameOfLine("name=" + value, &ok, &whole);
        QVERIFY(ok);
        QVERIFY(!whole);
        whole = true;
        propertyOfLines({QByteArrayView(QByteArray("shootid=" + value))}, QStringLiteral("shootid"), &whole);
        QVERIFY(!whole);
        whole = true;
        unescapeCell(QString::fromLatin1("\\=" + value.mid(2)), &whole);
        QVERIFY(!whole);

        // Through a real file, in the shoot name and in the shoot key line.
        QTemporaryDir files;
        const QString path = files.filePath("broken.vnl");
        QStringList before;
        exportFrom([&] { addSmallShoot(); }, [&](QString& error) { return bExportShoot(path, kShoot, error); }, before);
        const QByteArray good = readAll(path);
        for (const QByteArray& line : {QByteArray("name=Spring Fling"), QByteArray("shootid=" + kShoot.toLatin1())}) {
            QVERIFY(good.contains("\r\n" + line + "\r\n"));
            QByteArray bad = good;
            bad.replace("\r\n" + line + "\r\n", "\r\n" + line.left(line.indexOf('=') + 1) + value + "\r\n");
            writeAll(path, bad);
            test::ProgramFolder receiver;
            QVERIFY(receiver.isValid());
            test::MessageScope msgs;
            QString error;
            QVERIFY(!bImportShoot(path, error));
            QVERIFY(msgs->anyTitled("Application Error"));
            QVERIFY2(msgs->shown.first().prompt.contains("broken escape"), qPrintable(msgs->shown.first().prompt));
            QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM Shoot")).toInt(), 0);
        }
    }

    // A text with a byte-order mark inside it travels in a cell and in the
    // shoot's name line, and comes back as it was; U+FFFE and U+FFFF in a
    // file are stored as they are (the database's own text reading gives
    // them as U+FFFD, so their bytes are looked at).
    void byteOrderMarksReadBack()
    {
        const QString name = QStringLiteral("Kes\uFEFFtrel Open");
        QTemporaryDir files;
        const QString path = files.filePath("marks.vnl");
        QStringList before;
        exportFrom(
            [&] {
                addSmallShoot();
                exec("UPDATE Shoot SET ShootName = ?", {name});
                exec("UPDATE ShooterAddress SET City = ?", {QStringLiteral("La\uFEFFval")});
            },
            [&](QString& error) { return bExportShoot(path, kShoot, error); }, before);
        QByteArray bytes = readAll(path);
        QVERIFY(bytes.contains("\r\n<shootid>\r\nname=\\~Kes\\uFEFF;trel Open\r\n"));
        QVERIFY(bytes.contains("\t\\=La\\uFEFF;val\t"));
        {
            test::ProgramFolder receiver;
            QVERIFY(receiver.isValid());
            test::MessageScope msgs;
            QString error;
            QVERIFY(bImportShoot(path, error));
            QCOMPARE(msgs->last()->prompt, "Import of " + name + " data complete!");
            QCOMPARE(dump(), before);
            QCOMPARE(db::scalar(QStringLiteral("SELECT hex(ShootName) FROM Shoot")).toString(),
                     QStringLiteral("4B6573EFBBBF7472656C204F70656E"));
        }
        // The non-characters, written into the file by hand.
        bytes.replace("\\=La\\uFEFF;val", "\\=\\uFFFE;Laval\\uFFFF;");
        writeAll(path, bytes);
        test::ProgramFolder receiver;
        QVERIFY(receiver.isValid());
        test::MessageScope msgs;
        QString error;
        QVERIFY(bImportShoot(path, error));
        QCOMPARE(db::scalar(QStringLiteral("SELECT hex(City) FROM ShooterAddress WHERE City LIKE '%Laval%'")).toString(),
                 QStringLiteral("EFBFBE4C6176616CEFBFBF"));
    }

    // A name line of thousands of characters is quoted by its start only:
    // the question and the closing box hold at most a line of it, the width
    // of a shoot name in characters, never half of one.
    void longNameQuotedByItsStart_data()
    {
        QTest::addColumn<QByteArray>("nameLine"); // after "name="
        QTest::addColumn<QString>("quoted");
        QTest::newRow("letters") << QByteArray(5000, 'L') << QString(50, QLatin1Char('L')) + QStringLiteral("...");
        const QString face = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("emoji after a letter") << QByteArray("\\~x") + QByteArray("\\u1F600;").repeated(5000)
                                              << QStringLiteral("x") + face.repeated(49) + QStringLiteral("...");
    }
    void longNameQuotedByItsStart()
    {
        QFETCH(QByteArray, nameLine);
        QFETCH(QString, quoted);
        QTemporaryDir files;
        const QString path = files.filePath("long.vnl");
        QStringList before;
        exportFrom([&] { addSmallShoot(); }, [&](QString& error) { return bExportShoot(path, kShoot, error); }, before);
        QByteArray bytes = readAll(path);
        bytes.replace("\r\n<shootid>\r\nname=Spring Fling\r\n", "\r\n<shootid>\r\nname=" + nameLine + "\r\n");
        writeAll(path, bytes);
        test::ProgramFolder receiver;
        QVERIFY(receiver.isValid());
        test::MessageScope msgs;
        QString error;
        QVERIFY(bImportShoot(path, error));
        msgs->answer(true);
        QVERIFY(bImportShoot(path, error));
        QCOMPARE(msgs->titles(), (QStringList{"Import Complete", "Shoot Data Already Exists", "Import Complete"}));
        QCOMPARE(msgs->shown.at(0).prompt, "Import of " + quoted + " data complete!");
        QVERIFY(msgs->shown.at(1).prompt.startsWith("Shoot " + quoted + " already exists in your database.\r\n"));
        for (const auto& m : msgs->shown)
            QVERIFY(m.prompt.toUcs4().size() < 300);
        // The identification name is quoted the same way.
        bytes.replace("name=Vorlane Shoot Export", "name=" + nameLine);
        writeAll(path, bytes);
        msgs->clear();
        QVERIFY(!bImportShoot(path, error));
        QCOMPARE(msgs->titles(), QStringList{"Invalid File Type"});
        QVERIFY2(msgs->last()->prompt.endsWith("File type is " + quoted + "."), qPrintable(msgs->last()->prompt));
    }

    // A shoot name that needs the escape reads back through a file on disk:
    // into a database that lacks the shoot, and in the question and the
    // closing box of a second import.
    void shootNameReadsBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("nameLine");
        QTest::addColumn<QString>("shown"); // in the boxes, as the file's name line reads
        QTest::newRow("CR LF") << QStringLiteral("Spring\r\nFling") << QByteArray("name=\\~Spring\\r\\nFling")
                               << QStringLiteral("Spring\r\nFling");
        // The name line as the layout has it: a reader takes the name up to
        // the next "="; the stored name travels in the Shoot row.
        QTest::newRow("equals") << QStringLiteral("Score=Fun") << QByteArray("name=Score=Fun") << QStringLiteral("Score");
        QTest::newRow("equals and end marker") << QStringLiteral("Spring = Fun </ Cup")
                                               << QByteArray("name=Spring = Fun </ Cup") << QStringLiteral("Spring ");
        QTest::newRow("tab") << QStringLiteral("Spring\tFling") << QByteArray("name=\\~Spring\\tFling")
                             << QStringLiteral("Spring\tFling");
        // Characters beyond the first plane, two 16-bit units each, count
        // once against the column's 50: the boxes show the name whole.
        const QString face = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("emoji") << QStringLiteral("x") + face.repeated(49)
                               << QByteArray("name=\\~x") + QByteArray("\\u1F600;").repeated(49)
                               << QStringLiteral("x") + face.repeated(49);
        const QString doubleStruck = QString::fromUcs4(U"\U0001D538");
        QTest::newRow("50 characters beyond the first plane")
            << doubleStruck.repeated(50) << QByteArray("name=\\~") + QByteArray("\\u1D538;").repeated(50)
            << doubleStruck.repeated(50);
    }
    void shootNameReadsBack()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, nameLine);
        QFETCH(QString, shown);
        QTemporaryDir files;
        const QString path = files.filePath("named.vnl");
        QStringList before;
        exportFrom(
            [&] {
                addSmallShoot();
                exec("UPDATE Shoot SET ShootName = ?", {name});
            },
            [&](QString& error) { return bExportShoot(path, kShoot, error); }, before);
        QVERIFY(readAll(path).contains("\r\n<shootid>\r\n" + nameLine + "\r\nsearchfields=\r\nshootid=" + kShoot.toLatin1()
                                       + "\r\n"));
        test::ProgramFolder receiver;
        QVERIFY(receiver.isValid());
        test::MessageScope msgs;
        QString error;
        QVERIFY2(bImportShoot(path, error), qPrintable(msgs->last() ? msgs->last()->prompt : QString()));
        QCOMPARE(msgs->titles(), QStringList{"Import Complete"});
        QCOMPARE(msgs->last()->prompt, "Import of " + shown + " data complete!");
        QCOMPARE(dump(), before);

        // Again over the shoot: the question names it.
        msgs->clear();
        msgs->answer(true);
        QVERIFY(bImportShoot(path, error));
        QCOMPARE(msgs->titles(), (QStringList{"Shoot Data Already Exists", "Import Complete"}));
        QVERIFY(msgs->shown.first().prompt.startsWith("Shoot " + shown + " already exists in your database.\r\n"));
        QCOMPARE(dump(), before);
    }

    // A shooter whose registration was removed keeps his team, cash-option
    // and equipment rows: the shoot file carries him, his memberships and
    // his address beside the registered shooters, and a database that does
    // not know him takes the file whole.
    void withdrawnShooterTravels_data()
    {
        QTest::addColumn<bool>("team");
        QTest::addColumn<bool>("cashOption");
        QTest::addColumn<bool>("equipment");
        QTest::newRow("team and cash option") << true << true << false;
        QTest::newRow("cash option alone") << false << true << false;
        QTest::newRow("equipment alone") << false << false << true;
    }
    void withdrawnShooterTravels()
    {
        QFETCH(bool, team);
        QFETCH(bool, cashOption);
        QFETCH(bool, equipment);
        QTemporaryDir files;
        const QString path = files.filePath("withdrawn.vnl");
        QStringList before;
        exportFrom(
            [&] {
                addSmallShoot();
                exec("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, 'Withdrawn', 'Walt')", {kShooter3});
                exec("INSERT INTO Shooter_Org (gShooterKey, gOrgKey, IdNo) VALUES (?, ?, 'W-1')", {kShooter3, kOrg});
                exec("INSERT INTO ShooterAddress (gShooterKey, City) VALUES (?, 'Waco')", {kShooter3});
                QVERIFY(RegisterShooter(kShoot, kShooter3));
                if (team) {
                    exec("INSERT INTO TeamShooter (gTeamShooterKey, gTeamKey, gShooterKey) VALUES "
                         "('{1D000000-0000-0000-0000-000000000003}', ?, ?)",
                         {kTeam, kShooter3});
                }
                if (cashOption) {
                    exec("INSERT INTO CashOption (gCashOptionKey, gShootKey, gShooterKey) VALUES "
                         "('{1E000000-0000-0000-0000-000000000003}', ?, ?)",
                         {kShoot, kShooter3});
                }
                if (equipment) {
                    exec("INSERT INTO Equipment (gEquipmentKey, gShooterKey, gComboAggKey, Caliber) VALUES "
                         "('{1B000000-0000-0000-0000-000000000003}', ?, ?, '6 BR')",
                         {kShooter3, kCombo});
                }
                QVERIFY(RemoveShooterRegistration(kShoot, kShooter3) > 0);
                QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE gShooterKey = ?", {kShooter3}), 0);
            },
            [&](QString& error) { return bExportShoot(path, kShoot, error); }, before);
        if (QTest::currentTestFailed())
            return;
        const QByteArray bytes = readAll(path);
        // After the registered shooters, in each of the three blocks.
        QVERIFY(bytes.contains("\tO'Neil\tJos\xE9\t\t\t\t\t\t\t\r\n" + kShooter3.toLatin1() + "\tWithdrawn\tWalt\t"));
        QVERIFY(bytes.contains(kShooter3.toLatin1() + "\t" + kOrg.toLatin1() + "\t\tW-1\t"));
        QVERIFY(bytes.contains(kShooter3.toLatin1() + "\t\t\t\tWaco\t"));

        test::ProgramFolder receiver;
        QVERIFY(receiver.isValid());
        QCOMPARE(test::countOf("SELECT count(*) FROM Shooter"), 0);
        test::MessageScope msgs;
        QString error;
        QVERIFY2(bImportShoot(path, error), qPrintable(msgs->last() ? msgs->last()->prompt : QString()));
        QCOMPARE(msgs->titles(), QStringList{"Import Complete"});
        QCOMPARE(dump(), before);
        // The team and the cash-option list whole.
        QCOMPARE(test::countOf("SELECT count(*) FROM TeamShooter WHERE gShooterKey = ?", {kShooter3}), team ? 1 : 0);
        QCOMPARE(test::countOf("SELECT count(*) FROM CashOption WHERE gShooterKey = ?", {kShooter3}), cashOption ? 1 : 0);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE gShooterKey = ?", {kShooter3}), 0);
    }

    // A block added to the description of a file is written and read with
    // no other change: the shooter file with the ranges and agg types.
    void addedBlockTravels()
    {
        FileFormat format = shooterFileFormat();
        format.blocks << FormatBlock{"Range", "gRangeKey"} << FormatBlock{"AggType", "gAggTypeKey"};
        const QRegularExpression carried(QStringLiteral("^(Org|Region|Range|Shooter|Shooter_Org|ShooterAddress|AggType)\\|"));
        QTemporaryDir files;
        const QString path = files.filePath("more.vns");
        QStringList before;
        exportFrom(addSmallShoot, [&](QString& error) { return exportFile(path, format, QString(), error); }, before);
        before = before.filter(carried);
        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.contains("</table>\r\n<table>\r\nname=Range\r\nsearchfields=gRangeKey\r\ngRangeKey\tRangeName\t"));
        QVERIFY(bytes.contains("\tHill Range\t"));
        QVERIFY(bytes.endsWith("\t100\t5\r\n</table>\r\n"));

        test::ProgramFolder receiver;
        QVERIFY(receiver.isValid());
        test::MessageScope msgs;
        QCOMPARE(test::countOf("SELECT count(*) FROM Range"), 0);
        QVERIFY2(importFile(path, format), qPrintable(msgs->last() ? msgs->last()->prompt : QString()));
        QCOMPARE(msgs->titles(), QStringList{"Import Complete"});
        QCOMPARE(dump().filter(carried), before);

        // The shooter file's own description does not carry the block.
        test::ProgramFolder plain;
        QVERIFY(plain.isValid());
        msgs->clear();
        QString error;
        QVERIFY(!bImportShooterData(path, error));
        QVERIFY(msgs->anyTitled("Error Importing Shoot Data"));
        QVERIFY(msgs->last()->prompt.contains("does not carry the table Range"));
        QCOMPARE(test::countOf("SELECT count(*) FROM Shooter"), 0);
    }

    void wholeShootRoundTrip()
    {
        QTemporaryDir files;
        const QString path = files.filePath("whole.vnl");
        QStringList before;
        exportWholeShoot([&](QString& error) { return bExportShoot(path, kShoot, error); }, before);
        if (QTest::currentTestFailed())
            return;
        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.contains("Zo\xEB"));
        QVERIFY(bytes.contains("North on 35\\r\\nLeft at the gate\\r\\n\\tthen 2 miles"));
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        test::MessageScope msgs;
        QString error;
        QVERIFY(bImportShoot(path, error));
        QCOMPARE(msgs->titles(), QStringList{"Import Complete"});
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Import of Spring Fling data complete!"));
        QCOMPARE(dump(), before);

        // A second import that replaces the shoot gives the same rows.
        msgs->clear();
        msgs->answer(true);
        QVERIFY(bImportShoot(path, error));
        QCOMPARE(msgs->titles(), (QStringList{"Shoot Data Already Exists", "Import Complete"}));
        QCOMPARE(dump(), before);

        // No keeps the database as it is.
        msgs->clear();
        exec("UPDATE Shoot SET ShootName = 'Changed'");
        const QStringList changed = dump();
        msgs->answer(false);
        QVERIFY(bImportShoot(path, error));
        QCOMPARE(msgs->titles(), QStringList{"Shoot Data Already Exists"});
        QCOMPARE(dump(), changed);
    }

    // What the writer writes from a database the program can hold, the
    // reader reads back to the same rows: the shoot file into an empty
    // database and again over the shoot, the shooter file too.
    void databaseAtItsEdgesReadsBack_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < edges().size(); ++i)
            QTest::newRow(edges().at(i).name) << i;
    }
    void databaseAtItsEdgesReadsBack()
    {
        QFETCH(int, index);
        QTemporaryDir files;
        const QString shootFile = files.filePath("edge.vnl");
        const QString shooterFile = files.filePath("edge.vns");
        QStringList rows;
        QStringList shooterRows;
        {
            test::ProgramFolder folder;
            QVERIFY(folder.isValid());
            test::MessageScope msgs;
            addWholeShoot();
            edges().at(index).change();
            QString error;
            QVERIFY(bExportShoot(shootFile, kShoot, error));
            QVERIFY(bExportShooterData(shooterFile, error));
            QVERIFY(msgs->shown.isEmpty());
            rows = dump();
            exec("DELETE FROM Shoot");
            exec("DELETE FROM Range");
            exec("DELETE FROM AggType WHERE gAggTypeKey = ?", {kAggType});
            shooterRows = dump();
        }
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        test::MessageScope msgs;
        QString error;
        QVERIFY2(bImportShoot(shootFile, error), qPrintable(msgs->last() ? msgs->last()->prompt : QString()));
        QCOMPARE(dump(), rows);
        msgs->answer(true);
        QVERIFY(bImportShoot(shootFile, error));
        QCOMPARE(dump(), rows);

        test::ProgramFolder shooters;
        QVERIFY(shooters.isValid());
        QVERIFY2(bImportShooterData(shooterFile, error), qPrintable(msgs->last() ? msgs->last()->prompt : QString()));
        QCOMPARE(dump(), shooterRows);
    }

    // A shooter of two organisations: the shoot file carries both his
    // memberships but only the shoot's organisation. The receiving database
    // stores the other membership as it comes, and its own shooter file then
    // reads back, there and into a fresh database.
    void secondOrganisationTravels()
    {
        QTemporaryDir files;
        const QString shootFile = files.filePath("two orgs.vnl");
        const QString shooterFile = files.filePath("receiver.vns");
        const QString otherOrg = QStringLiteral("{0A000000-0000-0000-0000-000000000002}");
        const QString otherRegion = QStringLiteral("{0B000000-0000-0000-0000-000000000002}");
        {
            test::ProgramFolder sender;
            QVERIFY(sender.isValid());
            test::MessageScope msgs;
            addWholeShoot();
            exec("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES (?, 'IBS', 'International Benchrest')", {otherOrg});
            exec("INSERT INTO Region (gRegionKey, gOrgKey, RegionCode, RegionName, Description) VALUES (?, ?, 'NE', "
                 "'Northeast', 'New England')",
                 {otherRegion, otherOrg});
            exec("INSERT INTO Shooter_Org (gShooterKey, gOrgKey, gRegionKey, IdNo, ExpirationDate) VALUES (?, ?, ?, "
                 "'I-9', '2026-03-31')",
                 {kShooter, otherOrg, otherRegion});
            QString error;
            QVERIFY(bExportShoot(shootFile, kShoot, error));
        }
        test::ProgramFolder receiver;
        QVERIFY(receiver.isValid());
        test::MessageScope msgs;
        QString error;
        QVERIFY(bImportShoot(shootFile, error));
        QCOMPARE(test::countOf("SELECT count(*) FROM Shooter_Org WHERE gShooterKey = ?", {kShooter}), 2);
        QCOMPARE(test::countOf("SELECT count(*) FROM Org WHERE gOrgKey = ?", {otherOrg}), 0);
        QVERIFY(bExportShooterData(shooterFile, error));
        const QStringList rows = dump();

        // Read back into the receiving database itself: nothing changes.
        msgs->clear();
        QVERIFY2(bImportShooterData(shooterFile, error), qPrintable(msgs->last() ? msgs->last()->prompt : QString()));
        QCOMPARE(msgs->titles(), QStringList{"Import Complete"});
        QCOMPARE(dump(), rows);
        const QStringList shooterRows = dump().filter(QRegularExpression(QStringLiteral("^(Org|Region|Shooter|Shooter_Org|ShooterAddress)\\|")));

        // And into a fresh one: the same organisations, regions, shooters,
        // memberships and addresses.
        test::ProgramFolder fresh;
        QVERIFY(fresh.isValid());
        msgs->clear();
        QVERIFY2(bImportShooterData(shooterFile, error), qPrintable(msgs->last() ? msgs->last()->prompt : QString()));
        QCOMPARE(dump().filter(QRegularExpression(QStringLiteral("^(Org|Region|Shooter|Shooter_Org|ShooterAddress)\\|"))),
                 shooterRows);
        QCOMPARE(db::scalar("SELECT IdNo FROM Shooter_Org WHERE gOrgKey = ?", {otherOrg}).toString(), QStringLiteral("I-9"));
    }

    void shooterFileRoundTrip()
    {
        QTemporaryDir files;
        const QString path = files.filePath("shooters.vns");
        QStringList before;
        exportWholeShoot([&](QString& error) { return bExportShooterData(path, error); }, before, [] {
            exec("DELETE FROM Shoot");
            exec("DELETE FROM Range");
            exec("DELETE FROM AggType WHERE gAggTypeKey = ?", {kAggType});
        });
        if (QTest::currentTestFailed())
            return;
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        test::MessageScope msgs;
        QString error;
        QVERIFY(bImportShooterData(path, error));
        QCOMPARE(msgs->titles(), QStringList{"Import Complete"});
        QCOMPARE(dump(), before);

        // An update writes the columns that differ from the file.
        exec("UPDATE ShooterAddress SET City = 'Quebec', Company = 'Local Co' WHERE gShooterKey = ?", {kShooter2});
        QVERIFY(bImportShooterData(path, error));
        QCOMPARE(dump(), before);
    }

    void damagedFileChangesNothing()
    {
        // Cut at every line end and in the middle of every line.
        WholeShootFile f;
        const QString& path = f.path;
        auto& msgs = f.msgs;
        QVERIFY(f.write());
        QString error;
        const QByteArray bytes = readAll(path);
        // The database holds a changed copy of the shoot that a good import would replace.
        exec("UPDATE Shoot SET ShootName = 'Old copy'");
        exec("DELETE FROM CashOption");
        const QStringList before = dump();
        QList<qsizetype> cuts;
        for (qsizetype from = 0;;) {
            const qsizetype end = bytes.indexOf("\r\n", from);
            if (end < 0 || end + 2 >= bytes.size())
                break;
            cuts << from + (end - from) / 2 << end + 2;
            from = end + 2;
        }
        QVERIFY(cuts.size() > 100);
        for (qsizetype cut : cuts) {
            writeAll(path, bytes.left(cut));
            msgs->clear();
            QVERIFY2(!bImportShoot(path, error), qPrintable(QString::number(cut)));
            QVERIFY2(!msgs->ranDry, qPrintable(QString::number(cut))); // refused before the question
            QVERIFY2(dump() == before, qPrintable(QString::number(cut)));
        }
    }

    void failureWhileLoadingRollsBack_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        // A score row whose agg neither the file nor the database holds: the
        // database refuses it after the old shoot was deleted.
        QTest::newRow("unknown agg") << QByteArray("{0F000000-0000-0000-0000-000000000002}\t{0D")
                                     << QByteArray("{0F000000-0000-0000-0000-00000000000F}\t{0D");
        QTest::newRow("bad number") << QByteArray("\t987.125\t") << QByteArray("\t98x7.125\t");
        QTest::newRow("too few cells") << QByteArray("\tGrand LV\r\n") << QByteArray("\r\n");
        QTest::newRow("other shoot's agg") << QByteArray("{0F000000-0000-0000-0000-000000000002}\t{5A")
                                           << QByteArray("{0F000000-0000-0000-0000-000000000002}\t{5B");
    }
    void failureWhileLoadingRollsBack()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        WholeShootFile f;
        QVERIFY(f.write());
        exec("UPDATE Shoot SET ShootName = 'Old copy'");
        const QStringList before = dump();
        QByteArray bytes = readAll(f.path);
        QVERIFY(bytes.contains(from));
        writeAll(f.path, bytes.replace(from, to));
        f.importRefused(before);
    }

    // A shoot file may not reach into another shoot of the database: not by a
    // score row of the other shoot's agg, not by an agg block without its
    // shoot column. Found by a review of what the fuzzer cannot see (such a
    // file imported without a fault and changed the other shoot).
    void rowsOfAnotherShootRefused_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("insert");
        const QByteArray otherAgg = "{0F000000-0000-0000-0000-00000000000A}";
        QTest::newRow("score row of another shoot's agg")
            << QByteArray("\tDQ\tExclude\r\n")
            << otherAgg + "\t" + kShooter.toLatin1() + "\t7\t1\t0.125\t\t\t\t\t\t\t\t\t0.125\tFalse\tFalse\r\n";
        QTest::newRow("member of another shoot's agg")
            << QByteArray("gComboAggKey\tgAggKey\r\n") << kCombo.toLatin1() + "\t" + otherAgg + "\r\n";
        QTest::newRow("agg block without its shoot")
            << QByteArray("</table>\r\n<table>\r\nname=Agg\r\n")
            << "searchfields=gAggKey\r\ngAggKey\tMatchCount\r\n" + otherAgg + "\t9\r\n</table>\r\n<table>\r\nname=Agg\r\n";
    }
    void rowsOfAnotherShootRefused()
    {
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, insert);
        WholeShootFile f;
        const QString other = QStringLiteral("{5A000000-0000-0000-0000-00000000000B}");
        exec("INSERT INTO Shoot (gShootKey, ShootName, Units) VALUES (?, 'Other', 0)", {other});
        exec("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, MatchCount, Warmup) VALUES "
             "('{0F000000-0000-0000-0000-00000000000A}', ?, ?, 5, 0)",
             {other, kAggType});
        exec("INSERT INTO Matches (gAggKey, gShooterKey, Match0) VALUES ('{0F000000-0000-0000-0000-00000000000A}', ?, "
             "0.5)",
             {kShooter});
        QVERIFY(f.write());
        const QStringList before = dump();
        QByteArray bytes = readAll(f.path);
        const qsizetype at = bytes.indexOf(after);
        QVERIFY(at >= 0);
        writeAll(f.path, bytes.insert(at + after.size(), insert));
        f.importRefused(before);
    }

    void foreignTableRefused_data()
    {
        QTest::addColumn<bool>("shootFile");
        QTest::addColumn<QString>("table");
        QTest::newRow("settings in a shoot file") << true << "Settings";
        QTest::newRow("settings in lower case") << true << "settings";
        QTest::newRow("report table") << true << "Report";
        QTest::newRow("shoot in a shooter file") << false << "Shoot";
        QTest::newRow("settings in a shooter file") << false << "Settings";
    }
    void foreignTableRefused()
    {
        QFETCH(bool, shootFile);
        QFETCH(QString, table);
        QTemporaryDir files;
        const QString path = files.filePath("file");
        test::ProgramFolder folder;
        test::MessageScope msgs;
        addOrdinaryShoot();
        QString error;
        QVERIFY(shootFile ? bExportShoot(path, kShoot, error) : bExportShooterData(path, error));
        exec("DELETE FROM Shoot");
        const QStringList before = dump();
        const QByteArray extra = "<table>\r\nname=" + table.toLatin1()
                                 + "\r\nsearchfields=gSettingsKey\r\ngSettingsKey\tSettingName\tSettingValue\r\n"
                                   "{9A000000-0000-0000-0000-000000000001}\tSmtpServer\tevil.example\r\n</table>\r\n";
        writeAll(path, readAll(path) + extra);
        QVERIFY(!(shootFile ? bImportShoot(path, error) : bImportShooterData(path, error)));
        QVERIFY(msgs->anyTitled("Error Importing Shoot Data"));
        QCOMPARE(dump(), before);
    }

    void wrongKindRefused()
    {
        QTemporaryDir files;
        const QString path = files.filePath("shooters.vns");
        test::ProgramFolder folder;
        test::MessageScope msgs;
        addOrdinaryShoot();
        QString error;
        QVERIFY(bExportShooterData(path, error));
        QVERIFY(!bImportShoot(path, error));
        QCOMPARE(msgs->titles(), QStringList{"Invalid File Type"});
        QCOMPARE(msgs->last()->prompt,
                 path + " is not a Vorlane Shoot Export file. File type is Vorlane Shooter Export.");
    }

    // On a real full disk, with no room at all or room for part of the
    // file: the answer is false with the system's reason, the earlier file
    // is kept byte for byte and no temporary file stays behind.
    void fullDiskKeepsEarlierFile_data()
    {
        QTest::addColumn<bool>("shootFile");
        QTest::addColumn<int>("leave"); // bytes left on the disk
        QTest::newRow("shoot file, no room") << true << 0;
        QTest::newRow("shoot file, room for part") << true << 8192;
        QTest::newRow("shooter file, no room") << false << 0;
        QTest::newRow("shooter file, room for part") << false << 8192;
    }
    void fullDiskKeepsEarlierFile()
    {
        QFETCH(bool, shootFile);
        QFETCH(int, leave);
        test::SmallFileSystem disk;
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        test::MessageScope msgs;
        addWholeShoot();
        addRegisteredShooters(300);
        const QString path = disk.file(shootFile ? "spring.vnl" : "shooters.vns");
        const auto write = [&](QString& error) {
            return shootFile ? bExportShoot(path, kShoot, error) : bExportShooterData(path, error);
        };
        QString error;
        QVERIFY(write(error));
        const QByteArray earlier = readAll(path);
        QVERIFY(earlier.size() > leave + 8192);

        QVERIFY(disk.fill(leave));
        exec("UPDATE Shooter SET FirstName = 'Changed'");
        QVERIFY(!write(error));
        QVERIFY2(error.contains(path + ": No space left on device"), qPrintable(error));
        QVERIFY2(error.endsWith(" The earlier file " + path + " was kept as it was."), qPrintable(error));
        QCOMPARE(msgs->titles(), QStringList{"Application Error"});
        QVERIFY2(msgs->last()->prompt.contains("Error Number 75 - Could not write " + path + ": No space left on device"),
                 qPrintable(msgs->last()->prompt));
        QCOMPARE(readAll(path), earlier);
        QCOMPARE(disk.files(), QStringList{QFileInfo(path).fileName()});
    }

    // A folder that does not exist: the error box, the reason in the error
    // text and the answer false.
    void missingFolderFails_data()
    {
        QTest::addColumn<bool>("shootFile");
        QTest::newRow("shoot file") << true;
        QTest::newRow("shooter file") << false;
    }
    void missingFolderFails()
    {
        QFETCH(bool, shootFile);
        QTemporaryDir files;
        const QString path = files.filePath("no/such/file");
        test::ProgramFolder folder;
        test::MessageScope msgs;
        addOrdinaryShoot();
        QString error;
        QVERIFY(!(shootFile ? bExportShoot(path, kShoot, error) : bExportShooterData(path, error)));
        QCOMPARE(msgs->titles(), QStringList{"Application Error"});
        QVERIFY2(error.startsWith("Could not create " + path + ": "), qPrintable(error));
        QVERIFY(!error.contains("Unknown error"));
        QVERIFY(msgs->last()->prompt.contains(error));
        QVERIFY(!QFileInfo::exists(path));
    }

    // A table that cannot be read: the "Error" box, its block closed, the
    // other blocks written and the file in place, but the answer is false.
    void unreadableTableAnswersFalse_data()
    {
        QTest::addColumn<bool>("shootFile");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("fields");
        QTest::newRow("shoot file") << true << "CashOption" << "gCashOptionKey";
        QTest::newRow("shooter file") << false << "ShooterAddress" << "gShooterKey";
    }
    void unreadableTableAnswersFalse()
    {
        QFETCH(bool, shootFile);
        QFETCH(QString, table);
        QFETCH(QString, fields);
        QTemporaryDir files;
        const QString path = files.filePath("file");
        test::ProgramFolder folder;
        test::MessageScope msgs;
        addOrdinaryShoot();
        exec("DROP TABLE " + table);
        QString error;
        QVERIFY(!(shootFile ? bExportShoot(path, kShoot, error) : bExportShooterData(path, error)));
        QCOMPARE(error, "Not every table could be read: " + path + " is not complete.");
        QCOMPARE(msgs->titles(), (QStringList{"Application Error", ""}));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Error"));
        // The last block, with neither header nor rows.
        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.contains("name=Shooter\r\n"));
        QVERIFY(bytes.endsWith("</table>\r\n<table>\r\nname=" + table.toLatin1() + "\r\nsearchfields=" +
                               fields.toLatin1() + "\r\n</table>\r\n"));
    }

    // A table that cannot be read while an earlier file stands: the new
    // file, which its reader would refuse, replaces nothing. The earlier
    // file stays byte for byte, the answer is false and says so.
    void unreadableTableKeepsEarlierFile_data()
    {
        QTest::addColumn<bool>("shootFile");
        QTest::newRow("shoot file") << true;
        QTest::newRow("shooter file") << false;
    }
    void unreadableTableKeepsEarlierFile()
    {
        QFETCH(bool, shootFile);
        QTemporaryDir files;
        const QString path = files.filePath(shootFile ? "spring.vnl" : "shooters.vns");
        test::ProgramFolder folder;
        test::MessageScope msgs;
        addOrdinaryShoot();
        QString error;
        const auto write = [&] { return shootFile ? bExportShoot(path, kShoot, error) : bExportShooterData(path, error); };
        QVERIFY(write());
        const QByteArray earlier = readAll(path);
        // The memberships cannot be read.
        exec("DROP TABLE Shooter_Org");
        QVERIFY(!write());
        QCOMPARE(error, "Not every table could be read, so no new file was written. The earlier file " + path
                            + " was kept as it was.");
        QVERIFY(msgs->anyTitled("Application Error"));
        QCOMPARE(readAll(path), earlier);
        QCOMPARE(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
        // The earlier file still imports.
        test::ProgramFolder receiver;
        QVERIFY(receiver.isValid());
        msgs->clear();
        QVERIFY(shootFile ? bImportShoot(path, error) : bImportShooterData(path, error));
        QCOMPARE(msgs->titles().last(), QStringLiteral("Import Complete"));
    }

    // New files get what the umask leaves of 0666.
    void filesFollowUmask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::newRow("022") << 022;
        QTest::newRow("027") << 027;
        QTest::newRow("002") << 002;
    }
    void filesFollowUmask()
    {
        QFETCH(int, mask);
        QTemporaryDir files;
        test::ProgramFolder folder;
        test::MessageScope msgs;
        addOrdinaryShoot();
        const test::UmaskScope masked{mode_t(mask)};
        QString error;
        QVERIFY(bExportShoot(files.filePath("s.vnl"), kShoot, error));
        QVERIFY(bExportShooterData(files.filePath("s.vns"), error));
        QCOMPARE(test::fileMode(files.filePath("s.vnl")), 0666 & ~mask);
        QCOMPARE(test::fileMode(files.filePath("s.vns")), 0666 & ~mask);
    }

    void oldTeamsGetFourManType()
    {
        WholeShootFile f;
        const QString& path = f.path;
        QVERIFY(f.write());
        QString error;
        exec("DELETE FROM Shoot");
        QByteArray bytes = readAll(path);
        writeAll(path, bytes.replace("VorlaneVersion=1.2.", "VorlaneVersion=1.1."));
        QVERIFY(bImportShoot(path, error));
        QCOMPARE(db::scalar("SELECT gTeamTypeKey FROM Team").toString(), QString::fromLatin1(catalog::kFourManTeamsKey));
    }
};

QTEST_GUILESS_MAIN(TestExchangeFiles)
#include "tst_exchangefiles.moc"
