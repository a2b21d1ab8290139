#pragma once
// The organisation editor: one Org row on the "Organization" tab and the
// organisation's regions on the "Regions" tab, edited one at a time in the
// boxes under a read-only grid. A child window of the main window; one
// instance at a time.
#include "platform/recordset.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/editorkit.h"

#include <QWidget>

class QCloseEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace vl {

class DbGrid;

class frmOrg : public QWidget, public KeyedWindow<frmOrg> {
    Q_OBJECT
    friend class SingleWindow<frmOrg>;
    friend class KeyedWindow<frmOrg>;

public:
    // Opens the organisation with this key, or a new one for an empty key,
    // in the one organisation window (made when none is open).
    // That is ShowForm(gOrgKey), from KeyedWindow.

    // True when the organisation may be saved; warns otherwise.
    Q_INVOKABLE bool ValidateData();

    EditorMode editMode() const { return m_editor.mode; }
    EditorMode regionMode() const { return m_regionMode; }
    bool regionChanged() const { return m_regionChanged; }
    Recordset& recordset() { return m_rs; }
    Recordset& regions() { return m_regions; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmOrg(QWidget* parent = nullptr);
    ~frmOrg() override;
    void load(const QString& gOrgKey);
    void Form_Load();
    void DataChanged(bool nameBox);
    void cmdSave_Click();
    void cmdNewRegion_Click();
    void cmdEditSaveRegion_Click();
    void cmdCancelDeleteRegion_Click();
    void UpdateRegions();
    void SetupRegionGrid();
    void ConfigRegionControls();
    void LoadRegionData();
    void SaveRegionData();
    void ClearRegionData();
    bool ValidateRegionData();
    void regionBoxChanged();
    void fitRegionColumns();
    void applyTypingLimits();

    Recordset m_rs;
    Recordset m_regions;
    editorkit::RecordEditor m_editor;
    EditorMode m_regionMode = EditorMode::View;
    bool m_regionChanged = false;
    bool m_fillingRegion = false;
    QString m_loadedRegionKey; // the region in the boxes (edit mode)

    QTabWidget* m_tabOrg = nullptr;
    QLineEdit* m_txtAbbrev = nullptr;
    QLineEdit* m_txtOrgName = nullptr;
    QLineEdit* m_txtRegionCode = nullptr;
    QLineEdit* m_txtRegionName = nullptr;
    QPlainTextEdit* m_txtRegionDescription = nullptr;
    DbGrid* m_dbgRegion = nullptr;
    QPushButton* m_cmdNewRegion = nullptr;
    QPushButton* m_cmdEditSaveRegion = nullptr;
    QPushButton* m_cmdCancelDeleteRegion = nullptr;
};

} // namespace vl
