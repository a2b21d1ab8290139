/*
 * Runs the competitor number assignment window for one shoot. load reads the shoot's counts and
 * bench settings into the labels and boxes, and then opens the m_grid recordset shown in
 * dbgAssign. Bench arrows recompute the bench count and the minimum relays, and the relay arrows
 * move between that minimum, the largest flag-sharing group and 9. cmdAssign either gives the
 * typed number to the current row or runs the random automatic draw, and then reopens the grid on
 * the same shooter. m_entryComplete gates storeBenchSettings, which writes the bench settings back
 * when the shoot changes or the window closes.
 */
#include "registration/ui/benchassignwindow.h"

#include "common/lookups.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/keyfilters.h"
#include "platform/messages.h"
#include "platform/recordsetutil.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/keyedlists.h"
#include "platform/ui/keyfilterattach.h"
#include "platform/ui/listkeys.h"
#include "platform/ui/placement.h"
#include "registration/benchassign.h"
#include "registration/compnumbers.h"
#include "registration/ui/shootshooters.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vl {

namespace {

// Error unit name under which every Trap in this window reports.
const char* const kUnit = "frmAssign2";

// The draw source given by setUniformSource; it is null until one is set.
std::shared_ptr<UniformSource>& injectedSource()
{
    static std::shared_ptr<UniformSource> source;
    return source;
}

UniformSource& drawSource()
{
    static ClockSeededSource clock;
    // A source that has been set takes precedence over the clock-seeded one; setting null returns
    // to the clock.
    if (auto& s = injectedSource())
        return *s;
    return clock;
}

QLabel* valueLabel(QWidget* parent, const char* name)
{
    // Widens the shared value label so counts and names have room beside their captions.
    QLabel* l = editorkit::valueLabel(parent, name);
    l->setMinimumWidth(twips(900));
    return l;
}

// An up-down control: two arrow buttons beside its box.
QWidget* upDown(QWidget* parent, const char* name, std::function<void()> up, std::function<void()> down)
{
    // The holder gets the control's name, and each arrow gets that name plus "Up" or "Down", e.g.
    // "udRelaysUp".
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (bool isUp : {true, false}) {
        auto* b = new QToolButton(w);
        b->setObjectName(QString::fromLatin1(name) + (isUp ? QStringLiteral("Up") : QStringLiteral("Down")));
        b->setArrowType(isUp ? Qt::UpArrow : Qt::DownArrow);
        // Auto-repeat turns a held arrow into repeated clicks, so a count can be stepped quickly.
        b->setAutoRepeat(true);
        b->setFixedSize(twips(255), twips(165));
        // Tab reaches the arrows (Space presses them): they are the only way to
        // change the count.
        b->setFocusPolicy(Qt::TabFocus);
        // Each arrow only calls its callback; the callbacks own the box update and the limits.
        QObject::connect(b, &QToolButton::clicked, w, isUp ? up : down);
        l->addWidget(b);
    }
    return w;
}

int wholeNumber(const QLineEdit* box)
{
    // toInt answers 0 for empty or non-numeric text, so a blank box reads as 0.
    return box->text().trimmed().toInt();
}

} // namespace

