#include "scoring/ui/scoringwindow.h"

#include "common/shootreplaced.h"
#include "common/lookups.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/keyfilters.h"
#include "platform/messages.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/keyedlists.h"
#include "platform/ui/keyfilterattach.h"
#include "platform/ui/placement.h"
#include "scoring/ui/scoregrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vl {

namespace {

const char* const kUnit = "frmScoring";

constexpr int kMinWidth = 11660;
constexpr int kMinHeight = 4050;
constexpr int kGridTop = 2400;

QFont boxFont(bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(12);
    f.setBold(bold);
    return f;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(boxFont(false));
    l->setGeometry(twips(left), twips(top), twips(width), twips(300));
    return l;
}

QLineEdit* box(QWidget* parent, const QString& name, int left, int top, int width, bool readOnly, bool centred)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFont(boxFont(true));
    e->setReadOnly(readOnly);
    // Tab walks the boxes that take a group, not the ones only shown.
    if (readOnly)
        e->setFocusPolicy(Qt::ClickFocus);
    if (centred)
        e->setAlignment(Qt::AlignCenter);
    e->setGeometry(twips(left), twips(top), twips(width), twips(420));
    return e;
}

// A box shows its whole text: a long one (a group of 1000 or more stored
// by another program) takes a smaller font rather than being cut.
void fitBoxFont(QLineEdit* e)
{
    QStyleOptionFrame option;
    option.initFrom(e);
    option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
    // The line editor keeps a small margin of its own on either side.
    const int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e).width() -
                     e->textMargins().left() - e->textMargins().right() - 6;
    QFont f = boxFont(true);
    while (f.pointSize() > 6 && QFontMetrics(f).horizontalAdvance(e->text()) > room)
        f.setPointSize(f.pointSize() - 1);
    if (f != e->font())
        e->setFont(f);
}

void paintBox(QLineEdit* e, bool focused)
{
    QPalette p = e->palette();
    p.setColor(QPalette::Base, focused ? QColor(Qt::yellow) : QColor(Qt::white));
    e->setPalette(p);
}

} // namespace

