/*
 * Builds the Reports window and prints the report picked in lstReport. The option frames all sit
 * at one place right of the list and stay hidden until lstReport_Click maps the chosen description
 * through ReportKindOf to a Show...Options method. That method shows one frame, or two for the
 * team report, and resizes the window to fit. cmdPrint_Click reads the choices left in those
 * frames and runs the matching preparation. It then sets the template, sort fields and formulas on
 * crpt and runs it. m_listExtra, set when the report list is filled, widens the list and shifts
 * frames and buttons right by the same amount.
 */
#include "scoring/ui/reportwindow.h"

#include "common/lookups.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/report/reporttemplate.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/keyedlists.h"
#include "platform/ui/placement.h"
#include "platform/ui/textfit.h"
#include "registration/compnumbers.h"
#include "scoring/comboaggreport.h"
#include "scoring/reportprep.h"
#include "scoring/teamreportqueries.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace vl {

namespace {

// Unit name under which Trap reports failures of this window.
const char* const kUnit = "frmReport";

// Window height and the frame top and height in twips, shared by every option frame; kButtonsLeft
// is the left edge of Preview and Print before the list widening.
constexpr int kHeight = 4680;
constexpr int kFrameTop = 120;
constexpr int kFrameHeight = 3360;
constexpr int kButtonsLeft = 6120;

// Reparents a widget into a frame and places it there, so its left and top count from the frame,
// not the window.
template <typename W>
W* inFrame(QGroupBox* frame, W* w, const char* name, int left, int top, int width, int height)
{
    w->setParent(frame);
    editorkit::place(w, QString::fromLatin1(name), left, top, width, height);
    return w;
}

QString keyAt(const QListWidget* list, const QStringList& keys)
{
    // A key comes back only when the current row lies within both the list and keys and is
    // selected: with two keys and current row 2, or an unselected current row, the answer is
    // empty.
    const int i = list->currentRow();
    return i >= 0 && i < keys.size() && list->item(i) && list->item(i)->isSelected() ? keys[i] : QString();
}

// The selected item's key; an empty option list (nothing chosen) stops the
// print as a failure of the print command.
QString requireKey(const QListWidget* list, const QStringList& keys)
{
    const QString key = keyAt(list, keys);
    if (key.isEmpty())
        raise(err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
    return key;
}

// Sets the current row and selects it, the two conditions keyAt needs; an empty list is left as it
// is.
void selectFirst(QListWidget* list)
{
    if (list->count() > 0) {
        list->setCurrentRow(0);
        list->item(0)->setSelected(true);
    }
}

} // namespace

frmReport::frmReport()
{
    beginChildWindow(this, "frmReport", "Reports");

    lstReport = editorkit::placed(new QListWidget(this), QStringLiteral("lstReport"), 120, 120, 3960, 4320);

    // Every option frame starts at left 4200 and kFrameTop; they overlap, and only showFrame makes
    // one visible.
    fraComboAgg = editorkit::placed(new QGroupBox(QStringLiteral("Combination Aggs"), this),
                                    QStringLiteral("fraComboAgg"), 4200, kFrameTop, 4680, kFrameHeight);
    lstComboAgg = inFrame(fraComboAgg, new QListWidget, "lstComboAgg", 120, 300, 1560, 2940);

    fraAgg = editorkit::placed(new QGroupBox(QStringLiteral("Aggs"), this), QStringLiteral("fraAgg"), 4200, kFrameTop,
                               1800, kFrameHeight);
    lstAgg = inFrame(fraAgg, new QListWidget, "lstAgg", 120, 300, 1560, 2940);

    fraMailingList = editorkit::placed(new QGroupBox(QStringLiteral("Sort Options"), this),
                                       QStringLiteral("fraMailingList"), 4200, kFrameTop, 1800, kFrameHeight);
    optZipcode = inFrame(fraMailingList, new QRadioButton(QStringLiteral("Zip Code")), "optZipcode", 120, 360, 1560, 300);
    optLastFirst = inFrame(fraMailingList, new QRadioButton(QStringLiteral("Last Name, First Name")), "optLastFirst",
                           120, 720, 2880, 300);
    // Wider than the frame's placed 1800 twips; the frame itself is resized when showFrame shows
    // it.
    optZipcode->resize(twips(2880), optZipcode->height());
    optZipcode->setChecked(true);

    fraFlagSharing = editorkit::placed(new QGroupBox(QStringLiteral("Flag Sharing"), this),
                                       QStringLiteral("fraFlagSharing"), 4200, kFrameTop, 1800, kFrameHeight);
    auto* lblRelays = inFrame(fraFlagSharing, new QLabel(QStringLiteral("Number of Relays")), "lblRelayCount", 120, 360,
                              1560, 300);
    txtRelayCount = inFrame(fraFlagSharing, new QLineEdit, "txtRelayCount", 360, 720, 720, 330);
    lblRelays->resize(twips(2880), lblRelays->height());
    // Read-only: the count changes only through the arrows, whose value valueChanged copies in.
    txtRelayCount->setReadOnly(true);
    txtRelayCount->setAlignment(Qt::AlignCenter);
    lblRelays->setBuddy(txtRelayCount);
    // The up-down at the box's right edge: only its arrows show.
    udFlagSharingBenchCount =
        inFrame(fraFlagSharing, new QSpinBox, "udFlagSharingBenchCount", 1080, 720, 285, 330);
    udFlagSharingBenchCount->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Tab reaches the arrows; Up and Down change the count.
    udFlagSharingBenchCount->setFocusPolicy(Qt::TabFocus);
    // Only the arrows are used: the count shows in txtRelayCount.
    udFlagSharingBenchCount->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; selection-color: "
                                                          "transparent; selection-background-color: transparent; }"));
    connect(udFlagSharingBenchCount, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int v) { txtRelayCount->setText(QString::number(v)); });

    fraTeamType = editorkit::placed(new QGroupBox(QStringLiteral("Team Type"), this), QStringLiteral("fraTeamType"),
                                    4200, kFrameTop, 2040, kFrameHeight);
    lstTeamType = inFrame(fraTeamType, new QListWidget, "lstTeamType", 120, 300, 1800, 2940);

    chkPreview = editorkit::placed(new QCheckBox(QStringLiteral("Preview"), this), QStringLiteral("chkPreview"),
                                   kButtonsLeft, 3600, 1215, 300);
    cmdPrint = editorkit::placedButton(this, "cmdPrint", "Print", kButtonsLeft, 3960, 1215, 420);
    // Off until lstReport_Click finds a selected report.
    cmdPrint->setEnabled(false);
    // Print is the default button: Enter anywhere in the window presses it.
    editorkit::makeDefaultAndCancel(this, cmdPrint, nullptr);

    connect(lstReport, &QListWidget::itemSelectionChanged, this, [this] { lstReport_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    HideOptionFrames();
    resize(twips(9120), twips(kHeight));
}

void frmReport::load(const QString& gShootKey)
{
    // The hourglass scope spans the whole load, including the first lstReport_Click.
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        m_shootKey = gShootKey;
        // Preview starts unchecked on every load.
        chkPreview->setChecked(false);
        {
            // Blocked so filling does not run lstReport_Click once per item.
            const QSignalBlocker block(lstReport);
            adoGuidLoadList(lstReport, ReportListQuery(), QStringLiteral("Description"), QStringLiteral("gReportKey"),
                            m_reportKeys);
        }
        // Fitted before the first click, because the showFrame it leads to uses m_listExtra.
        fitReportList();
        if (lstReport->count() > 0) {
            selectFirst(lstReport);
            lstReport_Click();
        } else {
            // With no reports the click still runs and leaves Print disabled.
            lstReport_Click();
        }
    });
}

