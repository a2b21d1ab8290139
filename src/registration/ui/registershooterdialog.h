#pragma once
// The single-shooter registration dialog: registers one shooter for one
// shoot (creating his rows when he has none) or reopens his registration,
// with his flag-sharing group for the whole shoot and his rows agg by agg.
// No command opens it; it is there for callers.
#include "platform/recordset.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vl {

class DbGrid;

class frmRegisterShooter : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modally and returns when it has closed.
    static void ShowForm(const QString& gShootKey, const QString& gShooterKey);


protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmRegisterShooter();
    ~frmRegisterShooter() override;
    void MatchesGridRefresh();
    void MatchesGridSetup();
    // Whether Cancel may close the dialog, asking the user where something
    // would be lost; a failure answers false.
    bool UnloadOk();
    void cmdOk_Click();
    void cmdCancel_Click();
    void release();

    QString m_shootKey;
    QString m_shooterKey;
    bool m_new = false;
    bool m_groupChanged = false;
    bool m_cancelling = false;
    Recordset m_matches;
    QLabel* lblShooterName = nullptr;
    QLineEdit* txtFlagRotation = nullptr;
    DbGrid* dbgMatches = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace vl
