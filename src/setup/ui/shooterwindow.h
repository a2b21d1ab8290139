#pragma once
// The shooter editor: one shooter's name, address, ids and country, and on
// the right his organisation memberships. A child window of the main window;
// there is one of it.
#include "platform/recordset.h"
#include "platform/ui/childwindow.h"
#include "setup/ui/shooterboxes.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QPushButton;

namespace vl {

class DbGrid;

class frmShooter : public QWidget, public ShooterEditor, public SingleWindow<frmShooter> {
    Q_OBJECT
    friend class SingleWindow<frmShooter>;

public:
    // Opens the one shooter window on that shooter, or on a new shooter when
    // the key is empty. Unsaved changes of the shooter shown before are
    // dropped without a question.
    static void ShowForm(const QString& gShooterKey = {});

    void SaveShooterData();

    ~frmShooter() override;

    // The key of the shooter shown; empty when the window holds no row.
    QString shooterKey() const { return m_boxes.key(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void enableButtons(EditorMode mode) override;

private:
    explicit frmShooter(QWidget* parent = nullptr);
    void open(const QString& gShooterKey);
    void LoadShooter_Org();
    // The organisation key of the grid's current membership row; empty when none.
    QString currentOrgKey() const;
    void requeryMemberships();
    // The membership dialog on the shooter's membership in that
    // organisation; its answer in upper case.
    QString editMembership(const QString& gOrgKey);

    void cmdSave_Click();
    void cmdSaveAndClose_Click();
    void cmdSearch_Click();
    void cmdAddOrg_Click();
    void cmdEditOrg_Click();
    void cmdRemoveOrg_Click();

    QPushButton* m_cmdSaveAndClose;
    QPushButton* m_cmdSave;
    QPushButton* m_cmdSearch;
    QPushButton* m_cmdDelete;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdClose;
    QPushButton* m_cmdAddOrg;
    QPushButton* m_cmdEditOrg;
    QPushButton* m_cmdRemoveOrg;
    DbGrid* m_dbgShooter_Org;
    Recordset m_rsShooterOrg; // the memberships shown in the grid
};

// The shooter search: asks for a shooter through the record picker and opens
// the shooter window on him. Traps nothing.
void SearchShooter();

} // namespace vl
