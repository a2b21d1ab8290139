/*
 * Builds the Equipment List Entry window and moves its data through a fixed chain. load fills the
 * combination agg list, and selecting an entry runs lstComboAggs_Click. That handler prepares the
 * ranked results through PrepComboAggReport and binds them to the grid in LoadShooterList.
 * LoadEquipmentRecord then fills the equipment boxes from m_record for the grid's current row. Two
 * shared flags guard the handlers: m_loaded keeps grid signals from storing or loading while the
 * list or grid is rebound, and m_filling keeps programmatic box changes from marking the record
 * changed.
 */
#include "scoring/ui/equipmentlistwindow.h"

#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/recordsetutil.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/textboxfilter.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/keyedlists.h"
#include "platform/ui/listkeys.h"
#include "platform/ui/placement.h"
#include "scoring/comboaggreport.h"

#include <QCloseEvent>
#include <algorithm>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace vl {

namespace {

// Unit name under which Trap reports failures of this window.
const char* const kUnit = "frmEquipmentList";

} // namespace

frmEquipmentList::frmEquipmentList()
{
    beginChildWindow(this, "frmEquipmentList", "Equipment List Entry");

    // Positions and sizes are given as left, top, width and height in twips.
    lblMessage = editorkit::placed(new QLabel(this), QStringLiteral("lblMessage"), 120, 60, 11400, 1260);
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    editorkit::placed(new QLabel(QStringLiteral("Select a Combination Agg"), this),
                      QStringLiteral("lblComboAggsCaption"), 120, 1380, 3000, 270);
    lstComboAggs = editorkit::placed(new QListWidget(this), QStringLiteral("lstComboAggs"), 120, 1650, 3000, 1200);
    editorkit::placed(new QLabel(QStringLiteral("Competitor"), this), QStringLiteral("lblShooterNameCaption"), 3240,
                      1380, 3000, 270);
    lblShooterName = editorkit::placed(editorkit::valueLabel(this, "lblShooterName"), QStringLiteral("lblShooterName"), 3240, 1650,
                                       3000, 330);
    editorkit::placed(new QLabel(QStringLiteral("Rank"), this), QStringLiteral("lblRankCaption"), 3240, 2100, 600, 330);
    lblRank = editorkit::placed(editorkit::valueLabel(this, "lblRank"), QStringLiteral("lblRank"), 3900, 2100, 900, 330);

    dbgComboAggRank = new DbGrid(this);
    editorkit::place(dbgComboAggRank, QStringLiteral("dbgComboAggRank"), 120, 2970, 6120, 3150);
    dbgComboAggRank->addColumn(QStringLiteral("Rank"), QStringLiteral("Rank"));
    dbgComboAggRank->addColumn(QStringLiteral("GrandAgg"), QStringLiteral("Agg"));
    dbgComboAggRank->addColumn(QStringLiteral("ShooterName"), QStringLiteral("Shooter Name"));
    // Widths and the number format go by column index in the order the columns were added: 0 Rank,
    // 1 GrandAgg.
    dbgComboAggRank->setColumnWidth(0, 700);
    dbgComboAggRank->setColumnWidth(1, 1100);
    dbgComboAggRank->setNumberFormat(1, QStringLiteral("0.0000"));
    SetGridDefaults(dbgComboAggRank);

    // The thirteen boxes, two columns of captions and boxes. Rows, grid and
    // buttons are close enough for the window to fit the client area of the
    // main window in its first size.
    const QList<int> sizes = EquipmentColumnSizes();
    const QList<EquipmentField>& fields = EquipmentFields();
    for (int i = 0; i < fields.size(); ++i) {
        // The first seven fields fill the left column and the rest the right one: field 9 lands in
        // column 1, row 2, at left 6480 + 2640 = 9120 and top 1380 + 2 * 600 = 2580, with its box
        // 270 below the caption.
        const int column = i < 7 ? 0 : 1;
        const int row = i < 7 ? i : i - 7;
        const int left = 6480 + column * 2640;
        const int top = 1380 + row * 600;
        // Box names are txt plus the field's column, the same column text box() matches.
        const QString name = QStringLiteral("txt") + QLatin1String(fields[i].column);
        auto* caption = editorkit::placed(new QLabel(QLatin1String(fields[i].caption), this), name + QStringLiteral("Caption"),
                                          left, top, 2400, 270);
        auto* box = editorkit::placed(new QLineEdit(this), name, left, top + 270, 2400, 330);
        caption->setBuddy(box);
        // QList::value answers 0 past the end of sizes, so a field without a size gets no typing
        // limit.
        if (sizes.value(i) > 0)
            LimitTyping(box, sizes.value(i));
        // textChanged fires for setText and clear as well, which is why m_filling is tested before
        // the record is marked changed.
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (!m_filling)
                Trap(kUnit, "DataChanged", [&] { m_record.changed(); });
        });
        // m_boxes keeps field order, so index i in m_boxes, texts() and m_record.stored() names
        // the same field.
        m_boxes << box;
    }
    cmdBack = editorkit::placedButton(this, "cmdBack", "<- Back", 6480, 5700, 1400, 420);
    cmdNext = editorkit::placedButton(this, "cmdNext", "Next ->", 8040, 5700, 1400, 420);
    cmdClearData = editorkit::placedButton(this, "cmdClearData", "Clear Data", 9960, 5700, 1400, 420);
    // Next is the default button, so Enter moves to the next shooter; no cancel button is set.
    editorkit::makeDefaultAndCancel(this, cmdNext, nullptr);

    connect(lstComboAggs, &QListWidget::itemSelectionChanged, this, [this] { lstComboAggs_Click(); });
    connect(cmdBack, &QPushButton::clicked, this, [this] { cmdBack_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdClearData, &QPushButton::clicked, this, [this] { cmdClearData_Click(); });
    // Before the grid leaves a row, the shown shooter's equipment is stored and the boxes emptied;
    // with m_loaded false the move comes from rebinding and is ignored.
    connect(dbgComboAggRank, &DbGrid::beforeRowColChange, this, [this](bool&) {
        if (!m_loaded)
            return;
        Trap(kUnit, "dbgComboAggRank_BeforeRowColChange", [&] {
            storeWhenDirty();
            ClearEquipData();
        });
    });
    // After the move the new row's record is loaded; off a row (empty, before first, after last)
    // nothing is loaded.
    connect(dbgComboAggRank, &DbGrid::rowColChange, this, [this](const QVariant&, int) {
        if (!m_loaded)
            return;
        Trap(kUnit, "dbgComboAggRank_RowColChange", [&] {
            if (IsRecordsetEmpty(m_results) || m_results.bof() || m_results.eof())
                return;
            ClearEquipData();
            LoadEquipmentRecord();
            if (QLineEdit* b = box(QStringLiteral("Action")))
                b->setFocus();
        });
    });
    // HandleKeydown answers true only for Page Up, Page Down, Up and Down.
    PreviewKeys(this, [this](int key) { return HandleKeydown(key); });
    resize(twips(11660), twips(6240));
}

