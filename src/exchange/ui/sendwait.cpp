#include "exchange/ui/sendwait.h"

#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/ui/waitmessage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace vl::ui {

namespace {

const QString kWaitWindow = QStringLiteral("frmUserMsg");

// Holds back the main window's close while a scope stands and asks for it
// again once the program is back in its main event loop.
class CloseHolder : public QObject {
public:
    static CloseHolder& the()
    {
        static QPointer<CloseHolder> holder;
        if (!holder) {
            holder = new CloseHolder;
            QCoreApplication::instance()->installEventFilter(holder);
        }
        return *holder;
    }

    void enter() { ++m_scopes; }
    void leave()
    {
        if (--m_scopes > 0 || !m_closeAsked)
            return;
        // The command that sent runs in the event loop of this level; a
        // deeper one is a box or dialog it still shows.
        m_level = QThread::currentThread()->loopLevel();
        m_retry.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_scopes > 0 && event->type() == QEvent::Close && watched == mainWindow()) {
            m_closeAsked = true;
            event->ignore();
            return true;
        }
        return false;
    }

private:
    CloseHolder() : QObject(QCoreApplication::instance())
    {
        m_retry.setInterval(50);
        connect(&m_retry, &QTimer::timeout, this, [this] {
            if (m_scopes > 0 || QThread::currentThread()->loopLevel() > m_level)
                return;
            m_retry.stop();
            m_closeAsked = false;
            if (QWidget* main = mainWindow())
                main->close();
        });
    }

    int m_scopes = 0;
    int m_level = 0;
    bool m_closeAsked = false;
    QTimer m_retry;
};

} // namespace

HeldCloseScope::HeldCloseScope()
{
    if (QCoreApplication::instance())
        CloseHolder::the().enter();
}

HeldCloseScope::~HeldCloseScope()
{
    if (QCoreApplication::instance())
        CloseHolder::the().leave();
}

ModalSendWait::ModalSendWait(const QString& message, const QString& title)
{
    // Modality takes hold when a window is shown: a wait window already
    // standing (the files being prepared) is hidden first and shown again
    // with the new texts.
    if (QWidget* w = forms::find(kWaitWindow)) {
        w->hide();
        w->setWindowModality(Qt::ApplicationModal);
    }
    frmUserMsg::ShowForm(message, title);
    QWidget* w = forms::find(kWaitWindow);
    if (w && w->windowModality() != Qt::ApplicationModal) {
        w->hide();
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        QCoreApplication::processEvents();
    }
}

ModalSendWait::~ModalSendWait()
{
    if (QWidget* w = forms::find(kWaitWindow))
        forms::unload(w);
}

} // namespace vl::ui
