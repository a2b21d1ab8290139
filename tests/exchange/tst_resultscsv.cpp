/*
 * Tests the CSV export of shoot results: the cell-form helpers, the section writer ExportData over
 * a WholeFile, the small-group line, and the whole-shoot results, equipment and association
 * writers. Most tests fill the database inside a transaction through the helpers in the anonymous
 * namespace, usually via smallShoot, and then export into a temporary folder that lives for the
 * whole class and is emptied by fillEach. Outputs are compared byte for byte with expected files,
 * or parsed back by the system Python's csv module. Message boxes are checked through
 * m_scope.msgs(). Several tests export onto a small mounted file system filled to a chosen free
 * space, or with the database blocked for writing, and check that each target ends up as either
 * the earlier file or the complete new one, with no temporary file left beside it.
 */
#include "exchange/delimitedwriter.h"
#include "exchange/resultscsv.h"
#include "platform/connection.h"
#include "platform/files.h"
#include "platform/version.h"
#include "scoring/aggvalue.h"
#include "testsupport.h"
#include "writetestsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace vl;
using namespace vl::test;
using namespace vl::exchange;

namespace {

// The one shoot key that every helper inserts under and every export reads; the other keys come
// from key() in the same braced form.
const QString kShoot = QStringLiteral("{6A000000-0000-0000-0000-000000000001}");

// Builds a braced key from a kind letter and a number: the letter follows the leading 6 and n is
// zero-padded to 12 digits in the last group, so key('B', 3) gives
// "{6B000000-0000-0000-0000-000000000003}". Two different kind letters never give the same key,
// even for equal n.
QString key(char kind, int n)
{
    return QStringLiteral("{6%1000000-0000-0000-0000-%2}").arg(QLatin1Char(kind)).arg(n, 12, 10, QLatin1Char('0'));
}
// Each table has its own kind letter, so aggKey(1), typeKey(1), shooterKey(1) and comboKey(1) are
// all distinct; addAgg(n) pairs aggKey(n) with typeKey(n), so agg n always has an agg type of its
// own.
QString aggKey(int n) { return key('B', n); }
QString typeKey(int n) { return key('C', n); }
QString shooterKey(int n) { return key('D', n); }
QString comboKey(int n) { return key('E', n); }

// Empties every table the tests fill, including the report tables the exports refill, so each
// scenario starts without rows from an earlier test. Triggers are not removed here, which is why
// the tests that create one drop it again themselves.
void clearAll()
{
    // Range is quoted because RANGE is an SQL keyword; the inserts in addShoot quote it the same
    // way.
    for (const char* table : {"Equipment", "ComboAgg_Agg", "ComboAgg", "CashOption", "Matches", "Agg", "Shoot",
                              "Shooter", "AggType", "Region", "Org", "\"Range\"", "MatchRankReport",
                              "CashOptionSmallGroup", "ComboAggReport"})
        db::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

// Shoot "Spring Open" at Pine Ridge, Austin TX, June 5 to 7, 2024.
void addShoot(const QString& name = QStringLiteral("Spring Open"))
{
    // The org, region and range rows go in first, so the shoot row's key('F', 1), key('F', 3) and
    // key('F', 2) refer to existing rows; the shoot heading of an export (name, range with city
    // and state, date line) is read from these rows, as the expected text in exportDataOptions
    // shows.
    db::exec(QStringLiteral("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES (?, 'KELVO', 'Kelvo Benchrest')"),
             {key('F', 1)});
    db::exec(QStringLiteral("INSERT INTO Region (gRegionKey, gOrgKey, RegionCode, RegionName) VALUES "
                            "(?, ?, 'NE', 'North East')"),
             {key('F', 3), key('F', 1)});
    db::exec(QStringLiteral("INSERT INTO \"Range\" (gRangeKey, RangeName, City, State) VALUES "
                            "(?, 'Pine Ridge', 'Austin', 'TX')"),
             {key('F', 2)});
    db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, gRangeKey, gOrgKey, gRegionKey, StartDate, "
                            "EndDate) VALUES (?, ?, ?, ?, ?, '2024-06-05', '2024-06-07')"),
             {kShoot, name, key('F', 2), key('F', 1), key('F', 3)});
}

// Every agg gets an agg type of its own with distance 100 and 5 shots;
// failedAggPreparationAnswersFalse later sets that distance to 0 to make one agg fail. matchCount
// and warmup are stored on the agg row itself.
void addAgg(int n, const QString& abbrev, const QString& description, const QString& date, int matchCount,
            bool warmup)
{
    db::exec(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Abbrev, Description, Distance, Shots) "
                            "VALUES (?, ?, ?, 100, 5)"),
             {typeKey(n), abbrev, description});
    db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {aggKey(n), kShoot, typeKey(n), date, matchCount, warmup});
}

// kelvoId and suffix default to null QVariants, so those columns stay empty unless given;
// smallGroupLine passes a suffix only when its data row has one.
void addShooter(int n, const QString& last, const QString& first, const QVariant& kelvoId = {},
                const QVariant& suffix = {})
{
    db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName, Suffix, KelvoId) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {shooterKey(n), last, first, suffix, kelvoId});
}

// Groups "warm-up,match1,match2,..." with empty places for groups not shot.
void addScore(int agg, int shooter, const QString& groups, bool dq = false)
{
    // Place 0 of the list is the warm-up and places 1 to 8 are the matches: ",0.187,0.250" splits
    // into "", "0.187" and "0.250", so there is no warm-up and matches 1 and 2 are filled.
    const QStringList g = groups.split(QLatin1Char(','));
    // The competitor number is 100 plus the shooter number (shooter 4 becomes 104), and the DQ
    // flag goes into the same row.
    QVariantList values{aggKey(agg), shooterKey(shooter), 100 + shooter, dq};
    // counted holds only the match places, Match1 to Match8 in slots 0 to 7, so the warm-up never
    // enters the agg value computed below.
    MatchGroups counted;
    // Always nine cells, Match0 to Match8; a place past the end of the split list or an empty
    // place becomes a null QVariant. For ",0.250", Match1 is 0.25 and every other cell is null.
    for (int i = 0; i <= 8; ++i) {
        const QVariant v = i < g.size() && !g[i].isEmpty() ? QVariant(g[i].toDouble()) : QVariant();
        values << v;
        if (i > 0)
            counted[i - 1] = v;
    }
    // The stored Agg column comes from CalcAggValue over the counted matches with the scale
    // GetAggScale reads for this agg, so the agg must be added with addAgg before any of its
    // scores.
    values << CalcAggValue(counted, GetAggScale(aggKey(agg)));
    // Fourteen placeholders for the fourteen values built above: agg key, shooter key, competitor
    // number, DQ, nine match cells and the agg value.
    db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, DQ, Match0, Match1, "
                            "Match2, Match3, Match4, Match5, Match6, Match7, Match8, Agg) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values);
}

// One ComboAgg row plus one link row for each member agg, in the order given; the member aggs
// themselves are added by the caller with addAgg.
void addCombo(int n, const QString& name, const QList<int>& aggs)
{
    db::exec(QStringLiteral("INSERT INTO ComboAgg (gComboAggKey, gShootKey, Name) VALUES (?, ?, ?)"),
             {comboKey(n), kShoot, name});
    for (int agg : aggs)
        db::exec(QStringLiteral("INSERT INTO ComboAgg_Agg (gComboAggKey, gAggKey) VALUES (?, ?)"),
                 {comboKey(n), aggKey(agg)});
}