frmEquipmentList::~frmEquipmentList()
{
    // m_results is a member and is destroyed before the QWidget base deletes its child grid, so
    // the grid is unbound here and never holds a destroyed recordset.
    dbgComboAggRank->setDataSource(nullptr);
}

// Finds a box by field column, ignoring case; an unknown column answers nullptr, which every
// caller here tests.
QLineEdit* frmEquipmentList::box(const QString& column) const
{
    const QList<EquipmentField>& fields = EquipmentFields();
    for (int i = 0; i < fields.size(); ++i) {
        if (column.compare(QLatin1String(fields[i].column), Qt::CaseInsensitive) == 0)
            return m_boxes[i];
    }
    return nullptr;
}

// The box texts in field order, the form isDirty and save work on.
QStringList frmEquipmentList::texts() const
{
    QStringList t;
    for (const QLineEdit* b : m_boxes)
        t << b->text();
    return t;
}

void frmEquipmentList::load(const QString& gShootKey)
{
    // processEvents below can let this window be closed and deleted; the guarded pointer is null
    // then.
    QPointer<frmEquipmentList> self(this);
    Trap(kUnit, "ShowForm", [&] {
        // A window pointed at another shoot keeps nothing of the one before.
        storeWhenDirty();
        // With m_loaded false the grid's signals neither store nor load while the shoot changes;
        // m_currentCombo at -1 makes the first selection below count as a change.
        m_loaded = false;
        m_currentCombo = -1;
        lblMessage->setText(
            QStringLiteral("Equipment List should only be completed after the selected combination agg is completed. "
                           "It is not necessary to include equipment for every shooter.\r\n\r\n"
                           "Usual practice is to enter equipment for the top 5, 10 or 20 shooters in each combination "
                           "agg.\r\n\r\n"
                           "Equipment List does not apply to combination aggs which include multiple classes, such as "
                           "2 Gun and 4 gun."));
        editorkit::showChild(this);
        QCoreApplication::processEvents();
        if (!self)
            return;
        m_shootKey = gShootKey;
        {
            HourglassScope hourglass;
            // Blocking stops each added item from firing lstComboAggs_Click on a half-filled list.
            const QSignalBlocker block(lstComboAggs);
            adoGuidLoadList(lstComboAggs, EquipmentComboAggListQuery(), QStringLiteral("Name"),
                            QStringLiteral("gComboAggKey"), m_comboAggKeys, {gShootKey});
            m_loaded = true;
        }
        if (lstComboAggs->count() == 0) {
            ShowWarning(QStringLiteral("No combination aggs have been assigned to this shoot!"),
                        QStringLiteral("Nothing to Do"));
            editorkit::closeWindow(this);
            return;
        }
        // Selecting row 0 after the blocker is gone fires itemSelectionChanged, which loads that
        // combination agg's results and first record.
        lstComboAggs->setCurrentRow(0);
        if (QLineEdit* b = box(QStringLiteral("Action")))
            b->setFocus();
    });
}

