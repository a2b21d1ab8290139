/*
 * The single MDI child editor for a shoot, with tabs for the shoot record, its Aggs (ShootAggTab)
 * and its Combination Aggs. ShowForm takes the one instance, runs Form_Load only when it is
 * created, then calls open. open resets every control, refills the range and organisation combos,
 * starts a new record or reads the stored one, and hands the key to the Aggs tab. m_editMode and
 * m_changed decide the button states in ConfigShootControls, and every user edit passes through
 * DataChanged. A save checks the fields with ShootRuleFailure and keeps the key SaveShoot answers.
 * Closing goes through Form_Unload, which asks about unsaved changes and missing Aggs before
 * setting the active shoot.
 */
#include "setup/ui/shootwindow.h"

#include "common/activeshoot.h"
#include "common/lookups.h"
#include "common/scoretests.h"
#include "common/shootreplaced.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/keyfilters.h"
#include "platform/messages.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/keyedlists.h"
#include "platform/ui/keyfilterattach.h"
#include "platform/ui/placement.h"
#include "platform/ui/textboxfilter.h"
#include "setup/shootdata.h"
#include "setup/ui/shootaggtab.h"
#include "setup/ui/shootcomboaggtab.h"
#include "setup/ui/shootkeyedboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vl {
namespace {

using editorkit::named;

const char* const kUnit = "frmShoot";

// The positions of the tabs.
constexpr int kAggsTab = 1;
// These indices must match the addTab order in buildControls: Shoot 0, Aggs 1, Combination Aggs 2.
constexpr int kComboAggsTab = 2;

using shootboxes::selectedKey;

} // namespace

frmShoot::frmShoot(QWidget* parent) : QWidget(parent)
{
    beginChildWindow(this, "frmShoot", "Shoot");
    buildControls();
}

frmShoot::~frmShoot() = default;

EditorMode frmShoot::aggEditMode() const
{
    return m_aggTab->editMode();
}

bool frmShoot::aggChanged() const
{
    return m_aggTab->changed();
}

QString frmShoot::loadedAggKey() const
{
    return m_aggTab->loadedAggKey();
}

