/*
 * Provides the Qt report front end: a preview window that draws the report through its render
 * function, printer choice and printing. Each entry asks the dialog hook first, and a non-empty
 * hook answer is a PDF path printed to without any window. printOn is shared by the preview's
 * Print button and QtReportFrontEnd::print. It checks the printer, clears stale page ranges and
 * paints copies the device cannot make. The preview window records a drawing failure or print
 * error, and succeeded reports it after the window closes.
 */
#include "platform/ui/reportpreview.h"

#include "platform/ui/dialoghook.h"
#include "platform/ui/forms.h"
#include "platform/ui/textfit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <functional>

namespace vl {

namespace {

// What the dialog hook answers for a report dialog of the kind.
std::optional<QString> askHook(const QString& kind, const QString& title, const QVariantMap& args = {})
{
    DialogRequest request;
    request.kind = kind;
    request.title = title;
    request.args = args;
    return askDialogHook(request);
}

QPrinter* pdfPrinter(const QString& path, const QString& title)
{
    // The caller owns the printer; callers wrap it in a shared or unique pointer.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setDocName(title);
    return printer;
}

// The printer choice: null when cancelled, otherwise the printer as the
// dialog left it.
std::shared_ptr<QPrinter> askPrinter(const QString& title, QWidget* parent)
{
    if (const auto hooked = askHook(QStringLiteral("SelectPrinter"), title)) {
        // An empty hook answer means the choice was cancelled; other text names the PDF file.
        if (hooked->isEmpty())
            return {};
        return std::shared_ptr<QPrinter>(pdfPrinter(*hooked, title));
    }
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(title);
    QPrintDialog dlg(printer.get(), parent);
    dlg.setObjectName(QStringLiteral("dlgPrinter"));
    // The template fixes paper, orientation and margins: the page set-up
    // is not offered.
    dlg.setOption(QAbstractPrintDialog::PrintShowPageSize, false);
    forms::add(&dlg);
    // A dialog that is not accepted answers null, and the printer is freed with its pointer.
    if (runDialog(&dlg) != QDialog::Accepted)
        return {};
    return printer;
}

QString printerLabel(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return printer.outputFileName();
    return printer.printerName();
}

// Prints on the printer as it was set up; the job bears the title.
bool printOn(QPrinter* printer, const QString& title, const report::RenderFunction& render, QString* error)
{
    printer->setDocName(title);
    const QString label = printerLabel(*printer);
    // A PDF printer without a file name is refused before the printer's validity is checked.
    if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty()) {
        *error = QStringLiteral("No file was named for the PDF output");
        return false;
    }
    if (!printer->isValid()) {
        *error = QStringLiteral("The printer %1 is not available").arg(label);
        return false;
    }
    // "All pages" leaves no range behind from an earlier choice.
    if (printer->printRange() == QPrinter::AllPages)
        printer->setPageRanges(QPageRanges());
    // A printer that cannot make copies (a PDF file) gets them painted.
    // Neither kind puts the pages in reverse order itself.
    report::PaintCopies copies;
    if (!printer->supportsMultipleCopies()) {
        // Example: three copies asked of a PDF printer are painted by render as three copies; a
        // printer that makes copies itself leaves count and collate at their defaults.
        copies.count = printer->copyCount();
        copies.collate = printer->collateCopies();
    }
    // Page order is passed in every case, since neither kind of device reverses the pages itself.
    copies.lastPageFirst = printer->pageOrder() == QPrinter::LastPageFirst;
    if (!render(printer, copies)) {
        *error = QStringLiteral("The report could not be printed on %1").arg(label);
        return false;
    }
    return true;
}

} // namespace

