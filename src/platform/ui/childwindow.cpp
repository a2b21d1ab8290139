/*
 * Sets up the program's child windows. beginChildWindow names the window, lists it with forms, and
 * installs a CloseKeys filter and WindowFocus, after which Ctrl+F4 and unused Escape close it. A
 * window's shoot key is kept in a dynamic property on the widget, and buttonRow lines buttons up
 * at the right.
 */
#include "platform/ui/childwindow.h"

#include "platform/ui/forms.h"
#include "platform/ui/windowfocus.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace vl {

namespace {

// Escape that reached the window unused: the window's own key handling has
// the first say, then the window closes as its Close button closes it.
class CloseKeys : public QObject {
public:
    explicit CloseKeys(QWidget* window) : QObject(window), m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // m_busy keeps the filter from acting again while it hands the key to the window's own
        // handling below.
        if (watched != m_window || (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || m_busy)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        // Ctrl+F4 is the window's own, before any shortcut of the frame.
        if (ke->key() == Qt::Key_F4 && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            // Accepting ShortcutOverride keeps the frame's shortcuts from taking Ctrl+F4; the
            // window closes only on the KeyPress.
            ke->accept();
            if (type == QEvent::KeyPress)
                editorkit::closeWindow(m_window);
            return true;
        }
        if (type != QEvent::KeyPress || ke->key() != Qt::Key_Escape || (ke->modifiers() & ~Qt::KeypadModifier))
            return false;
        ++m_busy;
        // Cleared first, so acceptance afterwards shows that the window's own handling used
        // Escape; only then does the window close.
        ke->setAccepted(false);
        static_cast<QObject*>(m_window)->event(event);
        --m_busy;
        if (!ke->isAccepted())
            escapeChildWindow(m_window);
        ke->accept();
        return true;
    }

private:
    QWidget* m_window;
    int m_busy = 0;
};

} // namespace

void beginChildWindow(QWidget* window, const char* name, const char* caption)
{
    window->setObjectName(QString::fromUtf8(name));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QString::fromUtf8(caption));
    forms::add(window);
    new CloseKeys(window);
    WindowFocus::install(window);
}

void escapeChildWindow(QWidget* window)
{
    // Names are tried in this order, and the first button visible within the window decides: a
    // disabled one ends the search without closing anything.
    for (const char* name : {"cmdClose", "cmdCancel", "CancelButton"}) {
        for (QPushButton* b : window->findChildren<QPushButton*>(QString::fromLatin1(name))) {
            if (!b->isVisibleTo(window))
                continue;
            if (b->isEnabled())
                b->click();
            return;
        }
    }
    editorkit::closeWindow(window);
}

void bringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {
constexpr const char* kShootProperty = "vlWindowShoot";
} // namespace

void setWindowShoot(QWidget* window, const QString& gShootKey)
{
    window->setProperty(kShootProperty, gShootKey);
}

QString windowShoot(const QWidget* window)
{
    // A window never given a shoot reads as empty text.
    return window->property(kShootProperty).toString();
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

} // namespace vl
