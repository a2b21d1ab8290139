// What a window holds up while an e-mail goes out off the window thread:
// the modal wait window, and a close of the program that waits for the
// send's end.
#include "../heldsender.h"
#include "exchange/mailsender.h"
#include "exchange/ui/sendwait.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/ui/waitmessage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace vl;

namespace {

// Stands in for the main window; tells whether a send was still under way
// when its close went through.
class MainStandIn : public QWidget {
public:
    int closes = 0;
    bool closedDuringSend = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        closedDuringSend = closedDuringSend || mail::IsSendRunning();
        event->accept();
    }
};

QWidget* waitWindow()
{
    return forms::find(QStringLiteral("frmUserMsg"));
}

} // namespace

class TestSendWait : public QObject {
    Q_OBJECT

    std::unique_ptr<MainStandIn> m_main;

private slots:
    void init()
    {
        m_main = std::make_unique<MainStandIn>();
        setMainWindow(m_main.get());
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }
    void cleanup()
    {
        setMainWindow(nullptr);
        m_main.reset();
    }

    // The wait window stands, modal, with its texts, while the send runs;
    // the window thread runs its timers; the window goes with the send.
    void waitWindowIsModalDuringTheSend()
    {
        auto sender = std::make_shared<test::HeldSender>();
        int ticks = 0;
        bool modal = true;
        QString shown;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (!sender->started)
                return;
            QWidget* w = waitWindow();
            modal = modal && w && w->isVisible() && QApplication::activeModalWidget() == w;
            if (w && w->findChild<QLabel*>())
                shown = w->windowTitle() + QLatin1Char('|') + w->findChild<QLabel*>()->text();
            if (++ticks == 5)
                sender->release();
        });
        ticker.start(20);
        mail::SendResult r;
        {
            ui::ModalSendWait wait(QStringLiteral("Sending Match Results email"),
                                   QStringLiteral("Emailing Results in Progress..."));
            r = mail::SendOffWindowThread(sender, {}, {});
        }
        ticker.stop();
        QVERIFY(r.sent);
        QVERIFY(ticks >= 5);
        QVERIFY(modal);
        QCOMPARE(shown, QStringLiteral("Emailing Results in Progress...|Sending Match Results email"));
        QVERIFY(!waitWindow());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A wait window already up (the files being prepared) becomes the
    // modal one with the new texts; no second one stands.
    void waitWindowStandingIsReused()
    {
        frmUserMsg::ShowForm(QStringLiteral("Preparing Match Results"), QStringLiteral("Creating files..."));
        QVERIFY(waitWindow());
        {
            ui::ModalSendWait wait(QStringLiteral("Sending"), QStringLiteral("Emailing"));
            QCOMPARE(waitWindowsLoaded(), 1);
            QCOMPARE(QApplication::activeModalWidget(), waitWindow());
            QCOMPARE(waitWindow()->windowTitle(), QStringLiteral("Emailing"));
        }
        QVERIFY(!waitWindow());
    }

    // The program closed during a send: the close waits for the send's
    // end, then goes through; the main window's own close runs once.
    void closeOfTheProgramWaitsForTheSend()
    {
        auto sender = std::make_shared<test::HeldSender>();
        bool refused = false;
        QTimer::singleShot(100, this, [&] {
            refused = !m_main->close();
            QTimer::singleShot(200, this, [&] { sender->release(); });
        });
        {
            ui::ModalSendWait wait(QStringLiteral("Sending"), QStringLiteral("Emailing"));
            QVERIFY(mail::SendOffWindowThread(sender, {}, {}).sent);
            QVERIFY(m_main->isVisible());
        }
        QVERIFY(refused);
        QCOMPARE(m_main->closes, 0);
        QTRY_VERIFY(!m_main->isVisible());
        QCOMPARE(m_main->closes, 1);
        QVERIFY(!m_main->closedDuringSend);
    }

    // Held back while a box is still open after the send (the result being
    // told): the close comes only once the box is gone.
    void heldCloseWaitsForAnOpenBox()
    {
        auto sender = std::make_shared<test::HeldSender>();
        QTimer::singleShot(50, this, [&] {
            m_main->close();
            sender->release();
        });
        {
            ui::HeldCloseScope hold;
            QVERIFY(mail::SendOffWindowThread(sender, {}, {}).sent);
        }
        bool visibleUnderBox = false;
        QMessageBox box(QMessageBox::Information, QStringLiteral("Success!"), QStringLiteral("sent"));
        QTimer::singleShot(300, &box, [&] {
            visibleUnderBox = m_main->isVisible();
            box.accept();
        });
        box.exec();
        QVERIFY(visibleUnderBox);
        QTRY_VERIFY(!m_main->isVisible());
        QCOMPARE(m_main->closes, 1);
    }

private:
    static int waitWindowsLoaded()
    {
        int n = 0;
        for (QWidget* w : forms::loaded())
            n += w->objectName() == QLatin1String("frmUserMsg");
        return n;
    }
};

QTEST_MAIN(TestSendWait)
#include "tst_sendwait.moc"