void frmReport::fitReportList()
{
    // The descriptions come with the database: the list grows to show the
    // widest of them whole.
    const int needed = lstReport->count() > 0 ? ui::ListWidthNeed(lstReport) + 2 : 0;
    const int extra = std::max(0, needed - twips(3960));
    m_listExtra = extra > 0 ? toTwips(extra) + 15 : 0;
    lstReport->resize(twips(3960 + m_listExtra), lstReport->height());
}

QString frmReport::selectedReportDescription() const
{
    const QListWidgetItem* item = lstReport->currentItem();
    // Empty when the current item is not selected, which disables Print in lstReport_Click.
    return item && item->isSelected() ? item->text() : QString();
}

void frmReport::HideOptionFrames()
{
    for (QGroupBox* f : {fraComboAgg, fraAgg, fraMailingList, fraFlagSharing, fraTeamType})
        f->hide();
}

void frmReport::showFrame(QGroupBox* frame, int widthTwips, int leftTwips)
{
    // The window keeps its fixed frame: the child frame grows with it.
    const QSize newSize(twips(widthTwips + m_listExtra), height());
    // Inside an MDI sub-window both are fixed, and the sub-window keeps the border measured before
    // the change around the new content size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        const QSize border = sub->size() - size();
        setFixedSize(newSize);
        sub->setFixedSize(newSize + border);
    } else if (size() != newSize) {
        setFixedSize(newSize);
    }
    // A frame alone takes the width up to the window's right edge.
    if (frame != fraTeamType)
        frame->resize(twips(widthTwips - leftTwips - 240), twips(kFrameHeight));
    // Lists keep a 120-twip margin on each side inside the frame, matching their placement at left
    // 120.
    for (QListWidget* list : frame->findChildren<QListWidget*>())
        list->resize(frame->width() - twips(240), list->height());
    // Preview, Print and the frame all move right by the same m_listExtra.
    chkPreview->move(twips(kButtonsLeft + m_listExtra), chkPreview->y());
    cmdPrint->move(twips(kButtonsLeft + m_listExtra), cmdPrint->y());
    frame->move(twips(leftTwips + m_listExtra), twips(kFrameTop));
    frame->show();
}

