#pragma once
// Report templates: a small declarative text format of our own (see
// docs/report-templates.md). A template names one work table or stored query,
// its page, its bands with their text items and lines, the named formulas the
// program may fill, the default sort and an optional selection.
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vl::report {

struct ReportItem {
    enum Kind { Text, Line };
    Kind kind = Text;
    // In points, from the band's top-left corner (for a line: x, y to x2, y2).
    double x = 0, y = 0, width = 0, height = 0;
    Qt::Alignment align = Qt::AlignLeft;
    bool bold = false;
    bool italic = false;
    // An item whose text comes out empty is left out, and the items below it
    // in the band move up by its height (address lines on labels).
    bool collapse = false;
    // A spare column (the items of one left edge and width) that shows
    // nothing anywhere in the report gives its room to the fill item of each
    // band it stands in: the fill item widens by it, and the items between
    // the two move right (member aggs of a combination that has fewer).
    bool fill = false;
    bool spare = false;
    double fontSize = 0; // 0: the template's font size
    double penWidth = 0.5;
    QString content;     // literal text with {Column}, {Column:0.000}, {@Formula}, {#Page}
};

struct ReportBand {
    double height = 0;
    QList<ReportItem> items;
    bool isEmpty() const { return height <= 0; }
};

// GroupHeader and GroupFooter print around the rows of each group (rows in a
// row with the same value of the template's group column); SubHeader and
// SubDetail print the rows of the template's second table after the report
// footer.
enum class BandKind {
    ReportHeader,
    PageHeader,
    Detail,
    PageFooter,
    ReportFooter,
    GroupHeader,
    GroupFooter,
    SubHeader,
    SubDetail,
    Count
};

struct ReportTemplate {
    QString table; // the work table or stored query the template reads
    QPageSize::PageSizeId pageSize = QPageSize::Letter;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{36, 36, 36, 36}; // points
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    // The named formulas and their default values, in template order.
    QList<QPair<QString, QString>> formulas;
    // Default sort entries: "+{Table.Column}" or "-{Column}"; index i may be
    // replaced by the print control's sort field i.
    QStringList sort;
    QString selection;
    // The detail band printed in columns across the page, then down (label
    // sheets): the number of columns and the distance from one column's left
    // edge to the next, in points. One column by default.
    int columns = 1;
    double columnPitch = 0;
    // The column whose change of value starts a new group; empty: no groups.
    QString group;
    // A second table listed after the report footer, with its own sort.
    QString subTable;
    QStringList subSort;
    ReportBand bands[int(BandKind::Count)];

    ReportBand& band(BandKind kind) { return bands[int(kind)]; }
    const ReportBand& band(BandKind kind) const { return bands[int(kind)]; }
    bool hasFormula(const QString& name) const;
};

// Reads template text. On failure answers false with a message naming the line.
bool parseTemplate(const QString& text, ReportTemplate* out, QString* error);

// Splits "Name = value" into the name and the value; a value between
// apostrophes loses them and has its doubled apostrophes made single.
// Answers false when there is no "=" or no name.
bool splitFormula(const QString& formula, QString* name, QString* value);
// The text form of a value inside a formula: between apostrophes, every
// apostrophe doubled.
QString quoteFormulaText(const QString& value);

// A sort entry: "+{Table.Column}", "-{Column}" or a bare column name
// (ascending). Answers false when it cannot be read; table is empty when the
// entry names none.
bool parseSortField(const QString& entry, QString* table, QString* column, bool* descending);

} // namespace vl::report
