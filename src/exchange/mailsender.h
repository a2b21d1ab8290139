#pragma once
// Outgoing e-mail (modEmail): the online test and the sending of one
// plain-text message with file attachments through the SMTP server of the
// mail account kept in the settings (SmtpServer, SmtpSender, SmtpPassword).
//
// Nothing here shows a box or writes to the error log: a failure is the
// answer false, and the caller tells the user. The password is never
// logged, shown, put into a message or kept longer than the sending needs.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vl::mail {

// "Vorlane Benchrest Scoring System".
QString ProgramDescription();
// The description, " Version " and the version as 1.2.9: it names the
// sending account (the display name of From) and opens every e-mail body.
QString AccountName();

struct MailAccount {
    QString server;   // host name of the SMTP server
    QString sender;   // sender mailbox, also the SMTP user name
    QString password; // never logged or shown
};

struct MailMessage {
    QString sender;
    QString recipient;
    QString copyRecipients;      // "," or ";" between addresses; empty: no Cc
    QString blindCopyRecipients; // envelope only; empty: none
    QString subject;
    QString body;                // plain text; line breaks become CR LF
    QStringList attachments;     // file paths, carried in this order
};

enum class SendFailure {
    None,
    Refused,     // a setting, an address or the subject is not fit to send
    Attachment,  // an attachment file cannot be read
    Connect,     // the server cannot be reached
    Tls,         // the secure connection failed (certificate, handshake)
    Login,       // the server refused the login
    Timeout,     // the server did not answer in time
    Rejected,    // the server refused the sender, a recipient or the message
    Other,
};

struct SendResult {
    bool sent = false;
    SendFailure failure = SendFailure::None;
};

// The sending component.
class MailSender {
public:
    virtual ~MailSender() = default;
    virtual SendResult send(const MailAccount& account, const MailMessage& message) = 0;
};

// How the SMTP connection is made. The program always uses the defaults;
// tests point a sender at a server of their own.
struct SmtpOptions {
    int port = 465;                  // implicit TLS
    int connectTimeoutSeconds = 60;  // also the longest wait for any answer
    QString caFile;                  // certificates to trust; empty: the system's
};

// Sends over libcurl: SMTP with implicit TLS, the server's certificate and
// host name verified, login with the sender and password.
class CurlMailSender : public MailSender {
public:
    explicit CurlMailSender(SmtpOptions options = {});
    SendResult send(const MailAccount& account, const MailMessage& message) override;
    const SmtpOptions& options() const { return m_options; }

private:
    SmtpOptions m_options;
};

// Installs the sender used from now on (a CurlMailSender with the defaults
// until another is installed); answers the one installed before; null puts
// the default back.
std::shared_ptr<MailSender> installMailSender(std::shared_ptr<MailSender> sender);

// True when the text can name the SMTP server: a host name or an IPv4
// address, letters, digits, "-" and "." only.
bool IsValidServerName(const QString& server);

// The whole message as it goes to the server (headers, CR LF line ends,
// MIME parts with the attachments in base64). The attachment files are read
// here. Answers empty bytes with *failure set when a header value or an
// address is not fit (Refused) or an attachment cannot be read (Attachment).
QByteArray ComposeMessage(const MailMessage& message, SendFailure* failure);

// The addresses of a copy-recipient text, split at "," and ";", trimmed.
QStringList SplitAddressList(const QString& text);

// Runs sender.send on a thread of its own and answers what it answered.
// Called on the window thread, the event loop keeps running until the send
// ends: windows repaint and timers fire, and input goes wherever modality
// lets it, so the caller shows first what is under way and keeps the other
// windows from taking input. Elsewhere the send simply runs in place. The
// send is never cut short (it ends by its own time-outs) and never left
// behind: when the program is asked to quit meanwhile, this returns only
// after the send has ended. Nothing on the worker thread touches the
// database: account and message hold everything it needs.
SendResult SendOffWindowThread(const std::shared_ptr<MailSender>& sender, const MailAccount& account,
                               const MailMessage& message);
// True while a send of SendOffWindowThread is under way.
bool IsSendRunning();

// SendEmail: sends the message through the server named by the setting
// SmtpServer with the installed sender, off the window thread (above); true
// when the server took it. The setting is read before the send starts.
// attachments may be null (no attachments).
bool SendEmail(const QString& sender, const QString& password, const QString& recipient, const QString& subject,
               const QString& body, const QString& copyRecipients, const QString& blindCopyRecipients,
               const QStringList* attachments);

// The online test. One network interface as the system reports it.
struct NetInterface {
    QString name;
    bool up = false;       // administratively up
    bool running = false;  // has a carrier
    bool loopback = false;
    bool hasAddress = false; // holds an IPv4 or IPv6 address
};
using InterfaceSource = std::function<QList<NetInterface>()>;

// The interfaces of this machine (getifaddrs).
QList<NetInterface> SystemInterfaces();
// Installs where the interfaces come from (tests); null puts the system's
// back. Answers the one installed before.
InterfaceSource setInterfaceSource(InterfaceSource source);
// True when an interface that is not the loopback is up, running and holds
// an address.
bool AnyInterfaceOnline(const QList<NetInterface>& interfaces);
// IsInternetConnected: AnyInterfaceOnline over the installed source.
bool IsInternetConnected();

} // namespace vl::mail
