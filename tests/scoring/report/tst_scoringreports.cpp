// The reports of the report chooser and the target labels: each prepared on
// a small shoot, rendered through its template to PDF and read back with
// pdftotext (rows in order, label places on the sheet). With
// VORLANE_REPORT_PDF_DIR set, the PDFs are kept there for a look.
#include "../scoringfixture.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/report/reportcontrol.h"
#include "registration/targetlabels.h"
#include "scoring/aggreport.h"
#include "scoring/reportprep.h"
#include "pdfwords.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

using namespace vl;
using namespace vl::report;
using namespace vl::test;

namespace {

// The HV agg's key. fillFixture adds this agg beside kAgg and copies the Matches rows of 101 and
// 202 into it without groups. The tests use it as a second agg for the labels, the listing by name
// and the mailing list.
const QString kHvAgg = QStringLiteral("{5B000000-0000-0000-0000-000000000003}");

// Every word on the first page with its top-left corner in points.
struct Word {
    // The word as pdftotext writes it. Unlike pdfBoxes, this reader leaves entities such as &apos;
    // undecoded, so callers compare it only with plain words such as first names and label texts.
    QString text;
    // The left and top edges of the word's box, in points measured from the page's top-left
    // corner. This is how the mailing-label and target-label checks turn a label's column and row
    // into a place.
    double x, y;
};
// Runs pdftotext in bounding-box mode on page 1 alone and answers the words in the order it writes
// them. Words on later pages are never seen, so a check that needs them must use pdfLayoutText
// instead.
QList<Word> pdfWords(const QString& path)
{
    // The "-" output path sends the HTML to standard output, which runPdfToText answers as a
    // string, so no temporary file is left behind.
    const QString html = runPdfToText({QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                  QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    // The regex is built once and shared by every call. The attributes must come in the order
    // pdftotext writes them: capture 1 is xMin, capture 2 is yMin and capture 3 is the text, while
    // xMax and yMax are matched but not kept.
    static const QRegularExpression re(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    QList<Word> words;
    // globalMatch walks the non-overlapping matches from the start of the HTML, so the list keeps
    // the document's word order.
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words << Word{m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    return words;
}

// The positions of the names, each found after the one before.
void verifyOrder(const QString& text, const QStringList& names)
{
    // Starting at -1 makes the first search begin at index 0.
    int at = -1;
    for (const QString& name : names) {
        // Each search starts one character past where the previous name was found. For the text
        // "Ann Bob" and the names {Bob, Ann}, Bob is found at 4, then the search for Ann from 5
        // answers -1 and the check fails. A name missing from the text fails the same way.
        const int next = text.indexOf(name, at + 1);
        // QVERIFY2 leaves only this helper. The calling test is marked failed but goes on running
        // its own later checks.
        QVERIFY2(next > at, qPrintable(name + QStringLiteral(" out of order:\n") + text));
        at = next;
    }
}

// Answers the first line that contains the part, with its runs of blanks collapsed to one. If no
// line has it, the empty string makes a QCOMPARE fail with both sides printed.
QString lineWith(const QString& text, const QString& part)
{
    // pdfLayoutText keeps each printed row on one line of text, so "the line with a name" is that
    // name's row of the report.
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        if (l.contains(part))
            return l.simplified();
    }
    return {};
}

// Every word on the first page with its box in points.
struct Box {
    // The text is decoded: &apos; becomes an apostrophe, and the compatibility normal form splits
    // ligatures and turns "…" into "...".
    QString text;
    // height is yMax minus yMin. verifyWhole uses it to tell a 6-point line from a smaller one.
    double x, y, height;
};
// Reads the same first-page words as pdfWords but also keeps each box's height and decodes the
// text. That makes it the reader for names with apostrophes and for the size checks.
QList<Box> pdfBoxes(const QString& path)
{
    const QString html = runPdfToText({QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                       QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    // Captures 1, 2 and 3 are xMin, yMin and yMax; capture 4 is the text.
    static const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Box> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Ligatures ("fl") read as their letters.
        const QString text =
            m.captured(4).replace(QStringLiteral("&apos;"), QStringLiteral("'")).normalized(QString::NormalizationForm_KC);
        // Example: a word with yMin 100.2 and yMax 107.1 gets a height of 6.9, which passes
        // verifyWhole's 6.5 check.
        words << Box{text, m.captured(1).toDouble(),
                     m.captured(2).toDouble(), m.captured(3).toDouble() - m.captured(2).toDouble()};
    }
    return words;
}

// The longest values the shooter editor takes, each at its column's length
// (the suffix the longest that names show).
const QString kLongLast = textOfLength(QStringLiteral("Vandenberg-Worthington Ashcroft-Montgomery"), 50);
const QString kLongFirst = textOfLength(QStringLiteral("Jean-Christophe Maximilian Bartholomew"), 50);
const QString kLongCompany = textOfLength(QStringLiteral("Northwestern Precision Rifle Manufacturing"), 50);
const QString kLongAddress1 = textOfLength(QStringLiteral("12345 Saint-Jean-Baptiste Boulevard Northeast"), 50);
const QString kLongAddress2 = textOfLength(QStringLiteral("Apartment 2048 Building Southwest Tower"), 50);
const QString kLongCity = textOfLength(QStringLiteral("Saint-Jean-sur-Richelieu Municipality"), 50);
// State and zip get lengths of 20 and 15, against 50 for the other values. verifyWhole splits
// every one of these texts at blanks and hyphens and looks for each piece on its own.
const QString kLongState = textOfLength(QStringLiteral("Quebec Province"), 20);
const QString kLongZip = textOfLength(QStringLiteral("J3B-1A7-0000"), 15);

// Shooter 102 with the longest name and address. (Not one of the
// cash-option shooters: their best groups keep names of up to 60
// characters.)
void giveLongestValues()
{
    // The middle name reuses the long first name. The suffix 'III' is the one the expected texts
    // of longestValuesPrintWhole_data end with.
    db::exec(QStringLiteral("UPDATE Shooter SET LastName = ?, FirstName = ?, MiddleName = ?, Suffix = 'III', "
                            "NickName = NULL WHERE gShooterKey = ?"),
             {kLongLast, kLongFirst, kLongFirst, shooterKey(102)});
    // This is an UPDATE, so it needs the address row that fillFixture inserts for shooter 102. It
    // must therefore run after the per-test fill.
    db::exec(QStringLiteral("UPDATE ShooterAddress SET Company = ?, Address1 = ?, Address2 = ?, City = ?, State = ?, "
                            "Zip = ? WHERE gShooterKey = ?"),
             {kLongCompany, kLongAddress1, kLongAddress2, kLongCity, kLongState, kLongZip, shooterKey(102)});
}

// Each text shows whole on the page: every piece of it (cut after blanks
// and hyphens, where a line may break) is in a word of the page, drawn at 6
// points or more, and nothing on the page is shortened with "…".
void verifyWhole(const QString& path, const QStringList& texts)
{
    // Only page 1 is read, so a text that a report pushes onto a second page counts as missing.
    const QList<Box> words = pdfBoxes(path);
    // The word reader folds "…" into "..." (compatibility normalisation).
    for (const Box& w : words)
        QVERIFY2(!w.text.contains(QChar(0x2026)) && !w.text.contains(QLatin1String("...")),
                 qPrintable(QStringLiteral("shortened: ") + w.text));
    for (const QString& text : texts) {
        // The lookbehind keeps each blank or hyphen at the end of the piece before it.
        // "Saint-Jean-sur-Richelieu Municipality" splits into "Saint-", "Jean-", "sur-",
        // "Richelieu " and "Municipality", and trimming then removes only the trailing blank.
        static const QRegularExpression breaks(QStringLiteral("(?<=[- ])"));
        for (QString piece : text.split(breaks, Qt::SkipEmptyParts)) {
            piece = piece.trimmed();
            // Two blanks in a row leave a piece of blanks only, which trims to nothing and is
            // skipped.
            if (piece.isEmpty())
                continue;
            // contains rather than equality lets a piece sit inside a longer word, such as "Jean-"
            // inside "Saint-Jean-". The first word holding it is the one whose height is checked.
            const auto w = std::find_if(words.begin(), words.end(), [&](const Box& b) { return b.text.contains(piece); });
            QVERIFY2(w != words.end(), qPrintable(QStringLiteral("\"%1\" of \"%2\" is missing").arg(piece, text)));
            // A 6-point line of this font is 7 points high.
            QVERIFY2(w->height > 6.5, qPrintable(QStringLiteral("\"%1\" is %2 high").arg(piece).arg(w->height)));
        }
    }
}

// One row of shooter 101 in ComboAggReport with the name and a score in
// each of as many member aggs as asked (LV1, LV2, ...).
void fillComboRow(const QString& name, int aggs)
{
    // Clears earlier rows so that the report shows this single row.
    db::exec(QStringLiteral("DELETE FROM ComboAggReport"));
    // The column list and value list are built as SQL text. The agg values are written inline,
    // while the abbreviations are bound as parameters after the key and name.
    QString columns, values;
    QVariantList params{shooterKey(101), name};
    for (int i = 1; i <= aggs; ++i) {
        // With aggs = 2, columns becomes ", Agg1, AggAbbrev1, Agg2, AggAbbrev2", values becomes ",
        // 0.2345, ?, 0.2345, ?", and params gains LV1 and LV2.
        columns += QStringLiteral(", Agg%1, AggAbbrev%1").arg(i);
        values += QStringLiteral(", 0.2345, ?");
        params << QStringLiteral("LV%1").arg(i);
    }
    // %1 and %2 take the built fragments. With aggs = 0 both are empty and the row has no
    // member-agg columns.
    db::exec(QStringLiteral("INSERT INTO ComboAggReport (ComboAggName, gShooterKey, ShooterName, GrandAgg, Rank, "
                            "CompetitorNumber, ShootName%1) VALUES ('Two Gun', ?, ?, 0.2345, 1, 101, "
                            "'Spring Open'%2)")
                 .arg(columns, values),
             params);
}

// A table in place of the team report's stored query, shaped as the
// query answers.
void makeTeamShooterTable()
{
    // Drops a view and a table of that name, whichever an earlier step left, so that the CREATE
    // below cannot collide.
    db::exec(QStringLiteral("DROP VIEW IF EXISTS TeamShooterQuery"));
    db::exec(QStringLiteral("DROP TABLE IF EXISTS TeamShooterQuery"));
    // The positional INSERTs in teamReport, longTeamTypeFooterClearOfPageNumber and
    // longestValuesPrintWhole rely on this column order: key, shoot, dates, combination agg,
    // number, team type, shooter, agg, team, team key, shoot key, team agg, rank.
    db::exec(QStringLiteral("CREATE TABLE TeamShooterQuery (gShooterKey TEXT, ShootName TEXT, StartDate TEXT, "
                            "EndDate TEXT, ComboAggName TEXT, CompetitorNumber INTEGER, TeamTypeName TEXT, "
                            "ShooterName TEXT, Agg REAL, TeamName TEXT, gTeamKey TEXT, gShootKey TEXT, "
                            "TeamAgg REAL, Rank INTEGER)"));
}

// A shoot of three benches with two aggs: LV (5 matches and a warm-up,
// kAgg) and HV (5 matches, kHvAgg). Shooters (number, flag-sharing group):
// Adams 101 (1), Baker 102 (2), O'Brien 103 (1), Davis 201 (DQ in LV, 2),
// Evans 202 (3). HV holds only Adams and Evans.
void fillFixture()
{
    // Clears the report tables and addresses that an earlier test may have filled. ShooterAddress
    // must be empty, because the loop below inserts a fresh row for each shooter.
    for (const char* table : {"ShooterAddress", "ComboAgg", "TargetLabels", "CompetitorListReport", "MailingLabels",
                              "ComboAggReport"})
        db::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // Each entry gives the number, the flags and six groups, the warm-up first. Baker's LV agg is
    // (.150 + .180 + .190 + .210 + .220) / 5 = .1900 and Adams's is 1.300 / 5 = .2600, matching
    // the ranks that rankWithCashOptionGroups expects.
    fillShoot(5, 100, true,
              {"101 $ 0.300,0.250,0.300,0.200,0.280,0.270", "102 - 0.250,0.150,0.180,0.190,0.210,0.220",
               "103 $ 0.100,0.310,0.290,0.330,0.300,0.320", "201 D 0.200,0.200,0.200,0.200,0.200,0.200",
               "202 $ 0.400,0.280,0.260,0.240,0.250,0.230"});
    // The transaction covers only the changes after fillShoot.
    db::Transaction t;
    db::exec(QStringLiteral("UPDATE Shoot SET Benches = 3, StartDate = '2024-06-05', EndDate = '2024-06-07' "
                            "WHERE gShootKey = ?"),
             {kShoot});
    // The HV type gets a fixed key, and the Agg row for kHvAgg is dated a day after LV.
    db::exec(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Abbrev, Description, Distance, Shots) VALUES "
                            "('{59000000-0000-0000-0000-000000000002}', 'HV', 'Heavy Varmint', 100, 5)"));
    db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) "
                            "VALUES (?, ?, '{59000000-0000-0000-0000-000000000002}', '2024-06-06', 5, 0)"),
             {kHvAgg, kShoot});
    // Removing kOtherAgg leaves LV and HV as the shoot's only aggs, so the preparations that work
    // per shoot read just these two.
    db::exec(QStringLiteral("DELETE FROM Agg WHERE gAggKey = ?"), {kOtherAgg});
    const struct {
        int number;
        const char* last;
        const char* first;
        const char* suffix;
        int group;
        const char* address1;
        const char* address2;
        const char* zip;
    } people[] = {{101, "Adams", "Bob", "JR", 1, "1 Oak St", "", "78701"},
                  {102, "Baker", "Ann", "", 2, "2 Elm St", "Suite 4", "10001"},
                  {103, "O'Brien", "Carl", "", 1, "3 Pine St", "", "60601"},
                  {201, "Davis", "Dan", "", 2, "4 Ash St", "", "30301"},
                  {202, "Evans", "Eve", "", 3, "5 Fir St", "", "94101"}};
    // For each person this sets the names and suffix, writes the flag-sharing group into every
    // Matches row of that shooter, and adds an address in Austin, TX.
    for (const auto& p : people) {
        db::exec(QStringLiteral("UPDATE Shooter SET LastName = ?, FirstName = ?, Suffix = ? WHERE gShooterKey = ?"),
                 {QString::fromUtf8(p.last), QString::fromUtf8(p.first), QString::fromUtf8(p.suffix),
                  shooterKey(p.number)});
        // Groups are set before the HV rows are copied below, so the copies carry them.
        db::exec(QStringLiteral("UPDATE Matches SET FlagRotation = ? WHERE gShooterKey = ?"),
                 {p.group, shooterKey(p.number)});
        // Baker alone has a second address line. The mailing-label test checks that an empty one
        // closes up.
        db::exec(QStringLiteral("INSERT INTO ShooterAddress (gShooterKey, Address1, Address2, City, State, Zip) "
                                "VALUES (?, ?, ?, 'Austin', 'TX', ?)"),
                 {shooterKey(p.number), QString::fromUtf8(p.address1), QString::fromUtf8(p.address2),
                  QString::fromUtf8(p.zip)});
    }
    // Each HV row copies the shooter's LV competitor number and group but no scores. That puts
    // Adams and Evans in HV under the same numbers.
    for (int n : {101, 202})
        db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, FlagRotation) "
                                "SELECT ?, gShooterKey, CompetitorNumber, FlagRotation FROM Matches WHERE gShooterKey = ?"),
                 {kHvAgg, shooterKey(n)});
    t.commit();
}

} // namespace

