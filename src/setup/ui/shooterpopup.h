#pragma once
// The shooter pop-up: a modal dialog, centred on the screen, in which a new
// shooter is added or one shooter's data corrected (without memberships or
// country).
#include "setup/ui/shooterboxes.h"

#include <QDialog>

class QPushButton;

namespace vl {

class frmShooterPopup : public QDialog {
    Q_OBJECT
public:
    // Answers the new shooter's gShooterKey when one was saved, else empty text.
    static QString GetNewShooter();
    // Edits that shooter; the saved changes are in the database on return.
    static void EditShooter(const QString& gShooterKey);

    bool ValidateData();
    void SetEnableStates();
    void LoadShooterData();
    void SaveShooterData();
    void ClearShooterData();
    void NewShooterRecord();
    int editMode() const { return m_boxes.mode; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmShooterPopup();
    void cmdSaveAndClose_Click();
    void cmdCancel_Click();

    ShooterBoxes m_boxes;
    QString m_resultKey;
    QPushButton* m_cmdSaveAndClose;
    QPushButton* m_cmdCancel;
};

} // namespace vl
