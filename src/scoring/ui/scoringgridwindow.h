#pragma once
// The grid score window: the group sizes of one agg typed into a grid, one
// row per competitor in competitor-number order, one column per match. A
// typed group gets three implied decimals, every committed cell recomputes
// the row's agg value, and the row is stored when the grid leaves it, loses
// the focus or the window closes. Print prints the agg's result list with
// the small group. A child window of the main window; one instance.
//
// The grid works on the score sheet's copy of the rows; a store writes only
// the groups changed in this window (scoring/scoresheet.h), so the
// one-competitor window open on the same agg loses nothing.
#include "platform/report/reportcontrol.h"
#include "platform/ui/childwindow.h"
#include "scoring/scoresheet.h"

#include <QWidget>

class QCheckBox;
class QCloseEvent;
class QFrame;
class QPushButton;
class QRadioButton;
class QResizeEvent;

namespace vl {

class DbGrid;

class frmScoring2 : public QWidget, public KeyedWindow<frmScoring2> {
    Q_OBJECT
    friend class SingleWindow<frmScoring2>;
    friend class KeyedWindow<frmScoring2>;

public:
    // The grid's columns, in the order they stand: the fixed left part
    // (number, name, agg, disqualified mark) and the scrolling right part
    // (the warm-up and the matches).
    enum Column { ColCompNo = 0, ColShooterName, ColAgg, ColDQ, ColWarmup, ColMatch1 };
    static constexpr int kColumnCount = ColMatch1 + kMaxMatches;
    static constexpr int kLeftColumns = ColWarmup;
    // The grid column of match i (0 = the warm-up).
    static int matchColumn(int match) { return ColWarmup + match; }

    // ShowForm(gAggKey), from KeyedWindow, opens the window on the record.

    DbGrid* grid() const { return dbgScoring; }
    report::ReportControl& reportControl() { return crpt; }
    QString aggKey() const { return m_sheet.aggKey(); }
    void cmdPrint_Click();
    // Recomputes the current row's agg value from its stored groups and
    // stores the row. No command invokes it.
    void UpdateAgg();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    frmScoring2();
    ~frmScoring2() override;
    void load(const QString& gAggKey);
    // After an import replaced the shoot: its rows shown again as stored,
    // what this window held of the replaced ones dropped; closed when the
    // agg is gone (the import's closing box names it).
    void showReplacedShoot(const QString& gShootKey);
    void ConfigureScreen();
    // The buttons' frame and the grid placed for the window's size.
    void placeControls();
    // The committed cell into the sheet, which computes the row's agg value.
    void CalcAgg(const ScoreEdit& edit);
    // Stores every row changed in this window (but the current one when
    // asked); a row whose store fails stays to be stored. False on a failure.
    bool storeRows(bool exceptCurrent, const char* procedure);
    // An open cell editor's text and the pending row into the rows.
    void commitGrid();
    void release();

    void dbgScoring_BeforeColUpdate(int col, bool& cancel);
    void dbgScoring_AfterColUpdate(int col);
    void dbgScoring_RowColChange(const QVariant& lastBookmark);
    void dbgScoring_KeyDown(int& keyCode);
    void dbgScoring_KeyPress(int& keyAscii);
    void dbgScoring_LostFocus();

    ScoreSheet m_sheet;
    bool m_clearing = false;

    DbGrid* dbgScoring = nullptr;
    QFrame* fraButtons = nullptr;
    QRadioButton* optRank = nullptr;
    QRadioButton* optCompNo = nullptr;
    QCheckBox* chkPreview = nullptr;
    QPushButton* cmdPrint = nullptr;
    report::ReportControl crpt;
};

} // namespace vl
