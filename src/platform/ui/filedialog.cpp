/*
 * Shows the program's Open dialog and answers the chosen path, or an empty string. FileOpen splits
 * the file spec into folder and name, falling back to the program folder, and offers a
 * DialogRequest to askDialogHook; only when the hook does not answer does it build an
 * OpenFileDialog. Its filter, description|patterns pairs, is turned into Qt name filters by
 * FileDialogNameFilters. OpenFileDialog adds one check on accept: the chosen file's folder must
 * exist.
 */
#include "platform/ui/filedialog.h"

#include "platform/appenv.h"
#include "platform/errorlog.h"
#include "platform/messages.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/forms.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <memory>

namespace vl {

namespace {
// The unit name FileOpen reports its errors under.
constexpr const char* kUnit = "modCmDlg";
}

namespace {

// The Open dialog with the path-must-exist rule, which QFileDialog lacks for
// a file that need not exist.
class OpenFileDialog : public QFileDialog {
public:
    OpenFileDialog(QWidget* parent, bool pathMustExist) : QFileDialog(parent), m_pathMustExist(pathMustExist)
    {
        setObjectName(QStringLiteral("dlgOpenFile"));
        // The dialog is named and passed to forms::add.
        forms::add(this);
    }

    void accept() override
    {
        // Only the AnyFile mode is checked, because ExistingFile already demands an existing file.
        if (m_pathMustExist && fileMode() == QFileDialog::AnyFile) {
            const QStringList files = selectedFiles();
            if (!files.isEmpty()) {
                const QFileInfo info(files.first());
                // A chosen folder passes. When the folder does not exist, the warning shows and
                // the return keeps the dialog open.
                if (!info.isDir() && !QFileInfo(info.absolutePath()).isDir()) {
                    ShowWarning(QDir::toNativeSeparators(info.absolutePath()) +
                                    QStringLiteral("\r\nThe folder does not exist. Check the path and try again."),
                                windowTitle());
                    return;
                }
            }
        }
        QFileDialog::accept();
    }

private:
    bool m_pathMustExist;
};

// Example: "*.txt; *.*" gives "*.txt *"; an empty or all-blank pattern gives "*".
QString patternsOf(const QString& pattern)
{
    QStringList out;
    for (QString p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        p = p.trimmed();
        if (p == QLatin1String("*.*"))
            p = QStringLiteral("*");
        if (!p.isEmpty())
            out << p;
    }
    return out.isEmpty() ? QStringLiteral("*") : out.join(QLatin1Char(' '));
}

} // namespace

QStringList FileDialogNameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are read in description|patterns pairs, and a last unpaired part is ignored. Example:
    // "Text (*.txt)|*.txt;*.log" gives "Text (*.txt *.log)", because the old parentheses are
    // replaced with the real patterns. An empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = patternsOf(parts[i + 1]);
        // The dialog reads the patterns from the last parentheses.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(open).trimmed();
        out << (description.isEmpty() ? patterns : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return out;
}

QString FileOpen(QWidget* cmdlg, const QString& fileSpec, const QString& filter, const QString& title,
                 bool fileMustExist, bool pathMustExist)
{
    QString answer;
    std::unique_ptr<OpenFileDialog> dlg;
    QString fileName;
    QString folder;
    int flags = cdl::HideReadOnly;
    const bool prepared = Trap(kUnit, "FileOpen", [&] {
        // Example: "data/a.txt" gives folder "data/" and name "a.txt"; a spec with no slash is all
        // name and uses the program folder.
        const qsizetype slash = fileSpec.lastIndexOf(QLatin1Char('/'));
        folder = slash >= 0 ? fileSpec.left(slash + 1) : QString();
        fileName = fileSpec.mid(slash + 1);
        if (folder.isEmpty())
            folder = appenv::programFolder();
        if (fileMustExist)
            flags |= cdl::FileMustExist;
        if (pathMustExist)
            flags |= cdl::PathMustExist;

        DialogRequest request;
        request.kind = QStringLiteral("OpenFile");
        request.title = title;
        request.args = {{QStringLiteral("fileName"), fileName},   {QStringLiteral("initialFolder"), folder},
                        {QStringLiteral("filter"), filter},       {QStringLiteral("flags"), flags},
                        {QStringLiteral("fileMustExist"), fileMustExist},
                        {QStringLiteral("pathMustExist"), pathMustExist}};
        // A hook that answers replaces the dialog: its answer is returned and dlg stays null.
        if (const auto hooked = askDialogHook(request)) {
            answer = *hooked;
            return;
        }

        dlg = std::make_unique<OpenFileDialog>(cmdlg, pathMustExist);
        dlg->setOption(QFileDialog::DontUseNativeDialog, true);
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        dlg->setFileMode(fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dlg->setWindowTitle(title);
        const QStringList nameFilters = FileDialogNameFilters(filter);
        if (!nameFilters.isEmpty())
            dlg->setNameFilters(nameFilters);
        dlg->setDirectory(folder);
        dlg->selectFile(fileName);
    });
    // Nothing is shown when Trap reported a failure in the preparation or the hook already
    // answered.
    if (!prepared || !dlg)
        return answer;
    // A failure while the dialog is shown answers nothing, without a report.
    try {
        // The dialog is deleted by its unique_ptr when the function returns; a cancelled dialog
        // leaves the answer empty.
        if (dlg->exec() == QDialog::Accepted && !dlg->selectedFiles().isEmpty())
            answer = dlg->selectedFiles().first();
    } catch (...) {
        answer.clear();
    }
    return answer;
}

} // namespace vl
