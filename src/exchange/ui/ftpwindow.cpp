/*
 * Builds the FTP window and moves one fixed file between the program folder and the server's
 * upload folder. Both buttons go through transferShootFile, which reads the server and account
 * settings and hands them to transfer. transfer sets m_busy and disables the buttons while the
 * transfer runs. It also feeds every state and the final response into the event list. Because the
 * idle callback pumps events during the transfer, closeEvent checks m_busy and refuses to close
 * the window until the transfer has finished.
 */
#include "exchange/ui/ftpwindow.h"

#include "common/settings.h"
#include "exchange/ftptransfer.h"
#include "platform/apperror.h"
#include "platform/appenv.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/placement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

frmFtp::frmFtp()
    : QWidget(nullptr, Qt::Window)
{
    beginChildWindow(this, "frmFtp", "Form1");

    cmdFTP = editorkit::button(this, "cmdFTP", "Upload");
    cmdDownload = editorkit::button(this, "cmdDownload", "Download");
    lstEvents = editorkit::named(new QListWidget(this), "lstEvents");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdFTP);
    buttons->addWidget(cmdDownload);
    buttons->addStretch(1);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(buttons);
    all->addWidget(lstEvents, 1);

    // Each button ends in transferShootFile, with true for upload and false for download.
    connect(cmdFTP, &QPushButton::clicked, this, [this] { cmdFTP_Click(); });
    connect(cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Click(); });
    resize(twips(6000), twips(4500));
}

void frmFtp::Show()
{
    broughtForward([](frmFtp* window) { PlaceAsPrompt(window); });
}

void frmFtp::closeEvent(QCloseEvent* event)
{
    // The window stays while a transfer runs inside its event loop.
    if (m_busy)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void frmFtp::addEvent(const QString& text)
{
    lstEvents->addItem(text);
    // Scrolled after each line so the latest state stays in view during a long transfer.
    lstEvents->scrollToBottom();
}

bool frmFtp::transfer(bool upload, const QString& HostName, const QString& UserName, const QString& Password,
                      const QString& LocalFileName, const QString& RemoteFileName)
{
    // The idle callback pumps events, so a second call can arrive while one transfer runs; it
    // returns false at once and adds nothing to the list.
    if (m_busy)
        return false;
    // m_busy also holds back closeEvent, so it must be set before the first event is pumped.
    m_busy = true;
    cmdFTP->setEnabled(false);
    cmdDownload->setEnabled(false);
    bool ok = false;
    try {
        HourglassScope hourglass;
        const exchange::FtpTransfer t{HostName, UserName, Password, LocalFileName, RemoteFileName};
        // Each numeric state from the transfer becomes one readable line in the list.
        const auto states = [this](int s) { addEvent(exchange::FtpStateText(s)); };
        // Runs while the transfer waits, keeping the window painted and the list growing; it is
        // the reason for the m_busy guard.
        const auto idle = [] { QCoreApplication::processEvents(); };
        const exchange::FtpResponse r = upload ? exchange::FtpUpload(t, states, idle)
                                               : exchange::FtpDownload(t, states, idle);
        // The server's response is listed whether or not it reports success.
        addEvent(r.ResponseText);
        ok = r.ok();
    } catch (...) {
        // The warning names the local file in both directions, e.g. "Error 12 downloading file
        // '<path>'." followed by the error's description.
        const ErrorInfo e = currentError();
        ShowWarning(QStringLiteral("Error ") + QString::number(e.number) +
                        (upload ? QStringLiteral(" uploading file '") : QStringLiteral(" downloading file '")) +
                        LocalFileName + QStringLiteral("'.\r\n") + e.description,
                    upload ? QStringLiteral("Upload Error") : QStringLiteral("Download Error"));
        ok = false;
    }
    // Reached after success and after a caught error alike, so the buttons and closing come back
    // in both cases.
    m_busy = false;
    cmdFTP->setEnabled(true);
    cmdDownload->setEnabled(true);
    return ok;
}

bool frmFtp::UploadFile(const QString& HostName, const QString& UserName, const QString& Password,
                        const QString& LocalFileName, const QString& RemoteFileName)
{
    return transfer(true, HostName, UserName, Password, LocalFileName, RemoteFileName);
}

bool frmFtp::DownloadFile(const QString& HostName, const QString& UserName, const QString& Password,
                          const QString& LocalFileName, const QString& RemoteFileName)
{
    return transfer(false, HostName, UserName, Password, LocalFileName, RemoteFileName);
}

namespace {
QString localFile()
{
    // The file name is appended with no separator, so the result is a full path only when
    // GetAppPath ends in one.
    return GetAppPath() + QLatin1String(kFtpFileName);
}
QString remoteFile()
{
    // Gives "upload/VorlaneShoot.vnl" on the server.
    return QLatin1String(kFtpUploadFolder) + QLatin1Char('/') + QLatin1String(kFtpFileName);
}
} // namespace

void frmFtp::transferShootFile(bool upload)
{
    // The settings are read at each click, so a change takes effect without reopening the window.
    const QString host = GetSetting(QStringLiteral("FtpServer"));
    const QString user = GetSetting(QStringLiteral("FtpUserName"));
    const QString password = GetSetting(QStringLiteral("FtpPassword"));
    if (transfer(upload, host, user, password, localFile(), remoteFile())) {
        ShowInfo(QStringLiteral("Success"), QStringLiteral("Success"));
        return;
    }
    // After a thrown error the user sees two boxes: the detailed one from transfer, then this one.
    const QString failure = upload ? QStringLiteral("Error Uploading File") : QStringLiteral("Error Downloading File");
    ShowWarning(failure, failure);
}

void frmFtp::cmdFTP_Click()
{
    transferShootFile(true);
}

void frmFtp::cmdDownload_Click()
{
    transferShootFile(false);
}

} // namespace vl
