#include "platform/ui/editorkit.h"

#include "platform/ui/editengine.h"
#include "platform/ui/placement.h"
#include "platform/ui/textboxfilter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>

namespace vl::editorkit {

namespace {
constexpr int kLongColumn = 32767;

class KeyButtons : public QObject {
public:
    KeyButtons(QWidget* window, QPushButton* def, QPushButton* cancel)
        : QObject(window), m_window(window), m_default(def), m_cancel(cancel)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->modifiers() & ~(Qt::KeypadModifier))
            return false;
        QPushButton* target = nullptr;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
            target = m_default;
        else if (ke->key() == Qt::Key_Escape)
            target = m_cancel;
        if (!target)
            return false;
        if (target->isEnabled() && target->isVisible())
            target->click();
        return true;
    }

private:
    QWidget* m_window;
    QPointer<QPushButton> m_default;
    QPointer<QPushButton> m_cancel;
};
} // namespace

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPlainTextEdit* textEdit(QWidget* parent, const char* name)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    return box;
}

QLabel* caption(QWidget* parent, const char* text, QWidget* buddy)
{
    auto* l = new QLabel(text ? QString::fromUtf8(text) : QString(), parent);
    if (buddy)
        l->setObjectName(QStringLiteral("lbl") + buddy->objectName().mid(3));
    l->setBuddy(buddy);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(true);
    return b;
}

void makeDefaultAndCancel(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton)
{
    if (defaultButton)
        defaultButton->setDefault(true);
    new KeyButtons(window, defaultButton, cancelButton);
}

void onChange(QWidget* box, std::function<void()> fn)
{
    if (auto* le = qobject_cast<QLineEdit*>(box))
        QObject::connect(le, &QLineEdit::textChanged, le, [fn] { fn(); });
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(box))
        QObject::connect(pe, &QPlainTextEdit::textChanged, pe, [fn] { fn(); });
}

void limitLength(QPlainTextEdit* box, int max)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, max] {
        const QString text = box->toPlainText();
        if (text.size() <= max)
            return;
        QTextCursor cursor = box->textCursor();
        const int position = qMin(cursor.position(), max);
        box->setPlainText(text.left(max));
        cursor = box->textCursor();
        cursor.setPosition(position);
        box->setTextCursor(cursor);
    });
}

void limitToColumns(QWidget* window, const Recordset& rs)
{
    if (!rs.isOpen())
        return;
    for (QWidget* w : modEditUtil::TextBoxes(window)) {
        auto* le = qobject_cast<QLineEdit*>(w);
        if (!le || le->objectName().size() <= 3)
            continue;
        const int col = rs.fieldIndex(le->objectName().mid(3));
        if (col < 0)
            continue;
        const int size = rs.field(col).definedSize;
        SetMaxLength(le, size < kLongColumn ? size : 0);
    }
}

void showChild(QWidget* window)
{
    const QSize size = window->size();
    QMdiSubWindow* frame = ShowChild(window);
    if (!frame) {
        window->setFixedSize(size);
        return;
    }
    const Qt::WindowFlags fixed = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                  | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (frame->windowFlags() != fixed) {
        frame->setWindowFlags(fixed);
        frame->show();
        if (frame->layout())
            frame->layout()->activate();
        const QSize border = frame->size() - window->size();
        frame->setFixedSize(size + border);
        frame->move(0, 0);
    }
}

void closeWindow(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

} // namespace vl::editorkit
