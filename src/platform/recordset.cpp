// The recordset itself: opening, closing and requery, moves, positions and
// bookmarks, the fields and the current row's values.
#include "platform/recordset.h"

#include "platform/recordset_p.h"
#include "platform/sqlmeta.h"

#include <algorithm>
#include <vector>

namespace vl {

using namespace rsimpl;

namespace {
// Error code raised, with a context text, for calls that the cursor type or the edit state
// forbids.
constexpr int kNotAllowed = 3219;
} // namespace

namespace rsimpl {

[[noreturn]] void noCurrentRecord()
{
    raise(err::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                               "Requested operation requires a current record."));
}

[[noreturn]] void closedError()
{
    raise(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

} // namespace rsimpl

Recordset::Recordset() : d(std::make_unique<Impl>()) {}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&& o) noexcept : d(std::move(o.d))
{
    // The moved-from recordset gets a fresh, closed Impl, so its d is never null.
    o.d = std::make_unique<Impl>();
}
Recordset& Recordset::operator=(Recordset&& o) noexcept
{
    if (this != &o) {
        d = std::move(o.d);
        o.d = std::make_unique<Impl>();
    }
    return *this;
}

void Recordset::open(const QString& sql, const QVariantList& params, CursorType cursor, LockType lock)
{
    // Builds the new state aside and swaps it in only at the end. If readAll raises, the recordset
    // keeps what it held before.
    auto fresh = std::make_unique<Impl>();
    fresh->sql = sql;
    fresh->params = params;
    fresh->cursor = cursor;
    fresh->lock = lock;
    // ForwardOnly is never updatable and Keyset or Dynamic always are. Any other cursor type is
    // updatable only when the lock is not ReadOnly.
    fresh->updatable = cursor != CursorType::ForwardOnly &&
                       (cursor == CursorType::Keyset || cursor == CursorType::Dynamic || lock != LockType::ReadOnly);
    fresh->readAll(false);
    fresh->rebuildView();
    fresh->pos = 0;
    fresh->open = true;
    d = std::move(fresh);
}

Recordset Recordset::createDisconnected(const QList<FieldInfo>& fields)
{
    Recordset rs;
    Impl& d = *rs.d;
    d.open = true;
    d.disconnected = true;
    d.updatable = true;
    d.fields = fields;
    for (FieldInfo& f : d.fields) {
        f.attributes |= fieldattr::Updatable;
        // Text and binary fields keep a size of 0; every other field without a size gets its
        // type's default.
        if (f.definedSize == 0 && !isTextType(f.type) && f.type != DataType::Binary)
            f.definedSize = sqlmeta::defaultSize(f.type);
        d.kinds.push_back(kindOf(f.type));
        d.fieldTable.push_back(-1);
    }
    d.buildNames();
    d.pos = 0;
    return rs;
}

Recordset Recordset::disconnectedCopy() const
{
    d->requireOpen();
    QList<FieldInfo> fs = d->fields;
    Recordset rs = createDisconnected(fs);
    Impl& c = *rs.d;
    // Copies only the rows in the view, in view order, and gives them new bookmarks from the
    // copy's own counter.
    for (int i : d->view) {
        Row r;
        r.values = d->rows[size_t(i)].values;
        r.bookmark = c.nextBookmark++;
        c.rows.push_back(std::move(r));
    }
    c.rebuildView();
    c.pos = 0;
    return rs;
}

void Recordset::insertRowFrom(int position, const Recordset& from)
{
    d->requireOpen();
    const Row* source = from.d->currentRow();
    if (!source)
        noCurrentRecord();
    // The field counts must match and no edit may be pending, since the values are copied by
    // position.
    if (from.d->fields.size() != d->fields.size() || d->mode != EditMode::None)
        raise(kNotAllowed, QStringLiteral("Operation is not allowed in this context."));
    Row r;
    r.values = source->values;
    r.bookmark = d->nextBookmark++;
    const Bookmark inserted = r.bookmark;
    d->rows.push_back(std::move(r));
    const int index = int(d->rows.size()) - 1;
    // Under a filter or sort, position is ignored. The row is located by its bookmark, and if the
    // filter hides it, pos ends at count, past the last row.
    if (!d->filterTerms.isEmpty() || !d->sortKeys.isEmpty()) {
        d->rebuildView();
        d->pos = d->count();
        for (int i = 0; i < d->count(); ++i)
            if (d->rows[size_t(d->view[size_t(i)])].bookmark == inserted)
                d->pos = i;
        return;
    }
    // Position is 1-based and clamped; with 5 rows, position 9 gives at = 5, so the row is
    // appended, and position 0 inserts it first.
    const int at = std::clamp(position - 1, 0, d->count());
    d->view.insert(d->view.begin() + at, index);
    d->pos = at;
    d->currentDeleted = false;
}

void Recordset::forgetCurrent()
{
    d->requireOpen();
    if (d->mode != EditMode::None)
        raise(kNotAllowed, QStringLiteral("Operation is not allowed in this context."));
    Row* r = d->currentRow();
    if (!r)
        noCurrentRecord();
    // The row stays in rows, marked deleted, and only leaves the view; pos now names the row that
    // followed it.
    r->deleted = true;
    d->view.erase(d->view.begin() + d->pos);
    d->currentDeleted = false;
}

bool Recordset::isOpen() const
{
    return d->open;
}

void Recordset::close()
{
    // Closing discards rows, fields and any pending edit by replacing the whole state.
    d = std::make_unique<Impl>();
}

void Recordset::requery()
{
    d->requireOpen();
    // A disconnected set has no source to read again, so it only rebuilds its view over the rows
    // it already holds.
    if (d->disconnected) {
        d->mode = EditMode::None;
        d->rebuildView();
        d->pos = 0;
        return;
    }
    d->mode = EditMode::None;
    d->pending.clear();
    d->changed.clear();
    const Row* cur = d->currentRow();
    // 0 means no current row. After the reread, pos returns to a row with the same bookmark when
    // one exists, else it stays on the first row.
    const Bookmark keep = cur ? cur->bookmark : 0;
    d->readAll(true);
    d->rebuildView();
    d->pos = 0;
    if (keep) {
        for (int i = 0; i < d->count(); ++i)
            if (d->rows[size_t(d->view[size_t(i)])].bookmark == keep) {
                d->pos = i;
                break;
            }
    }
}

bool Recordset::bof() const
{
    d->requireOpen();
    return d->atBof();
}

bool Recordset::eof() const
{
    d->requireOpen();
    return d->atEof();
}

void Recordset::moveFirst()
{
    d->requireOpen();
    d->flushEdit();
    d->pos = 0;
    d->currentDeleted = false;
}

void Recordset::moveLast()
{
    d->requireOpen();
    // A connected ForwardOnly cursor cannot go back; a disconnected one can.
    if (d->cursor == CursorType::ForwardOnly && !d->disconnected)
        raise(kNotAllowed, QStringLiteral("Rowset does not support fetching backward."));
    d->flushEdit();
    d->pos = d->view.empty() ? 0 : d->count() - 1;
    d->currentDeleted = false;
}

void Recordset::moveNext()
{
    d->requireOpen();
    // At EOF a move raises, unless the current row was just deleted and a following row may
    // already stand in its place.
    if (d->atEof() && !d->currentDeleted)
        noCurrentRecord();
    d->flushEdit();
    if (d->currentDeleted)
        d->currentDeleted = false; // the next row moved into the deleted one's place
    else
        ++d->pos;
    // count is the EOF position, so the position never goes past it.
    if (d->pos > d->count())
        d->pos = d->count();
}

void Recordset::movePrevious()
{
    d->requireOpen();
    if (d->cursor == CursorType::ForwardOnly && !d->disconnected)
        raise(kNotAllowed, QStringLiteral("Rowset does not support fetching backward."));
    if (d->atBof())
        noCurrentRecord();
    d->flushEdit();
    d->currentDeleted = false;
    --d->pos;
    // -1 is the BOF position.
    if (d->pos < -1)
        d->pos = -1;
}

void Recordset::move(int rows)
{
    d->requireOpen();
    if (rows == 0)
        return;
    if (rows < 0 && d->cursor == CursorType::ForwardOnly && !d->disconnected)
        raise(kNotAllowed, QStringLiteral("Rowset does not support fetching backward."));
    if ((rows > 0 && d->atEof()) || (rows < 0 && d->atBof()))
        noCurrentRecord();
    d->flushEdit();
    int p = d->pos;
    // After a delete, pos already names the next row, so one step is already taken. For example,
    // after deleting at pos 2, move(3) goes from p = 1 to 4.
    if (d->currentDeleted && rows > 0)
        --p;
    d->currentDeleted = false;
    // Adds in 64 bits so a huge rows value cannot overflow before the clamping below.
    qint64 np = qint64(p) + rows;
    if (np < -1)
        np = -1;
    if (np > d->count())
        np = d->count();
    d->pos = int(np);
}

int Recordset::recordCount() const
{
    d->requireOpen();
    // A connected forward-only cursor reports -1 for its count.
    if (d->cursor == CursorType::ForwardOnly && !d->disconnected)
        return -1;
    return d->count();
}

int Recordset::absolutePosition() const
{
    d->requireOpen();
    // 1-based. The answer is 0 at BOF, at EOF, or on a row just deleted.
    if (d->atBof() || d->atEof() || d->currentDeleted)
        return 0;
    return d->pos + 1;
}

void Recordset::setAbsolutePosition(int position)
{
    d->requireOpen();
    // Accepts only positions from 1 to count.
    if (position < 1 || position > d->count())
        raise(err::InvalidProcedureCall, QStringLiteral("The position is outside the recordset."));
    d->flushEdit();
    d->pos = position - 1;
    d->currentDeleted = false;
}

Bookmark Recordset::bookmark() const
{
    d->requireOpen();
    const Row* r = d->currentRow();
    if (!r)
        noCurrentRecord();
    return r->bookmark;
}

void Recordset::setBookmark(Bookmark bookmark)
{
    d->requireOpen();
    // Searches the view linearly. A bookmark of a row that is filtered out or forgotten raises
    // noCurrentRecord.
    for (int i = 0; i < d->count(); ++i) {
        if (d->rows[size_t(d->view[size_t(i)])].bookmark == bookmark) {
            d->flushEdit();
            d->pos = i;
            d->currentDeleted = false;
            return;
        }
    }
    noCurrentRecord();
}

int Recordset::fieldCount() const
{
    return int(d->fields.size());
}

const QList<FieldInfo>& Recordset::fields() const
{
    return d->fields;
}

const FieldInfo& Recordset::field(int index) const
{
    d->requireIndex(index);
    return d->fields[index];
}

const FieldInfo& Recordset::field(const QString& name) const
{
    return d->fields[d->require(name)];
}

int Recordset::fieldIndex(const QString& name) const
{
    return d->indexOf(name);
}

QVariant Recordset::value(const QString& name) const
{
    return value(d->require(name));
}

QVariant Recordset::value(int index) const
{
    d->requireOpen();
    d->requireIndex(index);
    // While an edit is pending, reads come from the pending values, not from the stored row.
    if (d->mode != EditMode::None)
        return d->pending[size_t(index)];
    const Row* r = d->currentRow();
    if (!r)
        noCurrentRecord();
    return r->values[size_t(index)];
}

QString Recordset::text(const QString& name) const
{
    return DefaultText(value(name));
}

bool Recordset::isNull(const QString& name) const
{
    // Null here means an invalid QVariant.
    return !value(name).isValid();
}

} // namespace vl
