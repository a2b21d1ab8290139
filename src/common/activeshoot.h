#pragma once
// The active shoot: the one shoot the shoot commands work on.
#include <QObject>
#include <QString>

namespace vl {

// The active shoot. Both empty when none is active.
extern QString gsActiveShootKey;
extern QString gsActiveShootName;

// Makes the shoot with the key the active one, or leaves none active when the
// key has no Shoot row. Every change is announced by activeShootSignal().
void SetActiveShoot(const QString& gShootKey);
void CloseActiveShoot();

// Announces every change of the active shoot: changed(true) when a shoot
// became active, changed(false) when none is (also on the way there).
class ActiveShootSignal : public QObject {
    Q_OBJECT
signals:
    void changed(bool becameActive);
};
ActiveShootSignal& activeShootSignal();

} // namespace vl
