#pragma once
// The shoot editor: one shoot with its aggs and combination aggs, in three
// tabs. There is one editor window: ShowForm loads the chosen shoot (or a new
// one) into it, dropping what the shoot shown before left unsaved. This is
// the frame with the tab "Shoot"; the other two tabs are widgets of their own
// (shootaggtab.h, shootcomboaggtab.h).
#include "platform/ui/childwindow.h"
#include "platform/ui/editengine.h"
#include "setup/shootdata.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vl {

class DatePicker;
class ShootAggTab;
class ShootComboAggTab;

class frmShoot : public QWidget, public SingleWindow<frmShoot> {
    Q_OBJECT
    friend class SingleWindow<frmShoot>;

public:
    // Opens the editor on the shoot with this key; an empty key opens a new
    // shoot. Creates the window or reuses the one that is open.
    static void ShowForm(const QString& gShootKey = {});
    ~frmShoot() override;

    // True when the shoot in the boxes may be saved; otherwise shows the
    // warning of the first failing rule and moves the focus.
    Q_INVOKABLE bool ValidateData();

    // The state the window keeps, for whoever needs to look at it. The edit
    // modes are the record edit engine's codes.
    QString shootKey() const { return m_shootKey; }
    EditorMode shootEditMode() const { return m_editMode; }
    bool shootChanged() const { return m_changed; }
    EditorMode aggEditMode() const;
    bool aggChanged() const;
    // The key of the agg that Edit Agg loaded (empty outside edit mode).
    QString loadedAggKey() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit frmShoot(QWidget* parent = nullptr);
    void buildControls();
    void Form_Load();
    void open(const QString& gShootKey);
    void resetForAnotherShoot();

    ShootFields fields() const;
    QWidget* control(ShootField field) const;
    void LoadShootData();
    void SaveShootData();
    void ClearShootData();
    void NewShootRecord();
    void ConfigShootControls();
    void DataChanged();
    void cboRange_Click();
    void cboOrg_Click();
    void txtShootName_Change();
    void dtpStart_Click();
    void dtpEnd_Click();
    void tabShoot_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdClose_Click();
    bool Form_Unload();
    bool ValidateComboAggData();

    QString m_shootKey;
    EditorMode m_editMode = EditorMode::View;
    bool m_changed = false;
    bool m_deleted = false;

    // Keys beside the items of the keyed boxes, entry for entry.
    QStringList m_rangeKeys;
    QStringList m_orgKeys;
    QStringList m_regionKeys;

    QTabWidget* tabShoot = nullptr;
    QLineEdit* txtShootName = nullptr;
    QComboBox* cboRange = nullptr;
    QComboBox* cboOrg = nullptr;
    QComboBox* cboRegion = nullptr;
    DatePicker* dtpStart = nullptr;
    DatePicker* dtpEnd = nullptr;
    QLineEdit* txtFirstBench = nullptr;
    QLineEdit* txtLastBench = nullptr;
    QComboBox* cboUnits = nullptr;
    QLineEdit* txtBenches = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDelete = nullptr;

    ShootAggTab* m_aggTab = nullptr;
    ShootComboAggTab* m_comboAggTab = nullptr;

    QCheckBox* chkMakeActive = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace vl
