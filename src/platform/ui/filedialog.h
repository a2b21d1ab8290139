#pragma once
// modCmDlg: the shared Open file dialog.
#include <QString>
#include <QStringList>

class QWidget;

namespace vl {

// The dialog flags the callers set, by their platform values.
namespace cdl {
constexpr int HideReadOnly = 4;
constexpr int PathMustExist = 2048;
constexpr int FileMustExist = 4096;
} // namespace cdl

// Shows the Open dialog over the owner window and answers the full path of
// the chosen file, or empty text when the user cancelled or the dialog
// failed. fileSpec may be a full path (start folder and file name), a bare
// file name or empty; without a folder the dialog starts in the program
// folder. filter holds description and pattern pairs, all separated by "|"
// ("Shoot Files (*.vnl)|*.vnl|All Files (*.*)|*.*").
QString FileOpen(QWidget* cmdlg, const QString& fileSpec, const QString& filter, const QString& title,
                 bool fileMustExist, bool pathMustExist);

// The dialog's name filters made from a "|" filter: one entry per pair, the
// patterns in the parentheses ("*.*" means every file, ";" separates
// patterns).
QStringList FileDialogNameFilters(const QString& filter);

} // namespace vl
