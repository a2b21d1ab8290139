#include "shell/modutil.h"

#include "platform/messages.h"

namespace vl {

void ShowWarning(const QString& prompt, const QString& title)
{
    messages().beep();
    messages().show(MessageKind::Warning, prompt, title);
}

void ShowInfo(const QString& prompt, const QString& title)
{
    messages().beep();
    messages().show(MessageKind::Information, prompt, title);
}

bool AskYesNo(const QString& prompt, const QString& title)
{
    messages().beep();
    return messages().show(MessageKind::Question, prompt, title);
}

void ShowPlainMessage(const QString& prompt, const QString& title)
{
    messages().show(MessageKind::Plain, prompt, title);
}

} // namespace vl
