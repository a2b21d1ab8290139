#pragma once
// A real FTP server for the transfer tests: tests/exchange/ftpserver.py run
// by Debian's python3 (which sees python3-pyftpdlib) on the loopback
// interface, at a free port, over a temporary root folder; with TLS (AUTH
// TLS, a certificate of its own) or without it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace vl::test::ftp {

const QString kUser = QStringLiteral("director");
const QString kPassword = QStringLiteral("Pa55-w0rd!x");

inline QString scriptPath()
{
    return QStringLiteral(VORLANE_TESTS_DIR "/exchange/ftpserver.py");
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// One server process with its own root folder and command log.
class FtpServer {
public:
    explicit FtpServer(bool tls = false)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        QStringList args{scriptPath(), root(), kUser, kPassword, commandLog()};
        if (tls)
            args << QStringLiteral("--tls") << certificate();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        if (!m_process.waitForStarted(10000))
            return;
        while (m_process.waitForReadyRead(15000) || m_process.canReadLine()) {
            if (!m_process.canReadLine())
                continue;
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("PORT ")) {
                m_port = line.mid(5).toInt();
                break;
            }
        }
    }
    ~FtpServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool ok() const { return m_port > 0; }
    QString host() const { return QStringLiteral("ftp://127.0.0.1:%1").arg(m_port); }
    QString root() const { return m_dir.filePath(QStringLiteral("home")); }
    QString commandLog() const { return m_dir.filePath(QStringLiteral("commands.log")); }
    // The certificate of a TLS server, for a client to trust.
    QString certificate() const { return m_dir.filePath(QStringLiteral("server.pem")); }
    QStringList commands() const
    {
        return QString::fromLatin1(fileBytes(commandLog())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace vl::test::ftp
