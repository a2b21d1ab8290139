/*
 * Binds a form's text boxes to the current row of a Recordset by object name: a box named with a
 * three-letter prefix and a field name shows that field. LoadData fills the boxes and puts the
 * form in View mode, the caller marks changes through MarkChanged and can ask IsDirty, and
 * SaveData validates, writes the changed boxes and stores the row in a transaction. The EditorMode
 * passed by reference is the state these calls share, and ConfigControls follows each switch of it
 * by enabling Delete, or Save and Cancel. Each routine runs its body through Trap under this
 * unit's name.
 */
#include "platform/ui/editengine.h"

#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/messages.h"
#include "platform/textrules.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace vl {

namespace {
constexpr const char* Unit = "modEditUtil";
// Raised when a form lacks ValidateData or one of its three buttons.
constexpr int NoSuchMember = 438;

// The column a box is bound to, or -1: its name less the three-letter prefix.
int boundColumn(const QWidget* box, const Recordset& rs)
{
    // For example "txtCity" looks up the field "City"; a name of three characters or fewer binds
    // to nothing.
    const QString name = box->objectName();
    if (name.size() <= 3)
        return -1;
    return rs.fieldIndex(name.mid(3));
}

void requireOpen(const Recordset& rs)
{
    if (!rs.isOpen())
        raise(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

// The caption a user reads beside the box (its buddy label), else its column.
QString captionOf(QWidget* frm, QWidget* box)
{
    // The first buddy label with text wins, its mnemonic marks dropped ("&Name" reads "Name");
    // without one, the object name less its prefix is used.
    for (QLabel* l : frm->findChildren<QLabel*>()) {
        if (l->buddy() == box && !l->text().isEmpty())
            return l->text().remove(QLatin1Char('&'));
    }
    return box->objectName().mid(3);
}

bool callValidateData(QWidget* frm)
{
    bool ok = false;
    // The form must declare ValidateData as an invokable method returning bool, or the call fails
    // and the error is raised.
    if (!QMetaObject::invokeMethod(frm, "ValidateData", Qt::DirectConnection, Q_RETURN_ARG(bool, ok)))
        raise(NoSuchMember, QStringLiteral("Object doesn't support this property or method"));
    return ok;
}
} // namespace

namespace modEditUtil {

QList<QWidget*> TextBoxes(QWidget* frm)
{
    QList<QWidget*> out;
    if (!frm)
        return out;
    // Every line edit and plain-text edit below the form counts, at any depth, except the line
    // edits that a spin box or combo box holds as its direct child; a null form gives an empty
    // list.
    for (QWidget* w : frm->findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w))
            continue;
        QWidget* parent = w->parentWidget();
        if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent))
            continue;
        out.append(w);
    }
    return out;
}

QString BoxText(const QWidget* box)
{
    if (auto* le = qobject_cast<const QLineEdit*>(box))
        return le->text();
    if (auto* pe = qobject_cast<const QPlainTextEdit*>(box))
        return pe->toPlainText();
    // Any other widget reads as empty text.
    return {};
}

namespace {
const char* const kProgramWrite = "vlProgramWrite";
}

// A plain-text edit is marked while the program writes it, so its change handlers can tell through
// IsProgramWrite that the user typed nothing; a line edit needs no mark because setText does not
// emit textEdited.
void SetBoxText(QWidget* box, const QString& text)
{
    if (auto* le = qobject_cast<QLineEdit*>(box)) {
        le->setText(text);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(box)) {
        pe->setProperty(kProgramWrite, true);
        pe->setPlainText(text);
        // An invalid QVariant removes the dynamic property, so IsProgramWrite reads false again.
        pe->setProperty(kProgramWrite, QVariant());
    }
}

bool IsProgramWrite(const QWidget* box)
{
    return box->property(kProgramWrite).toBool();
}

void ConfigControls(QWidget* frm, Recordset& /*rs*/, EditorMode lEditMode)
{
    Trap(Unit, "ConfigControls", [&] {
        // View enables Delete and disables Save and Cancel; Edit and New do the reverse; any other
        // mode leaves the buttons as they are.
        bool deleteOn = false;
        if (lEditMode == EditorMode::View)
            deleteOn = true;
        else if (lEditMode != EditorMode::Edit && lEditMode != EditorMode::New)
            return;
        const struct {
            const char* name;
            bool enabled;
        } buttons[] = {{"cmdDelete", deleteOn}, {"cmdSave", !deleteOn}, {"cmdCancel", !deleteOn}};
        for (const auto& b : buttons) {
            QWidget* w = frm ? frm->findChild<QWidget*>(QString::fromLatin1(b.name)) : nullptr;
            // A missing button raises after the ones listed before it have already been set.
            if (!w)
                raise(NoSuchMember, QStringLiteral("Object doesn't support this property or method"));
            w->setEnabled(b.enabled);
        }
    });
}

bool MarkChanged(EditorMode& mode)
{
    // A new record stays new (answers false); any other mode becomes Edit and answers true.
    if (mode == EditorMode::New)
        return false;
    mode = EditorMode::Edit;
    return true;
}

bool BoxesDirty(EditorMode mode, const QList<QWidget*>& boxes,
                const std::function<std::optional<QString>(const QWidget*)>& storedText)
{
    // In Edit a box counts only when its stored text differs from what it shows; a box with no
    // stored text is ignored. In New any box holding text counts; other modes are never dirty.
    if (mode == EditorMode::Edit) {
        for (QWidget* box : boxes) {
            const std::optional<QString> stored = storedText(box);
            if (stored && BoxText(box) != *stored)
                return true;
        }
    } else if (mode == EditorMode::New) {
        for (QWidget* box : boxes)
            if (!BoxText(box).isEmpty())
                return true;
    }
    return false;
}