frmAssign2::frmAssign2()
{
    beginChildWindow(this, "frmAssign2", "Competitor Number Assignment");

    lblShooters = valueLabel(this, "lblShooters");
    lblBenches = valueLabel(this, "lblBenches");
    txtFirstBench = editorkit::lineEdit(this, "txtFirstBench");
    txtLastBench = editorkit::lineEdit(this, "txtLastBench");
    txtRelays = editorkit::lineEdit(this, "txtRelays");
    for (QLineEdit* box : {txtFirstBench, txtLastBench, txtRelays}) {
        box->setMaximumWidth(twips(700));
        box->setAlignment(Qt::AlignRight);
    }
    // Only digit keys reach the two bench boxes, though pasted or programmatic text is not
    // filtered here.
    ui::AttachKeyFilter(txtFirstBench, [](int key) { return DigitKeyFilter(key); });
    ui::AttachKeyFilter(txtLastBench, [](int key) { return DigitKeyFilter(key); });
    // The relay count changes only through its arrows.
    txtRelays->setReadOnly(true);
    // The filter raises the relay count to the minimum when the box loses focus; see eventFilter.
    txtRelays->installEventFilter(this);

    auto* settings = new QGridLayout;
    int row = 0;
    // row is captured by reference, so each call fills the next grid row of the settings layout.
    const auto addRow = [&](const char* caption, QWidget* value, QWidget* arrows) {
        settings->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        settings->addWidget(value, row, 1);
        if (arrows)
            settings->addWidget(arrows, row, 2);
        ++row;
    };
    addRow("Shooters", lblShooters, nullptr);
    addRow("First Bench", txtFirstBench,
           upDown(this, "udFirstBench", [this] { udFirstBench_Click(1); }, [this] { udFirstBench_Click(-1); }));
    addRow("Last Bench", txtLastBench,
           upDown(this, "udLastBench", [this] { udLastBench_Click(1); }, [this] { udLastBench_Click(-1); }));
    addRow("Benches", lblBenches, nullptr);
    addRow("Relays", txtRelays,
           upDown(this, "udRelays", [this] { udRelays_UpClick(); }, [this] { udRelays_DownClick(); }));
    settings->setColumnStretch(3, 1);

    optManual = editorkit::radioButton(this, "optManual", "Use Manual Assignment");
    optAuto = editorkit::radioButton(this, "optAuto", "Use Automatic Random Assignment");

    fraCompNo = editorkit::named(new QGroupBox(QStringLiteral("Competitor Number Assignment "), this), "fraCompNo");
    txtCompetitorNumber = editorkit::lineEdit(fraCompNo, "txtCompetitorNumber");
    // At most four characters, digits only. The filter adds Enter-to-assign and select-on-focus.
    txtCompetitorNumber->setMaxLength(4);
    txtCompetitorNumber->setMaximumWidth(twips(900));
    ui::AttachKeyFilter(txtCompetitorNumber, [](int key) { return DigitKeyFilter(key); });
    txtCompetitorNumber->installEventFilter(this);
    cmdAssign = editorkit::button(fraCompNo, "cmdAssign", "Assign");
    chkReassignAll = editorkit::checkBox(fraCompNo, "chkReassignAll", "Reassign All");
    chkUseFlagRotation = editorkit::checkBox(fraCompNo, "chkUseFlagRotation", "Use Flag Sharing");
    auto* frameLayout = new QGridLayout(fraCompNo);
    frameLayout->addWidget(new QLabel(QStringLiteral("Competitor Number"), fraCompNo), 0, 0);
    frameLayout->addWidget(txtCompetitorNumber, 0, 1);
    frameLayout->addWidget(cmdAssign, 0, 2);
    frameLayout->addWidget(chkReassignAll, 1, 0, 1, 3);
    frameLayout->addWidget(chkUseFlagRotation, 2, 0, 1, 3);

    lblShooterName = valueLabel(this, "lblShooterName");
    lblShooterName->setMinimumWidth(twips(3000));

    auto* left = new QVBoxLayout;
    left->addLayout(settings);
    left->addWidget(optManual);
    left->addWidget(optAuto);
    left->addWidget(fraCompNo);
    left->addWidget(new QLabel(QStringLiteral("Shooter"), this));
    left->addWidget(lblShooterName);
    left->addStretch(1);

    dbgAssign = editorkit::named(new DbGrid(this), "dbgAssign");
    dbgAssign->addColumn(QStringLiteral("CompetitorNumber"), QStringLiteral("Comp No"));
    dbgAssign->addColumn(QStringLiteral("FlagRotation"), QStringLiteral("Flag Rot"));
    dbgAssign->addColumn(QStringLiteral("ShooterName"), QStringLiteral("Shooter Name"));
    dbgAssign->setColumnWidth(2, 3600);
    // Common grid defaults are applied after the three columns are added.
    SetGridDefaults(dbgAssign);

    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(left);
    all->addWidget(dbgAssign, 1);

    // Manual mode is the starting state; load selects it again for each shoot.
    optManual->setChecked(true);
    connect(optManual, &QRadioButton::clicked, this, [this] { optManual_Click(); });
    connect(optAuto, &QRadioButton::clicked, this, [this] { optAuto_Click(); });
    connect(cmdAssign, &QPushButton::clicked, this, [this] { cmdAssign_Click(); });
    connect(dbgAssign, &DbGrid::headClick, this, [this](int col) { dbgAssign_HeadClick(col); });
    connect(dbgAssign, &DbGrid::rowColChange, this, [this](const QVariant&, int) { dbgAssign_RowColChange(); });
    // Keys seen anywhere in the window go first to HandleKeydown, which can move the grid.
    PreviewKeys(this, [this](int key) { return HandleKeydown(key); });
    resize(twips(11660), twips(6360));
}