// A QtTest class whose slots each check one report or label path. fillClass supplies the
// templates, fillEach rebuilds the five-shooter shoot, and render turns a template into a PDF in
// the test's folder.
class TestScoringReports : public ClassFolderTest {
    Q_OBJECT

private slots:
    // Each _data slot fills rows for the test slot of the same name, which QtTest runs once per
    // row.
    void everyTemplateReads_data();
    void everyTemplateReads();
    void rankWithCashOptionGroups_data();
    void rankWithCashOptionGroups();
    void competitorListByNumber();
    void competitorListByName();
    void mailingLabels_data();
    void mailingLabels();
    void flagSharingSignup();
    void comboAggReports_data();
    void comboAggReports();
    void comboAggByName();
    void teamReport();
    void longTeamTypeFooterClearOfPageNumber();
    void targetLabelRows();
    void targetLabelSheet();
    void targetLabelChecks_data();
    void targetLabelChecks();
    void reportKinds();
    void longestValuesPrintWhole_data();
    void longestValuesPrintWhole();
    void spareAggColumnsWidenTheName();
    void signupListKeepsGroupsAboveBenches();
    void byNameReportsReadInNameOrder_data();
    void byNameReportsReadInNameOrder();

private:
    // Copies the report templates into the test folder, where reportFilePath finds them.
    void fillClass() override;
    void fillEach() override { fillFixture(); }

