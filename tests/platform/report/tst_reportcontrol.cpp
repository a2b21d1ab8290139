// The report print control, its templates and the renderer: the rank
// templates rendered to PDF and read back as text, and the control's errors.
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/report/reportcontrol.h"
#include "pdfwords.h"
#include "testsupport.h"

#include <QFile>
#include <QPageRanges>
#include <QPdfWriter>
#include <QtTest>

using namespace vl;
using namespace vl::report;

namespace {

// A front end that paints the preview or the print into a PDF file and
// answers the printer choice from a script.
class PdfFrontEnd : public ReportFrontEnd {
public:
    // Every preview, print and printer choice records its title, so the tests can check which path
    // a run took.
    explicit PdfFrontEnd(QString path) : m_path(std::move(path)) {}
    // Paints the preview straight into the PDF file and remembers whether it was asked to be
    // maximised. The error-text argument is never filled.
    bool preview(const QString& title, bool maximised, const RenderFunction& render, QString*) override
    {
        previews << title;
        lastMaximised = maximised;
        return paint(render);
    }
    // A printer answer names a printer that writes the PDF file; with page
    // ranges set when asked.
    ChosenPrinter choosePrinter(const QString& title) override
    {
        choices << title;
        ChosenPrinter chosen;
        if (printerAnswer.isEmpty())
            return chosen;
        auto pdf = std::make_shared<QPdfWriter>(m_path);
        pdf->setPageRanges(pageRanges);
        chosen.device = pdf;
        chosen.name = printerAnswer;
        return chosen;
    }
    // Prints into the device from choosePrinter with the configured copies, so a printed run also
    // writes the PDF file.
    bool print(QPagedPaintDevice* printer, const QString& title, const RenderFunction& render, QString*) override
    {
        prints << title;
        return render(printer, copies);
    }
    QStringList previews, prints, choices;
    bool lastMaximised = false;
    QString printerAnswer;
    QPageRanges pageRanges;
    PaintCopies copies;

private:
    // The writer is local, so the file is complete once it is destroyed at return.
    bool paint(const RenderFunction& render)
    {
        QPdfWriter pdf(m_path);
        return render(&pdf);
    }
    QString m_path;
};

// One MatchRankReport row. An empty tie or cash string means "none", which the checks test with
// *s.tie != 0 and *s.cash != 0.
struct Shooter {
    int compNo;
    const char* name;
    double m1, m2;
    double agg;
    const char* tie;
    int rank;
    const char* cash;
};

// Rows written in neither rank nor competitor-number order.
const Shooter kShooters[] = {
    {12, "Carl O'Brien", 0.245, 0.301, 0.2730, "T2", 3, ""},
    {7, "Ann Baker", 0.187, 0.250, 0.2185, "", 1, "$"},
    {30, "Dave Evans", 0.310, 0.333, 0.3215, "", 4, ""},
    {3, "Bob Adams", 0.222, 0.324, 0.2730, "T1", 2, "$"},
};

// Clears the table first, so every caller sees exactly the four shooters. All rows are inserted in
// one transaction with the same club, region, range, shoot, aggregate and date, and with DQ set to
// 0.
void fillMatchRankReport()
{
    db::Transaction t;
    db::execute(QStringLiteral("DELETE FROM MatchRankReport"));
    for (const Shooter& s : kShooters) {
        db::execute(QStringLiteral("INSERT INTO MatchRankReport (OrgName, RegionName, RangeNameCityState, ShootName, "
                                   "AggDescription, AggDate, DQ, CompetitorNumber, ShooterName, Match1, Match2, "
                                   "Agg, Tie, Rank, CashOption) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {QStringLiteral("Vorlane Benchrest Club"), QStringLiteral("Northeast"),
                     QStringLiteral("Pine Ridge Range Dover DE"), QStringLiteral("Spring Classic"),
                     QStringLiteral("Light Varmint 100"), QStringLiteral("2026-05-02"), s.compNo,
                     QString::fromUtf8(s.name), s.m1, s.m2, s.agg, QString::fromLatin1(s.tie), s.rank,
                     QString::fromLatin1(s.cash)});
    }
    t.commit();
}

} // namespace