frmAssign2::~frmAssign2()
{
    // Detaches the grid while m_grid still exists, since members are destroyed before the child
    // grid widget.
    dbgAssign->setDataSource(nullptr);
}

void frmAssign2::setUniformSource(std::shared_ptr<UniformSource> source)
{
    injectedSource() = std::move(source);
}

void frmAssign2::ShowForm(const QString& gShootKey)
{
    // Read before standing(), which may return the open window or make one, so it records whether
    // a window was already showing.
    const bool wasOpen = instance() != nullptr;
    QPointer<frmAssign2> w = standing(gShootKey);
    // The shoot shown before keeps the bench settings it was left with.
    if (wasOpen)
        w->storeBenchSettings();
    // Kept false during load so a close or a store midway does not write half-loaded settings.
    w->m_entryComplete = false;
    if (!w->load(gShootKey)) {
        // w may already be gone if the window was destroyed while a warning was up, hence the null
        // check before closing or deleting.
        if (w) {
            if (wasOpen)
                editorkit::closeWindow(w);
            else
                delete w.data();
        }
        return;
    }
    if (!w)
        return;
    w->m_entryComplete = true;
    editorkit::showChild(w);
}

bool frmAssign2::load(const QString& gShootKey)
{
    // Stays false for the two early returns and for any trapped failure, which ShowForm treats as
    // a refusal to show.
    bool ok = false;
    Trap(kUnit, "ShowForm", [&] {
        // The grid is detached and the recordset closed before anything is read, so an early
        // return leaves no stale rows.
        dbgAssign->setDataSource(nullptr);
        m_grid.close();
        lblShooterName->clear();
        txtCompetitorNumber->clear();
        if (GetAggCountFromShootKey(gShootKey) == 0) {
            ShowWarning(QStringLiteral("No Aggs have been added to this shoot. You must add aggs to the shoot before "
                                       "assigning benches."),
                        QStringLiteral("Shoot Setup Incomplete"));
            return;
        }
        {
            // This hourglass ends with its block, before the next warning is shown.
            HourglassScope hourglass;
            m_shootKey = gShootKey;
            m_shootName = GetShootNameFromKey(gShootKey);
            setWindowTitle(QStringLiteral("Competitor Number Assignment - ") + m_shootName);
            m_aggKey = FirstAggKey(gShootKey);
            m_shooters = GetShooterCount(m_aggKey);
        }
        if (m_shooters == 0) {
            ShowWarning(QStringLiteral("No shooters are registered for this shoot. Use Shooter Registration to "
                                       "register shooters before assigning benches."),
                        QStringLiteral("Nothing To Do"));
            return;
        }
        HourglassScope hourglass;
        lblShooters->setText(QString::number(m_shooters));
        m_benches = GetBenchCount(gShootKey);
        lblBenches->setText(QString::number(m_benches));
        m_rangeBenches = GetRangeBenchCountFromRangeKey(GetRangeKeyFromShootKey(gShootKey));
        const int first = GetFirstBench(gShootKey);
        const int last = GetLastBench(gShootKey);
        // A stored 0 means unset: the first bench defaults to 1, and the last to the range's bench
        // count.
        txtFirstBench->setText(QString::number(first == 0 ? 1 : first));
        txtLastBench->setText(QString::number(last == 0 ? m_rangeBenches : last));
        m_largestGroup = GetMinFlagRotRelays(m_aggKey);
        m_minRelays = CalcMinimumRelays(m_shooters, m_benches);
        // For example, a minimum of 3 relays and a flag-sharing group of 4 shooters start the box
        // at 4.
        setRelays(std::max(m_minRelays, m_largestGroup));
        m_sortField = QStringLiteral("CompetitorNumber");
        AssignGridRefresh();
        optManual->setChecked(true);
        // Fills the shooter label and number box from the grid's current row.
        optManual_Click();
        ok = true;
    });
    return ok;
}

