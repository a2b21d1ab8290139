#pragma once
// The one-competitor score window: one competitor of an agg at a time in
// large boxes (name, number, relay, the warm-up and match groups, the
// disqualified mark) above a read-only grid of all the agg's competitors.
// It opens on the first group still to be entered and walks the
// competitors with Next and Previous, by relay and with the keyboard;
// leaving a competitor stores him. A child window of the main window; one
// instance; File > Close Shoot closes it.
//
// A store writes only the boxes and the disqualified mark changed since the
// competitor was shown, and the agg value of his row as stored, through the
// score sheet (scoring/scoresheet.h), so the grid score window open on the
// same agg loses nothing. A changed box that is not a possible group stops
// the move (and the close) with a warning, so nothing typed is lost; a box
// as shown is never checked, whatever it holds. A store the database does
// not take is told once, the boxes show again what is stored, and the move
// or the close goes on. Escape in a changed box puts back what it showed.
#include "platform/report/reportcontrol.h"
#include "platform/ui/childwindow.h"
#include "scoring/scoresheet.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QResizeEvent;
class QToolButton;

namespace vl {

class DbGrid;

class frmScoring : public QWidget, public KeyedWindow<frmScoring> {
    Q_OBJECT
    friend class SingleWindow<frmScoring>;
    friend class KeyedWindow<frmScoring>;

public:
    // The grid's columns: the fixed left part (number, name, agg) and the
    // scrolling right part (the warm-up and the matches).
    enum Column { ColCompNo = 0, ColShooterName, ColAgg, ColWarmup };
    static constexpr int kColumnCount = ColWarmup + kScoreColumns;
    static int matchColumn(int match) { return ColWarmup + match; }

    // ShowForm(gAggKey), from KeyedWindow, opens the window on the record.

    DbGrid* grid() const { return dbgScoring; }
    QLineEdit* matchBox(int match) const { return txtMatch[size_t(match)]; }
    report::ReportControl& reportControl() { return crpt; }
    int relayCount() const { return m_relayCount; }
    int currentBox() const { return m_currentBox; }

    void cmdNext_Click();
    void cmdPrev_Click();
    void cmdPrint_Click();
    void udRelays_UpClick();
    void udRelays_DownClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmScoring();
    ~frmScoring() override;
    void load(const QString& gAggKey);
    // After an import replaced the shoot: its rows shown again as stored,
    // what this window held of the replaced ones dropped; closed when the
    // agg is gone (the import's closing box names it).
    void showReplacedShoot(const QString& gShootKey);
    void ConfigureScreen();
    void FindNextSlot();
    void LoadMatchesRecord();
    // Stores the boxes into the current row. False only when a box the
    // scorer changed is not a possible group: the warning was shown, that
    // box has the focus and the move that asked must not go on.
    bool SaveMatchesRecord();
    // The boxes of the edit stored: shown as stored, and the grid's row too.
    void keepShown(const ScoreEdit& edit);
    // The current competitor's groups and mark in the boxes, as the sheet
    // holds them. keepChanged, after another window stored his row: a box
    // typed into and a Disqualified box ticked or unticked here and not
    // stored stay as they stand.
    void showScores(bool keepChanged);
    // NextMatchesRecord and PreviousMatchesRecord: the next or the previous
    // competitor, round past the ends.
    void stepMatchesRecord(bool forward);
    bool Form_KeyDown(int key);
    // Escape in a match box: the box shows again what is stored when the
    // scorer changed it. False when box is no match box or shows that already.
    bool putBackBox(QWidget* box);
    void showRelayOfCurrent();
    // The up-down of the relays: the relay above or below, and its first
    // competitor's row.
    void stepRelay(bool up);
    bool hasCurrentRow() const;
    void release();

    ScoreSheet m_sheet;
    int m_relayCount = 0;
    int m_currentBox = 0;
    // The box texts and the mark as the current competitor was shown or
    // last stored: a box that differs holds what the scorer changed.
    std::array<QString, kScoreColumns> m_shownText;
    bool m_shownDq = false;
    bool m_rowShown = false;
    bool m_noSave = false;

    QLineEdit* txtShooterName = nullptr;
    QLineEdit* txtCompNo = nullptr;
    QLineEdit* txtRelay = nullptr;
    QWidget* udRelays = nullptr;
    QToolButton* udUp = nullptr;
    QToolButton* udDown = nullptr;
    std::array<QLineEdit*, kScoreColumns> txtMatch{};
    std::array<QLabel*, kScoreColumns> lblMatch{};
    QCheckBox* chkDQ = nullptr;
    QPushButton* cmdPrev = nullptr;
    QPushButton* cmdNext = nullptr;
    QCheckBox* chkPreview = nullptr;
    QPushButton* cmdPrint = nullptr;
    QCheckBox* chkAssumeDecimal = nullptr;
    DbGrid* dbgScoring = nullptr;
    report::ReportControl crpt;
};

} // namespace vl