void frmEquipmentList::storeWhenDirty()
{
    bool dirty = false;
    // A failure while testing is reported under IsEquipDirty and leaves dirty false, so nothing is
    // saved.
    Trap(kUnit, "IsEquipDirty", [&] { dirty = m_record.isDirty(texts()); });
    if (dirty && ValidateData())
        m_record.save(texts());
}

void frmEquipmentList::lstComboAggs_Click()
{
    Trap(kUnit, "lstComboAggs_Click", [&] {
        const int row = lstComboAggs->currentRow();
        // A repeated selection signal for the row already shown, or no current row, changes
        // nothing.
        if (row < 0 || row == m_currentCombo)
            return;
        // What was typed for the shooter shown belongs to the combination agg
        // shown: it is stored before the list changes.
        storeWhenDirty();
        m_currentCombo = row;
        HourglassScope hourglass;
        // Disabled while the results are rebuilt; the setEnabled(true) after Trap re-enables the
        // window even when a step in between fails.
        setEnabled(false);
        ClearEquipData();
        LoadShooterList();
        if (!IsRecordsetEmpty(m_results))
            LoadEquipmentRecord();
        setEnabled(true);
        if (QLineEdit* b = box(QStringLiteral("Action")))
            b->setFocus();
    });
    setEnabled(true);
}

void frmEquipmentList::LoadShooterList()
{
    Trap(kUnit, "LoadShooterList", [&] {
        const bool wasLoaded = m_loaded;
        m_loaded = false; // the grid's own moves while it is rebound store nothing
        // The grid is unbound before the recordset it reads is closed, and m_record is reset so no
        // earlier shooter is stored later.
        dbgComboAggRank->setDataSource(nullptr);
        m_results.close();
        m_record.reset();
        const int row = lstComboAggs->currentRow();
        const QString key = m_comboAggKeys.value(row);
        // PrepComboAggReport runs for the current row's key and name before EquipmentRankQuery is
        // opened; a missing item gives an empty name.
        PrepComboAggReport(m_shootKey, key, lstComboAggs->item(row) ? lstComboAggs->item(row)->text() : QString());
        m_results.open(EquipmentRankQuery());
        dbgComboAggRank->setDataSource(&m_results);
        dbgComboAggRank->syncFromRecordset();
        // Restores the flag as it was, so during load it stays false until load itself sets it.
        m_loaded = wasLoaded;
    });
}

void frmEquipmentList::showCurrentShooter()
{
    const bool onRow = !IsRecordsetEmpty(m_results) && !m_results.bof() && !m_results.eof();
    // Off a row both labels are emptied rather than keeping the previous shooter.
    lblShooterName->setText(onRow ? m_results.text(QStringLiteral("ShooterName")) : QString());
    lblRank->setText(onRow ? m_results.text(QStringLiteral("Rank")) : QString());
}

