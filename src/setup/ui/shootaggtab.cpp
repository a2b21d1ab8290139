/*
 * Builds and runs the Aggs tab of the shoot editor. It shows a grid over m_rsAgg, the agg's type,
 * date, match count and warmup boxes, and three buttons whose roles follow m_editMode. reset
 * empties the tab, prepare fills the type list and grid defaults, and open binds the shoot's aggs;
 * shootStartChanged and shootEndChanged keep the agg date within the shoot's dates. New or Edit
 * Agg fills the boxes, and Save Agg validates, writes through InsertAgg or UpdateAgg and reopens
 * the grid. Cancel abandons the edit, Delete removes the selected agg, and m_changed makes Cancel
 * ask only after a change.
 */
#include "setup/ui/shootaggtab.h"

#include "platform/errorlog.h"
#include "platform/keyfilters.h"
#include "platform/messages.h"
#include "platform/recordsetutil.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/keyedlists.h"
#include "platform/ui/keyfilterattach.h"
#include "setup/ui/shootkeyedboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>

namespace vl {
namespace {

using editorkit::named;

// Errors are reported under the editor's name, whichever tab raised them.
const char* const kUnit = "frmShoot";


// Month and day without leading zeros and a four-digit year; an invalid date gives an empty
// string, so the delete prompt then shows only the description.
QString shortDate(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("M/d/yyyy")) : QString();
}

// Draws a column's cells centred.
class CentredDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Runs the base setup first, so only the alignment is overridden.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }
};

} // namespace

ShootAggTab::ShootAggTab(const DatePicker* shootStart, const DatePicker* shootEnd, QWidget* parent)
    : QWidget(parent), m_shootStart(shootStart), m_shootEnd(shootEnd)
{
    auto* a = new QGridLayout(this);
    auto label = [](const QString& text) { return new QLabel(text); };
    dbgAgg = named(new DbGrid, "dbgAgg");
    // One delegate serves every centred column; it is parented to the grid, so it lives as long as
    // the grid.
    m_centred = new CentredDelegate(dbgAgg);
    dbgAgg->installEventFilter(this);
    cboAggType = named(new QComboBox, "cboAggType");
    dtpAggDate = named(new DatePicker, "dtpAggDate");
    txtMatches = named(new QLineEdit, "txtMatches");
    // One character with a digit filter, so a match count runs from 0 to 9.
    txtMatches->setMaxLength(1);
    ui::AttachKeyFilter(txtMatches, DigitKeyFilter);
    chkWarmup = named(new QCheckBox(QStringLiteral("Includes Warmup")), "chkWarmup");
    cmdNewAgg = named(new QPushButton(QStringLiteral("New Agg")), "cmdNewAgg");
    cmdEditSaveAgg = named(new QPushButton(QStringLiteral("&Edit Agg")), "cmdEditSaveAgg");
    cmdCancelDeleteAgg = named(new QPushButton(QStringLiteral("&Delete Agg")), "cmdCancelDeleteAgg");
    a->addWidget(dbgAgg, 0, 0, 1, 4);
    a->addWidget(label(QStringLiteral("Agg Type")), 1, 0);
    a->addWidget(cboAggType, 1, 1, 1, 3);
    a->addWidget(label(QStringLiteral("Agg Date")), 2, 0);
    a->addWidget(dtpAggDate, 2, 1);
    a->addWidget(chkWarmup, 2, 2, 1, 2);
    a->addWidget(label(QStringLiteral("Number of Matches (not including warmup)")), 3, 0, 1, 2);
    a->addWidget(txtMatches, 3, 2);
    a->addLayout(buttonRow({cmdNewAgg, cmdEditSaveAgg, cmdCancelDeleteAgg}), 4, 0, 1, 4);
    a->setRowStretch(0, 1);
    a->setColumnStretch(3, 1);

    // A type pick goes through cboAggType_Click, which may also fill in a match count; the other
    // boxes only mark the agg changed.
    connect(cboAggType, &QComboBox::currentIndexChanged, this, [this] { cboAggType_Click(); });
    connect(chkWarmup, &QCheckBox::toggled, this, [this] { m_changed = true; });
    connect(dtpAggDate, &DatePicker::userChanged, this, [this] { m_changed = true; });
    connect(txtMatches, &QLineEdit::textChanged, this, [this] { m_changed = true; });
    connect(cmdNewAgg, &QPushButton::clicked, this, [this] { cmdNewAgg_Click(); });
    connect(cmdEditSaveAgg, &QPushButton::clicked, this, [this] { cmdEditSaveAgg_Click(); });
    connect(cmdCancelDeleteAgg, &QPushButton::clicked, this, [this] { cmdCancelDeleteAgg_Click(); });
}

