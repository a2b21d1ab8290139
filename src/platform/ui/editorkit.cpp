/*
 * Builds the boxes, buttons and layouts of the editor windows and wires their keys, typing limits,
 * child frames and life cycle. Three event filters do the key work. PlainTextLimit trims a user's
 * edit of a several-line box that goes past its limit. KeyButtons turns an Enter or Esc that the
 * focused control left unused into a click of the window's button. TabPageKeys pages a tab widget
 * from a filter on the whole application. EditorLife runs Cancel, Delete, Close and unload under
 * Trap through std::function hooks that the window fills; RecordEditor fills those hooks with
 * modEditUtil calls on one recordset and keeps the mode those calls read and change.
 */
#include "platform/ui/editorkit.h"

#include "platform/errorlog.h"
#include "platform/messages.h"
#include "platform/textrules.h"
#include "platform/ui/editengine.h"
#include "platform/ui/placement.h"
#include "platform/ui/textfit.h"
#include "platform/ui/textboxfilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace vl::editorkit {

namespace {

// A several-line box takes at most its limit of characters (rules::
// kLongTextLength unless limitLength set another): what an edit of the user
// (a key, a paste) would add beyond them is dropped at once. A text the
// program writes (SetBoxText) stays whole, also when it is longer: the user
// may then shorten it but not lengthen it.
class PlainTextLimit : public QObject {
public:
    // The limiter is owned by the box, so it goes with it.
    explicit PlainTextLimit(QPlainTextEdit* box) : QObject(box), m_box(box)
    {
        // contentsChange gives the edit's position and the count of units it added (the removed
        // count is ignored); m_end is the position just after the added text, and trim reads both
        // on the textChanged of the same edit.
        connect(box->document(), &QTextDocument::contentsChange, this, [this](int pos, int, int added) {
            m_end = pos + added;
            m_added = added;
        });
        connect(box, &QPlainTextEdit::textChanged, this, &PlainTextLimit::trim);
    }
    // The limit of the box, when limitLength set one.
    static constexpr const char* kMax = "vlMaxCharacters";

private:
    void trim()
    {
        const QString text = m_box->toPlainText();
        const qsizetype characters = rules::CharacterCount(text);
        // m_characters takes the new count on every change, program writes and deletions included,
        // so before is always the count just before this edit.
        const qsizetype before = std::exchange(m_characters, characters);
        const int added = std::exchange(m_added, 0);
        // Deletions and program writes are never trimmed.
        if (added <= 0 || modEditUtil::IsProgramWrite(m_box))
            return;
        const QVariant own = m_box->property(kMax);
        const qsizetype max = own.isValid() ? own.toInt() : rules::kLongTextLength;
        // The excess is measured against the larger of the limit and the previous count. Example:
        // limit 10, before 8, a paste of 5 gives 13 and an excess of 3. A program-written text of
        // 14 characters that the user lengthens by 1 gives 15 − 14 = 1, which is removed.
        const qsizetype excess = characters - std::max<qsizetype>(max, before);
        if (excess <= 0)
            return;
        // The added characters past the limit go, from the end of the edit.
        const int end = std::min<int>(m_end, int(text.size()));
        const int start = std::max(0, end - added);
        const QString segment = text.mid(start, end - start);
        // keep is the number of added characters that fit: 5 − 3 = 2 in the paste example.
        // LeftCharacters turns those characters back into QString units for the cursor position.
        const qsizetype keep = std::max<qsizetype>(0, rules::CharacterCount(segment) - excess);
        QTextCursor c(m_box->document());
        c.setPosition(start + int(rules::LeftCharacters(segment, keep).size()));
        c.setPosition(end, QTextCursor::KeepAnchor);
        // The removal raises textChanged again with nothing added, which only records the new
        // count.
        c.removeSelectedText();
    }

    QPlainTextEdit* m_box;
    qsizetype m_characters = 0;
    int m_end = 0;
    int m_added = 0;
};

// Filters the key presses that reach the window itself, which are those the focused child did not
// handle, and clicks the default button for Enter and the cancel button for Escape.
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
        // Shift, Ctrl or Alt leave the key to others; Enter on the keypad still counts.
        if (ke->modifiers() & ~(Qt::KeypadModifier))
            return false;
        QPushButton* target = nullptr;
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
            target = m_default;
        else if (ke->key() == Qt::Key_Escape)
            target = m_cancel;
        // No button was given, or it was deleted (its QPointer reads null): the key passes on.
        if (!target)
            return false;
        // When the button is off or hidden, Enter is swallowed and not passed on.
        if (target->isEnabled() && target->isVisible()) {
            target->click();
            return true;
        }
        // Escape with its button off goes on to the window: it closes.
        return ke->key() != Qt::Key_Escape;
    }

