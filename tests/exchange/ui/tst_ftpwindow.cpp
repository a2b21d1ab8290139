// The FTP transfer window against a real FTP server on the loopback interface.
#include "../ftpserverprocess.h"
#include "common/settings.h"
#include "exchange/ftptransfer.h"
#include "exchange/ui/ftpwindow.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/ui/forms.h"
#include "uitestsupport.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace vl;
using namespace vl::test::ftp;

namespace {

// Every helper goes through the window's single instance, so they only work after frmFtp::Show,
// which fillEach calls before each test.
frmFtp* form()
{
    return frmFtp::instance();
}
// Returns the event list's lines in display order, so first() and last() are the earliest and
// latest transfer events.
QStringList events()
{
    QStringList out;
    for (int i = 0; i < form()->events()->count(); ++i)
        out << form()->events()->item(i)->text();
    return out;
}
// A missing or disabled button fails the test with the button's name as the message. QVERIFY2
// returns only from this helper, so the caller carries on to its own checks.
void click(const char* name)
{
    QPushButton* b = test::child<QPushButton>(form(), QString::fromLatin1(name));
    QVERIFY2(b && b->isEnabled(), name);
    b->click();
}
// The one local file that upload sends and download writes back, kFtpFileName under the
// application path.
QString localFile()
{
    return GetAppPath() + QLatin1String(kFtpFileName);
}

} // namespace

class TestFtpWindow : public test::WindowsClosedTest<test::FreshFolderTest, frmFtp> {
    Q_OBJECT

    void fillEach() override
    {
        // Saved before the window opens, so each test starts against the TLS server with valid
        // credentials; single tests overwrite these to cause one failure.
        SaveSetting(QStringLiteral("FtpServer"), m_server->host());
        SaveSetting(QStringLiteral("FtpUserName"), kUser);
        SaveSetting(QStringLiteral("FtpPassword"), kPassword);
        m_msgs = std::make_unique<test::MessageScope>();
        frmFtp::Show();
        QVERIFY(form());
    }
    void stopEach() override
    {
        // The windows close before the message scope goes, so any box raised while closing is
        // still captured.
        WindowsClosedTest::stopEach();
        m_msgs.reset();
    }

private slots:
    void initTestCase()
    {
        // One server with TLS serves the whole case; its certificate is made the trusted one so
        // transfers to it can authenticate.
        m_server = std::make_unique<FtpServer>(true);
        QVERIFY2(m_server->ok(), "the FTP server did not start");
        exchange::setFtpTrustedCertificates(m_server->certificate());
    }
    void cleanupTestCase()
    {
        // The trusted certificate is cleared before the server stops.
        exchange::setFtpTrustedCertificates(QString());
        m_server.reset();
    }

    void opening()
    {
        QCOMPARE(form()->windowTitle(), QStringLiteral("Form1"));
        QVERIFY(form()->isWindow());
        QCOMPARE(test::child<QPushButton>(form(), QStringLiteral("cmdFTP"))->text(), QStringLiteral("Upload"));
        QCOMPARE(test::child<QPushButton>(form(), QStringLiteral("cmdDownload"))->text(), QStringLiteral("Download"));
        QVERIFY(events().isEmpty());
        // The password setting is kept sealed: the database never holds it.
        QCOMPARE(test::countOf(QStringLiteral("SELECT COUNT(*) FROM Settings WHERE SettingValue LIKE ?"),
                            {QStringLiteral("%") + kPassword + QStringLiteral("%")}),
                 0);
    }

