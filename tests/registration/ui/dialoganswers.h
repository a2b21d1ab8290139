#pragma once
// Answers the shared dialogs of a test and records what they were asked.
#include "platform/ui/dialoghook.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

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

// Answers the print dialogs while it lives: a preview is written to pdf,
// the printer choice chooses a printer that writes printTo, or is cancelled
// while printTo is empty; asked holds "kind|title" of each dialog.
class PrintAnswers {
public:
    PrintAnswers()
    {
        m_previous = installDialogHook([this](const DialogRequest& r) -> std::optional<QString> {
            asked << r.kind + QLatin1Char('|') + r.title;
            if (r.kind == QLatin1String("ReportPreview"))
                return pdf;
            if (r.kind == QLatin1String("SelectPrinter"))
                return printTo;
            return std::nullopt;
        });
    }
    ~PrintAnswers() { installDialogHook(m_previous); }
    QString pdf;
    QString printTo;
    QStringList asked;

private:
    DialogHook m_previous;
};

} // namespace vl::test