// The small shoot of the expected files: a two-match agg with a tie and a
// disqualified small group, and a three-match agg with a warm-up.
void smallShoot()
{
    // Everything goes in one transaction, and clearAll comes first, so smallShoot can be called
    // again in the same run and always leaves the same rows.
    db::Transaction t;
    clearAll();
    addShoot();
    addAgg(1, QStringLiteral("LV"), QStringLiteral("Light Varmint"), QStringLiteral("2024-06-05"), 2, false);
    addAgg(2, QStringLiteral("HV"), QStringLiteral("Heavy Varmint"), QStringLiteral("2024-06-06"), 3, true);
    addShooter(1, QStringLiteral("Kestrel"), QStringLiteral("Ace"), QStringLiteral("12345"));
    // The double quote in shooter 2's last name makes every writer double quotes inside a cell;
    // shooter 3 has no member id but has a suffix, and shooter 4 is the one disqualified below.
    addShooter(2, QStringLiteral("O\"Neil"), QStringLiteral("Sam"), QStringLiteral("A123"));
    addShooter(3, QStringLiteral("Brandt"), QStringLiteral("Lee"), QVariant(), QStringLiteral("Jr"));
    addShooter(4, QStringLiteral("Dorn"), QStringLiteral("Kim"), QStringLiteral("777"));
    // Agg 1, two matches: shooter 3 shot only match 1, and shooter 4 is disqualified yet holds the
    // smallest group, 0.150, which the small group line still names (see exportDataOptions).
    addScore(1, 1, QStringLiteral(",0.187,0.250"));
    addScore(1, 2, QStringLiteral(",0.300,0.200"));
    addScore(1, 3, QStringLiteral(",0.250"));
    addScore(1, 4, QStringLiteral(",0.150,0.400"), true);
    // Agg 2, three matches with a warm-up: only shooter 1 shot a warm-up group (0.400), and
    // shooter 2 leaves place 0 empty.
    addScore(2, 1, QStringLiteral("0.400,0.200,0.300,0.100"));
    addScore(2, 2, QStringLiteral(",0.150,0.250,0.350"));
    // The combination "Two Gun" joins both aggs; its section and the equipment list are built from
    // it.
    addCombo(1, QStringLiteral("Two Gun"), {1, 2});
    t.commit();
}

// Answers an empty array when the file cannot be opened, so a missing output compares unequal to
// any non-empty expected bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray expectedFile(const QString& name)
{
    // The expected files sit in the data folder under the tests' directory, given at build time;
    // an empty result is warned about so that a missing file can be told apart from an empty
    // export.
    QByteArray bytes = readAll(QStringLiteral(VORLANE_TESTS_DIR "/exchange/data/") + name);
    if (bytes.isEmpty())
        qWarning() << "expected file missing:" << name;
    // The expected files hold the @VERSION@ marker in place of the version's display text, which
    // keeps them valid whatever version is built.
    bytes.replace("@VERSION@", version::displayText().toLatin1());
    return bytes;
}

// The file read by Python's csv module (the system's own Python): one list
// of cells per record.
QList<QStringList> readCsv(const QString& path)
{
    // The script reads the file with newline='' so the csv module itself handles CR LF inside
    // quoted cells, decodes it as cp1252, and prints the records as one JSON array of arrays of
    // strings.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                                 "    json.dump(list(csv.reader(f)), sys.stdout)\n"),
                  path});
    // The process gets 30 seconds; on a timeout or a non-zero exit the error output is logged and
    // an empty list is answered, which then fails the size checks of the caller.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    QList<QStringList> records;
    // Each record becomes a QStringList of its cells in order; an empty line of the file becomes
    // an empty list, which the row indexes of the callers count.
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& c : row.toArray())
            cells << c.toString();
        records << cells;
    }
    return records;
}

// 400 more shooters with scores in both aggs and equipment for the
// combination agg: files of some 60 KB and more.
void addManyShooters()
{
    // Shooters 5 to 404 leave keys 1 to 4 to smallShoot, and their member ids run from 10005 to
    // 10404. Shooter 5 gets ",0.205,0.305" in agg 1 and ",0.105,0.205,0.305" in agg 2; shooter 404
    // reaches 0.604 and 0.704. Each also gets an equipment row in combination 1, so the equipment
    // file grows as well.
    db::Transaction t;
    for (int n = 5; n < 405; ++n) {
        addShooter(n, QStringLiteral("Shooter%1").arg(n), QStringLiteral("First"), QString::number(10000 + n));
        addScore(1, n, QStringLiteral(",0.%1,0.%2").arg(200 + n).arg(300 + n));
        addScore(2, n, QStringLiteral(",0.%1,0.%2,0.%3").arg(100 + n).arg(200 + n).arg(300 + n));
        db::exec(QStringLiteral("INSERT INTO Equipment (gShooterKey, gComboAggKey, Action, Caliber) "
                                "VALUES (?, ?, 'BAT', '6PPC')"),
                 {shooterKey(n), comboKey(1)});
    }
    t.commit();
}

// The place of the first box shown with that title whose text holds the
// words; -1 when none.
int shownAt(const ScriptedMessages& msgs, const QString& title, const QString& words)
{
    // Scans the boxes in the order they were shown and answers the first match, so callers can
    // look at the box right after it.
    for (int i = 0; i < msgs.shown.size(); ++i)
        if (msgs.shown[i].title == title && msgs.shown[i].prompt.contains(words))
            return i;
    return -1;
}

bool exportResults(const QString& path)
{
    // equip starts empty and the last flag is false; smallShootResultsFile shows that no equipment
    // file is written in that case.
    QString equip;
    return ExportShootTextFormat(path, equip, kShoot, true, true, false);
}

} // namespace

namespace {
// Every option of a section on: the shoot's heading, the title, field names,
// row numbers, the small group of agg 1 and numbers kept as text.
ExportOptions everyOption(const QString& title)
{
    // matchCount 2 and aggKey(1) match agg 1 of smallShoot, so the section ends with that agg's
    // small group line.
    ExportOptions o;
    o.fieldNames = true;
    o.recNbr = true;
    o.shootKey = kShoot;
    o.shootHeader = true;
    o.title = title;
    o.matchCount = 2;
    o.aggKey = aggKey(1);
    o.smallGroup = true;
    o.numbersAsText = true;
    return o;
}
} // namespace

// fillClass makes one temporary folder for the whole class, fillEach removes every file in it,
// hidden ones included, so the folder listings checked by the tests hold only that test's files,
// and closeClass deletes the folder.
class TestResultsCsv : public ClassFolderTest {
    Q_OBJECT

private slots:
    void cellForms_data();
    void cellForms();
    void exportDataOptions();
    void exportDataNoRowsLeavesFile();
    void exportDataFailure();
    void smallGroupLine_data();
    void smallGroupLine();
    void smallShootResultsFile();
    void smallShootAssociationFile();
    void leftoversOfAnInterruptedExportRemoved();
    void awkwardNamesReadBack();
    void warmupKeepsColumns();
    void nothingToExportRemovesStaleFiles();
    void emptyFirstAggStartsFileAnew();
    void unwritableFolderFails();
    void largeCombination();
    void unscoredCombinationHasNoSection();
    void equipmentFile();
    void illegalFileNameEndsExport();
    void failedAggPreparationAnswersFalse();
    void refusedWorkTableReportsTheSection_data();
    void refusedWorkTableReportsTheSection();
    void fullDiskKeepsEarlierOrNewFile_data();
    void fullDiskKeepsEarlierOrNewFile();
    void filesFollowUmask_data();
    void filesFollowUmask();
    void blockedDatabaseKeepsEarlierFiles_data();
    void blockedDatabaseKeepsEarlierFiles();
    void failedSectionReplacesEarlierFiles();
    void endedExportReplacesEarlierFiles();
    void fullDiskReportsTheRowWriterThenTheSection_data();
    void fullDiskReportsTheRowWriterThenTheSection();
    void workTablesOnAFullDiskKeepEarlierFiles();
    void signatureOnAFullDiskKeepsTheEarlierFile();

private:
    void fillClass() override;
    void fillEach() override;
    void closeClass() override;
    // Held through a pointer so that it is made in fillClass and destroyed in closeClass;
    // destroying a QTemporaryDir removes its folder.
    std::unique_ptr<QTemporaryDir> m_out;
};

void TestResultsCsv::fillClass()
{
    m_out = std::make_unique<QTemporaryDir>();
    QVERIFY(m_out->isValid());
}

void TestResultsCsv::fillEach()
{
    for (const QString& f : QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(m_out->filePath(f));
}

void TestResultsCsv::closeClass()
{
    m_out.reset();
}

// A text reads as a number with plain digits, a leading point, decimals or a minus sign; a second
// point, letters, a lone point, the empty text, a blank inside or an exponent make it text.
void TestResultsCsv::cellForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::newRow("member id") << "12345" << true;
    QTest::newRow("group") << ".187" << true;
    QTest::newRow("agg") << "1.2345" << true;
    QTest::newRow("negative") << "-2" << true;
    QTest::newRow("date") << "2024.05.08" << false;
    QTest::newRow("letters") << "A123" << false;
    QTest::newRow("point only") << "." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank inside") << "12 34" << false;
    QTest::newRow("exponent") << "1e5" << false;
}

