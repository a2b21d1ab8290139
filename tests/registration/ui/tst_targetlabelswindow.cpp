// The target label window: the shoot's aggs and benches on opening, the
// refusals of Print in their order, and the labels built and previewed.
#include "../../scoring/scoringfixture.h"
#include "dialoganswers.h"
#include "platform/connection.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/forms.h"
#include "platform/ui/reportpreview.h"
#include "registration/ui/targetlabelswindow.h"
#include "uitestsupport.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace vl;
using namespace vl::test;

namespace {

frmTargetLabels* form()
{
    // The window is a single instance looked up on every call, so a helper never holds a pointer
    // to a closed window; once the window closes this returns null, which printerCancelled waits
    // for.
    return frmTargetLabels::instance();
}

// Finds a line edit in the current window by its object name.
QLineEdit* box(const char* name)
{
    return child<QLineEdit>(form(), QString::fromLatin1(name));
}

// Counts rows in the TargetLabels table, which Print fills before it asks for a printer or a
// preview.
int labels()
{
    return tableRows(QStringLiteral("TargetLabels"));
}

} // namespace

class TestTargetLabelsWindow : public WindowTest {
    Q_OBJECT

private slots:
    void opens();
    void refusals_data();
    void refusals();
    void noAggSelected();
    void printPreview();
    void printerCancelled();
    void printToPdf();

private:
    // Runs once for the class: copies the report definition into the test folder, installs the
    // report front end and sets where a preview writes its PDF, which printPreview then checks
    // for.
    void fillClass() override
    {
        QVERIFY(QFile::copy(QStringLiteral(VORLANE_REPORTS_DIR "/TargetLabels.rpt"),
                            m_folder->file(QStringLiteral("TargetLabels.rpt"))));
        installQtReportFrontEnd();
        m_print.pdf = m_folder->file(QStringLiteral("labels.pdf"));
    }
    // Runs before each test: bench range 3 to 12 goes into the shoot so the bench boxes can show
    // it, and old labels and recorded print requests are cleared so counts start at zero; then the
    // window is opened for kShoot.
    void fillEach() override
    {
        fillShoot(5, 100, true, {"101 - 0.1"});
        db::exec(QStringLiteral("UPDATE Shoot SET FirstBench = 3, LastBench = 12"));
        db::exec(QStringLiteral("DELETE FROM TargetLabels"));
        m_print.asked.clear();
        frmTargetLabels::ShowForm(kShoot);
        QVERIFY(form());
    }

    // Records each print request as "kind|title" in asked, and holds the preview PDF path and the
    // optional printTo file.
    PrintAnswers m_print;
};

void TestTargetLabelsWindow::opens()
{
    QCOMPARE(form()->windowTitle(), QStringLiteral("Print Target Labels"));
    QCOMPARE(child<QLabel>(form(), QStringLiteral("lblShootName"))->text(), QStringLiteral("Spring Open"));
    // The relay boxes show 1 to 2 from the filled shoot, and the bench boxes show 3 to 12 from the
    // UPDATE.
    QCOMPARE(box("txtFromRelay")->text(), QStringLiteral("1"));
    QCOMPARE(box("txtToRelay")->text(), QStringLiteral("2"));
    QCOMPARE(box("txtFirstBench")->text(), QStringLiteral("3"));
    QCOMPARE(box("txtLastBench")->text(), QStringLiteral("12"));
    auto* aggs = child<QListWidget>(form(), QStringLiteral("lstAggs"));
    QCOMPARE(aggs->count(), 2);
    QCOMPARE(aggs->item(0)->text(), QStringLiteral("LV - Light Varmint"));
    // Every agg starts selected.
    QCOMPARE(aggs->selectedItems().size(), 2);
    // Digits only.
    box("txtFirstBench")->setFocus();
    box("txtFirstBench")->clear();
    // Typing "1a-2" leaves "12": the letter and the minus sign are dropped.
    QTest::keyClicks(box("txtFirstBench"), QStringLiteral("1a-2"));
    QCOMPARE(box("txtFirstBench")->text(), QStringLiteral("12"));
}

void TestTargetLabelsWindow::refusals_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    // Each row sets the four boxes in the order of names below, then gives the one message title
    // expected and the box that should get focus.
    QTest::newRow("from relay") << QStringList{"", "2", "1", "10"} << "Invalid Relay From" << "txtFromRelay";
    QTest::newRow("to relay") << QStringList{"1", "0", "1", "10"} << "Invalid Relay To" << "txtToRelay";
    QTest::newRow("bench range") << QStringList{"1", "2", "11", "10"} << "Invalid Bench Range" << "txtFirstBench";
    // From 2 and To 1 are each valid on their own, but From is above To, so the range is refused
    // and focus returns to the From box.
    QTest::newRow("relay range") << QStringList{"2", "1", "1", "10"} << "Invalid Relay Range" << "txtFromRelay";
}

