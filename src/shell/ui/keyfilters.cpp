/*
 * Filters what a line edit accepts. A KeyFilter is owned by the edit and watches its key presses
 * and context menu. Each typed or pasted character goes through a function that answers one of
 * three things: the character to insert, the same code to let the edit handle the key, or zero or
 * less to drop it. Paste from the keyboard and from the context menu both go through
 * pasteFiltered, which filters the clipboard text before inserting it. AttachKeyFilter creates the
 * filter.
 */
#include "shell/ui/keyfilters.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace vl::ui {

// The filter is parented to the edit, so it is destroyed with it.
KeyFilter::KeyFilter(QLineEdit* edit, KeyFilterFunction filter) : QObject(edit), m_edit(edit), m_filter(std::move(filter))
{
    edit->installEventFilter(this);
    edit->setAcceptDrops(false); // dropped text would pass by the filter
}

QString KeyFilter::filtered(const QString& text) const
{
    QString out;
    for (const QChar c : text) {
        // Answers outside 1..0xFFFF, and backspace (8), are left out: an answer of 0 drops the
        // character, and 'a' answered with 65 becomes 'A'.
        const int code = m_filter(c.unicode());
        if (code > 0 && code < 0x10000 && code != 8)
            out += QChar(char16_t(code));
    }
    return out;
}

void KeyFilter::pasteFiltered()
{
    // A read-only edit gets nothing pasted.
    if (m_edit->isReadOnly())
        return;
    const QString text = filtered(QApplication::clipboard()->text());
    if (!text.isEmpty())
        m_edit->insert(text);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Paste is checked first so the edit's own paste, which would skip the filter, never sees
        // the shortcut.
        if (ke->matches(QKeySequence::Paste)) {
            pasteFiltered();
            return true;
        }
        const QString text = ke->text();
        // Keys that do not carry exactly one character of text, such as the arrow keys, take the
        // edit's normal path.
        if (text.size() != 1)
            return false;
        const int code = text[0].unicode();
        if (code < 32 && code != 8)
            return false; // Enter, Escape, Tab and the editing shortcuts
        if (code == 127)
            return false; // Delete
        const int answer = m_filter(code);
        // When the filter answers the same code, the edit inserts the key itself.
        if (answer == code)
            return false;
        // Any other answer consumes the key: a valid answer is inserted in its place, while an
        // invalid one or backspace leaves the text unchanged.
        if (answer > 0 && answer < 0x10000 && answer != 8 && !m_edit->isReadOnly())
            m_edit->insert(QString(QChar(char16_t(answer))));
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        auto* ce = static_cast<QContextMenuEvent*>(event);
        // The standard menu is built again for each request, and its Paste action is rewired to
        // pasteFiltered.
        QMenu* menu = m_edit->createStandardContextMenu();
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QLatin1String("edit-paste")) {
                // This drops the edit's own paste connection before the filtered one is added.
                a->disconnect();
                connect(a, &QAction::triggered, this, &KeyFilter::pasteFiltered);
            }
        }
        // The menu is deleted when it closes, since each request creates a new one.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(ce->globalPos());
        return true;
    }
    return false;
}

KeyFilter* AttachKeyFilter(QLineEdit* edit, KeyFilterFunction filter)
{
    return new KeyFilter(edit, std::move(filter));
}

} // namespace vl::ui
