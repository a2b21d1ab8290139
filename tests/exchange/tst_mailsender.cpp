// E-mail: the address checks, the online test, and sending over SMTP with
// implicit TLS to a real server on loopback (smtpserver.py).
#include "common/settings.h"
#include "exchange/mailaddress.h"
#include "exchange/mailsender.h"
#include "platform/errorlog.h"
#include "heldsender.h"
#include "smtptestserver.h"
#include "testsupport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace vl;
using namespace vl::mail;

namespace {

// These match the account the shared server is started with in initTestCase.
// passwordNeverInLogOrOutput searches for kPassword, and its Base64 form, in all output.
const QString kUser = QStringLiteral("results@vorlane-test.com");
const QString kPassword = QStringLiteral("Zq7-wombat-Lantern!");
const QString kTarget = QStringLiteral("director@club.org");

// Returns the written file's path, or an empty string if it could not be opened or fully written.
// An empty path in an attachment list would make that send fail.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return {};
    return path;
}

// Every line written to the process's error channel and through Qt's
// message handler while it lives.
class OutputCapture {
public:
    // Flushing stderr first keeps output buffered earlier out of the capture. Descriptor 2 is
    // saved with dup, then pointed at the temporary file with dup2. The Qt handler must be a
    // lambda without captures so that it converts to a plain QtMessageHandler, which is why it
    // collects into the static s_messages.
    OutputCapture()
    {
        m_file.open();
        fflush(stderr);
        m_saved = dup(2);
        m_fd = open(m_file.fileName().toLocal8Bit().constData(), O_WRONLY | O_TRUNC);
        dup2(m_fd, 2);
        s_messages.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            s_messages += m + QLatin1Char('\n');
        });
    }
    ~OutputCapture() { restore(); }
    // restore runs first, so all captured output is flushed and descriptor 2 points back at the
    // real error channel before the file is read. The file's text comes first, then the Qt
    // messages.
    QByteArray text()
    {
        restore();
        QFile f(m_file.fileName());
        f.open(QIODevice::ReadOnly);
        return f.readAll() + s_messages.toUtf8();
    }

private:
    // m_saved set to -1 makes this run only once, whether it is called from text() or from the
    // destructor.
    void restore()
    {
        if (m_saved < 0)
            return;
        fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        close(m_fd);
        m_saved = -1;
        qInstallMessageHandler(m_previous);
    }
    QTemporaryFile m_file;
    int m_saved = -1;
    int m_fd = -1;
    QtMessageHandler m_previous = nullptr;
    // It is shared by every instance because the message handler cannot reach an object; the
    // constructor clears it.
    static inline QString s_messages;
};

} // namespace

// A test picks a server with useShared or useOwn, then calls useServer to install a CurlMailSender
// pointed at it. cleanup puts back the sender that was installed before the test and drops the
// test's own server and program folder.
class TestMailSender : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ProgramFolder> m_folder;
    // The working server most tests share; a test that needs another kind
    // starts its own.
    std::unique_ptr<test::SmtpTestServer> m_shared;
    // A server started for one test only; cleanup destroys it.
    std::unique_ptr<test::SmtpTestServer> m_own;
    // Points at m_shared or m_own and owns neither.
    test::SmtpTestServer* m_server = nullptr;

    // The received list is cleared so that only this test's mail is counted.
    void useShared()
    {
        m_server = m_shared.get();
        m_server->clearReceived();
    }
    // The new server replaces any earlier own server, which is then destroyed.
    void useOwn(std::unique_ptr<test::SmtpTestServer> server)
    {
        m_own = std::move(server);
        m_server = m_own.get();
    }
    // The sender installed before the test. init takes it out and cleanup puts it back.
    std::shared_ptr<MailSender> m_previous;

    // Points the program's sender at the test server.
    void useServer(int timeoutSeconds = 10, bool trustCertificate = true, bool saveServer = true)
    {
        // A program folder with its database holds the settings.
        if (!m_folder)
            m_folder = std::make_unique<test::ProgramFolder>();
        // QVERIFY returns from this helper only, so a failure here still lets the caller go on
        // after the test is marked failed.
        QVERIFY(m_folder->isValid());
        SmtpOptions o;
        o.port = m_server->port();
        o.connectTimeoutSeconds = timeoutSeconds;
        // Without caFile the server's test certificate is not trusted, and the TLS check fails.
        if (trustCertificate)
            o.caFile = m_server->certificate();
        installMailSender(std::make_shared<CurlMailSender>(o));
        // Passing saveServer false leaves SmtpServer unset in the fresh program folder;
        // noServerSettingFails relies on that.
        if (saveServer)
            SaveSetting(QStringLiteral("SmtpServer"), QStringLiteral("127.0.0.1"));
    }
    // Bypasses SendEmail and the installed sender so the test can read the SendResult and its
    // failure kind. It always trusts the server's certificate.
    SendResult sendDirect(const MailMessage& m, const QString& password = kPassword, int timeoutSeconds = 10)
    {
        SmtpOptions o;
        o.port = m_server->port();
        o.connectTimeoutSeconds = timeoutSeconds;
        o.caFile = m_server->certificate();
        return CurlMailSender(o).send({QStringLiteral("127.0.0.1"), kUser, password}, m);
    }
    MailMessage plainMessage() const
    {
        MailMessage m;
        m.sender = kUser;
        m.recipient = kTarget;
        m.subject = QStringLiteral("Match Results for Spring");
        m.body = QStringLiteral("Hello");
        return m;
    }

