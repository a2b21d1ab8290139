// The report chooser: the report list, the option frame of each report,
// and Print, which prepares the report and previews it (into a PDF through
// the dialog hook) with its title, or refuses with the report's warning.
#include "../comboaggfixture.h"
#include "../../registration/ui/dialoganswers.h"
#include "platform/connection.h"
#include "platform/report/reportcontrol.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/forms.h"
#include "platform/ui/reportpreview.h"
#include "scoring/ui/reportwindow.h"
#include "uitestsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>
#include <memory>

using namespace vl;
using namespace vl::test;

namespace {

// Every helper reads the report window through this instance, so they all act on the window that
// fillEach opened for the current test.
frmReport* form()
{
    return frmReport::instance();
}

// Looks a widget up by object name under the report form; a miss logs the name and yields null.
template <class T>
T* part(const char* name)
{
    T* w = child<T>(form(), QString::fromLatin1(name));
    if (!w)
        qWarning("no %s", name);
    return w;
}

// The match is exact and case-sensitive on the shown text. A miss fails through QVERIFY2, which
// returns only from this helper, so the calling test goes on with the old report current. The
// tests check the frames straight after this, so the form must react to the current-item change
// alone, without a click.
void chooseReport(const QString& description)
{
    auto* list = part<QListWidget>("lstReport");
    const auto found = list->findItems(description, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(description));
    list->setCurrentItem(found.first());
}

// Uses isHidden, the form's own show or hide choice, so the answer holds whether or not the window
// is on screen yet. The result follows this fixed order, so expected lists must put fraComboAgg
// before fraTeamType.
QStringList visibleFrames()
{
    QStringList out;
    for (const char* f : {"fraComboAgg", "fraAgg", "fraMailingList", "fraFlagSharing", "fraTeamType"}) {
        if (!part<QGroupBox>(f)->isHidden())
            out << QString::fromLatin1(f);
    }
    return out;
}

} // namespace

