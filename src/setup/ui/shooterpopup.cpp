/*
 * A modal dialog for adding one shooter or correcting one, built on the shared ShooterEditor
 * boxes. Each static entry point builds a dialog on the stack, places it, opens the boxes on no
 * row (then starts a new record) or on the given key, and runs exec. GetNewShooter answers
 * m_resultKey, which only SaveShooterData fills, from the key a successful save reports. Save &
 * Close accepts only when the save moved the boxes from an editing mode back to View. Cancel and
 * Escape go through m_life.cancel, whose abandon and leaveEdit hooks are replaced here so that
 * leaving the edit also rejects the dialog.
 */
#include "setup/ui/shooterpopup.h"

#include "platform/errorlog.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/ui/textfit.h"

#include <QKeyEvent>
#include <QPushButton>

namespace vl {

namespace {
// The unit name for Trap reports; it is also handed to the ShooterEditor base.
const char* const kUnit = "frmShooterPopup";
}

frmShooterPopup::frmShooterPopup()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ShooterEditor(this, kUnit)
{
    setObjectName(QStringLiteral("frmShooterPopup"));
    setWindowTitle(QStringLiteral("Shooter"));
    setFixedSize(twips(6750), twips(6105));
    setModal(true);
    forms::add(this);

    m_boxes.addNameBoxes(600);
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
    // Called once, after the last addBox, so every box added above is hooked up.
    m_boxes.connectBoxes();

    m_cmdSaveAndClose = editorkit::placed(new QPushButton(QStringLiteral("&Save && Close"), this),
                                          QStringLiteral("cmdSaveAndClose"), 2040, 5520, 1215, 375);
    m_cmdSaveAndClose->setDefault(true);
    m_cmdCancel = editorkit::placed(new QPushButton(QStringLiteral("Ca&ncel"), this), QStringLiteral("cmdCancel"),
                                    3480, 5520, 1215, 375);
    m_cmdCancel->setAutoDefault(false);
    // Both buttons start off; enableButtons turns them on once the mode leaves View.
    m_cmdSaveAndClose->setEnabled(false);
    m_cmdCancel->setEnabled(false);
    // Cancel closes the dialog, after the question when there are changes.
    m_life.abandon = [this] { reject(); };
    // The earlier leaveEdit is captured by copy as viewMode and run first, so the boxes return to
    // View before the dialog closes; calling m_life.leaveEdit from inside would call this lambda
    // itself.
    m_life.leaveEdit = [this, viewMode = m_life.leaveEdit] {
        viewMode();
        reject();
    };
    connect(m_cmdSaveAndClose, &QPushButton::clicked, this, &frmShooterPopup::cmdSaveAndClose_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { m_life.cancel(); });
}

void frmShooterPopup::place()
{
    // A dialog reports no key until a save in it succeeds.
    m_resultKey.clear();
    ui::FitToText(this);
    move(0, 0);
    CenterForm(this);
}

QString frmShooterPopup::GetNewShooter()
{
    // When Trap stops the body early, the answer is whatever a save had stored by then, else
    // empty.
    frmShooterPopup dlg;
    Trap(kUnit, "GetNewShooter", [&] {
        dlg.place();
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
        dlg.place();
        dlg.m_boxes.open(gShooterKey);
        dlg.LoadShooterData();
        // In View mode enableButtons keeps Cancel off, so it is switched on here; Cancel or Escape
        // can then leave a stored shooter before any change.
        dlg.m_cmdCancel->setEnabled(true);
        dlg.exec();
    });
}

void frmShooterPopup::enableButtons(EditorMode mode)
{
    m_cmdSaveAndClose->setEnabled(mode != EditorMode::View);
    m_cmdCancel->setEnabled(mode != EditorMode::View);
}

void frmShooterPopup::SaveShooterData()
{
    QString key;
    // A refused or failed save, or one that reports no key, leaves the earlier result as it was.
    if (m_boxes.save(&key) && !key.isEmpty())
        m_resultKey = key;
}

void frmShooterPopup::cmdSaveAndClose_Click()
{
    Trap(kUnit, "cmdSaveAndClose_Click", [&] {
        // The mode before the save tells a real write apart from a click made while already in
        // View.
        const EditorMode before = m_boxes.mode;
        SaveShooterData();
        // Written: back in view mode. Refused or failed: the mode stays.
        if (before != EditorMode::View && m_boxes.mode == EditorMode::View)
            accept();
    });
}

void frmShooterPopup::keyPressEvent(QKeyEvent* event)
{
    // Escape presses Cancel (which may ask); the close box closes at once.
    if (event->key() == Qt::Key_Escape) {
        // The event is consumed even when Cancel is off, so QDialog's own Escape handling never
        // rejects the dialog.
        if (m_cmdCancel->isEnabled())
            m_cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vl
