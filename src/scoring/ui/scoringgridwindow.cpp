/*
 * frmScoring2 is the grid window where a scorer types the group scores of an agg's competitors.
 * load closes any agg shown before, opens the sheet's rows, binds them to the grid, and fits the
 * columns and the window. Typed groups are checked in BeforeColUpdate and passed to the sheet in
 * AfterColUpdate, which recomputes the agg. Changed rows are stored through storeRows when the
 * grid leaves a row, loses focus, prints, updates or closes. m_sheet holds the rows and what has
 * changed, m_clearing lets Delete's empty value skip the check, and release must unbind the grid
 * before the sheet closes.
 */
#include "scoring/ui/scoringgridwindow.h"

#include "common/shootreplaced.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/keyfilters.h"
#include "platform/messages.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/placement.h"
#include "scoring/ui/scoregrid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

namespace vl {

namespace {

const char* const kUnit = "frmScoring2";

// Minimum window size in twips.
constexpr int kMinWidth = 11625;
constexpr int kMinHeight = 4050;

bool isMatchColumn(int col)
{
    // The match columns run from Warmup through the last column.
    return col >= frmScoring2::ColWarmup && col < frmScoring2::kColumnCount;
}

} // namespace

frmScoring2::frmScoring2()
{
    beginChildWindow(this, "frmScoring2", "Scoring");

    dbgScoring = new DbGrid(this);
    addScoreColumns(dbgScoring, true);
    dbgScoring->setCheckBox(ColDQ, true);
    // The fixed-part columns are locked, so only group cells take typing.
    for (int c : {int(ColCompNo), int(ColShooterName), int(ColAgg), int(ColDQ)})
        dbgScoring->setColumnLocked(c, true);
    dbgScoring->setColumnWidth(ColDQ, 500);

    fraButtons = editorkit::named(new QFrame(this), "fraButtons");
    fraButtons->setFrameShape(QFrame::NoFrame);
    optRank = editorkit::radioButton(fraButtons, "optRank", "Sort by Rank");
    optRank->setChecked(true);
    optCompNo = editorkit::radioButton(fraButtons, "optCompNo", "Sort by Competitor Number");
    chkPreview = editorkit::checkBox(fraButtons, "chkPreview", "Print Preview");
    cmdPrint = editorkit::named(new QPushButton(QStringLiteral("Print"), fraButtons), "cmdPrint");

    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(dbgScoring, &DbGrid::beforeColUpdate, this,
            [this](int col, const QVariant&, bool& cancel) { dbgScoring_BeforeColUpdate(col, cancel); });
    connect(dbgScoring, &DbGrid::afterColUpdate, this, [this](int col) { dbgScoring_AfterColUpdate(col); });
    // The before-row-change event has nothing to do: the row left is stored
    // once the grid has left it.
    connect(dbgScoring, &DbGrid::rowColChange, this,
            [this](const QVariant& last, int) { dbgScoring_RowColChange(last); });
    connect(dbgScoring, &DbGrid::keyDown, this, [this](int& key, int) { dbgScoring_KeyDown(key); });
    connect(dbgScoring, &DbGrid::keyPress, this, [this](int& ascii) { dbgScoring_KeyPress(ascii); });
    connect(dbgScoring, &DbGrid::lostFocus, this, [this] { dbgScoring_LostFocus(); });
    connect(&shootReplacedSignal(), &ShootReplacedSignal::replaced, this,
            [this](const QString& gShootKey) { showReplacedShoot(gShootKey); });
    // A row another window stored shows as stored; an open cell keeps what
    // the scorer typed into it.
    followStoredScoreRows(this, m_sheet, kUnit, [this](int row, const QString&) { dbgScoring->refreshRow(row); });

    setMinimumSize(twips(kMinWidth), twips(kMinHeight));
    // Opens at the minimum width and 6360 twips high.
    resize(twips(kMinWidth), twips(6360));
    // Placed now, not first when the window shows: what measures the
    // captions before it opens finds each where it will stand.
    placeControls();
}

frmScoring2::~frmScoring2()
{
    // Deleted without a close: the grid's last events find nothing here.
    disconnect(dbgScoring, nullptr, this, nullptr);
    // m_sheet is destroyed right after this body, but the grid, a child widget, is deleted later
    // by QWidget's destructor; the grid must stop pointing at the sheet's rows first.
    dbgScoring->setDataSource(nullptr);
}

void frmScoring2::load(const QString& gAggKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        // The agg shown before keeps what was typed for it.
        if (m_sheet.rows().isOpen()) {
            // An open cell is committed before storing, so its text is stored too.
            dbgScoring->commitEditor();
            storeRows(false, "ShowForm");
        }
        release();
        setWindowTitle(m_sheet.openAgg(gAggKey).caption());

        // A failed query is reported by its own Trap; the check below then leaves the window
        // unshown.
        Trap(kUnit, "ScoringQuery", [&] { m_sheet.openRows(); });
        if (!m_sheet.rows().isOpen())
            return;

        SetGridDefaults(dbgScoring);
        dbgScoring->setAllowUpdate(true);
        ConfigureScreen();
        dbgScoring->setDataSource(&m_sheet.rows());
        // When ShowChild does not show the window as a child, it is shown on its own.
        if (!ShowChild(this))
            show();
        raise();
        activateWindow();
        // Names and window are fitted only after showing, so the measurements use the real sizes.
        fitScoreNames(dbgScoring, kLeftColumns);
        widenToScoreColumns(this, dbgScoring);

        // The current cell starts on the agg's first match, in the scrolling part chosen by
        // setSplit(1), on the first row when there is one.
        const int first = matchColumn(m_sheet.agg().firstMatch());
        dbgScoring->setSplit(1);
        if (dbgScoring->rowCount() > 0)
            dbgScoring->setRow(0);
        dbgScoring->setCol(first);
        dbgScoring->syncFromRecordset();
    });
}

