#pragma once
// frmUserMsg: the modeless "Please Wait ..." window shown during long work.
// The caller unloads it when its work ends:
//   if (IsFormLoaded("frmUserMsg")) forms::unload(forms::find("frmUserMsg"));
#include <QString>
#include <QWidget>

class QLabel;

namespace vl {

class frmUserMsg : public QWidget {
    Q_OBJECT
public:
    // Shows the message (and the title when not empty) and lets the window
    // paint before returning. Only one wait window exists: a second call
    // reuses it.
    static void ShowForm(const QString& sMsg, const QString& sTitle = QString());

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit frmUserMsg(QWidget* parent);
    void Form_Load();
    QLabel* lbUserMsg;
};

} // namespace vl
