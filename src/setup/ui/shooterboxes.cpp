/*
 * Binds a shooter window's line edits to the columns of one shooter row held in memory and keeps
 * the edit rules for them itself, matching a box to its column by the name after its three-letter
 * prefix, without case. Boxes are made by addBox or addNameBoxes, then connectBoxes hooks every
 * text change to the full-name rebuild and the change rule. open reads the row, load fills the
 * boxes from it, and save validates, inserts or updates, then reads the row back. The mode field
 * drives setEnableStates after each change, and ShooterEditor wires that callback and the dirty
 * test into its window's buttons and EditorLife.
 */
#include "setup/ui/shooterboxes.h"

#include "platform/errorlog.h"
#include "platform/keyfilters.h"
#include "platform/messages.h"
#include "platform/textrules.h"
#include "platform/ui/keyfilterattach.h"
#include "platform/ui/placement.h"
#include "platform/ui/textboxfilter.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

namespace vl {

namespace {

// The columns whose boxes feed the full name; a change in any of them rebuilds it.
const QStringList& nameColumns()
{
    static const QStringList names{QStringLiteral("FirstName"), QStringLiteral("MiddleName"),
                                   QStringLiteral("LastName"), QStringLiteral("Suffix"), QStringLiteral("NickName")};
    return names;
}

} // namespace

int ShooterBoxLimit(const FieldInfo& field)
{
    // Digit counts leave room for a leading minus: SmallInt's -32768 is 6 characters, BigInt's
    // -9223372036854775808 is 20.
    switch (field.type) {
    // A whole-number column is limited by the digits its values can have
    // (with a sign), not by its storage size in bytes.
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
        return 4;
    case DataType::SmallInt:
        return 6;
    case DataType::Integer:
        return 11; // -2147483648
    case DataType::BigInt:
        return 20;
    default:
        // Only VarWChar columns shorter than the long-column size take their defined size, so a
        // 50-character column allows 50; long, zero-sized and other kinds answer 0.
        if (field.type == DataType::VarWChar && field.definedSize > 0 && field.definedSize < rules::kLongColumnSize)
            return field.definedSize;
        return 0;
    }
}

void AttachDigitKeyFilter(QLineEdit* box)
{
    ui::AttachKeyFilter(box, DigitKeyFilter);
}

void AttachUpperCaseKey(QLineEdit* box)
{
    ui::AttachKeyFilter(box, UpperCaseKey);
}

ShooterBoxes::ShooterBoxes(QWidget* form, const char* unit) : m_form(form), m_unit(QString::fromLatin1(unit))
{
    // The window's measures are made for a small dialog font.
    QFont f = form->font();
    f.setPointSizeF(8.25);
    form->setFont(f);
}

QLineEdit* ShooterBoxes::addBox(const QString& caption, const QString& name, int left, int top, int width,
                                int labelLeft)
{
    // A caption ends a few pixels short of its box, so that its text never
    // touches the box (the window grows when a caption needs more).
    if (!caption.isEmpty())
        editorkit::placed(new QLabel(caption, m_form), QStringLiteral("lbl") + name.mid(3), labelLeft, top,
                          left - labelLeft - 90, 285);
    auto* box = editorkit::placed(new QLineEdit(m_form), name, left, top, width, 285);
    // Every box, captioned or not, joins m_boxes in creation order, the order that load, save and
    // the lookups walk.
    m_boxes.append(box);
    return box;
}

void ShooterBoxes::addNameBoxes(int firstTop)
{
    // The full name sits at top 120 whatever firstTop is.
    addBox(QStringLiteral("Name"), QStringLiteral("txtFullName"), 1200, 120, 5415);
    const struct {
        const char* caption;
        const char* name;
        int width;
    } names[] = {{"First Name", "txtFirstName", 5415}, {"Middle Name", "txtMiddleName", 5415},
                 {"Last Name", "txtLastName", 5415},   {"Suffix", "txtSuffix", 855},
                 {"Nick Name", "txtNickName", 5415}};
    int top = firstTop;
    for (const auto& n : names) {
        addBox(QString::fromLatin1(n.caption), QString::fromLatin1(n.name), 1200, top, n.width);
        // Each box sits 360 twips under the one before: from firstTop 480, Suffix, the fourth,
        // lands at 1560.
        top += 360;
    }
}

void ShooterBoxes::connectBoxes()
{
    for (QLineEdit* b : m_boxes) {
        TextBoxFilter::of(b); // typed text passes the shared filter
        // Decided once per box from its column; FullName is not among the name columns, so its own
        // changes never rebuild it.
        const bool isName = nameColumns().contains(columnOf(b), Qt::CaseInsensitive);
        QObject::connect(b, &QLineEdit::textChanged, m_form, [this, isName] {
            // The rebuild sets the full-name box's text, which emits its own textChanged and so
            // reaches dataChanged a second time.
            if (isName)
                rebuildFullName();
            dataChanged();
        });
    }
    // Read-only, the full name changes only through the rebuild, load and clear.
    if (QLineEdit* full = box(QStringLiteral("FullName")))
        full->setReadOnly(true);
}

QString ShooterBoxes::columnOf(const QWidget* b) const
{
    // Drops the three-letter prefix: txtLastName gives LastName.
    return b->objectName().mid(3);
}

QLineEdit* ShooterBoxes::box(const QString& column) const
{
    // A linear scan; when two boxes share a column, the one added first wins.
    for (QLineEdit* b : m_boxes)
        if (columnOf(b).compare(column, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

void ShooterBoxes::rebuildFullName()
{
    QLineEdit* full = box(QStringLiteral("FullName"));
    if (!full)
        return;
    // A name box that doesn't exist counts as empty text.
    auto t = [this](const char* c) {
        QLineEdit* b = box(QString::fromLatin1(c));
        return b ? b->text() : QString();
    };
    full->setText(shooterdata::BuildFullName(t("FirstName"), t("MiddleName"), t("LastName"), t("Suffix"),
                                             t("NickName")));
}

void ShooterBoxes::dataChanged()
{
    Trap(m_unit, QStringLiteral("DataChanged"), [&] {
        // The buttons are refreshed only when MarkChanged answers true for the current mode.
        if (modEditUtil::MarkChanged(mode) && setEnableStates)
            setEnableStates();
    });
}

void ShooterBoxes::modeChanged()
{
    if (setEnableStates)
        setEnableStates();
}

void ShooterBoxes::open(const QString& gShooterKey)
{
    // Dropped before the read, so if reading ends in an exception m_row stays empty rather than
    // holding the previous shooter.
    m_row.reset();
    m_row = shooterdata::LoadShooter(gShooterKey);
}

void ShooterBoxes::openNone()
{
    m_row.reset();
}

void ShooterBoxes::load()
{
    Trap(m_unit, QStringLiteral("LoadShooterData"), [&] {
        if (!m_row)
            return; // no current row: the boxes keep their text
        // The full name last, so that it shows the stored one rather than
        // the one rebuilt while the name boxes were filled.
        QList<QLineEdit*> order = m_boxes;
        if (QLineEdit* full = box(QStringLiteral("FullName"))) {
            order.removeOne(full);
            order.append(full);
        }
        for (QLineEdit* b : order) {
            const FieldInfo* f = shooterdata::FindShooterField(columnOf(b));
            // Boxes whose column is no shooter field are skipped and keep their text.
            if (!f)
                continue;
            // The limit holds for typing only: a stored value longer than
            // it shows whole.
            SetMaxLength(b, ShooterBoxLimit(*f));
            b->setText(m_row->text(f->name));
        }
    });
    // Set after Trap, whether or not there was a row to load.
    mode = EditorMode::View;
    modeChanged();
}

bool ShooterBoxes::validate()
{
    QLineEdit* last = box(QStringLiteral("LastName"));
    QLineEdit* first = box(QStringLiteral("FirstName"));
    if (!editorkit::meetsRequirements(
            m_unit, QStringLiteral("ValidateData"),
            {{last, last && last->text().isEmpty(), "You must provide a Last Name!", "Last Name Required"},
             {first, first && first->text().isEmpty(), "You must provide a First Name!", "First Name Required"}}))
        return false;
    // The shared box check runs only once both names are there.
    return modEditUtil::BoxesHoldText(m_form, QList<QWidget*>(m_boxes.begin(), m_boxes.end()));
}

bool ShooterBoxes::save(QString* newKey)
{
    if (!validate())
        return false;
    bool written = false;
    Trap(m_unit, QStringLiteral("SaveShooterData"), [&] {
        // Saving in view mode is reported, yet the write still goes ahead.
        if (mode == EditorMode::View) {
            const QString text = QStringLiteral("Invalid Edit Mode in SaveShooterData. Contact Tech Support");
            LogError(text);
            ShowWarning(text, QStringLiteral("Invalid Edit Mode"));
        }
        shooterdata::BoxTexts texts;
        for (QLineEdit* b : m_boxes)
            if (const FieldInfo* f = shooterdata::FindShooterField(columnOf(b)))
                texts.append({f->name, b->text()});
        // A new shooter, or boxes typed into a window that holds no row,
        // get their two rows under a new key in one transaction.
        if (mode == EditorMode::New || !m_row) {
            const QString key = shooterdata::InsertShooter(texts);
            // The row is read back by its new key, so a later save updates it and the dirty test
            // compares with what was written.
            m_row = shooterdata::LoadShooter(key);
            if (newKey)
                *newKey = key;
        } else {
            shooterdata::UpdateShooter(m_row->key, texts);
            m_row = shooterdata::LoadShooter(m_row->key);
        }
        written = true;
    });
    // The mode changes only on success; a failed check or write leaves the window in its edit.
    if (written) {
        mode = EditorMode::View;
        modeChanged();
    }
    return written;
}

void ShooterBoxes::clear()
{
    Trap(m_unit, QStringLiteral("ClearShooterData"), [&] {
        // The full name last: emptying a name box rebuilds it from the
        // others, blanks between empty parts included.
        QLineEdit* full = box(QStringLiteral("FullName"));
        for (QLineEdit* b : m_boxes)
            if (b != full)
                b->clear();
        if (full)
            full->clear();
    });
    mode = EditorMode::View;
    modeChanged();
}

void ShooterBoxes::newRecord()
{
    mode = EditorMode::New;
    modeChanged();
}

bool ShooterBoxes::isDirty() const
{
    bool dirty = false;
    Trap(m_unit, QStringLiteral("IsDirty"), [&] {
        const QList<QWidget*> boxes(m_boxes.begin(), m_boxes.end());
        dirty = modEditUtil::BoxesDirty(mode, boxes, [this](const QWidget* b) -> std::optional<QString> {
            const FieldInfo* f = shooterdata::FindShooterField(columnOf(b));
            // A box with no shooter field answers no value, as distinct from an empty stored text.
            if (!f)
                return std::nullopt;
            return storedText(f->name);
        });
    });
    return dirty;
}

ShooterEditor::ShooterEditor(QWidget* form, const char* unit) : m_boxes(form, unit), m_life(form, unit)
{
    // SetEnableStates ends in the virtual enableButtons, which must not run while the derived
    // window is still being built; the lambda only stores the call for later mode changes.
    m_boxes.setEnableStates = [this] { SetEnableStates(); };
    m_life.isDirty = [this] { return m_boxes.isDirty(); };
    m_life.leaveEdit = [this] {
        // Leaving the edit sets the mode directly and refreshes the buttons itself, without going
        // through modeChanged.
        m_boxes.mode = EditorMode::View;
        SetEnableStates();
    };
}

void ShooterEditor::SetEnableStates()
{
    Trap(m_boxes.unit(), QStringLiteral("SetEnableStates"), [&] {
        const EditorMode mode = m_boxes.mode;
        if (mode != EditorMode::View && mode != EditorMode::Edit && mode != EditorMode::New)
            return;
        enableButtons(mode);
    });
}

} // namespace vl
