#pragma once
// The score sheet of one agg: what both score windows do with the agg's
// score rows. It opens the agg and reads its rows into a copy of the
// window's own, applies an edit to the current row (computing the row's
// agg value there, once), and stores a row's changed columns with that
// value.
//
// The sheet remembers every row as read or last stored; a store writes only
// the columns that differ from that (StoreScoreRow, scorerows.h), so two
// windows open on one agg keep each other's groups. The agg value stored is
// the one computed when the edit was applied, unless the other window has
// stored other groups of the row since: then it is computed from the row as
// it now stands.
//
// Procedures here raise AppError and trap nothing; a window traps with its
// own unit and procedure names.
#include "platform/recordset.h"
#include "scoring/scorerows.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vl {

class ScoreSheet {
public:
    // Opens the agg and keeps its details; "No current record" (3021) when
    // the agg, its shoot or its type is missing. Whatever the sheet held
    // before is let go first.
    const ScoringAgg& openAgg(const QString& gAggKey);
    // Reads the agg's score rows (ScoringQuery), the first current.
    void openRows();
    // Lets go of the agg and its rows, stored or not.
    void close();

    const QString& aggKey() const { return m_aggKey; }
    const ScoringAgg& agg() const { return m_agg; }
    // The rows, for a grid to bind to: their current row is the sheet's
    // current row. Changes go through applyEdit only.
    Recordset& rows() { return m_rows; }
    bool hasCurrentRow() const;
    QString currentKey() const; // gShooterKey; empty when no row is current

    // Writes the edit's groups (each through GroupForStore: a refused group
    // writes nothing) and mark into the current row, then the row's agg
    // value into its Agg, and answers that value. The row is then to be
    // stored. When the value cannot be had ("Division by zero", 11) the
    // groups stay written, Agg keeps its value and the error is raised.
    double applyEdit(const ScoreEdit& edit);

    // The rows edited and not yet stored (shooter keys).
    QStringList changedKeys() const { return m_changed.keys(); }
    bool hasChanges() const { return !m_changed.isEmpty(); }
    bool isChanged(const QString& gShooterKey) const { return m_changed.contains(gShooterKey); }
    // Stores the row's changed columns and its agg value in one transaction
    // and answers the value (nullopt when nothing was to be stored). The row
    // then counts as stored, also when only its agg value failed (11, raised
    // after the store). When the database does not take the write
    // (kNotStored) the sheet's row goes back to what is stored (restoreRow)
    // and the error is raised; any other failure leaves it to be stored.
    std::optional<double> storeRow(const QString& gShooterKey);
    // The edit stored into the current row, then written into the sheet's
    // row (Agg as applyEdit writes it). A failed agg value is raised once,
    // after the store; any other failure changes nothing in the sheet.
    std::optional<double> storeEdit(const ScoreEdit& edit);

    // A row put back as it was read or last stored: its groups, mark and
    // agg value, no longer to be stored. Answers its place among the rows
    // (-1 when the sheet has no such row) and its ShooterName.
    struct Restored {
        int row = -1;
        QString shooterName;
    };
    Restored restoreRow(const QString& gShooterKey);
    // The row read again as it is now stored, after another window stored
    // it: what this sheet has not changed of it shows the stored values,
    // what it changed and has not stored yet stays to be stored (its agg
    // value computed again). Nothing is written to the database. Answers
    // the row's place (-1 when the sheet has no such row).
    int rereadRow(const QString& gShooterKey);
    // True while the sheet stores a row itself: a row told stored then is
    // its own, and it already holds it as stored.
    bool storing() const { return m_storing > 0; }
    // The row's place among the rows; -1 when the sheet has no such row
    // (none open, or an empty key).
    int placeOf(const QString& gShooterKey);
    // The current row's agg value computed anew from its stored groups,
    // written into the stored row and the sheet's row; answers it.
    double recomputeCurrent();

private:
    struct Edited {
        ScoreValues now;
        std::optional<double> agg; // of now's groups; none when it failed
    };

    // The current row's values with the edit's (through GroupForStore).
    ScoreValues withEdit(const ScoreEdit& edit) const;
    // The edit's columns of the row, and Agg when it has one, into the rows.
    void writeRow(const ScoreEdit& edit, const Edited& row);
    // Runs write on the row of the rows (found by its shooter key), then
    // back where the rows stood; answers the row's place, -1 (write not
    // run) when there is no such row.
    int atRow(const QString& gShooterKey, const std::function<void()>& write);

    QString m_aggKey;
    Recordset m_aggRow;
    ScoringAgg m_agg;
    Recordset m_rows;
    QHash<QString, ScoreValues> m_stored;
    QHash<QString, QVariant> m_storedAgg;
    QHash<QString, Edited> m_changed;
    int m_storing = 0;
};

} // namespace vl
