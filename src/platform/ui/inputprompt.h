#pragma once
// frmGetInput: the one-line input prompt.
#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vl {

class frmGetInput : public QDialog {
    Q_OBJECT
public:
    // Shows the prompt modally and answers the typed text (possibly empty),
    // or "CANCEL" when the user cancelled; empty text after an error.
    // `cancelled`, when given, is set true only when the prompt itself was
    // cancelled (a typed word CANCEL leaves it false); name prompts use
    // GetName, which takes the answer "CANCEL" as a cancel either way.
    // Input types (case-blind): "N" digits only, and a default that is not a
    // number starts the box empty; "U" letters turned to upper case; any other
    // type takes every key. The apostrophe is always dropped. iRetLen limits
    // typing (0: no limit).
    // A dialog hook answering "CANCEL" counts as a cancel.
    static QString GetInput(const QString& sRetType, qint16 iRetLen, const QString& sPrompt,
                            const QString& sDefault, const QString& sTitle, bool* cancelled = nullptr);
    // A name of at most iRetLen characters (a name column's width; 50 for
    // a folder) through GetInput: the answer, or nothing when it is "CANCEL"
    // (the exact capitals, whether the prompt was cancelled or the word
    // typed; other letter cases are names).
    static std::optional<QString> GetName(const QString& sRetType, const QString& sPrompt, const QString& sDefault,
                                          const QString& sTitle, qint16 iRetLen = 50);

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
