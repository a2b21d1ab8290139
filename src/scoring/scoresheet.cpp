/*
 * Keeps three maps keyed by gShooterKey for one agg: each row's values as read or last stored, its
 * Agg as then, and the rows edited since, each with the agg value computed at the edit. openAgg
 * must come before openRows, which fills the first two maps. applyEdit changes the window's row
 * and enters it as edited, and storeRow sends StoreScoreRow only the columns that differ from the
 * stored values. rereadRow takes in a row another window stored and keeps this sheet's unstored
 * columns. m_storing counts stores in progress, so storing() is true while a store's notice comes
 * back.
 */
#include "scoring/scoresheet.h"

#include "scoring/aggvalue.h"

#include <QScopedValueRollback>

namespace vl {

const ScoringAgg& ScoreSheet::openAgg(const QString& gAggKey)
{
    // Closing first empties the maps, so no values of the previous agg's rows count as stored for
    // the new one.
    close();
    m_aggKey = gAggKey;
    m_agg = OpenScoringAgg(m_aggRow, gAggKey);
    return m_agg;
}

void ScoreSheet::openRows()
{
    m_stored.clear();
    m_storedAgg.clear();
    m_changed.clear();
    OpenScoreRows(m_rows, m_aggKey);
    // An empty result leaves the maps empty and no row current.
    if (m_rows.bof() && m_rows.eof())
        return;
    for (m_rows.moveFirst(); !m_rows.eof(); m_rows.moveNext()) {
        const QString key = m_rows.text(QStringLiteral("gShooterKey"));
        m_stored.insert(key, ReadScoreValues(m_rows));
        m_storedAgg.insert(key, m_rows.value(QStringLiteral("Agg")));
    }
    // The scan ran past the end; the first row is made current again.
    m_rows.moveFirst();
}

void ScoreSheet::close()
{
    m_rows.close();
    m_aggRow.close();
    m_stored.clear();
    m_storedAgg.clear();
    m_changed.clear();
}

bool ScoreSheet::hasCurrentRow() const
{
    return m_rows.isOpen() && !m_rows.bof() && !m_rows.eof();
}

QString ScoreSheet::currentKey() const
{
    return hasCurrentRow() ? m_rows.text(QStringLiteral("gShooterKey")) : QString();
}

ScoreValues ScoreSheet::withEdit(const ScoreEdit& edit) const
{
    if (!hasCurrentRow())
        raise(err::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    // The current row as the window shows it, earlier applied edits included, so one store covers
    // every unstored change; GroupForStore may raise before anything is written.
    ScoreValues now = ReadScoreValues(m_rows);
    for (int m = 0; m < kScoreColumns; ++m)
        if (edit.groups[size_t(m)])
            now.groups[size_t(m)] = GroupForStore(*edit.groups[size_t(m)]);
    if (edit.dq)
        now.dq = *edit.dq;
    return now;
}

void ScoreSheet::writeRow(const ScoreEdit& edit, const Edited& row)
{
    for (int m = 0; m < kScoreColumns; ++m)
        if (edit.groups[size_t(m)])
            m_rows.setValue(ScoreGroupColumn(m), row.now.groups[size_t(m)]);
    if (edit.dq)
        m_rows.setValue(QStringLiteral("DQ"), row.now.dq);
    if (row.agg)
        m_rows.setValue(QStringLiteral("Agg"), *row.agg);
}

double ScoreSheet::applyEdit(const ScoreEdit& edit)
{
    const ScoreValues now = withEdit(edit);
    Edited& row = m_changed[currentKey()];
    // The row counts as edited, without an agg value, before any column is written; if
    // CalcAggValue then raises 11, the groups stay written and pending and the store computes the
    // value itself.
    row = Edited{now, std::nullopt};
    writeRow(edit, row);
    row.agg = CalcAggValue(row.now.counted(), m_agg.scale());
    m_rows.setValue(QStringLiteral("Agg"), *row.agg);
    return *row.agg;
}

std::optional<double> ScoreSheet::storeRow(const QString& gShooterKey)
{
    const auto it = m_changed.constFind(gShooterKey);
    if (it == m_changed.constEnd())
        return std::nullopt;
    // A copy, since restoreRow and remove below drop the entry the iterator points to.
    const Edited row = *it;
    // A key never read gets a default ScoreValues (all groups Null, no mark), so every group that
    // is set counts as changed.
    const ScoreEdit edit = ChangedColumns(m_stored.value(gShooterKey), row.now);
    // The known value is passed only when applyEdit could compute it; value_or only fills the
    // struct otherwise.
    const KnownAgg known{row.now.counted(), row.agg.value_or(0.0)};
    std::optional<double> agg;
    // Raised for the whole store, so a TellScoreRowStored notice reaching this sheet sees
    // storing() true; it drops back on any exit.
    const QScopedValueRollback storing(m_storing, m_storing + 1);
    try {
        agg = StoreScoreRow(m_aggKey, gShooterKey, m_agg.scale(), edit, row.agg ? &known : nullptr);
    } catch (const AppError& e) {
        // Without an agg value the groups are stored all the same.
        if (e.number() == kAggValueFailed) {
            // The groups were committed, so they become the stored values; m_storedAgg keeps its
            // old Agg, since no new one was written.
            m_stored.insert(gShooterKey, row.now);
            m_changed.remove(gShooterKey);
        } else if (e.number() == kNotStored) {
            // Nothing was committed: the window's row goes back to the stored values and is no
            // longer pending.
            restoreRow(gShooterKey);
        }
        throw;
    }
    m_stored.insert(gShooterKey, row.now);
    if (agg)
        m_storedAgg.insert(gShooterKey, *agg);
    m_changed.remove(gShooterKey);
    return agg;
}

std::optional<double> ScoreSheet::storeEdit(const ScoreEdit& edit)
{
    const QString key = currentKey();
    Edited row{withEdit(edit), std::nullopt};
    try {
        // row.agg stays empty on failure, so StoreScoreRow computes the value and raises 11 once,
        // after the commit.
        row.agg = CalcAggValue(row.now.counted(), m_agg.scale());
    } catch (const AppError& e) {
        // The store computes it again and raises the failure after storing.
        if (e.number() != kAggValueFailed)
            throw;
    }
    // The pending entry from before this edit, so a failure that stores nothing can put it back.
    const std::optional<Edited> before =
        m_changed.contains(key) ? std::optional<Edited>(m_changed.value(key)) : std::nullopt;
    m_changed.insert(key, row);
    std::optional<double> agg;
    try {
        agg = storeRow(key);
    } catch (const AppError& e) {
        if (e.number() == kAggValueFailed) {
            // The groups were stored: the sheet's row now shows them, with its Agg left as it was.
            writeRow(edit, row);
        } else if (e.number() == kNotStored) {
            // storeRow has put the row back as stored.
        } else if (before) {
            // Any other error from the store puts back the earlier pending edit.
            m_changed.insert(key, *before);
        } else {
            m_changed.remove(key);
        }
        throw;
    }
    // The row as stored; Agg as this row's groups give it.
    writeRow(edit, row);
    return agg;
}

int ScoreSheet::atRow(const QString& gShooterKey, const std::function<void()>& write)
{
    // With no rows open, or none at all, there is nothing to find and write is not run.
    if (!m_rows.isOpen() || (m_rows.bof() && m_rows.eof()))
        return -1;
    if (currentKey() == gShooterKey) {
        write();
        return m_rows.absolutePosition() - 1;
    }
    // Where the rows stand is kept one of three ways: a bookmark on a row, before the first row,
    // or past the last.
    const bool atBof = m_rows.bof();
    const bool hadRow = hasCurrentRow();
    const Bookmark here = hadRow ? m_rows.bookmark() : 0;
    int place = -1;
    for (m_rows.moveFirst(); !m_rows.eof(); m_rows.moveNext()) {
        if (m_rows.text(QStringLiteral("gShooterKey")) != gShooterKey)
            continue;
        write();
        place = m_rows.absolutePosition() - 1;
        break;
    }
    // Back where the rows stood.
    if (hadRow) {
        m_rows.setBookmark(here);
    } else if (atBof) {
        // moveFirst then movePrevious leaves the rows before the first row again.
        m_rows.moveFirst();
        m_rows.movePrevious();
    } else {
        // moveLast then moveNext leaves the rows past the last row again.
        m_rows.moveLast();
        m_rows.moveNext();
    }
    return place;
}

ScoreSheet::Restored ScoreSheet::restoreRow(const QString& gShooterKey)
{
    // Dropped first, so the row is no longer pending even when no stored values exist for it.
    m_changed.remove(gShooterKey);
    Restored restored;
    if (!m_stored.contains(gShooterKey))
        return restored;
    restored.row = atRow(gShooterKey, [&] {
        const ScoreValues& stored = m_stored[gShooterKey];
        for (int m = 0; m < kScoreColumns; ++m)
            m_rows.setValue(ScoreGroupColumn(m), stored.groups[size_t(m)]);
        m_rows.setValue(QStringLiteral("DQ"), stored.dq);
        // Agg comes from m_storedAgg, the value read or last stored, not one computed from the
        // groups.
        m_rows.setValue(QStringLiteral("Agg"), m_storedAgg.value(gShooterKey));
        m_rows.update();
        restored.shooterName = m_rows.text(QStringLiteral("ShooterName"));
    });
    return restored;
}

int ScoreSheet::rereadRow(const QString& gShooterKey)
{
    if (!m_rows.isOpen() || !m_stored.contains(gShooterKey))
        return -1;
    Recordset read;
    read.open(QStringLiteral("SELECT Match0, Match1, Match2, Match3, Match4, Match5, Match6, Match7, Match8, DQ, Agg "
                             "FROM Matches WHERE gAggKey = ? AND gShooterKey = ?"),
              {m_aggKey, gShooterKey});
    // With no row in Matches for this agg and shooter, the sheet's row and maps stay as they were.
    if (read.bof() && read.eof())
        return -1;
    // The earlier stored values, needed to tell this sheet's own changes from the other window's.
    const ScoreValues before = m_stored.value(gShooterKey);
    ScoreValues shown = ReadScoreValues(read);
    m_stored.insert(gShooterKey, shown);
    m_storedAgg.insert(gShooterKey, read.value(QStringLiteral("Agg")));
    std::optional<QVariant> agg = read.value(QStringLiteral("Agg"));
    if (const auto it = m_changed.find(gShooterKey); it != m_changed.end()) {
        // What this sheet changed stays; its agg value takes the other
        // groups as they now stand.
        const ScoreEdit own = ChangedColumns(before, it->now);
        // Suppose the stored row had Match1 and Match2 Null, this sheet typed Match1 0.2, and the
        // other window stored Match2 0.3. Then own holds Match1 only, shown becomes 0.2 and 0.3,
        // and a later storeRow against the new stored values writes Match1 alone.
        for (int m = 0; m < kScoreColumns; ++m)
            if (own.groups[size_t(m)])
                shown.groups[size_t(m)] = it->now.groups[size_t(m)];
        if (own.dq)
            shown.dq = it->now.dq;
        // The pending row holds the merged values, so a later store compares them with the values
        // just read.
        it->now = shown;
        try {
            it->agg = CalcAggValue(shown.counted(), m_agg.scale());
            agg = *it->agg;
        } catch (const AppError& e) {
            if (e.number() != kAggValueFailed)
                throw;
            it->agg.reset();
            agg.reset(); // the store computes it again
        }
    }
    // A row without pending edits gets the Agg just read; after a failed computation, Agg keeps
    // what the sheet showed.
    return atRow(gShooterKey, [&] {
        for (int m = 0; m < kScoreColumns; ++m)
            m_rows.setValue(ScoreGroupColumn(m), shown.groups[size_t(m)]);
        m_rows.setValue(QStringLiteral("DQ"), shown.dq);
        if (agg)
            m_rows.setValue(QStringLiteral("Agg"), *agg);
        m_rows.update();
    });
}

int ScoreSheet::placeOf(const QString& gShooterKey)
{
    // An empty write only moves to the row and back, to learn its place.
    return atRow(gShooterKey, [] {});
}

double ScoreSheet::recomputeCurrent()
{
    const QScopedValueRollback storing(m_storing, m_storing + 1);
    // The value comes from the groups stored in the database, not from the window's row, so
    // unstored edits of the row do not enter it.
    const double agg = RecomputeStoredAgg(m_aggKey, currentKey(), m_agg.scale());
    m_rows.setValue(QStringLiteral("Agg"), agg);
    return agg;
}

} // namespace vl