private:
    QWidget* m_window;
    QPointer<QPushButton> m_default;
    QPointer<QPushButton> m_cancel;
};
// Ctrl+Page Down and Ctrl+Page Up of a tabbed window; seen before the
// control with the focus (a grid would page its rows).
class TabPageKeys : public QObject {
public:
    // The filter sits on the application, so it sees the key before the focused control does; it
    // is owned by the tabs.
    explicit TabPageKeys(QTabWidget* tabs) : QObject(tabs), m_tabs(tabs) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        if ((ke->key() != Qt::Key_PageDown && ke->key() != Qt::Key_PageUp) ||
            (ke->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // Only keys meant for the tab widget or a control inside it act, and only when there are
        // at least two pages.
        if (!w || !m_tabs->isVisible() || (w != m_tabs && !m_tabs->isAncestorOf(w)) || m_tabs->count() < 2)
            return false;
        const int n = m_tabs->count();
        // Stepping by n − 1 goes back one page without a negative remainder. Example: 4 pages,
        // current 0, Page Up tries pages 3, 2, then 1.
        const int step = ke->key() == Qt::Key_PageDown ? 1 : n - 1;
        // Disabled pages are skipped; when no other page is enabled the current one stays.
        for (int i = 1; i < n; ++i) {
            const int page = (m_tabs->currentIndex() + step * i) % n;
            if (m_tabs->isTabEnabled(page)) {
                m_tabs->setCurrentIndex(page);
                break;
            }
        }
        // The key is used up even when no page changed.
        return true;
    }

private:
    QTabWidget* m_tabs;
};
} // namespace

void tabPageKeys(QTabWidget* tabs)
{
    new TabPageKeys(tabs);
}

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    TextBoxFilter::of(box); // typed text passes the shared filter
    return box;
}

QPlainTextEdit* textEdit(QWidget* parent, const char* name)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus instead of typing a tab character; the limiter is owned by the box.
    box->setTabChangesFocus(true);
    new PlainTextLimit(box);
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

QRadioButton* radioButton(QWidget* parent, const char* name, const char* caption)
{
    return named(new QRadioButton(QString::fromUtf8(caption), parent), name);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption)
{
    return named(new QCheckBox(QString::fromUtf8(caption), parent), name);
}

QPushButton* placedButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                          int height)
{
    // place sets the same objectName again and the geometry, converted from twips.
    return placed(button(parent, name, caption), QString::fromLatin1(name), left, top, width, height);
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Taking the focus never makes a button the default: Enter stays with
    // the window's default button.
    b->setAutoDefault(false);
    return b;
}

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// The grid has no parent; the caller installs it through layout(). m_row is the next empty row.
FieldGrid::FieldGrid(QWidget* parent) : m_parent(parent), m_grid(new QGridLayout)
{
    m_grid->setVerticalSpacing(3);
}

QLineEdit* FieldGrid::line(const char* name, const char* text)
{
    QLineEdit* box = lineEdit(m_parent, name);
    m_grid->addWidget(caption(m_parent, text, box), m_row, 0);
    // The box spans columns 1 to 3.
    m_grid->addWidget(box, m_row, 1, 1, 3);
    ++m_row;
    return box;
}

QLineEdit* FieldGrid::pair(const char* name1, const char* caption1, const char* name2, const char* caption2)
{
    QLineEdit* a = lineEdit(m_parent, name1);
    QLineEdit* b = lineEdit(m_parent, name2);
    m_grid->addWidget(caption(m_parent, caption1, a), m_row, 0);
    m_grid->addWidget(a, m_row, 1);
    m_grid->addWidget(caption(m_parent, caption2, b), m_row, 2);
    m_grid->addWidget(b, m_row, 3);
    ++m_row;
    return a;
}

QLineEdit* FieldGrid::narrow(const char* name, const char* text, int maxWidth)
{
    QLineEdit* box = lineEdit(m_parent, name);
    box->setMaximumWidth(maxWidth);
    m_grid->addWidget(caption(m_parent, text, box), m_row, 0);
    m_grid->addWidget(box, m_row, 1);
    ++m_row;
    return box;
}

void FieldGrid::finish()
{
    // The empty row after the last one takes the spare height.
    m_grid->setRowStretch(m_row, 1);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);
}