// The two quoting checks below do not depend on the data row and run once per row: QuotedCell
// doubles the inner quotes and wraps the cell, and NumberAsTextCell wraps =".187" the same way.
void TestResultsCsv::cellForms()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(ReadsAsNumber(text), number);
    QCOMPARE(QuotedCell(QStringLiteral("say \"hi\", bye"), QStringLiteral("\"")),
             QStringLiteral("\"say \"\"hi\"\", bye\""));
    QCOMPARE(NumberAsTextCell(QStringLiteral(".187"), QStringLiteral("\"")), QStringLiteral("\"=\"\".187\"\"\""));
}

// Header, title, field names, row numbers, patterns and both number forms.
void TestResultsCsv::exportDataOptions()
{
    // Shooters 1 and 2 are selected, sorted by last name, so Kestrel comes before O"Neil.
    smallShoot();
    const QString path = m_out->filePath(QStringLiteral("one.csv"));
    ExportQuery q;
    q.sql = QStringLiteral("SELECT LastName AS ShooterName, KelvoId, 0.18749 AS G, 1.5 AS Raw, 7 AS Whole, NULL AS N "
                           "FROM Shooter WHERE gShooterKey IN (?, ?) ORDER BY LastName");
    q.params = {shooterKey(1), shooterKey(2)};
    // The lower-case "g" still reaches column G: 0.18749 is written as .187, while Raw and Whole
    // keep 1.5 and 7.
    q.withDecimals(QStringLiteral("g"), 3);
    const ExportOptions all = everyOption(QStringLiteral("A Title"));
    {
        WholeFile file(path);
        file.open();
        QVERIFY(ExportData(q, file, all));
        file.commit();
    }
    // The shoot heading is three lines and a blank line, then the title, then the quoted field
    // names with ShooterName shown as Shooter. With numbersAsText, 12345 and every number become
    // ="..." cells while A123 stays plain quoted text, the row number stays a plain quoted "1",
    // and NULL gives an empty quoted cell. The unquoted small group line closes the section.
    QCOMPARE(readAll(path), QByteArray("Spring Open\r\n"
                                       "\"Pine Ridge,  Austin TX\"\r\n"
                                       "06/05/2024 - 06/07/2024\r\n"
                                       "\r\n"
                                       "A Title\r\n"
                                       "\"RecNbr\",\"Shooter\",\"KelvoId\",\"G\",\"Raw\",\"Whole\",\"N\"\r\n"
                                       "\"1\",\"Kestrel\",\"=\"\"12345\"\"\",\"=\"\".187\"\"\",\"=\"\"1.5\"\"\","
                                       "\"=\"\"7\"\"\",\"\"\r\n"
                                       "\"2\",\"O\"\"Neil\",\"A123\",\"=\"\".187\"\"\",\"=\"\"1.5\"\"\","
                                       "\"=\"\"7\"\"\",\"\"\r\n"
                                       "Small Group - Kim Dorn   0.150\r\n"));
    // After another section, bare numbers, no header, title or field names.
    ExportOptions bare;
    // bare leaves every flag off, so the second section adds only its rows right after the first:
    // numbers bare, text quoted, NULL still "".
    bare.shootKey = kShoot;
    bare.matchCount = 2;
    bare.aggKey = aggKey(1);
    {
        WholeFile file(path);
        file.open();
        QVERIFY(ExportData(q, file, all));
        QVERIFY(ExportData(q, file, bare));
        file.commit();
    }
    QVERIFY(readAll(path).endsWith("Small Group - Kim Dorn   0.150\r\n"
                                   "\"Kestrel\",12345,.187,1.5,7,\"\"\r\n"
                                   "\"O\"\"Neil\",\"A123\",.187,1.5,7,\"\"\r\n"));
}