    // Renders the template (copied into the program folder) to PDF; answers
    // the path, empty after a failure (the test then fails).
    QString render(const QString& file, const std::function<void(ReportControl&)>& setup = {}, int* pages = nullptr);
};

// Copies every .rpt file from the build's reports folder. QFile::copy fails when the target
// already exists, and the QVERIFY would then stop the copying.
void TestScoringReports::fillClass()
{
    const QDir templates(QStringLiteral(VORLANE_REPORTS_DIR));
    for (const QString& f : templates.entryList({QStringLiteral("*.rpt")}))
        QVERIFY(QFile::copy(templates.filePath(f), m_scope.folder().file(f)));
}

// Builds a fresh ReportControl for the template and lets setup change formulas or sort fields
// before rendering. It answers the PDF's path, or an empty string when nothing was rendered or the
// control reports an error.
QString TestScoringReports::render(const QString& file, const std::function<void(ReportControl&)>& setup, int* pages)
{
    ReportControl control;
    control.reportFileName = reportFilePath(file);
    if (setup)
        setup(control);
    // Unless the environment variable is set, every render writes the same out.pdf. A test that
    // renders twice must therefore read the first PDF before the second render, as
    // spareAggColumnsWidenTheName does.
    const QString keep = qEnvironmentVariable("VORLANE_REPORT_PDF_DIR");
    const QString path = keep.isEmpty() ? m_scope.folder().file(QStringLiteral("out.pdf"))
                                        : QDir(keep).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
    // The old file is removed first, so a stale PDF can never stand in for one that failed to
    // render.
    QFile::remove(path);
    int n = -1;
    {
        // The writer lives only inside this block, so the PDF file is finished and closed before
        // the path is answered and read.
        QPdfWriter pdf(path);
        n = control.renderTo(&pdf);
    }
    // The page count is handed back even on failure, so a caller also sees a count of zero or
    // less.
    if (pages)
        *pages = n;
    // A render of fewer than one page counts as a failure, as does any nonzero error number. The
    // warning names the template and the error.
    if (n < 1 || control.lastErrorNumber() != 0) {
        qWarning("%s: error %d %s", qPrintable(file), control.lastErrorNumber(), qPrintable(control.lastErrorString()));
        return {};
    }
    return path;
}

// Every template of the Report rows and of the label window is there and
// reads its table; the combination-agg and team templates are checked with
// their own rows below.
void TestScoringReports::everyTemplateReads_data()
{
    // The file names come from the Report table in description order.
    QTest::addColumn<QString>("file");
    QSqlQuery q = db::exec(QStringLiteral("SELECT FileName FROM Report ORDER BY Description"));
    int rows = 0;
    while (q.next()) {
        const QString f = q.value(0).toString();
        // TeamSummary.rpt reads TeamShooterQuery, which only teamReport and the long-value tests
        // create, so it is left out here.
        if (f != QLatin1String("TeamSummary.rpt"))
            QTest::newRow(qPrintable(f)) << f;
        ++rows;
    }
    // The count includes the skipped team template, so the rows tested are 7 from the table plus
    // the target labels.
    QCOMPARE(rows, 8);
    QTest::newRow("TargetLabels.rpt") << QStringLiteral("TargetLabels.rpt");
}

void TestScoringReports::everyTemplateReads()
{
    QFETCH(QString, file);
    // Both preparations run for every template, so the sign-up and by-name templates find their
    // tables whatever row is running.
    PrepFlagSharingSignupList(kShoot, 2); // makes FlagSharingTemp
    CreateComboAggByNameQuery();
    QVERIFY(!render(file).isEmpty());
    // Neither the preparations nor the render may show a message to the user.
    QVERIFY(m_scope.msgs().shown.isEmpty());
}

void TestScoringReports::rankWithCashOptionGroups_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("order");
    // By rank: Baker .1900, Evans .2520, Adams .2600, O'Brien .3100; Davis
    // (DQ) is not ranked.
    const QStringList byRank{"Ann Baker", "Eve Evans", "Bob Adams JR", "Carl O'Brien"};
    // By number, Davis (201) is absent because of his DQ, and Evans (202) comes last.
    const QStringList byNumber{"Bob Adams JR", "Ann Baker", "Carl O'Brien", "Eve Evans"};
    // The five- and eight-match templates read the same prepared LV rows and must list them in the
    // same order.
    QTest::newRow("5 by rank") << "5MatchRank.rpt" << byRank;
    QTest::newRow("8 by rank") << "8MatchRank.rpt" << byRank;
    QTest::newRow("5 by number") << "5MatchRankByCompNo.rpt" << byNumber;
    QTest::newRow("8 by number") << "8MatchRankByCompNo.rpt" << byNumber;
}

void TestScoringReports::rankWithCashOptionGroups()
{
    QFETCH(QString, file);
    QFETCH(QStringList, order);
    // Prepares the LV agg's rows that the rank templates print.
    PrepAggReport(kAgg);
    QVERIFY(m_scope.msgs().shown.isEmpty());
    // Formula 0 takes the small-group text, quoted by quoteFormulaText. It must appear after the
    // ranked names under "Small group:".
    const QString path = render(file, [](ReportControl& c) {
        c.setFormula(0, QStringLiteral("SmallGroup = ") + quoteFormulaText(QStringLiteral("Match 1  102  Ann Baker  .150")));
    });
    QVERIFY(!path.isEmpty());
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    const QString text = pdfLayoutText(path);
    // The agg date 2024-06-05 prints as month/day/year.
    QVERIFY2(text.contains(QStringLiteral("06/05/2024")), qPrintable(text));
    verifyOrder(text, order + QStringList{"Small group:", "Cash Option Best Groups"});
    // Davis must not appear anywhere in the part before the small group.
    QVERIFY(!text.left(text.indexOf(QStringLiteral("Small group"))).contains(QStringLiteral("Davis")));
    // The cash-option best groups: the warm-up's best, then each match's
    // best cash-option groups in order (Adams, O'Brien, Evans are in it).
    const QString groups = text.mid(text.indexOf(QStringLiteral("Cash Option Best Groups")));
    // The warm-up's best among the cash-option shooters is O'Brien's .100, against Adams's .300
    // and Evans's .400.
    QCOMPARE(lineWith(groups, QStringLiteral("Warmup")), QStringLiteral("Warmup 103 Carl O'Brien 0.100"));
    // In match 1 the cash-option groups rank Adams .250, Evans .280, O'Brien .310. Match 2's best
    // is Evans's .260, ahead of O'Brien's .290 and Adams's .300.
    verifyOrder(groups.simplified(), {"Warmup", "Match 1 1 101 Bob Adams JR 0.250", "Match 1 2 202 Eve Evans 0.280",
                         "Match 1 3 103 Carl O'Brien 0.310", "Match 2 1 202 Eve Evans 0.260"});
    // Baker has no cash option, so his match-1 .150, though the smallest group, is not listed
    // here.
    QVERIFY(!groups.contains(QStringLiteral("Baker")));
}

void TestScoringReports::competitorListByNumber()
{
    // Prepares LV by competitor number. The four rows are the five LV shooters less Davis.
    PrepCompetitorListByNumberReport(kAgg);
    QVERIFY(m_scope.msgs().shown.isEmpty());
    QCOMPARE(tableRows(QStringLiteral("CompetitorListReport")), 4);
    // Every row carries the range's name with the shoot's city and state.
    QCOMPARE(db::scalar(QStringLiteral("SELECT RangeNameCityState FROM CompetitorListReport")).toString(),
             QStringLiteral("Pine Ridge Austin TX"));
    const QString path = render(QStringLiteral("CompetitorListByCompNo.rpt"));
    QVERIFY(!path.isEmpty());
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    const QString text = pdfLayoutText(path);
    // The title joins the agg's abbreviation, its description and its date.
    QVERIFY2(text.simplified().contains(QStringLiteral("Competitor Listing - LV Light Varmint 06/05/2024")), qPrintable(text));
    verifyOrder(text.simplified(), {"101 Adams, Bob JR", "102 Baker, Ann", "103 O'Brien, Carl", "202 Evans, Eve"});
    QVERIFY(!text.contains(QStringLiteral("Davis"))); // disqualified
}