void frmAssign2::storeBenchSettings()
{
    // Does nothing until a load has finished or while no shoot is shown.
    if (!m_entryComplete || m_shootKey.isEmpty())
        return;
    SetBenchCount(m_shootKey, m_benches);
    // The box values are written as read, so a blank box is stored as 0.
    SetFirstLastBench(m_shootKey, firstBench(), lastBench());
}

int frmAssign2::firstBench() const
{
    return wholeNumber(txtFirstBench);
}

int frmAssign2::lastBench() const
{
    return wholeNumber(txtLastBench);
}

int frmAssign2::relayCount() const
{
    return wholeNumber(txtRelays);
}

void frmAssign2::setRelays(int relays)
{
    txtRelays->setText(QString::number(relays));
}

void frmAssign2::udFirstBench_Click(int step)
{
    // The arrows step the box by one between 1 and the range's bench count.
    const int top = m_rangeBenches > 0 ? m_rangeBenches : 99;
    // For example, first bench 1 with the down arrow stays at 1, and 40 with the up arrow on a
    // 40-bench range stays at 40.
    const int to = std::clamp(firstBench() + step, 1, std::max(1, top));
    txtFirstBench->setText(QString::number(to));
    benchesChanged();
}

void frmAssign2::udLastBench_Click(int step)
{
    const int top = m_rangeBenches > 0 ? m_rangeBenches : 99;
    const int to = std::clamp(lastBench() + step, 1, std::max(1, top));
    txtLastBench->setText(QString::number(to));
    benchesChanged();
}

void frmAssign2::benchesChanged()
{
    // Guards against this recompute running again while it is still setting the boxes.
    if (m_recomputing)
        return;
    m_recomputing = true;
    Trap(kUnit, "lblBenches_Change", [&] {
        // First 3 and last 12 give 10 benches. The count is written to m_benches, which Assign,
        // AutoAssign and storeBenchSettings save.
        m_benches = lastBench() - firstBench() + 1;
        lblBenches->setText(QString::number(m_benches));
        // The minimum follows the benches: fewer benches need more relays.
        m_minRelays = CalcMinimumRelays(m_shooters, m_benches);
        setRelays(std::max(m_minRelays, m_largestGroup));
    });
    m_recomputing = false;
}

void frmAssign2::udRelays_UpClick()
{
    Trap(kUnit, "udRelays_UpClick", [&] {
        const int r = relayCount();
        // Raises only up to 9 relays, and only while the count is not below the minimum.
        if (r < 9 && r >= m_minRelays)
            setRelays(r + 1);
    });
}

void frmAssign2::udRelays_DownClick()
{
    Trap(kUnit, "udRelays_DownClick", [&] {
        const int r = relayCount();
        // At or below the minimum, the down arrow does nothing and shows no message.
        if (r <= m_minRelays)
            return;
        // Above the largest flag-sharing group, the count can drop by one.
        if (r > m_largestGroup) {
            setRelays(r - 1);
            return;
        }
        // Reached when the count is above the minimum but no larger than the largest group. For
        // example, minimum 2, group 4 and count 4 give this warning.
        ShowWarning(QStringLiteral("There are ") + QString::number(m_largestGroup) +
                        QStringLiteral(" shooters assigned to at least one flag sharing group.\r\n\r\n"
                                       "To reduce the number of relays you must edit flag sharing records to "
                                       "reduce the number of shooters on each flag sharing group."),
                    QStringLiteral("Minimum Relay Count Reached"));
    });
}

bool frmAssign2::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the relay box with a count below the minimum puts the minimum back.
    if (watched == txtRelays && event->type() == QEvent::FocusOut && relayCount() < m_minRelays)
        setRelays(m_minRelays);
    // Enter in the number box assigns the number typed.
    if (watched == txtCompetitorNumber && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A disabled button means an assignment is already running, so Enter falls through and is
        // not taken.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && cmdAssign->isEnabled()) {
            cmdAssign_Click();
            return true;
        }
    }
    if (watched == txtCompetitorNumber && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtCompetitorNumber, [box = txtCompetitorNumber] { SelectAllText(box); });
    // Passes everything on, so none of these checks stop the event itself.
    return QWidget::eventFilter(watched, event);
}

