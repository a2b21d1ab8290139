#pragma once
// The report chooser of one shoot: the reports the Report table lists, the
// options the chosen one needs (a combination agg, an agg, a sort order, a
// relay count, a team type), and Print, which refills the report's work
// table or stored queries and runs its template through the report print
// control. A child window of the main window; one instance at a time.
#include "platform/report/reportcontrol.h"
#include "platform/ui/childwindow.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vl {

class frmReport : public QWidget, public ShownShootKeyedWindow<frmReport> {
    Q_OBJECT
    friend class SingleWindow<frmReport>;
    friend class ShownShootKeyedWindow<frmReport>;

public:
    // ShowForm(gShootKey), from ShownShootKeyedWindow, opens the window on the shoot.

    void lstReport_Click();
    void cmdPrint_Click();
    report::ReportControl& control() { return crpt; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Twips the report list is widened by, so that no description is cut;
    // the option frames and buttons move right by as much.
    int m_listExtra = 0;
    frmReport();
    void load(const QString& gShootKey);
    void HideOptionFrames();
    // Hides the frames, places Preview and Print, sets the window width and
    // shows the frame at its place.
    void showFrame(QGroupBox* frame, int widthTwips, int leftTwips = 4200);
    void fitReportList();
    void ShowcomboAggOptions(int widthTwips = 9120, int leftTwips = 4200);
    void ShowAggOptions();
    void ShowMailingListOptions();
    void ShowFlagSharingOptions();
    void ShowTeamOptions();
    QString selectedReportDescription() const;

    QString m_shootKey;
    QStringList m_reportKeys, m_comboAggKeys, m_aggKeys, m_teamTypeKeys;
    report::ReportControl crpt;

    QListWidget* lstReport = nullptr;
    QCheckBox* chkPreview = nullptr;
    QPushButton* cmdPrint = nullptr;
    QGroupBox* fraComboAgg = nullptr;
    QListWidget* lstComboAgg = nullptr;
    QGroupBox* fraAgg = nullptr;
    QListWidget* lstAgg = nullptr;
    QGroupBox* fraMailingList = nullptr;
    QRadioButton* optZipcode = nullptr;
    QRadioButton* optLastFirst = nullptr;
    QGroupBox* fraFlagSharing = nullptr;
    QLineEdit* txtRelayCount = nullptr;
    QSpinBox* udFlagSharingBenchCount = nullptr;
    QGroupBox* fraTeamType = nullptr;
    QListWidget* lstTeamType = nullptr;
};

} // namespace vl