frmScoring::frmScoring()
{
    beginChildWindow(this, "frmScoring", "Scoring");

    label(this, QStringLiteral("lblShooterName"), QStringLiteral("Name"), 120, 60, 4200);
    txtShooterName = box(this, QStringLiteral("txtShooterName"), 120, 360, 4200, true, false);
    label(this, QStringLiteral("lblCompNo"), QStringLiteral("Comp No"), 4440, 60, 1140);
    txtCompNo = box(this, QStringLiteral("txtCompNo"), 4440, 360, 1100, true, true);
    label(this, QStringLiteral("lblRelay"), QStringLiteral("Relay"), 5660, 60, 900);
    txtRelay = box(this, QStringLiteral("txtRelay"), 5660, 360, 700, true, true);
    udRelays = editorkit::named(new QWidget(this), "udRelays");
    udRelays->setGeometry(twips(6360), twips(360), twips(300), twips(420));
    auto* ud = new QVBoxLayout(udRelays);
    ud->setContentsMargins(0, 0, 0, 0);
    ud->setSpacing(0);
    udUp = editorkit::named(new QToolButton(udRelays), "udRelaysUp");
    udUp->setArrowType(Qt::UpArrow);
    udDown = editorkit::named(new QToolButton(udRelays), "udRelaysDown");
    udDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {udUp, udDown}) {
        // Tab reaches the relay buttons; Space presses them.
        b->setFocusPolicy(Qt::TabFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        ud->addWidget(b);
    }

    for (int m = 0; m < kScoreColumns; ++m) {
        const int left = 120 + m * 1250;
        lblMatch[size_t(m)] = label(this, QStringLiteral("lblMatch%1").arg(m),
                                    m == 0 ? QStringLiteral("Warmup") : QStringLiteral("Match %1").arg(m), left, 900,
                                    1150);
        lblMatch[size_t(m)]->setAlignment(Qt::AlignCenter);
        QLineEdit* e = box(this, QStringLiteral("txtMatch%1").arg(m), left, 1200, 1150, false, true);
        ui::AttachKeyFilter(e, DecimalKeyFilter);
        connect(e, &QLineEdit::textChanged, e, [e] { fitBoxFont(e); });
        txtMatch[size_t(m)] = e;
    }

    chkDQ = editorkit::checkBox(this, "chkDQ", "Disqualified");
    chkDQ->setFont(boxFont(false));
    chkDQ->setGeometry(twips(120), twips(1800), twips(2200), twips(360));
    cmdPrev = editorkit::named(new QPushButton(QStringLiteral("<<- &Previous"), this), "cmdPrev");
    cmdPrev->setFont(boxFont(true));
    cmdPrev->setGeometry(twips(3700), twips(1740), twips(2000), twips(480));
    cmdNext = editorkit::named(new QPushButton(QStringLiteral("&Next ->>"), this), "cmdNext");
    cmdNext->setFont(boxFont(true));
    cmdNext->setGeometry(twips(5850), twips(1740), twips(2000), twips(480));
    cmdNext->setDefault(true);
    chkPreview = editorkit::checkBox(this, "chkPreview", "Print Preview");
    chkPreview->setGeometry(twips(8300), twips(1800), twips(1500), twips(360));
    cmdPrint = editorkit::named(new QPushButton(QStringLiteral("Print"), this), "cmdPrint");
    cmdPrint->setGeometry(twips(9900), twips(1740), twips(1200), twips(480));
    chkAssumeDecimal = editorkit::checkBox(this, "chkAssumeDecimal", "Assume Decimal");
    chkAssumeDecimal->hide();

    dbgScoring = new DbGrid(this);
    addScoreColumns(dbgScoring, false);
    dbgScoring->move(twips(120), twips(kGridTop));

    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdPrev, &QPushButton::clicked, this, [this] { cmdPrev_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(udUp, &QToolButton::clicked, this, [this] { udRelays_UpClick(); });
    connect(udDown, &QToolButton::clicked, this, [this] { udRelays_DownClick(); });
    connect(dbgScoring, &DbGrid::beforeRowColChange, this, [this](bool& cancel) {
        Trap(kUnit, "dbgScoring_BeforeRowColChange", [&] {
            if (!m_noSave && !SaveMatchesRecord())
                cancel = true;
        });
    });
    connect(dbgScoring, &DbGrid::rowColChange, this, [this](const QVariant& last, int) {
        Trap(kUnit, "dbgScoring_RowColChange", [&] {
            const QVariant now = dbgScoring->bookmark();
            if (!m_rowShown || last != now)
                LoadMatchesRecord();
        });
    });
    connect(&shootReplacedSignal(), &ShootReplacedSignal::replaced, this,
            [this](const QString& gShootKey) { showReplacedShoot(gShootKey); });
    // A row another window stored shows as stored, in the grid and, for the
    // competitor shown, in the boxes the scorer has not changed.
    followStoredScoreRows(this, m_sheet, kUnit, [this](int row, const QString& gShooterKey) {
        dbgScoring->refreshRow(row);
        if (m_rowShown && m_sheet.currentKey() == gShooterKey)
            showScores(true);
    });

    // The window sees every key before the control that has the focus.
    qApp->installEventFilter(this);
    setMinimumSize(twips(kMinWidth), twips(kMinHeight));
    resize(twips(kMinWidth), twips(6360));
}

frmScoring::~frmScoring()
{
    qApp->removeEventFilter(this);
    disconnect(dbgScoring, nullptr, this, nullptr);
    dbgScoring->setDataSource(nullptr);
}

bool frmScoring::hasCurrentRow() const
{
    return m_sheet.hasCurrentRow();
}

void frmScoring::load(const QString& gAggKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        // The competitor shown for the agg before is stored first; a box
        // that is not a number keeps the window on him.
        if (m_sheet.rows().isOpen() && !SaveMatchesRecord())
            return;
        release();
        setWindowTitle(m_sheet.openAgg(gAggKey).caption());
        m_relayCount = GetRelayCountFromAggKey(gAggKey);

        Trap(kUnit, "ScoringQuery", [&] { m_sheet.openRows(); });
        if (!m_sheet.rows().isOpen())
            return;
        SetGridDefaults(dbgScoring);
        // The focus stays in the boxes: both parts of the grid show the
        // current competitor's row, also while the grid has no focus.
        dbgScoring->setMarqueeUnique(false);
        dbgScoring->setMarqueeStyle(1, DbGrid::HighlightRow);
        ConfigureScreen();
        m_noSave = true;
        dbgScoring->setDataSource(&m_sheet.rows());
        dbgScoring->syncFromRecordset();
        m_noSave = false;
        LoadMatchesRecord();
        if (!ShowChild(this))
            show();
        raise();
        activateWindow();
        fitScoreNames(dbgScoring, ColWarmup);
        widenToScoreColumns(this, dbgScoring);
        FindNextSlot();
    });
}

