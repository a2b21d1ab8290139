#include "platform/ui/accesskeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace vl::accesskeys {

QChar of(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (caption[i + 1] != QLatin1Char('&'))
                return caption[i + 1].toUpper();
            ++i;
        }
    }
    return {};
}

QWidget* target(QWidget* window, QChar key)
{
    if (!window || key.isNull())
        return nullptr;
    key = key.toUpper();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && of(b->text()) == key)
            return b;
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy() && l->buddy()->isVisible() && of(l->text()) == key)
            return l->buddy();
    }
    return nullptr;
}

QWidget* childWindowOf(QMdiArea* area, QWidget* widget)
{
    if (!area || !widget)
        return nullptr;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
            return frame->mdiArea() == area ? frame->widget() : nullptr;
        if (w == area)
            return nullptr;
    }
    return nullptr;
}

namespace {

// Sees Alt+key before the shortcuts do. When the focus is in a child window
// that uses the key, the shortcuts are passed over (the key is "overridden"
// for the focus widget) and the key press itself acts on the child's control.
class ChildKeys : public QObject {
public:
    explicit ChildKeys(QMdiArea* area) : QObject(area), m_area(area) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        if ((ke->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
            return false;
        const int k = ke->key();
        const bool letterOrDigit = (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9);
        if (!letterOrDigit || !m_area)
            return false;
        QWidget* window = childWindowOf(m_area, QApplication::focusWidget());
        QWidget* control = target(window, QChar(char16_t(k)));
        if (!control)
            return false;
        event->accept();
        // A key of the child's that is switched off does nothing: it does not
        // fall through to the main window either.
        if (type == QEvent::KeyPress && control->isEnabled()) {
            if (auto* b = qobject_cast<QAbstractButton*>(control)) {
                b->click();
            } else {
                control->setFocus(Qt::ShortcutFocusReason);
            }
        }
        return true;
    }

private:
    QPointer<QMdiArea> m_area;
};

} // namespace

void ChildKeysFirst(QMdiArea* area)
{
    if (area && qApp)
        new ChildKeys(area);
}

} // namespace vl::accesskeys
