// The agg result sheet printed from both score windows through the real
// preparation: a cash-option shooter with the longest names the shooter
// editor takes prints whole, and a preparation that fails prints nothing.
#include "../scoringfixture.h"
#include "platform/connection.h"
#include "platform/report/reportcontrol.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/forms.h"
#include "platform/ui/reportpreview.h"
#include "scoring/ui/scoringgridwindow.h"
#include "scoring/ui/scoringwindow.h"
#include "pdfwords.h"
#include "uitestsupport.h"

#include <QCheckBox>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace vl;
using namespace vl::test;

namespace {

using Grid = frmScoring2;
using One = frmScoring;

const QString kLongFirst = textOfLength(QStringLiteral("Jean-Christophe Maximilian Bartholomew"), 50);
const QString kLongLast = textOfLength(QStringLiteral("Vandenberg-Worthington Ashcroft-Montgomery"), 50);

// The words of the PDF's pages.
QStringList pdfWords(const QString& path)
{
    QStringList words;
    for (const PdfWord& w : pdfWordBoxes(path))
        words << w.text;
    return words;
}

// Every piece of the text (cut after blanks and hyphens, where a line may
// break) is in a word of the pages, as often as asked.
void verifyWhole(const QStringList& words, const QString& text, int times)
{
    static const QRegularExpression breaks(QStringLiteral("(?<=[- ])"));
    for (QString piece : text.split(breaks, Qt::SkipEmptyParts)) {
        piece = piece.trimmed();
        if (piece.isEmpty())
            continue;
        const auto n =
            std::count_if(words.cbegin(), words.cend(), [&](const QString& w) { return w.contains(piece); });
        QVERIFY2(n >= times, qPrintable(QStringLiteral("\"%1\" of \"%2\" shows %3 times").arg(piece, text).arg(n)));
    }
}

} // namespace

class TestScoringPrint : public WindowTest {
    Q_OBJECT

private slots:
    void longCashOptionNamePrintsWhole_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("grid") << "grid";
        QTest::newRow("one competitor") << "one";
    }
    // The sheet printed by a printer that writes a PDF file: heading, every
    // ranked shooter and the cash-option best groups, the long name whole in
    // the result list and in each match he leads.
    void longCashOptionNamePrintsWhole()
    {
        QFETCH(QString, window);
        installQtReportFrontEnd();
        const QString pdf = m_folder->file(QStringLiteral("printed.pdf"));
        const DialogHook previous = installDialogHook([&](const DialogRequest& r) -> std::optional<QString> {
            return r.kind == QLatin1String("SelectPrinter") ? std::optional<QString>(pdf) : std::nullopt;
        });
        fillShoot(5, 100, true, {"101 $ 0.150,0.120,0.130", "102 $ 0.200,0.250,0.300", "103 - 0.100,0.100,0.100"});
        db::exec(QStringLiteral("UPDATE Shooter SET FirstName = ?, LastName = ? WHERE gShooterKey = ?"),
                 {kLongFirst, kLongLast, shooterKey(101)});
        QFile::remove(pdf);
        QWidget* w = nullptr;
        if (window == QLatin1String("grid")) {
            Grid* grid = showForm<Grid>(kAgg);
            w = grid;
            test::child<QCheckBox>(w, QStringLiteral("chkPreview"))->setChecked(false);
            grid->cmdPrint_Click();
        } else {
            One* one = showForm<One>(kAgg);
            w = one;
            test::child<QCheckBox>(w, QStringLiteral("chkPreview"))->setChecked(false);
            one->cmdPrint_Click();
        }
        installDialogHook(previous);
        QVERIFY2((**m_msgs).shown.isEmpty(), qPrintable((**m_msgs).titles().join(QLatin1Char('|'))));
        QVERIFY(forms::unload(w));
        QCOMPARE(tableRows(QStringLiteral("MatchRankReport")), 3);
        // Warm-up, match 1 and match 2: two cash-option shooters each.
        QCOMPARE(tableRows(QStringLiteral("CashOptionSmallGroup")), 5);
        QVERIFY(QFile::exists(pdf));
        if (!havePdfToText())
            QSKIP("pdftotext is not installed");
        const QString text = pdfLayoutText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Spring Open")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Light Varmint")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Cash Option Best Groups")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("F102 L102")) && text.contains(QStringLiteral("F103 L103")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
        // In the result list, and as the best of the warm-up and both matches.
        verifyWhole(pdfWords(pdf), kLongFirst + QLatin1Char(' ') + kLongLast, 4);
    }

    void failedPreparationPrintsNothing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("preview");
        QTest::newRow("grid, preview") << "grid" << true;
        QTest::newRow("grid, printer") << "grid" << false;
        QTest::newRow("one competitor, preview") << "one" << true;
        QTest::newRow("one competitor, printer") << "one" << false;
    }
    // The rank table refuses its rows (a trigger in the database): the
    // failure is told once, and neither a preview nor the printer choice
    // follows, nor a report error.
    void failedPreparationPrintsNothing()
    {
        QFETCH(QString, window);
        QFETCH(bool, preview);
        auto fe = std::make_shared<test::RecordingFrontEnd>();
        report::installReportFrontEnd(fe);
        fillShoot(5, 100, false, {"101 $ ,0.300,0.200", "102 - ,0.250"});
        QWidget* w = window == QLatin1String("grid") ? static_cast<QWidget*>(showForm<Grid>(kAgg))
                                                     : static_cast<QWidget*>(showForm<One>(kAgg));
        QVERIFY(w);
        test::child<QCheckBox>(w, QStringLiteral("chkPreview"))->setChecked(preview);
        // A print that goes through first: the window prints as it should.
        if (auto* grid = qobject_cast<Grid*>(w))
            grid->cmdPrint_Click();
        else
            static_cast<One*>(w)->cmdPrint_Click();
        QCOMPARE(fe->titles.size() + fe->choices, 1);
        QVERIFY((**m_msgs).shown.isEmpty());

        db::exec(QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON MatchRankReport BEGIN "
                                "SELECT RAISE(ABORT, 'refused'); END"));
        if (auto* grid = qobject_cast<Grid*>(w))
            grid->cmdPrint_Click();
        else
            static_cast<One*>(w)->cmdPrint_Click();
        db::exec(QStringLiteral("DROP TRIGGER Refuse"));
        QCOMPARE(fe->titles.size() + fe->choices, 1);
        QCOMPARE((**m_msgs).titles(), QStringList{QStringLiteral("Application Error")});
        QVERIFY((**m_msgs).shown.first().prompt.contains(QStringLiteral("PrepAggReport")));
        QVERIFY((**m_msgs).shown.first().prompt.contains(QStringLiteral("refused")));
        // Nothing of the last print stands in for the result either.
        QCOMPARE(tableRows(QStringLiteral("MatchRankReport")), 0);
        QCOMPARE(tableRows(QStringLiteral("CashOptionSmallGroup")), 0);
        QVERIFY(forms::unload(w));
    }

private:
    void fillClass() override
    {
        for (const char* f : {"5MatchRank.rpt", "5MatchRankByCompNo.rpt", "8MatchRank.rpt", "8MatchRankByCompNo.rpt"})
            QVERIFY(QFile::copy(QStringLiteral(VORLANE_REPORTS_DIR "/") + QLatin1String(f),
                                m_folder->file(QLatin1String(f))));
    }
    void closeEach() override
    {
        QVERIFY(!Grid::instance());
        QVERIFY(!One::instance());
        report::installReportFrontEnd(nullptr);
    }
};

QTEST_MAIN(TestScoringPrint)
#include "tst_scoringprint.moc"
