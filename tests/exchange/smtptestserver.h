/*
 * Runs the test SMTP script as a child process that writes each received message into a temporary
 * folder, and reads those messages back for the test. The constructor hands the script that folder
 * and waits for it to print "PORT n" on standard output; `ready()` is false until that happens.
 * `received()` pairs each .eml file with the .json file of the same base name. `parse()` splits
 * the raw bytes into headers, body text and attachments, using `split()` for headers, `decode()`
 * for base64 and `fileNameOf()` for attachment names. The destructor kills the process.
 */
#pragma once
// The test SMTP server (smtpserver.py, run with Debian's python3 and its
// aiosmtpd) as a fixture: started on a free loopback port with implicit TLS
// and a certificate made for the test, stopped when the fixture goes. The
// messages it received are read back and taken apart here.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace vl::test {

struct ReceivedAttachment {
    QString fileName;
    QByteArray data;
};

struct ReceivedMail {
    QString mailFrom;
    QStringList recipients; // the envelope's
    QString login;          // the user who logged in
    QByteArray raw;
    QMap<QString, QString> headers; // the message's own headers, names in lower case
    QString bodyText;
    QList<ReceivedAttachment> attachments;
};

class SmtpTestServer {
public:
    // Smtp: a working server with a login. Silent: accepts and never
    // answers. Mute: makes the TLS handshake, then never answers.
    enum Mode { Smtp, Silent, Mute };