void frmReport::ShowcomboAggOptions(int widthTwips, int leftTwips)
{
    HideOptionFrames();
    showFrame(fraComboAgg, widthTwips, leftTwips);
    // The list is refilled for the window's shoot on every show and its first entry selected, so
    // Print has a key.
    adoGuidLoadList(lstComboAgg, ReportComboAggListQuery(), QStringLiteral("Name"), QStringLiteral("gComboAggKey"),
                    m_comboAggKeys, {m_shootKey});
    selectFirst(lstComboAgg);
}

void frmReport::ShowAggOptions()
{
    HideOptionFrames();
    showFrame(fraAgg, 7575);
    adoGuidLoadList(lstAgg, ReportAggListQuery(), QStringLiteral("Abbrev"), QStringLiteral("gAggKey"), m_aggKeys,
                    {m_shootKey});
    selectFirst(lstAgg);
}

void frmReport::ShowMailingListOptions()
{
    HideOptionFrames();
    showFrame(fraMailingList, 7575);
}

void frmReport::ShowFlagSharingOptions()
{
    HideOptionFrames();
    showFrame(fraFlagSharing, 7575);
    // Enough relays to seat every shooter and every member of the largest
    // flag-sharing group, so that no group is cut short on the list.
    const int preset = SquaddingRelayCount(GetTotalShooterCount(m_shootKey), GetBenchCount(m_shootKey),
                                           GetShootMinFlagRotRelays(m_shootKey));
    // Blocked, so setValue does not go through valueChanged; the box is set directly below.
    const QSignalBlocker block(udFlagSharingBenchCount);
    // The down arrow stops at the preset count, and the up arrow stops at 8 or at the preset when
    // that is larger.
    udFlagSharingBenchCount->setRange(preset, qMax(8, preset));
    udFlagSharingBenchCount->setValue(preset);
    txtRelayCount->setText(QString::number(preset));
}

