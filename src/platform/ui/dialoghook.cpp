/*
 * Keeps one process-wide hook and one runner, each in a function-local static; installing one
 * swaps it in and hands back the one before, and asking or running falls back to nothing or exec()
 * when none is set.
 */
#include "platform/ui/dialoghook.h"

#include <QDialog>

namespace vl {
namespace {
// Built on first use, so a hook can be installed before any other static of the program is ready.
DialogHook& hook()
{
    static DialogHook h;
    return h;
}
DialogRunner& runner()
{
    static DialogRunner r;
    return r;
}
} // namespace

DialogHook installDialogHook(DialogHook h)
{
    DialogHook previous = std::move(hook());
    hook() = std::move(h);
    return previous;
}

std::optional<QString> askDialogHook(const DialogRequest& request)
{
    if (!hook())
        return std::nullopt;
    return hook()(request);
}

DialogRunner installDialogRunner(DialogRunner r)
{
    DialogRunner previous = std::move(runner());
    runner() = std::move(r);
    return previous;
}

int runDialog(QDialog* dialog)
{
    if (runner())
        return runner()(dialog);
    return dialog->exec();
}

} // namespace vl
