/*
 * Builds an outgoing message as raw header and MIME bytes and hands it to libcurl over SMTP with
 * implicit TLS. SendEmail reads the server setting, fills a MailAccount and a MailMessage, and
 * passes them through SendOffWindowThread to the installed sender. CurlMailSender::send checks the
 * settings, calls ComposeMessage, then streams the bytes through readMessage. The installed
 * sender, the interface source and the count of running sends are file-wide state;
 * installMailSender and setInterfaceSource replace the first two. The online test merges the
 * getifaddrs entries into one NetInterface per name.
 */
#include "exchange/mailsender.h"

#include "common/settings.h"
#include "exchange/mailaddress.h"
#include "platform/version.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>
#include <QUuid>

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sodium.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>

namespace vl::mail {

namespace {

constexpr const char* kCrLf = "\r\n";

// A buffer that is wiped when it goes (the password's bytes).
struct WipedBytes {
    QByteArray bytes;
    explicit WipedBytes(QByteArray b) : bytes(std::move(b)) {}
    ~WipedBytes()
    {
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), size_t(bytes.size()));
    }
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;
};

// Only the upper bound is tested: control characters below 32 still count as ASCII here.
bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 126)
            return false;
    return true;
}

// RFC 2047 encoded words for a header value that is not plain ASCII or is
// too long for one line; the words are folded onto lines of their own.
QByteArray headerText(const QString& text)
{
    // Plain ASCII under 900 characters goes out as it is. Otherwise the text is cut into groups of
    // 10 code points, so no character is split between words. Each group is at most 40 UTF-8
    // bytes, which is 56 base64 characters and 68 with the "=?UTF-8?B?" and "?=" markers.
    if (isAscii(text) && text.size() < 900)
        return text.toLatin1();
    QByteArray out;
    const QList<uint> codePoints = text.toUcs4();
    for (qsizetype i = 0; i < codePoints.size(); i += 10) {
        const QList<uint> piece = codePoints.mid(i, 10);
        const QByteArray utf8 = QString::fromUcs4(reinterpret_cast<const char32_t*>(piece.constData()),
                                                  piece.size()).toUtf8();
        // Each word after the first starts a folded line: CR LF and one blank.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.toBase64() + "?=";
    }
    return out;
}

// A file name parameter: quoted when plain ASCII without quotes, else in
// the RFC 2231 form, percent-encoded UTF-8 (no control character or quote
// can reach the header either way).
QByteArray nameParameter(const char* name, const QString& fileName)
{
    // A quote or a backslash forces the encoded form, since either could end or escape the quoted
    // value.
    bool plain = isAscii(fileName) && !HasControlCharacters(fileName);
    for (const QChar c : fileName)
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            plain = false;
    if (plain)
        return QByteArray(name) + "=\"" + fileName.toLatin1() + "\"";
    return QByteArray(name) + "*=UTF-8''" + fileName.toUtf8().toPercentEncoding("!#$&+-.^_`|~");
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // The reserve is the text plus CR LF for each line. Example: 100 bytes give 136 base64
    // characters on 2 lines, so 136 + 2 + 2 = 140, exactly what is written. Empty data writes
    // nothing.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + kCrLf;
    return out;
}

// The body with CR LF line ends, as 7bit text when it is plain ASCII with
// short lines, else base64 of its UTF-8.
void appendBody(QByteArray& out, const QString& body)
{
    QString text = body;
    // CR LF pairs are folded first, then lone CRs. Every kind of break becomes one LF before the
    // split and one CR LF after the join.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    bool sevenBit = isAscii(text);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (line.size() > 900)
            sevenBit = false;
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    if (sevenBit) {
        out += "Content-Transfer-Encoding: 7bit\r\n\r\n";
        out += lines.join(QLatin1String("\r\n")).toLatin1() + kCrLf;
    } else {
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(lines.join(QLatin1String("\r\n")).toUtf8());
    }
}

QByteArray rfc5322Date(const QDateTime& now)
{
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The offset is in minutes. Example: +5:30 is 330 and prints "+0530"; -90 prints "-0130". The
    // day and month names are fixed English, not the locale's.
    const int offset = now.offsetFromUtc() / 60;
    const QDate d = now.date();
    const QTime t = now.time();
    return QByteArray(days[d.dayOfWeek() - 1]) + ", " + QByteArray::number(d.day()) + " " + months[d.month() - 1] +
           " " + QByteArray::number(d.year()) + " " +
           QString::asprintf("%02d:%02d:%02d %c%02d%02d", t.hour(), t.minute(), t.second(), offset < 0 ? '-' : '+',
                             std::abs(offset) / 60, std::abs(offset) % 60)
               .toLatin1();
}

