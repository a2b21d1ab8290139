/*
 * Runs a folder chooser: a drive box listing the mount roots, and a list showing the open folder's
 * path from its root down, then its sub-folders. SelectFolder first offers the request to the
 * dialog hook and returns the hook's answer if there is one. Otherwise it builds the dialog, fills
 * the list at a start folder, syncs the drive box and runs it modally. Each fill records the open
 * folder under its drive in m_lastOnDrive, so switching back to a drive reopens the folder last
 * seen there. The code always changes the drive box with its signals blocked, so only the user's
 * own choice runs Drive1_Change.
 */
#include "platform/ui/folderchooser.h"

#include "platform/errorlog.h"
#include "platform/messages.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputprompt.h"
#include "platform/ui/placement.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace vl {

namespace {
// The unit name every handler here passes to Trap along with its own name.
constexpr const char* kUnit = "frmSelectFolder";
}

namespace {
// Each list entry keeps its full folder path under this role, because the shown text holds only an
// indented last name.
constexpr int PathRole = Qt::UserRole;
const QString ProgramName = QStringLiteral("Vorlane");

// Gives an absolute, normalised path, with a relative one resolved against the current folder.
// This keeps DriveOfPath's prefix tests and the keys of m_lastOnDrive comparable.
QString clean(const QString& path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

// The roots of the mounted file systems, "/" first.
QStringList driveRoots()
{
    // "/" is placed first and the sort below skips it, so the other roots follow in alphabetical
    // order. The contains test drops a root reported twice.
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString root = v.rootPath();
        if (v.isValid() && QFileInfo(root).isDir() && !roots.contains(root))
            roots << root;
    }
    std::sort(roots.begin() + 1, roots.end());
    return roots;
}

// A folder the list can open: it exists and its entries can be read.
bool readable(const QString& path)
{
    // Listing a folder's entries needs both read and search (execute) permission, so a folder
    // lacking either is refused before the list tries to open it.
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    QDir dir(path);
    return dir.exists() && dir.isReadable();
}
} // namespace

// Picks the longest root that equals the path or prefixes it at a separator. For example,
// /media/usb/docs gives /media/usb, while /media/usbx does not match /media/usb and falls back to
// "/".
QString DriveOfPath(const QString& path)
{
    const QString p = clean(path);
    QString best = QStringLiteral("/");
    for (const QString& root : driveRoots()) {
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if ((p == root || p.startsWith(prefix)) && root.size() > best.size())
            best = root;
    }
    return best;
}

