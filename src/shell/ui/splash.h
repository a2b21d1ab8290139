#pragma once
// The splash window: the picture with the version, shown centred for
// 3000 ms while the main window loads hidden; then it shows the main window
// and unloads itself.
#include "shell/ui/splashart.h"

#include <QWidget>

class QLabel;
class QTimer;

namespace vl {

class frmSplash : public QWidget {
    Q_OBJECT
public:
    // Loads the window: it shows itself and starts its timer.
    explicit frmSplash(QWidget* parent = nullptr);

    static constexpr int TimerInterval = 3000;
    QTimer* timer() const { return m_timer; }

private:
    void Form_Load();
    void Timer1_Timer();

    SplashArt m_art;
    QTimer* m_timer = nullptr;
};

} // namespace vl