// The slots rely on fillEach having opened the report window, with fresh data and cleared print
// answers, before each one runs.
class TestReportWindow : public WindowTest {
    Q_OBJECT

private slots:
    void opens();
    // Each _data slot supplies rows that the slot of the same name reads with QFETCH, one run per
    // row.
    void optionFrames_data();
    void optionFrames();
    void wholeDescriptions();
    void printEach_data();
    void printEach();
    void comboAggWithoutAggs();
    void relayCount();
    void relayCountHoldsGroup();
    void mailingLabelSort();
    void emptyOptionList();
    void printerCancelled();
    void enterPrints();
    void printThroughDialog();
    void failedPreparationPrintsNothing_data();
    void failedPreparationPrintsNothing();

private:
    // QFile::copy fails when the target already exists, so the folder must hold no .rpt files of
    // its own before the templates are copied in.
    void fillClass() override
    {
        const QDir templates(QStringLiteral(VORLANE_REPORTS_DIR));
        for (const QString& f : templates.entryList({QStringLiteral("*.rpt")}))
            QVERIFY(QFile::copy(templates.filePath(f), m_folder->file(f)));
        installQtReportFrontEnd();
        // The preview answer writes its PDF here; printPreview and the file checks in the tests
        // look at this one path.
        m_print.pdf = m_folder->file(QStringLiteral("preview.pdf"));
    }
    void fillEach() override
    {
        // Score lines for competitors 101 and 102 on the two aggs; the ranks, names and totals
        // expected in printEach_data come from these rows.
        fillComboAgg({"LV", "HV"}, {"1 101 - 0.2500 0.25", "1 102 - 0.2000 0.2", "2 101 - 0.2400 0.24"});
        // Two benches, with every match on rotation 1: the flag sharing setup that gives the relay
        // preset of 2 checked in optionFrames.
        db::exec(QStringLiteral("UPDATE Shoot SET Benches = 2"));
        db::exec(QStringLiteral("UPDATE Matches SET FlagRotation = 1"));
        // Removes the fixture's own two aggs, so the agg list holds the two that fillComboAgg
        // made, which optionFrames expects with LV first.
        db::exec(QStringLiteral("DELETE FROM Agg WHERE gAggKey IN (?, ?)"), {kAgg, kOtherAgg});
        // One team, Hill Country, replaces any earlier teams; the Team Report row expects it with
        // both shooters.
        db::exec(QStringLiteral("DELETE FROM Team"));
        db::exec(QStringLiteral("INSERT INTO Team (gTeamKey, gShootKey, TeamName, gTeamTypeKey) VALUES "
                                "('{5A500000-0000-0000-0000-000000000001}', ?, 'Hill Country', "
                                "'{19C73329-8874-481B-BE08-7B5C6DEA17A8}')"),
                 {kShoot});
        // Each member row key ends in the competitor number padded to twelve digits, e.g. 101
        // gives {5A600000-0000-0000-0000-000000000101}.
        for (int n : {101, 102})
            db::exec(QStringLiteral("INSERT INTO TeamShooter (gTeamShooterKey, gTeamKey, gShooterKey) VALUES "
                                    "(?, '{5A500000-0000-0000-0000-000000000001}', ?)"),
                     {QStringLiteral("{5A600000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0')), shooterKey(n)});
        // Each test starts with no PDF and no recorded dialogs, so counts such as exactly one
        // preview asked cover only that test's prints.
        QFile::remove(m_print.pdf);
        m_print.asked.clear();
        // If the window does not open, QVERIFY fails here, before any slot runs against a null
        // form.
        frmReport::ShowForm(kShoot);
        QVERIFY(form());
    }
    // Print with preview: answers the PDF's text (empty without pdftotext).
    QString printPreview();

    // Holds the preview PDF path and records each print dialog asked for, as kind and title joined
    // by a bar, e.g. ReportPreview|Team Report - Grand or SelectPrinter|… when preview is off.
    PrintAnswers m_print;
};

// Ticks Preview so the print goes to the preview answer rather than to printer selection. The two
// marker texts let callers such as emptyOptionList tell a refused click from a failed print by
// checking for a leading Print.
QString TestReportWindow::printPreview()
{
    part<QCheckBox>("chkPreview")->setChecked(true);
    auto* print = part<QPushButton>("cmdPrint");
    if (!print->isEnabled())
        return QStringLiteral("Print disabled");
    print->click();
    // A click that leaves the button disabled means the print path did not hand it back; the
    // marker reports that instead of PDF text.
    if (!print->isEnabled())
        return QStringLiteral("Print left disabled");
    // simplified() folds line breaks and runs of spaces into single spaces. That is why the
    // expected texts are written as one line, e.g. "101 L101, F101 102 L102, F102".
    return havePdfToText() && QFile::exists(m_print.pdf) ? pdfLayoutText(m_print.pdf).simplified() : QString();
}

// On opening, the first of the eight reports is selected, only its combination agg frame shows,
// Preview is off and the one combination agg is preselected.
void TestReportWindow::opens()
{
    auto* list = part<QListWidget>("lstReport");
    QCOMPARE(list->count(), 8);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Combination Agg Report by Competitor Number"));
    QVERIFY(list->item(0)->isSelected());
    QCOMPARE(visibleFrames(), QStringList{QStringLiteral("fraComboAgg")});
    QVERIFY(part<QPushButton>("cmdPrint")->isEnabled());
    QVERIFY(!part<QCheckBox>("chkPreview")->isChecked());
    auto* combos = part<QListWidget>("lstComboAgg");
    QCOMPARE(combos->count(), 1);
    QVERIFY(combos->item(0)->isSelected());
}

void TestReportWindow::wholeDescriptions()
{
    // Every report's description shows whole, without scrolling.
    auto* list = part<QListWidget>("lstReport");
    // The list must be at least its widest description plus both frame borders wide, so no row
    // needs a sideways scroll.
    QVERIFY(list->width() >= list->sizeHintForColumn(0) + 2 * list->frameWidth());
    // The combination agg frame must start past the list's right edge, so the two do not overlap.
    QVERIFY(part<QGroupBox>("fraComboAgg")->x() > list->geometry().right());
}

void TestReportWindow::optionFrames_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("widthTwips");
    // widthTwips is the form's width before any widening for this platform; optionFrames divides
    // it by 15, e.g. 9120 / 15 = 608 pixels.
    QTest::newRow("combo by rank") << "Combination Agg Report by Rank" << QStringList{"fraComboAgg"} << 9120;
    QTest::newRow("mailing labels") << "Mailing Labels (Avery 5160 2-5/8 x 1-3 Across)"
                                    << QStringList{"fraMailingList"} << 7575;
    QTest::newRow("listing by number") << "Competitor Listing by Competitor Number" << QStringList{"fraAgg"} << 7575;
    QTest::newRow("flag sharing") << "Flag Sharing Signup List" << QStringList{"fraFlagSharing"} << 7575;
    QTest::newRow("team report") << "Team Report" << QStringList{"fraComboAgg", "fraTeamType"} << 9060;
    // No frame; the width of the report before stays.
    QTest::newRow("listing by name") << "Competitor Listing by Name" << QStringList{} << 9120;
}

void TestReportWindow::optionFrames()
{
    QFETCH(QString, report);
    QFETCH(QStringList, frames);
    QFETCH(int, widthTwips);
    chooseReport(report);
    QCOMPARE(visibleFrames(), frames);
    // A report list widened for this platform's font moves everything
    // beside it by as much.
    const int extra = part<QListWidget>("lstReport")->width() - 3960 / 15;
    QVERIFY(extra >= 0);
    // So does a team type frame widened for the longest team type.
    const int typeExtra =
        report == QLatin1String("Team Report") ? part<QGroupBox>("fraTeamType")->width() - 2040 / 15 : 0;
    QVERIFY(typeExtra >= 0);
    // For the team report this is 9060 / 15 = 604 plus both widenings; integer division also
    // applies to 7575, giving 505.
    QCOMPARE(form()->width(), widthTwips / 15 + extra + typeExtra);
    if (report == QLatin1String("Team Report")) {
        QCOMPARE(part<QListWidget>("lstTeamType")->count(), 6);
        QVERIFY(part<QListWidget>("lstTeamType")->item(0)->isSelected());
        // Beside the team type frame, the combination agg frame starts at 6360 / 15 = 424 pixels,
        // pushed right by both widenings.
        QCOMPARE(part<QGroupBox>("fraComboAgg")->x(), 6360 / 15 + extra + typeExtra);
    }
    // Nothing stands past the window's right edge.
    for (const QString& f : frames)
        QVERIFY2(part<QGroupBox>(qPrintable(f))->geometry().right() < form()->width(), qPrintable(f));
    QVERIFY(part<QPushButton>("cmdPrint")->geometry().right() < form()->width());
    // Among the rows, only "Competitor Listing by Competitor Number" starts this way.
    if (report.startsWith(QLatin1String("Competitor Listing by Competitor"))) {
        auto* aggs = part<QListWidget>("lstAgg");
        QCOMPARE(aggs->count(), 2);
        QCOMPARE(aggs->item(0)->text(), QStringLiteral("LV"));
    }
    if (report == QLatin1String("Flag Sharing Signup List")) {
        // Two shooters on two benches would need one relay, but both
        // share one flag: two.
        QCOMPARE(part<QLineEdit>("txtRelayCount")->text(), QStringLiteral("2"));
        // Read-only, so the up-down is the one way to change the count; its maximum of 8 matches
        // the 1 to 8 rule in relayCount.
        QVERIFY(part<QLineEdit>("txtRelayCount")->isReadOnly());
        QCOMPARE(part<QSpinBox>("udFlagSharingBenchCount")->maximum(), 8);
    }
    if (report.startsWith(QLatin1String("Mailing")))
        QVERIFY(part<QRadioButton>("optZipcode")->isChecked());
    QVERIFY(part<QPushButton>("cmdPrint")->isEnabled());
}

// title is what the print answer receives after ReportPreview|. The part after " - " is the
// combination agg, the agg or the shoot, depending on the report. shows is a run of the simplified
// PDF text.
void TestReportWindow::printEach_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shows");
    QTest::newRow("combo by rank") << "Combination Agg Report by Rank" << "Combination Agg Report by Rank - Grand"
                                   << "1 102 F102 L102 999.9999 0.2000 0.2000";
    QTest::newRow("combo by name") << "Combination Agg Report by Name" << "Combination Agg Report by Name - Grand"
                                   << "Grand - by Name";
    QTest::newRow("combo by number") << "Combination Agg Report by Competitor Number"
                                     << "Combination Agg Report by Competitor Number - Grand"
                                     << "2 101 F101 L101 0.2400 0.2500 0.2450";
    QTest::newRow("listing by number") << "Competitor Listing by Competitor Number"
                                       << "Competitor Listing by Competitor Number - LV" << "101 L101, F101 102 L102, F102";
    QTest::newRow("listing by name") << "Competitor Listing by Name" << "Competitor Listing by Name - Spring Open"
                                     << "L101, F101 101 L102, F102 102";
    QTest::newRow("mailing labels") << "Mailing Labels (Avery 5160 2-5/8 x 1-3 Across)"
                                    << "Mailing Labels - Spring Open" << "F101 L101";
    QTest::newRow("flag sharing") << "Flag Sharing Signup List" << "Flag Sharing Signup List - Spring Open"
                                  << "Spring Open Flag Sharing Signup List - 2 Relays";
    QTest::newRow("team report") << "Team Report" << "Team Report - Grand"
                                 << "1 Hill Country 0.2300 F102 L102 102 0.2000 F101 L101 101 0.2450";
}

// Each report must print with no message box, ask exactly one preview under its title, and leave
// the report control with error number 0.
void TestReportWindow::printEach()
{
    QFETCH(QString, report);
    QFETCH(QString, title);
    QFETCH(QString, shows);
    chooseReport(report);
    const QString text = printPreview();
    // On failure, the titles of the message boxes shown are joined into the failure text.
    QVERIFY2((**m_msgs).shown.isEmpty(), qPrintable((**m_msgs).titles().join(QLatin1Char(','))));
    QCOMPARE(m_print.asked, QStringList{QStringLiteral("ReportPreview|") + title});
    QCOMPARE(form()->control().lastErrorNumber(), 0);
    if (havePdfToText())
        QVERIFY2(text.contains(shows), qPrintable(text));
}

// Covers two refusals with different titles: the form's own check before preparing, "Nothing to
// Report", and the preparation's warning, "Nothing To Report". The comparisons are exact, so the
// capital T matters.
void TestReportWindow::comboAggWithoutAggs()
{
    db::exec(QStringLiteral("DELETE FROM ComboAgg_Agg"));
    chooseReport(QStringLiteral("Combination Agg Report by Rank"));
    printPreview();
    QCOMPARE((**m_msgs).titles(), QStringList{QStringLiteral("Nothing to Report")});
    QCOMPARE((**m_msgs).last()->prompt,
             QStringLiteral("There are no aggs assigned to this combination agg.\n\nYou can add aggs to the "
                            "combination agg on the Shoot Maintenance screen."));
    QVERIFY(m_print.asked.isEmpty());
    // Nothing scored: the preparation's own warning, nothing printed.
    db::exec(QStringLiteral("INSERT INTO ComboAgg_Agg (gComboAggKey, gAggKey) VALUES (?, ?)"), {kComboAgg,
                                                                                                memberAggKey(1)});
    db::exec(QStringLiteral("UPDATE Matches SET Agg = 0"));
    (**m_msgs).clear();
    printPreview();
    QCOMPARE((**m_msgs).titles(), QStringList{QStringLiteral("Nothing To Report")});
    QVERIFY(m_print.asked.isEmpty());
}

void TestReportWindow::relayCount()
{
    // No benches gives a preset relay count of 0, which Print refuses.
    db::exec(QStringLiteral("UPDATE Shoot SET Benches = 0"));
    chooseReport(QStringLiteral("Flag Sharing Signup List"));
    QCOMPARE(part<QLineEdit>("txtRelayCount")->text(), QStringLiteral("0"));
    printPreview();
    QCOMPARE((**m_msgs).titles(), QStringList{QStringLiteral("Invalid Relay Count")});
    QCOMPARE((**m_msgs).last()->prompt, QStringLiteral("The number of relays must be a number between 1 and 8!"));
    QVERIFY(m_print.asked.isEmpty());
    // The up-down raises it; it stops at 8.
    auto* ud = part<QSpinBox>("udFlagSharingBenchCount");
    ud->stepUp();
    QCOMPARE(part<QLineEdit>("txtRelayCount")->text(), QStringLiteral("1"));
    // Ten more steps from 1 would reach 11, but the up-down stops at its maximum of 8.
    for (int i = 0; i < 10; ++i)
        ud->stepUp();
    QCOMPARE(part<QLineEdit>("txtRelayCount")->text(), QStringLiteral("8"));
    (**m_msgs).clear();
    printPreview();
    QVERIFY((**m_msgs).shown.isEmpty());
    QCOMPARE(m_print.asked.size(), 1);
    // Formula 1 carries the relay count into the report's subtitle; printEach sees it as "2
    // Relays".
    QCOMPARE(form()->control().formula(1), QStringLiteral("RelayCount='Flag Sharing Signup List - 8 Relays'"));
}

// Twelve shooters on ten benches need two relays, but a flag-sharing group
// of three needs three: the preset lists the whole group and cannot go
// below it.
void TestReportWindow::relayCountHoldsGroup()
{
    // Adds competitors 103 to 112, making twelve shooters in all.
    for (int n = 103; n <= 112; ++n)
        addScore(QStringLiteral("1 %1 - 0.3000 0.3").arg(n));
    db::exec(QStringLiteral("UPDATE Shoot SET Benches = 10"));
    db::exec(QStringLiteral("UPDATE Matches SET FlagRotation = 0"));
    // Only 101, 102 and 103 share rotation 4, which forms the group of three.
    db::exec(QStringLiteral("UPDATE Matches SET FlagRotation = 4 WHERE CompetitorNumber IN (101, 102, 103)"));
    chooseReport(QStringLiteral("Flag Sharing Signup List"));
    QCOMPARE(part<QLineEdit>("txtRelayCount")->text(), QStringLiteral("3"));
    auto* ud = part<QSpinBox>("udFlagSharingBenchCount");
    // A step down below the group size leaves the preset at 3.
    ud->stepDown();
    QCOMPARE(part<QLineEdit>("txtRelayCount")->text(), QStringLiteral("3"));
    const QString text = printPreview();
    QVERIFY((**m_msgs).shown.isEmpty());
    QCOMPARE(form()->control().formula(1), QStringLiteral("RelayCount='Flag Sharing Signup List - 3 Relays'"));
    // Exactly one Group 4 row must have all three shooter slots filled. Joining the three slots
    // lets each name be found whatever slot it sits in.
    QCOMPARE(countOf("SELECT count(*) FROM FlagSharingTemp WHERE Bench = 'Group 4' AND Shooter1 <> 'N/A' AND "
                     "Shooter2 <> 'N/A' AND Shooter3 <> 'N/A' AND Shooter1 || Shooter2 || Shooter3 LIKE '%F101%' "
                     "AND Shooter1 || Shooter2 || Shooter3 LIKE '%F102%' AND "
                     "Shooter1 || Shooter2 || Shooter3 LIKE '%F103%'"),
             1);
    if (havePdfToText()) {
        for (const char* name : {"F101 L101", "F102 L102", "F103 L103"})
            QVERIFY2(text.contains(QLatin1String(name)), qPrintable(text));
    }
}

// Zip sort fills only the first sort field; last-name sort fills two; a report chosen afterwards
// must find both emptied.
void TestReportWindow::mailingLabelSort()
{
    chooseReport(QStringLiteral("Mailing Labels (Avery 5160 2-5/8 x 1-3 Across)"));
    printPreview();
    QCOMPARE(form()->control().sortField(0), QStringLiteral("+{MailingLabels.Zip}"));
    QCOMPARE(form()->control().sortField(1), QString());
    part<QRadioButton>("optLastFirst")->setChecked(true);
    printPreview();
    QCOMPARE(form()->control().sortField(0), QStringLiteral("+{MailingLabels.LastName}"));
    QCOMPARE(form()->control().sortField(1), QStringLiteral("+{MailingLabels.FirstName}"));
    // Another report starts with the sort fields and formulas emptied.
    chooseReport(QStringLiteral("Competitor Listing by Name"));
    printPreview();
    QCOMPARE(form()->control().sortField(0), QString());
    QCOMPARE(form()->control().sortField(1), QString());
    QVERIFY((**m_msgs).shown.isEmpty());
}

// With no combination aggs the list is empty, yet Print stays enabled. The failure has to come
// from inside the click handler, which the leading-Print check and the procedure name in the
// message confirm.
void TestReportWindow::emptyOptionList()
{
    db::exec(QStringLiteral("DELETE FROM ComboAgg"));
    chooseReport(QStringLiteral("Combination Agg Report by Rank"));
    QCOMPARE(part<QListWidget>("lstComboAgg")->count(), 0);
    const QString result = printPreview();
    QVERIFY2(!result.startsWith(QLatin1String("Print")), qPrintable(result));
    QCOMPARE((**m_msgs).titles(), QStringList{QStringLiteral("Application Error")});
    QVERIFY((**m_msgs).last()->prompt.contains(QStringLiteral("Procedure cmdPrint_Click")));
    QVERIFY(m_print.asked.isEmpty());
}

// Preview is off by default, so Print asks for a printer. The recorded answer prints nothing and
// writes no PDF, with no message shown, and Print is enabled again.
void TestReportWindow::printerCancelled()
{
    chooseReport(QStringLiteral("Competitor Listing by Name"));
    part<QPushButton>("cmdPrint")->click();
    QCOMPARE(m_print.asked, QStringList{QStringLiteral("SelectPrinter|Competitor Listing by Name - Spring Open")});
    QVERIFY((**m_msgs).shown.isEmpty());
    QVERIFY(!QFile::exists(m_print.pdf));
    QVERIFY(part<QPushButton>("cmdPrint")->isEnabled());
}

// Print is the default button: Enter in the report list prints.
void TestReportWindow::enterPrints()
{
    chooseReport(QStringLiteral("Competitor Listing by Name"));
    auto* list = part<QListWidget>("lstReport");
    list->setFocus();
    // The SelectPrinter entry is the proof that Return in the list ran Print.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(m_print.asked, QStringList{QStringLiteral("SelectPrinter|Competitor Listing by Name - Spring Open")});
}

// Preview unticked, the real print dialog set to "Print to File (PDF)":
// the report is written there under its own title.
void TestReportWindow::printThroughDialog()
{
    const QString pdf = m_folder->file(QStringLiteral("printed.pdf"));
    QFile::remove(pdf);
    // An empty hook lets the real print dialog run; the runner fills it in with workPrintDialog to
    // print into pdf and counts the dialogs it sees.
    const DialogHook hooks = installDialogHook({});
    int dialogs = 0;
    const DialogRunner previous = installDialogRunner([&](QDialog* d) {
        ++dialogs;
        return workPrintDialog(d, {pdf});
    });
    chooseReport(QStringLiteral("Competitor Listing by Name"));
    part<QPushButton>("cmdPrint")->click();
    // Both are put back before any check, since a failing QCOMPARE returns at once and would leave
    // them installed.
    installDialogRunner(previous);
    installDialogHook(hooks);
    QCOMPARE(dialogs, 1);
    QVERIFY((**m_msgs).shown.isEmpty());
    QCOMPARE(form()->control().lastErrorNumber(), 0);
    // The control's printer name records the file chosen in the dialog.
    QCOMPARE(form()->control().printerName, pdf);
    QVERIFY(QFile::exists(pdf));
    if (havePdfToText())
        QVERIFY(pdfLayoutText(pdf).simplified().contains(QStringLiteral("L101, F101 101 L102, F102 102")));
    QVERIFY(part<QPushButton>("cmdPrint")->isEnabled());
}

// damage is SQL run between two prints; procedure is the name the Application Error message must
// contain.
void TestReportWindow::failedPreparationPrintsNothing_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("procedure");
    // The trigger aborts every insert into the table put in for %1, so the preparation that fills
    // that table fails.
    const QString refuse = QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                          "'refused'); END");
    QTest::newRow("listing by number") << "Competitor Listing by Competitor Number"
                                       << refuse.arg(QStringLiteral("CompetitorListReport"))
                                       << "PrepCompetitorListByNumberReport";
    QTest::newRow("listing by name") << "Competitor Listing by Name"
                                     << refuse.arg(QStringLiteral("CompetitorListReport"))
                                     << "PrepCompetitorListByNameReport";
    QTest::newRow("mailing labels") << "Mailing Labels (Avery 5160 2-5/8 x 1-3 Across)"
                                    << refuse.arg(QStringLiteral("MailingLabels")) << "PrepMailingList";
    QTest::newRow("flag sharing") << "Flag Sharing Signup List" << refuse.arg(QStringLiteral("FlagSharingTemp"))
                                  << "PrepFlagSharingSignupList";
    // No damage named: a table in the place of the team report's stored
    // query, which cannot then be made again.
    QTest::newRow("team report") << "Team Report" << QString() << "CreateTeamReportQueries";
}

