#pragma once
// The About box: the program's name, version and notices, shown modal.
#include <QDialog>

class QLabel;
class QPushButton;

namespace vl {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Loads a new About box, shows it modal and unloads it when it closes.
    static void ShowModal();

    // The notices the box carries (also used by tests).
    static QString LegalNotice();
    static QString DisclaimerText();

private:
    void Form_Load();
    void cmdOK_Click();

    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblVersion = nullptr;
    QLabel* m_lblDescription = nullptr;
    QLabel* m_lblDisclaimer = nullptr;
    QPushButton* m_cmdOK = nullptr;
};

} // namespace vl
