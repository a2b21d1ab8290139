#include "platform/ui/application.h"

#include "platform/apperror.h"
#include "platform/errorlog.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace vl {

namespace {

class FocusShown : public QObject {
public:
    explicit FocusShown(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow())
                w->setAttribute(Qt::WA_KeyboardFocusChange);
        }
        return false;
    }
};

// A push button that is neither default nor auto-default ignores Return,
// and so does one in a plain window (only a dialog makes its buttons
// auto-default). Such a button is pressed here, unless the key has a use on
// its way through the window.
class ReturnPresses : public QObject {
public:
    explicit ReturnPresses(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || m_busy)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        if ((ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) ||
            (ke->modifiers() & ~Qt::KeypadModifier) || ke->isAutoRepeat())
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || button->window()->focusWidget() != button || !button->isEnabled() || !button->isVisible() ||
            button->autoDefault() || button->isDefault())
            return false;
        QPointer<QPushButton> pressed(button);
        if (auto* dialog = qobject_cast<QDialog*>(button->window())) {
            // A dialog gives Return to its default button wherever the focus
            // stands.
            for (const QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->isDefault() && b->isVisible())
                    return false;
        } else {
            // The key goes its usual way first: the window's own key
            // handling (a default button of its own) has the first say.
            QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->text(), false, ke->count());
            copy.setAccepted(true);
            ++m_busy;
            QCoreApplication::sendEvent(button, &copy);
            --m_busy;
            if (copy.isAccepted())
                return true;
        }
        if (pressed && pressed->isEnabled() && pressed->isVisible())
            pressed->click();
        return true;
    }

private:
    int m_busy = 0;
};

// The application-wide filter of class F, installed once.
template <class F>
void installOnce()
{
    static QPointer<F> filter;
    if (filter || !qApp)
        return;
    filter = new F(qApp);
    qApp->installEventFilter(filter);
}

} // namespace

void ReturnPressesFocusedButtons()
{
    installOnce<ReturnPresses>();
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    installEventFilter(new FocusShown(this));
    ReturnPressesFocusedButtons();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    ErrorInfo e;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        e = currentError();
    }
    QString unit = receiver ? receiver->objectName() : QString();
    for (QObject* o = receiver; unit.isEmpty() && o; o = o->parent())
        unit = o->objectName();
    HandleError(unit.isEmpty() ? QStringLiteral("Application") : unit, QStringLiteral("EventHandler"), e);
    return false;
}

} // namespace vl