void TestScoringReports::competitorListByName()
{
    // A number given after numbering differs in the new agg: listed twice.
    db::exec(QStringLiteral("UPDATE Matches SET CompetitorNumber = 0 WHERE gAggKey = ? AND gShooterKey = ?"),
             {kHvAgg, shooterKey(202)});
    // Prepared per shoot: five LV rows plus Evans's HV row under number 0 give 6 rows. Adams's HV
    // row has the same number as his LV row and gives no extra row.
    PrepCompetitorListByNameReport(kShoot);
    QVERIFY(m_scope.msgs().shown.isEmpty());
    QCOMPARE(tableRows(QStringLiteral("CompetitorListReport")), 6);
    const QString path = render(QStringLiteral("CompetitorListByName.rpt"));
    QVERIFY(!path.isEmpty());
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    const QString text = pdfLayoutText(path);
    QVERIFY2(text.contains(QStringLiteral("Competitor Listing by Name - 06/05/2024")), qPrintable(text));
    // Evans's two rows are ordered by number, so 0 comes before 202.
    verifyOrder(text.simplified(), {"Adams, Bob JR 101", "Baker, Ann 102", "Davis, Dan 201", "Evans, Eve 0",
                       "Evans, Eve 202", "O'Brien, Carl 103"});
}

void TestScoringReports::mailingLabels_data()
{
    QTest::addColumn<QStringList>("sort");
    QTest::addColumn<QStringList>("order");
    // By zip: Baker 10001, Davis 30301, O'Brien 60601, Adams 78701, Evans 94101.
    QTest::newRow("zip code") << QStringList{"+{MailingLabels.Zip}"}
                              << QStringList{"Ann Baker", "Dan Davis", "Carl O'Brien", "Bob Adams JR", "Eve Evans"};
    // By last name, then first name.
    QTest::newRow("last, first") << QStringList{"+{MailingLabels.LastName}", "+{MailingLabels.FirstName}"}
                                 << QStringList{"Bob Adams JR", "Ann Baker", "Dan Davis", "Eve Evans", "Carl O'Brien"};
}

void TestScoringReports::mailingLabels()
{
    QFETCH(QStringList, sort);
    QFETCH(QStringList, order);
    // A second shooter of the same name and address gives one label.
    db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, 'Evans', 'Eve')"),
             {shooterKey(301)});
    // Shooter 301 gets the same name and address as Evans (202).
    db::exec(QStringLiteral("INSERT INTO ShooterAddress (gShooterKey, Address1, City, State, Zip) VALUES (?, '5 Fir St', "
                            "'Austin', 'TX', '94101')"),
             {shooterKey(301)});
    // A Matches row in HV puts shooter 301 in the shoot. Six shooters giving five labels shows the
    // duplicate merged.
    db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey) VALUES (?, ?)"), {kHvAgg, shooterKey(301)});
    PrepMailingList(kShoot);
    QVERIFY(m_scope.msgs().shown.isEmpty());
    QCOMPARE(tableRows(QStringLiteral("MailingLabels")), 5);
    const QString path = render(QStringLiteral("MailingLabels.rpt"), [&](ReportControl& c) {
        // Both sort fields are cleared first, so none of the template's own sorts stays behind the
        // ones given.
        c.setSortField(1, QString());
        c.setSortField(0, QString());
        for (int i = 0; i < sort.size(); ++i)
            c.setSortField(i, sort[i]);
    });
    QVERIFY(!path.isEmpty());
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    // Across, then down: label i at column i % 3, row i / 3, the name on the
    // first line; an empty address line closes up, so the city follows the
    // street at once.
    const QList<Word> words = pdfWords(path);
    for (int i = 0; i < order.size(); ++i) {
        // The first word of the display name, such as "Ann" for "Ann Baker".
        const QString first = order[i].section(QLatin1Char(' '), 0, 0);
        const auto w = std::find_if(words.begin(), words.end(), [&](const Word& x) { return x.text == first; });
        QVERIFY2(w != words.end(), qPrintable(first));
        // For i = 4 (column 1, row 1): left is 13.5 + 198 + 12 = 223.5 and top is 36 + 72 + 8 =
        // 116. The name's x must be within 2 points of 223.5 and its y between 116 and 128.
        const double left = 13.5 + 198 * (i % 3) + 12;
        const double top = 36 + 72 * (i / 3) + 8;
        QVERIFY2(qAbs(w->x - left) < 2, qPrintable(QStringLiteral("%1 x %2").arg(first).arg(w->x)));
        QVERIFY2(w->y > top && w->y < top + 12, qPrintable(QStringLiteral("%1 y %2").arg(first).arg(w->y)));
    }
    const QString text = pdfLayoutText(path);
    // Evans and shooter 301 share one label.
    QCOMPARE(text.count(QStringLiteral("Eve Evans")), 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Adams has no second address line, so the line after his street must already hold the city,
    // state and zip.
    const int street = lines.indexOf(QRegularExpression(QStringLiteral(".*1 Oak St.*")));
    QVERIFY(street >= 0);
    QVERIFY2(lines.value(street + 1).contains(QStringLiteral("Austin TX 78701")), qPrintable(text));
}

void TestScoringReports::flagSharingSignup()
{
    // Three relays, so each group has sign-up places 1 to 3 and N/A from 4 on.
    PrepFlagSharingSignupList(kShoot, 3);
    QVERIFY(m_scope.msgs().shown.isEmpty());
    // One row per bench, in group order: members by competitor number, a
    // sign-up line up to the relay count, N/A beyond it.
    QSqlQuery q = db::exec(QStringLiteral("SELECT Bench, Shooter1, Shooter2, Shooter3, Shooter4, Shooter8 "
                                          "FROM FlagSharingTemp ORDER BY rowid"));
    // The sign-up line is 43 characters long, and the rows below compare it exactly.
    const QString line = SignupLine();
    QCOMPARE(line.size(), 43);
    // A member without a suffix ends in a blank, so "Carl O'Brien " does, while "Bob Adams JR"
    // does not. Evans alone in group 3 leaves two sign-up lines before the N/A places.
    const QList<QStringList> expected{{"Group 1", "Bob Adams JR", "Carl O'Brien ", line, "N/A", "N/A"},
                                      {"Group 2", "Ann Baker ", "Dan Davis ", line, "N/A", "N/A"},
                                      {"Group 3", "Eve Evans ", line, line, "N/A", "N/A"}};
    for (const QStringList& row : expected) {
        QVERIFY(q.next());
        for (int i = 0; i < row.size(); ++i)
            QCOMPARE(q.value(i).toString(), row[i]);
    }
    QVERIFY(!q.next());
    // A relay count of 1 leaves the second member out.
    PrepFlagSharingSignupList(kShoot, 1);
    QCOMPARE(db::scalar(QStringLiteral("SELECT Shooter2 FROM FlagSharingTemp WHERE Bench = 'Group 1'")).toString(),
             QStringLiteral("N/A"));
    // Prepared again with three relays so that the template reads the rows checked above.
    PrepFlagSharingSignupList(kShoot, 3);

    const QString path = render(QStringLiteral("FlagSharingSignup.rpt"), [](ReportControl& c) {
        // The apostrophe in the shoot name goes through quoteFormulaText, and the title must still
        // print it.
        c.setFormula(0, QStringLiteral("ShootName=") + quoteFormulaText(QStringLiteral("Spring O'Open")));
        // Formula 1 sets the title line that must follow the shoot name.
        c.setFormula(1, QStringLiteral("RelayCount='Flag Sharing Signup List - 3 Relays'"));
    });
    QVERIFY(!path.isEmpty());
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    const QString text = pdfLayoutText(path);
    verifyOrder(text, {"Spring O'Open", "Flag Sharing Signup List - 3 Relays", "Group 1", "Bob Adams JR",
                       "Carl O'Brien", "Group 2", "Ann Baker", "Dan Davis", "Group 3", "Eve Evans"});
    // Three groups each with N/A in the places from 4 to 8 give 3 × 5 = 15.
    QCOMPARE(text.count(QStringLiteral("N/A")), 15);
}

void TestScoringReports::comboAggReports_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("order");
    // Ranks 1 to 3 put Baker, then Evans, then Adams. Evans and Adams share a grand agg of .2550,
    // and Evans's row carries the tie mark.
    QTest::newRow("by rank") << "ComboAggByRank.rpt" << QStringList{"Ann Baker", "Eve Evans", "Bob Adams"};
    QTest::newRow("by name") << "ComboAggByName.rpt" << QStringList{"Bob Adams", "Ann Baker", "Eve Evans"};
    QTest::newRow("by number") << "ComboAggByCompNo.rpt" << QStringList{"Bob Adams", "Ann Baker", "Eve Evans"};
}

