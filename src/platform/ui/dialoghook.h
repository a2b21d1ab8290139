#pragma once
// Every shared modal dialog (record picker, input prompt, folder chooser,
// file dialogs) asks the installed hook first, so that tests and scripted
// runs can answer a dialog without showing it. Without a hook, or when the
// hook answers nothing, the real dialog is shown.
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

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

} // namespace vl