void frmAssign2::optManual_Click()
{
    Trap(kUnit, "optManual_Click", [&] {
        txtCompetitorNumber->setEnabled(true);
        // The two automatic-only options are cleared as well as disabled, so they never carry over
        // into manual mode.
        for (QCheckBox* c : {chkReassignAll, chkUseFlagRotation}) {
            c->setChecked(false);
            c->setEnabled(false);
        }
        showCurrentRow();
    });
}

void frmAssign2::optAuto_Click()
{
    Trap(kUnit, "optAuto_Click", [&] {
        txtCompetitorNumber->setEnabled(false);
        lblShooterName->clear();
        chkReassignAll->setEnabled(true);
        chkUseFlagRotation->setEnabled(true);
    });
}

void frmAssign2::cmdAssign_Click()
{
    // A prompt or warning below may let the window close, so later steps check self.
    QPointer<frmAssign2> self(this);
    // Disabling the button moves the focus on; it comes back afterwards.
    QPointer<QWidget> focus = QApplication::focusWidget() == cmdAssign ? cmdAssign : nullptr;
    // The button stays disabled while the work runs, which also blocks Enter in the number box.
    cmdAssign->setEnabled(false);
    Trap(kUnit, "cmdAssign_Click", [&] {
        if (m_shootKey.isEmpty())
            return;
        if (optAuto->isChecked()) {
            // When the flag-rotation check is declined or fails, nothing is assigned and the grid
            // is not refreshed.
            if (chkUseFlagRotation->isChecked() && !FlagRotationOK())
                return;
            if (!self)
                return;
            AutoAssign();
        } else {
            Assign();
        }
        // The grid is reopened after either mode so it shows the new numbers.
        if (self)
            AssignGridRefresh();
    });
    if (self) {
        cmdAssign->setEnabled(true);
        if (focus)
            focus->setFocus();
    }
}

void frmAssign2::Assign()
{
    QPointer<frmAssign2> self(this);
    Trap(kUnit, "Assign", [&] {
        const QString text = txtCompetitorNumber->text();
        const int n = text.trimmed().toInt();
        // Empty, non-numeric and "0" entries all land here.
        if (n == 0) {
            ShowWarning(QStringLiteral("You must assign a competitor number!"),
                        QStringLiteral("Competitor Number Required"));
            return;
        }
        const QString current = currentShooterKey(m_grid);
        // Without a current row there is nobody to assign to.
        if (current.isEmpty())
            return;
        // The bench count is saved before any number changes hands.
        SetBenchCount(m_shootKey, m_benches);
        // The lookup uses the normalised number, so "007" typed is looked up as "7", while the
        // prompt shows the text as typed.
        const QString number = QString::number(n);
        const QString holder = GetShooterKeyFromCompNo(m_shootKey, number);
        if (holder.isEmpty()) {
            UpdateCompNo(m_shootKey, current, n);
            return;
        }
        // Keys are compared without case; a number already held by this shooter needs no change.
        if (holder.compare(current, Qt::CaseInsensitive) == 0)
            return;
        if (!AskYesNo(text + QStringLiteral(" has already been assigned to ") +
                          GetShooterNameFromCompNo(m_shootKey, number) +
                          QStringLiteral(".\r\n\r\nDo you want to reassign it to ") + lblShooterName->text() +
                          QStringLiteral("?"),
                      QStringLiteral("Confirm Reassignment")) ||
            !self)
            return;
        // Runs only after a yes, with the window still open; moves the number from holder to
        // current.
        ReassignCompNo(m_shootKey, holder, current, n);
    });
}

bool frmAssign2::FlagRotationOK()
{
    bool ok = false;
    Trap(kUnit, "FlagRotationOK", [&] {
        // Lines describing the flag-sharing groups that have a single member.
        const QStringList lines = SingleMemberGroupLines(m_shootKey);
        // With no such groups the check passes silently; otherwise the answer to the prompt
        // decides.
        ok = lines.isEmpty() ||
             AskYesNo(FlagRotationProblemPrompt(lines), QStringLiteral("Flag Rotation Problem"));
    });
    return ok;
}