void frmReport::ShowTeamOptions()
{
    HideOptionFrames();
    adoGuidLoadList(lstTeamType, ReportTeamTypeListQuery(), QStringLiteral("TeamTypeName"),
                    QStringLiteral("gTeamTypeKey"), m_teamTypeKeys);
    // The team type frame, and the window with it, widen to the longest name.
    const int typeExtra = toTwips(std::max(0, ui::ListWidthNeed(lstTeamType) + 2 - twips(1800)));
    fraTeamType->resize(twips(2040 + typeExtra), twips(kFrameHeight));
    // The window takes the same extra width; showFrame leaves this frame's width as set above.
    showFrame(fraTeamType, 9060 + typeExtra);
    selectFirst(lstTeamType);
    // The combination aggs beside the team types.
    fraComboAgg->resize(twips(9060 - 6360 - 240), twips(kFrameHeight));
    lstComboAgg->resize(fraComboAgg->width() - twips(240), lstComboAgg->height());
    fraComboAgg->move(twips(6360 + m_listExtra + typeExtra), twips(kFrameTop));
    fraComboAgg->show();
    adoGuidLoadList(lstComboAgg, ReportComboAggListQuery(), QStringLiteral("Name"), QStringLiteral("gComboAggKey"),
                    m_comboAggKeys, {m_shootKey});
    selectFirst(lstComboAgg);
}

void frmReport::lstReport_Click()
{
    Trap(kUnit, "lstReport_Click", [&] {
        const QString description = selectedReportDescription();
        // Print follows whether a report is selected; with none, the frames stay as they were.
        cmdPrint->setEnabled(!description.isEmpty());
        if (description.isEmpty())
            return;
        switch (ReportKindOf(description)) {
        case ReportKind::ComboAggByRank:
        case ReportKind::ComboAggByName:
        case ReportKind::ComboAggByCompNo:
            ShowcomboAggOptions();
            break;
        case ReportKind::MailingLabels:
            ShowMailingListOptions();
            break;
        case ReportKind::CompetitorListByNumber:
            ShowAggOptions();
            break;
        case ReportKind::FlagSharingSignup:
            ShowFlagSharingOptions();
            break;
        case ReportKind::TeamReport:
            ShowTeamOptions();
            break;
        // These kinds need no options, so no frame shows.
        case ReportKind::CompetitorListByName:
        case ReportKind::Other:
            HideOptionFrames();
            break;
        }
    });
}

