#pragma once
// Competitor number assignment for one shoot: the bench range and relay
// count, and the numbers given by hand one shooter at a time or by a random
// draw for every shooter (flag-sharing groups on one bench each). A child
// window of the main window; one instance at a time.
#include "platform/recordset.h"
#include "platform/ui/childwindow.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vl {

class DbGrid;
class UniformSource;

class frmAssign2 : public QWidget, public ShootWindow<frmAssign2> {
    Q_OBJECT
    friend class SingleWindow<frmAssign2>;

public:
    static void ShowForm(const QString& gShootKey);
    // The draw's source of uniform numbers; null puts the program's own
    // (seeded from the clock) back. For tests.
    static void setUniformSource(std::shared_ptr<UniformSource> source);

    DbGrid* grid() const { return dbgAssign; }
    int relayCount() const;

    void cmdAssign_Click();
    void optManual_Click();
    void optAuto_Click();
    void udFirstBench_Click(int step);
    void udLastBench_Click(int step);
    void udRelays_UpClick();
    void udRelays_DownClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmAssign2();
    ~frmAssign2() override;
    // The entry steps; false when the window must close (nothing stored).
    bool load(const QString& gShootKey);
    void storeBenchSettings();
    int firstBench() const;
    int lastBench() const;
    void setRelays(int relays);
    void benchesChanged();
    void Assign();
    bool FlagRotationOK();
    void AutoAssign();
    void AssignGridRefresh();
    void dbgAssign_HeadClick(int col);
    void dbgAssign_RowColChange();
    void showCurrentRow();
    bool HandleKeydown(int key);

    QString m_shootKey;
    QString m_shootName;
    QString m_aggKey;
    QString m_sortField = QStringLiteral("CompetitorNumber");
    int m_shooters = 0;      // S
    int m_benches = 0;       // B
    int m_minRelays = 0;     // the relays that seat S on B benches
    int m_largestGroup = 0;  // G
    int m_rangeBenches = 0;
    bool m_entryComplete = false;
    bool m_recomputing = false;
    Recordset m_grid;

    QLabel* lblShooters = nullptr;
    QLineEdit* txtFirstBench = nullptr;
    QLineEdit* txtLastBench = nullptr;
    QLabel* lblBenches = nullptr;
    QLineEdit* txtRelays = nullptr;
    QRadioButton* optManual = nullptr;
    QRadioButton* optAuto = nullptr;
    QGroupBox* fraCompNo = nullptr;
    QLineEdit* txtCompetitorNumber = nullptr;
    QPushButton* cmdAssign = nullptr;
    QCheckBox* chkReassignAll = nullptr;
    QCheckBox* chkUseFlagRotation = nullptr;
    QLabel* lblShooterName = nullptr;
    DbGrid* dbgAssign = nullptr;
};

} // namespace vl
