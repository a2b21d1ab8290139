#pragma once
// The state the main window's tests start from and leave behind.
#include "common/activeshoot.h"
#include "platform/appenv.h"
#include "platform/ui/forms.h"
#include "../../scoring/scoringfixture.h"
#include "shell/ui/mainwindow.h"
#include "uitestsupport.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

namespace vl::test {

// No command line and no active shoot.
inline void startMainWindowTest()
{
    appenv::setCommandLine(QString());
    CloseActiveShoot();
}

// Every loaded window deleted and no active shoot.
inline void endMainWindowTest()
{
    test::deleteLoadedWindows();
    CloseActiveShoot();
}

// Waits for the window to be the active one, with the focus inside it.
inline bool activate(QWidget* window)
{
    QWidget* top = window->window();
    top->activateWindow();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->mdiArea()->setActiveSubWindow(frame);
    return QTest::qWaitForWindowActive(top);
}

// A fresh program folder for each test function with the shoot every window
// can work on (fillWindowsShoot), then what prepareFolder() adds, scripted
// messages that answer No four times, and the main window shown and active
// (m_main). After each test function the modal dialogs left open are
// rejected and every window is deleted.
class ShownMainWindowTest : public FreshFolderTest {
protected:
    virtual void prepareFolder() {}
    void fillEach() override
    {
        fillWindowsShoot();
        prepareFolder();
        m_msgs = std::make_unique<MessageScope>();
        for (int i = 0; i < 4; ++i)
            (*m_msgs)->answer(false);
        m_main = new frmMain;
        m_main->show();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
    }
    void stopEach() override
    {
        closeModals();
        deleteLoadedWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_msgs.reset();
        FreshFolderTest::stopEach();
    }
    QPointer<frmMain> m_main;
    std::unique_ptr<MessageScope> m_msgs;
};

} // namespace vl::test
