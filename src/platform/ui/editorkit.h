#pragma once
// What the editor windows share: making their boxes and buttons, the default
// and cancel keys of a child window, typing limits, the child frame, the
// checks of ValidateData, and the life cycle of an editor (Cancel, Delete,
// Close and the question when a window with changes closes).
#include "platform/recordset.h"
#include "platform/ui/editengine.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

class QCheckBox;
class QCloseEvent;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace vl::editorkit {

QLineEdit* lineEdit(QWidget* parent, const char* name);
// Several lines with a vertical scroll bar, for long text: it takes at most
// rules::kLongTextLength characters (platform/textrules.h).
QPlainTextEdit* textEdit(QWidget* parent, const char* name);
// The label of a box (an empty label for a null caption).
QLabel* caption(QWidget* parent, const char* text, QWidget* buddy);
QPushButton* button(QWidget* parent, const char* name, const char* caption);
// Such a button at a position and size given in twips.
QPushButton* placedButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                          int height);
// A named option button and check box with their captions.
QRadioButton* radioButton(QWidget* parent, const char* name, const char* caption);
QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption);
// A sunken label that shows a value; name is its objectName.
QLabel* valueLabel(QWidget* parent, const char* name);
// Names the widget (its objectName) and answers it.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
// Names the widget and places it at a position and size given in twips.
void place(QWidget* widget, const QString& name, int left, int top, int width, int height);
template <typename W>
W* placed(W* widget, const QString& name, int left, int top, int width, int height)
{
    place(widget, name, left, top, width, height);
    return widget;
}

// Captioned boxes, one row under the other, in a grid of four columns: a
// caption and its box across the other three, or two captions with a box
// each. The boxes are made in the order the rows are added.
class FieldGrid {
public:
    explicit FieldGrid(QWidget* parent);
    QGridLayout* layout() const { return m_grid; }
    // A box across the row.
    QLineEdit* line(const char* name, const char* caption);
    // Two boxes side by side; answers the first.
    QLineEdit* pair(const char* name1, const char* caption1, const char* name2, const char* caption2);
    // A box in the first box column only, at most maxWidth pixels wide.
    QLineEdit* narrow(const char* name, const char* caption, int maxWidth);
    // The rows keep their height, and the two box columns share the width.
    void finish();

private:
    QWidget* m_parent;
    QGridLayout* m_grid;
    int m_row = 0;
};

// Enter presses the default button and Esc the cancel button (when they are
// enabled) unless the box with the focus uses the key itself; a button with
// the focus is pressed by Space, and Enter there presses the default button.
// Esc while the cancel button is off closes the window (see beginChildWindow).
void makeDefaultAndCancel(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton);

// Ctrl+Page Down and Ctrl+Page Up anywhere in the tabs show the next and
// the previous page, round past the ends (Ctrl+Tab stays the main window's,
// which steps through its child windows).
void tabPageKeys(QTabWidget* tabs);

// Runs fn on every change of the box's text, the program's own included.
void onChange(QWidget* box, std::function<void()> fn);
// A several-line box never holds more than max characters.
void limitLength(QPlainTextEdit* box, int max);
// Limits the typing of every line box bound to a column of rs ("txt" and the
// column's name) to the column's defined size; long columns get no limit.
void limitToColumns(QWidget* window, const Recordset& rs);

// Opens the window as a child of the main window at the top left of its
// client area, with a fixed border: no minimise or maximise box.
void showChild(QWidget* window);
// Closes the window and its child frame; the window's close handler may refuse.
void closeWindow(QWidget* window);

// One check of a window's ValidateData: when it failed, the warning is shown
// and its box gets the focus.
struct Requirement {
    QWidget* box;
    bool failed;
    const char* prompt;
    const char* title;
};
// Warns about the first failed check and puts the focus in its box
// (beforeFocus runs first, to bring the box into view); true when none failed.
// Errors are reported under the window's unit and procedure (ValidateData).
bool meetsRequirements(const QString& unit, const QString& procedure, std::initializer_list<Requirement> checks,
                       const std::function<void()>& beforeFocus = {});

// The buttons and boxes of a row editor under a grid (New, Edit/Save and
// Cancel/Delete buttons). While a row is edited its boxes are on, New is off
// and the other two read "&Save <noun>" and "&Cancel"; otherwise the boxes are
// off, New on, and the other two read "&Edit <noun>" and "&Delete <noun>",
// on only when the grid has rows.
void setRowEditorState(bool editing, bool hasRows, const QString& noun, std::initializer_list<QWidget*> boxes,
                       QPushButton* newButton, QPushButton* editSave, QPushButton* cancelDelete);

// "Abandon Changes?": true when the user lets the changes go.
bool abandonChanges();

// The life cycle every editor window shares. The window says what its own
// parts do; each step traps its errors and reports them under the window's
// unit and the procedure name the window has always had.
class EditorLife {
public:
    EditorLife(QWidget* window, const char* unit);

    // True when the boxes hold changes that are not saved.
    std::function<bool()> isDirty;
    // Cancel, after the user agreed to let the changes go.
    std::function<void()> abandon;
    // Cancel with nothing to let go.
    std::function<void()> leaveEdit;
    // The name the delete question shows; nothing when there is no record to
    // delete (Delete then does nothing).
    std::function<std::optional<QString>()> deleteName;
    // Deletes the record; true when the window closes after it.
    std::function<bool()> deleteRecord;
    // The window goes: it lets go of its records.
    std::function<void()> release;

    // cmdCancel_Click: changes are dropped only after "Abandon Changes?".
    void cancel();
    // cmdDelete_Click: asks "Delete <name>?", deletes, closes the window.
    void remove();
    // cmdClose_Click.
    void close();
    // Form_Unload: false when the window holds changes the user keeps.
    bool unload();
    // The window's close event: accepted when unload lets it go.
    void closeEvent(QCloseEvent* event);

    // The record's buttons on parent: "&Save" (cmdSave) runs save, "&Delete"
    // (cmdDelete) remove and "Ca&ncel" (cmdCancel) cancel.
    struct Buttons {
        QPushButton* save;
        QPushButton* remove;
        QPushButton* cancel;
    };
    Buttons recordButtons(QWidget* parent, const std::function<void()>& save);
    // "&Close" (cmdClose) on parent: runs close.
    QPushButton* closeButton(QWidget* parent);

protected:
    QWidget* const m_window;
    const QString m_unit;
};

// An editor whose boxes the edit engine binds to one recordset (see
// editengine.h): it keeps the edit mode, and its dirty test, Cancel and
// release run through the engine. The window still names what Delete shows
// and does.
class RecordEditor : public EditorLife {
public:
    RecordEditor(QWidget* window, const char* unit, Recordset& rs);

    EditorMode mode = EditorMode::View;
    // After the boxes were loaded or saved (the window's typing limits).
    std::function<void()> afterLoad;
    // After Cancel loaded the stored record again.
    std::function<void()> afterAbandon;

    // Every box empty, view mode.
    void clear();
    // A new record, or the stored one in the boxes.
    void start(bool isNew);
    // A box changed: edit mode unless new, and the buttons follow.
    void changed();
    // Saves the boxes; true when they were saved (view mode).
    bool save();

private:
    Recordset& m_rs;
};

} // namespace vl::editorkit
