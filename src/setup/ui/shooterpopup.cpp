#include "setup/ui/shooterpopup.h"

#include "platform/errorlog.h"
#include "platform/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"

#include <QKeyEvent>
#include <QPushButton>

namespace vl {

namespace {
const char* const kUnit = "frmShooterPopup";
}

frmShooterPopup::frmShooterPopup()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_boxes(this, kUnit)
{
    setObjectName(QStringLiteral("frmShooterPopup"));
    setWindowTitle(QStringLiteral("Shooter"));
    setFixedSize(twips(6750), twips(6105));
    setModal(true);
    forms::add(this);

    m_boxes.addBox(QStringLiteral("Name"), QStringLiteral("txtFullName"), 1200, 120, 5415);
    m_boxes.addBox(QStringLiteral("First Name"), QStringLiteral("txtFirstName"), 1200, 600, 5415);
    m_boxes.addBox(QStringLiteral("Middle Name"), QStringLiteral("txtMiddleName"), 1200, 960, 5415);
    m_boxes.addBox(QStringLiteral("Last Name"), QStringLiteral("txtLastName"), 1200, 1320, 5415);
    m_boxes.addBox(QStringLiteral("Suffix"), QStringLiteral("txtSuffix"), 1200, 1680, 855);
    m_boxes.addBox(QStringLiteral("Nick Name"), QStringLiteral("txtNickName"), 1200, 2040, 5415);
    m_boxes.addBox(QStringLiteral("KELVO Id"), QStringLiteral("txtKelvoId"), 1200, 2400, 1815);
    m_boxes.addBox(QStringLiteral("SSID"), QStringLiteral("txtSSID"), 4200, 2400, 1215, 3360);
    m_boxes.addBox(QStringLiteral("Address"), QStringLiteral("txtAddress1"), 1200, 2880, 5415);
    m_boxes.addBox(QString(), QStringLiteral("txtAddress2"), 1200, 3240, 5415);
    m_boxes.addBox(QStringLiteral("City"), QStringLiteral("txtCity"), 1200, 3600, 5415);
    QLineEdit* state = m_boxes.addBox(QStringLiteral("State"), QStringLiteral("txtState"), 1200, 3960, 375);
    m_boxes.addBox(QStringLiteral("Zip"), QStringLiteral("txtZip"), 3840, 3960, 1815, 3360);
    m_boxes.addBox(QStringLiteral("Home Phone"), QStringLiteral("txtHomePhone"), 1200, 4320, 1815);
    m_boxes.addBox(QStringLiteral("Work Phone"), QStringLiteral("txtWorkPhone"), 1200, 4680, 1815);
    m_boxes.addBox(QStringLiteral("Email"), QStringLiteral("txtEmail"), 1200, 5040, 5415);
    AttachUpperCaseKey(state);
    m_boxes.setEnableStates = [this] { SetEnableStates(); };
    m_boxes.connectBoxes();

    m_cmdSaveAndClose = new QPushButton(QStringLiteral("&Save && Close"), this);
    m_cmdSaveAndClose->setObjectName(QStringLiteral("cmdSaveAndClose"));
    m_cmdSaveAndClose->setGeometry(twips(2040), twips(5520), twips(1215), twips(375));
    m_cmdSaveAndClose->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("Ca&ncel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(twips(3480), twips(5520), twips(1215), twips(375));
    m_cmdCancel->setAutoDefault(false);
    m_cmdSaveAndClose->setEnabled(false);
    m_cmdCancel->setEnabled(false);
    connect(m_cmdSaveAndClose, &QPushButton::clicked, this, &frmShooterPopup::cmdSaveAndClose_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmShooterPopup::cmdCancel_Click);
}

QString frmShooterPopup::GetNewShooter()
{
    frmShooterPopup dlg;
    Trap(kUnit, "GetNewShooter", [&] {
        dlg.m_resultKey.clear();
        dlg.move(0, 0);
        CenterForm(&dlg);
        dlg.m_boxes.openNone();
        dlg.NewShooterRecord();
        dlg.m_boxes.box(QStringLiteral("FirstName"))->setFocus();
        dlg.exec();
    });
    return dlg.m_resultKey;
}

void frmShooterPopup::EditShooter(const QString& gShooterKey)
{
    frmShooterPopup dlg;
    Trap(kUnit, "EditShooter", [&] {
        dlg.m_resultKey.clear();
        dlg.move(0, 0);
        CenterForm(&dlg);
        dlg.m_boxes.open(gShooterKey);
        dlg.LoadShooterData();
        dlg.m_cmdCancel->setEnabled(true);
        dlg.exec();
    });
}

bool frmShooterPopup::ValidateData()
{
    return m_boxes.validate();
}

void frmShooterPopup::SetEnableStates()
{
    Trap(kUnit, "SetEnableStates", [&] {
        const int mode = m_boxes.mode;
        if (mode < 0 || mode > 2)
            return;
        m_cmdSaveAndClose->setEnabled(mode != 0);
        m_cmdCancel->setEnabled(mode != 0);
    });
}

void frmShooterPopup::LoadShooterData()
{
    m_boxes.load();
}

void frmShooterPopup::SaveShooterData()
{
    QString key;
    if (m_boxes.save(&key) && !key.isEmpty())
        m_resultKey = key;
}

void frmShooterPopup::ClearShooterData()
{
    m_boxes.clear();
}

void frmShooterPopup::NewShooterRecord()
{
    m_boxes.newRecord();
}

void frmShooterPopup::cmdSaveAndClose_Click()
{
    Trap(kUnit, "cmdSaveAndClose_Click", [&] {
        const int before = m_boxes.mode;
        SaveShooterData();
        // Written: the mode is back to 0. Refused or failed: it stays.
        if (before != 0 && m_boxes.mode == 0)
            accept();
    });
}

void frmShooterPopup::cmdCancel_Click()
{
    Trap(kUnit, "cmdCancel_Click", [&] {
        if (m_boxes.isDirty()) {
            if (AskYesNo(QStringLiteral("Abandon Changes?"), QStringLiteral("Confirm Cancel")))
                reject();
            return;
        }
        m_boxes.mode = 0;
        SetEnableStates();
        reject();
    });
}

void frmShooterPopup::keyPressEvent(QKeyEvent* event)
{
    // Escape presses Cancel (which may ask); the close box closes at once.
    if (event->key() == Qt::Key_Escape) {
        if (m_cmdCancel->isEnabled())
            m_cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vl
