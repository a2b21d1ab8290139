// The windows' side of the report print control, through the real dialogs:
// the print dialog worked as a user works it (PDF printer, copies, pages),
// the printer it set up reaching the print step as it stands, and the
// preview window's Print button, reached by Tab, by Return and by Ctrl+P.
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/report/reportcontrol.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/reportpreview.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

using namespace vl;
using namespace vl::report;
using namespace vl::test;

namespace {

// Installs a dialog runner while it lives.
class RunnerScope {
public:
    explicit RunnerScope(DialogRunner runner) : m_previous(installDialogRunner(std::move(runner))) {}
    ~RunnerScope() { installDialogRunner(std::move(m_previous)); }

private:
    DialogRunner m_previous;
};

// The pages of a PDF file as pdftotext reads them.
QStringList pdfPages(const QString& path)
{
    QStringList pages = pdfLayoutText(path).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

class TestReportPreview : public WindowTest {
    Q_OBJECT

private slots:
    void dialogPrinter_data();
    void dialogPrinter();
    void dialogCancelled();
    void failedPrint();
    void previewPrintButton();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();
    void pageLabelFollowsThePageShown();

private:
    void fillClass() override
    {
        // Three pages: 25, 26 and 9 rows, each page footed with its number.
        QFile f(m_folder->file(QStringLiteral("Long.rpt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[report]\ntable = MatchRankReport\npage = A5\nmargins = 20 20 20 20\nsort = +{Rank}\n"
                "[reportheader]\nheight = 20\ntext = 0 0 300 20 | Title {ShootName}\n"
                "[pageheader]\nheight = 10\ntext = 0 0 300 10 | Head\n"
                "[detail]\nheight = 20\ntext = 0 0 300 20 | Row {Rank} {ShooterName}\n"
                "[pagefooter]\nheight = 20\ntext = 0 0 300 20 | Page {#Page}\n");
        f.close();
        db::Transaction t;
        db::execute(QStringLiteral("DELETE FROM MatchRankReport"));
        for (int i = 1; i <= 60; ++i)
            db::execute(QStringLiteral("INSERT INTO MatchRankReport (ShootName, ShooterName, Rank) VALUES (?, ?, ?)"),
                        {QStringLiteral("Long"), QStringLiteral("Shooter%1").arg(i), i});
        t.commit();
        installQtReportFrontEnd();
    }
    void fillEach() override
    {
        m_control = std::make_unique<ReportControl>();
        m_control->reportFileName = reportFilePath(QStringLiteral("Long.rpt"));
        m_pdf = m_folder->file(QStringLiteral("printed.pdf"));
        QFile::remove(m_pdf);
    }

    // The printer choice of the preview's Print: the first one cancelled,
    // every later one printing into m_pdf.
    int choosePrinter(QDialog* d, int& shown)
    {
        if (++shown == 1) {
            d->show();
            d->reject();
            return d->result();
        }
        return workPrintDialog(d, {m_pdf});
    }

    std::unique_ptr<ReportControl> m_control;
    QString m_pdf;
};

void TestReportPreview::dialogPrinter_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QStringList>("pages"); // each printed page's footer
    QTest::newRow("all pages") << 1 << 0 << 0 << true << false << QStringList{"Page 1", "Page 2", "Page 3"};
    QTest::newRow("page 2, twice") << 2 << 2 << 2 << true << false << QStringList{"Page 2", "Page 2"};
    QTest::newRow("pages 2 to 3") << 1 << 2 << 3 << true << false << QStringList{"Page 2", "Page 3"};
    QTest::newRow("pages 1 to 2, twice") << 2 << 1 << 2 << true << false
                                         << QStringList{"Page 1", "Page 2", "Page 1", "Page 2"};
    QTest::newRow("pages 1 to 2, twice, uncollated")
        << 2 << 1 << 2 << false << false << QStringList{"Page 1", "Page 1", "Page 2", "Page 2"};
    QTest::newRow("all pages, reversed") << 1 << 0 << 0 << true << true << QStringList{"Page 3", "Page 2", "Page 1"};
    QTest::newRow("pages 2 to 3, twice, reversed")
        << 2 << 2 << 3 << true << true << QStringList{"Page 3", "Page 2", "Page 3", "Page 2"};
    QTest::newRow("pages 1 to 2, twice, uncollated, reversed")
        << 2 << 1 << 2 << false << true << QStringList{"Page 2", "Page 2", "Page 1", "Page 1"};
}

// Preview unticked: the printer the dialog set up prints the report into
// its PDF file, with only the pages asked for, in the order asked for, and
// the report's title.
void TestReportPreview::dialogPrinter()
{
    QFETCH(int, copies);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, collate);
    QFETCH(bool, reverse);
    QFETCH(QStringList, pages);
    int dialogs = 0;
    RunnerScope runner([&](QDialog* d) {
        ++dialogs;
        return workPrintDialog(d, {m_pdf, copies, from, to, collate, reverse});
    });
    m_control->run(false, QStringLiteral("Spring Classic - Long"));
    QCOMPARE(dialogs, 1);
    QCOMPARE(m_control->lastErrorNumber(), 0);
    m_control->showError();
    QVERIFY((**m_msgs).shown.isEmpty());

    // The printer reaches the print step as the dialog left it.
    auto* printer = dynamic_cast<QPrinter*>(m_control->printer.device.get());
    QVERIFY(printer);
    QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer->outputFileName(), m_pdf);
    QCOMPARE(m_control->printerName, m_pdf);
    QCOMPARE(printer->copyCount(), copies);
    QCOMPARE(printer->fromPage(), from);
    QCOMPARE(printer->toPage(), to);
    QCOMPARE(printer->collateCopies(), collate);
    QCOMPARE(printer->docName(), QStringLiteral("Spring Classic - Long"));

    QVERIFY(QFile::exists(m_pdf));
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    const QStringList printed = pdfPages(m_pdf);
    QCOMPARE(printed.size(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(printed[i].contains(pages[i]), qPrintable(printed[i]));
        // The page's own rows: page 2 starts with row 26.
        if (pages[i] == QLatin1String("Page 2"))
            QVERIFY(printed[i].contains(QStringLiteral("Row 26 Shooter26")));
    }
    QCOMPARE(printed.join(QString()).count(QStringLiteral("Title Long")), int(pages.count(QStringLiteral("Page 1"))));
}

// Only a cancelled dialog prints nothing, and says nothing.
void TestReportPreview::dialogCancelled()
{
    RunnerScope runner([](QDialog* d) {
        d->show();
        d->reject();
        return d->result();
    });
    m_control->run(false, QStringLiteral("Long"));
    QVERIFY(!m_control->printer.device);
    QVERIFY(m_control->printerName.isEmpty());
    QCOMPARE(m_control->lastErrorNumber(), 0);
    m_control->showError();
    QVERIFY((**m_msgs).shown.isEmpty());
}

// A print that fails (the file cannot be written, the pages asked for are
// not in the report) is told in the "Report Error" box.
void TestReportPreview::failedPrint()
{
    const QString unwritable = m_folder->file(QStringLiteral("no such folder/out.pdf"));
    {
        DialogHook previous = installDialogHook([&](const DialogRequest& r) -> std::optional<QString> {
            if (r.kind == QLatin1String("SelectPrinter"))
                return unwritable;
            return std::nullopt;
        });
        m_control->run(false, QStringLiteral("Long"));
        installDialogHook(previous);
    }
    QCOMPARE(m_control->lastErrorNumber(), int(ReportOutputError));
    m_control->showError();
    QCOMPARE((**m_msgs).titles(), QStringList{QStringLiteral("Report Error")});
    QVERIFY2((**m_msgs).last()->prompt.contains(unwritable), qPrintable((**m_msgs).last()->prompt));

    (**m_msgs).clear();
    RunnerScope runner([&](QDialog* d) { return workPrintDialog(d, {m_pdf, 1, 5, 6}); });
    m_control->run(false, QStringLiteral("Long"));
    QCOMPARE(m_control->lastErrorNumber(), int(ReportOutputError));
    QVERIFY2(m_control->lastErrorString().contains(QStringLiteral("3 page")), qPrintable(m_control->lastErrorString()));
    m_control->showError();
    QCOMPARE((**m_msgs).titles(), QStringList{QStringLiteral("Report Error")});
}

// The preview's Print button: it has the focus first, Tab comes back to it
// from the last button by way of the pages, and Ctrl+P runs it; a cancelled printer choice
// keeps the preview open, a chosen one prints every page and closes it.
void TestReportPreview::previewPrintButton()
{
    QStringList seen;
    bool tabbed = false;
    bool stayedOpen = false;
    int printDialogs = 0;
    RunnerScope runner([&](QDialog* d) -> int {
        if (auto* preview = qobject_cast<ReportPreviewWindow*>(d)) {
            seen << preview->objectName() + QLatin1Char('|') + preview->windowTitle();
            preview->show();
            QApplication::setActiveWindow(preview);
            if (!QTest::qWaitForWindowActive(preview))
                return QDialog::Rejected;
            if (QApplication::focusWidget() != preview->printButton())
                return QDialog::Rejected;
            // From the last button Tab goes to the pages (which scroll by
            // key) and on to Print.
            child<QPushButton>(preview, QStringLiteral("cmdClose"))->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const bool onPages = preview->pages()->isAncestorOf(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            tabbed = onPages && QApplication::focusWidget() == preview->printButton();
            // Space on the focused button: the printer choice, cancelled.
            QTest::keyClick(preview->printButton(), Qt::Key_Space);
            stayedOpen = preview->isVisible();
            // Ctrl+P: printed, and the preview closes.
            QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
            if (preview->isVisible())
                preview->reject();
            return preview->result();
        }
        return choosePrinter(d, printDialogs);
    });
    m_control->run(true, QStringLiteral("Long Preview"));
    QCOMPARE(seen, QStringList{QStringLiteral("frmReportPreview|Long Preview")});
    QVERIFY(tabbed);
    QVERIFY(stayedOpen);
    QCOMPARE(printDialogs, 2);
    QCOMPARE(m_control->lastErrorNumber(), 0);
    QVERIFY(QFile::exists(m_pdf));
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QCOMPARE(pdfPages(m_pdf).size(), 3);
}

void TestReportPreview::returnPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

// Return on a focused button of the preview presses it, as Space does: on
// Next Page the next page shows, on Print the printer choice opens (the
// first time cancelled, the preview stays; the second time it prints).
void TestReportPreview::returnPressesTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QStringList steps;
    int printDialogs = 0;
    RunnerScope runner([&](QDialog* d) -> int {
        if (auto* preview = qobject_cast<ReportPreviewWindow*>(d)) {
            preview->show();
            QApplication::setActiveWindow(preview);
            if (!QTest::qWaitForWindowActive(preview))
                return QDialog::Rejected;
            auto press = [&](QPushButton* b) {
                b->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            };
            press(child<QPushButton>(preview, QStringLiteral("cmdNextPage")));
            steps << QStringLiteral("page %1").arg(preview->pages()->currentPage());
            press(preview->printButton());
            steps << QStringLiteral("%1 dialog, %2").arg(printDialogs).arg(preview->isVisible() ? "open" : "closed");
            press(preview->printButton());
            steps << QStringLiteral("%1 dialogs, %2").arg(printDialogs).arg(preview->isVisible() ? "open" : "closed");
            if (preview->isVisible())
                preview->reject();
            return preview->result();
        }
        return choosePrinter(d, printDialogs);
    });
    m_control->run(true, QStringLiteral("Long Preview"));
    QCOMPARE(steps, QStringList({"page 2", "1 dialog, open", "2 dialogs, closed"}));
    QCOMPARE(m_control->lastErrorNumber(), 0);
    QVERIFY(QFile::exists(m_pdf));
}

// The page buttons: the label names the page they show.
void TestReportPreview::pageLabelFollowsThePageShown()
{
    QStringList labels;
    RunnerScope runner([&](QDialog* d) -> int {
        auto* preview = qobject_cast<ReportPreviewWindow*>(d);
        if (!preview)
            return QDialog::Rejected;
        preview->show();
        auto* label = child<QLabel>(preview, QStringLiteral("lblPage"));
        labels << label->text();
        for (const char* button : {"cmdNextPage", "cmdNextPage", "cmdNextPage", "cmdPreviousPage", "cmdFirstPage",
                                   "cmdLastPage"}) {
            child<QPushButton>(preview, QString::fromLatin1(button))->click();
            labels << QString::number(preview->pages()->currentPage()) + QLatin1Char('|') + label->text();
        }
        preview->reject();
        return preview->result();
    });
    m_control->run(true, QStringLiteral("Long Preview"));
    QCOMPARE(labels, QStringList({"Page 1 of 3", "2|Page 2 of 3", "3|Page 3 of 3", "3|Page 3 of 3", "2|Page 2 of 3",
                                  "1|Page 1 of 3", "3|Page 3 of 3"}));
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
