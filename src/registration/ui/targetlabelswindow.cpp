/*
 * Runs the Print Target Labels window for one shoot: four digit-only range boxes, a multi-select
 * list of the shoot's aggs, and Print and Cancel buttons at fixed twip positions. ShowForm takes
 * the standing window for the shoot and reloads it with the shoot name, the shoot's bench range
 * and the agg list, whose keys go into m_aggKeys. cmdPrint_Click checks the range, gathers the
 * keys of the selected aggs, builds the label rows through BuildTargetLabels and runs the report
 * through crpt.
 */
#include "registration/ui/targetlabelswindow.h"

#include "common/lookups.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/keyfilters.h"
#include "platform/messages.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/keyedlists.h"
#include "platform/ui/keyfilterattach.h"
#include "platform/ui/placement.h"
#include "registration/targetlabels.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace vl {

namespace {

const char* const kUnit = "frmTargetLabels";

} // namespace

frmTargetLabels::frmTargetLabels()
{
    beginChildWindow(this, "frmTargetLabels", "Print Target Labels");

    editorkit::placed(new QLabel(QStringLiteral("Shoot Name:"), this), QStringLiteral("lblShootNameCaption"), 120, 180,
                      1200, 300);
    lblShootName = editorkit::placed(editorkit::valueLabel(this, "lblShootName"), QStringLiteral("lblShootName"), 1380,
                                     150, 4800, 360);

    auto* fraLabelRange = editorkit::placed(new QGroupBox(QStringLiteral("Label Range"), this),
                                            QStringLiteral("fraLabelRange"), 120, 660, 6060, 2880);
    // Makes one caption and digit box in the frame at the given top. The caption sits 30 twips
    // lower so it lines up with the box's text, and each box gets this window's event filter for
    // select-all on focus.
    auto box = [&](const char* name, const char* caption, int top) {
        auto* l = new QLabel(QString::fromLatin1(caption), fraLabelRange);
        editorkit::place(l, QString::fromLatin1(name) + QStringLiteral("Caption"), 120, top + 30, 1260, 300);
        auto* e = new QLineEdit(fraLabelRange);
        editorkit::place(e, QString::fromLatin1(name), 1440, top, 720, 330);
        l->setBuddy(e);
        ui::AttachKeyFilter(e, [](int key) { return DigitKeyFilter(key); });
        e->installEventFilter(this);
        return e;
    };
    txtFromRelay = box("txtFromRelay", "From Relay:", 360);
    txtToRelay = box("txtToRelay", "To Relay:", 780);
    txtFirstBench = box("txtFirstBench", "First Bench:", 1200);
    txtLastBench = box("txtLastBench", "Last Bench:", 1620);
    // Relays start at 1 to 2; load fills the benches from the shoot.
    txtFromRelay->setText(QStringLiteral("1"));
    txtToRelay->setText(QStringLiteral("2"));
    lstAggs = new QListWidget(fraLabelRange);
    editorkit::place(lstAggs, QStringLiteral("lstAggs"), 2400, 360, 3480, 2340);
    // A click toggles one agg instead of replacing the selection, so several aggs print together.
    lstAggs->setSelectionMode(QAbstractItemView::MultiSelection);

    auto* note = editorkit::placed(
        new QLabel(QStringLiteral("Use Avery 5160 Labels or equivalent - 2-5/8\" wide x 1\" high, 3 wide"), this),
        QStringLiteral("lblNote"), 120, 3660, 6060, 300);
    note->setAlignment(Qt::AlignCenter);
    chkPreview = editorkit::placed(new QCheckBox(QStringLiteral("Preview"), this), QStringLiteral("chkPreview"), 120,
                                   4140, 1200, 300);
    cmdPrint = editorkit::placedButton(this, "cmdPrint", "&Print", 3480, 4080, 1215, 420);
    cmdCancel = editorkit::placedButton(this, "cmdCancel", "&Cancel", 4920, 4080, 1215, 420);
    editorkit::makeDefaultAndCancel(this, nullptr, cmdCancel);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    resize(twips(6420), twips(4740));
}

bool frmTargetLabels::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { SelectAllText(box); });
    }
    // The event is passed on, not consumed, so the box still takes focus as usual.
    return QWidget::eventFilter(watched, event);
}

void frmTargetLabels::ShowForm(const QString& gShootKey)
{
    frmTargetLabels* window = standing(gShootKey);
    window->load(gShootKey);
    editorkit::showChild(window);
}

void frmTargetLabels::load(const QString& gShootKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        m_shootKey = gShootKey;
        m_shootName = GetShootNameFromKey(gShootKey);
        lblShootName->setText(m_shootName);
        txtFirstBench->setText(QString::number(GetFirstBench(gShootKey)));
        txtLastBench->setText(QString::number(GetLastBench(gShootKey)));
        crpt.reportFileName = report::reportFilePath(QStringLiteral("TargetLabels.rpt"));
        // m_aggKeys is filled in the list's row order, so row i of lstAggs pairs with
        // m_aggKeys[i]; cmdPrint_Click depends on this.
        adoGuidLoadList(lstAggs, TargetLabelsAggListQuery(), QStringLiteral("AggDesc"), QStringLiteral("gAggKey"),
                        m_aggKeys, {gShootKey});
        // Every agg starts selected, so pressing Print without changes labels them all.
        lstAggs->selectAll();
    });
}

void frmTargetLabels::cmdPrint_Click()
{
    Trap(kUnit, "cmdPrint_Click", [&] {
        const TargetLabelRangeFault fault = CheckTargetLabelRange(txtFromRelay->text(), txtToRelay->text(),
                                                                  txtFirstBench->text(), txtLastBench->text());
        // On a bad range the field named by the fault gets focus, and nothing is built or printed.
        if (!fault.ok()) {
            ShowWarning(fault.message, fault.title);
            if (auto* box = findChild<QLineEdit*>(fault.field))
                box->setFocus();
            return;
        }
        QStringList keys;
        for (int i = 0; i < lstAggs->count(); ++i) {
            // The size check skips a row that has no key instead of indexing past m_aggKeys.
            if (lstAggs->item(i)->isSelected() && i < m_aggKeys.size())
                keys << m_aggKeys[i];
        }
        if (keys.isEmpty()) {
            ShowWarning(QStringLiteral("You must select at least one agg !"), QStringLiteral("No Aggs Selected"));
            return;
        }
        {
            HourglassScope hourglass;
            // The texts are turned into numbers only here, after CheckTargetLabelRange has
            // accepted them.
            BuildTargetLabels(m_shootName, keys, txtFromRelay->text().toInt(), txtToRelay->text().toInt(),
                              txtFirstBench->text().toInt(), txtLastBench->text().toInt());
            crpt.run(chkPreview->isChecked(), m_shootName + QStringLiteral(" Target Labels"));
        }
        // showError comes after the inner block, so the hourglass is gone before a report error is
        // shown.
        crpt.showError();
    });
}

void frmTargetLabels::cmdCancel_Click()
{
    editorkit::closeWindow(this);
}

} // namespace vl
