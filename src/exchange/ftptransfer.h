#pragma once
// Copying one file to or from an FTP server (libcurl). The session asks for
// TLS (AUTH TLS) before it logs in and checks the server's certificate and
// name; a server that does not take TLS is left before the user name and
// password are sent, and the transfer fails with the library's reason. Data
// connections are protected too (PROT P).
//
// The password goes to the library only: it is never part of a URL, a
// message, a response text or a state line.
#include <QString>
#include <functional>

namespace vl::exchange {

// The five transfer parameters. HostName is the server as a URL
// ("ftp://host:port" or just "host"); RemoteFileName is a path relative to
// the account's home folder.
struct FtpTransfer {
    QString HostName;
    QString UserName;
    QString Password;
    QString LocalFileName;
    QString RemoteFileName;
};

// The answer of a transfer. ResponseCode 0 means done; otherwise it is the
// library's error number. ResponseText is the server's last reply line, or
// the reason of the failure.
struct FtpResponse {
    int ResponseCode = 0;
    QString ResponseText;
    bool ok() const { return ResponseCode == 0; }
};

// The state lines of a transfer, codes 1 to 12 ("Resolving Host" ...
// "Response Completed"); empty text for any other code.
QString FtpStateText(int state);

// Called with each state code as the transfer passes it.
using FtpStateSink = std::function<void(int state)>;
// Called again and again while the transfer runs, so a window can keep its
// event loop going.
using FtpIdle = std::function<void()>;

// The certificates a transfer trusts (a PEM file); empty: the system's.
// Answers the ones set before. The program never sets it; tests do.
QString setFtpTrustedCertificates(const QString& path);

// The URL of the remote file on the server. Raises AppError when the host is
// not an FTP URL, carries a user name or password of its own, or when the
// remote name is empty or holds control characters.
QString FtpFileUrl(const QString& hostName, const QString& remoteFileName);

// Sends the local file to the remote name (missing folders are created).
// Raises AppError when the parameters are unusable or the local file cannot
// be read; a failed transfer is answered in the response.
FtpResponse FtpUpload(const FtpTransfer& t, const FtpStateSink& states = {}, const FtpIdle& idle = {});
// Fetches the remote file into the local name. The local file is replaced
// only when the whole file has arrived; a failed fetch leaves it as it was.
FtpResponse FtpDownload(const FtpTransfer& t, const FtpStateSink& states = {}, const FtpIdle& idle = {});

} // namespace vl::exchange
