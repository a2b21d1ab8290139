// FTP transfers against a real FTP server on the loopback interface
// (ftpserver.py, Debian's python3-pyftpdlib).
#include "exchange/ftptransfer.h"
#include "ftpserverprocess.h"
#include "platform/apperror.h"
#include "writetestsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <curl/curl.h>
#include <memory>

using namespace vl;
using namespace vl::exchange;
using namespace vl::test::ftp;

namespace {

// Builds a repeatable block of pseudo-random bytes: the generator is seeded with the size, so one
// size gives the same bytes on every run. A size of 0 gives an empty array.
QByteArray sample(int size)
{
    QByteArray b(size, '\0');
    QRandomGenerator gen(size);
    for (int i = 0; i < size; ++i)
        b[i] = char(gen.bounded(256));
    // The guard leaves arrays of 0 to 3 bytes, such as the "empty" row, without the four marker
    // bytes. From 4 bytes up, a transfer in text mode or one that stopped at a zero byte would
    // change the content and fail the byte comparison.
    if (size >= 4)
        b.replace(0, 4, QByteArray("\r\n\0\n", 4)); // line ends and a zero byte survive as they are
    return b;
}

} // namespace

// Most tests share one TLS server started in initTestCase, whose command log grows across tests.
// Tests that need a server without TLS, or one with a certificate this client does not trust,
// start their own FtpServer. All local files go into m_local.
class TestFtpTransfer : public QObject {
    Q_OBJECT

private slots:
    // The steps run in order: the server script must exist, the server starts with TLS (the true
    // argument), and only then can its certificate be installed as the one the transfers trust.
    void initTestCase()
    {
        QVERIFY2(QFile::exists(scriptPath()), qPrintable(scriptPath()));
        m_server = std::make_unique<FtpServer>(true);
        QVERIFY2(m_server->ok(), "the FTP server did not start");
        QVERIFY(m_local.isValid());
        // Only this server's certificate is trusted. An FtpServer(true) started later has a
        // different one, which untrustedTlsServerRefused depends on.
        setFtpTrustedCertificates(m_server->certificate());
    }
    void cleanupTestCase()
    {
        // The trust setting is cleared before the server goes, so nothing that runs later in the
        // process still trusts its certificate.
        setFtpTrustedCertificates(QString());
        m_server.reset();
    }