void frmAssign2::AutoAssign()
{
    Trap(kUnit, "AutoAssign", [&] {
        AutoAssignOptions options;
        options.firstBench = firstBench();
        options.lastBench = lastBench();
        options.relays = relayCount();
        options.benches = m_benches;
        options.reassignAll = chkReassignAll->isChecked();
        options.useFlagSharing = chkUseFlagRotation->isChecked();
        AssignCheck outcome;
        {
            HourglassScope hourglass;
            // The draw uses the injected source when one is set, otherwise the clock-seeded one.
            outcome = vl::AutoAssign(m_shootKey, options, drawSource());
            // The bench count is stored only when the draw was not refused.
            if (outcome.refusal == AssignRefusal::None)
                SetBenchCount(m_shootKey, m_benches);
        }
        if (outcome.refusal != AssignRefusal::None) {
            // The warning appears after the hourglass has ended.
            ShowWarning(outcome.message(), outcome.title());
            return;
        }
        lblShooterName->clear();
    });
}

void frmAssign2::AssignGridRefresh()
{
    // Failures here go to the log only.
    const bool ok = Trap(
        kUnit, "AssignGridRefresh",
        [&] {
            // The top row and the current shooter are captured before the recordset is closed,
            // then restored on the reopened one.
            const int top = dbgAssign->firstRow();
            const QString currentKey = currentShooterKey(m_grid);
            // The grid is detached before close so it never reads a closed recordset.
            dbgAssign->setDataSource(nullptr);
            m_grid.close();
            QString caption;
            AssignGridOrderBy(m_sortField, &caption);
            OpenAssignGrid(m_grid, m_aggKey, m_sortField);
            dbgAssign->setCaption(caption);
            // If the shooter is no longer found, the cursor goes to the first row; an empty
            // recordset is left as it is.
            if (!currentKey.isEmpty() && !IsRecordsetEmpty(m_grid) &&
                !m_grid.find({QStringLiteral("gShooterKey"), FilterTerm::TextEquals, currentKey}))
                m_grid.moveFirst();
            dbgAssign->setDataSource(&m_grid);
            if (top >= 0)
                dbgAssign->setFirstRow(top);
            dbgAssign->syncFromRecordset();
        },
        false);
    // After a failed refresh, a still-open recordset is put on its first row.
    if (!ok)
        Trap(kUnit, "AssignGridRefresh", [&] {
            if (m_grid.isOpen() && !IsRecordsetEmpty(m_grid))
                m_grid.moveFirst();
        }, false);
    // An automatic assignment leaves the shooter label empty.
    if (optManual->isChecked())
        showCurrentRow();
}

void frmAssign2::dbgAssign_HeadClick(int col)
{
    Trap(kUnit, "dbgAssign_HeadClick", [&] {
        // Clicks outside the column range are ignored.
        if (col < 0 || col >= dbgAssign->columnCount())
            return;
        // Sorting follows the clicked column's data field, and AssignGridRefresh applies it.
        m_sortField = dbgAssign->dataField(col);
        AssignGridRefresh();
    });
}

void frmAssign2::dbgAssign_RowColChange()
{
    Trap(kUnit, "dbgAssign_RowColChange", [&] { showCurrentRow(); });
}

void frmAssign2::showCurrentRow()
{
    // Nothing changes while there is no current record.
    if (!m_grid.isOpen() || m_grid.bof() || m_grid.eof())
        return;
    lblShooterName->setText(m_grid.text(QStringLiteral("ShooterName")));
    txtCompetitorNumber->setText(m_grid.text(QStringLiteral("CompetitorNumber")));
}

bool frmAssign2::HandleKeydown(int key)
{
    bool consumed = false;
    Trap(kUnit, "HandleKeydown", [&] {
        // On the mode buttons the arrows switch between the two modes: Tab
        // stops only on the selected one, so they are the keyboard's way to
        // the other.
        QWidget* focus = QApplication::focusWidget();
        // Left unconsumed so the arrows keep their own meaning on the mode buttons.
        if ((focus == optManual || focus == optAuto) && (key == Qt::Key_Up || key == Qt::Key_Down))
            return;
        // Any other key may move the grid's current row; the result decides whether the key is
        // eaten.
        consumed = MoveListByKey(dbgAssign, key);
    });
    return consumed;
}

void frmAssign2::closeEvent(QCloseEvent* event)
{
    Trap(kUnit, "Form_Unload", [&] {
        // Settings are stored before m_entryComplete is cleared, so this store still runs and a
        // later one does not.
        storeBenchSettings();
        m_entryComplete = false;
        dbgAssign->setDataSource(nullptr);
        m_grid.close();
    });
    // The close is always accepted, even after a trapped failure.
    event->accept();
}

} // namespace vl
