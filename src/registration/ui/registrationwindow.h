#pragma once
// The shoot registration window: the shooters registered for one shoot,
// adding and removing them, and the agg details (competitor number, Exclude
// and DQ per agg) of the shooter chosen in the list. A child window of the
// main window; one instance at a time.
#include "platform/recordset.h"
#include "platform/ui/childwindow.h"
#include "registration/ui/shootheader.h"

#include <QWidget>

class QCloseEvent;
class QLabel;
class QPushButton;

namespace vl {

class DbGrid;

class frmRegistration : public QWidget, public ShownShootKeyedWindow<frmRegistration> {
    Q_OBJECT
    friend class SingleWindow<frmRegistration>;
    friend class ShownShootKeyedWindow<frmRegistration>;

public:
    // ShowForm(gShootKey), from ShownShootKeyedWindow, opens the window on the shoot.
    QString shooterKey() const { return m_shooterKey; }
    DbGrid* registrationGrid() const { return dbgRegistration; }
    DbGrid* matchesGrid() const { return dbgMatches; }

    void cmdAdd_Click();
    void cmdRemoveShooter_Click();
    void cmdEditRegistration_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmRegistration();
    ~frmRegistration() override;
    void load(const QString& gShootKey);
    void RegGridRefresh();
    // The list follows one shooter registered or removed: only his rows are
    // read or taken out.
    void RegGridAdd(const QString& gShooterKey);
    void RegGridDrop(const QString& gShooterKey);
    void regGridFollowed();
    void RegGridSetup();
    void MatchesGridRefresh();
    void MatchesGridSetup();
    // Sizes the agg details columns for the rows every shooter of the shoot
    // shows, so that the first one shown changes neither grid nor window.
    void fitMatchesToShoot();
    // Stores a changed agg details row; false (reported) when it cannot be.
    bool storeMatches();
    void showCurrentShooter();
    void dbgRegistration_HeadClick(int col);

    QString m_shootKey;
    QString m_shooterKey;
    QString m_sortField = QStringLiteral("ShooterName");
    QString m_sortCaption = QStringLiteral("Shooter Name");
    Recordset m_shoot;
    Recordset m_list;
    Recordset m_matches;

    ShootHeader m_header;
    QLabel* lblShooterCount = nullptr;
    QLabel* lblShooterName = nullptr;
    DbGrid* dbgRegistration = nullptr;
    DbGrid* dbgMatches = nullptr;
};

} // namespace vl
