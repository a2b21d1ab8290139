#pragma once
// "Print Target Labels": the relay and bench range and the aggs of one
// shoot, printed as one label per target through "TargetLabels.rpt". A child
// window of the main window; one instance at a time.
#include "platform/report/reportcontrol.h"
#include "platform/ui/childwindow.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vl {

class frmTargetLabels : public QWidget, public ShootWindow<frmTargetLabels> {
    Q_OBJECT
    friend class SingleWindow<frmTargetLabels>;

public:
    static void ShowForm(const QString& gShootKey);

    void cmdPrint_Click();
    void cmdCancel_Click();
    report::ReportControl& control() { return crpt; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmTargetLabels();
    void load(const QString& gShootKey);

    QString m_shootKey;
    QString m_shootName;
    QStringList m_aggKeys;
    report::ReportControl crpt;
    QLabel* lblShootName = nullptr;
    QLineEdit* txtFromRelay = nullptr;
    QLineEdit* txtToRelay = nullptr;
    QLineEdit* txtFirstBench = nullptr;
    QLineEdit* txtLastBench = nullptr;
    QListWidget* lstAggs = nullptr;
    QCheckBox* chkPreview = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace vl
