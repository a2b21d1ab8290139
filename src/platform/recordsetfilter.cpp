// The client-side filter, sort and find over the rows read.
#include "platform/recordset.h"
#include "platform/recordset_p.h"
#include "platform/text.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <vector>

namespace vl {

using namespace rsimpl;

namespace {
// Only U+2019 is changed, to the ASCII apostrophe. The string is taken by value, so the caller's
// text is left alone.
QString foldApostrophes(QString s)
{
    s.replace(QChar(0x2019), QLatin1Char('\''));
    return s;
}

bool isTextTerm(const FilterTerm& t)
{
    return t.kind == FilterTerm::TextPrefix || t.kind == FilterTerm::TextEquals;
}

// The text a text term looks for, its apostrophes folded.
QString wantedText(const FilterTerm& t)
{
    // A non-text term value is matched by its DefaultText form, so the number 5 looks for "5".
    return foldApostrophes(t.value.typeId() == QMetaType::QString ? t.value.toString() : DefaultText(t.value));
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// A value against a text term's wanted text (as wantedText made it). A text
// value is read in place: the filter runs over every row at each key.
bool textMatches(const QVariant& v, FilterTerm::Kind kind, const QString& want)
{
    if (!v.isValid())
        return false;
    const auto compare = [&](const QString& s) {
        if (kind == FilterTerm::TextPrefix)
            return s.startsWith(want, Qt::CaseInsensitive);
        return s.compare(want, Qt::CaseInsensitive) == 0;
    };
    if (v.typeId() == QMetaType::QString) {
        const QString& s = *static_cast<const QString*>(v.constData());
        // Most rows part from the wanted text at its first character, and
        // two characters of plain ASCII are alike, case aside, only when
        // their lower cases are.
        if (!s.isEmpty() && !want.isEmpty()) {
            const char16_t a = s.front().unicode();
            const char16_t b = want.front().unicode();
            // Folding changes only U+2019, which is not ASCII, so a folded wanted text keeps the
            // ASCII first character it had. For example, "Jones" against "smith" is refused here,
            // because 'j' and 's' differ.
            if (a < 0x80 && b < 0x80 && asciiLower(a) != asciiLower(b))
                return false;
        }
        // The text is copied for folding only when it holds a U+2019.
        return s.contains(QChar(0x2019)) ? compare(foldApostrophes(s)) : compare(s);
    }
    // A non-text value is compared by its DefaultText form, so the number 12 matches the prefix
    // "1".
    QString s = DefaultText(v);
    if (s.contains(QChar(0x2019)))
        s = foldApostrophes(s);
    return compare(s);
}

// A filter term with its field's place and, for text, its wanted text; and
// the text it was last matched against and the answer. Rows read in one go
// share the texts that repeat from row to row: the same text is answered
// again without a second look.
struct PreparedTerm {
    const FilterTerm* term;
    int field;
    QString want;
    const QChar* lastText = nullptr;
    qsizetype lastSize = -1;
    bool lastAnswer = false;

    // The memory is keyed on the string's data pointer and size. Rows read by ColumnReader share
    // one QString for a repeated text, so the answer is reused. A PreparedTerm lives only for one
    // rebuildView.
    bool textMatch(const QVariant& v)
    {
        if (v.typeId() != QMetaType::QString)
            return textMatches(v, term->kind, want);
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.constData() != lastText || s.size() != lastSize) {
            lastText = s.constData();
            lastSize = s.size();
            lastAnswer = textMatches(v, term->kind, want);
        }
        return lastAnswer;
    }
};
} // namespace

// NumberEquals compares two whole numbers as integers, exact even past 2^53, and any other pair as
// doubles, so 2 matches 2.0. DateEquals compares the day alone. A field date that does not parse
// never matches.
bool Recordset::Impl::termMatches(const Row& r, int field, const FilterTerm& t) const
{
    const QVariant& v = r.values[size_t(field)];
    switch (t.kind) {
    case FilterTerm::IsNull:
        return !v.isValid();
    case FilterTerm::NumberEquals: {
        if (!v.isValid())
            return false;
        double a = 0, b = 0;
        qint64 wa = 0, wb = 0;
        bool ia = false, ib = false;
        if (!numberOf(v, &a, &wa, &ia) || !numberOf(t.value, &b, &wb, &ib))
            return false;
        if (ia && ib)
            return wa == wb;
        return a == b;
    }
    case FilterTerm::DateEquals: {
        if (!v.isValid())
            return false;
        const QDate a = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : parseDateText(v.toString()).date();
        QDate b;
        if (t.value.typeId() == QMetaType::QDate)
            b = t.value.toDate();
        else if (t.value.typeId() == QMetaType::QDateTime)
            b = t.value.toDateTime().date();
        else
            b = parseDateText(t.value.toString()).date();
        return a.isValid() && a == b;
    }
    case FilterTerm::TextPrefix:
    case FilterTerm::TextEquals:
        return textMatches(v, t.kind, wantedText(t));
    }
    return false;
}

namespace {
// The sort order of two values; text in the order of names.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool na = !a.isValid(), nb = !b.isValid();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return CompareNames(a.toString(), b.toString());
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = clockReading(a.toDateTime()), y = clockReading(b.toDateTime());
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    double x = 0, y = 0;
    qint64 wx = 0, wy = 0;
    bool ix = false, iy = false;
    if ((isNumberVariant(a) || a.typeId() == QMetaType::Bool) && (isNumberVariant(b) || b.typeId() == QMetaType::Bool) &&
        numberOf(a, &x, &wx, &ix) && numberOf(b, &y, &wy, &iy)) {
        if (ix && iy)
            return wx < wy ? -1 : (wy < wx ? 1 : 0);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return CompareNames(DefaultText(a), DefaultText(b));
}
} // namespace

// This differs from compareValues in that every number or bool comes before every non-number. Two
// non-numbers that are not both date-times compare by QVariant::toString, not by DefaultText.
int CompareAsDatabaseSorts(const QVariant& a, const QVariant& b)
{
    const bool na = !a.isValid(), nb = !b.isValid();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    auto isNumber = [](const QVariant& v) { return isNumberVariant(v) || v.typeId() == QMetaType::Bool; };
    if (isNumber(a) != isNumber(b))
        return isNumber(a) ? -1 : 1;
    if (isNumber(a) || (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime))
        return compareValues(a, b);
    // As the statement's ORDER BY ... COLLATE NAMEORDER compares them.
    return CompareNames(a.toString(), b.toString());
}

// The view is rebuilt from all rows: deleted rows are left out and the filter terms are ANDed. pos
// is not set here, so each caller places it.
void Recordset::Impl::rebuildView()
{
    view.clear();
    view.reserve(rows.size());
    std::vector<PreparedTerm> terms;
    for (int i = 0; i < filterTerms.size(); ++i) {
        const FilterTerm& t = filterTerms[i];
        // filterFields runs in step with filterTerms by index, as replaceViewTerms stores them
        // together.
        terms.push_back({&t, filterFields[size_t(i)], isTextTerm(t) ? wantedText(t) : QString()});
    }
    const auto rowMatches = [&](const Row& r) {
        for (PreparedTerm& p : terms) {
            const bool ok = isTextTerm(*p.term) ? p.textMatch(r.values[size_t(p.field)])
                                                : termMatches(r, p.field, *p.term);
            if (!ok)
                return false;
        }
        return true;
    };
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].deleted && rowMatches(rows[i]))
            view.push_back(int(i));
    if (!sortKeys.isEmpty()) {
        // The stable sort keeps the read order among equal rows. A descending key tests c > 0,
        // which also puts Nulls last.
        std::stable_sort(view.begin(), view.end(), [this](int x, int y) {
            const Row& a = rows[size_t(x)];
            const Row& b = rows[size_t(y)];
            for (int k = 0; k < sortKeys.size(); ++k) {
                const int f = sortFields[size_t(k)];
                int c = compareValues(a.values[size_t(f)], b.values[size_t(f)]);
                if (c != 0)
                    return sortKeys[k].ascending ? c < 0 : c > 0;
            }
            return false;
        });
    }
    currentDeleted = false;
}

