#pragma once
// What a window holds up while an e-mail goes out on a thread of its own
// (mail::SendEmail) and the window thread keeps its event loop going.
//
// HeldCloseScope: a close of the main window asked while it stands (the
// program being closed) is not carried out under the send; it is carried
// out once no scope stands any more and the command that sent has returned
// to the event loop it was called from (no box or dialog of it still open).
//
// ModalSendWait: a HeldCloseScope that also shows the wait window with the
// message and title, modal to the whole program (so no other window takes
// input while the send runs), and closes it when it goes.
#include <QString>

namespace vl::ui {

class HeldCloseScope {
public:
    HeldCloseScope();
    ~HeldCloseScope();
    HeldCloseScope(const HeldCloseScope&) = delete;
    HeldCloseScope& operator=(const HeldCloseScope&) = delete;
};

class ModalSendWait : public HeldCloseScope {
public:
    ModalSendWait(const QString& message, const QString& title);
    ~ModalSendWait();
};

} // namespace vl::ui