    // Only Smtp mode passes a user and password. If the process has not started within 10 s, the
    // constructor returns with m_port 0, so `ready()` answers false.
    SmtpTestServer(Mode mode, const QString& user = {}, const QString& password = {},
                   const QString& certificateNames = {})
    {
        const QString script = QStringLiteral(VORLANE_TESTS_DIR "/exchange/smtpserver.py");
        QStringList args{script, QStringLiteral("--dir"), m_dir.path()};
        if (!certificateNames.isEmpty())
            args << QStringLiteral("--cert-names") << certificateNames;
        if (mode == Silent)
            args << QStringLiteral("--silent");
        else if (mode == Mute)
            args << QStringLiteral("--mute");
        else
            args << QStringLiteral("--user") << user << QStringLiteral("--password") << password;
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        if (!m_process.waitForStarted(10000))
            return;
        QElapsedTimer clock;
        clock.start();
        QByteArray out;
        // Polls in 200 ms steps for up to 20 s, and stops early if the script exits. Output is
        // kept in `out` because the "PORT" line may arrive in pieces, so the pattern is matched
        // against everything read so far.
        while (clock.elapsed() < 20000 && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(200);
            out += m_process.readAllStandardOutput();
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("PORT (\\d+)")).match(
                QString::fromLatin1(out));
            if (m.hasMatch()) {
                m_port = m.captured(1).toInt();
                break;
            }
        }
        if (!m_port)
            qWarning("test SMTP server did not start: %s", m_process.readAllStandardError().constData());
    }
    ~SmtpTestServer()
    {
        // Waits after the kill so that the process is gone before m_dir, declared earlier and so
        // destroyed later, deletes the folder the script writes into.
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool ready() const { return m_port > 0; }
    int port() const { return m_port; }
    QString certificate() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString folder() const { return m_dir.path(); }
    // What the server wrote to its error channel so far (its log).
    QByteArray serverLog()
    {
        // `readAllStandardError` drains the channel, so each call appends to m_log to return the
        // whole log, not just the part since the last call.
        m_log += m_process.readAllStandardError();
        return m_log;
    }

    // Forgets the messages received so far.
    void clearReceived()
    {
        QDir dir(m_dir.path());
        // Deleting both kinds of file means `received()` afterwards lists only messages that
        // arrive later.
        for (const QString& f : dir.entryList({QStringLiteral("*.eml"), QStringLiteral("*.json")}, QDir::Files))
            dir.remove(f);
    }

    QList<ReceivedMail> received() const
    {
        QList<ReceivedMail> out;
        // Files are taken in name order, so the list has the same order on every run. A .eml that
        // cannot be opened is skipped. A missing .json leaves the envelope fields and login empty.
        const QStringList files = QDir(m_dir.path()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
        for (const QString& f : files) {
            ReceivedMail m;
            QFile raw(m_dir.filePath(f));
            if (!raw.open(QIODevice::ReadOnly))
                continue;
            m.raw = raw.readAll();
            // Drops the four characters ".eml", so "1.eml" pairs with "1.json".
            QFile env(m_dir.filePath(f.left(f.size() - 4) + QStringLiteral(".json")));
            if (env.open(QIODevice::ReadOnly)) {
                const QJsonObject o = QJsonDocument::fromJson(env.readAll()).object();
                m.mailFrom = o.value(QStringLiteral("mail_from")).toString();
                for (const QJsonValue& v : o.value(QStringLiteral("rcpt_tos")).toArray())
                    m.recipients << v.toString();
                m.login = o.value(QStringLiteral("login")).toString();
            }
            parse(m);
            out << m;
        }
        return out;
    }

private:
    // Headers of one part (unfolded) and its body.
    static void split(const QByteArray& text, QMap<QString, QString>& headers, QByteArray& body)
    {
        // Headers end at the first blank line; with none, the whole text counts as headers and the
        // body is empty. Unfolding turns "Subject: a\r\n b" into "Subject: a b". Lines without a
        // colon after position 0 are dropped, and a repeated header name keeps its last value.
        const qsizetype end = text.indexOf("\r\n\r\n");
        const QByteArray head = end < 0 ? text : text.left(end);
        body = end < 0 ? QByteArray() : text.mid(end + 4);
        QString unfolded = QString::fromLatin1(head);
        unfolded.replace(QRegularExpression(QStringLiteral("\r\n[ \t]+")), QStringLiteral(" "));
        for (const QString& line : unfolded.split(QStringLiteral("\r\n"))) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon > 0)
                headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
        }
    }
    static QByteArray decode(const QMap<QString, QString>& headers, const QByteArray& body)
    {
        // Only base64, in any letter case, is decoded; any other transfer encoding comes back as
        // the raw bytes.
        if (headers.value(QStringLiteral("content-transfer-encoding")).compare(QLatin1String("base64"),
                                                                             Qt::CaseInsensitive) == 0)
            return QByteArray::fromBase64(body);
        return body;
    }
    static QString fileNameOf(const QString& disposition)
    {
        // A quoted filename is tried first, then the percent-encoded UTF-8 form. For example,
        // `filename*=UTF-8''Zo%C3%AB.pdf` gives "Zoë.pdf"; with neither form present the name is
        // empty.
        QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("filename=\"([^\"]*)\"")).match(disposition);
        if (m.hasMatch())
            return m.captured(1);
        m = QRegularExpression(QStringLiteral("filename\\*=UTF-8''([^;\\s]*)")).match(disposition);
        if (m.hasMatch())
            return QString::fromUtf8(QByteArray::fromPercentEncoding(m.captured(1).toLatin1()));
        return {};
    }
    static void parse(ReceivedMail& m)
    {
        QByteArray body;
        split(m.raw, m.headers, body);
        const QString type = m.headers.value(QStringLiteral("content-type"));
        const QRegularExpressionMatch b = QRegularExpression(QStringLiteral("boundary=\"([^\"]+)\"")).match(type);
        // A message whose content type has no quoted boundary is treated as a single body.
        if (!b.hasMatch()) {
            m.bodyText = QString::fromUtf8(decode(m.headers, body));
            return;
        }
        const QByteArray delimiter = "--" + b.captured(1).toLatin1();
        // Splitting on LF and chopping a trailing CR accepts both line endings. Lines are rebuilt
        // with CRLF so that `split()` finds the blank line inside each part. Text before the first
        // delimiter and after the closing "--" delimiter is ignored because inPart is false there.
        const QList<QByteArray> pieces = body.split('\n');
        QList<QByteArray> parts;
        QByteArray current;
        bool inPart = false;
        for (QByteArray line : pieces) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line == delimiter || line == delimiter + "--") {
                if (inPart)
                    parts << current;
                current.clear();
                inPart = line == delimiter;
                continue;
            }
            if (inPart)
                current += line + "\r\n";
        }
        // Parts are not searched for nested boundaries. Each part whose disposition starts with
        // "attachment" becomes an attachment. Any other part overwrites bodyText, so the last such
        // part is the one kept.
        for (const QByteArray& p : parts) {
            QMap<QString, QString> h;
            QByteArray content;
            split(p, h, content);
            const QByteArray data = decode(h, content);
            const QString disposition = h.value(QStringLiteral("content-disposition"));
            if (disposition.startsWith(QLatin1String("attachment")))
                m.attachments << ReceivedAttachment{fileNameOf(disposition), data};
            else
                m.bodyText = QString::fromUtf8(data);
        }
    }

    // Declared before m_process so that the folder outlives the server process during destruction.
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QByteArray m_log;
};

} // namespace vl::test
