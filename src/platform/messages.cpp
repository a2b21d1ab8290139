/*
 * Routes every message box through one shared, replaceable service. The default service prints to
 * stderr. The helpers beep first, except the plain box, and then call whichever service is current
 * at the moment of the call.
 */
#include "platform/messages.h"

#include <cstdio>

namespace vl {
namespace {

class StderrMessages final : public MessageService {
public:
    bool show(MessageKind kind, const QString& prompt, const QString& title) override
    {
        std::fprintf(stderr, "[%s] %s\n", title.toLocal8Bit().constData(),
                     prompt.toLocal8Bit().constData());
        // With nobody to answer, a Question answers No, so no action follows from it; the other
        // kinds answer true.
        return kind != MessageKind::Question;
    }
    void beep() override {}
};

std::shared_ptr<MessageService>& current()
{
    // Created on the first call. Because of this, messages() has a service even before anything
    // has been installed.
    static std::shared_ptr<MessageService> s = std::make_shared<StderrMessages>();
    return s;
}

} // namespace

MessageService& messages()
{
    return *current();
}

std::shared_ptr<MessageService> installMessageService(std::shared_ptr<MessageService> service)
{
    // Holds on to the old service so the caller can put it back later.
    auto previous = current();
    // A null service brings back the stderr fallback, so the current service is never null.
    current() = service ? std::move(service) : std::make_shared<StderrMessages>();
    return previous;
}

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

bool AskDeleteYesNo(const QString& prompt, const QString& title)
{
    messages().beep();
    return messages().showDeleteQuestion(prompt, title);
}

void ShowPlainMessage(const QString& prompt, const QString& title)
{
    messages().show(MessageKind::Plain, prompt, title);
}

} // namespace vl
