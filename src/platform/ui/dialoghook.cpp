#include "platform/ui/dialoghook.h"

namespace vl {
namespace {
DialogHook& hook()
{
    static DialogHook h;
    return h;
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

} // namespace vl