class TestReportControl : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void parseErrors_data();
    void parseErrors();
    void formulaText_data();
    void formulaText();
    void rankTemplates_data();
    void rankTemplates();
    void controlErrors_data();
    void controlErrors();
    void printOrder();
    void paging();
    void fixedBandTextsKeptApart_data();
    void fixedBandTextsKeptApart();

private:
    // Set once per run. Tests that need text read back from a PDF skip that part when pdftotext is
    // missing.
    bool m_havePdfText = false;
};

void TestReportControl::initTestCase()
{
    m_havePdfText = test::havePdfToText();
}

void TestReportControl::parseErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("no table") << "[report]\npage = A4\n" << "names no table";
    QTest::newRow("unknown section") << "[report]\ntable = T\n[body]\n" << "line 3";
    QTest::newRow("key before section") << "table = T\n" << "line 1";
    QTest::newRow("text without bar") << "[report]\ntable = T\n[detail]\ntext = 0 0 10 10 {A}\n" << "line 4";
    // A text entry needs four numbers (position and size) before the bar. Here only two stand
    // before it.
    QTest::newRow("text without size") << "[report]\ntable = T\n[detail]\ntext = 0 0 | {A}\n" << "line 4";
    QTest::newRow("bad option") << "[report]\ntable = T\n[detail]\ntext = 0 0 9 9 wide | x\n" << "wide";
    QTest::newRow("bad sort") << "[report]\ntable = T\nsort = +{A.B.C}\n" << "line 3";
    QTest::newRow("bad page") << "[report]\ntable = T\npage = Tabloid\n" << "Tabloid";
    QTest::newRow("formula twice") << "[report]\ntable = T\n[formulas]\nX = ''\nx = '1'\n" << "line 5";
    QTest::newRow("bad table") << "[report]\ntable = T; DROP\n" << "line 2";
}

