#pragma once
// The shoot editor: one shoot with its aggs and combination aggs, in three
// tabs. There is one editor window: ShowForm loads the chosen shoot (or a new
// one) into it, dropping what the shoot shown before left unsaved.
#include "platform/recordset.h"
#include "setup/shootdata.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStyledItemDelegate;
class QTabWidget;

namespace vl {

class DatePicker;
class DbGrid;

class frmShoot : public QWidget {
    Q_OBJECT
public:
    // Opens the editor on the shoot with this key; an empty key opens a new
    // shoot. Creates the window or reuses the one that is open.
    static void ShowForm(const QString& gShootKey = {});
    // The open editor, or nullptr.
    static frmShoot* instance();
    ~frmShoot() override;

    // True when the shoot in the boxes may be saved; otherwise shows the
    // warning of the first failing rule and moves the focus.
    Q_INVOKABLE bool ValidateData();

    // The state the window keeps, for whoever needs to look at it.
    QString shootKey() const { return m_shootKey; }
    int shootEditMode() const { return m_editMode; }
    bool shootChanged() const { return m_changed; }
    int aggEditMode() const { return m_aggEditMode; }
    bool aggChanged() const { return m_aggChanged; }
    // The key of the agg that Edit Agg loaded (empty outside edit mode).
    QString loadedAggKey() const { return m_loadedAggKey; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit frmShoot(QWidget* parent = nullptr);
    void buildControls();
    void Form_Load();
    void open(const QString& gShootKey);
    void resetForAnotherShoot();

    // The shoot record.
    void LoadShootData();
    void SaveShootData();
    void ClearShootData();
    void ResetDataChanged();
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

    // The aggs.
    void UpdateAggs();
    void SetupAggGrid();
    void fitAggColumns();
    void RefreshAggGrid(const QString& gShootKey);
    void ConfigAggControls();
    void ClearAggData();
    void LoadAggData();
    void SaveAggData();
    bool ValidateAggData();
    void ResetAggDataChanged();
    void AggDataChanged();
    void cmdNewAgg_Click();
    void cmdEditSaveAgg_Click();
    void cmdCancelDeleteAgg_Click();
    void cboAggType_Click();
    bool aggsEmpty() const;
    void openAggs(const QString& gShootKey);

    // The combination aggs.
    void LoadComboAggs();
    bool ValidateComboAggData();
    void lstComboAggs_Click();
    void LoadComboAggComponents();
    void LoadAvailableAggs();
    void loadMemberList(const char* procedure, QListWidget* list, QStringList& keys, const QString& sql);
    void cmdNewComboAgg_Click();
    void cmdRenameComboAgg_Click();
    void cmdDeleteComboAgg_Click();
    void cmdAddComboAggComponent_Click();
    void cmdRemoveComboAggComponent_Click();
    QString selectedComboAggKey() const;

    QString m_shootKey;
    int m_editMode = 0;
    bool m_changed = false;
    int m_aggEditMode = 0;
    bool m_aggChanged = false;
    QString m_loadedAggKey;
    bool m_deleted = false;
    // The shoot's aggs with their agg types, ordered by date: the rows of
    // the agg grid, whose current row is the recordset's.
    Recordset m_rsAgg;
    // The shoot's row; empty for a new shoot until its first save.
    Recordset m_rsShoot;

    // Keys beside the items of the keyed boxes, entry for entry.
    QStringList m_rangeKeys;
    QStringList m_orgKeys;
    QStringList m_regionKeys;
    QStringList m_aggTypeKeys;
    QStringList m_comboAggKeys;
    QStringList m_componentKeys;
    QStringList m_availableKeys;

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

    DbGrid* dbgAgg = nullptr;
    QStyledItemDelegate* m_centred = nullptr;
    QComboBox* cboAggType = nullptr;
    DatePicker* dtpAggDate = nullptr;
    QLineEdit* txtMatches = nullptr;
    QCheckBox* chkWarmup = nullptr;
    QPushButton* cmdNewAgg = nullptr;
    QPushButton* cmdEditSaveAgg = nullptr;
    QPushButton* cmdCancelDeleteAgg = nullptr;

    QListWidget* lstComboAggs = nullptr;
    QListWidget* lstComboAggComponents = nullptr;
    QListWidget* lstAggs = nullptr;
    QPushButton* cmdNewComboAgg = nullptr;
    QPushButton* cmdDeleteComboAgg = nullptr;
    QPushButton* cmdRenameComboAgg = nullptr;
    QPushButton* cmdAddComboAggComponent = nullptr;
    QPushButton* cmdRemoveComboAggComponent = nullptr;

    QCheckBox* chkMakeActive = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace vl
