/*
 * A small wait window, kept in the forms registry, shows a centred, wrapping message while the
 * caller works. ShowForm finds it there or makes and loads it, sets text and title, shows and
 * raises it, then processes events so it is drawn before the caller goes on; only a close from the
 * program, not from the user, closes it.
 */
#include "platform/ui/waitmessage.h"

#include "platform/errorlog.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace vl {

namespace {
constexpr const char* kUnit = "frmUserMsg";
}

frmUserMsg::frmUserMsg(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmUserMsg"));
    // Closing does not delete the window.
    setAttribute(Qt::WA_DeleteOnClose, false);
    forms::add(this);
    setWindowTitle(QStringLiteral("Please Wait ..."));
    lbUserMsg = new QLabel(this);
    lbUserMsg->setObjectName(QStringLiteral("lbUserMsg"));
    lbUserMsg->setAlignment(Qt::AlignCenter);
    lbUserMsg->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbUserMsg);
    // A width of 4800 and a height of 1200 twips.
    resize(twips(4800), twips(1200));
}

void frmUserMsg::Form_Load()
{
    // Trap runs the step under this unit's name and the step's name.
    Trap(kUnit, "Form_Load", [&] {
        CenterForm(this);
        // No mouse or keyboard input reaches it while the caller works.
        setEnabled(false);
    });
}

void frmUserMsg::closeEvent(QCloseEvent* event)
{
    // Only the caller closes it; the user cannot.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void frmUserMsg::ShowForm(const QString& sMsg, const QString& sTitle)
{
    Trap(kUnit, "ShowForm", [&] {
        auto* w = qobject_cast<frmUserMsg*>(forms::find(QStringLiteral("frmUserMsg")));
        if (!w) {
            // Form_Load runs only when the window is made, so it is centred once, over the main
            // window it belongs to.
            w = new frmUserMsg(mainWindow());
            w->Form_Load();
        }
        w->lbUserMsg->setText(sMsg);
        if (!sTitle.isEmpty())
            w->setWindowTitle(sTitle);
        w->show();
        w->raise();
        // The window is drawn now, before the caller's work holds up the event loop.
        QCoreApplication::processEvents();
    });
}

} // namespace vl