void TestReportControl::parseErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    ReportTemplate t;
    QString error;
    QVERIFY(!parseTemplate(text, &t, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

// A doubled apostrophe inside quotes reads as one. An unquoted number comes back as its text. Only
// the first "=" splits name from value, so "A = B" stays whole.
void TestReportControl::formulaText_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("quoted") << "SmallGroup = '207   Ann Baker   0.187'" << "SmallGroup" << "207   Ann Baker   0.187";
    QTest::newRow("doubled apostrophe") << "SmallGroup = 'Carl O''Brien'" << "SmallGroup" << "Carl O'Brien";
    QTest::newRow("empty text") << "SmallGroup = ''" << "SmallGroup" << "";
    QTest::newRow("number") << "RelayCount = 4" << "RelayCount" << "4";
    QTest::newRow("equals in text") << "ShootName = 'A = B'" << "ShootName" << "A = B";
}

void TestReportControl::formulaText()
{
    QFETCH(QString, formula);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QString n, v;
    QVERIFY(splitFormula(formula, &n, &v));
    QCOMPARE(n, name);
    QCOMPARE(v, value);
    // What the windows build reads back the same.
    QVERIFY(splitFormula(name + QStringLiteral(" = ") + quoteFormulaText(value), &n, &v));
    QCOMPARE(v, value);
}

void TestReportControl::rankTemplates_data()
{
    // The first list is rank order (ranks 1 to 4); the second is competitor-number order (3, 7,
    // 12, 30). kShooters is in neither order, so a match can only come from the template's own
    // sort.
    test::addRankTemplateRows({"Ann Baker", "Bob Adams", "Carl O'Brien", "Dave Evans"},
                              {"Bob Adams", "Ann Baker", "Carl O'Brien", "Dave Evans"});
}

void TestReportControl::rankTemplates()
{
    if (!m_havePdfText)
        QSKIP("pdftotext is not installed");
    QFETCH(QString, file);
    QFETCH(QStringList, order);
    test::ProgramFolder folder;
    QVERIFY(folder.isValid());
    // The template is copied into the program folder, which is where GetAppPath() + file below
    // looks for it.
    QVERIFY(QFile::copy(QStringLiteral(VORLANE_REPORTS_DIR "/") + file, folder.file(file)));
    fillMatchRankReport();

    ReportControl control;
    control.reportFileName = GetAppPath() + file;
    // The value holds an apostrophe, so quoteFormulaText must double it for the printed text to
    // read "Ann O'Baker".
    control.setFormula(0, QStringLiteral("SmallGroup = ") + quoteFormulaText(QStringLiteral("7   Ann O'Baker   0.187")));
    const QString pdfPath = folder.file(QStringLiteral("out.pdf"));
    {
        QPdfWriter pdf(pdfPath);
        // renderTo returns the number of pages drawn: four rows fit on one page.
        QCOMPARE(control.renderTo(&pdf), 1);
    }
    QCOMPARE(control.lastErrorNumber(), 0);
    const QString text = test::pdfLayoutText(pdfPath);
    QVERIFY(text.contains(QStringLiteral("Spring Classic")));
    QVERIFY(text.contains(QStringLiteral("Light Varmint 100")));
    QVERIFY(text.contains(QStringLiteral("Small group:")));
    // The small-group text as the formula carries it (the text form closes up
    // the blanks).
    QVERIFY2(text.simplified().contains(QStringLiteral("Small group: 7 Ann O'Baker 0.187")), qPrintable(text));
    int at = -1;
    for (const QString& name : order) {
        // Each search starts after the previous name's position, so a name printed earlier than
        // expected fails the next > at check.
        const int next = text.indexOf(name, at + 1);
        QVERIFY2(next > at, qPrintable(name + QStringLiteral(" out of order:\n") + text));
        at = next;
    }
    // Each shooter's line holds his rank, tie mark, groups and agg.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const Shooter& s : kShooters) {
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
            return l.contains(QString::fromUtf8(s.name));
        });
        QVERIFY(line != lines.end());
        const QStringList words = line->simplified().split(QLatin1Char(' '));
        // The rank is the first word of the shooter's line; for example, Ann Baker's line starts
        // with "1".
        QCOMPARE(words.first(), QString::number(s.rank));
        QVERIFY2(words.contains(QString::number(s.m1, 'f', 3)), qPrintable(*line));
        QVERIFY2(words.contains(QString::number(s.m2, 'f', 3)), qPrintable(*line));
        // The aggregate is checked with four decimals and each match with three; for example,
        // 0.2185 and 0.187 for Ann Baker.
        QVERIFY2(words.contains(QString::number(s.agg, 'f', 4)), qPrintable(*line));
        // An empty tie string never counts as a word, because the simplified line split on spaces
        // has no empty words. So the check holds both when the tie mark is present and when it is
        // absent.
        QCOMPARE(words.contains(QString::fromLatin1(s.tie)), *s.tie != 0);
        QCOMPARE(words.last() == QLatin1String("$"), *s.cash != 0);
    }
}

// Each row sets the template, one formula, one sort field and a selection, with the error number
// expected, 0 meaning success. The "fine" row selects only Carl O'Brien.
void TestReportControl::controlErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("number");
    QTest::newRow("missing template") << "NoSuch.rpt" << "" << "" << "" << int(ReportFileMissing);
    QTest::newRow("unknown formula") << "5MatchRank.rpt" << "Nothing = 'x'" << "" << "" << int(ReportBadFormula);
    QTest::newRow("formula without =") << "5MatchRank.rpt" << "SmallGroup" << "" << "" << int(ReportBadFormula);
    QTest::newRow("unknown column") << "5MatchRank.rpt" << "" << "+{MatchRankReport.Zip}" << ""
                                    << int(ReportBadSortField);
    QTest::newRow("other table") << "5MatchRank.rpt" << "" << "+{MailingLabels.Zip}" << ""
                                 << int(ReportBadSortField);
    QTest::newRow("bad selection") << "5MatchRank.rpt" << "" << "" << "{MatchRankReport.Rank} ~ 3"
                                   << int(ReportBadSelection);
    QTest::newRow("selection column") << "5MatchRank.rpt" << "" << "" << "{Nope} = 3" << int(ReportBadSelection);
    QTest::newRow("fine") << "5MatchRank.rpt" << "SmallGroup = ''" << "-{MatchRankReport.Agg}"
                          << "{MatchRankReport.ShooterName} = 'Carl O''Brien' and {Rank} >= 2" << 0;
}