private slots:
    void initTestCase()
    {
        m_shared = std::make_unique<test::SmtpTestServer>(test::SmtpTestServer::Smtp, kUser, kPassword);
        QVERIFY(m_shared->ready());
    }
    void cleanupTestCase() { m_shared.reset(); }
    // installMailSender returns the sender it replaces. Installing nullptr means each test must
    // install its own sender, or pass one in directly as quitDuringASendWaitsForItsEnd does.
    void init()
    {
        m_previous = installMailSender(nullptr);
    }
    // The sender and the interface source are restored first. The own server and the program
    // folder go after them, because the sender was set up to use them.
    void cleanup()
    {
        installMailSender(m_previous);
        setInterfaceSource(nullptr);
        m_own.reset();
        m_server = nullptr;
        m_folder.reset();
    }

    // The rows show the rules: case does not matter, a leading dot is allowed, and no fixed list
    // applies ("COMX" passes). Length runs from 2 to 63 letters: "C" and 64 letters fail. Digits,
    // hyphens outside an xn-- form, non-ASCII letters, and more than one label all fail.
    void emailEndings_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("com") << "com" << true;
        QTest::newRow("Com") << "Com" << true;
        QTest::newRow(".COM") << ".COM" << true;
        QTest::newRow("TV") << "TV" << true;
        QTest::newRow("CO is a country") << "CO" << true;
        QTest::newRow("first country AF") << "af" << true;
        QTest::newRow("last country ZW") << "zw" << true;
        QTest::newRow("UK") << "uk" << true;
        QTest::newRow("C only begins COM") << "C" << false;
        QTest::newRow("newer generic ending") << "info" << true;
        QTest::newRow("any top-level domain") << "COMX" << true;
        QTest::newRow("internationalised") << "xn--p1ai" << true;
        QTest::newRow("63 letters") << QString(63, QLatin1Char('q')) << true;
        QTest::newRow("64 letters") << QString(64, QLatin1Char('q')) << false;
        QTest::newRow("digits") << "c0m" << false;
        QTest::newRow("hyphen") << "my-tld" << false;
        QTest::newRow("xn-- alone") << "xn--" << false;
        QTest::newRow("xn-- ending in hyphen") << "xn--p1ai-" << false;
        QTest::newRow("non-ASCII letters") << QString::fromUtf8("ÑÑ") << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot alone") << "." << false;
        QTest::newRow("two entries") << "COM.EDU" << false;
        QTest::newRow("across entries") << "M.E" << false;
    }
    void emailEndings()
    {
        QFETCH(QString, ending);
        QFETCH(bool, accepted);
        QCOMPARE(HasValidEmailEnding(ending), accepted);
    }

    // "valid" is the looser check. "sendable" also rejects blanks, a leading space, angle
    // brackets, commas and non-ASCII, while control characters fail both. The five- and
    // six-character rows mark the shortest length that passes.
    void emailAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("sendable");
        QTest::newRow("ordinary") << "director@club.org" << true << true;
        QTest::newRow("six characters") << "a@b.us" << true << true;
        QTest::newRow("five characters") << "a@b.u" << false << false;
        QTest::newRow("five with valid ending") << "@b.tv" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("two at signs") << "a@b@club.org" << false << false;
        QTest::newRow("at sign first") << "@club.org" << false << false;
        QTest::newRow("at sign last") << "club.org@" << false << false;
        QTest::newRow("ends in dot") << "director@club." << false << false;
        QTest::newRow("only dot before at") << "first.last@club" << false << false;
        QTest::newRow("no dot") << "director@club" << false << false;
        QTest::newRow("country ending any case") << "shooter@range.Co" << true << true;
        QTest::newRow("newer ending") << "scorer@club.info" << true << true;
        QTest::newRow("another newer ending") << "results@range.app" << true << true;
        QTest::newRow("internationalised ending") << "scorer@club.xn--p1ai" << true << true;
        QTest::newRow("no ending") << "a@b" << false << false;
        QTest::newRow("one-letter ending") << "scorer@club.x" << false << false;
        QTest::newRow("digit ending") << "scorer@club.123" << false << false;
        QTest::newRow("CR LF before at") << "x\r\n@y.com" << false << false;
        QTest::newRow("brackets and comma") << "a>,<b@c.com" << true << false;
        QTest::newRow("blank is not looked at") << "the director@club.org" << true << false;
        QTest::newRow("not trimmed") << " director@club.org" << true << false;
        QTest::newRow("angle brackets") << "a>b@club.org" << true << false;
        QTest::newRow("list separator") << "a,b@club.org" << true << false;
        QTest::newRow("apostrophe") << "o'neil@club.org" << true << true;
        QTest::newRow("CR LF") << "a@club.org\r\nBcc: x@evil.com" << false << false;
        QTest::newRow("LF") << "a@club.org\nx" << false << false;
        QTest::newRow("tab") << "a\t@club.org" << false << false;
        QTest::newRow("NUL") << QString::fromUtf8("a\0@club.org", 11) << false << false;
        QTest::newRow("DEL") << "a\x7f@club.org" << false << false;
        QTest::newRow("C1 control") << QString::fromUtf8("a\xc2\x85@club.org") << false << false;
        QTest::newRow("line separator") << QString::fromUtf8("a\xe2\x80\xa8@club.org") << false << false;
        QTest::newRow("non-ASCII") << QString::fromUtf8("j\xc3\xb6rg@club.de") << true << false;
    }
    void emailAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QFETCH(bool, sendable);
        QCOMPARE(IsValidEmailAddress(address), valid);
        QCOMPARE(IsSendableAddress(address), sendable);
    }

    // Only a bare host name or address is accepted: no path, user part, port, blank, line break or
    // leading hyphen.
    void serverNames_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("valid");
        QTest::newRow("host") << "smtp.club.org" << true;
        QTest::newRow("address") << "127.0.0.1" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("path") << "smtp.club.org/x" << false;
        QTest::newRow("user part") << "me@smtp.club.org" << false;
        QTest::newRow("port") << "smtp.club.org:25" << false;
        QTest::newRow("CR LF") << "smtp.club.org\r\nx" << false;
        QTest::newRow("blank") << "smtp club.org" << false;
        QTest::newRow("leading hyphen") << "-smtp.club.org" << false;
    }
    void serverNames()
    {
        QFETCH(QString, server);
        QFETCH(bool, valid);
        QCOMPARE(IsValidServerName(server), valid);
    }

    // The rows show the rule: the machine is online only if some interface other than loopback is
    // up, running and has an address.
    void onlineTest_data()
    {
        QTest::addColumn<QList<NetInterface>>("interfaces");
        QTest::addColumn<bool>("online");
        const NetInterface lo{QStringLiteral("lo"), true, true, true, true};
        const NetInterface eth{QStringLiteral("eth0"), true, true, false, true};
        NetInterface down = eth;
        down.up = false;
        NetInterface noCarrier = eth;
        noCarrier.running = false;
        NetInterface noAddress = eth;
        noAddress.hasAddress = false;
        QTest::newRow("none") << QList<NetInterface>{} << false;
        QTest::newRow("loopback only") << QList<NetInterface>{lo} << false;
        QTest::newRow("loopback and ethernet") << QList<NetInterface>{lo, eth} << true;
        QTest::newRow("ethernet down") << QList<NetInterface>{lo, down} << false;
        QTest::newRow("no carrier") << QList<NetInterface>{lo, noCarrier} << false;
        QTest::newRow("no address") << QList<NetInterface>{lo, noAddress} << false;
        // Order does not matter: a down interface listed first does not hide a working one after
        // it.
        QTest::newRow("one of two up") << QList<NetInterface>{down, eth} << true;
    }
    void onlineTest()
    {
        QFETCH(QList<NetInterface>, interfaces);
        QFETCH(bool, online);
        QCOMPARE(AnyInterfaceOnline(interfaces), online);
        // Replaces the interface list that IsInternetConnected reads, so both functions are
        // checked against the same data. cleanup clears it.
        setInterfaceSource([interfaces] { return interfaces; });
        QCOMPARE(IsInternetConnected(), online);
    }
    // Reads the real system's interfaces, where at least one loopback interface must be up.
    void systemInterfacesIncludeLoopback()
    {
        const QList<NetInterface> all = SystemInterfaces();
        bool loopback = false;
        for (const NetInterface& i : all)
            loopback = loopback || (i.loopback && i.up);
        QVERIFY(loopback);
    }

    void messageReachesServer()
    {
        useShared();
        QVERIFY(m_server->ready());
        useServer();
        QTemporaryDir dir;
        // Binary content, lines that begin with a dot and a lone dot line:
        // all must arrive unchanged.
        QByteArray binary;
        // 2000 bytes that cycle through every value from 0 to 255.
        for (int i = 0; i < 2000; ++i)
            binary += char(i % 256);
        // In SMTP a line holding a lone dot ends the message, so both dotted lines must be escaped
        // when sent and restored on receipt.
        const QByteArray dotted = "<Shoot>\r\n.\r\n..hidden\r\nend\n";
        const QStringList files{writeFile(dir, QStringLiteral("Spring.vnl"), dotted),
                                writeFile(dir, QStringLiteral("Spring.csv"), binary),
                                writeFile(dir, QString::fromUtf8("Gr\xc3\xb6\xc3\x9f" "e \"A\"_KELVO.csv"), "x;y\r\n")};
        const QString body = QStringLiteral("This email was sent by ") + AccountName() +
                             QStringLiteral("\r\n\r\nAttached to this email are the match results for Spring");
        // The copy addresses are separated by a semicolon; the hidden copy goes as the separate
        // argument.
        QVERIFY(SendEmail(kUser, kPassword, kTarget, QString::fromUtf8("Match Results for Fr\xc3\xbchling"), body,
                          QStringLiteral("copy@club.org; second@club.org"), QStringLiteral("hidden@club.org"),
                          &files));

        const QList<test::ReceivedMail> mails = m_server->received();
        QCOMPARE(mails.size(), 1);
        const test::ReceivedMail& m = mails.first();
        QCOMPARE(m.login, kUser);
        QCOMPARE(m.mailFrom, kUser);
        // The envelope lists the main recipient, then the copies in order, then the hidden copy
        // last.
        QCOMPARE(m.recipients, QStringList({kTarget, "copy@club.org", "second@club.org", "hidden@club.org"}));
        QCOMPARE(m.headers.value("to"), "<" + kTarget + ">");
        QCOMPARE(m.headers.value("cc"), QStringLiteral("<copy@club.org>, <second@club.org>"));
        QVERIFY(!m.headers.contains("bcc"));
        // The hidden copy reaches the server only in the envelope, never in the message text.
        QVERIFY(!m.raw.contains("hidden@club.org"));
        QCOMPARE(m.headers.value("from"), "\"" + AccountName() + "\" <" + kUser + ">");
        const QDateTime date = QDateTime::fromString(m.headers.value("date"), Qt::RFC2822Date);
        QVERIFY2(date.isValid(), qPrintable(m.headers.value("date")));
        // The Date header must parse as RFC 2822 and lie within two minutes of now.
        QVERIFY(qAbs(date.secsTo(QDateTime::currentDateTime())) < 120);
        // The Message-ID is a 36-character UUID in angle brackets at the sender's domain.
        QVERIFY(QRegularExpression(QStringLiteral("^<[0-9a-f-]{36}@vorlane-test\\.com>$"))
                    .match(m.headers.value("message-id"))
                    .hasMatch());
        // A subject with non-ASCII characters is sent as a UTF-8 encoded word in Base64.
        QVERIFY(m.headers.value("subject").startsWith("=?UTF-8?B?"));
        QCOMPARE(m.bodyText.trimmed(), body);
        QCOMPARE(m.attachments.size(), 3);
        QCOMPARE(m.attachments[0].fileName, QStringLiteral("Spring.vnl"));
        QCOMPARE(m.attachments[0].data, dotted);
        QCOMPARE(m.attachments[1].fileName, QStringLiteral("Spring.csv"));
        QCOMPARE(m.attachments[1].data, binary);
        QCOMPARE(m.attachments[2].fileName, QString::fromUtf8("Gr\xc3\xb6\xc3\x9f" "e \"A\"_KELVO.csv"));
        QVERIFY(!m.raw.contains(kPassword.toUtf8()));
    }

    void messageWithoutAttachments_data()
    {
        QTest::addColumn<bool>("absent");
        QTest::newRow("no collection") << true;
        QTest::newRow("empty collection") << false;
    }
    // A null attachment list and an empty one give the same result: a plain-text message with no
    // parts.
    void messageWithoutAttachments()
    {
        QFETCH(bool, absent);
        useShared();
        QVERIFY(m_server->ready());
        useServer();
        const QStringList none;
        QVERIFY(SendEmail(kUser, kPassword, kTarget, QStringLiteral("Archive Match Results for Spring"),
                          QStringLiteral("line one\nline two"), {}, {}, absent ? nullptr : &none));
        const QList<test::ReceivedMail> mails = m_server->received();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0].recipients, QStringList{kTarget});
        QVERIFY(!mails[0].headers.contains("cc"));
        QVERIFY(mails[0].headers.value("content-type").startsWith("text/plain"));
        QCOMPARE(mails[0].headers.value("subject"), QStringLiteral("Archive Match Results for Spring"));
        // The LF in the body arrives as CRLF, and the body ends with CRLF.
        QCOMPARE(mails[0].bodyText, QStringLiteral("line one\r\nline two\r\n"));
        QVERIFY(mails[0].attachments.isEmpty());
    }

    void loginRefused()
    {
        useShared();
        QVERIFY(m_server->ready());
        useServer();
        QVERIFY(!SendEmail(kUser, QStringLiteral("wrong"), kTarget, QStringLiteral("s"), QStringLiteral("b"), {},
                           {}, nullptr));
        // Through sendDirect the refused login is reported with the Login failure kind.
        QCOMPARE(sendDirect(plainMessage(), QStringLiteral("wrong")).failure, SendFailure::Login);
        // Without a password no login is made and the server refuses the mail.
        QVERIFY(!sendDirect(plainMessage(), QString()).sent);
        QVERIFY(m_server->received().isEmpty());
    }

    // useServer(10, false) leaves caFile empty, so the sender cannot verify the test server.
    void untrustedCertificateIsRefused()
    {
        useShared();
        QVERIFY(m_server->ready());
        // The test certificate is not among the system's: verification fails.
        useServer(10, false);
        QVERIFY(!SendEmail(kUser, kPassword, kTarget, QStringLiteral("s"), QStringLiteral("b"), {}, {}, nullptr));
        QVERIFY(m_server->received().isEmpty());
    }
    void certificateForAnotherNameIsRefused()
    {
        useOwn(std::make_unique<test::SmtpTestServer>(test::SmtpTestServer::Smtp, kUser, kPassword,
                                                      QStringLiteral("DNS:mail.elsewhere.test")));
        QVERIFY(m_server->ready());
        useServer();
        QVERIFY(!SendEmail(kUser, kPassword, kTarget, QStringLiteral("s"), QStringLiteral("b"), {}, {}, nullptr));
        QCOMPARE(sendDirect(plainMessage()).failure, SendFailure::Tls);
        QVERIFY(m_server->received().isEmpty());
    }

    // Silent never completes the TLS handshake. Mute completes it but sends no greeting.
    void silentServerTimesOut_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("no TLS handshake") << int(test::SmtpTestServer::Silent);
        QTest::newRow("no greeting after the handshake") << int(test::SmtpTestServer::Mute);
    }
    // The sender gets a 2-second time-out. The send must take at least 1.5 s and end well before
    // 15 s.
    void silentServerTimesOut()
    {
        QFETCH(int, mode);
        useOwn(std::make_unique<test::SmtpTestServer>(test::SmtpTestServer::Mode(mode)));
        QVERIFY(m_server->ready());
        // Without the handshake there is no certificate to trust.
        useServer(2, mode == test::SmtpTestServer::Mute);
        // The send waits on a thread of its own: this thread's timers keep
        // firing all the while.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        // At 50 ms a tick, 10 ticks mean this thread kept running its timers for at least about
        // half a second during the send.
        ticker.start(50);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!SendEmail(kUser, kPassword, kTarget, QStringLiteral("s"), QStringLiteral("b"), {}, {}, nullptr));
        ticker.stop();
        QVERIFY(clock.elapsed() >= 1500);
        QVERIFY2(clock.elapsed() < 15000, "the send must give up after its time-out");
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    }

    // The program asked to quit during a send: the send is not left behind,
    // the quit waits until it has ended and its answer comes back.
    void quitDuringASendWaitsForItsEnd()
    {
        // The held sender blocks inside its send until release is called.
        auto sender = std::make_shared<test::HeldSender>();
        SendResult result;
        bool endedFirst = false;
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        std::thread releaser;
        // Starting the send from the event loop puts the wait under exec, where the quit request
        // can arrive.
        QTimer::singleShot(0, this, [&] {
            ticker.start(10);
            // This call returns only after the held sender has ended, so endedFirst records
            // whether the send was over when it returned.
            result = SendOffWindowThread(sender, {}, {});
            endedFirst = sender->ended;
        });
        // At 200 ms the send must have started and not ended. The release comes 300 ms later, from
        // another thread.
        QTimer::singleShot(200, this, [&] {
            QVERIFY(sender->started && !sender->ended);
            // From here the window thread runs no more events: the release
            // comes from another thread.
            releaser = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                sender->release();
            });
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
        // The release thread is joined before the checks, so it never outlives the variables it
        // holds by reference.
        releaser.join();
        QVERIFY(result.sent);
        QVERIFY(endedFirst);
        QVERIFY(ticks > 0);
        // Once the send has ended and returned, no send is marked as running.
        QVERIFY(!IsSendRunning());
    }

    // The program folder is new for this test and useServer is told not to save the server, so
    // SmtpServer is unset and the send fails without reaching the server.
    void noServerSettingFails()
    {
        useShared();
        QVERIFY(m_server->ready());
        useServer(10, true, false);
        QVERIFY(!SendEmail(kUser, kPassword, kTarget, QStringLiteral("s"), QStringLiteral("b"), {}, {}, nullptr));
        QVERIFY(m_server->received().isEmpty());
    }

    void unfitMessagesAreNotSent_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("missingAttachment");
        QTest::addColumn<int>("failure");
        // Every row except the missing attachment is refused before anything reaches the server.
        const int refused = int(SendFailure::Refused);
        QTest::newRow("header in the subject")
            << kUser << kTarget << "" << "Results\r\nBcc: thief@evil.com" << false << refused;
        QTest::newRow("LF in the subject") << kUser << kTarget << "" << "Results\nX: y" << false << refused;
        QTest::newRow("header in the recipient")
            << kUser << kTarget + "\r\nBcc: thief@evil.com" << "" << "s" << false << refused;
        QTest::newRow("empty recipient") << kUser << "" << "" << "s" << false << refused;
        QTest::newRow("invalid recipient") << kUser << "director@club" << "" << "s" << false << refused;
        QTest::newRow("envelope parameter in the recipient")
            << kUser << "a@club.org> NOTIFY=NEVER" << "" << "s" << false << refused;
        QTest::newRow("invalid sender") << "nobody" << kTarget << "" << "s" << false << refused;
        QTest::newRow("invalid copy") << kUser << kTarget << "copy@club.org, nonsense" << "s" << false << refused;
        QTest::newRow("missing attachment")
            << kUser << kTarget << "" << "s" << true << int(SendFailure::Attachment);
    }
    void unfitMessagesAreNotSent()
    {
        QFETCH(QString, sender);
        QFETCH(QString, recipient);
        QFETCH(QString, copy);
        QFETCH(QString, subject);
        QFETCH(bool, missingAttachment);
        QFETCH(int, failure);
        useShared();
        QVERIFY(m_server->ready());
        useServer();
        QTemporaryDir dir;
        // Spring.vnl exists. The missing-attachment row adds the path of a file that was never
        // written.
        QStringList files{writeFile(dir, QStringLiteral("Spring.vnl"), "x")};
        if (missingAttachment)
            files << dir.filePath(QStringLiteral("Spring.csv"));
        QVERIFY(!SendEmail(sender, kPassword, recipient, subject, QStringLiteral("b"), copy, {}, &files));
        MailMessage m;
        m.sender = sender;
        m.recipient = recipient;
        m.copyRecipients = copy;
        m.subject = subject;
        m.attachments = files;
        // sendDirect must report the expected failure kind for the same message that SendEmail
        // refused.
        QCOMPARE(int(sendDirect(m).failure), failure);
        QVERIFY(m_server->received().isEmpty());
    }

    void passwordNeverInLogOrOutput()
    {
        useShared();
        QVERIFY(m_server->ready());
        // Collects any message the program would show, for the check that the sender shows
        // nothing.
        test::MessageScope msgs;
        useServer();
        QByteArray output;
        {
            // The capture covers three sends: one that succeeds, one with a wrong password, and
            // one to a server whose certificate is not trusted.
            OutputCapture capture;
            QVERIFY(SendEmail(kUser, kPassword, kTarget, QStringLiteral("s"), QStringLiteral("b"), {}, {}, nullptr));
            QVERIFY(!SendEmail(kUser, kPassword + "x", kTarget, QStringLiteral("s"), QStringLiteral("b"), {}, {},
                               nullptr));
            // The sender is reinstalled without trust for the third send.
            useServer(10, false);
            QVERIFY(!SendEmail(kUser, kPassword, kTarget, QStringLiteral("s"), QStringLiteral("b"), {}, {}, nullptr));
            output = capture.text();
        }
        QVERIFY2(!output.contains(kPassword.toUtf8()), output.constData());
        // SMTP login sends credentials in Base64, so the encoded form of the password is searched
        // for as well.
        QVERIFY(!output.contains(kPassword.toUtf8().toBase64()));
        // The sender itself logs and shows nothing.
        QVERIFY(msgs->shown.isEmpty());
        QFile log(ErrorLogPath());
        // The error log may not exist; it is only searched if it opens.
        if (log.open(QIODevice::ReadOnly))
            QVERIFY(!log.readAll().contains(kPassword.toUtf8()));
        // Only the first send was delivered, and its raw text does not contain the password.
        QCOMPARE(m_server->received().size(), 1);
        QVERIFY(!m_server->received().first().raw.contains(kPassword.toUtf8()));
    }
};

// Runs the tests under a QCoreApplication, with no GUI; quitDuringASendWaitsForItsEnd uses its
// exec and quit.
QTEST_GUILESS_MAIN(TestMailSender)
#include "tst_mailsender.moc"
