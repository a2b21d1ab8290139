/*
 * Turns report template text into a ReportTemplate and offers the helpers for formulas and sort
 * entries that other code shares. parseTemplate walks the text line by line: a bracketed header
 * sets the current section, and each "key = value" line goes to the report or sub-list settings,
 * the formula list, or the current band's height and items. Text and line items are read by
 * parseText and parseLine, which both take their first four numbers through readBox. Everything is
 * built in a local template that is copied to the caller only after every line and the final
 * checks pass. splitFormula and quoteFormulaText undo each other's quoting.
 */
#include "platform/report/reporttemplate.h"

#include <QRegularExpression>

namespace vl::report {

// Names compare without case, so "Total" and "total" are one formula; parseTemplate relies on this
// to refuse a name given twice.
bool ReportTemplate::hasFormula(const QString& name) const
{
    for (const auto& f : formulas) {
        if (f.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool splitFormula(const QString& formula, QString* name, QString* value)
{
    // The split is at the first "=", so the value may hold more: "Note = a=b" gives name "Note"
    // and value "a=b".
    const int eq = formula.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *name = formula.left(eq).trimmed();
    if (name->isEmpty())
        return false;
    QString v = formula.mid(eq + 1).trimmed();
    // Only a value that both starts and ends with an apostrophe is unquoted: "'it''s'" becomes
    // "it's", while a lone "'" is kept as it is.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\''))) {
        v = v.mid(1, v.size() - 2);
        v.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    *value = v;
    return true;
}

QString quoteFormulaText(const QString& value)
{
    QString v = value;
    // Doubling before wrapping makes this the inverse of splitFormula: "it's" becomes "'it''s'",
    // which splitFormula reads back as "it's".
    v.replace(QStringLiteral("'"), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

bool parseSortField(const QString& entry, QString* table, QString* column, bool* descending)
{
    // An optional sign, then either a braced column with an optional "Table." before it (groups 2
    // and 3) or a bare identifier (group 4), with spaces allowed around each part; static, so it
    // is compiled once.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([+-]?)\s*(?:\{\s*(?:([A-Za-z_]\w*)\.)?([A-Za-z_]\w*)\s*\}|([A-Za-z_]\w*))\s*$)"));
    const auto m = re.match(entry);
    if (!m.hasMatch())
        return false;
    *descending = m.captured(1) == QLatin1String("-");
    *table = m.captured(2);
    *column = m.captured(3).isEmpty() ? m.captured(4) : m.captured(3);
    return true;
}

namespace {

bool parsePageSize(const QString& name, QPageSize::PageSizeId* id)
{
    static const QList<QPair<QString, QPageSize::PageSizeId>> sizes{
        {QStringLiteral("letter"), QPageSize::Letter},
        {QStringLiteral("legal"), QPageSize::Legal},
        {QStringLiteral("a4"), QPageSize::A4},
        {QStringLiteral("a5"), QPageSize::A5}};
    for (const auto& s : sizes) {
        // The name is lower-cased before comparing, so "A4" and "a4" match; an unknown name leaves
        // id as it was.
        if (s.first == name.toLower()) {
            *id = s.second;
            return true;
        }
    }
    return false;
}

bool numbers(const QStringList& words, int count, QList<double>* out)
{
    // Only the first count words are read and extra words are not refused; callers that need an
    // exact count check the word count themselves.
    if (words.size() < count)
        return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const double v = words[i].toDouble(&ok);
        if (!ok)
            return false;
        *out << v;
    }
    return true;
}

// True when the value is a sort entry parseSortField can read.
bool isSortField(const QString& value)
{
    QString table, column;
    bool desc = false;
    return parseSortField(value, &table, &column, &desc);
}

// Takes the four numbers an item starts with (x, y, width and height; for a
// line its two ends) as the box of an item of the kind; false when they are
// not there.
bool readBox(const QStringList& words, ReportItem::Kind kind, ReportItem* item)
{
    QList<double> n;
    if (!numbers(words, 4, &n))
        return false;
    item->kind = kind;
    item->x = n[0];
    item->y = n[1];
    item->width = n[2];
    item->height = n[3];
    return true;
}

// "x y w h [left|center|right] [bold] [italic] [collapse] [fill] [spare] [size] | content"
bool parseText(const QString& value, ReportItem* item, QString* why)
{
    // The first "|" ends the options, so the content itself may contain further "|" characters.
    const int bar = value.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        *why = QStringLiteral("a text item needs \"|\" before its content");
        return false;
    }
    const QStringList words = value.left(bar).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!readBox(words, ReportItem::Text, item)) {
        *why = QStringLiteral("a text item starts with x, y, width and height");
        return false;
    }
    for (int i = 4; i < words.size(); ++i) {
        const QString w = words[i].toLower();
        bool ok = false;
        // Any positive number among the options is the font size, and a later one wins: "0 0 100
        // 12 bold 11 | x" gives size 11. A zero or negative number falls through to the keywords
        // and fails as an unknown option.
        const double size = w.toDouble(&ok);
        if (ok && size > 0)
            item->fontSize = size;
        else if (w == QLatin1String("left"))
            item->align = Qt::AlignLeft;
        else if (w == QLatin1String("center"))
            item->align = Qt::AlignHCenter;
        else if (w == QLatin1String("right"))
            item->align = Qt::AlignRight;
        else if (w == QLatin1String("bold"))
            item->bold = true;
        else if (w == QLatin1String("italic"))
            item->italic = true;
        else if (w == QLatin1String("collapse"))
            item->collapse = true;
        else if (w == QLatin1String("fill"))
            item->fill = true;
        else if (w == QLatin1String("spare"))
            item->spare = true;
        else {
            *why = QStringLiteral("unknown text option \"%1\"").arg(words[i]);
            return false;
        }
    }
    QString content = value.mid(bar + 1);
    // Only the one space after the bar is dropped, so "| x" gives "x" while any further leading
    // spaces stay in the content.
    if (content.startsWith(QLatin1Char(' ')))
        content.remove(0, 1);
    item->content = content;
    return true;
}

// "x1 y1 x2 y2 [pen width]"
bool parseLine(const QString& value, ReportItem* item, QString* why)
{
    const QStringList words = value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Four or five words: readBox needs at least four, and more than five is refused. The two ends
    // land in x, y, width and height.
    if (words.size() > 5 || !readBox(words, ReportItem::Line, item)) {
        *why = QStringLiteral("a line is x1, y1, x2, y2 and an optional pen width");
        return false;
    }
    if (words.size() == 5) {
        bool ok = false;
        item->penWidth = words[4].toDouble(&ok);
        // A pen width of zero is accepted; only a negative or unreadable one fails.
        if (!ok || item->penWidth < 0) {
            *why = QStringLiteral("bad pen width");
            return false;
        }
    }
    return true;
}

} // namespace

bool parseTemplate(const QString& text, ReportTemplate* out, QString* error)
{
    ReportTemplate t;
    // The order must match BandKind, because a name's index here picks the band: "groupheader" is
    // index 5, BandKind::GroupHeader.
    static const QStringList bandNames{QStringLiteral("reportheader"), QStringLiteral("pageheader"),
                                       QStringLiteral("detail"), QStringLiteral("pagefooter"),
                                       QStringLiteral("reportfooter"), QStringLiteral("groupheader"),
                                       QStringLiteral("groupfooter"), QStringLiteral("subheader"),
                                       QStringLiteral("subdetail")};
    static const QRegularExpression ident(QStringLiteral(R"(^[A-Za-z_]\w*$)"));
    enum { None, Report, Formula, Band, Sub } section = None;
    // Points into the local t's bands; it is set by each band header and only used while section
    // is Band.
    ReportBand* band = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // Reports the line number counting from 1, and writes nothing when error is null.
        auto fail = [&](const QString& why) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
            return false;
        };
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A header needs both brackets; the name inside is trimmed and lower-cased, so "[ Detail
        // ]" opens the detail band.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed().toLower();
            if (name == QLatin1String("report")) {
                section = Report;
            } else if (name == QLatin1String("formulas")) {
                section = Formula;
            } else if (name == QLatin1String("sublist")) {
                section = Sub;
            } else if (bandNames.contains(name)) {
                section = Band;
                band = &t.bands[bandNames.indexOf(name)];
            } else {
                return fail(QStringLiteral("unknown section [%1]").arg(name));
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Zero as well as -1 is refused, so a line starting with "=" (an empty key) fails like one
        // with no "=".
        if (eq <= 0)
            return fail(QStringLiteral("expected \"key = value\""));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Keys are matched without case; values keep theirs.
        const QString k = key.toLower();
        QString why;
        switch (section) {
        case None:
            return fail(QStringLiteral("\"%1\" before any section").arg(key));
        case Report:
            if (k == QLatin1String("table")) {
                if (!ident.match(value).hasMatch())
                    return fail(QStringLiteral("bad table name"));
                t.table = value;
            } else if (k == QLatin1String("page")) {
                if (!parsePageSize(value, &t.pageSize))
                    return fail(QStringLiteral("unknown page size \"%1\"").arg(value));
            } else if (k == QLatin1String("orientation")) {
                if (value.compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0)
                    t.orientation = QPageLayout::Portrait;
                else if (value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
                    t.orientation = QPageLayout::Landscape;
                else
                    return fail(QStringLiteral("orientation is portrait or landscape"));
            } else if (k == QLatin1String("margins")) {
                QList<double> n;
                // simplified joins runs of spaces, and an empty value splits into one empty word,
                // which the count check then refuses.
                const QStringList words = value.simplified().split(QLatin1Char(' '));
                if (words.size() != 4 || !numbers(words, 4, &n))
                    return fail(QStringLiteral("margins are left, top, right and bottom in points"));
                t.margins = QMarginsF(n[0], n[1], n[2], n[3]);
            } else if (k == QLatin1String("font")) {
                // The last comma splits, so a family name may hold commas: "DejaVu Sans, 10" gives
                // "DejaVu Sans" at 10 points; with no comma ok stays false and the line fails.
                const int comma = value.lastIndexOf(QLatin1Char(','));
                bool ok = false;
                const double size = comma < 0 ? 0 : value.mid(comma + 1).trimmed().toDouble(&ok);
                if (!ok || size <= 0)
                    return fail(QStringLiteral("font is a family, a comma and a size"));
                t.fontFamily = value.left(comma).trimmed();
                t.fontSize = size;
            } else if (k == QLatin1String("sort")) {
                if (!isSortField(value))
                    return fail(QStringLiteral("bad sort entry \"%1\"").arg(value));
                // Entries are appended in template order with repeats kept, so the position of an
                // entry is its sort field index.
                t.sort << value;
            } else if (k == QLatin1String("selection")) {
                // The selection is stored as written; nothing here checks it.
                t.selection = value;
            } else if (k == QLatin1String("columns")) {
                QList<double> n;
                const QStringList words = value.simplified().split(QLatin1Char(' '));
                // The count must be a whole number of at least 1 and the pitch not negative: "3
                // 180" gives three columns 180 points apart, while "2.5 100" fails.
                if (words.size() != 2 || !numbers(words, 2, &n) || n[0] < 1 || n[0] != int(n[0]) || n[1] < 0)
                    return fail(QStringLiteral("columns are a count and the pitch in points"));
                t.columns = int(n[0]);
                t.columnPitch = n[1];
            } else if (k == QLatin1String("group")) {
                if (!ident.match(value).hasMatch())
                    return fail(QStringLiteral("bad group column"));
                t.group = value;
            } else {
                return fail(QStringLiteral("unknown report setting \"%1\"").arg(key));
            }
            break;
        case Sub:
            if (k == QLatin1String("table")) {
                if (!ident.match(value).hasMatch())
                    return fail(QStringLiteral("bad table name"));
                t.subTable = value;
            } else if (k == QLatin1String("sort")) {
                if (!isSortField(value))
                    return fail(QStringLiteral("bad sort entry \"%1\"").arg(value));
                t.subSort << value;
            } else {
                return fail(QStringLiteral("unknown sub-list setting \"%1\"").arg(key));
            }
            break;
        case Formula: {
            QString name, v;
            // The whole line is passed rather than value, so splitFormula finds the name again and
            // strips the quotes from the value.
            if (!splitFormula(line, &name, &v))
                return fail(QStringLiteral("bad formula"));
            if (t.hasFormula(name))
                return fail(QStringLiteral("formula \"%1\" given twice").arg(name));
            t.formulas << qMakePair(name, v);
            break;
        }
        case Band: {
            if (k == QLatin1String("height")) {
                bool ok = false;
                // A later height line replaces an earlier one; zero is allowed and leaves the band
                // empty by isEmpty.
                band->height = value.toDouble(&ok);
                if (!ok || band->height < 0)
                    return fail(QStringLiteral("bad band height"));
                break;
            }
            // A fresh item for each entry, so no option of one item carries over to the next;
            // items are appended in template order.
            ReportItem item;
            if (k == QLatin1String("text")) {
                if (!parseText(value, &item, &why))
                    return fail(why);
            } else if (k == QLatin1String("line")) {
                if (!parseLine(value, &item, &why))
                    return fail(why);
            } else {
                return fail(QStringLiteral("unknown band entry \"%1\"").arg(key));
            }
            band->items << item;
            break;
        }
        }
    }
    // These checks run after the last line, so their messages name no line.
    if (t.table.isEmpty()) {
        if (error)
            *error = QStringLiteral("the template names no table");
        return false;
    }
    // Only a subdetail band with a positive height needs the sub-list table; a [subdetail] section
    // left at zero height passes.
    if (t.subTable.isEmpty() && !t.band(BandKind::SubDetail).isEmpty()) {
        if (error)
            *error = QStringLiteral("[subdetail] needs the table of a [sublist]");
        return false;
    }
    *out = t;
    return true;
}

} // namespace vl::report