void ShootAggTab::reset()
{
    // Signals are blocked so that clearing the match and warmup boxes does not set m_changed.
    const QSignalBlocker b1(cboAggType), b2(txtMatches), b3(chkWarmup);
    m_shootKey.clear();
    m_editMode = EditorMode::View;
    m_changed = false;
    m_loadedAggKey.clear();
    txtMatches->clear();
    chkWarmup->setChecked(false);
    // Date limits left from a previous shoot are dropped; shootStartChanged and shootEndChanged
    // set them again.
    dtpAggDate->clearMinimumDate();
    dtpAggDate->clearMaximumDate();
    // The grid is unbound before the recordset closes, as in openAggs and release.
    dbgAgg->setDataSource(nullptr);
    m_rsAgg.close();
}

void ShootAggTab::prepare(const QDate& today)
{
    SetGridDefaults(dbgAgg);
    dtpAggDate->setDate(today);
    // Fills the type combo and the parallel key list m_aggTypeKeys, which selectedKey and
    // SelectComboKey use to map between a combo entry and its key.
    shootboxes::loadCombo(cboAggType, m_aggTypeKeys, [] { return AggTypeChoices(); });
}

void ShootAggTab::shootStartChanged()
{
    // A new shoot start also moves the agg date to it, so the date is not left before the new
    // minimum.
    dtpAggDate->setMinimumDate(m_shootStart->date());
    dtpAggDate->setDate(m_shootStart->date());
}

void ShootAggTab::shootEndChanged()
{
    // Only the upper limit changes; the date shown is left as it is.
    dtpAggDate->setMaximumDate(m_shootEnd->date());
}

void ShootAggTab::release()
{
    dbgAgg->setDataSource(nullptr);
    m_rsAgg.close();
}

// A closed recordset counts as empty, so configControls disables Edit and Delete before any shoot
// is open.
bool ShootAggTab::isEmpty() const
{
    return !m_rsAgg.isOpen() || IsRecordsetEmpty(m_rsAgg);
}

// Opens the agg recordset of the shoot (none for an empty key) in place of
// the one read before, and binds the grid to it.
void ShootAggTab::openAggs(const QString& gShootKey)
{
    m_shootKey = gShootKey;
    // The grid lets go of the recordset before it closes and is bound again once it is reopened.
    dbgAgg->setDataSource(nullptr);
    m_rsAgg.close();
    OpenShootAggs(m_rsAgg, gShootKey);
    dbgAgg->setDataSource(&m_rsAgg);
}

void ShootAggTab::open(const QString& gShootKey)
{
    // Errors carry the name UpdateAggs. The date format and column setup follow the opening
    // because they look columns up by name in the grid just bound.
    Trap(kUnit, "UpdateAggs", [&] {
        openAggs(gShootKey);
        const int date = dbgAgg->columnIndex(QStringLiteral("AggDate"));
        if (date >= 0)
            dbgAgg->setNumberFormat(date, QStringLiteral("MM/DD/YYYY"));
        SetupAggGrid();
    });
}

void ShootAggTab::SetupAggGrid()
{
    Trap(kUnit, "SetupAggGrid", [&] {
        // Key columns are hidden; a column the recordset lacks is found as -1 and skipped.
        for (const char* hidden : {"gAggKey", "gShootKey", "gAggTypeKey"}) {
            const int c = dbgAgg->columnIndex(QString::fromLatin1(hidden));
            if (c >= 0)
                dbgAgg->setColumnVisible(c, false);
        }
        const struct {
            const char* field;
            const char* caption;
            bool centred;
        } columns[] = {{"AggDate", "Date", true},        {"Description", "Description", false},
                       {"Distance", "Dist", true},       {"Shots", "Shots", true},
                       {"MatchCount", "MatchCount", false}, {"Warmup", "Warmup", false}};
        for (const auto& c : columns) {
            const int col = dbgAgg->columnIndex(QString::fromLatin1(c.field));
            if (col < 0)
                continue;
            dbgAgg->setColumnCaption(col, QString::fromLatin1(c.caption));
            // The grid has no alignment of its own: a column delegate centres
            // the cells (a check box column is centred by the grid).
            if (c.centred)
                dbgAgg->view()->setItemDelegateForColumn(col, m_centred);
        }
        // Warmup shows as a check box, which the grid centres itself, so that column gets no
        // delegate.
        const int warmup = dbgAgg->columnIndex(QStringLiteral("Warmup"));
        if (warmup >= 0)
            dbgAgg->setCheckBox(warmup, true);
        fitAggColumns();
        dbgAgg->rebind();
    });
}