void frmScoring2::showReplacedShoot(const QString& gShootKey)
{
    Trap(kUnit, "ShowReplacedShoot", [&] {
        // Agg, competitor and column are taken before release closes the sheet.
        const QString agg = aggKey();
        // The scorer keeps his place: the competitor and the column, when
        // the competitor is still in the agg.
        const QString shooter = m_sheet.currentKey();
        const int col = dbgScoring->col();
        followReplacedShoot(this, agg, gShootKey, [this] { release(); }, [this, agg, shooter, col] {
            load(agg);
            const int row = m_sheet.placeOf(shooter);
            if (row < 0)
                return;
            dbgScoring->setRow(row);
            // The column comes back only when it is a match column the reloaded agg still shows.
            if (isMatchColumn(col) && dbgScoring->columnVisible(col))
                dbgScoring->setCol(col);
        });
    });
}

void frmScoring2::ConfigureScreen()
{
    Trap(kUnit, "ConfigureScreen", [&] {
        // Columns hidden for an agg shown before come back for this one.
        const ScoringAgg& agg = m_sheet.agg();
        // Warmup shows by the agg's flag; Match i shows while i is at most matchCount, e.g.
        // matchCount 3 shows Match1 to Match3.
        dbgScoring->setColumnVisible(matchColumn(0), agg.warmUp);
        for (int i = 1; i <= kMaxMatches; ++i)
            dbgScoring->setColumnVisible(matchColumn(i), i <= agg.matchCount);
        dbgScoring->setSplitSize(kLeftColumns);
        dbgScoring->setExtendRightColumn(0, false);
    });
}

void frmScoring2::dbgScoring_BeforeColUpdate(int col, bool& cancel)
{
    Trap(kUnit, "dbgScoring_BeforeColUpdate", [&] {
        // m_clearing is set while Delete writes an empty value, which then passes unchecked.
        if (!isMatchColumn(col) || m_clearing)
            return;
        const QVariant typed = dbgScoring->editValue();
        // A non-string edit value is turned into text by DefaultText before parsing.
        const QString text = typed.typeId() == QMetaType::QString ? typed.toString() : DefaultText(typed);
        const std::optional<double> group = TypedGroup(text);
        if (!group) {
            // Not a number, nothing or no possible group: the cell keeps
            // its value. Delete empties a cell.
            messages().beep();
            cancel = true;
            return;
        }
        // The parsed number replaces the typed text, so the cell takes the number.
        dbgScoring->setEditValue(*group);
    });
}