void TestReportControl::controlErrors()
{
    QFETCH(QString, file);
    QFETCH(QString, formula);
    QFETCH(QString, sort);
    QFETCH(QString, selection);
    QFETCH(int, number);
    test::ProgramFolder folder;
    // Only 5MatchRank.rpt is copied, whatever the row names, so "NoSuch.rpt" is missing.
    QVERIFY(QFile::copy(QStringLiteral(VORLANE_REPORTS_DIR "/5MatchRank.rpt"), folder.file("5MatchRank.rpt")));
    fillMatchRankReport();
    auto frontEnd = std::make_shared<PdfFrontEnd>(folder.file(QStringLiteral("out.pdf")));
    // installReportFrontEnd returns the front end it replaces, which is put back below.
    auto previous = installReportFrontEnd(frontEnd);
    test::MessageScope msgs;

    ReportControl control;
    // A failure left from an earlier print is cleared by the next one.
    control.reportFileName = GetAppPath() + QStringLiteral("Gone.rpt");
    control.printReport();
    QCOMPARE(control.lastErrorNumber(), int(ReportFileMissing));

    control.reportFileName = GetAppPath() + file;
    control.setFormula(0, formula);
    control.setSortField(0, sort);
    control.selectionFormula = selection;
    // true sends the report to the preview; printOrder's false goes through the printer choice
    // instead.
    control.run(true, QStringLiteral("Spring Classic LV"));
    QCOMPARE(control.lastErrorNumber(), number);
    // The error text is empty exactly when the error number is 0.
    QCOMPARE(control.lastErrorString().isEmpty(), number == 0);
    QCOMPARE(frontEnd->previews.size(), number == 0 ? 1 : 0);
    // A box appears only after a failure: success rows expect none, failure rows expect exactly
    // one "Report Error".
    control.showError();
    installReportFrontEnd(previous);
    if (number == 0) {
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(frontEnd->lastMaximised);
        QCOMPARE(frontEnd->previews.first(), QStringLiteral("Spring Classic LV"));
        if (m_havePdfText) {
            const QString text = test::pdfLayoutText(folder.file(QStringLiteral("out.pdf")));
            QVERIFY2(text.contains(QStringLiteral("Carl O'Brien")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("Ann Baker")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("Bob Adams")), qPrintable(text));
        }
    } else {
        QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Report Error")});
        // For example: "Error printing report.", a newline, then "Error" followed by the number, "
        // - " and the control's error text.
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Error printing report.\nError %1 - %2")
                                           .arg(number)
                                           .arg(control.lastErrorString()));
    }
}

