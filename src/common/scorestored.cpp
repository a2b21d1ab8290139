/*
 * Emits the stored row's agg and shooter keys through one process-wide object made on first use.
 */
#include "common/scorestored.h"

namespace vl {

ScoreRowStoredSignal& scoreRowStoredSignal()
{
    static ScoreRowStoredSignal s;
    return s;
}

void TellScoreRowStored(const QString& gAggKey, const QString& gShooterKey)
{
    emit scoreRowStoredSignal().stored(gAggKey, gShooterKey);
}

} // namespace vl
