#pragma once
// The shooter pop-up: a modal dialog, centred on the screen, in which a new
// shooter is added or one shooter's data corrected (without memberships or
// country).
#include "setup/ui/shooterboxes.h"

#include <QDialog>

class QPushButton;

namespace vl {

class frmShooterPopup : public QDialog, public ShooterEditor {
    Q_OBJECT
public:
    // Answers the new shooter's gShooterKey when one was saved, else empty text.
    static QString GetNewShooter();
    // Edits that shooter; the saved changes are in the database on return.
    static void EditShooter(const QString& gShooterKey);

    void SaveShooterData();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void enableButtons(EditorMode mode) override;

private:
    frmShooterPopup();
    // No shooter saved yet; the dialog fits its texts and stands centred.
    void place();
    void cmdSaveAndClose_Click();

    QString m_resultKey;
    QPushButton* m_cmdSaveAndClose;
    QPushButton* m_cmdCancel;
};

} // namespace vl