    void uploadThenDownload()
    {
        // The length is passed because the literal holds a zero byte; 5 + 10 + 1 + 11 = 27 bytes,
        // CRLF included, test that the transfer keeps every byte.
        const QByteArray bytes("VNL\r\nshoot file\0with a zero", 27);
        writeFile(localFile(), bytes);
        click("cmdFTP");
        QCOMPARE((**m_msgs).titles(), QStringList{"Success"});
        QCOMPARE((**m_msgs).last()->kind, MessageKind::Information);
        QCOMPARE(fileBytes(m_server->root() + QStringLiteral("/upload/") + QLatin1String(kFtpFileName)), bytes);
        const QStringList lines = events();
        QCOMPARE(lines.first(), QStringLiteral("Resolving Host"));
        QVERIFY(lines.contains(QStringLiteral("Response Completed")));
        // 226 is the FTP reply for a completed transfer, so the log must end on the server's
        // success reply.
        QCOMPARE(lines.last().left(3), QStringLiteral("226"));

        // The download must recreate the deleted file, so equal bytes prove they came from the
        // server.
        QVERIFY(QFile::remove(localFile()));
        (**m_msgs).clear();
        click("cmdDownload");
        QCOMPARE((**m_msgs).titles(), QStringList{"Success"});
        QCOMPARE(fileBytes(localFile()), bytes);
        for (const QString& l : events())
            QVERIFY(!l.contains(kPassword));
    }

    void refusedLogin()
    {
        // A wrong password refuses both directions, and the failed download leaves the local "x"
        // as it was.
        SaveSetting(QStringLiteral("FtpPassword"), QStringLiteral("not-the-one"));
        writeFile(localFile(), "x");
        click("cmdFTP");
        QCOMPARE((**m_msgs).titles(), QStringList{"Error Uploading File"});
        QCOMPARE((**m_msgs).last()->prompt, QStringLiteral("Error Uploading File"));
        QVERIFY(events().contains(QStringLiteral("Error")));
        (**m_msgs).clear();
        click("cmdDownload");
        QCOMPARE((**m_msgs).titles(), QStringList{"Error Downloading File"});
        QCOMPARE(fileBytes(localFile()), QByteArray("x"));
    }

    // An error before the transfer starts is told first, then the button's
    // own warning.
    void errorBeforeTransfer()
    {
        // With no local file the upload fails before any transfer, and its own box comes before
        // the button's warning.
        QFile::remove(localFile());
        click("cmdFTP");
        QCOMPARE((**m_msgs).titles(), (QStringList{"Upload Error", "Error Uploading File"}));
        const QString prompt = (**m_msgs).shown[0].prompt;
        QVERIFY2(prompt.startsWith(QStringLiteral("Error 75 uploading file '") + localFile() + QStringLiteral("'.\r\n")),
                 qPrintable(prompt));

        (**m_msgs).clear();
        SaveSetting(QStringLiteral("FtpServer"), QStringLiteral("http://127.0.0.1"));
        click("cmdDownload");
        QCOMPARE((**m_msgs).titles(), (QStringList{"Download Error", "Error Downloading File"}));
        QVERIFY((**m_msgs).shown[0].prompt.contains(QStringLiteral(" downloading file '") + localFile() + "'."));
    }

    // A server that refuses TLS: the transfer's reason is listed, the
    // button's warning follows, and the password never went.
    void serverWithoutTls()
    {
        FtpServer plain(false);
        QVERIFY(plain.ok());
        SaveSetting(QStringLiteral("FtpServer"), plain.host());
        writeFile(localFile(), "x");
        click("cmdFTP");
        QCOMPARE((**m_msgs).titles(), QStringList{"Error Uploading File"});
        const QStringList lines = events();
        QVERIFY(lines.contains(QStringLiteral("Error")));
        QVERIFY2(lines.last().contains(QStringLiteral("SSL"), Qt::CaseInsensitive), qPrintable(lines.last()));
        // The client asked for TLS and stopped when refused, so PASS was never sent in plain text.
        QVERIFY(plain.commands().contains(QStringLiteral("AUTH")));
        QVERIFY(!plain.commands().contains(QStringLiteral("PASS")));
    }

    void noServerSet()
    {
        // The row is deleted rather than saved empty, so the window finds no setting at all.
        db::exec(QStringLiteral("DELETE FROM Settings WHERE SettingName = 'FtpServer'"));
        writeFile(localFile(), "x");
        click("cmdFTP");
        QCOMPARE((**m_msgs).titles(), (QStringList{"Upload Error", "Error Uploading File"}));
    }

private:
    std::unique_ptr<FtpServer> m_server;
    std::unique_ptr<test::MessageScope> m_msgs;
};

QTEST_MAIN(TestFtpWindow)
#include "tst_ftpwindow.moc"
