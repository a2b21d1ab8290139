#pragma once
// The flag-sharing groups of one shoot: a list of group numbers and the
// members of the selected group, with Add Shooter and Remove Shooter. A
// child window of the main window; one instance at a time.
#include "platform/recordset.h"
#include "platform/ui/childwindow.h"
#include "registration/ui/shootheader.h"

#include <QWidget>

class QCloseEvent;
class QListWidget;

namespace vl {

class DbGrid;

class frmFlagSharing : public QWidget, public ShownShootKeyedWindow<frmFlagSharing> {
    Q_OBJECT
    friend class SingleWindow<frmFlagSharing>;
    friend class ShownShootKeyedWindow<frmFlagSharing>;

public:
    // ShowForm(gShootKey), from ShownShootKeyedWindow, opens the window on the shoot.
    DbGrid* grid() const { return dbgFlagGrp; }
    QListWidget* groupList() const { return lstFlagGrp; }
    // The selected group number; 0 when none is selected.
    int selectedGroup() const;
    void cmdAddShooterToGrp_Click();
    void cmdRemoveShooterFromGrp_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmFlagSharing();
    ~frmFlagSharing() override;
    void load(const QString& gShootKey);
    void RetrieveFlagGrp();

    QString m_shootKey;
    Recordset m_shoot;
    Recordset m_members;
    QListWidget* lstFlagGrp = nullptr;
    ShootHeader m_header;
    DbGrid* dbgFlagGrp = nullptr;
};

} // namespace vl
