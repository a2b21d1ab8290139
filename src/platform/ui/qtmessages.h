/*
 * Qt message boxes behind MessageService; the delete question defaults to No, the other questions
 * to Yes.
 */
#pragma once
#include "platform/messages.h"

namespace vl {

// The real message boxes.
class QtMessageService final : public MessageService {
public:
    bool show(MessageKind kind, const QString& prompt, const QString& title) override;
    bool showDeleteQuestion(const QString& prompt, const QString& title) override;
    void beep() override;
};

} // namespace vl
