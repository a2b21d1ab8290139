/*
 * Prints a report from a template file. A single process-wide front end, swapped in by
 * installReportFrontEnd, supplies the printer dialog, the preview window and the printing. prepare
 * loads the template, merges its formulas and sort fields with those set on the control, and reads
 * the rows. renderTo and printReport both use prepare. Failures are stored through fail as a
 * number and a text that showError displays, and each public entry point clears them first.
 */
#include "platform/report/reportcontrol.h"

#include "platform/appenv.h"
#include "platform/messages.h"

#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>

namespace vl::report {

namespace {
std::shared_ptr<ReportFrontEnd>& frontEndSlot()
{
    // A function-local static, so every caller shares the same slot.
    static std::shared_ptr<ReportFrontEnd> slot;
    return slot;
}
} // namespace

std::shared_ptr<ReportFrontEnd> installReportFrontEnd(std::shared_ptr<ReportFrontEnd> frontEnd)
{
    // The previous front end is returned so a caller can put it back.
    std::shared_ptr<ReportFrontEnd> previous = frontEndSlot();
    frontEndSlot() = std::move(frontEnd);
    return previous;
}

std::shared_ptr<ReportFrontEnd> reportFrontEnd()
{
    return frontEndSlot();
}

QString reportFilePath(const QString& fileName)
{
    return GetAppPath() + fileName;
}

// number and error are written only on failure: ReportFileMissing when the path is not a readable
// regular file, ReportFileInvalid when the UTF-8 text does not parse, together with the parser's
// reason.
bool loadTemplate(const QString& path, ReportTemplate* out, int* number, QString* error)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        *number = ReportFileMissing;
        *error = QStringLiteral("Cannot open the report file %1").arg(QFileInfo(path).fileName());
        return false;
    }
    QString why;
    if (!parseTemplate(QString::fromUtf8(f.readAll()), out, &why)) {
        *number = ReportFileInvalid;
        *error = QStringLiteral("Cannot read the report file %1, %2").arg(QFileInfo(path).fileName(), why);
        return false;
    }
    return true;
}

// Overrides are kept by index; an empty formula removes the override at that index.
void ReportControl::setFormula(int index, const QString& formula)
{
    if (formula.isEmpty())
        m_formulas.remove(index);
    else
        m_formulas.insert(index, formula);
}

void ReportControl::setSortField(int index, const QString& field)
{
    if (field.isEmpty())
        m_sortFields.remove(index);
    else
        m_sortFields.insert(index, field);
}

void ReportControl::fail(int number, const QString& text)
{
    m_errorNumber = number;
    m_errorText = text;
}

// Template formulas come first under lowercased names. The control's formulas then replace them,
// but each must name a formula the template has. Sort overrides extend the template's list with
// blanks: a one-entry list with an override at index 2 becomes [entry, "", override]. Blank
// entries skip validation. A blank selectionFormula falls back to the template's selection.
bool ReportControl::prepare(Prepared* out)
{
    int number = 0;
    QString why;
    if (!loadTemplate(reportFileName, &out->tpl, &number, &why)) {
        fail(number, why);
        return false;
    }
    for (const auto& f : out->tpl.formulas)
        out->formulas.insert(f.first.toLower(), f.second);
    for (auto it = m_formulas.cbegin(); it != m_formulas.cend(); ++it) {
        QString name, value;
        if (!splitFormula(it.value(), &name, &value)) {
            fail(ReportBadFormula, QStringLiteral("Formula %1 cannot be read").arg(it.key()));
            return false;
        }
        if (!out->tpl.hasFormula(name)) {
            fail(ReportBadFormula, QStringLiteral("The report has no formula named %1").arg(name));
            return false;
        }
        out->formulas.insert(name.toLower(), value);
    }
    QStringList sort = out->tpl.sort;
    for (auto it = m_sortFields.cbegin(); it != m_sortFields.cend(); ++it) {
        if (it.key() < 0) {
            fail(ReportBadSortField, QStringLiteral("Sort field %1 is out of range").arg(it.key()));
            return false;
        }
        while (sort.size() <= it.key())
            sort << QString();
        sort[it.key()] = it.value();
    }
    for (const QString& s : std::as_const(sort)) {
        QString table, column;
        bool desc = false;
        if (!s.trimmed().isEmpty() && !parseSortField(s, &table, &column, &desc)) {
            fail(ReportBadSortField, QStringLiteral("Cannot read the sort field %1").arg(s));
            return false;
        }
    }
    const QString selection = selectionFormula.trimmed().isEmpty() ? out->tpl.selection : selectionFormula;
    RowsFault fault = RowsFault::Data;
    if (!readReportRows(out->tpl, sort, selection, &out->rows, &why, &fault)) {
        // The kind of row-reading fault picks the error number; anything other than a selection or
        // sort fault is reported as ReportDataError.
        fail(fault == RowsFault::Selection ? ReportBadSelection
             : fault == RowsFault::Sort    ? ReportBadSortField
                                           : ReportDataError,
             why);
        return false;
    }
    return true;
}

