#pragma once
// "Equipment List Entry": the shoot's combination aggs, the chosen one's
// ranked results, and the equipment of the shooter on the grid's current
// row, stored when the user moves to another shooter, switches combination
// agg or closes the window. A child window of the main window; one instance
// at a time.
#include "platform/recordset.h"
#include "platform/ui/childwindow.h"
#include "scoring/equipmentlist.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vl {

class DbGrid;

class frmEquipmentList : public QWidget, public ShootKeyedWindow<frmEquipmentList> {
    Q_OBJECT
    friend class SingleWindow<frmEquipmentList>;
    friend class ShootKeyedWindow<frmEquipmentList>;

public:
    // ShowForm(gShootKey), from ShootKeyedWindow, opens the window on the shoot.

    bool ValidateData() { return true; }
    void lstComboAggs_Click();
    void cmdBack_Click();
    void cmdNext_Click();
    void cmdClearData_Click();
    DbGrid* grid() const { return dbgComboAggRank; }
    QLineEdit* box(const QString& column) const;
    const EquipmentRecord& record() const { return m_record; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmEquipmentList();
    ~frmEquipmentList() override;
    void load(const QString& gShootKey);
    void LoadShooterList();
    void LoadEquipmentRecord();
    void ClearEquipData();
    void showCurrentShooter();
    QStringList texts() const;
    // Stores the shown equipment when it holds a change.
    void storeWhenDirty();
    void step(int rows, const char* procedure, QPushButton* button);
    bool HandleKeydown(int key);

    QString m_shootKey;
    QStringList m_comboAggKeys;
    bool m_loaded = false;
    bool m_filling = false;
    int m_currentCombo = -1;
    Recordset m_results;
    EquipmentRecord m_record;

    QLabel* lblMessage = nullptr;
    QListWidget* lstComboAggs = nullptr;
    QLabel* lblShooterName = nullptr;
    QLabel* lblRank = nullptr;
    DbGrid* dbgComboAggRank = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdClearData = nullptr;
    QList<QLineEdit*> m_boxes;
};

} // namespace vl
