#pragma once
// The tab "Aggs" of the shoot editor: the grid of the shoot's aggs and the
// boxes of one agg, with its own edit mode (view, edit, new: the record edit
// engine's codes) beside the shoot's.
#include "platform/recordset.h"
#include "platform/ui/editengine.h"
#include "setup/shootdata.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStyledItemDelegate;

namespace vl {

class DatePicker;
class DbGrid;

class ShootAggTab : public QWidget {
public:
    // shootStart and shootEnd are the date boxes of the tab "Shoot": an agg's
    // date must fall between them, and a new agg starts on the first day.
    ShootAggTab(const DatePicker* shootStart, const DatePicker* shootEnd, QWidget* parent = nullptr);

    // Leaves nothing of the shoot shown before; sends no change signal.
    void reset();
    // Readies the boxes for a shoot about to load: the grid's look, today's
    // date, the agg types. Errors go to the caller.
    void prepare(const QDate& today);
    // Binds the grid to the aggs of the shoot (none for an empty key) and sets
    // up its columns.
    void open(const QString& gShootKey);
    // Reads the shoot's aggs again into the grid; the columns fit them.
    void refresh(const QString& gShootKey);
    void configControls();
    // The user moved the shoot's start or end date. Errors go to the caller.
    void shootStartChanged();
    void shootEndChanged();
    // The window closes: the grid lets go of the aggs.
    void release();

    bool isEmpty() const;
    EditorMode editMode() const { return m_editMode; }
    bool changed() const { return m_changed; }
    // The key of the agg that Edit Agg loaded (empty outside edit mode).
    QString loadedAggKey() const { return m_loadedAggKey; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openAggs(const QString& gShootKey);
    void SetupAggGrid();
    void fitAggColumns();
    void ClearAggData();
    void LoadAggData();
    bool ValidateAggData();
    void SaveAggData();
    AggFields fields() const;
    QWidget* control(ShootField field) const;
    void cmdNewAgg_Click();
    void cmdEditSaveAgg_Click();
    void cmdCancelDeleteAgg_Click();
    void cboAggType_Click();

    const DatePicker* m_shootStart;
    const DatePicker* m_shootEnd;
    QString m_shootKey;
    EditorMode m_editMode = EditorMode::View;
    bool m_changed = false;
    QString m_loadedAggKey;
    // The shoot's aggs: the rows of the grid, whose current row is the
    // recordset's.
    Recordset m_rsAgg;
    QStringList m_aggTypeKeys;

    DbGrid* dbgAgg = nullptr;
    QStyledItemDelegate* m_centred = nullptr;
    QComboBox* cboAggType = nullptr;
    DatePicker* dtpAggDate = nullptr;
    QLineEdit* txtMatches = nullptr;
    QCheckBox* chkWarmup = nullptr;
    QPushButton* cmdNewAgg = nullptr;
    QPushButton* cmdEditSaveAgg = nullptr;
    QPushButton* cmdCancelDeleteAgg = nullptr;
};

} // namespace vl