int ReportControl::renderTo(QPagedPaintDevice* device)
{
    m_errorNumber = ReportNoError;
    m_errorText.clear();
    Prepared prepared;
    if (!prepare(&prepared))
        return -1;
    QString why;
    const int pages = renderReport(prepared.tpl, prepared.rows, prepared.formulas, device, &why);
    if (pages < 0)
        fail(ReportOutputError, why);
    return pages;
}

void ReportControl::choosePrinter()
{
    const auto frontEnd = reportFrontEnd();
    // With no front end, the printer is empty; printerName is cleared whenever no device was
    // chosen.
    printer = frontEnd ? frontEnd->choosePrinter(windowTitle) : ChosenPrinter{};
    printerName = printer.device ? printer.name : QString();
}

void ReportControl::printReport()
{
    m_errorNumber = ReportNoError;
    m_errorText.clear();
    if (destination != ToWindow && destination != ToPrinter) {
        fail(ReportBadDestination, QStringLiteral("Unknown destination %1").arg(destination));
        return;
    }
    // The shared pointer lets the render callback own the prepared data for as long as the front
    // end holds it.
    auto prepared = std::make_shared<Prepared>();
    if (!prepare(prepared.get()))
        return;
    const auto frontEnd = reportFrontEnd();
    if (!frontEnd) {
        fail(ReportOutputError, QStringLiteral("No preview window or printer is available"));
        return;
    }
    if (destination == ToPrinter && !printer.device) {
        fail(ReportOutputError, QStringLiteral("No printer has been chosen"));
        return;
    }
    QString renderError;
    const RenderFunction render([prepared, &renderError](QPagedPaintDevice* device, PaintCopies copies) {
        QString why;
        if (renderReport(prepared->tpl, prepared->rows, prepared->formulas, device, &why, copies) < 0) {
            renderError = why;
            return false;
        }
        return true;
    });
    QString why;
    const bool ok = destination == ToWindow
                        ? frontEnd->preview(windowTitle, windowState == WindowMaximised, render, &why)
                        : frontEnd->print(printer.device.get(), windowTitle, render, &why);
    // Both messages are kept when both exist: "Printing failed" and "bad page" become "Printing
    // failed: bad page". A front end that reports success while a render failed is still recorded
    // as an error.
    if (!ok)
        fail(ReportOutputError, why.isEmpty()           ? renderError
                                : renderError.isEmpty() ? why
                                                        : why + QStringLiteral(": ") + renderError);
    else if (!renderError.isEmpty())
        fail(ReportOutputError, renderError);
}

// Preview always opens maximised. Printing first clears any earlier printer so a stale one is not
// reused, and prints only when the dialog returned a device.
void ReportControl::run(bool preview, const QString& title)
{
    m_errorNumber = ReportNoError;
    m_errorText.clear();
    if (preview) {
        destination = ToWindow;
        windowState = WindowMaximised;
        windowTitle = title;
        printReport();
        return;
    }
    // Only a cancelled choice prints nothing; whatever the dialog set up
    // (a file, copies, pages) goes to the print as it stands.
    windowTitle = title;
    printer = {};
    printerName.clear();
    choosePrinter();
    if (printer.device) {
        destination = ToPrinter;
        printReport();
    }
}

void ReportControl::showError() const
{
    // Stays silent when the last run recorded no error.
    if (m_errorNumber == ReportNoError)
        return;
    ShowWarning(QStringLiteral("Error printing report.\nError %1 - %2").arg(m_errorNumber).arg(m_errorText),
                QStringLiteral("Report Error"));
}

} // namespace vl::report