void TestReportControl::printOrder()
{
    test::ProgramFolder folder;
    QVERIFY(QFile::copy(QStringLiteral(VORLANE_REPORTS_DIR "/5MatchRank.rpt"), folder.file("5MatchRank.rpt")));
    fillMatchRankReport();
    test::MessageScope msgs;
    ReportControl control;
    control.reportFileName = GetAppPath() + QStringLiteral("5MatchRank.rpt");

    // Without a preview or printer the print fails through the last error.
    control.run(true, QStringLiteral("t"));
    QCOMPARE(control.lastErrorNumber(), int(ReportOutputError));

    auto frontEnd = std::make_shared<PdfFrontEnd>(folder.file(QStringLiteral("out.pdf")));
    auto previous = installReportFrontEnd(frontEnd);
    // A cancelled printer choice prints nothing and clears the last error.
    control.printerName = QStringLiteral("stale");
    control.run(false, QString());
    QVERIFY(control.printerName.isEmpty());
    QVERIFY(frontEnd->prints.isEmpty());
    QCOMPARE(control.lastErrorNumber(), 0);
    // A chosen printer gets the report, the job named with the title.
    frontEnd->printerAnswer = QStringLiteral("Board printer");
    control.run(false, QStringLiteral("Spring Classic LV"));
    // Both runs asked for a printer, and the first one's empty title is recorded too.
    QCOMPARE(frontEnd->choices, QStringList({QString(), QStringLiteral("Spring Classic LV")}));
    QCOMPARE(frontEnd->prints, QStringList{QStringLiteral("Spring Classic LV")});
    QCOMPARE(control.printerName, QStringLiteral("Board printer"));
    QCOMPARE(control.destination, int(ReportControl::ToPrinter));
    QCOMPARE(control.lastErrorNumber(), 0);
    QVERIFY(frontEnd->previews.isEmpty());
    control.showError();
    QVERIFY(msgs->shown.isEmpty());
    installReportFrontEnd(previous);
}