bool IsDirty(QWidget* frm, Recordset& rs, EditorMode lEditMode)
{
    bool dirty = false;
    Trap(Unit, "IsDirty", [&] {
        if (lEditMode == EditorMode::Edit)
            requireOpen(rs);
        dirty = BoxesDirty(lEditMode, TextBoxes(frm), [&rs](const QWidget* box) -> std::optional<QString> {
            const int col = boundColumn(box, rs);
            if (col < 0)
                return std::nullopt;
            return DefaultText(rs.value(col));
        });
    });
    return dirty;
}

void LoadData(QWidget* frm, Recordset& rs, EditorMode& lEditMode)
{
    Trap(Unit, "LoadData", [&] {
        requireOpen(rs);
        // Loading shows what is stored: changes left pending by a failed save
        // are abandoned.
        if (rs.editPending())
            rs.cancelUpdate();
        // At BOF or EOF the boxes keep their text and only their length limits are set.
        const bool hasRow = !rs.bof() && !rs.eof();
        for (QWidget* box : TextBoxes(frm)) {
            const int col = boundColumn(box, rs);
            if (col < 0)
                continue;
            const int size = rs.field(col).definedSize;
            try {
                // Only line edits for columns shorter than the long-column size get a limit; the
                // other boxes stay unlimited.
                if (auto* le = qobject_cast<QLineEdit*>(box); le && size < rules::kLongColumnSize)
                    SetMaxLength(le, size);
                if (hasRow)
                    SetBoxText(box, DefaultText(rs.value(col)));
            } catch (const AppError&) {
                // A box that cannot take its value keeps what it had.
            }
        }
    });
    // Filling the boxes ran their change handlers: the record is unchanged.
    lEditMode = EditorMode::View;
    ConfigControls(frm, rs, lEditMode);
}

bool BoxesHoldText(QWidget* frm, const QList<QWidget*>& boxes)
{
    for (QWidget* box : boxes) {
        // The second argument tells the rules whether the box takes several lines; the first box
        // with a fault is warned of as "Caption fault." and takes the focus.
        const QString fault = rules::TextFault(BoxText(box), qobject_cast<QPlainTextEdit*>(box) != nullptr);
        if (fault.isEmpty())
            continue;
        ShowWarning(QStringLiteral("%1 %2.").arg(captionOf(frm, box), fault), QStringLiteral("Invalid Text"));
        box->setFocus();
        return false;
    }
    return true;
}

void SaveData(QWidget* frm, Recordset& rs, EditorMode& lEditMode)
{
    Trap(Unit, "SaveData", [&] {
        // ValidateData runs first; a false answer stops the save with nothing written and the mode
        // unchanged.
        if (!callValidateData(frm))
            return;
        requireOpen(rs);
        QList<QWidget*> bound;
        for (QWidget* box : TextBoxes(frm))
            if (boundColumn(box, rs) >= 0)
                bound << box;
        // Only boxes bound to a column are checked against the text rules.
        if (!BoxesHoldText(frm, bound))
            return;
        if (lEditMode == EditorMode::New) {
            // A new row left pending by a failed save is completed, never
            // stored as a row of its own.
            if (rs.editMode() != EditMode::Add)
                rs.addNew();
        } else if (lEditMode == EditorMode::View) {
            const QString msg = QStringLiteral("Invalid Edit Mode in SaveData. Contact Tech Support");
            LogError(msg);
            ShowWarning(msg, QStringLiteral("Invalid Edit Mode"));
        }
        // A new row writes every bound box, even one left empty, so each of its columns is set.
        const bool newRow = lEditMode == EditorMode::New;
        for (QWidget* box : TextBoxes(frm)) {
            const int col = boundColumn(box, rs);
            if (col < 0)
                continue;
            const QString text = BoxText(box);
            // A box the user left as loaded keeps the stored value exactly (a
            // stored text longer than the column now allows, a number whose
            // text form is rounded).
            if (!newRow && text == DefaultText(rs.value(col)))
                continue;
            // An empty box stores null rather than an empty string.
            rs.setValue(col, text.isEmpty() ? QVariant() : QVariant(text));
        }
        db::Transaction transaction;
        // The commit is reached only when update returns, and only then do the mode and the
        // buttons switch back to View.
        rs.update();
        transaction.commit();
        lEditMode = EditorMode::View;
        ConfigControls(frm, rs, lEditMode);
    });
}

void ClearData(QWidget* frm, Recordset& rs, EditorMode& lEditMode)
{
    Trap(Unit, "ClearData", [&] {
        // Every text box is emptied, bound to a column or not; the recordset itself is not
        // touched.
        for (QWidget* box : TextBoxes(frm))
            SetBoxText(box, QString());
        lEditMode = EditorMode::View;
        ConfigControls(frm, rs, lEditMode);
    });
}

void NewRecord(QWidget* frm, Recordset& rs, EditorMode& lEditMode)
{
    Trap(Unit, "NewRecord", [&] {
        // Only the mode and the buttons change: the boxes keep their text, and no row is added
        // until SaveData.
        lEditMode = EditorMode::New;
        ConfigControls(frm, rs, lEditMode);
    });
}

} // namespace modEditUtil

} // namespace vl