void frmScoring::showReplacedShoot(const QString& gShootKey)
{
    Trap(kUnit, "ShowReplacedShoot", [&] {
        const QString agg = m_sheet.aggKey();
        // The scorer keeps his place: the competitor and the box, when the
        // competitor is still in the agg.
        const QString shooter = m_sheet.currentKey();
        const int box = m_currentBox;
        const bool inBox = std::find(txtMatch.begin(), txtMatch.end(), focusWidget()) != txtMatch.end();
        followReplacedShoot(this, agg, gShootKey, [this] { release(); }, [this, agg, shooter, box, inBox] {
            load(agg);
            const int row = m_sheet.placeOf(shooter);
            if (row < 0)
                return;
            // Nothing is typed yet in the boxes shown again.
            m_noSave = true;
            dbgScoring->setRow(row);
            m_noSave = false;
            if (inBox && box >= m_sheet.agg().firstMatch() && box <= m_sheet.agg().matchCount)
                txtMatch[size_t(box)]->setFocus();
            showRelayOfCurrent();
        });
    });
}

void frmScoring::ConfigureScreen()
{
    Trap(kUnit, "ConfigureScreen", [&] {
        // What was hidden for an agg shown before comes back for this one.
        for (int m = 0; m < kScoreColumns; ++m) {
            const bool shown = m == 0 ? m_sheet.agg().warmUp : m <= m_sheet.agg().matchCount;
            lblMatch[size_t(m)]->setVisible(shown);
            txtMatch[size_t(m)]->setVisible(shown);
            dbgScoring->setColumnVisible(matchColumn(m), shown);
        }
        dbgScoring->setSplitSize(ColWarmup);
        dbgScoring->setExtendRightColumn(0, false);
    });
}

void frmScoring::FindNextSlot()
{
    Trap(kUnit, "FindNextSlot", [&] {
        if (!hasCurrentRow()) {
            showRelayOfCurrent();
            return;
        }
        const std::vector<SlotRow> rows = ReadSlotRows(m_sheet.rows());
        const ScoringAgg& agg = m_sheet.agg();
        const std::optional<ScoreSlot> slot = vl::FindNextSlot(rows, agg.firstMatch(), agg.matchCount);
        if (slot) {
            // The search moves the row itself: the boxes hold nothing typed yet.
            m_noSave = true;
            dbgScoring->setRow(slot->row);
            m_noSave = false;
            txtMatch[size_t(slot->match)]->setFocus();
        } else {
            // Every group is in: the first row stays and Next has the focus.
            cmdNext->setFocus();
        }
        showRelayOfCurrent();
    });
    m_noSave = false;
}

void frmScoring::showRelayOfCurrent()
{
    txtRelay->setText(hasCurrentRow()
                          ? RelayText(int(m_sheet.rows().value(QStringLiteral("CompetitorNumber")).toLongLong()))
                          : QString());
    txtRelay->setCursorPosition(0);
}

void frmScoring::LoadMatchesRecord()
{
    Trap(kUnit, "LoadMatchesRecord", [&] {
        m_rowShown = hasCurrentRow();
        if (!m_rowShown) {
            txtShooterName->clear();
            txtCompNo->clear();
            for (int m = 0; m < kScoreColumns; ++m) {
                txtMatch[size_t(m)]->clear();
                m_shownText[size_t(m)].clear();
            }
            chkDQ->setChecked(false);
            m_shownDq = false;
            return;
        }
        // Every box shows the start of its text (a long name its first
        // characters).
        txtShooterName->setText(m_sheet.rows().text(QStringLiteral("ShooterName")));
        txtShooterName->setCursorPosition(0);
        txtCompNo->setText(m_sheet.rows().text(QStringLiteral("CompetitorNumber")));
        txtCompNo->setCursorPosition(0);
        showScores(false);
        for (int m = m_sheet.agg().firstMatch(); m <= m_sheet.agg().matchCount; ++m)
            if (txtMatch[size_t(m)]->text().isEmpty()) {
                txtMatch[size_t(m)]->setFocus();
                break;
            }
        // A box that keeps the focus under the new competitor: what is typed
        // next replaces his group, as after Tab into it.
        for (QLineEdit* e : txtMatch)
            if (focusWidget() == e)
                SelectAllText(e);
    });
}