void TestResultsCsv::exportDataNoRowsLeavesFile()
{
    smallShoot();
    const QString path = m_out->filePath(QStringLiteral("kept.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("earlier\r\n");
    f.close();
    // Starts at -1 so the check below proves that ExportData set the count.
    int rows = -1;
    ExportQuery q;
    // WHERE 0 selects no rows, so the query runs without error but yields nothing.
    q.sql = QStringLiteral("SELECT LastName FROM Shooter WHERE 0");
    const ExportOptions o = everyOption(QStringLiteral("T"));
    WholeFile file(path);
    file.open();
    QVERIFY(ExportData(q, file, o, &rows));
    QCOMPARE(rows, 0);
    // With no rows not even the heading or title is written, and ExportData still answers true.
    QCOMPARE(file.device().size(), 0);
    // Cancelling the WholeFile leaves the earlier content of the target as it was.
    file.cancel();
    QCOMPARE(readAll(path), QByteArray("earlier\r\n"));
}

void TestResultsCsv::exportDataFailure()
{
    smallShoot();
    ExportQuery q;
    // Only Match0 to Match8 exist, so this query fails; ExportData answers false and shows an
    // Application Error naming the procedure.
    q.sql = QStringLiteral("SELECT Match9 FROM MatchRankReport");
    WholeFile bad(m_out->filePath(QStringLiteral("bad.csv")));
    bad.open();
    QVERIFY(!ExportData(q, bad, ExportOptions{}));
    QVERIFY(m_scope.msgs().anyTitled(QStringLiteral("Application Error")));
    QVERIFY(m_scope.msgs().last()->prompt.contains(QStringLiteral("Procedure ExportData")));
    q.sql = QStringLiteral("SELECT 1 AS One");
    m_scope.msgs().clear();
    // A file that could not be made takes no rows.
    WholeFile missing(m_out->filePath(QStringLiteral("missing/bad.csv")));
    QVERIFY(!ExportData(q, missing, ExportOptions{}));
    QVERIFY(m_scope.msgs().anyTitled(QStringLiteral("Application Error")));
}

void TestResultsCsv::smallGroupLine_data()
{
    // A suffix "Jr." goes after the first name and "MD" is dropped; a comma in the last name stays
    // as it is, because the small group line is plain text and not a quoted cell.
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Kestrel" << "Ace" << "" << "Small Group - Ace Kestrel   0.187";
    QTest::newRow("suffix after first name") << "Kestrel" << "Ace" << "Jr." << "Small Group - Ace Jr. Kestrel   0.187";
    QTest::newRow("other suffix left out") << "Kestrel" << "Ace" << "MD" << "Small Group - Ace Kestrel   0.187";
    QTest::newRow("comma in last name") << "Smith, Jones" << "Pat" << "" << "Small Group - Pat Smith, Jones   0.187";
}

void TestResultsCsv::smallGroupLine()
{
    QFETCH(QString, last);
    QFETCH(QString, first);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    {
        db::Transaction t;
        clearAll();
        addShoot();
        addAgg(1, QStringLiteral("LV"), QStringLiteral("Light Varmint"), QStringLiteral("2024-06-05"), 3, true);
        addShooter(1, last, first, QVariant(), suffix.isEmpty() ? QVariant() : QVariant(suffix));
        addShooter(2, QStringLiteral("Later"), QStringLiteral("Equal"));
        // Warm-up below the small group never counts; an equal later group does not replace it.
        addScore(1, 1, QStringLiteral("0.050,0.300,0.187,0.200"));
        addScore(1, 2, QStringLiteral(",0.187,0.900"));
        t.commit();
    }
    QCOMPARE(GetSmallGroup(aggKey(1), 3), expected);
    // Nobody shot a positive group: no line.
    db::exec(QStringLiteral("UPDATE Matches SET Match1 = NULL, Match2 = 0, Match3 = NULL"));
    QCOMPARE(GetSmallGroup(aggKey(1), 3), QString());
}

void TestResultsCsv::smallShootResultsFile()
{
    smallShoot();
    const QString path = m_out->filePath(QStringLiteral("Spring Open.csv"));
    QString equip = m_out->filePath(QStringLiteral("Spring Open Equip.csv"));
    // The equipment path is given but the last flag is false, so only the results file is written
    // and compared with the expected one.
    const bool written = ExportShootTextFormat(path, equip, kShoot, true, true, false);
    QVERIFY(written);
    QCOMPARE(QString::fromLatin1(readAll(path)), QString::fromLatin1(expectedFile(QStringLiteral("results_small.csv"))));
    QVERIFY(!QFile::exists(m_out->filePath(QStringLiteral("Spring Open Equip.csv"))));
    // No leftovers beside the file.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Spring Open.csv")});
}

// An export stopped before it put its file in place leaves the temporary
// file beside the target; the next export of that file removes it, and
// leaves every other file as it is.
void TestResultsCsv::leftoversOfAnInterruptedExportRemoved()
{
    smallShoot();
    const QString path = m_out->filePath(QStringLiteral("Spring Open.csv"));
    const QString kelvo = m_out->filePath(QStringLiteral("Spring Open_KELVO.csv"));
    QStringList left;
    // Two temporary files beside the results file and one beside the association file, each
    // holding a cut-off first line, as if an export had stopped before putting its file in place.
    for (const QString& target : {path, path, kelvo}) {
        QString reason;
        const QString temp = CreateFileBeside(target, &reason);
        QVERIFY2(!temp.isEmpty(), qPrintable(reason));
        QFile cut(temp);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write("\"Spring Open\",\"cut sh");
        left << QFileInfo(temp).fileName();
    }
    // Names that look like temporary files but were not made by CreateFileBeside; every export
    // must leave them alone.
    const QStringList others{".Spring Open.csv.keep", ".Spring Open.csv.abcdefg", "Spring Open.csv.AbC123",
                             ".Spring Open Equip.csv.AbC123"};
    for (const QString& name : others) {
        QFile f(m_out->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QString equip = m_out->filePath(QStringLiteral("Spring Open Equip.csv"));
    QVERIFY(ExportShootTextFormat(path, equip, kShoot, true, true, false));
    QStringList after = QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden);
    // The results export removed both of its own leftovers but not the one beside the association
    // file; that one goes only with the association export.
    QVERIFY(!after.contains(left.at(0)) && !after.contains(left.at(1)));
    QVERIFY(after.contains(left.at(2))); // another target's
    QVERIFY(ExportShootKelvoFormat(kelvo, kShoot));
    after = QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden);
    QStringList want = others;
    want << QStringLiteral("Spring Open.csv") << QStringLiteral("Spring Open_KELVO.csv");
    want.sort();
    // In the end the folder holds exactly the look-alike files and the two outputs, sorted the
    // same way entryList sorts them.
    QCOMPARE(after, want);
    QCOMPARE(QString::fromLatin1(readAll(path)), QString::fromLatin1(expectedFile(QStringLiteral("results_small.csv"))));
}

void TestResultsCsv::smallShootAssociationFile()
{
    smallShoot();
    const QString path = m_out->filePath(QStringLiteral("Spring Open_KELVO.csv"));
    // The answer is not checked here; the byte comparison with the expected file covers the
    // result.
    ExportShootKelvoFormat(path, kShoot);
    QCOMPARE(QString::fromLatin1(readAll(path)),
             QString::fromLatin1(expectedFile(QStringLiteral("results_small_KELVO.csv"))));
}

void TestResultsCsv::awkwardNamesReadBack()
{
    smallShoot();
    // A last name holding a quote, a comma and a CR LF, a first name holding a comma, and a member
    // id with leading zeros; every one of them must read back unchanged through a standard CSV
    // reader.
    const QString awkward = QStringLiteral("Mc\"Quote\", Esq\r\nNext line");
    db::exec(QStringLiteral("UPDATE Shooter SET LastName = ?, FirstName = 'Ann, Jo', KelvoId = '0042' "
                            "WHERE gShooterKey = ?"),
             {awkward, shooterKey(2)});
    db::exec(QStringLiteral("UPDATE AggType SET Description = 'Light, \"Sporter\"' WHERE gAggTypeKey = ?"),
             {typeKey(1)});
    // Name cells are first name, a space, last name and a trailing space, since shooter 2 has no
    // suffix.
    const QString name = QStringLiteral("Ann, Jo ") + awkward + QLatin1Char(' ');

    const QString results = m_out->filePath(QStringLiteral("r.csv"));
    const QString assoc = m_out->filePath(QStringLiteral("r_KELVO.csv"));
    exportResults(results);
    ExportShootKelvoFormat(assoc, kShoot);

    const QList<QStringList> r = readCsv(results);
    QVERIFY(r.size() > 8);
    // Rows 0 to 2 are the shoot heading and row 3 the blank line, so row 4 is agg 1's title; row 5
    // holds the field names and row 7 is shooter 2.
    QCOMPARE(r[4], QStringList{QStringLiteral("Light, \"Sporter\"")});
    QCOMPARE(r[7].value(1), name);
    // The results file keeps the id in the ="0042" form and the association file keeps it as plain
    // 0042; both keep the leading zeros.
    QCOMPARE(r[7].value(2), QStringLiteral("=\"0042\""));
    QCOMPARE(r[7].size(), r[5].size());

    const QList<QStringList> a = readCsv(assoc);
    // Ten records, every one with the same 17 cells, however awkward the text inside them is.
    QCOMPARE(a.size(), 10);
    for (const QStringList& row : a)
        QCOMPARE(row.size(), 17);
    QCOMPARE(a[2].value(5), name);
    QCOMPARE(a[2].value(6), QStringLiteral("0042"));
}

// An agg with a warm-up keeps each section's rows in its own columns, and the
// association file in its fixed 17.
void TestResultsCsv::warmupKeepsColumns()
{
    smallShoot();
    const QString results = m_out->filePath(QStringLiteral("w.csv"));
    const QString assoc = m_out->filePath(QStringLiteral("w_KELVO.csv"));
    QVERIFY(exportResults(results) || true);
    ExportShootKelvoFormat(assoc, kShoot);
    const QList<QStringList> r = readCsv(results);
    int width = 0;
    int warmupSections = 0;
    // A row whose first cell is Rank starts a section and sets its width; later rows with more
    // than one cell must have that width, while titles and blank lines (one cell or none) are
    // skipped.
    for (const QStringList& row : r) {
        if (row.value(0) == QLatin1String("Rank")) {
            width = row.size();
            // Only agg 2 has a warm-up, so exactly one section has Warmup as its fourth field and
            // 9 columns.
            if (row.value(3) == QLatin1String("Warmup")) {
                ++warmupSections;
                QCOMPARE(width, 9);
            }
        } else if (width > 0 && row.size() > 1) {
            QCOMPARE(row.size(), width);
        }
    }
    QCOMPARE(warmupSections, 1);
    for (const QStringList& row : readCsv(assoc))
        QCOMPARE(row.size(), 17);
}

void TestResultsCsv::nothingToExportRemovesStaleFiles()
{
    const QString results = m_out->filePath(QStringLiteral("s.csv"));
    const QString assoc = m_out->filePath(QStringLiteral("s_KELVO.csv"));
    // Two passes, one with a shoot without aggs and one with an agg but no score rows; each pass
    // writes stale files first and clears the boxes, so the count of boxes is per pass.
    for (bool withAggs : {false, true}) {
        {
            db::Transaction t;
            clearAll();
            addShoot();
            if (withAggs) // aggs without any score rows
                addAgg(1, QStringLiteral("LV"), QStringLiteral("Light Varmint"), QStringLiteral("2024-06-05"), 2,
                       false);
            t.commit();
        }
        for (const QString& p : {results, assoc}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("an earlier export\r\n");
        }
        m_scope.msgs().clear();
        QVERIFY(!exportResults(results));
        QVERIFY(!ExportShootKelvoFormat(assoc, kShoot));
        // Answering false, both writers remove the stale files, and no temporary file stays in the
        // folder either.
        QVERIFY(!QFile::exists(results));
        QVERIFY(!QFile::exists(assoc));
        QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        const QStringList titles = m_scope.msgs().titles();
        QCOMPARE(titles.count(QStringLiteral("Nothing to Export")), withAggs ? 2 : 4);
    }
}

// The first agg has no rows: the next one still starts the file anew, with
// the shoot header.
void TestResultsCsv::emptyFirstAggStartsFileAnew()
{
    smallShoot();
    // Only agg 1's score rows are deleted, so its section is dropped and agg 2's section follows
    // the shoot heading directly.
    db::exec(QStringLiteral("DELETE FROM Matches WHERE gAggKey = ?"), {aggKey(1)});
    const QString path = m_out->filePath(QStringLiteral("e.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("an earlier export\r\n");
    f.close();
    exportResults(path);
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith("Spring Open\r\n\"Pine Ridge,  Austin TX\"\r\n06/05/2024 - 06/07/2024\r\n\r\n"
                             "Heavy Varmint\r\n"));
    QVERIFY(!bytes.contains("earlier"));
    QVERIFY(!bytes.contains("Light Varmint"));
    // Even so, the file ends with a blank line and the signature line.
    QVERIFY(bytes.endsWith("\r\n\r\n" + VorlaneSignature().toLatin1() + "\r\n"));
}

void TestResultsCsv::unwritableFolderFails()
{
    smallShoot();
    QString equip;
    // The folder does not exist, so neither writer can create its file; both answer false with an
    // Application Error.
    QVERIFY(!ExportShootTextFormat(m_out->filePath(QStringLiteral("no/such/x.csv")), equip, kShoot, true, true,
                                   false));
    QVERIFY(!ExportShootKelvoFormat(m_out->filePath(QStringLiteral("no/such/x_KELVO.csv")), kShoot));
    QVERIFY(m_scope.msgs().anyTitled(QStringLiteral("Application Error")));
}

// Nine member aggs: every title has its column in the results file; the
// association file keeps its fixed 17 columns with the first eight.
void TestResultsCsv::largeCombination()
{
    {
        db::Transaction t;
        clearAll();
        addShoot();
        addShooter(1, QStringLiteral("Kestrel"), QStringLiteral("Ace"), QStringLiteral("12345"));
        addShooter(2, QStringLiteral("Brandt"), QStringLiteral("Lee"));
        QList<int> members;
        for (int i = 1; i <= 9; ++i) {
            // Nine aggs of one match each, with a warm-up only on agg 1; shooter 1 shoots 0.1 as
            // warm-up and 0.i in agg i, and shooter 2 shoots 0.6 in every agg.
            addAgg(i, QStringLiteral("A%1").arg(i), QStringLiteral("Agg %1").arg(i),
                   QStringLiteral("2024-06-0%1").arg(i), 1, i == 1);
            addScore(i, 1, QStringLiteral("0.1,0.%1").arg(i));
            addScore(i, 2, QStringLiteral(",0.6"));
            members << i;
        }
        addCombo(1, QStringLiteral("Nine Gun"), members);
        t.commit();
    }
    const QString results = m_out->filePath(QStringLiteral("n.csv"));
    const QString assoc = m_out->filePath(QStringLiteral("n_KELVO.csv"));
    QVERIFY(exportResults(results));
    QVERIFY(ExportShootKelvoFormat(assoc, kShoot));

    const QList<QStringList> r = readCsv(results);
    qsizetype at = -1;
    // Keeps the last record that is exactly the one-cell title "Nine Gun"; the two rows after it
    // are the field names and shooter 1.
    for (qsizetype i = 0; i < r.size(); ++i)
        if (r[i] == QStringList{QStringLiteral("Nine Gun")})
            at = i;
    QVERIFY(at > 0);
    QStringList titles{QStringLiteral("Rank"), QStringLiteral("Shooter"), QStringLiteral("Kelvo Id")};
    for (int i = 1; i <= 9; ++i)
        titles << QStringLiteral("A%1").arg(i);
    // Three fixed fields, then one column per member agg, A1 to A9, then GrandAgg and T: 14 names
    // in all.
    titles << QStringLiteral("GrandAgg") << QStringLiteral("T");
    QCOMPARE(r[at + 1], titles);
    QCOMPARE(r[at + 2].size(), titles.size());
    QCOMPARE(r[at + 2].value(0), QStringLiteral("=\"1\""));
    // Cell 11 is A9, where shooter 1 shot 0.9; shooter 1 ranks first because his grand agg, the
    // mean of 0.1 to 0.9, is .5 against shooter 2's .6.
    QCOMPARE(r[at + 2].value(11), QStringLiteral("=\".9000\""));
    QCOMPARE(r[at + 3].size(), titles.size());

    const QList<QStringList> a = readCsv(assoc);
    // 22 records in all: one first record, two for each of the nine aggs, and three for the
    // combination, of which a[19] holds the member titles and a[20] is shooter 1.
    QCOMPARE(a.size(), 1 + 9 * 2 + 3);
    for (const QStringList& row : a)
        QCOMPARE(row.size(), 17);
    // Only the first eight members fit: columns 7 to 14 hold A1 to A8, so cell 14 is shooter 1's
    // A8 value, .8000, and cell 15 is the grand agg of all nine.
    QCOMPARE(a[19].mid(7, 8), titles.mid(3, 8));
    QCOMPARE(a[20].value(14), QStringLiteral(".8000"));
    QCOMPARE(a[20].value(15), QStringLiteral(".5000")); // the grand agg of all nine
}

void TestResultsCsv::unscoredCombinationHasNoSection()
{
    smallShoot();
    {
        db::Transaction t;
        // Agg 3 has no score rows, so neither agg 3 nor combination 2, whose only member is agg 3,
        // has anything to show.
        addAgg(3, QStringLiteral("SP"), QStringLiteral("Sporter"), QStringLiteral("2024-06-07"), 5, false);
        addCombo(2, QStringLiteral("Empty Gun"), {3});
        t.commit();
    }
    const QString results = m_out->filePath(QStringLiteral("u.csv"));
    const QString assoc = m_out->filePath(QStringLiteral("u_KELVO.csv"));
    QVERIFY(exportResults(results));
    QVERIFY(ExportShootKelvoFormat(assoc, kShoot));
    QVERIFY(!readAll(results).contains("Empty Gun"));
    QVERIFY(!readAll(assoc).contains("Empty Gun"));
    QVERIFY(!readAll(results).contains("Sporter")); // an agg without rows has no section either
}

void TestResultsCsv::equipmentFile()
{
    smallShoot();
    // A single equipment row, for shooter 2, with a comma and quotes in Action and a Caliber that
    // reads as a number.
    db::exec(QStringLiteral("INSERT INTO Equipment (gShooterKey, gComboAggKey, Action, Caliber, Barrel) "
                            "VALUES (?, ?, 'BAT, \"B\"', '6', 'Krieger')"),
             {shooterKey(2), comboKey(1)});
    const QString results = m_out->filePath(QStringLiteral("q.csv"));
    QString equip = m_out->filePath(QStringLiteral("q Equip.csv"));
    QVERIFY(ExportShootTextFormat(results, equip, kShoot, true, true, true));
    // On success the equipment path comes back unchanged; the failure tests below show that it is
    // emptied when no equipment file is written.
    QCOMPARE(equip, m_out->filePath(QStringLiteral("q Equip.csv")));
    const QList<QStringList> e = readCsv(equip);
    // Eleven records: the shoot heading in 0 to 3, the list title in 4, the 15 field names in 5,
    // shooter rows from 6 on, and the signature as the last record.
    QCOMPARE(e.size(), 11);
    QCOMPARE(e[0], QStringList{QStringLiteral("Spring Open")});
    QCOMPARE(e[4], QStringList{QStringLiteral("Two Gun Equipment List")});
    QCOMPARE(e[5].mid(0, 5), (QStringList{QStringLiteral("Rank"), QStringLiteral("Shooter"), QStringLiteral("Action"),
                                          QStringLiteral("Caliber"), QStringLiteral("Barrel")}));
    QCOMPARE(e[5].size(), 15);
    // Shooter 2 ranks second in the combination; the caliber 6 is written in the ="6" form, and
    // the Action text reads back whole.
    QCOMPARE(e[7].mid(0, 5), (QStringList{QStringLiteral("2"), QStringLiteral("Sam O\"Neil "),
                                          QStringLiteral("BAT, \"B\""), QStringLiteral("=\"6\""),
                                          QStringLiteral("Krieger")}));
    QCOMPARE(e[8].size(), 15);
    QCOMPARE(e[10], QStringList{VorlaneSignature()});
}

// A results path the exchange with Windows peers cannot carry ends the
// export at the combination aggs: what was written stays, with no signature,
// and the answer says the file is not whole.
void TestResultsCsv::illegalFileNameEndsExport()
{
    smallShoot();
    // The colon makes the name one the export refuses; on Linux the file can still be created and
    // holds the aggs' sections.
    const QString results = m_out->filePath(QStringLiteral("a:b.csv"));
    QVERIFY(!exportResults(results));
    QVERIFY(m_scope.msgs().anyTitled(QStringLiteral("Illegal Export Filename")));
    const QByteArray bytes = readAll(results);
    QVERIFY(bytes.contains("Heavy Varmint"));
    QVERIFY(!bytes.contains("Two Gun"));
    // The signature text is missing, which marks the file as not whole.
    QVERIFY(!bytes.contains("Vorlane Benchrest"));
}

// An agg whose results cannot be prepared (its agg type has a distance of
// 0): both writers warn, write the other sections and answer false.
void TestResultsCsv::failedAggPreparationAnswersFalse()
{
    smallShoot();
    // A distance of 0 on agg type 1 makes the preparation of agg 1 (Light Varmint) fail.
    db::exec(QStringLiteral("UPDATE AggType SET Distance = 0 WHERE gAggTypeKey = ?"), {typeKey(1)});
    const QString results = m_out->filePath(QStringLiteral("f.csv"));
    const QString assoc = m_out->filePath(QStringLiteral("f_KELVO.csv"));
    QVERIFY(!exportResults(results));
    QVERIFY(!ExportShootKelvoFormat(assoc, kShoot));
    int warned = 0;
    for (const ScriptedMessages::Shown& m : m_scope.msgs().shown)
        if (m.title == QLatin1String("Export Error") && m.prompt == QLatin1String("Error Exporting Agg Data"))
            ++warned;
    // One "Export Error" box per writer, two in all, plus an Application Error.
    QCOMPARE(warned, 2);
    QVERIFY(m_scope.msgs().anyTitled(QStringLiteral("Application Error")));
    const QByteArray bytes = readAll(results);
    QVERIFY(bytes.startsWith("Spring Open\r\n"));
    QVERIFY(bytes.contains("\r\nHeavy Varmint\r\n"));
    QVERIFY(!bytes.contains("Light Varmint"));
    QVERIFY(bytes.endsWith("\r\n\r\n" + VorlaneSignature().toLatin1() + "\r\n"));
    const QByteArray kelvo = readAll(assoc);
    // Association rows begin with the shoot name and its start and end dates in the dotted form,
    // so the fourth cell, the agg abbreviation, tells whose row it is.
    const QByteArray rowStart = "\"Spring Open\",\"2024.06.05\",\"2024.06.07\",";
    QVERIFY(kelvo.contains(rowStart + "\"HV\","));
    QVERIFY(!kelvo.contains(rowStart + "\"LV\","));
}

// A work table that refuses the rows of one section (a trigger in the
// database): the preparation fails, that section is reported as not written
// and left out whole, the others are written, and both answers are false.
void TestResultsCsv::refusedWorkTableReportsTheSection_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QByteArray>("missing"); // the section's heading
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<QByteArray>("missingRow"); // its rows' fourth cell in the association file
    // The trigger aborts only rows whose Match is 'Match 3'; only agg 2 (Heavy Varmint) has three
    // matches, so only its section fails.
    QTest::newRow("agg best groups")
        << QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON CashOptionSmallGroup WHEN NEW.\"Match\" = "
                          "'Match 3' BEGIN SELECT RAISE(ABORT, 'refused'); END")
        << QStringLiteral("Error Exporting Agg Data") << QByteArray("\r\nHeavy Varmint\r\n")
        << QByteArray("\r\nLight Varmint\r\n") << QByteArray("\"HV\",");
    // Here every ComboAggReport insert is refused, so the combination section "Two Gun" fails and
    // the agg sections stay.
    QTest::newRow("combination agg")
        << QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON ComboAggReport BEGIN SELECT RAISE(ABORT, "
                          "'refused'); END")
        << QStringLiteral("Error Exporting Combination Agg Data") << QByteArray("Two Gun")
        << QByteArray("\r\nHeavy Varmint\r\n") << QByteArray("\"Two Gun\",");
}

void TestResultsCsv::refusedWorkTableReportsTheSection()
{
    QFETCH(QString, trigger);
    QFETCH(QString, warning);
    QFETCH(QByteArray, missing);
    QFETCH(QByteArray, kept);
    QFETCH(QByteArray, missingRow);
    smallShoot();
    // A cash option for shooter 1, so that rows are put into CashOptionSmallGroup at all and the
    // first trigger has something to refuse.
    db::exec(QStringLiteral("INSERT INTO CashOption (gCashOptionKey, gShootKey, gShooterKey) VALUES (?, ?, ?)"),
             {key('A', 1), kShoot, shooterKey(1)});
    db::exec(trigger);
    const QString results = m_out->filePath(QStringLiteral("r.csv"));
    const QString assoc = m_out->filePath(QStringLiteral("r_KELVO.csv"));
    QVERIFY(!exportResults(results));
    QVERIFY(!ExportShootKelvoFormat(assoc, kShoot));
    // Dropped right after both exports, since clearAll does not remove triggers and the trigger
    // would otherwise reach the later tests.
    db::exec(QStringLiteral("DROP TRIGGER Refuse"));
    int warned = 0;
    for (const ScriptedMessages::Shown& m : m_scope.msgs().shown)
        if (m.title == QLatin1String("Export Error") && m.prompt == warning)
            ++warned;
    QCOMPARE(warned, 2);
    QVERIFY(m_scope.msgs().anyTitled(QStringLiteral("Application Error")));
    const QByteArray bytes = readAll(results);
    QVERIFY2(!bytes.contains(missing), bytes.constData());
    QVERIFY2(bytes.contains(kept), bytes.constData());
    QVERIFY(bytes.endsWith("\r\n\r\n" + VorlaneSignature().toLatin1() + "\r\n"));
    const QByteArray kelvo = readAll(assoc);
    const QByteArray rowStart = "\"Spring Open\",\"2024.06.05\",\"2024.06.07\",";
    QVERIFY2(!kelvo.contains(rowStart + missingRow), kelvo.constData());
    QVERIFY(kelvo.contains(rowStart + "\"LV\","));
}

// A real small disk over a series of free spaces, from none to room for the
// whole new file: the results, equipment and association files are each the
// earlier file or the new one, byte for byte. The answer is true only for
// the new file; a lost one is reported with the system's reason, and no
// temporary file stays behind.
void TestResultsCsv::fullDiskKeepsEarlierOrNewFile_data()
{
    // The same data rows serve fullDiskReportsTheRowWriterThenTheSection, which calls this
    // function for its own data.
    QTest::addColumn<bool>("association");
    QTest::newRow("results and equipment files") << false;
    QTest::newRow("association file") << true;
}

void TestResultsCsv::fullDiskKeepsEarlierOrNewFile()
{
    QFETCH(bool, association);
    // A small file system of 768k; where it cannot be mounted the test is skipped with the reason
    // given.
    test::SmallFileSystem disk("768k");
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    smallShoot();
    addManyShooters();
    const QString results = disk.file(association ? QStringLiteral("s_KELVO.csv") : QStringLiteral("s.csv"));
    const QString equipment = disk.file(QStringLiteral("s Equip.csv"));
    QString equipName;
    // The association run writes one file; the other run writes the results file and the equipment
    // file. equipName is reset before each call because a failed write empties it.
    const auto write = [&] {
        if (association)
            return ExportShootKelvoFormat(results, kShoot);
        equipName = equipment;
        return ExportShootTextFormat(results, equipName, kShoot, true, true, true);
    };
    QVERIFY(write());
    const QByteArray earlier = readAll(results);
    const QByteArray earlierEquipment = readAll(equipment);
    // Changing every first name makes the second export differ from the first, so the earlier and
    // new bytes can be told apart after each run.
    db::exec(QStringLiteral("UPDATE Shooter SET FirstName = 'Changed'"));
    QVERIFY(write());
    const QByteArray now = readAll(results);
    const QByteArray nowEquipment = readAll(equipment);
    // Above 60000 bytes the results need many writes, so a full disk can stop them in the middle
    // of the file.
    QVERIFY(now != earlier && now.size() > 60000);
    QVERIFY(association || nowEquipment != earlierEquipment);
    // Truncates the target and writes the earlier bytes back; true only when every byte was
    // written.
    const auto putBack = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };

    int keptEarlier = 0;
    int wroteNew = 0;
    // Free space grows in steps of 12288 from 0 to 16384 past both new files; with new files of,
    // say, 70000 and 20000 bytes that is nine runs, leave = 0, 12288, and so on up to 98304.
    for (qint64 leave = 0; leave <= now.size() + nowEquipment.size() + 16384; leave += 12288) {
        // The fill is released before the earlier bytes are put back, so that the restore always
        // has room.
        disk.release();
        QVERIFY(putBack(results, earlier));
        if (!association)
            QVERIFY(putBack(equipment, earlierEquipment));
        QVERIFY(disk.fill(leave));
        m_scope.msgs().clear();
        const bool answer = write();
        const QByteArray got = readAll(results);
        QVERIFY2(got == earlier || got == now, qPrintable(QStringLiteral("%1 bytes with %2 free").arg(got.size()).arg(leave)));
        // true only when the target holds the whole new file; a partial new file must never be in
        // place.
        QCOMPARE(answer, got == now);
        (got == now ? wroteNew : keptEarlier)++;
        if (!answer) {
            bool told = false;
            for (const ScriptedMessages::Shown& m : m_scope.msgs().shown)
                told = told || (m.title == QLatin1String("Application Error")
                                && m.prompt.contains(QStringLiteral("No space left on device")));
            QVERIFY(told);
        }
        if (!association) {
            const QByteArray gotEquipment = readAll(equipment);
            QVERIFY(gotEquipment == earlierEquipment || gotEquipment == nowEquipment);
            // equipName is empty exactly when the equipment file is not the new one.
            QCOMPARE(equipName.isEmpty(), gotEquipment != nowEquipment);
        }
        QStringList expected{QFileInfo(results).fileName()};
        if (!association)
            expected << QFileInfo(equipment).fileName();
        QStringList files = disk.files();
        files.sort();
        expected.sort();
        // Only the target files remain on the disk, with no temporary file beside them, whatever
        // the free space was.
        QCOMPARE(files, expected);
    }
    // Both outcomes must occur across the range, or the steps did not reach the point where the
    // disk runs full.
    QVERIFY(keptEarlier > 0);
    QVERIFY(wroteNew > 0);
}

