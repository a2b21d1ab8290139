#include "scoring/scoresheet.h"

#include "scoring/aggvalue.h"

namespace vl {

const ScoringAgg& ScoreSheet::openAgg(const QString& gAggKey)
{
    close();
    m_aggKey = gAggKey;
    m_agg = OpenScoringAgg(m_aggRow, gAggKey);
    return m_agg;
}

void ScoreSheet::openRows()
{
    m_stored.clear();
    m_changed.clear();
    OpenScoreRows(m_rows, m_aggKey);
    if (m_rows.bof() && m_rows.eof())
        return;
    for (m_rows.moveFirst(); !m_rows.eof(); m_rows.moveNext())
        m_stored.insert(m_rows.text(QStringLiteral("gShooterKey")), ReadScoreValues(m_rows));
    m_rows.moveFirst();
}

void ScoreSheet::close()
{
    m_rows.close();
    m_aggRow.close();
    m_stored.clear();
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
    const Edited row = *it;
    const ScoreEdit edit = ChangedColumns(m_stored.value(gShooterKey), row.now);
    const KnownAgg known{row.now.counted(), row.agg.value_or(0.0)};
    std::optional<double> agg;
    try {
        agg = StoreScoreRow(m_aggKey, gShooterKey, m_agg.scale(), edit, row.agg ? &known : nullptr);
    } catch (const AppError& e) {
        // Without an agg value the groups are stored all the same.
        if (e.number() == kAggValueFailed) {
            m_stored.insert(gShooterKey, row.now);
            m_changed.remove(gShooterKey);
        }
        throw;
    }
    m_stored.insert(gShooterKey, row.now);
    m_changed.remove(gShooterKey);
    return agg;
}

std::optional<double> ScoreSheet::storeEdit(const ScoreEdit& edit)
{
    const QString key = currentKey();
    Edited row{withEdit(edit), std::nullopt};
    try {
        row.agg = CalcAggValue(row.now.counted(), m_agg.scale());
    } catch (const AppError& e) {
        // The store computes it again and raises the failure after storing.
        if (e.number() != kAggValueFailed)
            throw;
    }
    const std::optional<Edited> before =
        m_changed.contains(key) ? std::optional<Edited>(m_changed.value(key)) : std::nullopt;
    m_changed.insert(key, row);
    std::optional<double> agg;
    try {
        agg = storeRow(key);
    } catch (const AppError& e) {
        if (e.number() == kAggValueFailed) {
            writeRow(edit, row);
        } else if (before) {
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

double ScoreSheet::recomputeCurrent()
{
    const double agg = RecomputeStoredAgg(m_aggKey, currentKey(), m_agg.scale());
    m_rows.setValue(QStringLiteral("Agg"), agg);
    return agg;
}

} // namespace vl