void frmEquipmentList::LoadEquipmentRecord()
{
    Trap(kUnit, "LoadEquipmentRecord", [&] {
        showCurrentShooter();
        if (IsRecordsetEmpty(m_results) || m_results.bof() || m_results.eof()) {
            m_record.reset();
            return;
        }
        // The record is keyed by the current row's shooter key and the combination agg shown.
        m_record.load(m_results.text(QStringLiteral("gShooterKey")), m_comboAggKeys.value(m_currentCombo));
        // With m_filling set, the boxes' textChanged does not mark the loaded record changed; a
        // field without a stored value shows empty.
        m_filling = true;
        for (int i = 0; i < m_boxes.size(); ++i)
            m_boxes[i]->setText(m_record.stored().value(i));
        m_filling = false;
    });
}

void frmEquipmentList::ClearEquipData()
{
    // Same guard as in LoadEquipmentRecord: clearing is not a user change.
    m_filling = true;
    for (QLineEdit* b : m_boxes)
        b->clear();
    m_filling = false;
}

void frmEquipmentList::step(int rows, const char* procedure, QPushButton* button)
{
    // The button stays off while the step runs, so a second click cannot start another.
    button->setEnabled(false);
    Trap(kUnit, procedure, [&] {
        if (IsRecordsetEmpty(m_results))
            return;
        // Stored without the changed test; an empty new row is not written.
        if (m_record.mode() != EquipmentRecord::View && ValidateData())
            m_record.save(texts());
        const int before = dbgComboAggRank->row();
        // The target stays within the grid's rows: on row 0, Back gives target 0, equal to before,
        // so the grid does not move.
        const int target = std::clamp(before + rows, 0, dbgComboAggRank->rowCount() - 1);
        m_record.reset(); // stored: the grid's own move stores nothing more
        if (target != before)
            dbgComboAggRank->setRow(target);
        // When the grid did not move, no rowColChange follows, so the current row is reloaded
        // here; at the last row Next therefore reshows the same shooter.
        if (dbgComboAggRank->row() == before) {
            ClearEquipData();
            LoadEquipmentRecord();
        }
    });
    button->setEnabled(true);
}

void frmEquipmentList::cmdBack_Click()
{
    step(-1, "cmdBack_Click", cmdBack);
}

void frmEquipmentList::cmdNext_Click()
{
    step(1, "cmdNext_Click", cmdNext);
}

void frmEquipmentList::cmdClearData_Click()
{
    // Clears the boxes under m_filling, so the boxes mark no change themselves, then hands the
    // clear to m_record.
    cmdClearData->setEnabled(false);
    ClearEquipData();
    m_record.clear();
    cmdClearData->setEnabled(true);
}

bool frmEquipmentList::HandleKeydown(int key)
{
    // Any other key answers false and is left to the focused control.
    if (key != Qt::Key_PageUp && key != Qt::Key_PageDown && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    Trap(kUnit, "HandleKeydown", [&] {
        if (IsRecordsetEmpty(m_results))
            return;
        // Stored before MoveListByKey moves the grid; the key counts as handled even with no
        // results.
        storeWhenDirty();
        MoveListByKey(dbgComboAggRank, key);
    });
    return true;
}

void frmEquipmentList::closeEvent(QCloseEvent* event)
{
    Trap(kUnit, "Form_Unload", [&] {
        bool dirty = false;
        // Same guarded dirty test as storeWhenDirty, but the user decides: No discards the typed
        // equipment, and the close is accepted either way.
        Trap(kUnit, "IsEquipDirty", [&] { dirty = m_record.isDirty(texts()); });
        if (dirty && AskYesNo(QStringLiteral("Equipment data has been changed or added. Do you want to keep then "
                                             "changes?"),
                              QStringLiteral("Confirm Save Changes")))
            m_record.save(texts());
        // m_loaded goes false first, so unbinding the grid fires no store or load.
        m_loaded = false;
        dbgComboAggRank->setDataSource(nullptr);
        m_results.close();
    });
    event->accept();
}

} // namespace vl