void place(QWidget* widget, const QString& name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

void makeDefaultAndCancel(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton)
{
    // A null default button leaves the window without one; the key filter is owned by the window.
    if (defaultButton)
        defaultButton->setDefault(true);
    new KeyButtons(window, defaultButton, cancelButton);
}

void onChange(QWidget* box, std::function<void()> fn)
{
    // Widgets of other kinds get no connection. The box is the connection's context, so the
    // connection ends with the box, and fn is copied into the lambda.
    if (auto* le = qobject_cast<QLineEdit*>(box))
        QObject::connect(le, &QLineEdit::textChanged, le, [fn] { fn(); });
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(box))
        QObject::connect(pe, &QPlainTextEdit::textChanged, pe, [fn] { fn(); });
}

void limitLength(QPlainTextEdit* box, int max)
{
    // trim reads the property at each user edit, so a new limit applies from the next edit and a
    // longer text already present stays.
    box->setProperty(PlainTextLimit::kMax, max);
}

void limitToColumns(QWidget* window, const Recordset& rs)
{
    // A closed recordset leaves every box as it is.
    if (!rs.isOpen())
        return;
    for (QWidget* w : modEditUtil::TextBoxes(window)) {
        auto* le = qobject_cast<QLineEdit*>(w);
        // Only line boxes whose names are longer than three characters count; the first three
        // characters are dropped unchecked, so "txtCity" looks up column "City".
        if (!le || le->objectName().size() <= 3)
            continue;
        const int col = rs.fieldIndex(le->objectName().mid(3));
        if (col < 0)
            continue;
        const int size = rs.field(col).definedSize;
        // Columns at or above kLongColumnSize get 0, which SetMaxLength takes as no limit.
        SetMaxLength(le, size < rules::kLongColumnSize ? size : 0);
    }
}