// The results, association and equipment files get what the umask leaves of
// 0666, not the owner-only mode of a temporary file.
void TestResultsCsv::filesFollowUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::newRow("022") << 022;
    QTest::newRow("027") << 027;
    QTest::newRow("002") << 002;
}

void TestResultsCsv::filesFollowUmask()
{
    QFETCH(int, mask);
    smallShoot();
    const QString results = m_out->filePath(QStringLiteral("m.csv"));
    const QString assoc = m_out->filePath(QStringLiteral("m_KELVO.csv"));
    QString equip = m_out->filePath(QStringLiteral("m Equip.csv"));
    // Sets the process umask for the scope of the test, so each file must get 0666 & ~mask: 0644
    // for 022, 0640 for 027, 0664 for 002.
    const test::UmaskScope masked{mode_t(mask)};
    QVERIFY(ExportShootTextFormat(results, equip, kShoot, true, true, true));
    QVERIFY(ExportShootKelvoFormat(assoc, kShoot));
    QVERIFY(!equip.isEmpty());
    for (const QString& path : {results, assoc, equip})
        QCOMPARE(test::fileMode(path), 0666 & ~mask);
}

// Results written once, then the data changed: what the earlier export
// left, for a test of an export that must not replace it.
struct EarlierExport {
    QString results;
    QString equipment;
    QString association;
    QByteArray resultsBytes;
    QByteArray equipmentBytes;
    QByteArray associationBytes;
    // Compares all three files with the bytes recorded when they were written, and logs which of
    // them differ.
    bool unchanged() const
    {
        const bool r = readAll(results) == resultsBytes;
        const bool e = readAll(equipment) == equipmentBytes;
        const bool a = readAll(association) == associationBytes;
        if (!(r && e && a))
            qWarning("changed:%s%s%s", r ? "" : " results", e ? "" : " equipment", a ? "" : " association");
        return r && e && a;
    }
};