void frmReport::cmdPrint_Click()
{
    QPointer<frmReport> self(this);
    cmdPrint->setEnabled(false);
    // Sort fields and formulas are emptied before every print so the previous report's settings do
    // not carry into this one.
    crpt.setSortField(1, QString());
    crpt.setSortField(0, QString());
    crpt.setFormula(0, QString());
    crpt.setFormula(1, QString());
    bool printed = false;
    // Turned off right after Trap, so it is off whichever way the lambda ends.
    HourglassOn();
    Trap(kUnit, "cmdPrint_Click", [&] {
        const QString shootName = GetShootNameFromKey(m_shootKey);
        const QString description = selectedReportDescription();
        const QString reportKey = keyAt(lstReport, m_reportKeys);
        // No selected report: nothing runs, printed stays false and no error box shows.
        if (reportKey.isEmpty())
            return;
        const ReportKind kind = ReportKindOf(description);
        auto setTemplate = [&] { crpt.reportFileName = report::reportFilePath(GetReportFileName(reportKey)); };
        auto chosenText = [](const QListWidget* list) {
            return list->currentItem() ? list->currentItem()->text() : QString();
        };
        QString title = description;
        switch (kind) {
        case ReportKind::ComboAggByRank:
        case ReportKind::ComboAggByName:
        case ReportKind::ComboAggByCompNo: {
            // requireKey raises on an empty choice, which Trap reports as a failed print.
            const QString comboKey = requireKey(lstComboAgg, m_comboAggKeys);
            const QString comboName = chosenText(lstComboAgg);
            // Checked before preparing, so a combination without aggs only warns.
            if (!ComboAggHasAggs(comboKey)) {
                ShowWarning(QStringLiteral("There are no aggs assigned to this combination agg.\n\nYou can add aggs "
                                           "to the combination agg on the Shoot Maintenance screen."),
                            QStringLiteral("Nothing to Report"));
                return;
            }
            setTemplate();
            // A false answer from any preparation ends the print without running the report.
            if (!PrepComboAggReport(m_shootKey, comboKey, comboName))
                return;
            // The by-name kind runs one more query step after the preparation.
            if (kind == ReportKind::ComboAggByName)
                CreateComboAggByNameQuery();
            title = description + QStringLiteral(" - ") + comboName;
            break;
        }
        case ReportKind::CompetitorListByNumber: {
            const QString aggKey = requireKey(lstAgg, m_aggKeys);
            if (!PrepCompetitorListByNumberReport(aggKey))
                return;
            setTemplate();
            title = description + QStringLiteral(" - ") + chosenText(lstAgg);
            break;
        }
        case ReportKind::CompetitorListByName:
            if (!PrepCompetitorListByNameReport(m_shootKey))
                return;
            setTemplate();
            title = description + QStringLiteral(" - ") + shootName;
            break;
        case ReportKind::MailingLabels:
            setTemplate();
            if (!PrepMailingList(m_shootKey))
                return;
            // Last and first name fill both sort fields; the zip sort fills only field 0 and
            // leaves field 1 as emptied at the top.
            if (optLastFirst->isChecked()) {
                crpt.setSortField(0, QStringLiteral("+{MailingLabels.LastName}"));
                crpt.setSortField(1, QStringLiteral("+{MailingLabels.FirstName}"));
            } else {
                crpt.setSortField(0, QStringLiteral("+{MailingLabels.Zip}"));
            }
            title = QStringLiteral("Mailing Labels - ") + shootName;
            break;
        case ReportKind::FlagSharingSignup: {
            bool ok = false;
            const int relays = txtRelayCount->text().toInt(&ok);
            // The box text must read as a whole number from 1 to 8; a failed read leaves ok false.
            if (!ok || relays < 1 || relays > 8) {
                ShowWarning(QStringLiteral("The number of relays must be a number between 1 and 8!"),
                            QStringLiteral("Invalid Relay Count"));
                return;
            }
            if (!PrepFlagSharingSignupList(m_shootKey, relays))
                return;
            setTemplate();
            // The shoot name is quoted by quoteFormulaText; the relay text, checked above, goes
            // inside the quotes as it is.
            crpt.setFormula(0, QStringLiteral("ShootName=") + report::quoteFormulaText(shootName));
            crpt.setFormula(1, QStringLiteral("RelayCount='Flag Sharing Signup List - ") + txtRelayCount->text() +
                                   QStringLiteral(" Relays'"));
            title = QStringLiteral("Flag Sharing Signup List - ") + shootName;
            break;
        }
        case ReportKind::TeamReport: {
            const QString teamTypeKey = requireKey(lstTeamType, m_teamTypeKeys);
            const QString comboKey = requireKey(lstComboAgg, m_comboAggKeys);
            // The chosen team type name becomes the TeamTypeName column of the rebuilt views.
            if (!CreateTeamReportQueries(m_shootKey, comboKey, teamTypeKey, chosenText(lstTeamType)))
                return;
            setTemplate();
            title = description + QStringLiteral(" - ") + chosenText(lstComboAgg);
            break;
        }
        case ReportKind::Other:
            // Nothing to prepare: the template of the row itself.
            setTemplate();
            break;
        }
        // No selection formula is kept; each kind prints what its preparation left.
        crpt.selectionFormula.clear();
        crpt.run(chkPreview->isChecked(), title);
        // Set only once run is reached, so the error box shows only after an actual run.
        printed = true;
    });
    HourglassOff();
    // The window may be gone after the report run; then nothing more is touched.
    if (!self)
        return;
    // The report error box shows with the normal cursor.
    if (printed)
        crpt.showError();
    // Print comes back on after every attempt, failed ones included.
    cmdPrint->setEnabled(true);
}

void frmReport::closeEvent(QCloseEvent* event)
{
    // Closing is always accepted; nothing is asked or stored.
    event->accept();
}

} // namespace vl