void showChild(QWidget* window)
{
    if (QMdiArea* area = clientArea()) {
        // The window is fitted to its text within the client area less 8 by 30 pixels.
        ui::FitToText(window, area->viewport()->size() - QSize(8, 30));
        // Contents set since the window was sized (a long name) widen it.
        const bool framed = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        // A window that already has a frame is fitted with no bound.
        ui::FitToLayout(window, framed ? QSize() : area->viewport()->size() - QSize(8, 30));
    }
    QSize size = window->size();
    if (QMdiArea* area = clientArea())
        size = size.boundedTo(area->viewport()->size() - QSize(8, 30));
    // Whether a frame existed is read before ShowChild, which makes one.
    const bool created = !qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QMdiSubWindow* frame = ShowChild(window, kFixedChildFrame);
    if (!frame) {
        // Without a frame the window itself is fixed at the bounded size.
        window->setFixedSize(size);
        return;
    }
    // A window shown again keeps its frame's size and position.
    if (created) {
        if (frame->layout())
            frame->layout()->activate();
        // The layout is activated first so the frame's size includes its border. Example: frame
        // 420 by 330, window 400 by 300, gives a border of 20 by 30 that is added to the bounded
        // size.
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

bool meetsRequirements(const QString& unit, const QString& procedure, std::initializer_list<Requirement> checks,
                       const std::function<void()>& beforeFocus)
{
    bool ok = false;
    Trap(unit, procedure, [&] {
        // Checks are taken in list order, and only the first failed one is reported.
        for (const Requirement& c : checks) {
            if (!c.failed)
                continue;
            ShowWarning(QString::fromUtf8(c.prompt), QString::fromUtf8(c.title));
            if (beforeFocus)
                beforeFocus();
            if (c.box)
                c.box->setFocus();
            return;
        }
        // ok is set only after every check passed; an error trapped before this point leaves it
        // false.
        ok = true;
    });
    return ok;
}

void setRowEditorState(bool editing, bool hasRows, const QString& noun, std::initializer_list<QWidget*> boxes,
                       QPushButton* newButton, QPushButton* editSave, QPushButton* cancelDelete)
{
    for (QWidget* w : boxes)
        w->setEnabled(editing);
    newButton->setEnabled(!editing);
    editSave->setText((editing ? QStringLiteral("&Save ") : QStringLiteral("&Edit ")) + noun);
    cancelDelete->setText(editing ? QStringLiteral("&Cancel") : QString(QStringLiteral("&Delete ") + noun));
    editSave->setEnabled(editing || hasRows);
    cancelDelete->setEnabled(editing || hasRows);
}

bool abandonChanges()
{
    return AskYesNo(QStringLiteral("Abandon Changes?"), QStringLiteral("Confirm Cancel"));
}

// The editor life cycle.

EditorLife::EditorLife(QWidget* window, const char* unit) : m_window(window), m_unit(QString::fromLatin1(unit)) {}

void EditorLife::cancel()
{
    Trap(m_unit, QStringLiteral("cmdCancel_Click"), [&] {
        // Without an isDirty hook Cancel goes straight to leaveEdit. If the user declines to
        // abandon, the window stays in its mode.
        if (isDirty && isDirty()) {
            if (abandonChanges() && abandon)
                abandon();
        } else if (leaveEdit) {
            leaveEdit();
        }
    });
}

void EditorLife::remove()
{
    Trap(m_unit, QStringLiteral("cmdDelete_Click"), [&] {
        // Without a deleteName hook Delete does nothing.
        const std::optional<QString> name = deleteName ? deleteName() : std::nullopt;
        if (!name)
            return;
        if (!AskDeleteYesNo(QStringLiteral("Delete ") + *name + QStringLiteral("?"), QStringLiteral("Confirm Record Delete")))
            return;
        // The window stays open when deleteRecord is unset or answers false.
        if (deleteRecord && deleteRecord())
            closeWindow(m_window);
    });
}

void EditorLife::close()
{
    Trap(m_unit, QStringLiteral("cmdClose_Click"), [&] { closeWindow(m_window); });
}

bool EditorLife::unload()
{
    // The answer starts true: only the user keeping changes holds the window open, and release is
    // then skipped.
    bool close = true;
    Trap(m_unit, QStringLiteral("Form_Unload"), [&] {
        if (isDirty && isDirty() && !abandonChanges()) {
            close = false;
            return;
        }
        if (release)
            release();
    });
    return close;
}

void EditorLife::closeEvent(QCloseEvent* event)
{
    if (unload())
        event->accept();
    else
        event->ignore();
}

EditorLife::Buttons EditorLife::recordButtons(QWidget* parent, const std::function<void()>& save)
{
    const Buttons b{button(parent, "cmdSave", "&Save"), button(parent, "cmdDelete", "&Delete"),
                    button(parent, "cmdCancel", "Ca&ncel")};
    // The window is the context of each connection, so the clicks stop reaching the hooks once it
    // is gone; save is copied into its lambda.
    QObject::connect(b.save, &QPushButton::clicked, m_window, [save] { save(); });
    QObject::connect(b.remove, &QPushButton::clicked, m_window, [this] { remove(); });
    QObject::connect(b.cancel, &QPushButton::clicked, m_window, [this] { cancel(); });
    return b;
}

QPushButton* EditorLife::closeButton(QWidget* parent)
{
    QPushButton* b = button(parent, "cmdClose", "&Close");
    QObject::connect(b, &QPushButton::clicked, m_window, [this] { close(); });
    return b;
}

RecordEditor::RecordEditor(QWidget* window, const char* unit, Recordset& rs) : EditorLife(window, unit), m_rs(rs)
{
    // The hooks run the engine on m_rs with the mode kept here; deleteName and deleteRecord are
    // left to the window.
    isDirty = [this] { return modEditUtil::IsDirty(m_window, m_rs, mode); };
    abandon = [this] {
        // Clearing first empties the unbound boxes too, and also the bound ones when there is no
        // current row, because LoadData then leaves their text.
        modEditUtil::ClearData(m_window, m_rs, mode);
        modEditUtil::LoadData(m_window, m_rs, mode);
        if (afterLoad)
            afterLoad();
        if (afterAbandon)
            afterAbandon();
    };
    // Nothing is reloaded here, because this runs only when the boxes were not dirty.
    leaveEdit = [this] {
        mode = EditorMode::View;
        modEditUtil::ConfigControls(m_window, m_rs, mode);
    };
    release = [this] { m_rs.close(); };
}

void RecordEditor::clear()
{
    modEditUtil::ClearData(m_window, m_rs, mode);
}

void RecordEditor::start(bool isNew)
{
    // NewRecord keeps the boxes' text, so a window starting fresh clears them first. afterLoad
    // runs in both cases.
    if (isNew)
        modEditUtil::NewRecord(m_window, m_rs, mode);
    else
        modEditUtil::LoadData(m_window, m_rs, mode);
    if (afterLoad)
        afterLoad();
}

void RecordEditor::changed()
{
    // Program writes to a box run this too, which is why the engine's fill procedures set the mode
    // again.
    modEditUtil::MarkChanged(mode);
    modEditUtil::ConfigControls(m_window, m_rs, mode);
}

bool RecordEditor::save()
{
    modEditUtil::SaveData(m_window, m_rs, mode);
    if (mode != EditorMode::View)
        return false; // refused or failed
    // afterLoad runs only after a save that returned the editor to view mode.
    if (afterLoad)
        afterLoad();
    return true;
}

} // namespace vl::editorkit