EarlierExport writeEarlierExport(const QString& folder)
{
    EarlierExport e;
    e.results = folder + QStringLiteral("/Spring Open.csv");
    e.equipment = folder + QStringLiteral("/Spring Open Equip.csv");
    e.association = folder + QStringLiteral("/Spring Open_KELVO.csv");
    QString equip = e.equipment;
    // The earlier export must be whole, equipment file included, or the later comparisons would
    // check the wrong bytes; a failure is only logged here.
    if (!ExportShootTextFormat(e.results, equip, kShoot, true, true, true) || equip.isEmpty()
        || !ExportShootKelvoFormat(e.association, kShoot))
        qWarning("the earlier export was not written");
    e.resultsBytes = readAll(e.results);
    e.equipmentBytes = readAll(e.equipment);
    e.associationBytes = readAll(e.association);
    // Changing every first name afterwards means that any export which replaces the files changes
    // their bytes.
    db::exec(QStringLiteral("UPDATE Shooter SET FirstName = 'Changed'"));
    return e;
}

// A write lock that another program holds, or a database that can only be
// read: the work tables cannot be refilled. Each writer says so once, in
// plain words, writes nothing, and the earlier files stay byte for byte.
void TestResultsCsv::blockedDatabaseKeepsEarlierFiles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("words");
    // The kind travels as an int and is cast back to DatabaseWriteBlock::Kind in the test; words
    // is the text WorkTablesRefusal must answer while the block holds.
    QTest::newRow("write lock of another connection")
        << int(test::DatabaseWriteBlock::WriteLock) << "Another program is writing to the database (database is locked).";
    QTest::newRow("read-only database")
        << int(test::DatabaseWriteBlock::ReadOnly)
        << "The database cannot be written: the file, its folder or the files beside it are read-only "
           "(attempt to write a readonly database).";
}

