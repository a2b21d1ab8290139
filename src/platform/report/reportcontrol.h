#pragma once
// The report print control: the windows that print hold one, set its
// template, formulas, sort fields and selection, and run it into a maximised
// preview window or onto a printer the user picks. The preview window and the
// printer choice are supplied by the windows' layer through a front end, so
// this class paints without any widget.
#include "platform/report/reportrenderer.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace vl::report {

// Paints the prepared report on a device (the pages its page ranges ask
// for, as many copies as asked); false when it could not.
class RenderFunction {
public:
    RenderFunction() = default;
    explicit RenderFunction(std::function<bool(QPagedPaintDevice*, PaintCopies)> paint) : m_paint(std::move(paint)) {}
    bool operator()(QPagedPaintDevice* device, PaintCopies copies = {}) const
    {
        return m_paint && m_paint(device, copies);
    }

private:
    std::function<bool(QPagedPaintDevice*, PaintCopies)> m_paint;
};

// A printer as the printer choice dialog set it up: its page ranges, output
// file, copies and the rest stay as the user chose them until it prints.
struct ChosenPrinter {
    std::shared_ptr<QPagedPaintDevice> device; // null: the dialog was cancelled
    QString name;                              // the printer's name, or the file it writes
};

class ReportFrontEnd {
public:
    virtual ~ReportFrontEnd() = default;
    // Shows the report in a preview window (maximised when asked) until the
    // user closes it; the window may print it. False with a message when it
    // cannot be shown or its print failed.
    virtual bool preview(const QString& title, bool maximised, const RenderFunction& render, QString* error) = 0;
    // The printer choice dialog for the report of that title.
    virtual ChosenPrinter choosePrinter(const QString& title) = 0;
    // Prints on the printer the choice handed back, the title as the job's
    // document name. False with a message on failure.
    virtual bool print(QPagedPaintDevice* printer, const QString& title, const RenderFunction& render,
                       QString* error) = 0;
};

// Installs the front end; answers the one installed before (may be null).
std::shared_ptr<ReportFrontEnd> installReportFrontEnd(std::shared_ptr<ReportFrontEnd> frontEnd);
std::shared_ptr<ReportFrontEnd> reportFrontEnd();

// The last error numbers of the control.
enum ReportErrorNumber {
    ReportNoError = 0,
    ReportFileMissing = 501,   // the template file cannot be opened
    ReportFileInvalid = 502,   // the template cannot be read
    ReportBadFormula = 503,    // a formula the template does not hold, or no "="
    ReportBadSortField = 504,
    ReportBadSelection = 505,
    ReportDataError = 506,     // the table cannot be read
    ReportOutputError = 507,   // no preview or printer, or painting failed
    ReportBadDestination = 508,
};

class ReportControl {
public:
    enum Destination { ToWindow = 0, ToPrinter = 1 };
    enum WindowState { WindowNormal = 0, WindowMinimised = 1, WindowMaximised = 2 };

    // Full path of the template file.
    QString reportFileName;
    int destination = ToWindow;
    int windowState = WindowNormal;
    // The report's title: the preview window's caption and the print job's
    // document name.
    QString windowTitle;
    // The printer the last printer choice handed back (null device: none).
    ChosenPrinter printer;
    // Its name, empty when the choice was cancelled.
    QString printerName;
    QString selectionFormula;

    // "Name = value": the value replaces that formula of the template.
    // Empty text clears the entry.
    void setFormula(int index, const QString& formula);
    QString formula(int index) const { return m_formulas.value(index); }
    // "+{Table.Column}" ascending or "-{Table.Column}" descending; replaces the
    // template's sort entry of the same index. Empty text clears the entry.
    void setSortField(int index, const QString& field);
    QString sortField(int index) const { return m_sortFields.value(index); }

    // The printer choice dialog for the window title: sets the printer, and
    // its name, empty when cancelled.
    void choosePrinter();
    // Runs the report to the destination. Failure shows only in the last
    // error number and text, which are reset first.
    void printReport();

    int lastErrorNumber() const { return m_errorNumber; }
    QString lastErrorString() const { return m_errorText; }

    // Reads the template and its rows as printReport does and paints them on
    // the device, without a front end. Answers the pages, or -1 with the last
    // error set.
    int renderTo(QPagedPaintDevice* device);

    // The print order the windows share: with preview a maximised preview
    // window with the title, otherwise the printer choice and, unless it was
    // cancelled, the chosen printer, the job named with the title. Neither
    // checks the error; see showError.
    void run(bool preview, const QString& title);
    // A "Report Error" warning when the last print failed.
    void showError() const;

private:
    struct Prepared {
        ReportTemplate tpl;
        ReportRows rows;
        QHash<QString, QString> formulas;
    };
    bool prepare(Prepared* out);
    void fail(int number, const QString& text);

    QMap<int, QString> m_formulas;
    QMap<int, QString> m_sortFields;
    int m_errorNumber = ReportNoError;
    QString m_errorText;
};

// The full path of a template in the program folder.
QString reportFilePath(const QString& fileName);

// Reads and parses a template file. number is set to ReportFileMissing or
// ReportFileInvalid on failure.
bool loadTemplate(const QString& path, ReportTemplate* out, int* number, QString* error);

} // namespace vl::report
