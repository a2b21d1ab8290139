#pragma once
// frmExport: exports one shoot as the shoot exchange file, as the two
// results CSV files, or as all three e-mailed to the results address. A
// child window of the main window; one instance, pointed at a new shoot by
// each ShowForm.
#include "platform/ui/childwindow.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vl {

class frmExport : public QWidget, public ShootWindow<frmExport> {
    Q_OBJECT
    friend class SingleWindow<frmExport>;

public:
    static void ShowForm(const QString& gShootKey);

    // Writes the exchange file; tells the user how it went (unless the
    // e-mail option is chosen). True when written.
    bool ExportShootVorlaneFormat(const QString& path);

    void cmdExport_Click();
    void cmdBrowse_Click();
    void optSendEmail_Click();
    void ApplyExportType();

private:
    frmExport();
    void load(const QString& gShootKey);
    void chkComboAggs_Click();
    void exportByEmail();
    void exportCsv();
    // Tells, once, when the database cannot take the results work tables
    // (locked by another program, read-only): the export then stops.
    bool resultsCanBePrepared();

    QString m_shootKey;
    QString m_shootName;
    QLabel* lblShootName = nullptr;
    QLineEdit* txtDestination = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLineEdit* txtFilename = nullptr;
    QRadioButton* optVorlane = nullptr;
    QRadioButton* optText = nullptr;
    QRadioButton* optSendEmail = nullptr;
    QLabel* lblEmail = nullptr;
    QGroupBox* fraExport = nullptr;
    QCheckBox* chkComboAggs = nullptr;
    QCheckBox* chkAggs = nullptr;
    QCheckBox* chkEquipmentList = nullptr;
    QCheckBox* chkMailingList = nullptr;
    QCheckBox* chkTeamReport = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace vl