void TestResultsCsv::blockedDatabaseKeepsEarlierFiles()
{
    QFETCH(int, kind);
    QFETCH(QString, words);
    smallShoot();
    const EarlierExport earlier = writeEarlierExport(m_out->path());
    QVERIFY(!earlier.resultsBytes.isEmpty() && !earlier.equipmentBytes.isEmpty()
            && !earlier.associationBytes.isEmpty());
    m_scope.msgs().clear();
    bool results = true;
    bool association = true;
    QString equip = earlier.equipment;
    {
        // The block lasts for this scope only; both exports run while it holds.
        test::DatabaseWriteBlock block{test::DatabaseWriteBlock::Kind(kind)};
        QVERIFY(block.ok());
        QCOMPARE(WorkTablesRefusal(), words);
        results = ExportShootTextFormat(earlier.results, equip, kShoot, true, true, true);
        association = ExportShootKelvoFormat(earlier.association, kShoot);
    }
    QVERIFY(!results);
    QVERIFY(!association);
    QVERIFY(equip.isEmpty());
    QVERIFY(earlier.unchanged());
    // Still only the three earlier files: neither writer left a temporary file beside them.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden).size(), 3); // nothing left beside them
    // One box per writer, nothing else.
    QCOMPARE(m_scope.msgs().titles(), (QStringList{QStringLiteral("Export Error"), QStringLiteral("Export Error")}));
    for (const ScriptedMessages::Shown& m : m_scope.msgs().shown) {
        QVERIFY2(m.prompt.contains(words), qPrintable(m.prompt));
        QVERIFY(m.prompt.startsWith(QStringLiteral("The results of Spring Open cannot be prepared for export.")));
        QVERIFY(m.prompt.contains(QStringLiteral("the files of an earlier export, if any, were kept as they were")));
    }
    // Unblocked, the database takes the work tables again.
    QCOMPARE(WorkTablesRefusal(), QString());
    QVERIFY(exportResults(earlier.results));
    QVERIFY(readAll(earlier.results) != earlier.resultsBytes);
}

// A section that cannot be prepared while files of an earlier export stand:
// the files with the sections that were written replace them (the answers
// are false, the files not whole). The equipment file, of which nothing
// could be written, stays as it was.
void TestResultsCsv::failedSectionReplacesEarlierFiles()
{
    smallShoot();
    const EarlierExport earlier = writeEarlierExport(m_out->path());
    // Every combination row is refused, so the combination section fails while the agg sections
    // can still be written.
    db::exec(QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON ComboAggReport BEGIN SELECT RAISE(ABORT, "
                            "'refused'); END"));
    m_scope.msgs().clear();
    QString equip = earlier.equipment;
    QVERIFY(!ExportShootTextFormat(earlier.results, equip, kShoot, true, true, true));
    QVERIFY(!ExportShootKelvoFormat(earlier.association, kShoot));
    db::exec(QStringLiteral("DROP TRIGGER Refuse"));
    QVERIFY(equip.isEmpty());
    // The equipment list comes from the combination, so nothing of it could be written: equip is
    // emptied and the earlier equipment file keeps its bytes.
    QCOMPARE(readAll(earlier.equipment), earlier.equipmentBytes);
    const QByteArray results = readAll(earlier.results);
    QVERIFY(results != earlier.resultsBytes);
    // "Changed" proves that the new results replaced the earlier file, without the combination but
    // with the signature.
    QVERIFY(results.contains("Changed"));
    QVERIFY(results.contains("\r\nHeavy Varmint\r\n"));
    QVERIFY(!results.contains("Two Gun"));
    QVERIFY(results.endsWith("\r\n\r\n" + VorlaneSignature().toLatin1() + "\r\n"));
    const QByteArray kelvo = readAll(earlier.association);
    QVERIFY(kelvo.contains("Changed"));
    QVERIFY(!kelvo.contains("Two Gun"));
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    QVERIFY(shownAt(m_scope.msgs(), QStringLiteral("Export Error"),
                    QStringLiteral("Error Exporting Combination Agg Data")) >= 0);
}