void frmScoring::showScores(bool keepChanged)
{
    const ScoreValues v = ReadScoreValues(m_sheet.rows());
    for (int m = 0; m < kScoreColumns; ++m) {
        QLineEdit* e = txtMatch[size_t(m)];
        const QString t = BoxText(v.groups[size_t(m)]);
        const bool changed = e->text() != m_shownText[size_t(m)];
        m_shownText[size_t(m)] = t;
        if (keepChanged && (changed || e->text() == t))
            continue;
        e->setText(t);
        e->setCursorPosition(0);
        if (keepChanged && focusWidget() == e)
            SelectAllText(e);
    }
    if (!keepChanged || chkDQ->isChecked() == m_shownDq)
        chkDQ->setChecked(v.dq);
    m_shownDq = v.dq;
}

bool frmScoring::SaveMatchesRecord()
{
    bool ok = true;
    Trap(kUnit, "SaveMatchesRecord", [&] {
        if (!m_rowShown || !hasCurrentRow())
            return;
        const int first = m_sheet.agg().firstMatch();
        const int last = m_sheet.agg().matchCount;
        ScoreEdit edit;
        for (int m = first; m <= last; ++m) {
            // A box as shown is kept as stored, whatever it holds (a group
            // from an older file or another program may lie outside the
            // rule): only what was typed is checked and written.
            if (txtMatch[size_t(m)]->text() == m_shownText[size_t(m)])
                continue;
            bool group = false;
            const QVariant typed = BoxGroup(txtMatch[size_t(m)]->text(), &group);
            if (!group) {
                ok = false;
                ShowWarning(lblMatch[size_t(m)]->text() + QStringLiteral(" is not a group. Type the group as a ") +
                                QStringLiteral("number from 0 to %1 such as .250, or leave the box empty.")
                                    .arg(kMaxGroup, 0, 'f', 3),
                            QStringLiteral("Invalid Group"));
                txtMatch[size_t(m)]->setFocus();
                SelectAllText(txtMatch[size_t(m)]);
                return;
            }
            edit.groups[size_t(m)] = typed;
        }
        // The mark is written when the scorer changed it, as a box is.
        if (chkDQ->isChecked() != m_shownDq)
            edit.dq = chkDQ->isChecked();

        // The grid shows the row as the sheet now holds it, also when only
        // its agg value failed.
        try {
            m_sheet.storeEdit(edit);
        } catch (const AppError& e) {
            if (e.number() == kNotStored) {
                // The boxes show again what is stored; the log keeps the
                // failure, one message tells it, and the move or the close
                // that asked goes on.
                LogError(BuildErrorMessage(QString::fromLatin1(kUnit), QStringLiteral("SaveMatchesRecord"), e.info()));
                const QString name = txtShooterName->text();
                LoadMatchesRecord();
                ShowWarning(NotStoredText({name}, e.description()), NotStoredTitle());
                return;
            }
            // The groups are stored without their agg value.
            if (e.number() == kAggValueFailed)
                keepShown(edit);
            throw;
        }
        keepShown(edit);
    });
    return ok;
}

void frmScoring::keepShown(const ScoreEdit& edit)
{
    for (int m = 0; m < kScoreColumns; ++m)
        if (edit.groups[size_t(m)])
            m_shownText[size_t(m)] = txtMatch[size_t(m)]->text();
    if (edit.dq)
        m_shownDq = *edit.dq;
    dbgScoring->update();
}

void frmScoring::stepMatchesRecord(bool forward)
{
    Trap(kUnit, forward ? "NextMatchesRecord" : "PreviousMatchesRecord", [&] {
        const int n = dbgScoring->rowCount();
        if (n == 0)
            return;
        // Past either end the walk comes round to the other end.
        const int r = dbgScoring->row();
        if (forward && (r < 0 || r >= n - 1))
            dbgScoring->moveFirst();
        else if (!forward && r <= 0)
            dbgScoring->moveLast();
        else
            dbgScoring->moveRelative(forward ? 1 : -1);
        showRelayOfCurrent();
    });
}

void frmScoring::cmdNext_Click()
{
    Trap(kUnit, "cmdNext_Click", [&] { stepMatchesRecord(true); });
}

void frmScoring::cmdPrev_Click()
{
    Trap(kUnit, "cmdPrev_Click", [&] { stepMatchesRecord(false); });
}

void frmScoring::udRelays_UpClick()
{
    stepRelay(true);
}

void frmScoring::udRelays_DownClick()
{
    stepRelay(false);
}

void frmScoring::stepRelay(bool up)
{
    Trap(kUnit, up ? "udRelays_UpClick" : "udRelays_DownClick", [&] {
        const int r = txtRelay->text().trimmed().toInt();
        const int t = up ? RelayUpTarget(r, m_relayCount) : RelayDownTarget(r, m_relayCount);
        txtRelay->setText(QString::number(t));
        if (t != r && hasCurrentRow()) {
            std::vector<int> numbers;
            for (const SlotRow& s : ReadSlotRows(m_sheet.rows()))
                numbers.push_back(s.competitorNumber);
            const int row =
                up ? RelayUpRow(numbers, t, m_relayCount) : RelayDownRow(numbers, t, m_relayCount);
            if (row >= 0)
                dbgScoring->setRow(row);
        }
        showRelayOfCurrent();
    });
}