void frmShoot::buildControls()
{
    auto* outer = new QVBoxLayout(this);

    tabShoot = named(new QTabWidget(this), "tabShoot");
    editorkit::tabPageKeys(tabShoot);
    outer->addWidget(tabShoot);

    // The tab "Shoot".
    auto* shootTab = new QWidget;
    auto* g = new QGridLayout(shootTab);
    auto label = [](const QString& text) { return new QLabel(text); };
    txtShootName = named(new QLineEdit, "txtShootName");
    ui::AttachKeyFilter(txtShootName, FileNameKeyFilter);
    cboRange = named(new QComboBox, "cboRange");
    cboOrg = named(new QComboBox, "cboOrg");
    cboRegion = named(new QComboBox, "cboRegion");
    dtpStart = named(new DatePicker, "dtpStart");
    dtpEnd = named(new DatePicker, "dtpEnd");
    txtFirstBench = named(new QLineEdit, "txtFirstBench");
    txtLastBench = named(new QLineEdit, "txtLastBench");
    cboUnits = named(new QComboBox, "cboUnits");
    // The item data 0 and 1 are what SelectComboItemData matches against a stored units value.
    cboUnits->addItem(QStringLiteral("English"), 0);
    cboUnits->addItem(QStringLiteral("Metric"), 1);
    txtBenches = named(new QLineEdit, "txtBenches");
    ui::AttachKeyFilter(txtBenches, DigitKeyFilter);
    cmdSave = named(new QPushButton(QStringLiteral("&Save")), "cmdSave");
    cmdCancel = named(new QPushButton(QStringLiteral("Ca&ncel")), "cmdCancel");
    cmdDelete = named(new QPushButton(QStringLiteral("&Delete")), "cmdDelete");

    int row = 0;
    g->addWidget(label(QStringLiteral("Shoot Name")), row, 0);
    g->addWidget(txtShootName, row++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Range")), row, 0);
    g->addWidget(cboRange, row++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Sanctioning Organization")), row, 0);
    g->addWidget(cboOrg, row++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Organization Region")), row, 0);
    g->addWidget(cboRegion, row++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Start Date")), row, 0);
    g->addWidget(dtpStart, row, 1);
    g->addWidget(label(QStringLiteral("End Date")), row, 2);
    g->addWidget(dtpEnd, row++, 3);
    g->addWidget(label(QStringLiteral("First Bench")), row, 0);
    g->addWidget(txtFirstBench, row, 1);
    g->addWidget(label(QStringLiteral("Last Bench")), row, 2);
    g->addWidget(txtLastBench, row++, 3);
    QLabel* unitsLabel = label(QStringLiteral("Units"));
    QLabel* benchesLabel = label(QStringLiteral("Benches"));
    g->addWidget(unitsLabel, row, 0);
    g->addWidget(cboUnits, row, 1);
    g->addWidget(benchesLabel, row, 2);
    g->addWidget(txtBenches, row++, 3);
    // Hidden, yet fields() still reads Units and Benches, and cboRange_Click still fills Benches.
    unitsLabel->hide();
    cboUnits->hide();
    benchesLabel->hide();
    txtBenches->hide();
    g->setRowStretch(row++, 1);
    cmdDelete->hide();
    g->addLayout(buttonRow({cmdSave, cmdCancel, cmdDelete}), row, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    tabShoot->addTab(shootTab, QStringLiteral("Shoot"));
    // The Aggs tab gets the shoot's two date pickers so it can read the shoot dates.
    m_aggTab = new ShootAggTab(dtpStart, dtpEnd);
    tabShoot->addTab(m_aggTab, QStringLiteral("Aggs"));
    m_comboAggTab = new ShootComboAggTab;
    tabShoot->addTab(m_comboAggTab, QStringLiteral("Combination Aggs"));

    // Below the tabs.
    chkMakeActive = named(new QCheckBox(QStringLiteral("Make this the Active Shoot")), "chkMakeActive");
    cmdClose = named(new QPushButton(QStringLiteral("&Close")), "cmdClose");
    cmdClose->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkMakeActive);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    outer->addLayout(bottom);

    // Typed text passes the shared filter in every box (the name and benches
    // boxes have theirs from their key filters).
    for (QLineEdit* box : {txtFirstBench, txtLastBench})
        TextBoxFilter::of(box);

    // The handlers.
    connect(txtShootName, &QLineEdit::textChanged, this, [this] { txtShootName_Change(); });
    // These fire on programmatic changes too; LoadShootData undoes the resulting change flags
    // afterwards.
    connect(cboRange, &QComboBox::currentIndexChanged, this, [this] { cboRange_Click(); });
    connect(cboOrg, &QComboBox::currentIndexChanged, this, [this] { cboOrg_Click(); });
    for (QComboBox* box : {cboRegion, cboUnits})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { DataChanged(); });
    for (QLineEdit* box : {txtFirstBench, txtLastBench, txtBenches})
        connect(box, &QLineEdit::textChanged, this, [this] { DataChanged(); });
    connect(dtpStart, &DatePicker::userChanged, this, [this] { dtpStart_Click(); });
    connect(dtpEnd, &DatePicker::userChanged, this, [this] { dtpEnd_Click(); });
    // An import that replaced the shoot shown: the editor shows the imported
    // shoot (what was left unsaved belonged to the one replaced).
    connect(&shootReplacedSignal(), &ShootReplacedSignal::replaced, this, [this](const QString& gShootKey) {
        if (!m_shootKey.isEmpty() && m_shootKey.compare(gShootKey, Qt::CaseInsensitive) == 0) {
            // open takes its key by reference and clears m_shootKey while resetting, so passing
            // the member itself would hand it an emptied key.
            const QString key = m_shootKey; // open() starts by forgetting the key shown
            open(key);
        }
    });
    connect(tabShoot, &QTabWidget::currentChanged, this, [this] { tabShoot_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    resize(twips(9000), twips(6600));
}

// The window opens at the top left of the main window's client area.
void frmShoot::Form_Load()
{
    Trap(kUnit, "Form_Load", [&] {
        // A child window like the other editors: no minimise or maximise button.
        if (QMdiSubWindow* frame = ShowChild(this, kFixedChildFrame)) {
            frame->move(0, 0);
        } else {
            move(0, 0);
        }
    });
}

void frmShoot::ShowForm(const QString& gShootKey)
{
    const bool created = !instance();
    frmShoot* w = standing();
    // The window is placed at the top left only when it is first created; later calls keep its
    // position.
    if (created)
        w->Form_Load();
    w->open(gShootKey);
}

// Leaves nothing of the shoot shown before: keys, lists, boxes, flags, tabs.
void frmShoot::resetForAnotherShoot()
{
    // With these signals blocked, clearing the boxes does not reach DataChanged and mark the shoot
    // changed.
    const QSignalBlocker b1(txtShootName), b2(cboRegion), b3(txtFirstBench), b4(txtLastBench), b5(txtBenches),
        b6(cboUnits), b7(tabShoot);
    m_shootKey.clear();
    m_deleted = false;
    m_changed = false;
    txtShootName->clear();
    setWindowTitle(QStringLiteral("Shoot"));
    cboRegion->clear();
    m_regionKeys.clear();
    // Regions stay off until an organisation is chosen.
    cboRegion->setEnabled(false);
    txtFirstBench->clear();
    txtLastBench->clear();
    txtBenches->clear();
    m_aggTab->reset();
    m_comboAggTab->reset();
    chkMakeActive->setChecked(false);
    chkMakeActive->setEnabled(true);
    tabShoot->setCurrentIndex(0);
}

void frmShoot::open(const QString& gShootKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        m_editMode = EditorMode::View;
        resetForAnotherShoot();
        const QDate today = QDate::currentDate();
        m_aggTab->prepare(today);
        dtpStart->setDate(today);
        dtpEnd->setDate(today);
        // The combos are filled before LoadShootData so that SelectComboKey finds the stored keys
        // among them.
        shootboxes::loadCombo(cboRange, m_rangeKeys, [] { return RangeChoices(); });
        shootboxes::loadCombo(cboOrg, m_orgKeys, [] { return OrgChoices(); });
        {
            const QSignalBlocker block(cboUnits);
            cboUnits->setCurrentIndex(0);
        }
        if (gShootKey.isEmpty()) {
            NewShootRecord();
        } else {
            m_shootKey = gShootKey;
            LoadShootData();
        }
        {
            const QSignalBlocker block(tabShoot);
            tabShoot->setCurrentIndex(0);
        }
        // Unlike Form_Load, this call passes no frame style.
        if (QMdiSubWindow* frame = ShowChild(this)) {
            if (QMdiArea* area = frame->mdiArea())
                area->setActiveSubWindow(frame);
        } else {
            raise();
            activateWindow();
        }
        // Checked only when this is the active shoot; usable only when no shoot is active. With
        // active shoot X, opening X shows it checked and disabled, and any other shoot shows it
        // unchecked and disabled.
        chkMakeActive->setChecked(!gsActiveShootKey.isEmpty() && gShootKey.compare(gsActiveShootKey, Qt::CaseInsensitive) == 0);
        chkMakeActive->setEnabled(gsActiveShootKey.isEmpty());
        // For a new shoot the Aggs tab gets an empty key.
        m_aggTab->open(m_shootKey);
        ConfigShootControls();
        m_aggTab->configControls();
        txtShootName->setFocus();
    });
}

// ---- The shoot record ------------------------------------------------------

ShootFields frmShoot::fields() const
{
    // A combo with nothing chosen gives an empty key.
    ShootFields s;
    s.shootName = txtShootName->text();
    s.rangeKey = selectedKey(cboRange, m_rangeKeys);
    s.orgKey = selectedKey(cboOrg, m_orgKeys);
    s.regionKey = selectedKey(cboRegion, m_regionKeys);
    s.units = cboUnits->currentIndex();
    s.startDate = dtpStart->date();
    s.endDate = dtpEnd->date();
    s.benches = txtBenches->text();
    s.firstBench = txtFirstBench->text();
    s.lastBench = txtLastBench->text();
    return s;
}

// Maps a refused field to the box that should get the focus; fields with no box here answer
// nullptr, and warnRefused then moves no focus.
QWidget* frmShoot::control(ShootField field) const
{
    switch (field) {
    case ShootField::ShootName:
        return txtShootName;
    case ShootField::Range:
        return cboRange;
    case ShootField::Org:
        return cboOrg;
    case ShootField::Units:
        return cboUnits;
    case ShootField::FirstBench:
        return txtFirstBench;
    default:
        return nullptr; // the fields of the tab "Aggs"
    }
}

void frmShoot::LoadShootData()
{
    Trap(kUnit, "LoadShootData", [&] {
        if (const auto s = ReadShoot(m_shootKey)) {
            txtShootName->setText(s->shootName);
            SelectComboKey(cboRange, s->rangeKey, m_rangeKeys);
            // The organisation is selected before the region because its change reloads cboRegion
            // and m_regionKeys.
            SelectComboKey(cboOrg, s->orgKey, m_orgKeys); // refills the regions
            SelectComboKey(cboRegion, s->regionKey, m_regionKeys);
            if (s->units >= 0)
                SelectComboItemData(cboUnits, s->units);
            if (s->startDate.isValid())
                dtpStart->setDate(s->startDate);
            if (s->endDate.isValid())
                dtpEnd->setDate(s->endDate);
            txtFirstBench->setText(s->firstBench);
            txtLastBench->setText(s->lastBench);
        }
        // The selections above fire handlers that call DataChanged, so the mode and flag are set
        // back to View and unchanged afterwards.
        m_editMode = EditorMode::View;
        m_changed = false;
        ConfigShootControls();
    });
}

void frmShoot::NewShootRecord()
{
    Trap(kUnit, "NewShootRecord", [&] {
        m_editMode = EditorMode::New;
        const QDate today = QDate::currentDate();
        dtpStart->setDate(today);
        dtpEnd->setDate(today);
        // The setText calls reach DataChanged, which keeps New and sets m_changed, so the flag is
        // cleared after them.
        txtLastBench->setText(QStringLiteral("1"));
        txtFirstBench->setText(QStringLiteral("1"));
        m_changed = false;
        ConfigShootControls();
    });
}

// Only the flag and buttons are reset here; the boxes keep their text until LoadShootData refills
// them.
void frmShoot::ClearShootData()
{
    Trap(kUnit, "ClearShootData", [&] {
        m_changed = false;
        ConfigShootControls();
    });
}

void frmShoot::ConfigShootControls()
{
    Trap(kUnit, "ConfigShootControls", [&] {
        // View allows only Delete; Edit allows Save, and Cancel once changed; New allows Save and
        // Cancel only once changed.
        switch (m_editMode) {
        case EditorMode::View:
            cmdDelete->setEnabled(true);
            cmdSave->setEnabled(false);
            cmdCancel->setEnabled(false);
            break;
        case EditorMode::Edit:
            cmdDelete->setEnabled(false);
            cmdSave->setEnabled(true);
            cmdCancel->setEnabled(m_changed);
            break;
        case EditorMode::New:
            cmdDelete->setEnabled(false);
            cmdSave->setEnabled(m_changed);
            cmdCancel->setEnabled(m_changed);
            break;
        default:
            break;
        }
        // The Aggs tabs need a stored shoot, so a new shoot must be saved before they open.
        const bool haveKey = !m_shootKey.isEmpty();
        tabShoot->setTabEnabled(kAggsTab, haveKey);
        tabShoot->setTabEnabled(kComboAggsTab, haveKey);
    });
}

void frmShoot::DataChanged()
{
    Trap(kUnit, "DataChanged", [&] {
        // A new record stays New; any other mode becomes Edit.
        if (m_editMode != EditorMode::New)
            m_editMode = EditorMode::Edit;
        m_changed = true;
        ConfigShootControls();
    });
}

void frmShoot::cboRange_Click()
{
    Trap(kUnit, "cboRange_Click", [&] {
        DataChanged();
        // The range's bench count fills both Benches and Last Bench; for a range with 20 benches
        // both read "20".
        const QString benches = QString::number(GetRangeBenchCountFromRangeKey(selectedKey(cboRange, m_rangeKeys)));
        txtBenches->setText(benches);
        txtLastBench->setText(benches);
    });
}

void frmShoot::cboOrg_Click()
{
    Trap(kUnit, "cboOrg_Click", [&] {
        const QString org = selectedKey(cboOrg, m_orgKeys);
        // Regions are reloaded for the chosen organisation, which also drops any region chosen
        // before.
        shootboxes::loadCombo(cboRegion, m_regionKeys, [&] { return RegionChoices(org); });
        cboRegion->setEnabled(cboOrg->currentIndex() >= 0);
        DataChanged();
    });
}

void frmShoot::txtShootName_Change()
{
    setWindowTitle(QStringLiteral("Shoot - ") + txtShootName->text());
    DataChanged();
}

void frmShoot::dtpStart_Click()
{
    Trap(kUnit, "dtpStart_Click", [&] {
        m_aggTab->shootStartChanged();
        DataChanged();
    });
}

void frmShoot::dtpEnd_Click()
{
    Trap(kUnit, "dtpEnd_Click", [&] {
        m_aggTab->shootEndChanged();
        DataChanged();
    });
}

void frmShoot::tabShoot_Click()
{
    Trap(kUnit, "tabShoot_Click", [&] {
        // Combination Aggs are loaded each time their tab is selected, not when the shoot opens.
        if (tabShoot->currentIndex() == kComboAggsTab)
            m_comboAggTab->load(m_shootKey);
    });
}

bool frmShoot::ValidateData()
{
    bool ok = false;
    Trap(kUnit, "ValidateData", [&] {
        if (const auto failure = ShootRuleFailure(fields())) {
            // Tab 0 is selected before the focus moves, because the box may lie on a tab that is
            // not shown.
            shootboxes::warnRefused(*failure, control(failure->focus), [this] { tabShoot->setCurrentIndex(0); });
            return;
        }
        ok = true;
    });
    // ok stays false unless the body of Trap reaches its end.
    return ok;
}

void frmShoot::SaveShootData()
{
    Trap(kUnit, "SaveShootData", [&] {
        // The name is trimmed before validation, so the rules see the trimmed text.
        const QString trimmed = txtShootName->text().trimmed();
        if (trimmed != txtShootName->text())
            txtShootName->setText(trimmed);
        if (!ValidateData())
            return;
        if (m_editMode == EditorMode::View) {
            const QString text = QStringLiteral("Invalid Edit Mode in SaveShootData.");
            LogError(text);
            ShowWarning(text, QStringLiteral("Invalid Edit Mode"));
        }
        ShootFields s = fields();
        // A new shoot takes its range's bench count.
        if (m_editMode == EditorMode::New)
            s.benches = QString::number(GetRangeBenchCountFromRangeKey(s.rangeKey));
        // An empty key is passed for a new shoot; the key SaveShoot answers is kept from here on.
        m_shootKey = SaveShoot(m_editMode == EditorMode::New ? QString() : m_shootKey, s);
        m_editMode = EditorMode::View;
        m_changed = false;
        ConfigShootControls();
    });
}

void frmShoot::cmdSave_Click()
{
    Trap(kUnit, "cmdSave_Click", [&] {
        if (m_editMode == EditorMode::New) {
            SaveShootData();
            // A refused save leaves the key empty, and the Aggs tab is then not refreshed.
            if (!m_shootKey.isEmpty()) {
                m_aggTab->refresh(m_shootKey);
                m_aggTab->configControls();
            }
        } else {
            SaveShootData();
        }
    });
}

void frmShoot::cmdCancel_Click()
{
    Trap(kUnit, "cmdCancel_Click", [&] {
        if (m_changed) {
            if (!editorkit::abandonChanges())
                return;
            // After the answer to drop the changes, a stored shoot is read again; a new shoot has
            // no stored values to read.
            ClearShootData();
            if (!m_shootKey.isEmpty())
                LoadShootData();
        } else {
            // An edit with nothing changed simply returns to View.
            m_editMode = EditorMode::View;
            ConfigShootControls();
        }
    });
}

void frmShoot::cmdDelete_Click()
{
    Trap(kUnit, "cmdDelete_Click", [&] {
        if (m_shootKey.isEmpty())
            return;
        // A scored shoot is refused before any question is asked.
        if (ShootHasBeenScored(m_shootKey)) {
            ShowWarning(QStringLiteral("Scores have been added to this shoot. Use the Purge option on the ? menu to "
                                       "remove all data for this shoot."),
                        QStringLiteral("Scored Shoot Cannot be Deleted"));
            return;
        }
        const auto stored = ReadShoot(m_shootKey);
        // The name shown in the question is the stored name, not the box's text.
        const QString name = stored ? stored->shootName : QString();
        if (!AskDeleteYesNo(QStringLiteral("Delete ") + name + QStringLiteral("?"), QStringLiteral("Confirm Record Delete")))
            return;
        DeleteShoot(m_shootKey);
        // Set before closing, so that Form_Unload asks none of its questions.
        m_deleted = true;
        cmdClose_Click();
    });
}

void frmShoot::cmdClose_Click()
{
    // Inside an MDI subwindow the frame is closed rather than the widget alone.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// Enter answers Close and Esc answers
// Cancel, once the control with the focus has passed the key on: an open
// list or calendar keeps its own keys.
void frmShoot::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Close is the default button wherever the focus is: a button that
        // has the focus is pressed by Space, never by Enter.
        cmdClose->click();
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // With nothing to cancel, Esc closes the window as Close does.
        if (cmdCancel->isEnabled()) {
            cmdCancel->click();
            event->accept();
        } else {
            // Ignored, the key passes on to the parent widget.
            event->ignore();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmShoot::closeEvent(QCloseEvent* event)
{
    if (Form_Unload())
        event->accept();
    else
        event->ignore();
}

bool frmShoot::ValidateComboAggData()
{
    bool answer = true;
    // answer starts true and keeps that value unless the lambda assigns it; an empty key gives
    // false, so a new, unsaved shoot gets the question.
    Trap(kUnit, "ValidateComboAggData", [&] { answer = !m_shootKey.isEmpty() && ShootHasComboAggs(m_shootKey); });
    return answer;
}

// Answers false when the user chose to keep the window open.
bool frmShoot::Form_Unload()
{
    bool close = true;
    Trap(kUnit, "Form_Unload", [&] {
        if (m_deleted) {
            // The shoot is gone: nothing is left to set up, and it cannot
            // stay the active shoot.
            if (!m_shootKey.isEmpty() && m_shootKey.compare(gsActiveShootKey, Qt::CaseInsensitive) == 0)
                SetActiveShoot(m_shootKey);
            return;
        }
        // Unsaved changes on either the shoot record or the Aggs tab lead to the question.
        if (m_changed || m_aggTab->changed()) {
            if (!editorkit::abandonChanges()) {
                close = false;
                return;
            }
        }
        if (m_aggTab->isEmpty()) {
            if (!AskYesNo(QStringLiteral("No Aggs have been added to this shoot. Are you sure you want to close "
                                         "without adding Aggs?"),
                          QStringLiteral("Shoot Setup Incomplete"))) {
                close = false;
                return;
            }
        }
        if (!ValidateComboAggData()) {
            if (!AskYesNo(QStringLiteral("No Combination Aggs have been added to this shoot. Are you sure you want to "
                                         "close without adding Combination Aggs?"),
                          QStringLiteral("Shoot Setup Incomplete"))) {
                close = false;
                return;
            }
        }
        // The shoot becomes active only when the box is checked, it has Aggs, and it is stored.
        if (chkMakeActive->isChecked() && !m_aggTab->isEmpty() && !m_shootKey.isEmpty())
            SetActiveShoot(m_shootKey);
    });
    // The Aggs tab is released only when the window really closes; a kept window keeps its state.
    if (close)
        m_aggTab->release();
    return close;
}

} // namespace vl