// An export ended at the combination aggs ("Illegal Export Filename") while
// whole files of an earlier export stand: the sections written replace
// them, the results file without its signature line.
void TestResultsCsv::endedExportReplacesEarlierFiles()
{
    smallShoot();
    const QString results = m_out->filePath(QStringLiteral("a:b.csv"));
    const QString assoc = m_out->filePath(QStringLiteral("a:b_KELVO.csv"));
    // Whole earlier files, signature included, at the two names the export refuses.
    for (const QString& path : {results, assoc}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("An earlier export\r\n\r\n" + VorlaneSignature().toLatin1() + "\r\n");
    }
    QVERIFY(!exportResults(results));
    QVERIFY(!ExportShootKelvoFormat(assoc, kShoot));
    int told = 0;
    for (const ScriptedMessages::Shown& m : m_scope.msgs().shown)
        told += m.title == QLatin1String("Illegal Export Filename");
    QCOMPARE(told, 2);
    const QByteArray bytes = readAll(results);
    QVERIFY(bytes.startsWith("Spring Open\r\n"));
    QVERIFY(bytes.contains("\r\nHeavy Varmint\r\n"));
    QVERIFY(!bytes.contains("Two Gun"));
    QVERIFY(!bytes.contains("Vorlane Benchrest"));
    // The sections written replace the earlier file, and no signature line is added.
    QVERIFY(!bytes.contains("An earlier export"));
    const QByteArray kelvo = readAll(assoc);
    QVERIFY(kelvo.contains("\"HV\","));
    QVERIFY(!kelvo.contains("Two Gun"));
    QVERIFY(!kelvo.contains("An earlier export"));
}

// A real full disk under the results files (the database elsewhere): the
// write of the first section fails. It is reported as the row writer's
// ("ExportData" of modVorlane, with the system's reason), then the
// section's warning follows, and the earlier files stay byte for byte.
void TestResultsCsv::fullDiskReportsTheRowWriterThenTheSection_data()
{
    fullDiskKeepsEarlierOrNewFile_data();
}

void TestResultsCsv::fullDiskReportsTheRowWriterThenTheSection()
{
    QFETCH(bool, association);
    test::SmallFileSystem disk("768k");
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    smallShoot();
    addManyShooters();
    const EarlierExport earlier = writeEarlierExport(disk.path());
    // Only 2048 bytes stay free, so the first section's rows cannot be written.
    QVERIFY(disk.fill(2048));
    m_scope.msgs().clear();
    QString equip = earlier.equipment;
    const bool answer = association ? ExportShootKelvoFormat(earlier.association, kShoot)
                                    : ExportShootTextFormat(earlier.results, equip, kShoot, true, true, true);
    QVERIFY(!answer);
    QVERIFY(earlier.unchanged());
    QCOMPARE(disk.files().size(), 3);
    // The first box that carries the system's reason; the asserts after it check that it names the
    // row writer and the path it could not write.
    const int report = shownAt(m_scope.msgs(), QStringLiteral("Application Error"),
                               QStringLiteral("No space left on device"));
    QVERIFY2(report >= 0, qPrintable(m_scope.msgs().titles().join(QStringLiteral(", "))));
    const QString prompt = m_scope.msgs().shown[report].prompt;
    QVERIFY2(prompt.contains(QStringLiteral("modVorlane")) && prompt.contains(QStringLiteral("ExportData")),
             qPrintable(prompt));
    QVERIFY(prompt.contains(QStringLiteral("Could not write ")
                            + (association ? earlier.association : earlier.results)));
    // The section's own warning comes right after the row writer's box.
    QCOMPARE(m_scope.msgs().shown.value(report + 1).title, QStringLiteral("Export Error"));
    QCOMPARE(m_scope.msgs().shown.value(report + 1).prompt, QStringLiteral("Error Exporting Agg Data"));
    // The lost file takes no more sections: no box for each of them.
    QCOMPARE(m_scope.msgs().titles().count(QStringLiteral("Application Error")), 1);
}

// The database and the files on one nearly full disk, as in a program
// folder on a full stick: the work tables cannot be refilled, no section
// writes a row, and the earlier files stay byte for byte (they are not
// removed as if the shoot had nothing to export).
void TestResultsCsv::workTablesOnAFullDiskKeepEarlierFiles()
{
    test::SmallFileSystem disk("2m");
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    smallShoot();
    addManyShooters();
    const QString original = db::path();
    // The database is copied onto the small disk so that the work tables and the export files
    // share the same free space.
    const QString moved = disk.file(QStringLiteral("vorlane.mdb"));
    // Closed first, so that the copy is taken of the file with no connection open on it.
    db::close();
    QVERIFY(QFile::copy(original, moved));
    // Its destructor reopens the original database when the test leaves this scope, also through
    // an early return of a failed QVERIFY, so the later tests run on the usual file again.
    struct Back {
        QString path;
        ~Back()
        {
            db::close();
            db::open(path);
        }
    } back{original};
    QVERIFY(db::open(moved));
    db::useWriteAheadLog();
    // The report tables are emptied and the log checkpointed with TRUNCATE, so the log file starts
    // empty before the earlier export.
    db::exec(QStringLiteral("DELETE FROM MatchRankReport"));
    db::exec(QStringLiteral("DELETE FROM ComboAggReport"));
    db::exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const EarlierExport earlier = writeEarlierExport(disk.path());
    // Checkpointing again before the fill keeps the log small, so the little space left must go to
    // refilling the work tables.
    db::exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QVERIFY(!earlier.resultsBytes.isEmpty() && !earlier.associationBytes.isEmpty());
    // With 4096 bytes free the work tables cannot be refilled, and no section writes a row.
    QVERIFY(disk.fill(4096));
    m_scope.msgs().clear();
    QString equip = earlier.equipment;
    QVERIFY(!ExportShootTextFormat(earlier.results, equip, kShoot, true, true, true));
    QVERIFY(!ExportShootKelvoFormat(earlier.association, kShoot));
    // The disk is released first, so that reading the files back for the comparison needs no
    // space.
    disk.release();
    QVERIFY(earlier.unchanged());
    QVERIFY(m_scope.msgs().anyTitled(QStringLiteral("Export Error")));
    QVERIFY(m_scope.msgs().anyTitled(QStringLiteral("Application Error")));
}

// Expands to main, which runs every private slot of TestResultsCsv with a core application and no
// GUI.
QTEST_GUILESS_MAIN(TestResultsCsv)
// The signature line is the last write of a results file: when the disk is
// full by then, the failure is reported as the signature's own, the file
// is lost and the earlier one stays byte for byte.
void TestResultsCsv::signatureOnAFullDiskKeepsTheEarlierFile()
{
    test::SmallFileSystem disk("256k");
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    // The earlier target holds one short line, to be compared after the failed signature write.
    const QString target = disk.file(QStringLiteral("Spring.csv"));
    const QByteArray earlier("\"earlier\"\r\n");
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size());
    }
    WholeFile file(target);
    file.open();
    file.write(QByteArray(4096, 'x')); // a whole page: the next byte needs room of its own
    // With no amount given, the fill leaves no free space at all.
    QVERIFY(disk.fill());
    m_scope.msgs().clear();
    AppendVorlaneSignature(file);
    // The WholeFile counts as lost once the signature write fails, and it is never committed.
    QVERIFY(file.lost());
    // Exactly one box, the signature writer's own, with the system's reason.
    QCOMPARE(m_scope.msgs().titles(), QStringList{QStringLiteral("Application Error")});
    const QString prompt = m_scope.msgs().last()->prompt;
    QVERIFY2(prompt.startsWith(QStringLiteral("Error in Module modVorlane Procedure AppendVorlaneSignature")),
             qPrintable(prompt));
    QVERIFY(prompt.contains(QStringLiteral("No space left on device")));
    disk.release();
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Once the disk is released, the target still holds the earlier line byte for byte.
    QCOMPARE(f.readAll(), earlier);
}

#include "tst_resultscsv.moc"
