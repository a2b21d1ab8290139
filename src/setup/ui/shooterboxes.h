#pragma once
// The text boxes of a shooter window (the editor and the pop-up) bound to
// the columns of the shooter's joined row: box txt + column name, matched
// case-blind. The row is no recordset, so the boxes keep the edit rules
// themselves, with the edit engine's modes, change rule and dirty test:
// loading ends in view mode; an empty box is stored as Null; the full-name
// rule. Each window keeps one and reports through its own unit name.
#include "platform/ui/editengine.h"
#include "platform/ui/editorkit.h"
#include "setup/shooterdata.h"

#include <QLineEdit>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace vl {

class ShooterBoxes {
public:
    ShooterBoxes(QWidget* form, const char* unit);

    // A label and its box, placed in twips (height 285).
    QLineEdit* addBox(const QString& caption, const QString& name, int left, int top, int width,
                      int labelLeft = 120);
    // The full name at the top, then the five name boxes one under the
    // other from firstTop on.
    void addNameBoxes(int firstTop);
    // Rebuilds the full name from the five name boxes whenever one changes.
    void connectBoxes();
    QLineEdit* box(const QString& column) const; // by column name, case-blind
    const QList<QLineEdit*>& boxes() const { return m_boxes; }

    // The window's shooter row ("recordset").
    // Reads the shooter's row; no row when no Shooter row has the key.
    void open(const QString& gShooterKey);
    void openNone();
    bool hasRow() const { return m_row.has_value(); }
    QString key() const { return m_row ? m_row->key : QString(); }
    QString storedText(const QString& column) const { return m_row ? m_row->text(column) : QString(); }

    EditorMode mode = EditorMode::View;
    // The window's SetEnableStates; run after every mode change.
    std::function<void()> setEnableStates;

    // LoadShooterData: fills the bound boxes from the row, sets their
    // maximum lengths, ends in view mode.
    void load();
    // SaveShooterData: validates, writes (creating a new shooter's rows),
    // view mode on success. Answers true when the shooter was written; with the
    // key of a new shooter in newKey.
    bool save(QString* newKey = nullptr);
    // ClearShooterData: every box empty, view mode.
    void clear();
    // NewShooterRecord: new mode.
    void newRecord();
    // The dirty test: edit mode, a bound box differs from the row; new mode,
    // a box holds text; view mode, never.
    bool isDirty() const;
    // ValidateData: last and first name required.
    bool validate();
    const QString& unit() const { return m_unit; }

private:
    void dataChanged();
    void modeChanged();
    void rebuildFullName();
    QString columnOf(const QWidget* box) const;

    QWidget* m_form;
    QString m_unit;
    QList<QLineEdit*> m_boxes;
    std::optional<shooterdata::ShooterRow> m_row;
};

// What the shooter editor and the shooter pop-up share besides their boxes:
// the procedures over the boxes, named as the windows name them, and Cancel.
// Each window says which of its buttons a mode enables.
class ShooterEditor {
public:
    bool ValidateData() { return m_boxes.validate(); }
    // The window's buttons for the edit mode (any other mode leaves them).
    void SetEnableStates();
    void LoadShooterData() { m_boxes.load(); }
    void ClearShooterData() { m_boxes.clear(); }
    void NewShooterRecord() { m_boxes.newRecord(); }
    EditorMode editMode() const { return m_boxes.mode; }

protected:
    ShooterEditor(QWidget* form, const char* unit);
    ~ShooterEditor() = default;
    virtual void enableButtons(EditorMode mode) = 0;

    ShooterBoxes m_boxes;
    // Cancel asks before it drops changes; leaving the edit ends in view mode.
    editorkit::EditorLife m_life;
};

// The typing limit of a box bound to a column: the column's text width, the
// characters of the widest value a whole-number column holds, 0 (none) for
// long text and other kinds. A stored value longer than the limit still
// loads whole (the shared text-box filter never cuts what the program sets).
int ShooterBoxLimit(const FieldInfo& field);

// Typed and pasted characters: digits only; lower-case a-z turned upper case.
void AttachDigitKeyFilter(QLineEdit* box);
void AttachUpperCaseKey(QLineEdit* box);

} // namespace vl
