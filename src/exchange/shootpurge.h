#pragma once
// Purging whole shoots. Deleting a Shoot row removes, by the database's
// cascades, everything that belongs to it (aggs and their score rows,
// combination aggs with their members and equipment, teams with their
// members, cash-option rows); shooters and the reference data stay.
#include <QString>
#include <QStringList>
#include <functional>

namespace vl::exchange {

// The list of shoots offered for purging, oldest first: the column ShootInfo
// ("MM/DD/YYYY - Shoot Name") and gShootKey. Shoots of the same start date
// keep the order in which they were stored.
QString PurgeShootListQuery();

// One shoot to purge: its key and the line of the list that shows it.
struct PurgeItem {
    QString gShootKey;
    QString text;
};

// Deletes one shoot in a transaction of its own. Raises AppError when the
// database refuses; the shoot then stays whole. When it was the active
// shoot, the active shoot is closed.
void PurgeShoot(const QString& gShootKey);

// Purges the shoots in order, each in its own transaction, with the wait
// cursor on. Before each one, progress is called with "Purging " and the
// item's text. A failure is reported under frmPurgeShootData /
// PurgeShootData (a locked or read-only database then also in the words of
// DatabaseUnavailableText): the shoots purged before it stay purged and the
// later ones are left. Answers true when all were purged.
bool PurgeShootData(const QList<PurgeItem>& items, const std::function<void(const QString&)>& progress = {});

} // namespace vl::exchange