template <class Item>
void Recordset::Impl::replaceViewTerms(QList<Item>& held, std::vector<int>& heldFields, const QList<Item>& items)
{
    // Every name is resolved before anything changes, so an unknown field throws ItemNotFound with
    // the old terms, the view and any pending edit left as they were.
    requireOpen();
    std::vector<int> idx;
    for (const Item& item : items)
        idx.push_back(require(item.field));
    flushEdit();
    held = items;
    heldFields = std::move(idx);
    rebuildView();
    // With an empty view, pos 0 still reads as both BOF and EOF, because atBof and atEof test
    // view.empty().
    pos = 0;
}

void Recordset::setFilter(const QList<FilterTerm>& terms)
{
    d->replaceViewTerms(d->filterTerms, d->filterFields, terms);
}

void Recordset::clearFilter()
{
    // An empty term list shows every row that is not deleted, and the sort stays as it was.
    setFilter({});
}

const QList<FilterTerm>& Recordset::filter() const
{
    return d->filterTerms;
}

void Recordset::setSort(const QList<SortKey>& keys)
{
    d->replaceViewTerms(d->sortKeys, d->sortFields, keys);
}

bool Recordset::find(const FilterTerm& term, bool skipCurrent)
{
    d->requireOpen();
    const int f = d->require(term.field);
    d->flushEdit();
    // At BOF the search starts from the first row. After the current row is deleted, the search
    // starts at pos itself even with skipCurrent, and the flag is cleared. At EOF start equals
    // count(), so the loop does not run and the answer is false.
    int start = d->pos < 0 ? 0 : d->pos;
    if (d->currentDeleted)
        d->currentDeleted = false;
    else if (skipCurrent && d->pos >= 0)
        ++start;
    const QString want = isTextTerm(term) ? wantedText(term) : QString();
    for (int i = start; i < d->count(); ++i) {
        const Row& r = d->rows[size_t(d->view[size_t(i)])];
        if (isTextTerm(term) ? textMatches(r.values[size_t(f)], term.kind, want) : d->termMatches(r, f, term)) {
            d->pos = i;
            return true;
        }
    }
    d->pos = d->count();
    return false;
}

} // namespace vl
