#pragma once
// The FTP transfer window: sends the shoot exchange file of the program
// folder to the FTP server's upload folder, or fetches it back, and lists
// each step of the transfer. The server, user name and password are the
// settings FtpServer, FtpUserName and FtpPassword (the password kept sealed);
// none is built in. A modeless top-level window; one instance at a time.
#include "platform/ui/childwindow.h"

#include <QString>
#include <QWidget>

class QCloseEvent;
class QListWidget;
class QPushButton;

namespace vl {

// The fixed file of the two buttons and the server folder it goes to.
inline constexpr const char* kFtpFileName = "VorlaneShoot.vnl";
inline constexpr const char* kFtpUploadFolder = "upload";

class frmFtp : public QWidget, public SingleWindow<frmFtp> {
    Q_OBJECT
    friend class SingleWindow<frmFtp>;

public:
    static void Show();

    // Each answers true when the transfer was done (the server's response
    // code 0); every state line and the server's response go to the event
    // list. An error that stops the transfer before it starts is shown in a
    // warning box. The password is used for the transfer only.
    bool UploadFile(const QString& HostName, const QString& UserName, const QString& Password,
                    const QString& LocalFileName, const QString& RemoteFileName);
    bool DownloadFile(const QString& HostName, const QString& UserName, const QString& Password,
                      const QString& LocalFileName, const QString& RemoteFileName);

    void cmdFTP_Click();
    void cmdDownload_Click();
    QListWidget* events() const { return lstEvents; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmFtp();
    bool transfer(bool upload, const QString& HostName, const QString& UserName, const QString& Password,
                  const QString& LocalFileName, const QString& RemoteFileName);
    void addEvent(const QString& text);
    // The shoot exchange file of the program folder to or from the server's
    // upload folder, with the settings' server and account; the outcome is
    // shown in a message.
    void transferShootFile(bool upload);

    QPushButton* cmdFTP = nullptr;
    QPushButton* cmdDownload = nullptr;
    QListWidget* lstEvents = nullptr;
    bool m_busy = false;
};

} // namespace vl