void frmScoring::cmdPrint_Click()
{
    bool printed = false;
    HourglassOn();
    Trap(kUnit, "cmdPrint_Click", [&] {
        if (m_sheet.aggKey().isEmpty())
            return;
        // The report shows the current competitor as last stored.
        printed = printAggResults(crpt, m_sheet.aggKey(), m_sheet.agg().matchCount, false, chkPreview->isChecked(),
                                  windowTitle(), kUnit);
    });
    HourglassOff();
    if (printed)
        crpt.showError();
}

bool frmScoring::Form_KeyDown(int key)
{
    bool consumed = false;
    Trap(kUnit, "Form_KeyDown", [&] {
        const int n = dbgScoring->rowCount();
        switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            consumed = true;
            if (n == 0)
                return;
            pageScoreGrid(dbgScoring, key == Qt::Key_PageUp);
            return;
        }
        case Qt::Key_Up:
            consumed = true;
            if (dbgScoring->row() > 0)
                dbgScoring->moveRelative(-1);
            return;
        case Qt::Key_Down:
            consumed = true;
            if (dbgScoring->row() >= 0 && dbgScoring->row() < n - 1)
                dbgScoring->moveRelative(1);
            return;
        case Qt::Key_Right:
            consumed = true;
            if (m_currentBox < m_sheet.agg().matchCount)
                txtMatch[size_t(m_currentBox + 1)]->setFocus();
            return;
        case Qt::Key_Left:
            consumed = true;
            if (m_currentBox > m_sheet.agg().firstMatch())
                txtMatch[size_t(m_currentBox - 1)]->setFocus();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Next is the default button; another button with the focus
            // is pressed itself.
            consumed = true;
            auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
            if (button && button != cmdNext && isAncestorOf(button))
                button->click();
            else
                cmdNext_Click();
            return;
        }
        default:
            return;
        }
    });
    return consumed;
}

bool frmScoring::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        for (int m = 0; m < kScoreColumns; ++m)
            if (watched == txtMatch[size_t(m)]) {
                QLineEdit* e = txtMatch[size_t(m)];
                paintBox(e, type == QEvent::FocusIn);
                if (type == QEvent::FocusIn) {
                    m_currentBox = m;
                    // After the click or key that brought the focus has placed the cursor.
                    QTimer::singleShot(0, e, [e] { SelectAllText(e); });
                    SelectAllText(e);
                }
                break;
            }
        return false;
    }
    if (type != QEvent::KeyPress || !isVisible())
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != this && !isAncestorOf(w)) || w->window() != window())
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    // Escape in a box the scorer changed puts back what is stored, as Escape
    // in a grid cell does; in a box as shown it goes on and closes the window.
    if (ke->key() == Qt::Key_Escape && !(ke->modifiers() & ~Qt::KeypadModifier) && putBackBox(w))
        return true;
    // A key a child leaves goes on to its parents and passes here again; only
    // keys that are consumed are acted on, so that is harmless.
    return Form_KeyDown(ke->key());
}

bool frmScoring::putBackBox(QWidget* box)
{
    for (int m = 0; m < kScoreColumns; ++m) {
        QLineEdit* e = txtMatch[size_t(m)];
        if (box != e)
            continue;
        if (e->text() == m_shownText[size_t(m)])
            return false;
        e->setText(m_shownText[size_t(m)]);
        SelectAllText(e);
        return true;
    }
    return false;
}

void frmScoring::release()
{
    dbgScoring->setDataSource(nullptr);
    m_sheet.close();
    m_rowShown = false;
    m_currentBox = 0;
}

void frmScoring::closeEvent(QCloseEvent* event)
{
    // A box that is not a number keeps the window open: nothing typed is lost.
    if (!SaveMatchesRecord()) {
        event->ignore();
        return;
    }
    Trap(kUnit, "Form_Unload", [&] { release(); });
    event->accept();
}

void frmScoring::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    const int w = toTwips(width());
    const int h = toTwips(height());
    dbgScoring->setGeometry(twips(120), twips(kGridTop), twips(std::max(0, w - 420)),
                            twips(std::max(0, h - kGridTop - 600)));
}

} // namespace vl