void frmScoring2::dbgScoring_AfterColUpdate(int col)
{
    Trap(kUnit, "dbgScoring_AfterColUpdate", [&] {
        if (!isMatchColumn(col) || !m_sheet.hasCurrentRow())
            return;
        ScoreEdit edit;
        // Only the changed column's group is set; index 0 is the warmup.
        edit.groups[size_t(col - ColWarmup)] = dbgScoring->cellValue(col);
        CalcAgg(edit);
    });
}

void frmScoring2::CalcAgg(const ScoreEdit& edit)
{
    // The sheet writes the agg value into the row's Agg cell.
    Trap(kUnit, "CalcAgg", [&] { m_sheet.applyEdit(edit); });
}

bool frmScoring2::storeRows(bool exceptCurrent, const char* procedure)
{
    bool ok = true;
    // The current row's key is read only when that row is to be skipped.
    const QString current = exceptCurrent ? m_sheet.currentKey() : QString();
    QStringList notStored;
    QString reason;
    for (const QString& key : m_sheet.changedKeys()) {
        if (exceptCurrent && key == current)
            continue;
        Trap(kUnit, procedure, [&] {
            try {
                m_sheet.storeRow(key);
            } catch (const AppError& e) {
                // Only the not-stored failure is handled here; any other goes on to Trap.
                if (e.number() != kNotStored)
                    throw;
                // The sheet shows the row as stored again; the log keeps
                // the failure, one message tells it.
                LogError(BuildErrorMessage(QString::fromLatin1(kUnit), QString::fromLatin1(procedure), e.info()));
                const ScoreSheet::Restored r = m_sheet.restoreRow(key);
                dbgScoring->refreshRow(r.row);
                notStored << r.shooterName;
                // When several rows fail, the message gives the last row's reason.
                reason = e.description();
            }
        });
        // Once false, ok stays false; it is also false when a row is still changed after its
        // store.
        ok = ok && !m_sheet.isChanged(key) && notStored.isEmpty();
    }
    // One warning names every row that was not stored.
    if (!notStored.isEmpty())
        ShowWarning(NotStoredText(notStored, reason), NotStoredTitle());
    return ok;
}

void frmScoring2::dbgScoring_RowColChange(const QVariant& lastBookmark)
{
    const QVariant now = dbgScoring->bookmark();
    // Nothing to store, or a move within the same row; a missing bookmark counts as a row change.
    if (!m_sheet.hasChanges() || (lastBookmark.isValid() && now.isValid() && lastBookmark == now))
        return;
    // The row just entered is left out; the rows left are stored.
    storeRows(true, "dbgScoring_BeforeRowColChange");
}

void frmScoring2::dbgScoring_LostFocus()
{
    Trap(kUnit, "dbgScoring_LostFocus", [&] { commitGrid(); });
    // Storing runs outside the Trap, so it happens even when committing failed.
    storeRows(false, "dbgScoring_LostFocus");
}

void frmScoring2::commitGrid()
{
    dbgScoring->commitEditor();
    if (dbgScoring->dataChanged())
        dbgScoring->update();
}

void frmScoring2::dbgScoring_KeyDown(int& keyCode)
{
    Trap(kUnit, "dbgScoring_KeyDown", [&] {
        const int n = dbgScoring->rowCount();
        switch (keyCode) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const bool up = keyCode == Qt::Key_PageUp;
            // A zeroed key code keeps the key from the grid.
            keyCode = 0;
            if (n == 0)
                return;
            dbgScoring->commitEditor();
            pageScoreGrid(dbgScoring, up);
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            keyCode = 0;
            if (n == 0)
                return;
            dbgScoring->commitEditor();
            // Enter moves down one row, never past the last.
            if (dbgScoring->row() >= 0 && dbgScoring->row() < n - 1)
                dbgScoring->moveRelative(1);
            return;
        case Qt::Key_Delete: {
            const int col = dbgScoring->col();
            // Delete acts only on a MATCH field with a current row; otherwise it is swallowed.
            if (col < 0 || !dbgScoring->dataField(col).startsWith(QLatin1String("MATCH"), Qt::CaseInsensitive) ||
                dbgScoring->row() < 0) {
                keyCode = 0;
                return;
            }
            // An open editor's text goes: the cell is emptied.
            dbgScoring->discardEditor();
            m_clearing = true;
            const bool written = dbgScoring->setCellValue(col, QVariant());
            m_clearing = false;
            Q_UNUSED(written);
            return; // the key goes on to the grid
        }
        default:
            return;
        }
    });
    // Reset again in case setCellValue threw before the flag was cleared.
    m_clearing = false;
}