// This is libcurl's read callback. userdata is the message together with the offset already sent.
// Each call copies at most size * count bytes onward, and returning 0 once everything is sent ends
// the upload.
size_t readMessage(char* buffer, size_t size, size_t count, void* userdata)
{
    auto* source = static_cast<std::pair<const QByteArray*, qsizetype>*>(userdata);
    const qsizetype left = source->first->size() - source->second;
    const qsizetype n = std::min<qsizetype>(left, qsizetype(size * count));
    if (n > 0) {
        memcpy(buffer, source->first->constData() + source->second, size_t(n));
        source->second += n;
    }
    return size_t(n);
}

SendFailure failureOf(CURLcode code)
{
    // Codes not listed here end as Other.
    switch (code) {
    case CURLE_OK:
        return SendFailure::None;
    case CURLE_LOGIN_DENIED:
        return SendFailure::Login;
    case CURLE_OPERATION_TIMEDOUT:
        return SendFailure::Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return SendFailure::Connect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return SendFailure::Tls;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UPLOAD_FAILED:
        return SendFailure::Rejected;
    default:
        return SendFailure::Other;
    }
}

bool curlReady()
{
    // The static is set once, on first use. A failed init is remembered and never tried again.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

std::shared_ptr<MailSender>& installedSender()
{
    static std::shared_ptr<MailSender> sender;
    return sender;
}

std::shared_ptr<MailSender> currentSender()
{
    std::shared_ptr<MailSender>& s = installedSender();
    // An empty slot, including one left by installMailSender(nullptr), is filled with a default
    // CurlMailSender on first use.
    if (!s)
        s = std::make_shared<CurlMailSender>();
    return s;
}

// SendOffWindowThread raises and lowers this count; IsSendRunning reads it.
std::atomic<int> g_sendsRunning{0};

InterfaceSource& installedSource()
{
    static InterfaceSource source;
    return source;
}

} // namespace

QString ProgramDescription()
{
    return QStringLiteral("Vorlane Benchrest Scoring System");
}

QString AccountName()
{
    return ProgramDescription() + QStringLiteral(" Version ") + QString::number(version::major()) +
           QLatin1Char('.') + QString::number(version::minor()) + QLatin1Char('.') +
           QString::number(version::revision());
}