// Rows run over pages: the page header and footer repeat, the report header
// and footer print once, and no row is lost or doubled.
void TestReportControl::paging()
{
    test::ProgramFolder folder;
    QFile f(folder.file(QStringLiteral("Long.rpt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A5 is 595 points high: 595 - 40 margins - 20 footer leaves 535, of which
    // the headers take 30 on page 1 and 10 later: 25, then 26 rows a page.
    f.write("[report]\ntable = MatchRankReport\npage = A5\nmargins = 20 20 20 20\nsort = -{Rank}\n"
            "[reportheader]\nheight = 20\ntext = 0 0 300 20 | Title {ShootName}\n"
            "[pageheader]\nheight = 10\ntext = 0 0 300 10 | Head\n"
            "[detail]\nheight = 20\ntext = 0 0 300 20 | Row {Rank} {ShooterName}\n"
            "[pagefooter]\nheight = 20\ntext = 0 0 300 20 | Page {#Page}\n"
            "[reportfooter]\nheight = 20\ntext = 0 0 300 20 | End {Rank}\n");
    f.close();
    {
        db::Transaction t;
        // Ranks 1 to 60. The template sorts by rank descending, so Row 60 prints first and Row 1
        // last.
        for (int i = 1; i <= 60; ++i)
            db::execute(QStringLiteral("INSERT INTO MatchRankReport (ShootName, ShooterName, Rank) VALUES (?, ?, ?)"),
                        {QStringLiteral("Long"), QStringLiteral("Shooter%1").arg(i), i});
        t.commit();
    }
    ReportControl control;
    control.reportFileName = reportFilePath(QStringLiteral("Long.rpt"));
    const QString pdfPath = folder.file(QStringLiteral("long.pdf"));
    {
        QPdfWriter pdf(pdfPath);
        // 60 rows make 25 on page 1, 26 on page 2 and the remaining 9 on page 3: three pages.
        QCOMPARE(control.renderTo(&pdf), 3);
    }
    QCOMPARE(control.lastErrorNumber(), 0);
    if (!m_havePdfText)
        QSKIP("pdftotext is not installed");
    const QString text = test::pdfLayoutText(pdfPath);
    QCOMPARE(text.count(QStringLiteral("Title Long")), 1);
    QCOMPARE(text.count(QStringLiteral("Head")), 3);
    QCOMPARE(text.count(QStringLiteral("Page ")), 3);
    QVERIFY(text.contains(QStringLiteral("Page 3")));
    QCOMPARE(text.count(QStringLiteral("Row ")), 60);
    // Descending by rank; the report footer takes the last row's fields.
    QVERIFY(text.indexOf(QStringLiteral("Row 60 Shooter60")) < text.indexOf(QStringLiteral("Row 1 Shooter1\n")));
    // The report footer's {Rank} takes the last row printed, rank 1 under the descending sort.
    QVERIFY(text.contains(QStringLiteral("End 1")));
    // pdftotext ends each page with a form feed; the third page holds the
    // last 9 rows and the end line.
    const QStringList pages = text.split(QLatin1Char('\f'));
    QVERIFY(pages.size() >= 3);
    QCOMPARE(pages[0].count(QStringLiteral("Row ")), 25);
    QCOMPARE(pages[1].count(QStringLiteral("Row ")), 26);
    QCOMPARE(pages[2].count(QStringLiteral("Row ")), 9);
    QVERIFY(pages[2].contains(QStringLiteral("End 1")));
}

void TestReportControl::fixedBandTextsKeptApart_data()
{
    // The name's length in characters. Only 200 characters is expected to be cut; 80 characters
    // shrink but stay whole.
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("short: whole") << 20 << false;
    QTest::newRow("shrinks to stand whole") << 80 << false;
    QTest::newRow("too long: shortened") << 200 << true;
}

// A page header and footer cannot grow: a long left text shrinks, and then
// ends with "…", before it reaches the text on its right, which stands
// whole; a short one is drawn as it stands.
void TestReportControl::fixedBandTextsKeptApart()
{
    QFETCH(int, length);
    QFETCH(bool, shortened);
    test::ProgramFolder folder;
    QFile f(folder.file(QStringLiteral("Apart.rpt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Each band holds a left text and a right text in the same 380-point box, so a long left text
    // would run into the right one.
    f.write("[report]\ntable = MatchRankReport\npage = A5\nmargins = 20 20 20 20\nfont = DejaVu Sans, 8\n"
            "[pageheader]\nheight = 10\ntext = 0 0 380 10 left | {ShootName}\n"
            "text = 0 0 380 10 right bold | Results\n"
            "[detail]\nheight = 14\ntext = 0 0 300 14 | Row {Rank}\n"
            "[pagefooter]\nheight = 12\ntext = 0 2 380 10 left italic | {ShootName}\n"
            "text = 0 2 380 10 right italic | Page {#Page}\n");
    f.close();
    QString name;
    // "Winter Benchrest " is repeated and then cut to length; for example, 20 gives "Winter
    // Benchrest Win".
    while (name.size() < length)
        name += QStringLiteral("Winter Benchrest ");
    name = name.left(length).trimmed();
    db::execute(QStringLiteral("INSERT INTO MatchRankReport (ShootName, ShooterName, Rank) VALUES (?, 'A', 1)"),
                {name});
    ReportControl control;
    control.reportFileName = reportFilePath(QStringLiteral("Apart.rpt"));
    const QString pdfPath = folder.file(QStringLiteral("apart.pdf"));
    {
        QPdfWriter pdf(pdfPath);
        QCOMPARE(control.renderTo(&pdf), 1);
    }
    if (!m_havePdfText)
        QSKIP("pdftotext is not installed");
    const QList<test::PdfWord> words = test::pdfWordBoxes(pdfPath);
    for (const QString& right : {QStringLiteral("Results"), QStringLiteral("Page")}) {
        const auto mark =
            std::find_if(words.cbegin(), words.cend(), [&](const test::PdfWord& w) { return w.text == right; });
        QVERIFY2(mark != words.cend(), qPrintable(right));
        const QString shown = test::wordsLeftOf(words, *mark, 3);
        // A failed check inside wordsLeftOf leaves shown unusable, so the test stops there.
        if (QTest::currentTestFailed())
            return;
        if (shortened) {
            // "…" reads back as three dots.
            QVERIFY2(shown.endsWith(QStringLiteral("...")), qPrintable(shown));
            // Without its three dots, the shortened text must still be a start of the full name.
            QVERIFY2(name.startsWith(shown.chopped(3).trimmed()), qPrintable(shown));
        } else {
            QCOMPARE(shown, name);
        }
    }
    // Removes the row this test added.
    db::execute(QStringLiteral("DELETE FROM MatchRankReport"));
}

QTEST_MAIN(TestReportControl)
#include "tst_reportcontrol.moc"