// The rows as the combination-agg preparation leaves them.
void TestScoringReports::comboAggReports()
{
    QFETCH(QString, file);
    QFETCH(QStringList, order);
    db::exec(QStringLiteral("DELETE FROM ComboAggReport"));
    const struct {
        int number;
        const char* name;
        double lv, hv, grand;
        int rank;
        const char* tie;
    } rows[] = {{101, "Bob Adams", 0.2600, 0.2500, 0.2550, 3, ""},
                {102, "Ann Baker", 0.1900, 999.9999, 0.1900, 1, ""},
                {202, "Eve Evans", 0.2520, 0.2580, 0.2550, 2, "T1"}};
    // Agg1 holds HV and Agg2 LV, so the columns print HV before LV whatever order the names
    // follow.
    for (const auto& r : rows)
        db::exec(QStringLiteral("INSERT INTO ComboAggReport (ComboAggName, gShooterKey, ShooterName, Agg1, "
                                "AggAbbrev1, Agg2, AggAbbrev2, GrandAgg, Rank, Tie, CompetitorNumber, ShootName, "
                                "ShootDateRange) VALUES ('Two Gun', ?, ?, ?, 'HV', ?, 'LV', ?, ?, ?, ?, 'Spring Open', "
                                "'06/05/2024 - 06/07/2024')"),
                 {shooterKey(r.number), QString::fromLatin1(r.name), r.hv, r.lv, r.grand, r.rank,
                  QString::fromLatin1(r.tie), r.number});
    // Builds the query that the by-name template reads from these rows.
    CreateComboAggByNameQuery();
    const QString path = render(file);
    QVERIFY(!path.isEmpty());
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    const QString text = pdfLayoutText(path);
    QVERIFY2(text.contains(QStringLiteral("Two Gun")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("06/05/2024 - 06/07/2024")));
    // The header line must name the member aggs in their column order, then the grand agg.
    QVERIFY(lineWith(text, QStringLiteral("Grand Agg")).contains(QStringLiteral("HV LV Grand Agg")));
    verifyOrder(text, order);
    // Evans's row reads: rank 2, tie T1, number 202, name, HV .2580, LV .2520, grand .2550.
    QCOMPARE(lineWith(text, QStringLiteral("Eve Evans")), QStringLiteral("2 T1 202 Eve Evans 0.2580 0.2520 0.2550"));
    // Baker has no HV score. The stored 999.9999 prints as it is, and the grand agg equals his LV
    // .1900.
    QCOMPARE(lineWith(text, QStringLiteral("Ann Baker")), QStringLiteral("1 102 Ann Baker 999.9999 0.1900 0.1900"));
}

// Last name, then first name, then competitor number, as the competitor
// listing by name orders them; the first-name-first display name would put
// Al Carter first and Tom Baker after him.
void TestScoringReports::comboAggByName()
{
    // Each row's shown name puts the first name first, while the order expected follows last name,
    // then first name.
    const struct {
        int number;
        const char* last;
        const char* first;
        const char* shown;
        int rank;
    } people[] = {{101, "Baker", "Tom", "Tom Baker", 1}, {202, "Carter", "Al", "Al Carter", 2},
                  {102, "Baker", "Ann", "Ann Baker", 3}, {201, "Adams", "Zoe", "Zoe Adams", 4}};
    // Clears the rows before this test's own rows go in.
    db::exec(QStringLiteral("DELETE FROM ComboAggReport"));
    for (const auto& p : people) {
        db::exec(QStringLiteral("UPDATE Shooter SET LastName = ?, FirstName = ?, Suffix = '' WHERE gShooterKey = ?"),
                 {QString::fromLatin1(p.last), QString::fromLatin1(p.first), shooterKey(p.number)});
        db::exec(QStringLiteral("INSERT INTO ComboAggReport (ComboAggName, gShooterKey, ShooterName, Agg1, "
                                "AggAbbrev1, GrandAgg, Rank, CompetitorNumber, ShootName) "
                                "VALUES ('Two Gun', ?, ?, 0.25, 'LV', 0.25, ?, ?, 'Spring Open')"),
                 {shooterKey(p.number), QString::fromLatin1(p.shown), p.rank, p.number});
    }
    // Two rows of one shooter (two competitor numbers): by number.
    db::exec(QStringLiteral("INSERT INTO ComboAggReport (ComboAggName, gShooterKey, ShooterName, Agg1, AggAbbrev1, "
                            "GrandAgg, Rank, CompetitorNumber, ShootName) "
                            "VALUES ('Two Gun', ?, 'Ann Baker', 0.3, 'LV', 0.3, 5, 99, 'Spring Open')"),
             {shooterKey(102)});
    // The query is built after all rows are in, so it covers the extra row too.
    CreateComboAggByNameQuery();
    QVERIFY(m_scope.msgs().shown.isEmpty());
    const QString path = render(QStringLiteral("ComboAggByName.rpt"));
    QVERIFY(!path.isEmpty());
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    const QString text = pdfLayoutText(path);
    // Adams Zoe, Baker Ann (99 before 102), Baker Tom, Carter Al.
    verifyOrder(text.simplified(), {"Zoe Adams", "99 Ann Baker", "102 Ann Baker", "Tom Baker", "Al Carter"});
}

// The team template over rows shaped as the team queries answer them.
void TestScoringReports::teamReport()
{
    // Rows go in out of team and rank order, so the template's own grouping and sorting must put
    // them right.
    makeTeamShooterTable();
    const struct {
        const char* team;
        const char* key;
        double teamAgg;
        int rank;
        const char* shooter;
        int number;
        double agg;
    } rows[] = {{"Lone Stars", "T2", 0.2400, 2, "Eve Evans", 202, 0.2500},
                {"Hill Country", "T1", 0.2100, 1, "Ann Baker", 102, 0.1900},
                {"Lone Stars", "T2", 0.2400, 2, "Bob Adams", 101, 0.2300},
                {"Hill Country", "T1", 0.2100, 1, "Carl O'Brien", 103, 0.2300}};
    // Every row shares the key 'k' and the same shoot, team type and combination agg. They differ
    // in team, rank and shooter.
    for (const auto& r : rows)
        db::exec(QStringLiteral("INSERT INTO TeamShooterQuery VALUES ('k', 'Spring Open', '2024-06-05', '2024-06-07', "
                                "'Two Gun', ?, '4 Man Teams', ?, ?, ?, ?, ?, ?, ?)"),
                 {r.number, QString::fromLatin1(r.shooter), r.agg, QString::fromLatin1(r.team),
                  QString::fromLatin1(r.key), kShoot, r.teamAgg, r.rank});
    const QString path = render(QStringLiteral("TeamSummary.rpt"));
    // The table is dropped right after rendering and before the checks, so a failing check cannot
    // leave it for the next test.
    db::exec(QStringLiteral("DROP TABLE TeamShooterQuery"));
    QVERIFY(!path.isEmpty());
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    const QString text = pdfLayoutText(path);
    QVERIFY(text.contains(QStringLiteral("4 Man Teams - Two Gun")));
    QVERIFY(text.contains(QStringLiteral("06/05/2024 - 06/07/2024")));
    // The team rank 1, Hill Country (.2100), comes before Lone Stars (.2400), each team's members
    // listed under its header line.
    verifyOrder(text.simplified(), {"1 Hill Country 0.2100", "Ann Baker 102 0.1900", "Carl O'Brien 103 0.2300",
                       "2 Lone Stars 0.2400", "Bob Adams 101 0.2300", "Eve Evans 202 0.2500"});
    QCOMPARE(text.count(QStringLiteral("Lone Stars")), 1); // one group header per team
}

