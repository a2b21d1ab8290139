#pragma once
// The text boxes of a shooter window (the editor and the pop-up) bound to
// the columns of the shooter's joined row: box txt + column name, matched
// case-blind. This is the two windows' own copy of the edit rules: edit
// modes 0 view, 1 edit, 2 new; loading ends in view mode; an empty box is
// stored as Null; the dirty test; the full-name rule. Each window keeps one
// and reports through its own unit name.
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

    int mode = 0; // 0 view, 1 edit, 2 new
    // The window's SetEnableStates; run after every mode change.
    std::function<void()> setEnableStates;

    // LoadShooterData: fills the bound boxes from the row, sets their
    // maximum lengths, ends in mode 0.
    void load();
    // SaveShooterData: validates, writes (creating a new shooter's rows),
    // mode 0 on success. Answers true when the shooter was written; with the
    // key of a new shooter in newKey.
    bool save(QString* newKey = nullptr);
    // ClearShooterData: every box empty, mode 0.
    void clear();
    // NewShooterRecord: mode 2.
    void newRecord();
    // The dirty test: mode 1, a bound box differs from the row; mode 2, a
    // box holds text; mode 0, never.
    bool isDirty() const;
    // ValidateData: last and first name required.
    bool validate();

private:
    void dataChanged();
    void rebuildFullName();
    QString columnOf(const QLineEdit* box) const;

    QWidget* m_form;
    QString m_unit;
    QList<QLineEdit*> m_boxes;
    std::optional<shooterdata::ShooterRow> m_row;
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
