#pragma once
// The membership dialog: region, id number, member type and expiration date
// of one shooter's membership in one organisation. The membership row exists
// before the dialog opens; Ok writes it at once.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vl {

class frmEditShooterOrg : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modally at iLeft, iTop (screen position in twips) and
    // answers "Ok" when the membership was written, "Cancel" when the user
    // cancelled, or the result held when the dialog failed (empty text).
    static QString ShowForm(const QString& gShooterKey, const QString& gOrgKey, int iLeft, int iTop);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmEditShooterOrg(const QString& gShooterKey, const QString& gOrgKey);
    void load();
    void cmdOk_Click();
    void cmdCancel_Click();

    QString m_shooterKey;
    QString m_orgKey;
    QString m_result;
    QStringList m_regionKeys; // one more than the list has entries, the last empty
    QLabel* m_lblOrgName;
    QComboBox* m_cboRegion;
    QLineEdit* m_txtIdNo;
    QLineEdit* m_txtMemberType;
    QLineEdit* m_txtExpirationDate;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdCancel;
};

} // namespace vl
