#pragma once
// Every message box of the program goes through the installed
// MessageService. The windows install the real boxes; tests install a fake
// that records and answers from a script.
#include <QString>
#include <memory>

namespace vl {

enum class MessageKind { Warning, Information, Question, Plain };

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows a modal box. For Question the answer is true on Yes; the other
    // kinds answer true.
    virtual bool show(MessageKind kind, const QString& prompt, const QString& title) = 0;
    // A question whose Yes deletes something: a box that shows it offers No
    // as the default answer, so that Enter never deletes. Otherwise as a
    // Question.
    virtual bool showDeleteQuestion(const QString& prompt, const QString& title)
    {
        return show(MessageKind::Question, prompt, title);
    }
    virtual void beep() = 0;
};

// The installed service. Without one, messages go to stderr and questions
// answer No, so nothing is ever done on a question nobody saw.
MessageService& messages();
// Installs a service; answers the one installed before (may be null).
std::shared_ptr<MessageService> installMessageService(std::shared_ptr<MessageService> service);

// The shared message boxes. Each beeps first. They trap nothing.
void ShowWarning(const QString& prompt, const QString& title);
void ShowInfo(const QString& prompt, const QString& title);
// True on Yes; there is no Cancel.
bool AskYesNo(const QString& prompt, const QString& title);
// The same for a question whose Yes deletes or removes a record: No is the
// box's default answer.
bool AskDeleteYesNo(const QString& prompt, const QString& title);
// A plain box with no icon and no beep (used by SplitPath and the folder chooser).
void ShowPlainMessage(const QString& prompt, const QString& title);

} // namespace vl
