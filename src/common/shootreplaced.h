#pragma once
// An import that replaced a shoot tells the windows open on it, so that
// none goes on showing (or storing over) the rows the import deleted. A
// window that shows one shoot connects to replaced() and shows the shoot
// again from the database, or closes when its record is gone.
#include <QObject>
#include <QString>
#include <QStringList>

namespace vl {

class ShootReplacedSignal : public QObject {
    Q_OBJECT
signals:
    // The shoot with this key was deleted and stored again from a file.
    void replaced(const QString& gShootKey);
    // A shoot import is about to start: a window hands over and stores what
    // is still being typed, as a click elsewhere would, before the import
    // may replace its rows.
    void importing();
};
ShootReplacedSignal& shootReplacedSignal();

// The key of the shoot the agg belongs to; empty when no agg has the key.
QString ShootOfAgg(const QString& gAggKey);

// Notes, while it lives, the keys of the Shoot rows deleted (a temporary
// trigger on the connection, which a rolled-back transaction takes back with
// its deletes). Nothing is noted when the trigger cannot be made.
class ShootDeletionWatch {
public:
    ShootDeletionWatch();
    ~ShootDeletionWatch();
    ShootDeletionWatch(const ShootDeletionWatch&) = delete;
    ShootDeletionWatch& operator=(const ShootDeletionWatch&) = delete;
    // The shoots deleted since and stored again under the same key.
    QStringList replacedShoots() const;

private:
    bool m_watching = false;
};

} // namespace vl