// A report whose preparation fails after an earlier print of it: the
// failure is told, and neither the earlier rows nor an empty sheet are
// previewed; Print is enabled again.
void TestReportWindow::failedPreparationPrintsNothing()
{
    QFETCH(QString, report);
    QFETCH(QString, damage);
    QFETCH(QString, procedure);
    chooseReport(report);
    // The first print must succeed, so earlier rows are left behind for the second, failing print.
    printPreview();
    QVERIFY2((**m_msgs).shown.isEmpty(), qPrintable((**m_msgs).titles().join(QLatin1Char(','))));
    QCOMPARE(m_print.asked.size(), 1);
    QVERIFY(QFile::exists(m_print.pdf));
    QFile::remove(m_print.pdf);
    m_print.asked.clear();

    // The team report's view is turned into a table of the same name and rows.
    if (damage.isEmpty()) {
        // The view's rows kept as a table, which the stored query's drop refuses.
        db::exec(QStringLiteral("CREATE TABLE TeamShooterRows AS SELECT * FROM TeamShooterQuery"));
        db::exec(QStringLiteral("DROP VIEW TeamShooterQuery"));
        db::exec(QStringLiteral("ALTER TABLE TeamShooterRows RENAME TO TeamShooterQuery"));
    } else {
        db::exec(damage);
    }
    printPreview();
    // The damage is undone right after the print, before any check that could end the row early.
    if (damage.isEmpty())
        db::exec(QStringLiteral("DROP TABLE TeamShooterQuery"));
    else
        db::exec(QStringLiteral("DROP TRIGGER Refuse"));
    QCOMPARE((**m_msgs).titles(), QStringList{QStringLiteral("Application Error")});
    QVERIFY2((**m_msgs).last()->prompt.contains(QStringLiteral("Procedure ") + procedure),
             qPrintable((**m_msgs).last()->prompt));
    QVERIFY(m_print.asked.isEmpty());
    // No PDF at all: neither the rows of the first print nor an empty sheet reached the preview.
    QVERIFY(!QFile::exists(m_print.pdf));
    QVERIFY(part<QPushButton>("cmdPrint")->isEnabled());
}

// QTEST_MAIN provides main with a QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