// The window gets only a title bar among its decorations. It registers itself with forms::add, so
// it counts as a loaded window while it exists.
frmSelectFolder::frmSelectFolder(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSelectFolder"));
    forms::add(this);
    setWindowTitle(QStringLiteral("Select Folder"));

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new QListWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setMinimumSize(twips(4200), twips(3000));
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCreateFolder = editorkit::button(this, "cmdCreateFolder", "Create &Folder");
    cmdCancel = editorkit::button(this, "cmdCancel", "&Cancel");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCreateFolder);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Drive1);
    layout->addWidget(Dir1);
    layout->addLayout(buttons);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Filling the drive list must not open a drive: a combo box selects its
    // first item by itself when filled.
    {
        const QSignalBlocker block(Drive1);
        Drive1->addItems(driveRoots());
    }
    // The handlers are connected only after the drive box is filled.
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this](int i) { Drive1_Change(i); });
    connect(Dir1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Dir1_Click(item); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCreateFolder, &QPushButton::clicked, this, [this] { cmdCreateFolder_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Selects a root without running Drive1_Change. A root not yet in the box, such as a mount that
// appeared after construction, is appended first.
void frmSelectFolder::setDrive(const QString& root)
{
    const QSignalBlocker block(Drive1);
    int i = Drive1->findText(root);
    if (i < 0) {
        Drive1->addItem(root);
        i = Drive1->count() - 1;
    }
    Drive1->setCurrentIndex(i);
}

// Rebuilds the list with two spaces of indent per level. For /home/ann with sub-folders a and B,
// it shows "/", "  home" and "    ann" with the open icon, then "      a" and "      B", sorted
// ignoring case; row 2 (ann) becomes current.
void frmSelectFolder::fillDir(const QString& path)
{
    const QString p = clean(path);
    const QStringList subs =
        QDir(p).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);

    Dir1->clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The open folder's path from its root down.
    QStringList chain;
    // Walks up one parent at a time. It stops at a root, or where path() no longer changes, so the
    // walk always ends.
    for (QString a = p;; a = QFileInfo(a).path()) {
        chain.prepend(a);
        if (QDir(a).isRoot() || QFileInfo(a).path() == a)
            break;
    }
    int depth = 0;
    for (const QString& a : chain) {
        const QString name = QDir(a).isRoot() ? a : QFileInfo(a).fileName();
        auto* item = new QListWidgetItem(openIcon, QString(depth * 2, QLatin1Char(' ')) + name, Dir1);
        item->setData(PathRole, a);
        ++depth;
    }
    // The open folder itself is the last path entry, just before its sub-folders.
    const int current = Dir1->count() - 1;
    for (const QString& s : subs) {
        auto* item = new QListWidgetItem(closedIcon, QString(depth * 2, QLatin1Char(' ')) + s, Dir1);
        item->setData(PathRole, QDir(p).filePath(s));
    }
    Dir1->setCurrentRow(current);
    m_dirPath = p;
    // Remembers this folder as the last one opened on its drive, for Drive1_Change.
    m_lastOnDrive.insert(DriveOfPath(p), p);
}

void frmSelectFolder::driveUnavailable(const QString& what)
{
    ShowPlainMessage(QStringLiteral("The selected drive is unavailable: ") + what, ProgramName);
}

// On success the drive box is resynced, because a path entry such as "/" can lie on another mount
// than the folder that was open. On failure the box is reset to the drive of the folder still
// shown.
bool frmSelectFolder::openFolder(const QString& path)
{
    if (!readable(path)) {
        driveUnavailable(QDir::toNativeSeparators(path));
        setDrive(DriveOfPath(m_dirPath));
        return false;
    }
    fillDir(path);
    setDrive(DriveOfPath(m_dirPath));
    return true;
}

// Opens the folder last shown on the chosen drive, or the drive's root if that folder is gone. If
// even the root cannot be read, the box snaps back to the open folder's drive. An index below zero
// means nothing is selected, and is ignored.
void frmSelectFolder::Drive1_Change(int index)
{
    Trap(kUnit, "Drive1_Change", [&] {
        if (index < 0)
            return;
        const QString root = Drive1->itemText(index);
        QString target = m_lastOnDrive.value(root, root);
        if (!readable(target))
            target = root;
        if (!readable(target)) {
            driveUnavailable(root);
            setDrive(DriveOfPath(m_dirPath));
            return;
        }
        fillDir(target);
    });
}

void frmSelectFolder::Dir1_Click(QListWidgetItem* item)
{
    Trap(kUnit, "Dir1_Click", [&] {
        if (item)
            openFolder(item->data(PathRole).toString());
    });
}

// Creates a sub-folder in the open folder, then opens it, so OK would choose it. A refused name or
// a failed mkdir raises an error inside Trap.
void frmSelectFolder::cmdCreateFolder_Click()
{
    Trap(kUnit, "cmdCreateFolder_Click", [&] {
        // A cancel, the word CANCEL and an empty name all do nothing.
        const auto answer = frmGetInput::GetName(QStringLiteral("A"), QStringLiteral("Enter Folder Name"), QString(),
                                                 QStringLiteral("New Export Folder Name"));
        if (!answer || answer->isEmpty())
            return;
        const QString& name = *answer;
        // One folder inside the open one: a name that names another place is refused.
        if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')) ||
            name.contains(QChar(0)))
            vl::raise(err::FileIo, QStringLiteral("Path/File access error"));
        const QString path = QDir(m_dirPath).filePath(name);
        if (QFileInfo(path).isDir()) {
            ShowInfo(QStringLiteral("Folder ") + path + QStringLiteral(" already exists!"),
                     QStringLiteral("Nothing to Do"));
            return;
        }
        // mkdir answers false both on failure and on a name that already exists. The exists case
        // is handled just above, so a false here is an access error.
        if (!QDir(m_dirPath).mkdir(name))
            vl::raise(err::FileIo, QStringLiteral("Path/File access error"));
        openFolder(path);
    });
}

// The answer is the folder open in the list, not a highlighted row: clicking an entry already
// opens it.
void frmSelectFolder::cmdOk_Click()
{
    m_chosen = m_dirPath;
    accept();
}

void frmSelectFolder::cmdCancel_Click()
{
    m_chosen.clear();
    // Calls the base reject directly, because the override would call back here without end.
    QDialog::reject();
}

// Escape goes through Cancel, so m_chosen is cleared.
void frmSelectFolder::reject()
{
    cmdCancel_Click();
}

// An answer from the dialog hook is returned as is, and no dialog is shown.
QString frmSelectFolder::SelectFolder(const QString& spath, const QString& sTitle)
{
    QString answer;
    Trap(kUnit, "SelectFolder", [&] {
        DialogRequest request;
        request.kind = QStringLiteral("SelectFolder");
        request.title = sTitle;
        request.args = {{QStringLiteral("spath"), spath}};
        if (const auto hooked = askDialogHook(request)) {
            answer = *hooked;
            return;
        }

        // An empty spath becomes "/", so the chooser then starts at the root rather than in the
        // current folder.
        QString path = spath;
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        // The unique_ptr deletes the dialog when the lambda ends, including when an error is
        // raised inside it.
        std::unique_ptr<frmSelectFolder> dlg(new frmSelectFolder(mainWindow()));
        if (!sTitle.isEmpty())
            dlg->setWindowTitle(sTitle);
        const QString start = readable(path) ? path : QDir::currentPath();
        dlg->fillDir(start);
        dlg->setDrive(DriveOfPath(dlg->m_dirPath));
        PlaceAsPrompt(dlg.get());
        dlg->exec();
        // m_chosen is empty unless OK was pressed.
        answer = dlg->m_chosen;
    });
    return answer;
}

} // namespace vl