ReportPreviewWindow::ReportPreviewWindow(const QString& title, const report::RenderFunction& render,
                                         QWidget* parent)
    : QDialog(parent), m_title(title), m_render(render), m_printer(new QPrinter(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(title);
    m_printer->setDocName(title);
    forms::add(this);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        // On a narrow screen the row gives up the buttons' spare width
        // before any caption is cut.
        b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
        // The minimum is the caption without its mnemonic marker, plus 12 pixels.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(ui::PlainCaption(text)) + 12);
        buttons->addWidget(b);
        return b;
    };
    m_print = button(QStringLiteral("&Print"), QStringLiteral("cmdPrint"));
    m_print->setToolTip(QStringLiteral("Print (Ctrl+P)"));
    QPushButton* first = button(QStringLiteral("&First Page"), QStringLiteral("cmdFirstPage"));
    QPushButton* previous = button(QStringLiteral("P&revious Page"), QStringLiteral("cmdPreviousPage"));
    QPushButton* next = button(QStringLiteral("&Next Page"), QStringLiteral("cmdNextPage"));
    QPushButton* last = button(QStringLiteral("&Last Page"), QStringLiteral("cmdLastPage"));
    QPushButton* zoomIn = button(QStringLiteral("Zoom &In"), QStringLiteral("cmdZoomIn"));
    QPushButton* zoomOut = button(QStringLiteral("Zoom &Out"), QStringLiteral("cmdZoomOut"));
    QPushButton* fit = button(QStringLiteral("Fit &Width"), QStringLiteral("cmdFitWidth"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    buttons->addWidget(m_pageLabel);
    buttons->addStretch();
    QPushButton* close = button(QStringLiteral("&Close"), QStringLiteral("cmdClose"));

    // The preview draws on the window's own printer, not on the one chosen for printing.
    m_pages = new QPrintPreviewWidget(m_printer.get(), this);
    m_pages->setObjectName(QStringLiteral("pvwPages"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_pages, 1);

    connect(m_pages, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
        // Once any drawing fails, m_drawn stays false for the rest of the window's life.
        if (!m_render(p))
            m_drawn = false;
    });
    connect(m_pages, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewWindow::showPage);
    connect(m_print, &QPushButton::clicked, this, &ReportPreviewWindow::printReport);
    auto* shortcut = new QShortcut(QKeySequence::Print, this);
    connect(shortcut, &QShortcut::activated, this, &ReportPreviewWindow::printReport);
    // The preview tells no page change of its own making: the label follows
    // each move.
    const auto goTo = [this](const std::function<int()>& page) {
        // Example: Previous on page 1 stays on max(1, 0) = 1, and Next on the last page stays on
        // the page count.
        return [this, page] {
            m_pages->setCurrentPage(page());
            showPage();
        };
    };
    connect(first, &QPushButton::clicked, m_pages, goTo([] { return 1; }));
    connect(previous, &QPushButton::clicked, m_pages, goTo([this] { return qMax(1, m_pages->currentPage() - 1); }));
    connect(next, &QPushButton::clicked, m_pages,
            goTo([this] { return qMin(m_pages->pageCount(), m_pages->currentPage() + 1); }));
    connect(last, &QPushButton::clicked, m_pages, goTo([this] { return m_pages->pageCount(); }));
    connect(zoomIn, &QPushButton::clicked, m_pages, [this] { m_pages->zoomIn(); });
    connect(zoomOut, &QPushButton::clicked, m_pages, [this] { m_pages->zoomOut(); });
    connect(fit, &QPushButton::clicked, m_pages, &QPrintPreviewWidget::fitToWidth);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Print has the focus first; Tab walks the buttons and the pages, which
    // scroll by key.
    m_print->setFocus();
    // The starting size in pixels, unless the window is maximised by preview.
    resize(900, 700);
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

bool ReportPreviewWindow::succeeded(QString* error) const
{
    // A print error takes precedence over a drawing failure.
    if (!m_error.isEmpty()) {
        *error = m_error;
        return false;
    }
    if (!m_drawn) {
        *error = QStringLiteral("The report could not be drawn");
        return false;
    }
    return true;
}

void ReportPreviewWindow::showPage()
{
    // For example "Page 3 of 10".
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(m_pages->currentPage()).arg(m_pages->pageCount()));
}

void ReportPreviewWindow::printReport()
{
    const std::shared_ptr<QPrinter> printer = askPrinter(m_title, this);
    // A cancelled choice leaves the preview open.
    if (!printer)
        return;
    QString why;
    if (!printOn(printer.get(), m_title, m_render, &why)) {
        // A failed print closes the preview and keeps the error for succeeded.
        m_error = why;
        reject();
        return;
    }
    // A successful print closes the preview.
    accept();
}

bool QtReportFrontEnd::preview(const QString& title, bool maximised, const report::RenderFunction& render,
                               QString* error)
{
    if (const auto hooked =
            askHook(QStringLiteral("ReportPreview"), title, {{QStringLiteral("maximised"), maximised}})) {
        // An empty hook answer counts as success without drawing anything.
        if (hooked->isEmpty())
            return true;
        const std::unique_ptr<QPrinter> printer(pdfPrinter(*hooked, title));
        // Otherwise the report is written to the PDF file named by the hook.
        if (!render(printer.get())) {
            *error = QStringLiteral("Cannot write %1").arg(*hooked);
            return false;
        }
        return true;
    }
    ReportPreviewWindow dlg(title, render, QApplication::activeWindow());
    if (maximised)
        dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    runDialog(&dlg);
    // Closing without printing still reports a drawing failure, if one occurred.
    return dlg.succeeded(error);
}

report::ChosenPrinter QtReportFrontEnd::choosePrinter(const QString& title)
{
    report::ChosenPrinter chosen;
    const std::shared_ptr<QPrinter> printer = askPrinter(title, QApplication::activeWindow());
    // When the choice is cancelled, chosen is returned as constructed; otherwise the shared
    // pointer keeps the printer alive with the caller.
    if (printer) {
        chosen.name = printerLabel(*printer);
        chosen.device = printer;
    }
    return chosen;
}

bool QtReportFrontEnd::print(QPagedPaintDevice* printer, const QString& title, const report::RenderFunction& render,
                             QString* error)
{
    // Only the printers choosePrinter made come here.
    auto* qprinter = dynamic_cast<QPrinter*>(printer);
    // Devices that are not a QPrinter are refused.
    if (!qprinter) {
        *error = QStringLiteral("The output is not a printer");
        return false;
    }
    return printOn(qprinter, title, render, error);
}

void installQtReportFrontEnd()
{
    // Registers a new front end through report::installReportFrontEnd.
    report::installReportFrontEnd(std::make_shared<QtReportFrontEnd>());
}

} // namespace vl
