#pragma once
// frmSelectFolder: the folder chooser with its Create Folder command.
// The drive list holds the roots of this machine's mounted file systems; the
// folder list shows the path of the open folder from its root down, then the
// open folder's sub-folders.
#include <QDialog>
#include <QHash>
#include <QString>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vl {

class frmSelectFolder : public QDialog {
    Q_OBJECT
public:
    // Answers the chosen folder (the one open in the folder list, without a
    // trailing separator unless it is a root), or empty text on Cancel or an
    // error. A folder that does not exist starts the chooser in the
    // process's current folder.
    static QString SelectFolder(const QString& spath, const QString& sTitle);

    // The folder open in the folder list.
    QString dirPath() const { return m_dirPath; }
    void reject() override; // Escape cancels

private:
    explicit frmSelectFolder(QWidget* parent);
    void setDrive(const QString& root);
    void fillDir(const QString& path);
    // Opens a folder; one that cannot be read is told to the user, and the
    // list stays where it was. Answers whether the folder was opened.
    bool openFolder(const QString& path);
    void driveUnavailable(const QString& what);
    void Drive1_Change(int index);
    void Dir1_Click(QListWidgetItem* item);
    void cmdOk_Click();
    void cmdCreateFolder_Click();
    void cmdCancel_Click();

    QComboBox* Drive1;
    QListWidget* Dir1;
    QPushButton* cmdOk;
    QPushButton* cmdCreateFolder;
    QPushButton* cmdCancel;
    QString m_dirPath;
    QString m_chosen;
    QHash<QString, QString> m_lastOnDrive; // root -> last folder open on it
};

// The drive (mount root) of a path, as the drive list names it.
QString DriveOfPath(const QString& path);

} // namespace vl