// The page footer cannot grow: with a shoot, team type and combination agg
// of 50 characters each its left text keeps clear of the page number.
void TestScoringReports::longTeamTypeFooterClearOfPageNumber()
{
    // A single team row whose shoot, team type and combination agg are each 50 characters long.
    makeTeamShooterTable();
    const QString shoot = textOfLength(QStringLiteral("Fredericksburg Winter Benchrest Championships"), 50);
    const QString teamType = textOfLength(QStringLiteral("Husband-Wife Mixed Veterans Heavy Varmint Teams"), 50);
    const QString combo = textOfLength(QStringLiteral("Two Gun Grand Aggregate Light and Heavy Varmint"), 50);
    // The values go in positionally, in the column order made by makeTeamShooterTable.
    db::exec(QStringLiteral("INSERT INTO TeamShooterQuery VALUES ('k', ?, '2024-06-05', '2024-06-07', ?, 101, ?, "
                            "'Ann Baker', 0.25, 'Lone Stars', 'T1', ?, 0.25, 1)"),
             {shoot, combo, teamType, kShoot});
    const QString path = render(QStringLiteral("TeamSummary.rpt"));
    db::exec(QStringLiteral("DROP TABLE TeamShooterQuery"));
    QVERIFY(!path.isEmpty());
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    // Boxes of the words on the page, read through the pdfwords.h helpers.
    const QList<PdfWord> words = pdfWordBoxes(path);
    // The page number is the word "Page" followed by "1".
    const auto page = std::find_if(words.cbegin(), words.cend(), [](const PdfWord& w) { return w.text == "Page"; });
    QVERIFY(page != words.cend());
    QVERIFY(page + 1 != words.cend() && (page + 1)->text == QStringLiteral("1"));
    // The footer's other words: on the page number's line, all to its left.
    const QString footer = wordsLeftOf(words, *page, 3);
    // wordsLeftOf can fail inside itself, and that returns only from it. Stopping here keeps a
    // half-built footer from a second, confusing failure.
    if (QTest::currentTestFailed())
        return;
    // At the smallest size it stands whole in the room before the number
    // (a longer one would end with "…").
    QCOMPARE(footer.simplified(),
             (shoot + QStringLiteral(" - ") + teamType + QStringLiteral(" - ") + combo).simplified());
}

void TestScoringReports::targetLabelRows()
{
    // The doubled quote writes one apostrophe in SQL.
    db::exec(QStringLiteral("UPDATE Shoot SET ShootName = 'Spring O''Open' WHERE gShootKey = ?"), {kShoot});
    // Relays 1 to 2, benches 1 to 10, a 5-match agg with a warm-up: 120 labels.
    QCOMPARE(BuildTargetLabels(QStringLiteral("Spring O'Open"), {kAgg}, 1, 2, 1, 10), 120);
    const QStringList labels =
        rowTexts(QStringLiteral("SELECT \"Label\", ShootName FROM TargetLabels ORDER BY rowid"), [](const QSqlQuery& q) { return q.value(0).toString(); });
    QCOMPARE(labels.size(), 120);
    // A label is the abbreviation's first letter, the relay, the two-digit bench, and W or the
    // match.
    QCOMPARE(labels.first(), QStringLiteral("L-101-W"));
    // Labels run bench by bench within a relay and relay by relay within a target: index 10 is
    // relay 2's first warm-up, and index 20 starts match 1.
    QCOMPARE(labels[10], QStringLiteral("L-201-W"));
    QCOMPARE(labels[20], QStringLiteral("L-101-1"));
    QCOMPARE(labels.last(), QStringLiteral("L-210-5"));
    // The stored shoot name gets the agg's abbreviation after two blanks.
    QCOMPARE(db::scalar(QStringLiteral("SELECT DISTINCT ShootName FROM TargetLabels")).toString(),
             QStringLiteral("Spring O'Open  LV"));
    // Without a warm-up from match 1; the aggs in the order given.
    QCOMPARE(BuildTargetLabels(QStringLiteral("S"), {kHvAgg, kAgg}, 1, 1, 3, 3), 5 + 6);
    QCOMPARE(db::scalar(QStringLiteral("SELECT \"Label\" FROM TargetLabels ORDER BY rowid")).toString(),
             QStringLiteral("H-103-1"));
    // A match count of 0 without a warm-up gives no labels.
    db::exec(QStringLiteral("UPDATE Agg SET MatchCount = 0 WHERE gAggKey = ?"), {kHvAgg});
    // HV now has a match count of 0 and no warm-up, so no labels are built for it.
    QCOMPARE(BuildTargetLabels(QStringLiteral("S"), {kHvAgg}, 1, 2, 1, 10), 0);
    // The bench is zero-padded to two digits: bench 7 gives "07".
    QCOMPARE(TargetLabelText(QStringLiteral("HV"), 2, 7, 3), QStringLiteral("H-207-3"));
    // Relay 11 and bench 12 run together as "1112", and match 0 is the warm-up.
    QCOMPARE(TargetLabelText(QStringLiteral("HV"), 11, 12, 0), QStringLiteral("H-1112-W"));
    QVERIFY(m_scope.msgs().shown.isEmpty());
}

// Labels fill the sheet across, then down, on 2-5/8 x 1 inch labels; the
// eleventh row of labels starts a second sheet.
void TestScoringReports::targetLabelSheet()
{
    // One relay × six benches × six targets give 36 labels.
    QCOMPARE(BuildTargetLabels(QStringLiteral("Spring Open"), {kAgg}, 1, 1, 1, 6), 36);
    int pages = 0;
    const QString path = render(QStringLiteral("TargetLabels.rpt"), {}, &pages);
    QVERIFY(!path.isEmpty());
    // 36 labels at three per row fill 12 rows. Ten rows fit a sheet, so the last six labels go on
    // page 2.
    QCOMPARE(pages, 2);
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    const QList<Word> words = pdfWords(path);
    QStringList order;
    // The expected order is the warm-up (m = 0) for benches 1 to 6, then each match in turn.
    for (int m = 0; m <= 5; ++m)
        for (int b = 1; b <= 6; ++b)
            order << TargetLabelText(QStringLiteral("LV"), 1, b, m);
    // Only the 30 labels of page 1 can be found by pdfWords.
    for (int i = 0; i < 30; ++i) {
        const auto w = std::find_if(words.begin(), words.end(), [&](const Word& x) { return x.text == order[i]; });
        QVERIFY2(w != words.end(), qPrintable(order[i]));
        // The label's centre: 13.5 + 198 * column + 94.5 across; its text in
        // the upper part of the label's 72 points.
        const double left = 13.5 + 198 * (i % 3);
        const double top = 36 + 72 * (i / 3);
        // For i = 4: left is 211.5, so x must lie between 231.5 and 306. Top is 108, so y must lie
        // between 116 and 148.
        QVERIFY2(w->x > left + 20 && w->x < left + 94.5, qPrintable(QStringLiteral("%1 x %2").arg(order[i]).arg(w->x)));
        QVERIFY2(w->y > top + 8 && w->y < top + 40, qPrintable(QStringLiteral("%1 y %2").arg(order[i]).arg(w->y)));
    }
    // L-101-5 is label 30, the first of page 2, so it must not be on page 1.
    QVERIFY(std::none_of(words.begin(), words.end(), [](const Word& w) { return w.text == QLatin1String("L-101-5"); }));
    const QString text = pdfLayoutText(path);
    // The layout text covers both pages, so all 36 labels' shoot lines are counted.
    QCOMPARE(text.count(QStringLiteral("Spring Open LV")), 36);
}

void TestScoringReports::targetLabelChecks_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("field");
    // The boxes are the from relay, the to relay, the first bench and the last bench. A good range
    // has no title and no field.
    QTest::newRow("good") << QStringList{"1", "2", "1", "10"} << "" << "";
    QTest::newRow("empty from relay") << QStringList{"", "2", "1", "10"} << "Invalid Relay From" << "txtFromRelay";
    QTest::newRow("zero to relay") << QStringList{"1", "0", "1", "10"} << "Invalid Relay To" << "txtToRelay";
    QTest::newRow("zero first bench") << QStringList{"1", "2", "0", "10"} << "Invalid First Bench" << "txtFirstBench";
    QTest::newRow("empty last bench") << QStringList{"1", "2", "1", ""} << "Invalid Last Bench" << "txtLastBench";
    QTest::newRow("inverted benches") << QStringList{"1", "2", "11", "10"} << "Invalid Bench Range" << "txtFirstBench";
    QTest::newRow("inverted relays") << QStringList{"3", "2", "1", "10"} << "Invalid Relay Range" << "txtFromRelay";
    // Every box here is faulty, yet only the first fault, the from relay, is reported.
    QTest::newRow("first fault wins") << QStringList{"0", "0", "5", "1"} << "Invalid Relay From" << "txtFromRelay";
}

