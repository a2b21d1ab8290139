#include "uitestsupport.h"

#include "platform/ui/forms.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace vl::test {

void onNextModal(std::function<void(QWidget*)> act, int deadlineMs)
{
    auto timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act = std::move(act), deadlineMs]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
            // A check that failed in act closes the dialog, so that the test
            // ends instead of waiting on it.
            if (QTest::currentTestFailed() && modal->isVisible())
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->reject();
            return;
        }
        if (clock->elapsed() > deadlineMs) {
            timer->stop();
            timer->deleteLater();
            QTest::qFail("no modal dialog opened before the deadline", __FILE__, __LINE__);
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        }
    });
    timer->start();
}

void clickEnabled(QWidget* parent, const char* name)
{
    QPushButton* b = child<QPushButton>(parent, QString::fromLatin1(name));
    QVERIFY2(b && b->isEnabled(), name);
    b->click();
}

QStringList columnTexts(const QAbstractItemModel* model, int column)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, column).data().toString();
    return out;
}

void deleteLoadedWindows()
{
    QList<QPointer<QWidget>> left;
    for (QWidget* w : forms::loaded())
        left << w;
    for (const QPointer<QWidget>& w : left)
        delete w.data();
}


int loadedFormsNamed(const QString& name)
{
    int n = 0;
    for (QWidget* w : forms::loaded())
        n += w->objectName() == name;
    return n;
}

void WindowTest::initTestCase()
{
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->isValid());
    fillClass();
}

void WindowTest::init()
{
    m_msgs = std::make_unique<MessageScope>();
    fillEach();
}

void WindowTest::cleanup()
{
    deleteLoadedWindows();
    closeEach();
    m_msgs.reset();
}

void WindowTest::cleanupTestCase()
{
    m_folder.reset();
}

} // namespace vl::test
