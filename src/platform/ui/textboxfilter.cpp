/*
 * Controls what reaches a line edit by text: an event filter on the box catches key presses,
 * context menus and input-method commits, and sends their text through filtered (surrogate pairs,
 * control characters, the character filter) and then fitted (the length cap) before it is inserted
 * or put back into the event. The filter is a child of its box and is made only through of(),
 * which first looks for one among the box's direct children. SetMaxLength, LimitTyping and
 * MaxLength reach it through of().
 */
#include "platform/ui/textboxfilter.h"

#include "platform/textrules.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>
#include <memory>

namespace vl {

// As the box's child the filter is destroyed with it, and of() can find it again among the box's
// direct children.
TextBoxFilter::TextBoxFilter(QLineEdit* box) : QObject(box), m_box(box)
{
    box->installEventFilter(this);
    // Dropped text would pass neither the filter nor the limit.
    box->setAcceptDrops(false);
}

TextBoxFilter* TextBoxFilter::of(QLineEdit* box, bool create)
{
    if (!box)
        return nullptr;
    if (auto* f = box->findChild<TextBoxFilter*>(QString(), Qt::FindDirectChildrenOnly))
        return f;
    return create ? new TextBoxFilter(box) : nullptr;
}

QString TextBoxFilter::filtered(const QString& text) const
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        // Both halves must pass the filter (a non-null answer), but the original pair is kept:
        // what the filter answers for either half is not used.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A character beyond the first plane passes whole, or not at all.
            const QChar low = text.at(++i);
            if (!m_filter || (!m_filter(c).isNull() && !m_filter(low).isNull()))
                out.append(c).append(low);
            continue;
        }
        // A lone half of a pair is no character: it would join with the
        // text around it.
        if (c.isSurrogate())
            continue;
        // Codes below 32 and 127 (DEL) are dropped unless setPassControls(true) was called.
        if (!m_passControls && (c.unicode() < 32 || c.unicode() == 127))
            continue;
        if (m_filter)
            c = m_filter(c);
        // A filter may answer a null QChar to drop the character, or a surrogate, which alone
        // would be half a pair; both are left out.
        if (!c.isNull() && !c.isSurrogate())
            out.append(c);
    }
    return out;
}

QString TextBoxFilter::fitted(const QString& text) const
{
    if (m_maxLength <= 0)
        return text;
    // The room left is the cap less what stays after the selection is replaced. Limit 10, text of
    // 12 characters with 3 selected: kept 9, cap 12, so 3 fit; text of 5 with nothing selected: 5
    // fit.
    const qsizetype length = rules::CharacterCount(m_box->text());
    const qsizetype kept = length - rules::CharacterCount(m_box->selectedText());
    // A text already longer than the limit may shrink but never grow.
    const qsizetype cap = std::max<qsizetype>(m_maxLength, length);
    return rules::LeftCharacters(text, std::max<qsizetype>(0, cap - kept));
}

void TextBoxFilter::insertFiltered(const QString& text)
{
    const QString f = fitted(filtered(text));
    if (!f.isEmpty())
        m_box->insert(f);
}

bool TextBoxFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ContextMenu && type != QEvent::InputMethod)
        return false;
    // Events still reach the filter while the box is being destroyed: once its
    // destructor has started it is no longer a line edit, and is left alone.
    if (watched != m_box || !qobject_cast<QLineEdit*>(watched) || m_box->isReadOnly())
        return false;
    switch (type) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Pasting is done here, so clipboard text is filtered and cut; returning true keeps the
        // box's own paste from running.
        if (ke->matches(QKeySequence::Paste)) {
            insertFiltered(QGuiApplication::clipboard()->text());
            return true;
        }
        const QString typed = ke->text();
        if (typed.isEmpty() || typed.front().unicode() < 32 || typed.front().unicode() == 127)
            return false; // editing and shortcut keys work as usual
        const QString f = fitted(filtered(typed));
        // Text that passes unchanged is left to the box's own key handling.
        if (f == typed)
            return false;
        // Nothing passed: the key is swallowed without inserting anything.
        if (!f.isEmpty())
            m_box->insert(f);
        return true;
    }
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(event);
        std::unique_ptr<QMenu> menu(m_box->createStandardContextMenu());
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QLatin1String("edit-paste")) {
                // The box's own paste connection is cut from the action and replaced by a filtered
                // insert; the menu is deleted once exec returns.
                a->disconnect(SIGNAL(triggered(bool)));
                connect(a, &QAction::triggered, this,
                        [this] { insertFiltered(QGuiApplication::clipboard()->text()); });
            }
        }
        menu->exec(ce->globalPos());
        return true;
    }
    case QEvent::InputMethod: {
        auto* ie = static_cast<QInputMethodEvent*>(event);
        const QString commit = ie->commitString();
        if (!commit.isEmpty()) {
            const QString f = fitted(filtered(commit));
            // The commit is rewritten in place and the event passed on, so the input method's
            // replacement range still applies.
            if (f != commit)
                ie->setCommitString(f, ie->replacementStart(), ie->replacementLength());
        }
        return false;
    }
    default:
        return false;
    }
}

void SetMaxLength(QLineEdit* box, int maxLength)
{
    if (!box)
        return;
    // A zero or negative limit clears the limit of an existing filter and makes no new one.
    if (maxLength <= 0) {
        if (auto* f = TextBoxFilter::of(box, false))
            f->setMaxLength(0);
        return;
    }
    TextBoxFilter::of(box)->setMaxLength(maxLength);
}

void LimitTyping(QLineEdit* box, int maxLength)
{
    SetMaxLength(box, maxLength);
    // With no limit and no filter from before there is no filter, so nothing changes for pasted
    // controls.
    if (auto* f = TextBoxFilter::of(box, false))
        f->setPassControls(true);
}

int MaxLength(QLineEdit* box)
{
    auto* f = TextBoxFilter::of(box, false);
    return f ? f->maxLength() : 0;
}

} // namespace vl