void TestTargetLabelsWindow::refusals()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    // This old row must survive, which shows that a refusal returns before the table is rebuilt.
    db::exec(QStringLiteral("INSERT INTO TargetLabels (\"Label\", ShootName) VALUES ('old', 'old')"));
    const char* names[] = {"txtFromRelay", "txtToRelay", "txtFirstBench", "txtLastBench"};
    for (int i = 0; i < 4; ++i)
        box(names[i])->setText(boxes[i]);
    // The window must be active, or setting focus on the offending box would not show in
    // QApplication::focusWidget.
    form()->activateWindow();
    child<QPushButton>(form(), QStringLiteral("cmdPrint"))->click();
    QCOMPARE((**m_msgs).titles(), QStringList{title});
    // QTRY polls because the focus change may arrive through the event loop.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box(qPrintable(focus))));
    // Nothing built, nothing printed.
    QCOMPARE(labels(), 1);
    QVERIFY(m_print.asked.isEmpty());
}

void TestTargetLabelsWindow::noAggSelected()
{
    child<QListWidget>(form(), QStringLiteral("lstAggs"))->clearSelection();
    child<QPushButton>(form(), QStringLiteral("cmdPrint"))->click();
    QCOMPARE((**m_msgs).titles(), QStringList{QStringLiteral("No Aggs Selected")});
    QCOMPARE((**m_msgs).last()->prompt, QStringLiteral("You must select at least one agg !"));
    QCOMPARE(labels(), 0);
}

void TestTargetLabelsWindow::printPreview()
{
    // Only the second agg; relays 1 to 2, benches 3 to 12.
    child<QListWidget>(form(), QStringLiteral("lstAggs"))->item(0)->setSelected(false);
    child<QCheckBox>(form(), QStringLiteral("chkPreview"))->setChecked(true);
    child<QPushButton>(form(), QStringLiteral("cmdPrint"))->click();
    QVERIFY((**m_msgs).shown.isEmpty());
    QCOMPARE(m_print.asked, QStringList{QStringLiteral("ReportPreview|Spring Open Target Labels")});
    // One agg, 6 rows for each relay and bench, 2 relays and 10 benches (3 to 12 inclusive): 6 × 2
    // × 10 = 120 rows.
    QCOMPARE(labels(), 6 * 2 * 10);
    QVERIFY(QFile::exists(m_folder->file(QStringLiteral("labels.pdf"))));
}

void TestTargetLabelsWindow::printerCancelled()
{
    child<QPushButton>(form(), QStringLiteral("cmdPrint"))->click();
    // Preview is unticked by default, so Print asks for a printer instead.
    QCOMPARE(m_print.asked, QStringList{QStringLiteral("SelectPrinter|Spring Open Target Labels")});
    // The table is refilled, nothing prints.
    QCOMPARE(labels(), 2 * 6 * 2 * 10);
    QVERIFY((**m_msgs).shown.isEmpty());
    child<QPushButton>(form(), QStringLiteral("cmdCancel"))->click();
    // Cancel closes the window; the close may be deferred, so QTRY waits until instance() is null.
    QTRY_VERIFY(!form());
}

// Preview unticked and a printer that writes a PDF file: the sheet is in it.
void TestTargetLabelsWindow::printToPdf()
{
    // With printTo set, the printer answer writes the job to this PDF file.
    m_print.printTo = m_folder->file(QStringLiteral("printed.pdf"));
    // An old file is removed so the later existence check reflects only this print.
    QFile::remove(m_print.printTo);
    child<QPushButton>(form(), QStringLiteral("cmdPrint"))->click();
    // Cleared at once so that no later print in this test writes to the file.
    m_print.printTo.clear();
    QVERIFY((**m_msgs).shown.isEmpty());
    QCOMPARE(m_print.asked, QStringList{QStringLiteral("SelectPrinter|Spring Open Target Labels")});
    QVERIFY(QFile::exists(m_folder->file(QStringLiteral("printed.pdf"))));
    // The text check runs only where a PDF-to-text tool exists; L-103-1 must appear in the printed
    // layout.
    if (havePdfToText())
        QVERIFY(pdfLayoutText(m_folder->file(QStringLiteral("printed.pdf"))).contains(QStringLiteral("L-103-1")));
}

QTEST_MAIN(TestTargetLabelsWindow)
#include "tst_targetlabelswindow.moc"
