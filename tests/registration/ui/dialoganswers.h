#pragma once
// Answers the shared pickers in order and records what they were asked.
#include "platform/ui/dialoghook.h"

#include <QList>
#include <QQueue>
#include <QString>

namespace vl::test {

class PickerAnswers {
public:
    PickerAnswers()
    {
        m_previous = installDialogHook([this](const DialogRequest& r) -> std::optional<QString> {
            asked << r;
            return answers.isEmpty() ? QString() : answers.dequeue();
        });
    }
    ~PickerAnswers() { installDialogHook(m_previous); }
    PickerAnswers& operator<<(const QString& answer)
    {
        answers.enqueue(answer);
        return *this;
    }
    QList<DialogRequest> asked;
    QQueue<QString> answers;

private:
    DialogHook m_previous;
};

} // namespace vl::test