void ShootAggTab::fitAggColumns()
{
    if (m_rsAgg.isOpen())
        SetProportionalColumnWidths(this, dbgAgg, m_rsAgg);
}

bool ShootAggTab::eventFilter(QObject* watched, QEvent* event)
{
    // The widths follow the grid's width once the layout has given it one.
    if (watched == dbgAgg && event->type() == QEvent::Resize)
        fitAggColumns();
    return QWidget::eventFilter(watched, event);
}

// Unlike open, this only reopens and refits: captions, hidden columns and the date format are not
// set again here.
void ShootAggTab::refresh(const QString& gShootKey)
{
    Trap(kUnit, "RefreshAggGrid", [&] {
        openAggs(gShootKey);
        // The widths were shared out for the rows read before: an agg added
        // to a shoot without one shows its date whole.
        fitAggColumns();
    });
}

void ShootAggTab::configControls()
{
    Trap(kUnit, "ConfigAggControls", [&] {
        // New and Edit both count as editing: the boxes are on, New Agg is off, and the other two
        // buttons become Save Agg and Cancel.
        const bool editing = m_editMode == EditorMode::Edit || m_editMode == EditorMode::New;
        const bool haveAggs = !isEmpty();
        for (QWidget* w : std::initializer_list<QWidget*>{cboAggType, dtpAggDate, txtMatches, chkWarmup})
            w->setEnabled(editing);
        cmdNewAgg->setEnabled(!editing);
        if (editing) {
            cmdEditSaveAgg->setText(QStringLiteral("&Save Agg"));
            cmdCancelDeleteAgg->setText(QStringLiteral("&Cancel"));
            cmdEditSaveAgg->setEnabled(true);
            cmdCancelDeleteAgg->setEnabled(true);
        } else {
            cmdEditSaveAgg->setText(QStringLiteral("&Edit Agg"));
            cmdCancelDeleteAgg->setText(QStringLiteral("&Delete Agg"));
            // Outside editing, Edit and Delete need at least one agg row.
            cmdEditSaveAgg->setEnabled(haveAggs);
            cmdCancelDeleteAgg->setEnabled(haveAggs);
        }
        dbgAgg->setEnabled(haveAggs);
    });
}

void ShootAggTab::ClearAggData()
{
    Trap(kUnit, "ClearAggData", [&] {
        // Order matters: clearing the type may fire cboAggType_Click, which puts 5 into an empty
        // match box and sets m_changed; the match box is cleared and m_changed reset after it,
        // undoing both.
        cboAggType->setCurrentIndex(-1);
        // A new agg starts on the shoot's first day.
        dtpAggDate->setDate(m_shootStart->date());
        chkWarmup->setChecked(false);
        txtMatches->clear();
        m_loadedAggKey.clear();
        m_changed = false;
        configControls();
    });
}

void ShootAggTab::LoadAggData()
{
    Trap(kUnit, "LoadAggData", [&] {
        // With no selected grid row, the tab warns and stays in View mode.
        if (dbgAgg->row() < 0) {
            ShowWarning(QStringLiteral("You must select an Agg to edit."), QStringLiteral("Selection Required"));
            return;
        }
        const AggRow row = AggFromRow(m_rsAgg);
        // Selecting the type may fire cboAggType_Click; the match count set below and the reset of
        // m_changed override what that handler did.
        SelectComboKey(cboAggType, row.agg.aggTypeKey, m_aggTypeKeys);
        // An agg without a valid date keeps whatever date the picker showed.
        if (row.agg.aggDate.isValid())
            dtpAggDate->setDate(row.agg.aggDate);
        chkWarmup->setChecked(row.agg.warmup);
        txtMatches->setText(row.agg.matchCount);
        m_loadedAggKey = row.aggKey;
        m_changed = false;
        m_editMode = EditorMode::Edit;
        configControls();
    });
}

// Gathers the boxes in the order AggFields takes them: type key, date, match count text and
// warmup.
AggFields ShootAggTab::fields() const
{
    return AggFields{shootboxes::selectedKey(cboAggType, m_aggTypeKeys), dtpAggDate->date(), txtMatches->text(),
                     chkWarmup->isChecked()};
}

// Maps the field named by a refused rule to the box that should get the focus; a field not on this
// tab gives nullptr.
QWidget* ShootAggTab::control(ShootField field) const
{
    switch (field) {
    case ShootField::AggType:
        return cboAggType;
    case ShootField::AggDate:
        return dtpAggDate;
    case ShootField::MatchCount:
        return txtMatches;
    default:
        return nullptr;
    }
}

