#pragma once
// Every shared modal dialog (record picker, input prompt, folder chooser,
// file dialogs) asks the installed hook first, so that tests and scripted
// runs can answer a dialog without showing it. Without a hook, or when the
// hook answers nothing, the real dialog is shown.
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QDialog;

namespace vl {

struct DialogRequest {
    QString kind;  // "SelectRecord", "GetInput", "SelectFolder", "OpenFile", "SaveFile", ...
    QString title;
    QString prompt;
    QVariantMap args; // the call's other arguments by their names
};

using DialogHook = std::function<std::optional<QString>(const DialogRequest&)>;

// Installs a hook; answers the one installed before.
DialogHook installDialogHook(DialogHook hook);
// What the installed hook answers for the request (nothing without a hook).
std::optional<QString> askDialogHook(const DialogRequest& request);

// The real dialogs whose answer is a set-up object rather than text (the
// printer choice, the report preview) are run through runDialog. Without a
// runner it is the dialog's own modal exec(); a test installs a runner that
// works the real dialog as a user would and answers its result code.
using DialogRunner = std::function<int(QDialog*)>;
// Installs a runner; answers the one installed before.
DialogRunner installDialogRunner(DialogRunner runner);
// Runs the dialog modally and answers its result (QDialog::Accepted or
// QDialog::Rejected).
int runDialog(QDialog* dialog);

} // namespace vl
