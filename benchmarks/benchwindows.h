#pragma once
// What the window benchmarks share: waiting until a window has settled, and
// acting on a modal window from inside its own event loop.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace vl::bench {

// The window is shown, exposed and has handled what its showing or a change
// queued (layout, paint).
inline void settle(QWidget* window)
{
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("a window was never shown");
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Runs act on the modal window once it is shown (checked at every turn of
// the event loop, so nothing waits on a timer).
inline void whenModalShown(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act = std::move(act)]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            whenModalShown(std::move(act));
            return;
        }
        act(modal);
    });
}

} // namespace vl::bench