    // The rows cover a zero-byte file, a remote name with a blank, a file far larger than one
    // network read, and a remote name outside the upload folder.
    void roundTrip_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("remote");
        QTest::newRow("empty") << 0 << "upload/empty.vnl";
        QTest::newRow("small") << 17 << "upload/Spring Open.vnl";
        QTest::newRow("large binary") << 700000 << "upload/large.vnl";
        QTest::newRow("home folder") << 512 << "shoot.vnl";
    }
    // Uploads a sample and reads the server's copy straight from its folder. It then downloads the
    // same remote name over an older local file and expects the sample back byte for byte.
    void roundTrip()
    {
        QFETCH(int, size);
        QFETCH(QString, remote);
        const QByteArray bytes = sample(size);
        const QString sent = m_local.filePath(QStringLiteral("sent.vnl"));
        writeFile(sent, bytes);
        QList<int> states;
        int idles = 0;
        // The same transfer description is used for the download afterwards; only LocalFileName
        // changes.
        FtpTransfer t{m_server->host(), kUser, kPassword, sent, remote};
        const FtpResponse up = FtpUpload(t, [&](int s) { states << s; }, [&] { ++idles; });
        QVERIFY2(up.ok(), qPrintable(up.ResponseText));
        QCOMPARE(fileBytes(m_server->root() + QLatin1Char('/') + remote), bytes);
        // The idle callback must run at least once while the upload is in progress.
        QVERIFY(idles > 0);
        // Every state from resolving the host to the end, in order, no error.
        QCOMPARE(states, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 12, 9, 10}));
        // 226 is the FTP reply that closes a successful data transfer. The answer text passed back
        // is the server's own reply line.
        QVERIFY(up.ResponseText.startsWith(QLatin1String("226")));
        // The upload is confirmed by the size the server holds.
        const QStringList cmds = m_server->commands();
        // If SIZE was never sent, lastIndexOf returns -1 and the check fails. SIZE must come after
        // the last STOR.
        QVERIFY(cmds.lastIndexOf(QStringLiteral("SIZE")) > cmds.lastIndexOf(QStringLiteral("STOR")));

        const QString fetched = m_local.filePath(QStringLiteral("fetched.vnl"));
        // The older content must be replaced, not kept or appended to.
        writeFile(fetched, "an older file");
        t.LocalFileName = fetched;
        const FtpResponse down = FtpDownload(t);
        QVERIFY2(down.ok(), qPrintable(down.ResponseText));
        QCOMPARE(fileBytes(fetched), bytes);
    }

    // A server that answers 226 but holds less than was sent (it lost the
    // tail): the upload is not done, and the answer says what the server holds.
    void uploadShortOnServerFails()
    {
        const QByteArray bytes = sample(70000);
        const QString sent = m_local.filePath(QStringLiteral("short.vnl"));
        writeFile(sent, bytes);
        // The server started for these tests keeps one byte fewer for this remote name while still
        // answering 226.
        const FtpResponse r = FtpUpload({m_server->host(), kUser, kPassword, sent, QStringLiteral("upload/cut-short.vnl")});
        QVERIFY(!r.ok());
        // ResponseCode holds a libcurl code here, even though the FTP reply itself reported
        // success.
        QCOMPARE(r.ResponseCode, int(CURLE_UPLOAD_FAILED));
        QVERIFY2(r.ResponseText.startsWith(QStringLiteral("The server holds 69999 bytes of the 70000 sent")),
                 qPrintable(r.ResponseText));
        // The server really holds 69999 of the 70000 bytes. The failure comes from comparing sizes
        // after the transfer, not from the transfer itself.
        QCOMPARE(fileBytes(m_server->root() + QStringLiteral("/upload/cut-short.vnl")).size(), 69999);
    }

    // A download onto a real full disk fails with the system's reason and
    // keeps the older local file, also when the whole file fits the write
    // buffer and the disk says no only when it is put in place.
    void fullDiskKeepsLocal_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("within the buffer") << 6000;
        QTest::newRow("beyond the buffer") << 300000;
    }
    // Without a mounted small file system the test is skipped and reports why.
    void fullDiskKeepsLocal()
    {
        QFETCH(int, size);
        test::SmallFileSystem disk;
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        writeFile(m_server->root() + QStringLiteral("/big.vnl"), sample(size));
        const QString local = disk.file(QStringLiteral("big.vnl"));
        writeFile(local, "an older file");
        // fill runs after the older file is written, so that file keeps its content and the
        // download has no room left.
        QVERIFY(disk.fill());
        const FtpResponse r = FtpDownload({m_server->host(), kUser, kPassword, local, QStringLiteral("big.vnl")});
        QVERIFY(!r.ok());
        QVERIFY2(r.ResponseText.contains(QStringLiteral("No space left on device")), qPrintable(r.ResponseText));
        QCOMPARE(fileBytes(local), QByteArray("an older file"));
        // After the failure only the original file remains on that disk: no partial or side file
        // is left next to it.
        QCOMPARE(disk.files(), QStringList{QStringLiteral("big.vnl")});
    }

    // The client asks for TLS before it logs in, and the files go protected.
    void asksForTls()
    {
        // The shared server's command log holds every earlier test's commands, so only the
        // commands added after this point are examined.
        const qsizetype before = m_server->commands().size();
        const QString sent = m_local.filePath(QStringLiteral("tls.vnl"));
        writeFile(sent, "x");
        QVERIFY(FtpUpload({m_server->host(), kUser, kPassword, sent, QStringLiteral("tls.vnl")}).ok());
        const QStringList cmds = m_server->commands().mid(before);
        QVERIFY(cmds.indexOf(QStringLiteral("AUTH")) >= 0);
        // If USER never appeared, indexOf returns -1, the comparison is false, and the test fails
        // rather than passing.
        QVERIFY(cmds.indexOf(QStringLiteral("AUTH")) < cmds.indexOf(QStringLiteral("USER")));
        QVERIFY(cmds.indexOf(QStringLiteral("PROT")) >= 0);
        QVERIFY(cmds.indexOf(QStringLiteral("PROT")) < cmds.indexOf(QStringLiteral("STOR")));
    }

    // A server that refuses AUTH TLS (or whoever answers in its place) never
    // gets the user name or the password: both directions fail with the
    // library's reason, and no file moves.
    void serverWithoutTlsNeverGetsThePassword()
    {
        // false starts the server without TLS.
        FtpServer plain(false);
        QVERIFY(plain.ok());
        const QString local = m_local.filePath(QStringLiteral("plain.vnl"));
        writeFile(local, "secret results");
        writeFile(plain.root() + QStringLiteral("/there.vnl"), "on the server");
        QStringList lines;
        // The sink turns each state number into its text, so the test can look for the "Error"
        // state.
        const auto sink = [&](int s) { lines << FtpStateText(s); };
        FtpResponse r = FtpUpload({plain.host(), kUser, kPassword, local, QStringLiteral("x.vnl")}, sink);
        // CURLE_USE_SSL_FAILED: the client insists on TLS and stops when the server refuses it.
        QCOMPARE(r.ResponseCode, int(CURLE_USE_SSL_FAILED));
        QVERIFY(!r.ResponseText.isEmpty());
        QVERIFY(lines.contains(QStringLiteral("Error")));
        r = FtpDownload({plain.host(), kUser, kPassword, local, QStringLiteral("there.vnl")});
        QCOMPARE(r.ResponseCode, int(CURLE_USE_SSL_FAILED));
        // The failed download left the local file as it was.
        QCOMPARE(fileBytes(local), QByteArray("secret results"));
        const QStringList cmds = plain.commands();
        QVERIFY(cmds.contains(QStringLiteral("AUTH")));
        QVERIFY2(!cmds.contains(QStringLiteral("USER")) && !cmds.contains(QStringLiteral("PASS")),
                 qPrintable(cmds.join(QLatin1Char(' '))));
        // No file was stored under the upload's remote name.
        QVERIFY(!QFile::exists(plain.root() + QStringLiteral("/x.vnl")));
    }

    void refusedLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << kUser << "wrong-one";
        QTest::newRow("unknown user") << "nobody" << kPassword;
    }
    // For each row the upload and the download both fail with CURLE_LOGIN_DENIED. Neither side's
    // file changes.
    void refusedLogin()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        const QString local = m_local.filePath(QStringLiteral("refused.vnl"));
        writeFile(local, "kept as it was");
        // The remote file exists, so the download fails because of the login and not because the
        // file is missing.
        writeFile(m_server->root() + QStringLiteral("/there.vnl"), "on the server");
        QStringList lines;
        const auto sink = [&](int s) { lines << FtpStateText(s); };

        FtpResponse r = FtpUpload({m_server->host(), user, password, local, QStringLiteral("refused.vnl")}, sink);
        QVERIFY(!r.ok());
        QCOMPARE(r.ResponseCode, int(CURLE_LOGIN_DENIED));
        QVERIFY(!QFile::exists(m_server->root() + QStringLiteral("/refused.vnl")));
        QVERIFY(lines.contains(QStringLiteral("Error")));

        r = FtpDownload({m_server->host(), user, password, local, QStringLiteral("there.vnl")}, sink);
        QCOMPARE(r.ResponseCode, int(CURLE_LOGIN_DENIED));
        QCOMPARE(fileBytes(local), QByteArray("kept as it was"));
        // No answer or state line carries the password.
        lines << r.ResponseText;
        // Both the password tried and the real account password are searched for. In the "unknown
        // user" row these are the same string.
        for (const QString& l : lines)
            QVERIFY2(!l.contains(password) && !l.contains(kPassword), qPrintable(l));
    }

    // Downloading a remote name that does not exist fails with a reason and leaves the local file
    // untouched.
    void missingRemoteKeepsLocal()
    {
        const QString local = m_local.filePath(QStringLiteral("keep.vnl"));
        writeFile(local, "mine");
        const FtpResponse r =
            FtpDownload({m_server->host(), kUser, kPassword, local, QStringLiteral("upload/no-such.vnl")});
        QVERIFY(!r.ok());
        QVERIFY(!r.ResponseText.isEmpty());
        QCOMPARE(fileBytes(local), QByteArray("mine"));
        // The pattern also matches names that start with keep.vnl and carry a suffix. Exactly one
        // match means no partial or temporary download file was left behind.
        QCOMPARE(QDir(m_local.path()).entryList({QStringLiteral("keep.vnl*")}, QDir::Files).size(), 1);
    }

    // The server's certificate is checked: one this client does not trust
    // ends the session before the password is sent.
    void untrustedTlsServerRefused()
    {
        // A new TLS server has its own certificate, not the one trusted in initTestCase.
        FtpServer tls(true);
        QVERIFY(tls.ok());
        const QString local = m_local.filePath(QStringLiteral("tls-up.vnl"));
        writeFile(local, "secret results");
        const FtpResponse r = FtpUpload({tls.host(), kUser, kPassword, local, QStringLiteral("x.vnl")});
        QVERIFY(!r.ok());
        const QStringList cmds = tls.commands();
        QVERIFY(cmds.contains(QStringLiteral("AUTH")));
        // The session ended after AUTH and before the password was sent, and no file was stored.
        QVERIFY(!cmds.contains(QStringLiteral("PASS")));
        QVERIFY(!QFile::exists(tls.root() + QStringLiteral("/x.vnl")));
    }

    void unusableParameters_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("remote");
        QTest::newRow("no host") << "" << kUser << "sent.vnl" << "a.vnl";
        QTest::newRow("other protocol") << "http://127.0.0.1" << kUser << "sent.vnl" << "a.vnl";
        QTest::newRow("password in host") << "ftp://director:pw@127.0.0.1" << kUser << "sent.vnl" << "a.vnl";
        QTest::newRow("command in remote") << "ftp://127.0.0.1" << kUser << "sent.vnl" << "a.vnl\r\nDELE b.vnl";
        QTest::newRow("command in user") << "ftp://127.0.0.1" << "director\r\nDELE b.vnl" << "sent.vnl" << "a.vnl";
        QTest::newRow("no remote") << "ftp://127.0.0.1" << kUser << "sent.vnl" << "";
        QTest::newRow("no local file") << "ftp://127.0.0.1" << kUser << "absent.vnl" << "a.vnl";
    }
    // Every row must make FtpUpload throw AppError. If nothing is thrown, raised stays false and
    // the test fails. The description must not contain the password.
    void unusableParameters()
    {
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(QString, local);
        QFETCH(QString, remote);
        // sent.vnl exists for every row, so only the "no local file" row, which names absent.vnl,
        // lacks a local file.
        writeFile(m_local.filePath(QStringLiteral("sent.vnl")), "x");
        bool raised = false;
        try {
            FtpUpload({host, user, kPassword, m_local.filePath(local), remote});
        } catch (const AppError& e) {
            raised = true;
            QVERIFY(!e.description().contains(kPassword));
        }
        QVERIFY(raised);
    }

    void fileUrl_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("url");
        QTest::newRow("bare host and port") << "127.0.0.1:2121" << "upload/a b.vnl" << "ftp://127.0.0.1:2121/upload/a%20b.vnl";
        QTest::newRow("host with folder") << "ftp://example.org/base/" << "x.vnl" << "ftp://example.org/base/x.vnl";
        QTest::newRow("back slashes") << "ftp://example.org" << "up\\x.vnl" << "ftp://example.org/up/x.vnl";
        QTest::newRow("percent and hash") << "ftp://example.org" << "50%#1.vnl" << "ftp://example.org/50%25%231.vnl";
    }
    // FtpFileUrl is a pure function of the host text and the remote name; no server is involved.
    void fileUrl()
    {
        QFETCH(QString, host);
        QFETCH(QString, remote);
        QFETCH(QString, url);
        QCOMPARE(FtpFileUrl(host, remote), url);
    }

    void stateTexts()
    {
        QCOMPARE(FtpStateText(1), QStringLiteral("Resolving Host"));
        QCOMPARE(FtpStateText(8), QStringLiteral("Response Received"));
        QCOMPARE(FtpStateText(11), QStringLiteral("Error"));
        QCOMPARE(FtpStateText(12), QStringLiteral("Response Completed"));
        // Numbers outside 1 to 12, as 0 and 13 show here, give an empty string. The numbers 1 to
        // 12 are the ones the upload in roundTrip reports.
        QCOMPARE(FtpStateText(0), QString());
        QCOMPARE(FtpStateText(13), QString());
    }

private:
    // The shared TLS server. Resetting it in cleanupTestCase stops the server.
    std::unique_ptr<FtpServer> m_server;
    // The temporary folder and every local test file in it are removed when the test object is
    // destroyed.
    QTemporaryDir m_local;
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestFtpTransfer)
#include "tst_ftptransfer.moc"
