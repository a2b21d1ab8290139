#pragma once
// frmSettings: the recipient addresses of the program's e-mails and the
// outgoing mail account (server, sender, password). Modeless, not a child
// of the main window; one instance, brought forward when shown again.
//
// The password box is masked and never filled with the stored password: it
// starts empty, and a password typed into it replaces the stored one.
#include "platform/ui/childwindow.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vl {

class frmSettings : public QDialog, public SingleWindow<frmSettings> {
    Q_OBJECT
    friend class SingleWindow<frmSettings>;

public:
    static void Show();

    void OKButton_Click();
    void CancelButton_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmSettings();
    void Form_Load();

    QLineEdit* txtTargetEmail = nullptr;
    QLineEdit* txtArchiveEmail = nullptr;
    QLineEdit* txtSmtpServer = nullptr;
    QLineEdit* txtSmtpSender = nullptr;
    QLineEdit* txtSmtpPassword = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    bool m_targetChanged = false;
    bool m_archiveChanged = false;
    bool m_serverChanged = false;
    bool m_senderChanged = false;
    bool m_passwordChanged = false;
};

} // namespace vl
