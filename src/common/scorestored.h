#pragma once
// A Matches row of an agg was written: its groups, its agg value or its
// marks. The procedures that write such a row tell it here once the write
// is in the database, whichever window asked for it, so that every window
// that shows the row (the two score windows) can show it again as stored.
#include <QObject>
#include <QString>

namespace vl {

class ScoreRowStoredSignal : public QObject {
    Q_OBJECT
signals:
    void stored(const QString& gAggKey, const QString& gShooterKey);
};
ScoreRowStoredSignal& scoreRowStoredSignal();

// Tells that the row of the shooter in the agg was written.
void TellScoreRowStored(const QString& gAggKey, const QString& gShooterKey);

} // namespace vl