bool IsValidServerName(const QString& server)
{
    static const QRegularExpression host(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    // Each label between dots has 1 to 63 letters, digits or hyphens and starts and ends with a
    // letter or digit. The whole name is at most 253 characters. A trailing dot or an empty label
    // is refused.
    return server.size() <= 253 && host.match(server).hasMatch();
}

QStringList SplitAddressList(const QString& text)
{
    QStringList out;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[,;]"))))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

QByteArray ComposeMessage(const MailMessage& message, SendFailure* failure)
{
    *failure = SendFailure::Refused;
    const QStringList copies = SplitAddressList(message.copyRecipients);
    const QStringList blindCopies = SplitAddressList(message.blindCopyRecipients);
    if (!IsSendableAddress(message.sender) || !IsSendableAddress(message.recipient))
        return {};
    // Blind copies are checked like the others but never written into a header; send puts them in
    // the envelope only.
    for (const QString& a : copies + blindCopies)
        if (!IsSendableAddress(a))
            return {};
    if (HasControlCharacters(message.subject))
        return {};

    // The attachments are read before anything is said to the server.
    struct Part {
        QString fileName;
        QByteArray data;
    };
    QList<Part> parts;
    for (const QString& path : message.attachments) {
        QFile file(path);
        // An empty path, a folder or a file that cannot be opened all fail as Attachment.
        if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
            *failure = SendFailure::Attachment;
            return {};
        }
        parts.append({QFileInfo(path).fileName(), file.readAll()});
        // A read error after readAll is caught too, so a partly read file is never attached.
        if (file.error() != QFileDevice::NoError) {
            *failure = SendFailure::Attachment;
            return {};
        }
    }

    // The sender passed IsSendableAddress, so it holds exactly one "@" and only ASCII. Its domain
    // goes into the Message-ID.
    const QByteArray domain = message.sender.mid(message.sender.indexOf(QLatin1Char('@')) + 1).toLatin1();
    QByteArray out;
    out += "Date: " + rfc5322Date(QDateTime::currentDateTime()) + kCrLf;
    out += "From: \"" + AccountName().toLatin1() + "\" <" + message.sender.toLatin1() + ">" + kCrLf;
    out += "To: <" + message.recipient.toLatin1() + ">" + kCrLf;
    if (!copies.isEmpty()) {
        QByteArrayList list;
        for (const QString& a : copies)
            list << "<" + a.toLatin1() + ">";
        out += "Cc: " + list.join(", ") + kCrLf;
    }
    out += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + domain + ">" +
           kCrLf;
    out += "Subject: " + headerText(message.subject) + kCrLf;
    out += "MIME-Version: 1.0\r\n";
    if (parts.isEmpty()) {
        appendBody(out, message.body);
    } else {
        // No base64 line can hold "_", so the boundary never occurs inside an attachment. The 32
        // hex digits of the UUID make a match in a 7bit body unlikely.
        const QByteArray boundary = "=_vorlane_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
        out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
        // This preamble is shown only by readers that do not understand MIME.
        out += "This is a message in MIME format.\r\n";
        out += "--" + boundary + kCrLf;
        appendBody(out, message.body);
        for (const Part& p : parts) {
            out += "--" + boundary + kCrLf;
            out += "Content-Type: application/octet-stream; " + nameParameter("name", p.fileName) + kCrLf;
            out += "Content-Transfer-Encoding: base64\r\n";
            out += "Content-Disposition: attachment; " + nameParameter("filename", p.fileName) + "\r\n\r\n";
            out += base64Lines(p.data);
        }
        out += "--" + boundary + "--\r\n";
    }
    *failure = SendFailure::None;
    return out;
}

CurlMailSender::CurlMailSender(SmtpOptions options) : m_options(std::move(options)) {}

SendResult CurlMailSender::send(const MailAccount& account, const MailMessage& message)
{
    SendResult result;
    result.failure = SendFailure::Refused;
    // Failed setting checks answer Refused. ComposeMessage's own failure, Refused or Attachment,
    // is passed on below.
    if (!IsValidServerName(account.server) || HasControlCharacters(account.password))
        return result;
    if (m_options.port < 1 || m_options.port > 65535 || m_options.connectTimeoutSeconds < 1)
        return result;
    SendFailure composed = SendFailure::None;
    const QByteArray text = ComposeMessage(message, &composed);
    if (composed != SendFailure::None) {
        result.failure = composed;
        return result;
    }
    // From here on, every failure before the transfer is Other.
    result.failure = SendFailure::Other;
    if (!curlReady())
        return result;

    CURL* curl = curl_easy_init();
    if (!curl)
        return result;
    curl_slist* recipients = nullptr;
    // The envelope recipients are the To address, the copies and the blind copies, each in angle
    // brackets.
    const QStringList all = QStringList{message.recipient} + SplitAddressList(message.copyRecipients) +
                            SplitAddressList(message.blindCopyRecipients);
    for (const QString& a : all)
        recipients = curl_slist_append(recipients, ("<" + a.toLatin1() + ">").constData());

    const QByteArray url = "smtps://" + account.server.toLatin1() + ":" + QByteArray::number(m_options.port);
    const QByteArray user = account.sender.toUtf8();
    // This lives until the end of send, past curl_easy_cleanup, and is wiped then.
    const WipedBytes password(account.password.toUtf8());
    const QByteArray from = "<" + message.sender.toLatin1() + ">";
    const QByteArray caFile = QFile::encodeName(m_options.caFile);
    // The message bytes and the send offset, read by readMessage through CURLOPT_READDATA.
    std::pair<const QByteArray*, qsizetype> source{&text, 0};
    const long timeout = m_options.connectTimeoutSeconds;

    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L); // its trace would carry the login
    // Keeps libcurl from using signals for its time-outs, which matters when it runs on a worker
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Only smtps is allowed, so the URL cannot switch to another protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtps");
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes libcurl check that the certificate names the server.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.bytes.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    // A transfer that stalls ends after the same time.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &source);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(text.size()));

    const CURLcode code = curl_easy_perform(curl);
    // The handle keeps a copy of the password: it goes with the handle.
    curl_easy_setopt(curl, CURLOPT_PASSWORD, "");
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);

    result.failure = failureOf(code);
    // sent is true only on CURLE_OK; otherwise failureOf gives the reason.
    result.sent = code == CURLE_OK;
    return result;
}

