#pragma once
// The cash-option list of one shoot: the shooters who entered the side game,
// added from the shoot's registered shooters and removed again. A child
// window of the main window; one instance at a time.
#include "platform/recordset.h"
#include "platform/ui/childwindow.h"
#include "registration/ui/shootheader.h"

#include <QWidget>

class QCloseEvent;

namespace vl {

class DbGrid;

class frmCashOption : public QWidget, public ShownShootKeyedWindow<frmCashOption> {
    Q_OBJECT
    friend class SingleWindow<frmCashOption>;
    friend class ShownShootKeyedWindow<frmCashOption>;

public:
    // ShowForm(gShootKey), from ShownShootKeyedWindow, opens the window on the shoot.
    DbGrid* grid() const { return dbgCashOption; }
    void cmdAddShooter_Click();
    void cmdRemoveShooter_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmCashOption();
    ~frmCashOption() override;
    void load(const QString& gShootKey);
    // Reads the list again; the shooter with the key (when given) is current.
    void requery(const QString& currentShooterKey = {});

    QString m_shootKey;
    Recordset m_shoot;
    Recordset m_list;
    ShootHeader m_header;
    DbGrid* dbgCashOption = nullptr;
};

} // namespace vl