void frmScoring2::dbgScoring_KeyPress(int& keyAscii)
{
    // DecimalKeyFilter returns the key to pass on in place of the typed one.
    Trap(kUnit, "dbgScoring_KeyPress", [&] { keyAscii = DecimalKeyFilter(keyAscii); });
}

void frmScoring2::cmdPrint_Click()
{
    bool printed = false;
    // The hourglass is turned off after the Trap, even when printing failed.
    HourglassOn();
    Trap(kUnit, "cmdPrint_Click", [&] {
        if (m_sheet.aggKey().isEmpty())
            return;
        // The small group and the rank table read the stored rows.
        commitGrid();
        storeRows(false, "cmdPrint_Click");
        printed = printAggResults(crpt, m_sheet.aggKey(), m_sheet.agg().matchCount, optCompNo->isChecked(),
                                  chkPreview->isChecked(), windowTitle(), kUnit);
    });
    HourglassOff();
    // The control's error is shown only when it ran.
    if (printed)
        crpt.showError();
}

void frmScoring2::UpdateAgg()
{
    Trap(kUnit, "UpdateAgg", [&] {
        commitGrid();
        // The agg is recomputed only when every changed row was stored and a row is current.
        if (!storeRows(false, "UpdateAgg") || !m_sheet.hasCurrentRow())
            return;
        m_sheet.recomputeCurrent();
        dbgScoring->update();
    });
}

void frmScoring2::release()
{
    dbgScoring->setDataSource(nullptr);
    m_sheet.close();
}

void frmScoring2::closeEvent(QCloseEvent* event)
{
    Trap(kUnit, "Form_Unload", [&] {
        if (m_sheet.rows().isOpen())
            commitGrid();
    });
    // Rows are stored even when committing failed, and the close is always accepted, stored or
    // not.
    storeRows(false, "Form_Unload");
    Trap(kUnit, "Form_Unload", [&] { release(); });
    event->accept();
}

void frmScoring2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    placeControls();
}

void frmScoring2::placeControls()
{
    const int w = toTwips(width());
    const int h = toTwips(height());
    // The button frame sits 1200 twips above the bottom, 1100 high, with the grid above it less a
    // 240-twip gap.
    const int frameTop = h - 1200;
    const int frameWidth = std::max(0, w - 480);
    fraButtons->setGeometry(0, twips(frameTop), twips(frameWidth), twips(1100));
    // Print and Print Preview stand 1200 in from the frame's right end, the
    // sort options 3900 in; further in where the captions need the room.
    const auto need = [](QWidget* w, int atLeast) { return std::max(atLeast, toTwips(w->sizeHint().width())); };
    const int printWidth = std::max(need(cmdPrint, 1100), need(chkPreview, 1100));
    const int printLeft = frameWidth - std::max(1200, printWidth + 100);
    const int optWidth = std::max(need(optRank, 2600), need(optCompNo, 2600));
    // At the minimum width: frameWidth 11145, printLeft 11145 - 1200 = 9945, optLeft min(7245,
    // 9945 - 2600 - 150 = 7195) = 7195.
    const int optLeft = std::min(frameWidth - 3900, printLeft - optWidth - 150);
    chkPreview->setGeometry(twips(printLeft), twips(60), twips(printWidth), twips(330));
    cmdPrint->setGeometry(twips(printLeft), twips(450), twips(printWidth), twips(400));
    optRank->setGeometry(twips(optLeft), twips(60), twips(optWidth), twips(330));
    optCompNo->setGeometry(twips(optLeft), twips(450), twips(optWidth), twips(330));
    dbgScoring->setGeometry(0, 0, twips(std::max(0, w - 200)), twips(std::max(0, frameTop - 240)));
}

} // namespace vl