SendResult SendOffWindowThread(const std::shared_ptr<MailSender>& sender, const MailAccount& account,
                               const MailMessage& message)
{
    SendResult result;
    // A null sender answers not sent, with Other.
    result.failure = SendFailure::Other;
    if (!sender)
        return result;
    // The worker reads the caller's account and message in place: this
    // returns only after the worker has ended, on every way out.
    const auto work = [&] {
        try {
            result = sender->send(account, message);
        } catch (...) {
            result = {false, SendFailure::Other};
        }
    };
    struct Running {
        Running() { ++g_sendsRunning; }
        ~Running() { --g_sendsRunning; }
    } running;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application, or off its thread, there is no window loop to keep going, so the
    // send runs in place.
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return result;
    }
    std::unique_ptr<QThread> worker(QThread::create(work));
    QEventLoop loop;
    // The connection is queued, so the quit is posted to the loop's thread. A worker that ends
    // before exec starts still ends the loop once exec runs.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    if (!worker->isRunning() && !worker->isFinished()) {
        // No thread could be made: the send runs here, as it always did.
        work();
        return result;
    }
    // The loop ends with the worker, or at once when the program is
    // quitting; the wait below holds the quit until the send has ended.
    loop.exec();
    // Joins the worker before the unique_ptr deletes it and before result is read.
    worker->wait();
    return result;
}

bool IsSendRunning()
{
    return g_sendsRunning.load() > 0;
}

std::shared_ptr<MailSender> installMailSender(std::shared_ptr<MailSender> sender)
{
    // A null sender empties the slot, and currentSender makes a fresh default on the next send.
    std::shared_ptr<MailSender> previous = installedSender();
    installedSender() = std::move(sender);
    return previous;
}

bool SendEmail(const QString& sender, const QString& password, const QString& recipient, const QString& subject,
               const QString& body, const QString& copyRecipients, const QString& blindCopyRecipients,
               const QStringList* attachments)
{
    try {
        // The server setting is read here, on the calling thread, before any worker starts.
        MailAccount account{GetSetting(QStringLiteral("SmtpServer")), sender, password};
        MailMessage message;
        message.sender = sender;
        message.recipient = recipient;
        message.copyRecipients = copyRecipients;
        message.blindCopyRecipients = blindCopyRecipients;
        message.subject = subject;
        message.body = body;
        if (attachments)
            message.attachments = *attachments;
        return SendOffWindowThread(currentSender(), account, message).sent;
    } catch (...) {
        // Whatever failed, the answer tells it; nothing is logged.
        return false;
    }
}

QList<NetInterface> SystemInterfaces()
{
    QList<NetInterface> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return out;
    // getifaddrs gives one entry per address, so a name can repeat. Entries are merged by name and
    // their flags OR-ed together.
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        const QString name = QString::fromLocal8Bit(a->ifa_name);
        NetInterface* entry = nullptr;
        for (NetInterface& known : out)
            if (known.name == name)
                entry = &known;
        if (!entry) {
            out.append(NetInterface{name});
            // The pointer is taken anew for each entry, since append can move the list's items.
            entry = &out.last();
        }
        entry->up = entry->up || (a->ifa_flags & IFF_UP);
        entry->running = entry->running || (a->ifa_flags & IFF_RUNNING);
        entry->loopback = entry->loopback || (a->ifa_flags & IFF_LOOPBACK);
        // ifa_addr may be null; only IPv4 and IPv6 addresses count.
        if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
            entry->hasAddress = true;
    }
    freeifaddrs(list);
    return out;
}

InterfaceSource setInterfaceSource(InterfaceSource source)
{
    InterfaceSource previous = installedSource();
    installedSource() = std::move(source);
    return previous;
}

bool AnyInterfaceOnline(const QList<NetInterface>& interfaces)
{
    // An empty list is never online.
    for (const NetInterface& i : interfaces)
        if (i.up && i.running && !i.loopback && i.hasAddress)
            return true;
    return false;
}

bool IsInternetConnected()
{
    const InterfaceSource& source = installedSource();
    // With no source installed, the system's interfaces are read on each call.
    return AnyInterfaceOnline(source ? source() : SystemInterfaces());
}

} // namespace vl::mail
