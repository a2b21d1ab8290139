#pragma once
// frmGetInput: the one-line input prompt.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vl {

class frmGetInput : public QDialog {
    Q_OBJECT
public:
    // Shows the prompt modally and answers the typed text (possibly empty),
    // or "CANCEL" when the user cancelled; empty text after an error.
    // A user may also type the word CANCEL: a caller that must tell the two
    // apart passes `cancelled`, which is set true only when the prompt was
    // cancelled.
    // Input types (case-blind): "N" digits only, and a default that is not a
    // number starts the box empty; "U" letters turned to upper case; any other
    // type takes every key. The apostrophe is always dropped. iRetLen limits
    // typing (0: no limit).
    // A dialog hook answering "CANCEL" counts as a cancel.
    static QString GetInput(const QString& sRetType, qint16 iRetLen, const QString& sPrompt,
                            const QString& sDefault, const QString& sTitle, bool* cancelled = nullptr);

    void reject() override; // Escape and closing the window cancel

private:
    explicit frmGetInput(QWidget* parent);
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel* lbPrompt;
    QLineEdit* txtValue;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QString m_retType;
    QString m_cancelMark;
};

} // namespace vl