void TestScoringReports::targetLabelChecks()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, title);
    QFETCH(QString, field);
    // The boxes are passed as entered, as text.
    const TargetLabelRangeFault f = CheckTargetLabelRange(boxes[0], boxes[1], boxes[2], boxes[3]);
    QCOMPARE(f.title, title);
    QCOMPARE(f.field, field);
    // The range is ok exactly when no fault title was set.
    QCOMPARE(f.ok(), title.isEmpty());
}

void TestScoringReports::reportKinds()
{
    // Every description in the Report table goes through the chooser's mapping.
    QSqlQuery q = db::exec(QStringLiteral("SELECT Description FROM Report"));
    QList<ReportKind> kinds;
    while (q.next())
        kinds << ReportKindOf(q.value(0).toString());
    // Every Report row is known to the chooser, each once.
    QCOMPARE(kinds.size(), 8);
    QVERIFY(!kinds.contains(ReportKind::Other));
    // Eight distinct kinds mean no two rows map to the same kind.
    QCOMPARE(QSet<ReportKind>(kinds.begin(), kinds.end()).size(), 8);
    // Case is ignored, but the plural "Team Reports" does not match and maps to Other.
    QCOMPARE(ReportKindOf(QStringLiteral("team report")), ReportKind::TeamReport);
    QCOMPARE(ReportKindOf(QStringLiteral("Team Reports")), ReportKind::Other);
    // A combination agg without member aggs.
    db::exec(QStringLiteral("INSERT INTO ComboAgg (gComboAggKey, gShootKey, Name) VALUES "
                            "('{5A200000-0000-0000-0000-000000000001}', ?, 'Two Gun')"),
             {kShoot});
    // A combination agg with no ComboAgg_Agg rows has no aggs.
    QVERIFY(!ComboAggHasAggs(QStringLiteral("{5A200000-0000-0000-0000-000000000001}")));
    db::exec(QStringLiteral("INSERT INTO ComboAgg_Agg (gComboAggKey, gAggKey) VALUES "
                            "('{5A200000-0000-0000-0000-000000000001}', ?)"),
             {kAgg});
    // One member row is enough to count as having aggs.
    QVERIFY(ComboAggHasAggs(QStringLiteral("{5A200000-0000-0000-0000-000000000001}")));
    db::exec(QStringLiteral("DELETE FROM ComboAgg"));
    // This report key maps to the team template's file name.
    QCOMPARE(GetReportFileName(QStringLiteral("{4F6E437D-2075-48E6-A695-08F6EFEFDA1B}")),
             QStringLiteral("TeamSummary.rpt"));
    QCOMPARE(GetReportFileName(QStringLiteral("{00000000-0000-0000-0000-000000000000}")), QString());
    QVERIFY(m_scope.msgs().shown.isEmpty());
}

void TestScoringReports::longestValuesPrintWhole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("prep");
    // The name as the rank, sign-up, combination, team and mailing reports print it (first, last,
    // suffix). lastFirst is the listing's form.
    const QString firstLast = kLongFirst + QLatin1Char(' ') + kLongLast + QStringLiteral(" III");
    const QString lastFirst = kLongLast + QStringLiteral(", ") + kLongFirst + QStringLiteral(" III");
    QTest::addColumn<QStringList>("texts");
    for (const char* f : {"5MatchRank.rpt", "8MatchRank.rpt", "5MatchRankByCompNo.rpt", "8MatchRankByCompNo.rpt"})
        QTest::newRow(f) << f << "rank" << QStringList{firstLast};
    QTest::newRow("listing by number") << "CompetitorListByCompNo.rpt" << "by number" << QStringList{lastFirst};
    QTest::newRow("listing by name") << "CompetitorListByName.rpt" << "by name" << QStringList{lastFirst};
    QTest::newRow("mailing labels") << "MailingLabels.rpt" << "labels"
                                    << QStringList{firstLast, kLongCompany, kLongAddress1, kLongAddress2,
                                                   kLongCity + QLatin1Char(' ') + kLongState + QLatin1Char(' ') +
                                                       kLongZip};
    QTest::newRow("sign-up list") << "FlagSharingSignup.rpt" << "signup" << QStringList{firstLast};
    // Eight member aggs: the name column has no spare room.
    for (const char* f : {"ComboAggByRank.rpt", "ComboAggByName.rpt", "ComboAggByCompNo.rpt"})
        QTest::newRow(f) << f << "combo" << QStringList{firstLast};
    // The team report gets the long company as its team name, and the name as its shooter.
    QTest::newRow("team report") << "TeamSummary.rpt" << "team" << QStringList{firstLast, kLongCompany};
    // The target labels get a 50-character shoot name.
    QTest::newRow("target labels") << "TargetLabels.rpt" << "target"
                                   << QStringList{QStringLiteral("Fredericksburg Winter Benchrest Championships 2024")};
}

// A label and each report with the longest name and address that the
// editors take show them whole.
void TestScoringReports::longestValuesPrintWhole()
{
    QFETCH(QString, file);
    QFETCH(QString, prep);
    QFETCH(QStringList, texts);
    giveLongestValues();
    // Each row's preparation fills the table its template reads.
    if (prep == QLatin1String("rank")) {
        PrepAggReport(kAgg);
    } else if (prep == QLatin1String("by number")) {
        PrepCompetitorListByNumberReport(kAgg);
    } else if (prep == QLatin1String("by name")) {
        PrepCompetitorListByNameReport(kShoot);
    } else if (prep == QLatin1String("labels")) {
        PrepMailingList(kShoot);
    } else if (prep == QLatin1String("signup")) {
        PrepFlagSharingSignupList(kShoot, 8);
    } else if (prep == QLatin1String("combo")) {
        // A combination row under the long name with eight member aggs.
        fillComboRow(texts.first(), 8);
        CreateComboAggByNameQuery();
    } else if (prep == QLatin1String("team")) {
        makeTeamShooterTable();
        // The long name goes in as the shooter and the long company as the team name.
        db::exec(QStringLiteral("INSERT INTO TeamShooterQuery VALUES ('k', 'Spring Open', '2024-06-05', '2024-06-07', "
                                "'Two Gun', 101, '4 Man Teams', ?, 0.25, ?, 'T1', ?, 0.25, 1)"),
                 {texts[0], texts[1], kShoot});
    } else if (prep == QLatin1String("target")) {
        // Three benches are enough for one sheet of labels.
        BuildTargetLabels(texts.first(), {kAgg}, 1, 1, 1, 3);
    }
    // On failure, the message shows the prompt of the first message that was shown.
    QVERIFY2(m_scope.msgs().shown.isEmpty(),
             qPrintable(m_scope.msgs().shown.isEmpty() ? QString() : m_scope.msgs().shown.first().prompt));
    const QString path = render(file);
    // The team table is dropped before any check, so a failing check cannot leave it behind.
    if (prep == QLatin1String("team"))
        db::exec(QStringLiteral("DROP TABLE TeamShooterQuery"));
    QVERIFY(!path.isEmpty());
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    verifyWhole(path, texts);
}

// A combination agg of two aggs gives the six agg columns it does not use
// to the name: a name that takes two lines beside eight aggs takes one.
void TestScoringReports::spareAggColumnsWidenTheName()
{
    // 30 characters, a blank and 30 more: 61 characters in all.
    const QString name = kLongFirst.left(30) + QLatin1Char(' ') + kLongLast.left(30);
    // Answers the number of distinct lines the name's words sit on, -1 if the render failed, or -2
    // if the last member agg is not just left of "Grand".
    auto linesOfName = [&](int aggs) -> int {
        fillComboRow(name, aggs);
        const QString path = render(QStringLiteral("ComboAggByRank.rpt"));
        if (path.isEmpty())
            return -1;
        const QList<Box> words = pdfBoxes(path);
        QSet<int> tops;
        // Only name words longer than three characters count, and tops are rounded to whole points
        // so that the words of one line count once.
        for (const Box& w : words)
            if (name.contains(w.text) && w.text.size() > 3)
                tops << qRound(w.y);
        // The member aggs stay in their order, the last beside the grand agg.
        const auto last = std::find_if(words.begin(), words.end(),
                                       [&](const Box& w) { return w.text == QStringLiteral("LV%1").arg(aggs); });
        const auto grand = std::find_if(words.begin(), words.end(), [](const Box& w) { return w.text == "Grand"; });
        // "Grand" must stand right of the last member agg and at most 60 points past it.
        if (last == words.end() || grand == words.end() || grand->x - last->x > 60 || grand->x < last->x)
            return -2;
        return int(tops.size());
    };
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    // Eight aggs squeeze the name onto two lines, while two aggs give it room for one.
    QCOMPARE(linesOfName(8), 2);
    QCOMPARE(linesOfName(2), 1);
}

