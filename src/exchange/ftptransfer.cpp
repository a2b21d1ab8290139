/*
 * Moves one file between a local path and an FTP server through libcurl, with TLS required for the
 * whole session. FtpUpload and FtpDownload both go through run. run checks the parameters, builds
 * the URL with FtpFileUrl and opens the local file, a QFile to read or a QSaveFile to write. It
 * then hands one Session to libcurl's callbacks, which move the body, collect reply lines and turn
 * timing data into numbered states. Afterwards run settles the outcome from the curl code, the
 * size the server reports after an upload and whether a download commits, and emits the closing
 * states.
 */
#include "exchange/ftptransfer.h"

#include "platform/apperror.h"
#include "platform/files.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace vl::exchange {

namespace {

void ensureCurl()
{
    // Global init must come before any easy handle; call_once runs it once per process, even when
    // transfers start on several threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString& trustedCertificates()
{
    // One path for the whole process, read by run as each transfer starts; while it is empty,
    // CAINFO is not set and libcurl keeps its own default store.
    static QString path;
    return path;
}

// True for any C0 control character or DEL, which could end an FTP command line and start another;
// "a\r\nDELE x" gives true.
bool hasControl(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// What the callbacks of one transfer share.
struct Session {
    CURL* curl = nullptr;
    const FtpStateSink* states = nullptr;
    const FtpIdle* idle = nullptr;
    // The highest state told so far; states only move forward.
    int lastState = 0;
    // Once a transfer reply is held, only another 226 or 250 replaces this, so the later SIZE
    // answer never hides it.
    QByteArray lastReply;
    QByteArray transferReply; // the reply that ended the transfer (226)
    qint64 remoteSize = -1;   // what the server holds after an upload, when it says

    // Exactly one of source and target is set, by the direction of the transfer.
    QFile* source = nullptr;
    QSaveFile* target = nullptr;
    // Set by writeBody so that run can report the system's reason instead of curl's generic write
    // error.
    bool writeFailed = false;
    QString writeFailure; // the system's reason

    void state(int s)
    {
        // With lastState 1, state(5) tells 2, 3, 4 and 5 in turn; a later state(3) tells nothing.
        if (s <= lastState)
            return;
        // Every state on the way is told, in order.
        for (int next = lastState + 1; next <= s; ++next)
            if (states && *states)
                (*states)(next);
        lastState = s;
    }
};

size_t readBody(char* buffer, size_t size, size_t count, void* user)
{
    auto* s = static_cast<Session*>(user);
    // curl asks for up to size*count bytes; 0 at end of file ends the upload, and a read error
    // aborts it.
    const qint64 n = s->source->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

size_t writeBody(char* buffer, size_t size, size_t count, void* user)
{
    auto* s = static_cast<Session*>(user);
    const qint64 want = qint64(size * count);
    // Returning fewer bytes than given makes curl stop with a write error.
    if (!WriteAll(*s->target, QByteArray::fromRawData(buffer, qsizetype(want)), &s->writeFailure)) {
        s->writeFailed = true;
        return 0;
    }
    return size_t(want);
}

// The server's reply lines. Replies never echo the password.
size_t replyLine(char* buffer, size_t size, size_t count, void* user)
{
    auto* s = static_cast<Session*>(user);
    // Each line arrives with its line ending, which trimming removes.
    const QByteArray line = QByteArray(buffer, qsizetype(size * count)).trimmed();
    if (line.isEmpty())
        return size * count;
    if (line.startsWith("226") || line.startsWith("250")) {
        s->transferReply = line;
    } else if (!s->transferReply.isEmpty() && line.startsWith("213 ")) {
        // The answer to SIZE after the transfer.
        bool number = false;
        // "213 10240" gives a remoteSize of 10240; a reply that is no number leaves it at -1.
        const qint64 n = line.mid(4).trimmed().toLongLong(&number);
        if (number)
            s->remoteSize = n;
    }
    if (s->transferReply.isEmpty() || line.startsWith("226") || line.startsWith("250"))
        s->lastReply = line;
    return size * count;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* s = static_cast<Session*>(user);
    curl_off_t t = 0;
    // Each timing value turns nonzero once its phase is done, so the checks lift the state in
    // order: lookup to 3, connect to 5, pretransfer to 6, first byte to 7.
    if (curl_easy_getinfo(s->curl, CURLINFO_NAMELOOKUP_TIME_T, &t) == CURLE_OK && t > 0)
        s->state(3); // resolved, connecting
    if (curl_easy_getinfo(s->curl, CURLINFO_CONNECT_TIME_T, &t) == CURLE_OK && t > 0)
        s->state(5); // connected, requesting
    if (curl_easy_getinfo(s->curl, CURLINFO_PRETRANSFER_TIME_T, &t) == CURLE_OK && t > 0)
        s->state(6);
    if (curl_easy_getinfo(s->curl, CURLINFO_STARTTRANSFER_TIME_T, &t) == CURLE_OK && t > 0)
        s->state(7);
    if (s->idle && *s->idle)
        (*s->idle)();
    // Zero lets the transfer go on.
    return 0;
}

// The file's own name in the server's folder: the last part of the remote
// name, as the transfer command names it once the folders are entered.
QString remoteName(const QString& remoteFileName)
{
    // "data\\club/shoot.txt" gives "shoot.txt"; a name with no parts gives an empty string.
    QString remote = remoteFileName;
    remote.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = remote.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

// Deleters let unique_ptr free the handle and the list on every way out of run, raise included.
struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

struct SlistFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void checkParameters(const FtpTransfer& t)
{
    // The host and the remote name are checked later, in FtpFileUrl.
    if (t.LocalFileName.isEmpty())
        raise(err::InvalidProcedureCall, QStringLiteral("No local file is named."));
    if (hasControl(t.UserName))
        raise(err::InvalidProcedureCall, QStringLiteral("The user name holds characters an FTP server cannot take."));
}

FtpResponse run(const FtpTransfer& t, bool upload, const FtpStateSink& states, const FtpIdle& idle)
{
    ensureCurl();
    checkParameters(t);
    const QByteArray url = FtpFileUrl(t.HostName, t.RemoteFileName).toUtf8();

    QFile source(t.LocalFileName);
    // Both objects are built, but only one is opened. QSaveFile writes to a temporary file, so a
    // failed download leaves any earlier local file as it was.
    QSaveFile target(t.LocalFileName);
    if (upload) {
        if (!source.open(QIODevice::ReadOnly))
            raise(err::FileIo, QStringLiteral("The file cannot be read: ") + source.errorString());
    } else if (!target.open(QIODevice::WriteOnly)) {
        raise(err::FileIo, QStringLiteral("The file cannot be written: ") + target.errorString());
    }

    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl)
        raise(err::Unexpected, QStringLiteral("The transfer could not be started."));
    Session s;
    s.curl = curl.get();
    s.states = &states;
    s.idle = &idle;
    s.source = upload ? &source : nullptr;
    s.target = upload ? nullptr : &target;

    // curl fills this buffer with a detailed reason when perform fails.
    char errorText[CURL_ERROR_SIZE] = {};
    QByteArray sizeCommand;
    std::unique_ptr<curl_slist, SlistFree> afterTransfer;
    QByteArray user = t.UserName.toUtf8();
    QByteArray password = t.Password.toUtf8();
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Only ftp is accepted, whatever the URL names.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    // TLS or nothing: a server that refuses AUTH TLS (or anyone between
    // that answers for it) ends the session before the user name goes.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // The peer's certificate must verify, and its name must match the host.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = QFile::encodeName(trustedCertificates());
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // No signals are used for timeouts, which matters when transfers run on threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // 30 s to connect, 60 s for each reply, and an abort when under 1 byte/s flows for 60 s.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, replyLine);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &s);
    // Without this, curl never calls progress, so neither the states from 2 to 7 nor idle would
    // come.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &s);
    if (upload) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, readBody);
        curl_easy_setopt(c, CURLOPT_READDATA, &s);
        // The declared size is the same figure the SIZE answer is compared with after the
        // transfer.
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(source.size()));
        // Missing remote folders are created.
        curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
        // A "226" tells only that the data connection closed: the size the
        // server then holds tells whether the whole file arrived. "*": a
        // server without SIZE is no failure; its file is then taken on trust.
        sizeCommand = "*SIZE " + remoteName(t.RemoteFileName).toUtf8();
        // The list must live until perform returns; afterTransfer owns it.
        afterTransfer.reset(curl_slist_append(nullptr, sizeCommand.constData()));
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, afterTransfer.get());
    } else {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &s);
    }

    // "Resolving Host" is told before perform starts.
    s.state(1);
    const CURLcode rc = curl_easy_perform(c);
    // The password leaves memory as soon as the library is done with it.
    password.fill('\0');
    curl_easy_setopt(c, CURLOPT_PASSWORD, "");

    FtpResponse r;
    // The checks run in order. When 5000 bytes are sent and SIZE answers 4096, the result is
    // CURLE_UPLOAD_FAILED. A remoteSize of -1, meaning no answer, passes as complete.
    if (rc == CURLE_OK && upload && s.remoteSize >= 0 && s.remoteSize != source.size()) {
        r.ResponseCode = CURLE_UPLOAD_FAILED;
        r.ResponseText = QStringLiteral("The server holds %1 bytes of the %2 sent: the upload is not complete (%3)")
                             .arg(s.remoteSize)
                             .arg(source.size())
                             .arg(QString::fromUtf8(s.transferReply));
    } else if (rc == CURLE_OK && !upload && !CommitSaveFile(target, &s.writeFailure)) {
        r.ResponseCode = CURLE_WRITE_ERROR;
        r.ResponseText = QStringLiteral("The file cannot be written: ") + s.writeFailure;
    } else if (rc != CURLE_OK) {
        r.ResponseCode = int(rc);
        QString why = QString::fromUtf8(errorText).trimmed();
        if (why.isEmpty())
            why = QString::fromUtf8(curl_easy_strerror(rc));
        // A local write failure outranks curl's own text, which would only say the write callback
        // failed.
        if (s.writeFailed)
            why = QStringLiteral("The file cannot be written: ") + s.writeFailure;
        r.ResponseText = why;
        // The server's last reply is appended unless the text already holds it.
        if (!s.lastReply.isEmpty() && !why.contains(QString::fromUtf8(s.lastReply)))
            r.ResponseText += QStringLiteral(" (") + QString::fromUtf8(s.lastReply) + QLatin1Char(')');
    } else {
        r.ResponseText = QString::fromUtf8(s.lastReply);
    }
    // Discards the temporary file, so any earlier local file stays.
    if (!upload && !r.ok())
        target.cancelWriting();

    // Success tells 8 and then 12, 9, 10: received, completed, disconnecting, disconnected.
    // Failure tells 11, and the disconnect states only once state 4 (Connected) was reached.
    if (r.ok()) {
        s.state(8);
        for (int next : {12, 9, 10})
            if (states)
                states(next);
    } else {
        if (states)
            states(11);
        if (s.lastState >= 4 && states) {
            states(9);
            states(10);
        }
    }
    return r;
}

} // namespace

