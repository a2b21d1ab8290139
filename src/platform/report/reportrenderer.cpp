#include "platform/report/reportrenderer.h"

#include "platform/connection.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

namespace vl::report {

int ReportRows::indexOf(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

namespace {

QString quoteIdent(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The table's columns as the database names them (empty when it cannot be read).
QStringList tableColumns(const QString& table, QString* error)
{
    QSqlQuery q(db::connection());
    if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE 0").arg(quoteIdent(table)))) {
        *error = QStringLiteral("cannot read %1: %2").arg(table, q.lastError().text());
        return {};
    }
    QStringList cols;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i);
    return cols;
}

QString findColumn(const QStringList& cols, const QString& name)
{
    for (const QString& c : cols) {
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return {};
}

// Selection: comparisons "{Table.Column} op value" joined by "and"; a value
// is a number or text between apostrophes.
bool selectionToSql(const QString& selection, const QString& table, const QStringList& cols, QString* where,
                    QVariantList* params, QString* error)
{
    static const QRegularExpression term(QStringLiteral(
        R"(^\s*\{\s*(?:([A-Za-z_]\w*)\.)?([A-Za-z_]\w*)\s*\}\s*(<>|<=|>=|=|<|>)\s*('(?:[^']|'')*'|[-+]?\d+(?:\.\d+)?)\s*$)"));
    static const QRegularExpression andSplit(QStringLiteral(R"(\s+and\s+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList parts;
    // Split on "and" outside apostrophes.
    QString rest = selection;
    QString current;
    bool inText = false;
    for (int i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c == QLatin1Char('\''))
            inText = !inText;
        if (!inText) {
            const auto m = andSplit.match(rest, i, QRegularExpression::NormalMatch,
                                          QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                parts << current;
                current.clear();
                i += m.capturedLength() - 1;
                continue;
            }
        }
        current += c;
    }
    parts << current;
    QStringList sql;
    for (const QString& p : parts) {
        const auto m = term.match(p);
        if (!m.hasMatch()) {
            *error = QStringLiteral("cannot read the selection \"%1\"").arg(p.trimmed());
            return false;
        }
        if (!m.captured(1).isEmpty() && m.captured(1).compare(table, Qt::CaseInsensitive) != 0) {
            *error = QStringLiteral("the selection names another table: %1").arg(m.captured(1));
            return false;
        }
        const QString col = findColumn(cols, m.captured(2));
        if (col.isEmpty()) {
            *error = QStringLiteral("no column %1 in %2").arg(m.captured(2), table);
            return false;
        }
        QString v = m.captured(4);
        if (v.startsWith(QLatin1Char('\''))) {
            v = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            *params << v;
        } else {
            *params << v.toDouble();
        }
        sql << QStringLiteral("%1 %2 ?").arg(quoteIdent(col), m.captured(3));
    }
    *where = sql.join(QStringLiteral(" AND "));
    return true;
}

QString formatValue(const QVariant& v, const QString& format)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (format.isEmpty()) {
        if (v.typeId() == QMetaType::Double) {
            return QString::number(v.toDouble(), 'g', 15);
        }
        return v.toString();
    }
    // A date format ("MM/dd/yyyy") shows a stored date or date-time.
    if (format.contains(QLatin1String("yy")) || format.contains(QLatin1String("dd"))) {
        const QDateTime dt = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : db::textToDateTime(v.toString());
        return dt.isValid() ? dt.toString(format) : v.toString();
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return v.toString();
    // "#" alone: a whole number, empty for 0.
    if (format == QLatin1String("#"))
        return d == 0 ? QString() : QString::number(d, 'f', 0);
    const int point = format.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : format.size() - point - 1;
    QString s = QString::number(d, 'f', decimals);
    if (format.startsWith(QLatin1Char('#')) && s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    return s;
}

} // namespace

bool readReportRows(const ReportTemplate& tpl, const QStringList& sort, const QString& selection, ReportRows* out,
                    QString* error, RowsFault* fault)
{
    RowsFault dummy;
    if (!fault)
        fault = &dummy;
    *fault = RowsFault::Data;
    QString why;
    const QStringList cols = tableColumns(tpl.table, &why);
    if (cols.isEmpty()) {
        *error = why.isEmpty() ? QStringLiteral("%1 has no columns").arg(tpl.table) : why;
        return false;
    }
    QStringList order;
    for (const QString& entry : sort) {
        if (entry.trimmed().isEmpty())
            continue;
        QString table, column;
        bool desc = false;
        *fault = RowsFault::Sort;
        if (!parseSortField(entry, &table, &column, &desc)) {
            *error = QStringLiteral("cannot read the sort field \"%1\"").arg(entry);
            return false;
        }
        if (!table.isEmpty() && table.compare(tpl.table, Qt::CaseInsensitive) != 0) {
            *error = QStringLiteral("the sort field names another table: %1").arg(table);
            return false;
        }
        const QString col = findColumn(cols, column);
        if (col.isEmpty()) {
            *error = QStringLiteral("no column %1 in %2").arg(column, tpl.table);
            return false;
        }
        // Text sorts in the order of names; numbers are not touched by it.
        order << db::NameOrder({quoteIdent(col)}) + (desc ? QStringLiteral(" DESC") : QString());
    }
    *fault = RowsFault::Selection;
    QString where;
    QVariantList params;
    if (!selection.trimmed().isEmpty() && !selectionToSql(selection, tpl.table, cols, &where, &params, error))
        return false;
    *fault = RowsFault::Data;
    QString sql = QStringLiteral("SELECT * FROM %1").arg(quoteIdent(tpl.table));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    QSqlQuery q(db::connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        *error = q.lastError().text();
        return false;
    }
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    ReportRows rows;
    rows.columns = cols;
    while (q.next()) {
        QVariantList r;
        r.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i)
            r << q.value(i);
        rows.rows << r;
    }
    if (!tpl.subTable.isEmpty()) {
        ReportTemplate subTpl;
        subTpl.table = tpl.subTable;
        auto sub = std::make_shared<ReportRows>();
        if (!readReportRows(subTpl, tpl.subSort, QString(), sub.get(), error, fault))
            return false;
        rows.sub = sub;
    }
    *out = rows;
    return true;
}

QString expandContent(const QString& content, const ReportRows& rows, const QVariantList* row,
                      const QHash<QString, QString>& formulas, int page)
{
    QString out;
    out.reserve(content.size() + 16);
    for (int i = 0; i < content.size(); ++i) {
        const QChar c = content[i];
        if (c == QLatin1Char('{') && i + 1 < content.size() && content[i + 1] == QLatin1Char('{')) {
            out += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char('}') && i + 1 < content.size() && content[i + 1] == QLatin1Char('}')) {
            out += c;
            ++i;
            continue;
        }
        const int close = c == QLatin1Char('{') ? content.indexOf(QLatin1Char('}'), i) : -1;
        if (close < 0) {
            out += c;
            continue;
        }
        const QString ref = content.mid(i + 1, close - i - 1).trimmed();
        i = close;
        if (ref.startsWith(QLatin1Char('@'))) {
            const QString name = ref.mid(1).trimmed().toLower();
            out += formulas.value(name);
        } else if (ref.compare(QLatin1String("#page"), Qt::CaseInsensitive) == 0) {
            out += QString::number(page);
        } else {
            const int colon = ref.indexOf(QLatin1Char(':'));
            QString name = colon < 0 ? ref : ref.left(colon).trimmed();
            const QString format = colon < 0 ? QString() : ref.mid(colon + 1).trimmed();
            const int dot = name.indexOf(QLatin1Char('.'));
            if (dot >= 0)
                name = name.mid(dot + 1);
            const int col = rows.indexOf(name);
            if (row && col >= 0 && col < row->size())
                out += formatValue(row->at(col), format);
        }
    }
    return out;
}

namespace {

// The smallest size a text that does not fit is drawn at before it is
// shortened: still legible on paper. Sizes go down by the step.
constexpr double kFloorPointSize = 6;
constexpr double kPointSizeStep = 0.25;

// A text item as it is drawn: its font, its lines, the height of one line
// and of the box, which is the item's or more when the lines need it (all
// in points).
struct FittedText {
    QFont font;
    QStringList lines;
    double lineHeight = 0;
    double height = 0;
};

struct BandLayout {
    explicit BandLayout(size_t n) : texts(n), fits(n), x(n), width(n), top(n), shown(n, true) {}
    std::vector<QString> texts;
    std::vector<FittedText> fits;
    std::vector<double> x, width; // the items' boxes across
    std::vector<double> top;      // how far each item moves down (up when negative)
    std::vector<bool> shown;
    double height = 0;
    bool overflow = false; // a text runs past the band's bottom
};

// What a page draws, in device pixels: the layout is worked out once and
// each page painted from its list, in whatever order the pages go out.
struct DrawOp {
    bool line = false;
    QPointF from, to;      // a line's ends
    double penWidth = 0;   // a line's pen, in pixels
    QFont font;            // a text's font, rectangle, flags and text
    QRectF rect;
    int flags = 0;
    QString text;
};
using PageDrawing = std::vector<DrawOp>;

// The room kept between two texts on one line of a band that cannot grow.
constexpr double kTextGap = 6;

// Breaks the text into lines of at most width pixels: after blanks and
// hyphens, and inside a word only where the word alone is wider.
QStringList wrapText(const QString& text, const QFontMetricsF& fm, int width)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        piece += c;
        if (c == QLatin1Char(' ') || c == QLatin1Char('-')) {
            pieces << piece;
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        pieces << piece;
    QStringList lines;
    QString line;
    for (QString p : std::as_const(pieces)) {
        if (fm.horizontalAdvance((line + p).trimmed()) <= width) {
            line += p;
            continue;
        }
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
        line.clear();
        while (p.trimmed().size() > 1 && fm.horizontalAdvance(p.trimmed()) > width) {
            qsizetype cut = p.size() - 1;
            while (cut > 1 && fm.horizontalAdvance(p.left(cut)) > width)
                --cut;
            lines << p.left(cut);
            p = p.mid(cut);
        }
        line = p;
    }
    if (!line.trimmed().isEmpty())
        lines << line.trimmed();
    if (lines.isEmpty())
        lines << text;
    return lines;
}

// Lays the report out page by page, once, and keeps what each page draws.
class Painter {
public:
    Painter(const ReportTemplate& tpl, const ReportRows& rows, const QHash<QString, QString>& formulas,
            QPagedPaintDevice* device, std::vector<PageDrawing>* pages)
        : m_tpl(tpl), m_rows(rows), m_formulas(formulas), m_device(device), m_pages(pages)
    {
        // Templates measure in points; the painter works in device pixels.
        m_scale = device->logicalDpiY() / 72.0;
        m_pageHeight = device->pageLayout().paintRect(QPageLayout::Point).height();
        findSpareColumns();
    }

    // Answers the number of pages of the report.
    int run()
    {
        startPage(true);
        const ReportBand& detail = m_tpl.band(BandKind::Detail);
        const ReportBand& groupHeader = m_tpl.band(BandKind::GroupHeader);
        const ReportBand& groupFooter = m_tpl.band(BandKind::GroupFooter);
        const int groupCol = m_tpl.group.isEmpty() ? -1 : m_rows.indexOf(m_tpl.group);
        const int columns = qMax(1, m_tpl.columns);
        const QVariantList* previous = nullptr;
        int column = 0; // the next free column of the current line
        for (const QVariantList& row : m_rows.rows) {
            const bool newGroup = groupCol >= 0 &&
                                  (!previous || previous->value(groupCol).toString() != row.value(groupCol).toString());
            if (newGroup) {
                if (column > 0) {
                    m_y += detail.height;
                    column = 0;
                }
                if (previous)
                    fitAndPaint(groupFooter, previous);
                // A group header stays with the group's first row.
                if (!groupHeader.isEmpty() &&
                    m_y + heightOf(groupHeader, &row) + heightOf(detail, &row) > bottom())
                    newPage();
                paintBand(groupHeader, &row);
            }
            if (column == 0 && !detail.isEmpty() && m_y + heightOf(detail, &row) > bottom())
                newPage();
            if (columns == 1) {
                paintBand(detail, &row);
            } else {
                paintBand(detail, &row, column * m_tpl.columnPitch, false);
                if (++column == columns) {
                    column = 0;
                    m_y += detail.height;
                }
            }
            previous = &row;
        }
        if (column > 0)
            m_y += detail.height;
        if (groupCol >= 0 && previous)
            fitAndPaint(groupFooter, previous);
        const QVariantList* last = m_rows.rows.isEmpty() ? nullptr : &m_rows.rows.last();
        fitAndPaint(m_tpl.band(BandKind::ReportFooter), last);
        if (m_rows.sub && !m_rows.sub->rows.isEmpty())
            paintSubList(*m_rows.sub);
        finishPage();
        return m_page;
    }

private:
    double bottom() const { return m_pageHeight - m_tpl.band(BandKind::PageFooter).height; }
    const QVariantList* firstRow() const { return m_rows.rows.isEmpty() ? nullptr : &m_rows.rows.first(); }

    void fitAndPaint(const ReportBand& band, const QVariantList* row, const ReportRows* rows = nullptr)
    {
        if (band.isEmpty())
            return;
        if (m_y + heightOf(band, row, rows) > bottom())
            newPage();
        paintBand(band, row, 0, true, rows);
    }

    // The second table's rows under their own header, which repeats on each
    // page they run onto.
    void paintSubList(const ReportRows& sub)
    {
        const ReportBand& header = m_tpl.band(BandKind::SubHeader);
        const ReportBand& detail = m_tpl.band(BandKind::SubDetail);
        if (m_y + heightOf(header, &sub.rows.first(), &sub) + heightOf(detail, &sub.rows.first(), &sub) > bottom())
            newPage();
        paintBand(header, &sub.rows.first(), 0, true, &sub);
        for (const QVariantList& row : sub.rows) {
            if (!detail.isEmpty() && m_y + heightOf(detail, &row, &sub) > bottom()) {
                newPage();
                paintBand(header, &row, 0, true, &sub);
            }
            paintBand(detail, &row, 0, true, &sub);
        }
    }

    void startPage(bool first)
    {
        ++m_page;
        m_y = 0;
        m_pages->emplace_back();
        if (first)
            paintBand(m_tpl.band(BandKind::ReportHeader), firstRow());
        paintBand(m_tpl.band(BandKind::PageHeader), firstRow());
    }

    void finishPage()
    {
        const ReportBand& footer = m_tpl.band(BandKind::PageFooter);
        if (!footer.isEmpty()) {
            m_y = m_pageHeight - footer.height;
            paintBand(footer, firstRow());
        }
    }

    void newPage()
    {
        finishPage();
        startPage(false);
    }

    QPointF at(double x, double y) const { return QPointF(x * m_scale, y * m_scale); }

    // Bands that keep the height the template gives them: the page's own
    // header and footer, and a label of a sheet.
    bool fixedHeight(const ReportBand& band) const
    {
        return &band == &m_tpl.band(BandKind::PageHeader) || &band == &m_tpl.band(BandKind::PageFooter) ||
               (&band == &m_tpl.band(BandKind::Detail) && m_tpl.columns > 1);
    }

    QFont itemFont(const ReportItem& item, double size) const
    {
        QFont font(m_tpl.fontFamily);
        font.setPointSizeF(size);
        font.setBold(item.bold);
        font.setItalic(item.italic);
        return font;
    }

    // The text in the item's box: whole on one line at the item's size, or
    // smaller down to the floor size; else on more lines, at the largest
    // size whose lines stand in the box, or at the floor size on as many
    // lines as it needs (the box grows).
    FittedText fitText(const ReportItem& item, double width, const QString& text) const
    {
        const double base = item.fontSize > 0 ? item.fontSize : m_tpl.fontSize;
        const double floor = qMin(base, kFloorPointSize);
        const int widthPx = int(width * m_scale);
        FittedText out;
        out.height = item.height;
        for (double size = base;; size = qMax(floor, size - kPointSizeStep)) {
            const QFont font = itemFont(item, size);
            if (QFontMetrics(font, m_device).elidedText(text, Qt::ElideRight, widthPx) == text) {
                out.font = font;
                out.lines = QStringList{text};
                out.lineHeight = QFontMetricsF(font, m_device).lineSpacing() / m_scale;
                return out;
            }
            if (size <= floor)
                break;
        }
        for (double size = base;; size = qMax(floor, size - kPointSizeStep)) {
            out.font = itemFont(item, size);
            const QFontMetricsF fm(out.font, m_device);
            out.lines = wrapText(text, fm, widthPx);
            out.lineHeight = fm.lineSpacing() / m_scale;
            if (out.lines.size() * out.lineHeight <= item.height + 0.01 || size <= floor)
                break;
        }
        out.height = qMax(item.height, out.lines.size() * out.lineHeight);
        return out;
    }

    // Where each item of the band goes for the row, and the band's height.
    BandLayout layoutBand(const ReportBand& band, const QVariantList* row, const ReportRows* rows) const
    {
        BandLayout out = placeItems(band, row, rows, false);
        if (!fixedHeight(band))
            return out;
        // Texts that would run into each other on one line: the left one
        // keeps to the room before the other.
        const std::vector<double> limits = widthsApart(band, out);
        const bool narrowed = std::any_of(limits.cbegin(), limits.cend(), [](double w) { return w >= 0; });
        if (narrowed)
            out = placeItems(band, row, rows, false, &limits);
        // A band that cannot grow first closes up: each text takes only the
        // height of its lines.
        if (out.overflow)
            out = placeItems(band, row, rows, true, narrowed ? &limits : nullptr);
        out.height = band.height;
        if (!out.overflow)
            return out;
        // What still runs past the bottom is cut at the last line that fits.
        for (size_t i = 0; i < out.fits.size(); ++i) {
            FittedText& fit = out.fits[i];
            const ReportItem& item = band.items[qsizetype(i)];
            if (item.kind != ReportItem::Text || !out.shown[i] || fit.lines.size() < 2)
                continue;
            const double room = band.height - (item.y + out.top[i]);
            const int keep = qMax(1, int((room + 0.01) / fit.lineHeight));
            if (keep >= fit.lines.size())
                continue;
            const QString rest = fit.lines.mid(keep - 1).join(QLatin1Char(' '));
            fit.lines = fit.lines.mid(0, keep - 1);
            fit.lines << QFontMetrics(fit.font, m_device).elidedText(rest, Qt::ElideRight, int(out.width[i] * m_scale));
            fit.height = keep * fit.lineHeight;
        }
        return out;
    }

    // The items' texts fitted to their boxes; an item whose text takes more
    // lines than its box moves the items right below it down, and the band
    // grows with them. Tight: each text's box is the height of its lines.
    BandLayout placeItems(const ReportBand& band, const QVariantList* row, const ReportRows* rows, bool tight,
                          const std::vector<double>* limits = nullptr) const
    {
        const ReportRows& source = rows ? *rows : m_rows;
        const int n = int(band.items.size());
        BandLayout out(size_t(band.items.size()));
        out.height = band.height;
        for (int i = 0; i < n; ++i) {
            const ReportItem& item = band.items[i];
            const auto shift = m_shifts.constFind(&item);
            out.x[i] = item.x + (shift == m_shifts.cend() ? 0 : shift->first);
            out.width[i] = item.width + (shift == m_shifts.cend() ? 0 : shift->second);
            if (limits && (*limits)[size_t(i)] >= 0)
                out.width[i] = qMin(out.width[i], (*limits)[size_t(i)]);
            if (item.kind != ReportItem::Text)
                continue;
            out.texts[i] = expandContent(item.content, source, row, m_formulas, m_page);
            if (m_dropped.contains(&item) || (item.collapse && out.texts[i].trimmed().isEmpty()))
                out.shown[i] = false;
        }
        // Collapsed items lift the ones below them.
        std::vector<double> lift(static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; ++i) {
            const ReportItem& gone = band.items[i];
            if (gone.kind != ReportItem::Text || !gone.collapse || out.shown[i] || m_dropped.contains(&gone))
                continue;
            for (int j = 0; j < n; ++j) {
                if (band.items[j].y > gone.y)
                    lift[j] += gone.height;
            }
        }
        std::vector<int> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return topOf(band.items[a]) < topOf(band.items[b]); });
        std::vector<double> push(static_cast<size_t>(n), 0.0);
        double grown = 0;
        auto isAbove = [&](int i, int j) {
            const ReportItem& above = band.items[i];
            return i != j && above.kind == ReportItem::Text && out.shown[i] &&
                   above.y + above.height <= topOf(band.items[j]) + 1;
        };
        for (int j : std::as_const(order)) {
            const ReportItem& item = band.items[j];
            // The shown texts of the nearest line of items above it.
            double nearest = -1;
            for (int i : std::as_const(order))
                if (isAbove(i, j))
                    nearest = qMax(nearest, band.items[i].y + band.items[i].height);
            bool first = true;
            for (int i : std::as_const(order)) {
                const ReportItem& above = band.items[i];
                if (!isAbove(i, j) || above.y + above.height < nearest - 0.5)
                    continue;
                const double moved = push[i] + out.fits[i].height - above.height;
                push[j] = first ? moved : qMax(push[j], moved);
                first = false;
            }
            if (item.kind == ReportItem::Text && out.shown[j]) {
                FittedText& fit = out.fits[j];
                fit = fitText(item, out.width[j], out.texts[j]);
                if (tight)
                    fit.height = fit.lines.size() * fit.lineHeight;
                grown = qMax(grown, push[j] + fit.height - item.height);
                if (item.y - lift[j] + push[j] + fit.height > band.height + 0.01)
                    out.overflow = true;
            }
            out.top[j] = push[j] - lift[j];
        }
        out.height += grown;
        return out;
    }

    // Across the band, where the item's drawn text starts and ends.
    QPair<double, double> drawnSpan(const ReportItem& item, const BandLayout& out, size_t i) const
    {
        const FittedText& fit = out.fits[i];
        const QFontMetricsF fm(fit.font, m_device);
        double w = 0;
        for (const QString& line : fit.lines)
            w = qMax(w, fm.horizontalAdvance(line) / m_scale);
        w = qMin(w, out.width[i]);
        const Qt::Alignment h = item.align & Qt::AlignHorizontal_Mask;
        const double left = h & Qt::AlignRight    ? out.x[i] + out.width[i] - w
                            : h & Qt::AlignHCenter ? out.x[i] + (out.width[i] - w) / 2
                                                   : out.x[i];
        return {left, left + w};
    }

    // For each left-aligned text whose drawn text would come nearer than
    // the gap to a text drawn to its right on the same line, the width that
    // ends its box before that one; -1 for the others.
    std::vector<double> widthsApart(const ReportBand& band, const BandLayout& out) const
    {
        const size_t n = size_t(band.items.size());
        std::vector<double> limits(n, -1);
        auto shownText = [&](size_t i) {
            const ReportItem& item = band.items[qsizetype(i)];
            return item.kind == ReportItem::Text && out.shown[i] && !out.texts[i].trimmed().isEmpty();
        };
        for (size_t i = 0; i < n; ++i) {
            const ReportItem& left = band.items[qsizetype(i)];
            if (!shownText(i) || (left.align & Qt::AlignHorizontal_Mask & ~Qt::AlignLeft))
                continue;
            const QPair<double, double> mine = drawnSpan(left, out, i);
            const double top = left.y + out.top[i];
            for (size_t j = 0; j < n; ++j) {
                const ReportItem& right = band.items[qsizetype(j)];
                if (j == i || !shownText(j))
                    continue;
                const double rightTop = right.y + out.top[j];
                if (rightTop >= top + out.fits[i].height || top >= rightTop + out.fits[j].height)
                    continue; // not on the same line
                const QPair<double, double> theirs = drawnSpan(right, out, j);
                if (theirs.first <= mine.first || mine.second + kTextGap <= theirs.first)
                    continue;
                const double room = qMax(0.0, theirs.first - kTextGap - out.x[i]);
                limits[i] = limits[i] < 0 ? room : qMin(limits[i], room);
            }
        }
        return limits;
    }

    static double topOf(const ReportItem& item)
    {
        return item.kind == ReportItem::Line ? qMin(item.y, item.height) : item.y;
    }

    double heightOf(const ReportBand& band, const QVariantList* row, const ReportRows* rows = nullptr) const
    {
        return band.isEmpty() ? 0 : layoutBand(band, row, rows).height;
    }

    // Paints the band at the current height, dx points to the right; moves
    // down by its height when advance is set.
    void paintBand(const ReportBand& band, const QVariantList* row, double dx = 0, bool advance = true,
                   const ReportRows* rows = nullptr)
    {
        if (band.isEmpty())
            return;
        const BandLayout layout = layoutBand(band, row, rows);
        PageDrawing& page = m_pages->back();
        for (int i = 0; i < band.items.size(); ++i) {
            const ReportItem& item = band.items[i];
            const double y = m_y + layout.top[i];
            if (item.kind == ReportItem::Line) {
                DrawOp op;
                op.line = true;
                op.from = at(dx + item.x, y + item.y);
                op.to = at(dx + item.width, y + item.height);
                op.penWidth = item.penWidth * m_scale;
                page.push_back(std::move(op));
                continue;
            }
            if (!layout.shown[i])
                continue;
            const FittedText& fit = layout.fits[i];
            const double left = dx + layout.x[i];
            const double right = left + layout.width[i];
            const int flags = int(item.align | Qt::AlignVCenter | Qt::TextSingleLine);
            auto text = [&](double top, double bottom, const QString& line) {
                DrawOp op;
                op.font = fit.font;
                op.rect = QRectF(at(left, top), at(right, bottom));
                op.flags = flags;
                op.text = line;
                page.push_back(std::move(op));
            };
            if (fit.lines.size() == 1) {
                text(y + item.y, y + item.y + fit.height, fit.lines.first());
                continue;
            }
            // The lines as one block, centred in the box as one line is.
            double lineTop = y + item.y + (fit.height - fit.lines.size() * fit.lineHeight) / 2;
            for (const QString& line : fit.lines) {
                text(lineTop, lineTop + fit.lineHeight, line);
                lineTop += fit.lineHeight;
            }
        }
        if (advance)
            m_y += layout.height;
    }

    // The spare columns that show nothing in the whole report, and what
    // their room does to the other items of their bands.
    void findSpareColumns()
    {
        auto empty = [&](const ReportItem& item) {
            if (m_rows.rows.isEmpty())
                return expandContent(item.content, m_rows, nullptr, m_formulas, 1).trimmed().isEmpty();
            return std::all_of(m_rows.rows.cbegin(), m_rows.rows.cend(), [&](const QVariantList& row) {
                return expandContent(item.content, m_rows, &row, m_formulas, 1).trimmed().isEmpty();
            });
        };
        // A column is its left edge and width; it is free only when every
        // spare item of it is empty.
        QHash<QPair<double, double>, bool> free;
        for (const ReportBand& band : m_tpl.bands)
            for (const ReportItem& item : band.items) {
                if (item.kind != ReportItem::Text || !item.spare)
                    continue;
                const QPair<double, double> column{item.x, item.width};
                free[column] = free.value(column, true) && empty(item);
            }
        for (const ReportBand& band : m_tpl.bands) {
            const auto fill = std::find_if(band.items.cbegin(), band.items.cend(),
                                           [](const ReportItem& i) { return i.kind == ReportItem::Text && i.fill; });
            if (fill == band.items.cend())
                continue;
            const double fillRight = fill->x + fill->width;
            // Each free column gives the room from its left edge to the next
            // item's.
            QList<QPair<double, double>> gaps; // left edge, room
            for (const ReportItem& item : band.items) {
                if (item.kind != ReportItem::Text || !item.spare || item.x < fillRight ||
                    !free.value({item.x, item.width}))
                    continue;
                double next = item.x + item.width;
                bool found = false;
                for (const ReportItem& other : band.items)
                    if (other.kind == ReportItem::Text && other.x > item.x && (!found || other.x < next)) {
                        next = other.x;
                        found = true;
                    }
                gaps << qMakePair(item.x, next - item.x);
                m_dropped.insert(&item);
            }
            double room = 0;
            for (const auto& g : std::as_const(gaps))
                room += g.second;
            if (room <= 0)
                continue;
            m_shifts.insert(&*fill, {0, room});
            for (const ReportItem& item : band.items) {
                if (item.kind != ReportItem::Text || item.x < fillRight || m_dropped.contains(&item))
                    continue;
                double dx = 0;
                for (const auto& g : std::as_const(gaps))
                    if (g.first > item.x)
                        dx += g.second;
                if (dx > 0)
                    m_shifts.insert(&item, {dx, 0});
            }
        }
    }

    const ReportTemplate& m_tpl;
    const ReportRows& m_rows;
    const QHash<QString, QString>& m_formulas;
    QPagedPaintDevice* m_device;
    std::vector<PageDrawing>* m_pages;
    double m_scale = 1;
    double m_pageHeight = 0;
    double m_y = 0;
    int m_page = 0;
    // Spare columns: the items left out, and the move right and the added
    // width of the others.
    QSet<const ReportItem*> m_dropped;
    QHash<const ReportItem*, QPair<double, double>> m_shifts;
};

void paintPage(QPainter& p, const PageDrawing& page)
{
    for (const DrawOp& op : page) {
        if (op.line) {
            QPen pen(Qt::black);
            pen.setWidthF(op.penWidth);
            p.setPen(pen);
            p.drawLine(op.from, op.to);
            continue;
        }
        p.setFont(op.font);
        p.setPen(Qt::black);
        p.drawText(op.rect, op.flags, op.text);
    }
}

} // namespace

int renderReport(const ReportTemplate& tpl, const ReportRows& rows, const QHash<QString, QString>& formulas,
                 QPagedPaintDevice* device, QString* error, PaintCopies copies)
{
    device->setPageLayout(QPageLayout(QPageSize(tpl.pageSize), tpl.orientation, tpl.margins, QPageLayout::Point));
    // The pages the device asks for (its page ranges; none: all of them).
    const QPageRanges ranges = device->pageRanges();
    std::vector<PageDrawing> drawings;
    const int pages = Painter(tpl, rows, formulas, device, &drawings).run();
    QList<int> wanted;
    for (int page = 1; page <= pages; ++page) {
        if (ranges.isEmpty() || ranges.contains(page))
            wanted << page;
    }
    if (wanted.isEmpty()) {
        *error = QStringLiteral("the report has %1 page(s), none of them in the pages asked for (%2)")
                     .arg(pages)
                     .arg(ranges.toString());
        return -1;
    }
    // Copies the device cannot make itself: the whole set again (collated)
    // or each page again (uncollated); last page first turns the set round.
    if (copies.lastPageFirst)
        std::reverse(wanted.begin(), wanted.end());
    QList<int> order;
    const int count = qMax(1, copies.count);
    if (copies.collate || count == 1) {
        for (int c = 0; c < count; ++c)
            order << wanted;
    } else {
        for (int page : std::as_const(wanted))
            for (int c = 0; c < count; ++c)
                order << page;
    }
    // The painter starts with the first page it paints; each later page
    // opens a new sheet.
    QPainter p;
    bool started = false;
    for (int page : std::as_const(order)) {
        const bool opened = started ? device->newPage() : p.begin(device);
        started = started || opened;
        if (!opened) {
            if (p.isActive())
                p.end();
            *error = QStringLiteral("cannot paint on the output");
            return -1;
        }
        paintPage(p, drawings[size_t(page - 1)]);
    }
    p.end();
    return pages;
}

} // namespace vl::report
