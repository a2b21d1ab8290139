#pragma once
// Reads a template's rows and paints them. The same drawing goes to the
// preview, the printer and PDF files: anything that is a QPagedPaintDevice.
#include "platform/report/reporttemplate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QPagedPaintDevice;

namespace vl::report {

struct ReportRows {
    QStringList columns;
    QList<QVariantList> rows;
    // The rows of the template's sub-list table, when it names one.
    std::shared_ptr<const ReportRows> sub;
    int indexOf(const QString& column) const;
};

// Reads the rows of the template's table in the given sort order (entries
// as parseSortField reads them; empty entries are skipped) and under the
// selection (empty: every row), and the sub-list table's rows in its own
// sort. Columns are checked against the table; values
// enter the query as bound parameters. Answers false with a message.
enum class RowsFault { Sort, Selection, Data };
bool readReportRows(const ReportTemplate& tpl, const QStringList& sort, const QString& selection,
                    ReportRows* out, QString* error, RowsFault* fault = nullptr);

// Copies that the program paints itself, for an output that cannot make
// them (a PDF file); a printer that makes its own copies gets one. The page
// order holds for every output.
struct PaintCopies {
    int count = 1;
    bool collate = true;
    // The pages from the last to the first (the printer's page order).
    bool lastPageFirst = false;
};

// Paints the report on the device in the template's paper and orientation:
// the pages the device's page ranges ask for (all of them when it has none),
// as many times as copies says. Formulas are the values by name (names
// compared without case). Answers the number of pages of the report, or -1
// with a message when the device cannot be painted on or none of the pages
// asked for is in the report.
int renderReport(const ReportTemplate& tpl, const ReportRows& rows, const QHash<QString, QString>& formulas,
                 QPagedPaintDevice* device, QString* error, PaintCopies copies = {});

// The text of one item's content for a row (null row: fields are empty).
QString expandContent(const QString& content, const ReportRows& rows, const QVariantList* row,
                      const QHash<QString, QString>& formulas, int page);

} // namespace vl::report