// Returns the earlier path so that a caller can put it back.
QString setFtpTrustedCertificates(const QString& path)
{
    QString previous = trustedCertificates();
    trustedCertificates() = path;
    return previous;
}

QString FtpStateText(int state)
{
    static const char* const texts[] = {"Resolving Host",     "Host Resolved",     "Connecting", "Connected",
                                        "Requesting",         "Request Sent",      "Receiving Response",
                                        "Response Received",  "Disconnecting",     "Disconnected",
                                        "Error",              "Response Completed"};
    // States 1 to 12 map to the texts; 11 gives "Error", and any other number gives an empty
    // string.
    if (state < 1 || state > 12)
        return QString();
    return QString::fromLatin1(texts[state - 1]);
}

QString FtpFileUrl(const QString& hostName, const QString& remoteFileName)
{
    QString host = hostName.trimmed();
    if (host.isEmpty())
        raise(err::InvalidProcedureCall, QStringLiteral("No FTP server is named."));
    if (!host.contains(QStringLiteral("://")))
        host = QStringLiteral("ftp://") + host;
    const QUrl url(host, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("ftp"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || hasControl(hostName))
        raise(err::InvalidProcedureCall, QStringLiteral("The FTP server is not given as an ftp:// address."));
    // Credentials go through the curl options only, never inside the URL.
    if (!url.userInfo().isEmpty())
        raise(err::InvalidProcedureCall,
              QStringLiteral("The FTP server address may not carry a user name or password."));
    if (!url.query().isEmpty() || !url.fragment().isEmpty())
        raise(err::InvalidProcedureCall, QStringLiteral("The FTP server is not given as an ftp:// address."));

    QString remote = remoteFileName;
    remote.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The remote name must name a file: it may not be blank or end in a folder separator.
    if (remote.trimmed().isEmpty() || remote.endsWith(QLatin1Char('/')) || hasControl(remote))
        raise(err::InvalidProcedureCall, QStringLiteral("The remote file name is not usable."));

    // The folders of the host's own path, then those of the remote name, each
    // percent-encoded so that no character of a name reaches the server as
    // anything but part of that name.
    QStringList parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts += remote.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString out = url.scheme().toLower() + QStringLiteral("://") + url.host(QUrl::FullyEncoded);
    // An IPv6 host holds colons and needs brackets, so the plain form is rebuilt.
    if (url.host().contains(QLatin1Char(':')))
        out = url.scheme().toLower() + QStringLiteral("://[") + url.host(QUrl::FullyEncoded) + QLatin1Char(']');
    if (url.port() > 0)
        out += QLatin1Char(':') + QString::number(url.port());
    for (const QString& p : parts)
        out += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(p));
    return out;
}

// Sends LocalFileName to RemoteFileName on HostName.
FtpResponse FtpUpload(const FtpTransfer& t, const FtpStateSink& states, const FtpIdle& idle)
{
    return run(t, true, states, idle);
}

FtpResponse FtpDownload(const FtpTransfer& t, const FtpStateSink& states, const FtpIdle& idle)
{
    // Fetches RemoteFileName into LocalFileName; a failure leaves any earlier local file
    // untouched.
    return run(t, false, states, idle);
}

} // namespace vl::exchange