bool ShootAggTab::ValidateAggData()
{
    // ok stays false if Trap catches an error, so SaveAggData writes nothing then.
    bool ok = false;
    Trap(kUnit, "ValidateAggData", [&] {
        const AggFields a = fields();
        // AggRuleFailure receives the shoot's start and end dates along with the agg's fields.
        if (const auto failure = AggRuleFailure(a, m_shootStart->date(), m_shootEnd->date())) {
            shootboxes::warnRefused(*failure, control(failure->focus));
            return;
        }
        // Some counts need a yes from the user; a no puts the focus back in the match box and
        // refuses the save.
        if (MatchCountNeedsConfirmation(a.matchCount) &&
            !AskYesNo(MatchCountQuestion(a.matchCount), QStringLiteral("Confirm Match Count"))) {
            txtMatches->setFocus();
            return;
        }
        ok = true;
    });
    return ok;
}

void ShootAggTab::SaveAggData()
{
    Trap(kUnit, "SaveAggData", [&] {
        if (!ValidateAggData())
            return;
        const AggFields a = fields();
        if (m_editMode == EditorMode::New) {
            InsertAgg(m_shootKey, a);
        } else {
            // The agg that Edit Agg loaded, wherever the grid has moved since.
            if (m_loadedAggKey.isEmpty())
                vl::raise(err::NoCurrentRecord, QStringLiteral("No current record."));
            UpdateAgg(m_loadedAggKey, m_shootKey, a);
        }
        // The grid is reopened for the shoot so the new or changed agg shows.
        refresh(m_shootKey);
        m_editMode = EditorMode::View;
        // The focused widget is taken before ClearAggData disables the boxes, to compare it with
        // the focus afterwards.
        QWidget* focus = QApplication::focusWidget();
        ClearAggData();
        // The agg's boxes are off now: a focus that was in one (and is now
        // nowhere, or still there) goes on to the next control that takes it.
        QWidget* now = QApplication::focusWidget();
        if (focus && isAncestorOf(focus) && !focus->isEnabled() && (!now || now == focus)) {
            // Walks the focus chain from the old focus, stops if it comes back round to it, and
            // takes the first enabled, visible, tab-focusable widget inside this tab.
            for (QWidget* w = focus->nextInFocusChain(); w && w != focus; w = w->nextInFocusChain())
                if (w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && isAncestorOf(w)) {
                    w->setFocus(Qt::TabFocusReason);
                    break;
                }
        }
    });
}

void ShootAggTab::cmdNewAgg_Click()
{
    Trap(kUnit, "cmdNewAgg_Click", [&] {
        // The mode is set before ClearAggData so that its configControls call enables the boxes
        // for the new agg.
        m_editMode = EditorMode::New;
        ClearAggData();
        cboAggType->setFocus();
    });
}

void ShootAggTab::cmdEditSaveAgg_Click()
{
    Trap(kUnit, "cmdEditSaveAgg_Click", [&] {
        if (m_editMode == EditorMode::View)
            LoadAggData();
        else
            SaveAggData();
    });
}

void ShootAggTab::cmdCancelDeleteAgg_Click()
{
    Trap(kUnit, "cmdCancelDeleteAgg_Click", [&] {
        // While editing, the button cancels: an unchanged agg is left at once, and a changed one
        // only after the user agrees.
        if (m_editMode == EditorMode::Edit || m_editMode == EditorMode::New) {
            if (m_changed && !editorkit::abandonChanges())
                return;
            m_editMode = EditorMode::View;
            ClearAggData();
            return;
        }
        // In View mode the button removes the grid's selected agg after confirmation.
        if (dbgAgg->row() < 0) {
            ShowWarning(QStringLiteral("You must select an Agg to remove."), QStringLiteral("Selection Required"));
            return;
        }
        const AggRow row = AggFromRow(m_rsAgg);
        const QString prompt = QStringLiteral("Remove Agg ") + row.description + QLatin1Char(' ') +
                               shortDate(row.agg.aggDate) + QStringLiteral("?");
        if (!AskDeleteYesNo(prompt, QStringLiteral("Confirm Agg Removal")))
            return;
        DeleteAgg(row.aggKey);
        // The recordset is queried again and the grid rebound so the removed agg disappears;
        // configControls then disables Edit and Delete if no agg remains.
        m_rsAgg.requery();
        dbgAgg->rebind();
        m_editMode = EditorMode::View;
        configControls();
    });
}

void ShootAggTab::cboAggType_Click()
{
    Trap(kUnit, "cboAggType_Click", [&] {
        // A type pick fills an empty match count with 5 and keeps a count already typed; either
        // way the agg counts as changed.
        if (txtMatches->text().isEmpty())
            txtMatches->setText(QStringLiteral("5"));
        m_changed = true;
    });
}

} // namespace vl
