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

// Lays the report out page by page and paints the pages that are asked
// for: a pass over the whole report paints only the pages in its set (all
// of them when the set is empty), and nothing at all with a null painter.
class Painter {
public:
    Painter(const ReportTemplate& tpl, const ReportRows& rows, const QHash<QString, QString>& formulas,
            QPagedPaintDevice* device, QPainter* p, const QList<int>& pages, bool* started)
        : m_tpl(tpl), m_rows(rows), m_formulas(formulas), m_device(device), m_p(p), m_pages(pages),
          m_started(started)
    {
        // Templates measure in points; the painter works in device pixels.
        m_scale = device->logicalDpiY() / 72.0;
        m_pageHeight = device->pageLayout().paintRect(QPageLayout::Point).height();
        findSpareColumns();
    }

    // Answers the number of pages of the report, or -1 when the device
    // cannot be painted on.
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
        return m_failed ? -1 : m_page;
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
        m_shown = m_p && (m_pages.isEmpty() || m_pages.contains(m_page));
        // The painter starts with the first page it paints, so that a pass
        // that paints nothing leaves the device untouched; each later page
        // it paints opens a new sheet.
        if (m_shown && !*m_started) {
            if (!m_p->begin(m_device)) {
                m_failed = true;
                m_shown = false;
                m_p = nullptr;
            }
            *m_started = m_p != nullptr;
        } else if (m_shown && !m_device->newPage()) {
            m_failed = true;
            m_shown = false;
        }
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
        // A band that cannot grow first closes up: each text takes only the
        // height of its lines.
        if (out.overflow)
            out = placeItems(band, row, rows, true);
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
    BandLayout placeItems(const ReportBand& band, const QVariantList* row, const ReportRows* rows, bool tight) const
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
        if (m_shown) {
            for (int i = 0; i < band.items.size(); ++i) {
                const ReportItem& item = band.items[i];
                const double y = m_y + layout.top[i];
                if (item.kind == ReportItem::Line) {
                    QPen pen(Qt::black);
                    pen.setWidthF(item.penWidth * m_scale);
                    m_p->setPen(pen);
                    m_p->drawLine(at(dx + item.x, y + item.y), at(dx + item.width, y + item.height));
                    continue;
                }
                if (!layout.shown[i])
                    continue;
                const FittedText& fit = layout.fits[i];
                m_p->setFont(fit.font);
                m_p->setPen(Qt::black);
                const double left = dx + layout.x[i];
                const double right = left + layout.width[i];
                if (fit.lines.size() == 1) {
                    const QRectF rect(at(left, y + item.y), at(right, y + item.y + fit.height));
                    m_p->drawText(rect, int(item.align | Qt::AlignVCenter | Qt::TextSingleLine), fit.lines.first());
                    continue;
                }
                // The lines as one block, centred in the box as one line is.
                double lineTop = y + item.y + (fit.height - fit.lines.size() * fit.lineHeight) / 2;
                for (const QString& line : fit.lines) {
                    const QRectF rect(at(left, lineTop), at(right, lineTop + fit.lineHeight));
                    m_p->drawText(rect, int(item.align | Qt::AlignVCenter | Qt::TextSingleLine), line);
                    lineTop += fit.lineHeight;
                }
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
    QPainter* m_p;
    const QList<int>& m_pages;
    bool* m_started;
    bool m_shown = false;
    bool m_failed = false;
    double m_scale = 1;
    double m_pageHeight = 0;
    double m_y = 0;
    int m_page = 0;
    // Spare columns: the items left out, and the move right and the added
    // width of the others.
    QSet<const ReportItem*> m_dropped;
    QHash<const ReportItem*, QPair<double, double>> m_shifts;
};

} // namespace

int renderReport(const ReportTemplate& tpl, const ReportRows& rows, const QHash<QString, QString>& formulas,
                 QPagedPaintDevice* device, QString* error, PaintCopies copies)
{
    device->setPageLayout(QPageLayout(QPageSize(tpl.pageSize), tpl.orientation, tpl.margins, QPageLayout::Point));
    // The pages the device asks for (its page ranges; none: all of them).
    const QPageRanges ranges = device->pageRanges();
    bool started = false;
    const QList<int> all;
    const int pages = Painter(tpl, rows, formulas, device, nullptr, all, &started).run();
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
    // or each page again (uncollated). Each pass paints its pages in order;
    // last page first, each page is a pass of its own.
    QList<QList<int>> passes;
    const int count = qMax(1, copies.count);
    if (copies.lastPageFirst)
        std::reverse(wanted.begin(), wanted.end());
    if (copies.collate || count == 1) {
        for (int c = 0; c < count; ++c) {
            if (copies.lastPageFirst) {
                for (int page : std::as_const(wanted))
                    passes << QList<int>{page};
            } else {
                passes << wanted;
            }
        }
    } else {
        for (int page : std::as_const(wanted))
            for (int c = 0; c < count; ++c)
                passes << QList<int>{page};
    }
    QPainter p;
    for (const QList<int>& pass : std::as_const(passes)) {
        const QList<int>& set = pass.size() == pages ? all : pass;
        if (Painter(tpl, rows, formulas, device, &p, set, &started).run() < 0 || !started) {
            if (p.isActive())
                p.end();
            *error = QStringLiteral("cannot paint on the output");
            return -1;
        }
    }
    p.end();
    return pages;
}

} // namespace vl::report