// A group above the shoot's bench count (benches lowered after the groups
// were formed) is still listed with its members.
void TestScoringReports::signupListKeepsGroupsAboveBenches()
{
    // The fixture's groups run 1 to 3, above the two benches now set.
    db::exec(QStringLiteral("UPDATE Shoot SET Benches = 2 WHERE gShootKey = ?"), {kShoot});
    PrepFlagSharingSignupList(kShoot, 2);
    QVERIFY(m_scope.msgs().shown.isEmpty());
    QCOMPARE(rowTexts(QStringLiteral("SELECT Bench FROM FlagSharingTemp ORDER BY rowid"),
                      [](const QSqlQuery& q) { return q.value(0).toString(); }),
             (QStringList{"Group 1", "Group 2", "Group 3"}));
    // Evans, the sole member of group 3, is still listed.
    QCOMPARE(db::scalar(QStringLiteral("SELECT Shooter1 FROM FlagSharingTemp WHERE Bench = 'Group 3'")).toString(),
             QStringLiteral("Eve Evans "));
    // A bench count above the highest group: a row for each bench.
    db::exec(QStringLiteral("UPDATE Shoot SET Benches = 5 WHERE gShootKey = ?"), {kShoot});
    // Five benches give rows for the empty groups 4 and 5 too.
    PrepFlagSharingSignupList(kShoot, 2);
    QCOMPARE(tableRows(QStringLiteral("FlagSharingTemp")), 5);
    // A group number far above the benches (from a file): the benches' groups
    // and that one, no empty rows between.
    db::exec(QStringLiteral("UPDATE Matches SET FlagRotation = 30000 WHERE gShooterKey = ?"), {shooterKey(202)});
    // Evans now sits alone in group 30000, so group 3 is empty and shows a sign-up line.
    PrepFlagSharingSignupList(kShoot, 2);
    QVERIFY(m_scope.msgs().shown.isEmpty());
    // Groups 1 to 5 come from the benches, then 30000 follows at once with no rows for the numbers
    // between.
    QCOMPARE(rowTexts(QStringLiteral("SELECT Bench, Shooter1 FROM FlagSharingTemp ORDER BY rowid"),
                      [](const QSqlQuery& q) { return q.value(0).toString() + QLatin1Char('|') + q.value(1).toString(); }),
             (QStringList{"Group 1|Bob Adams JR", "Group 2|Ann Baker ", "Group 3|" + SignupLine(),
                          "Group 4|" + SignupLine(), "Group 5|" + SignupLine(), "Group 30000|Eve Evans "}));
    int pages = 0;
    const QString path = render(QStringLiteral("FlagSharingSignup.rpt"), {}, &pages);
    QVERIFY(!path.isEmpty());
    // One page shows that the empty numbers between 5 and 30000 got no rows.
    QCOMPARE(pages, 1);
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    verifyOrder(pdfLayoutText(path), {"Group 1", "Group 5", "Group 30000", "Eve Evans"});
}

void TestScoringReports::byNameReportsReadInNameOrder_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("names"); // the last names of 101, 102, 103, 201 and 202
    QTest::addColumn<QStringList>("order");
    // Turns a UTF-8 literal into a QString, for the accented names below.
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    // Each set gives the last names of 101, 102, 103, 201 and 202 in that order, then the order in
    // which they must read.
    const struct {
        const char* tag;
        QStringList names;
        QStringList order;
    } sets[] = {
        {"accents and case", {"Zimmer", "de Groot", "Baker", u("\xC3\x85ngstr\xC3\xB6m"), u("M\xC3\xBCller")},
         {u("\xC3\x85ngstr\xC3\xB6m"), "Baker", "de Groot", u("M\xC3\xBCller"), "Zimmer"}},
        // Equal but for the accent or the case: the accent, then the case
        // decides (the first names agree, as the listing reads the whole name).
        {"equal keys", {"Ostrom", u("M\xC3\xBCller"), "Muller", u("\xC3\x98ster"), "muller"},
         {"Muller", u("M\xC3\xBCller"), "muller", u("\xC3\x98ster"), "Ostrom"}},
        // A blank before a hyphen before a letter.
        {"hyphens and particles", {"Zeller", "Vance", "van Dyke", "Van-Dyke", u("\xC3\x84" "bi")},
         {u("\xC3\x84" "bi"), "van Dyke", "Van-Dyke", "Vance", "Zeller"}},
    };
    const struct {
        const char* tag;
        const char* file;
    } reports[] = {{"listing by name", "CompetitorListByName.rpt"},
                   {"labels by last name", "MailingLabels.rpt"},
                   {"combination by name", "ComboAggByName.rpt"}};
    // Three reports × three sets give nine rows, each tagged with the report and the set.
    for (const auto& r : reports)
        for (const auto& n : sets)
            QTest::addRow("%s, %s", r.tag, n.tag) << QString::fromLatin1(r.file) << n.names << n.order;
}

// Accented letters sort with their base letters and case is ignored, in
// the preparation's order and in the template's sort alike.
void TestScoringReports::byNameReportsReadInNameOrder()
{
    QFETCH(QString, report);
    QFETCH(QStringList, names);
    QFETCH(QStringList, order);
    const struct {
        int number;
        const char* first;
    } people[] = {{101, "Zoe"}, {102, "Dirk"}, {103, "Ben"}, {201, "Anders"}, {202, "Max"}};
    // names[i] becomes the last name of people[i], each with a distinct first name.
    for (int i = 0; i < 5; ++i)
        db::exec(QStringLiteral("UPDATE Shooter SET LastName = ?, FirstName = ?, Suffix = '' WHERE gShooterKey = ?"),
                 {names[i], QString::fromUtf8(people[i].first), shooterKey(people[i].number)});
    // Only the mailing labels need sort fields set; the other templates sort as they stand.
    std::function<void(ReportControl&)> setup;
    if (report == QLatin1String("CompetitorListByName.rpt")) {
        PrepCompetitorListByNameReport(kShoot);
    } else if (report == QLatin1String("MailingLabels.rpt")) {
        PrepMailingList(kShoot);
        // By last name, then by first name.
        setup = [](ReportControl& c) {
            c.setSortField(0, QStringLiteral("+{MailingLabels.LastName}"));
            c.setSortField(1, QStringLiteral("+{MailingLabels.FirstName}"));
        };
    } else {
        db::exec(QStringLiteral("DELETE FROM ComboAggReport"));
        // Combination rows show first, then last name, all at rank 1, so only the template's name
        // order decides.
        for (int i = 0; i < 5; ++i)
            db::exec(QStringLiteral("INSERT INTO ComboAggReport (ComboAggName, gShooterKey, ShooterName, Agg1, "
                                    "AggAbbrev1, GrandAgg, Rank, CompetitorNumber, ShootName) "
                                    "VALUES ('Two Gun', ?, ?, 0.25, 'LV', 0.25, 1, ?, 'Spring Open')"),
                     {shooterKey(people[i].number), QString::fromUtf8(people[i].first) + QLatin1Char(' ') + names[i],
                      people[i].number});
        CreateComboAggByNameQuery();
    }
    QVERIFY(m_scope.msgs().shown.isEmpty());
    const QString path = render(report, setup);
    QVERIFY(!path.isEmpty());
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    // Labels run across the sheet: read them in the order of their places.
    QList<Box> words = pdfBoxes(path);
    // Words are put in lines by rounded top, then left to right, so labels across the sheet read
    // in their sheet order.
    std::stable_sort(words.begin(), words.end(), [](const Box& a, const Box& b) {
        return qRound(a.y) != qRound(b.y) ? a.y < b.y : a.x < b.x;
    });
    QStringList seen;
    for (const Box& w : std::as_const(words)) {
        // Commas come off so that the listing's "Last," reads as the last name.
        const QString word = QString(w.text).remove(QLatin1Char(','));
        // A word longer than one character counts for the first name in the order that it begins
        // and that is not yet seen. "Baker" marks Baker once however often it prints.
        for (const QString& name : order)
            if (word.size() > 1 && name.startsWith(word) && !seen.contains(name))
                seen << name;
    }
    // The names must be seen in exactly the expected order.
    QCOMPARE(seen, order);
}

// Runs the class's tests with QtTest's own main.
QTEST_MAIN(TestScoringReports)
#include "tst_scoringreports.moc"
