#pragma once
// modEditUtil: the record edit engine shared by the editor windows.
//
// An editor is a QWidget that owns an updatable Recordset positioned on the
// record being edited and keeps its own edit mode (an EditorMode) that it
// passes to the procedures here that change it. The engine reaches the rest
// of the editor by name:
//  - every text box (QLineEdit or QPlainTextEdit) named "txt" + a column name
//    is bound to that column of the recordset (names compared without regard
//    to case); boxes whose name names no column are left alone except by
//    ClearData and the new-record test of IsDirty;
//  - three buttons named cmdDelete, cmdSave and cmdCancel;
//  - a public function `Q_INVOKABLE bool ValidateData()` (or a public slot of
//    that name) that answers true when the boxes may be saved and shows its
//    own messages when not.
// The editor itself sets edit mode when the user first changes a box in view
// mode (its change handlers run also when the program sets a box, which is
// why every procedure that fills boxes ends by setting the mode again).
//
// Every procedure traps its own errors and reports them under "modEditUtil"
// and its own name.
#include "platform/recordset.h"
#include "platform/ui/textboxfilter.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vl {

// What an editor window is doing with its record: showing it, editing it, or
// filling in a new one. The numbers are the ones the windows always used.
enum class EditorMode { View = 0, Edit = 1, New = 2 };

namespace modEditUtil {

// cmdDelete enabled in view mode; cmdSave and cmdCancel in edit and new mode;
// any other mode leaves the buttons as they are.
void ConfigControls(QWidget* frm, Recordset& rs, EditorMode lEditMode);
// Edit mode: a bound box differs from its column's current value (exact text
// comparison). New mode: any text box of the window holds text.
bool IsDirty(QWidget* frm, Recordset& rs, EditorMode lEditMode);
// Fills the bound boxes from the stored current row (changes left pending by
// a failed save are abandoned; a box keeps its text when there is no current
// row), limits their typing to the column's defined size below
// rules::kLongColumnSize (platform/textrules.h), then view mode.
void LoadData(QWidget* frm, Recordset& rs, EditorMode& lEditMode);
// Asks ValidateData, writes the bound boxes into the current row (a new row in
// new mode; an empty box stores Null) and stores it in one transaction, then
// view mode. In edit mode a box still holding its loaded text is not written,
// so the stored value stays exactly as it was. A refusal or a failure leaves
// the mode as it was; a failed new row stays pending and the next save
// completes that same row.
void SaveData(QWidget* frm, Recordset& rs, EditorMode& lEditMode);
// Empties every text box of the window, then view mode.
void ClearData(QWidget* frm, Recordset& rs, EditorMode& lEditMode);
// New mode; the boxes keep their text.
void NewRecord(QWidget* frm, Recordset& rs, EditorMode& lEditMode);

// What a change the user makes to a box does to the mode: view and edit
// mode become edit mode, a new record stays new. True when the editor is in
// edit mode afterwards.
bool MarkChanged(EditorMode& mode);

// The dirty test of any set of boxes. Edit mode: a box whose stored text
// (nothing for a box bound to no value) differs from its own; new mode: a
// box holds text; any other mode: never. Stops at the first changed box.
bool BoxesDirty(EditorMode mode, const QList<QWidget*>& boxes,
                const std::function<std::optional<QString>(const QWidget*)>& storedText);

// The text boxes of a window: its QLineEdit and QPlainTextEdit children, not
// counting the inner editors of spin boxes, date editors and combo boxes.
QList<QWidget*> TextBoxes(QWidget* frm);
QString BoxText(const QWidget* box);
// Shows a stored text whole: no typing limit cuts it.
void SetBoxText(QWidget* box, const QString& text);
// Whether the program is writing the box's text (SetBoxText) at this moment.
bool IsProgramWrite(const QWidget* box);
// True when every box holds text its column takes (platform/textrules.h;
// a several-line box holds long text); otherwise the first that does not is
// named by its caption in the warning "Invalid Text", gets the focus, and
// the answer is false.
bool BoxesHoldText(QWidget* frm, const QList<QWidget*>& boxes);

} // namespace modEditUtil

} // namespace vl
