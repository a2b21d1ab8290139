#include "setup/ui/shootwindow.h"

#include "common/activeshoot.h"
#include "common/lookups.h"
#include "common/scoretests.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/keyfilters.h"
#include "platform/messages.h"
#include "platform/recordset.h"
#include "platform/recordsetutil.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/editengine.h"
#include "platform/ui/forms.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/inputprompt.h"
#include "platform/ui/keyedlists.h"
#include "platform/ui/keyfilterattach.h"
#include "platform/ui/placement.h"
#include "setup/shootdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace vl {
namespace {

const char* const kUnit = "frmShoot";
QPointer<frmShoot> g_instance;

// The key of the selected item of a keyed box; empty when none is selected.
QString selectedKey(const QComboBox* box, const QStringList& keys)
{
    const int i = box->currentIndex();
    return i >= 0 && i < keys.size() ? keys.at(i) : QString();
}

// The name prompt: the answer, or nothing when the user cancelled (a name
// typed as CANCEL is a name).
std::optional<QString> askName(const QString& prompt, const QString& defaultText, const QString& title)
{
    bool cancelled = false;
    const QString answer = frmGetInput::GetInput(QStringLiteral("S"), 50, prompt, defaultText, title, &cancelled);
    if (cancelled)
        return std::nullopt;
    return answer;
}

QString shortDate(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("M/d/yyyy")) : QString();
}

// Empties a keyed list and its keys.
void clearKeyedList(QListWidget* list, QStringList& keys)
{
    const QSignalBlocker block(list);
    list->clear();
    keys = QStringList{QString()};
}

// Moves an item with its key to the end of another keyed list.
void moveKeyedItem(QListWidget* from, QStringList& fromKeys, int index, QListWidget* to, QStringList& toKeys)
{
    const QString text = from->item(index)->text();
    const QString key = fromKeys.value(index);
    {
        const QSignalBlocker block(to);
        to->addItem(text);
    }
    if (toKeys.isEmpty())
        toKeys.append(QString());
    toKeys.insert(to->count() - 1, key);
    RemoveKeyedItem(from, index, fromKeys);
    from->clearSelection();
    to->clearSelection();
}

QListWidgetItem* selectedItem(const QListWidget* list)
{
    QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

// Draws a column's cells centred.
class CentredDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
    }
};

} // namespace

frmShoot* frmShoot::instance()
{
    return g_instance.data();
}

frmShoot::frmShoot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmShoot"));
    setAttribute(Qt::WA_DeleteOnClose);
    forms::add(this);
    buildControls();
}

frmShoot::~frmShoot() = default;

void frmShoot::buildControls()
{
    setWindowTitle(QStringLiteral("Shoot"));
    auto* outer = new QVBoxLayout(this);

    tabShoot = new QTabWidget(this);
    tabShoot->setObjectName(QStringLiteral("tabShoot"));
    outer->addWidget(tabShoot);

    // The tab "Shoot".
    auto* shootTab = new QWidget;
    auto* g = new QGridLayout(shootTab);
    auto label = [](const QString& text) { return new QLabel(text); };
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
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
    unitsLabel->hide();
    cboUnits->hide();
    benchesLabel->hide();
    txtBenches->hide();
    g->setRowStretch(row++, 1);
    auto* shootButtons = new QHBoxLayout;
    shootButtons->addStretch();
    shootButtons->addWidget(cmdSave);
    shootButtons->addWidget(cmdCancel);
    shootButtons->addWidget(cmdDelete);
    cmdDelete->hide();
    g->addLayout(shootButtons, row, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    tabShoot->addTab(shootTab, QStringLiteral("Shoot"));

    // The tab "Aggs".
    auto* aggTab = new QWidget;
    auto* a = new QGridLayout(aggTab);
    dbgAgg = named(new DbGrid, "dbgAgg");
    m_centred = new CentredDelegate(dbgAgg);
    dbgAgg->installEventFilter(this);
    cboAggType = named(new QComboBox, "cboAggType");
    dtpAggDate = named(new DatePicker, "dtpAggDate");
    txtMatches = named(new QLineEdit, "txtMatches");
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
    auto* aggButtons = new QHBoxLayout;
    aggButtons->addStretch();
    aggButtons->addWidget(cmdNewAgg);
    aggButtons->addWidget(cmdEditSaveAgg);
    aggButtons->addWidget(cmdCancelDeleteAgg);
    a->addLayout(aggButtons, 4, 0, 1, 4);
    a->setRowStretch(0, 1);
    a->setColumnStretch(3, 1);
    tabShoot->addTab(aggTab, QStringLiteral("Aggs"));

    // The tab "Combination Aggs".
    auto* comboTab = new QWidget;
    auto* c = new QGridLayout(comboTab);
    lstComboAggs = named(new QListWidget, "lstComboAggs");
    lstComboAggComponents = named(new QListWidget, "lstComboAggComponents");
    lstAggs = named(new QListWidget, "lstAggs");
    cmdNewComboAgg = named(new QPushButton(QStringLiteral("New Combination Agg")), "cmdNewComboAgg");
    cmdDeleteComboAgg = named(new QPushButton(QStringLiteral("Delete Combination Agg")), "cmdDeleteComboAgg");
    cmdRenameComboAgg = named(new QPushButton(QStringLiteral("Rename Combination Agg")), "cmdRenameComboAgg");
    cmdAddComboAggComponent = named(new QPushButton(QStringLiteral("<--")), "cmdAddComboAggComponent");
    cmdRemoveComboAggComponent = named(new QPushButton(QStringLiteral("-->")), "cmdRemoveComboAggComponent");
    QFont bold = cmdAddComboAggComponent->font();
    bold.setBold(true);
    cmdAddComboAggComponent->setFont(bold);
    cmdRemoveComboAggComponent->setFont(bold);
    c->addWidget(label(QStringLiteral("Combination Aggs")), 0, 0, 1, 3);
    c->addWidget(lstComboAggs, 1, 0, 1, 3);
    auto* comboButtons = new QHBoxLayout;
    comboButtons->addWidget(cmdNewComboAgg);
    comboButtons->addWidget(cmdDeleteComboAgg);
    comboButtons->addWidget(cmdRenameComboAgg);
    c->addLayout(comboButtons, 2, 0, 1, 3);
    c->addWidget(label(QStringLiteral("Selected Components")), 3, 0);
    c->addWidget(label(QStringLiteral("Available Components")), 3, 2);
    c->addWidget(lstComboAggComponents, 4, 0, 2, 1);
    c->addWidget(cmdAddComboAggComponent, 4, 1, Qt::AlignBottom);
    c->addWidget(cmdRemoveComboAggComponent, 5, 1, Qt::AlignTop);
    c->addWidget(lstAggs, 4, 2, 2, 1);
    c->setColumnStretch(0, 1);
    c->setColumnStretch(2, 1);
    tabShoot->addTab(comboTab, QStringLiteral("Combination Aggs"));

    // Below the tabs.
    chkMakeActive = named(new QCheckBox(QStringLiteral("Make this the Active Shoot")), "chkMakeActive");
    cmdClose = named(new QPushButton(QStringLiteral("&Close")), "cmdClose");
    cmdClose->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkMakeActive);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    outer->addLayout(bottom);

    // The handlers.
    connect(txtShootName, &QLineEdit::textChanged, this, [this] { txtShootName_Change(); });
    connect(cboRange, &QComboBox::currentIndexChanged, this, [this] { cboRange_Click(); });
    connect(cboOrg, &QComboBox::currentIndexChanged, this, [this] { cboOrg_Click(); });
    for (QComboBox* box : {cboRegion, cboUnits})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { DataChanged(); });
    for (QLineEdit* box : {txtFirstBench, txtLastBench, txtBenches})
        connect(box, &QLineEdit::textChanged, this, [this] { DataChanged(); });
    connect(dtpStart, &DatePicker::userChanged, this, [this] { dtpStart_Click(); });
    connect(dtpEnd, &DatePicker::userChanged, this, [this] { dtpEnd_Click(); });
    connect(tabShoot, &QTabWidget::currentChanged, this, [this] { tabShoot_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    connect(cboAggType, &QComboBox::currentIndexChanged, this, [this] { cboAggType_Click(); });
    connect(chkWarmup, &QCheckBox::toggled, this, [this] { AggDataChanged(); });
    connect(dtpAggDate, &DatePicker::userChanged, this, [this] { AggDataChanged(); });
    connect(txtMatches, &QLineEdit::textChanged, this, [this] { AggDataChanged(); });
    connect(cmdNewAgg, &QPushButton::clicked, this, [this] { cmdNewAgg_Click(); });
    connect(cmdEditSaveAgg, &QPushButton::clicked, this, [this] { cmdEditSaveAgg_Click(); });
    connect(cmdCancelDeleteAgg, &QPushButton::clicked, this, [this] { cmdCancelDeleteAgg_Click(); });

    connect(lstComboAggs, &QListWidget::itemSelectionChanged, this, [this] { lstComboAggs_Click(); });
    connect(cmdNewComboAgg, &QPushButton::clicked, this, [this] { cmdNewComboAgg_Click(); });
    connect(cmdRenameComboAgg, &QPushButton::clicked, this, [this] { cmdRenameComboAgg_Click(); });
    connect(cmdDeleteComboAgg, &QPushButton::clicked, this, [this] { cmdDeleteComboAgg_Click(); });
    connect(cmdAddComboAggComponent, &QPushButton::clicked, this, [this] { cmdAddComboAggComponent_Click(); });
    connect(cmdRemoveComboAggComponent, &QPushButton::clicked, this, [this] { cmdRemoveComboAggComponent_Click(); });

    resize(twips(9000), twips(6600));
}

// The window opens at the top left of the main window's client area.
void frmShoot::Form_Load()
{
    Trap(kUnit, "Form_Load", [&] {
        if (QMdiSubWindow* frame = ShowChild(this))
            frame->move(0, 0);
        else
            move(0, 0);
    });
}

void frmShoot::ShowForm(const QString& gShootKey)
{
    frmShoot* w = g_instance.data();
    if (!w) {
        w = new frmShoot;
        g_instance = w;
        w->Form_Load();
    }
    w->open(gShootKey);
}

// Leaves nothing of the shoot shown before: keys, lists, boxes, flags, tabs.
void frmShoot::resetForAnotherShoot()
{
    const QSignalBlocker b1(txtShootName), b2(cboRegion), b3(txtFirstBench), b4(txtLastBench), b5(txtBenches),
        b6(cboUnits), b7(cboAggType), b8(txtMatches), b9(chkWarmup), b10(tabShoot);
    m_shootKey.clear();
    m_loadedAggKey.clear();
    m_deleted = false;
    m_changed = false;
    m_aggChanged = false;
    txtShootName->clear();
    setWindowTitle(QStringLiteral("Shoot"));
    cboRegion->clear();
    m_regionKeys.clear();
    cboRegion->setEnabled(false);
    txtFirstBench->clear();
    txtLastBench->clear();
    txtBenches->clear();
    txtMatches->clear();
    chkWarmup->setChecked(false);
    dtpAggDate->clearMinimumDate();
    dtpAggDate->clearMaximumDate();
    dbgAgg->setDataSource(nullptr);
    m_rsAgg.close();
    clearKeyedList(lstComboAggs, m_comboAggKeys);
    clearKeyedList(lstComboAggComponents, m_componentKeys);
    clearKeyedList(lstAggs, m_availableKeys);
    cmdDeleteComboAgg->setEnabled(false);
    cmdRenameComboAgg->setEnabled(false);
    chkMakeActive->setChecked(false);
    chkMakeActive->setEnabled(true);
    tabShoot->setCurrentIndex(0);
}

void frmShoot::open(const QString& gShootKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        m_editMode = 0;
        m_aggEditMode = 0;
        resetForAnotherShoot();
        OpenShoot(m_rsShoot, gShootKey);
        SetGridDefaults(dbgAgg);
        const QDate today = QDate::currentDate();
        dtpAggDate->setDate(today);
        dtpStart->setDate(today);
        dtpEnd->setDate(today);
        adoGuidLoadCombo(cboRange, QStringLiteral("SELECT RangeName, gRangeKey FROM Range ORDER BY RangeName"),
                         QStringLiteral("RangeName"), QStringLiteral("gRangeKey"), m_rangeKeys);
        adoGuidLoadCombo(cboOrg, QStringLiteral("SELECT OrgName, gOrgKey FROM Org ORDER BY OrgName"),
                         QStringLiteral("OrgName"), QStringLiteral("gOrgKey"), m_orgKeys);
        adoGuidLoadCombo(cboAggType,
                         QStringLiteral("SELECT Description, gAggTypeKey FROM AggType ORDER BY Description"),
                         QStringLiteral("Description"), QStringLiteral("gAggTypeKey"), m_aggTypeKeys);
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
        if (QMdiSubWindow* frame = ShowChild(this)) {
            if (QMdiArea* area = frame->mdiArea())
                area->setActiveSubWindow(frame);
        } else {
            raise();
            activateWindow();
        }
        chkMakeActive->setChecked(!gsActiveShootKey.isEmpty() && gShootKey == gsActiveShootKey);
        chkMakeActive->setEnabled(gsActiveShootKey.isEmpty());
        UpdateAggs();
        ConfigShootControls();
        ConfigAggControls();
        txtShootName->setFocus();
    });
}

// ---- The shoot record ------------------------------------------------------

void frmShoot::LoadShootData()
{
    Trap(kUnit, "LoadShootData", [&] {
        // A save that failed left its change pending: the stored row wins.
        if (m_rsShoot.editPending())
            m_rsShoot.cancelUpdate();
        const auto s = m_rsShoot.bof() || m_rsShoot.eof() ? std::nullopt
                                                          : std::optional<ShootFields>(ShootFromRow(m_rsShoot));
        if (s) {
            txtShootName->setText(s->shootName);
            SelectComboKey(cboRange, s->rangeKey, m_rangeKeys);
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
        m_editMode = 0;
        ResetDataChanged();
        ConfigShootControls();
    });
}

void frmShoot::NewShootRecord()
{
    Trap(kUnit, "NewShootRecord", [&] {
        m_editMode = 2;
        const QDate today = QDate::currentDate();
        dtpStart->setDate(today);
        dtpEnd->setDate(today);
        txtLastBench->setText(QStringLiteral("1"));
        txtFirstBench->setText(QStringLiteral("1"));
        m_changed = false;
        ConfigShootControls();
    });
}

void frmShoot::ResetDataChanged()
{
    m_changed = false;
}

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
        switch (m_editMode) {
        case 0:
            cmdDelete->setEnabled(true);
            cmdSave->setEnabled(false);
            cmdCancel->setEnabled(false);
            break;
        case 1:
            cmdDelete->setEnabled(false);
            cmdSave->setEnabled(true);
            cmdCancel->setEnabled(m_changed);
            break;
        case 2:
            cmdDelete->setEnabled(false);
            cmdSave->setEnabled(m_changed);
            cmdCancel->setEnabled(m_changed);
            break;
        default:
            break;
        }
        const bool haveKey = !m_shootKey.isEmpty();
        tabShoot->setTabEnabled(1, haveKey);
        tabShoot->setTabEnabled(2, haveKey);
    });
}

void frmShoot::DataChanged()
{
    Trap(kUnit, "DataChanged", [&] {
        if (m_editMode != 2)
            m_editMode = 1;
        m_changed = true;
        modEditUtil::ConfigControls(this, m_rsShoot, m_editMode);
    });
}

void frmShoot::cboRange_Click()
{
    Trap(kUnit, "cboRange_Click", [&] {
        DataChanged();
        const QString benches = QString::number(GetRangeBenchCountFromRangeKey(selectedKey(cboRange, m_rangeKeys)));
        txtBenches->setText(benches);
        txtLastBench->setText(benches);
    });
}

void frmShoot::cboOrg_Click()
{
    Trap(kUnit, "cboOrg_Click", [&] {
        {
            const QSignalBlocker block(cboRegion);
            adoGuidLoadCombo(cboRegion,
                             QStringLiteral("SELECT RegionName, gRegionKey FROM Region WHERE gOrgKey = ? "
                                            "ORDER BY RegionName"),
                             QStringLiteral("RegionName"), QStringLiteral("gRegionKey"), m_regionKeys,
                             {selectedKey(cboOrg, m_orgKeys)});
        }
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
        dtpAggDate->setMinimumDate(dtpStart->date());
        dtpAggDate->setDate(dtpStart->date());
        DataChanged();
    });
}

void frmShoot::dtpEnd_Click()
{
    Trap(kUnit, "dtpEnd_Click", [&] {
        dtpAggDate->setMaximumDate(dtpEnd->date());
        DataChanged();
    });
}

void frmShoot::tabShoot_Click()
{
    Trap(kUnit, "tabShoot_Click", [&] {
        if (tabShoot->currentIndex() == 2)
            LoadComboAggs();
    });
}

bool frmShoot::ValidateData()
{
    bool ok = false;
    Trap(kUnit, "ValidateData", [&] {
        ShootFields s;
        s.shootName = txtShootName->text();
        s.rangeKey = selectedKey(cboRange, m_rangeKeys);
        s.orgKey = selectedKey(cboOrg, m_orgKeys);
        s.regionKey = selectedKey(cboRegion, m_regionKeys);
        s.units = cboUnits->currentIndex();
        s.firstBench = txtFirstBench->text();
        s.lastBench = txtLastBench->text();
        if (const auto failure = ShootRuleFailure(s)) {
            ShowWarning(failure->prompt, failure->title);
            tabShoot->setCurrentIndex(0);
            if (auto* w = findChild<QWidget*>(failure->focus))
                w->setFocus();
            return;
        }
        ok = true;
    });
    return ok;
}

void frmShoot::SaveShootData()
{
    Trap(kUnit, "SaveShootData", [&] {
        const QString trimmed = txtShootName->text().trimmed();
        if (trimmed != txtShootName->text())
            txtShootName->setText(trimmed);
        if (!ValidateData())
            return;
        if (m_editMode == 0) {
            const QString text = QStringLiteral("Invalid Edit Mode in SaveShootData.");
            LogError(text);
            ShowWarning(text, QStringLiteral("Invalid Edit Mode"));
        }
        ShootFields s;
        s.shootName = txtShootName->text();
        s.rangeKey = selectedKey(cboRange, m_rangeKeys);
        s.orgKey = selectedKey(cboOrg, m_orgKeys);
        s.regionKey = selectedKey(cboRegion, m_regionKeys);
        s.units = cboUnits->currentIndex();
        s.startDate = dtpStart->date();
        s.endDate = dtpEnd->date();
        s.benches = m_editMode == 2 ? QString::number(GetRangeBenchCountFromRangeKey(s.rangeKey)) : txtBenches->text();
        s.firstBench = txtFirstBench->text();
        s.lastBench = txtLastBench->text();
        if (m_editMode == 2 && m_rsShoot.editMode() != EditMode::Add)
            m_rsShoot.addNew(); // a new row left pending by a failed save is completed instead
        WriteShootRow(m_rsShoot, s);
        m_rsShoot.update();
        m_shootKey = m_rsShoot.text(QStringLiteral("gShootKey"));
        m_editMode = 0;
        ResetDataChanged();
        ConfigShootControls();
    });
}

void frmShoot::cmdSave_Click()
{
    Trap(kUnit, "cmdSave_Click", [&] {
        if (m_editMode == 2) {
            SaveShootData();
            if (!m_shootKey.isEmpty()) {
                RefreshAggGrid(m_shootKey);
                ConfigAggControls();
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
            if (!AskYesNo(QStringLiteral("Abandon Changes?"), QStringLiteral("Confirm Cancel")))
                return;
            ClearShootData();
            if (!m_shootKey.isEmpty())
                LoadShootData();
        } else {
            m_editMode = 0;
            ConfigShootControls();
        }
    });
}

void frmShoot::cmdDelete_Click()
{
    Trap(kUnit, "cmdDelete_Click", [&] {
        if (m_shootKey.isEmpty())
            return;
        if (ShootHasBeenScored(m_shootKey)) {
            ShowWarning(QStringLiteral("Scores have been added to this shoot. Use the Purge option on the ? menu to "
                                       "remove all data for this shoot."),
                        QStringLiteral("Scored Shoot Cannot be Deleted"));
            return;
        }
        if (!AskYesNo(QStringLiteral("Delete ") + m_rsShoot.text(QStringLiteral("ShootName")) + QStringLiteral("?"),
                      QStringLiteral("Confirm Record Delete")))
            return;
        m_rsShoot.deleteCurrent(); // what belongs to the shoot goes by the database's cascades
        m_deleted = true;
        cmdClose_Click();
    });
}

void frmShoot::cmdClose_Click()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// Enter answers Close (a focused button answers it itself) and Esc answers
// Cancel, once the control with the focus has passed the key on: an open
// list or calendar keeps its own keys.
void frmShoot::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (focused && isAncestorOf(focused))
            focused->click();
        else
            cmdClose->click();
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdCancel->click();
        event->accept();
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

// Answers false when the user chose to keep the window open.
bool frmShoot::Form_Unload()
{
    bool close = true;
    Trap(kUnit, "Form_Unload", [&] {
        if (m_deleted) {
            // The shoot is gone: nothing is left to set up, and it cannot
            // stay the active shoot.
            if (!m_shootKey.isEmpty() && m_shootKey == gsActiveShootKey)
                SetActiveShoot(m_shootKey);
            return;
        }
        if (m_changed || m_aggChanged) {
            if (!AskYesNo(QStringLiteral("Abandon Changes?"), QStringLiteral("Confirm Cancel"))) {
                close = false;
                return;
            }
        }
        if (aggsEmpty()) {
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
        if (chkMakeActive->isChecked() && !aggsEmpty() && !m_shootKey.isEmpty())
            SetActiveShoot(m_shootKey);
    });
    if (close) {
        dbgAgg->setDataSource(nullptr);
        m_rsAgg.close();
        m_rsShoot.close();
    }
    return close;
}

// ---- The aggs ---------------------------------------------------------------

bool frmShoot::aggsEmpty() const
{
    return !m_rsAgg.isOpen() || IsRecordsetEmpty(m_rsAgg);
}

// Opens the agg recordset of the shoot (none for an empty key) in place of
// the one read before, and binds the grid to it.
void frmShoot::openAggs(const QString& gShootKey)
{
    dbgAgg->setDataSource(nullptr);
    m_rsAgg.close();
    m_rsAgg.open(QStringLiteral("SELECT Agg.gAggKey, Agg.gShootKey, Agg.gAggTypeKey, Agg.AggDate, "
                                "AggType.Description, AggType.Distance, AggType.Shots, Agg.MatchCount, Agg.Warmup "
                                "FROM Agg INNER JOIN AggType ON Agg.gAggTypeKey = AggType.gAggTypeKey "
                                "WHERE Agg.gShootKey = ? ORDER BY Agg.AggDate"),
                 {gShootKey}, CursorType::Keyset, LockType::Optimistic);
    dbgAgg->setDataSource(&m_rsAgg);
}

void frmShoot::UpdateAggs()
{
    Trap(kUnit, "UpdateAggs", [&] {
        openAggs(m_shootKey);
        const int date = dbgAgg->columnIndex(QStringLiteral("AggDate"));
        if (date >= 0)
            dbgAgg->setNumberFormat(date, QStringLiteral("MM/DD/YYYY"));
        SetupAggGrid();
    });
}

void frmShoot::SetupAggGrid()
{
    Trap(kUnit, "SetupAggGrid", [&] {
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
                       {"MatchCount", "MatchCount", false}, {"Warmup", "Warmup", true}};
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
        const int warmup = dbgAgg->columnIndex(QStringLiteral("Warmup"));
        if (warmup >= 0)
            dbgAgg->setCheckBox(warmup, true);
        fitAggColumns();
        dbgAgg->rebind();
    });
}

void frmShoot::fitAggColumns()
{
    if (m_rsAgg.isOpen())
        SetProportionalColumnWidths(this, dbgAgg, m_rsAgg);
}

bool frmShoot::eventFilter(QObject* watched, QEvent* event)
{
    // The widths follow the grid's width once the layout has given it one.
    if (watched == dbgAgg && event->type() == QEvent::Resize)
        fitAggColumns();
    return QWidget::eventFilter(watched, event);
}

void frmShoot::RefreshAggGrid(const QString& gShootKey)
{
    Trap(kUnit, "RefreshAggGrid", [&] { openAggs(gShootKey); });
}

void frmShoot::ConfigAggControls()
{
    Trap(kUnit, "ConfigAggControls", [&] {
        const bool editing = m_aggEditMode == 1 || m_aggEditMode == 2;
        const bool haveAggs = !aggsEmpty();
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
            cmdEditSaveAgg->setEnabled(haveAggs);
            cmdCancelDeleteAgg->setEnabled(haveAggs);
        }
        dbgAgg->setEnabled(haveAggs);
    });
}

void frmShoot::ClearAggData()
{
    Trap(kUnit, "ClearAggData", [&] {
        cboAggType->setCurrentIndex(-1);
        dtpAggDate->setDate(dtpStart->date());
        chkWarmup->setChecked(false);
        txtMatches->clear();
        m_loadedAggKey.clear();
        ResetAggDataChanged();
        ConfigAggControls();
    });
}

void frmShoot::LoadAggData()
{
    Trap(kUnit, "LoadAggData", [&] {
        if (dbgAgg->row() < 0) {
            ShowWarning(QStringLiteral("You must select an Agg to edit."), QStringLiteral("Selection Required"));
            return;
        }
        SelectComboKey(cboAggType, m_rsAgg.text(QStringLiteral("gAggTypeKey")), m_aggTypeKeys);
        const QDate aggDate = m_rsAgg.value(QStringLiteral("AggDate")).toDateTime().date();
        if (aggDate.isValid())
            dtpAggDate->setDate(aggDate);
        chkWarmup->setChecked(m_rsAgg.value(QStringLiteral("Warmup")).toBool());
        txtMatches->setText(m_rsAgg.text(QStringLiteral("MatchCount")));
        m_loadedAggKey = m_rsAgg.text(QStringLiteral("gAggKey"));
        ResetAggDataChanged();
        m_aggEditMode = 1;
        ConfigAggControls();
    });
}

bool frmShoot::ValidateAggData()
{
    bool ok = false;
    Trap(kUnit, "ValidateAggData", [&] {
        AggFields a{selectedKey(cboAggType, m_aggTypeKeys), dtpAggDate->date(), txtMatches->text(),
                    chkWarmup->isChecked()};
        if (const auto failure = AggRuleFailure(a, dtpStart->date(), dtpEnd->date())) {
            ShowWarning(failure->prompt, failure->title);
            if (auto* w = findChild<QWidget*>(failure->focus))
                w->setFocus();
            return;
        }
        if (MatchCountNeedsConfirmation(a.matchCount) &&
            !AskYesNo(MatchCountQuestion(a.matchCount), QStringLiteral("Confirm Match Count"))) {
            txtMatches->setFocus();
            return;
        }
        ok = true;
    });
    return ok;
}

void frmShoot::SaveAggData()
{
    Trap(kUnit, "SaveAggData", [&] {
        if (!ValidateAggData())
            return;
        const AggFields a{selectedKey(cboAggType, m_aggTypeKeys), dtpAggDate->date(), txtMatches->text(),
                          chkWarmup->isChecked()};
        if (m_aggEditMode == 2) {
            InsertAgg(m_shootKey, a);
        } else {
            // The agg that Edit Agg loaded, wherever the grid has moved since.
            if (m_loadedAggKey.isEmpty())
                vl::raise(err::NoCurrentRecord, QStringLiteral("No current record."));
            UpdateAgg(m_loadedAggKey, m_shootKey, a);
        }
        RefreshAggGrid(m_shootKey);
        m_aggEditMode = 0;
        ClearAggData();
    });
}

void frmShoot::ResetAggDataChanged()
{
    m_aggChanged = false;
}

void frmShoot::AggDataChanged()
{
    m_aggChanged = true;
}

void frmShoot::cmdNewAgg_Click()
{
    Trap(kUnit, "cmdNewAgg_Click", [&] {
        m_aggEditMode = 2;
        ClearAggData();
        cboAggType->setFocus();
    });
}

void frmShoot::cmdEditSaveAgg_Click()
{
    Trap(kUnit, "cmdEditSaveAgg_Click", [&] {
        if (m_aggEditMode == 0)
            LoadAggData();
        else
            SaveAggData();
    });
}

void frmShoot::cmdCancelDeleteAgg_Click()
{
    Trap(kUnit, "cmdCancelDeleteAgg_Click", [&] {
        if (m_aggEditMode == 1 || m_aggEditMode == 2) {
            if (m_aggChanged &&
                !AskYesNo(QStringLiteral("Abandon Changes?"), QStringLiteral("Confirm Cancel")))
                return;
            m_aggEditMode = 0;
            ClearAggData();
            return;
        }
        if (dbgAgg->row() < 0) {
            ShowWarning(QStringLiteral("You must select an Agg to remove."), QStringLiteral("Selection Required"));
            return;
        }
        const QString aggKey = m_rsAgg.text(QStringLiteral("gAggKey"));
        const QString prompt = QStringLiteral("Remove Agg ") + m_rsAgg.text(QStringLiteral("Description")) +
                               QLatin1Char(' ') +
                               shortDate(m_rsAgg.value(QStringLiteral("AggDate")).toDateTime().date()) +
                               QStringLiteral("?");
        if (!AskYesNo(prompt, QStringLiteral("Confirm Agg Removal")))
            return;
        DeleteAgg(aggKey);
        m_rsAgg.requery();
        dbgAgg->rebind();
        m_aggEditMode = 0;
        ConfigAggControls();
    });
}

void frmShoot::cboAggType_Click()
{
    Trap(kUnit, "cboAggType_Click", [&] {
        if (txtMatches->text().isEmpty())
            txtMatches->setText(QStringLiteral("5"));
        AggDataChanged();
    });
}

// ---- The combination aggs ----------------------------------------------------

QString frmShoot::selectedComboAggKey() const
{
    QListWidgetItem* item = selectedItem(lstComboAggs);
    return item ? m_comboAggKeys.value(lstComboAggs->row(item)) : QString();
}

void frmShoot::LoadComboAggs()
{
    Trap(kUnit, "LoadComboAggs", [&] {
        clearKeyedList(lstComboAggComponents, m_componentKeys);
        clearKeyedList(lstAggs, m_availableKeys);
        adoGuidLoadList(lstComboAggs, ComboAggsOfShootSql(),
                        QStringLiteral("Name"), QStringLiteral("gComboAggKey"), m_comboAggKeys, {m_shootKey});
        if (lstComboAggs->count() > 0) {
            lstComboAggs->setCurrentRow(0); // runs the selection handler
        }
        const bool selected = selectedItem(lstComboAggs) != nullptr;
        cmdDeleteComboAgg->setEnabled(selected);
        cmdRenameComboAgg->setEnabled(selected);
    });
}

bool frmShoot::ValidateComboAggData()
{
    bool answer = true;
    Trap(kUnit, "ValidateComboAggData", [&] { answer = !m_shootKey.isEmpty() && ShootHasComboAggs(m_shootKey); });
    return answer;
}

void frmShoot::lstComboAggs_Click()
{
    Trap(kUnit, "lstComboAggs_Click", [&] {
        LoadComboAggComponents();
        LoadAvailableAggs();
        const bool selected = selectedItem(lstComboAggs) != nullptr;
        cmdDeleteComboAgg->setEnabled(selected);
        cmdRenameComboAgg->setEnabled(selected);
    });
}

// Fills one of the two member lists with the selected combination agg's aggs.
void frmShoot::loadMemberList(const char* procedure, QListWidget* list, QStringList& keys, const QString& sql)
{
    Trap(kUnit, procedure, [&] {
        clearKeyedList(list, keys);
        const QString combo = selectedComboAggKey();
        if (!combo.isEmpty())
            adoGuidLoadList(list, sql, QStringLiteral("Description"), QStringLiteral("gAggKey"), keys,
                            {m_shootKey, combo});
    });
}

void frmShoot::LoadComboAggComponents()
{
    loadMemberList("LoadComboAggComponents", lstComboAggComponents, m_componentKeys, ComboAggMembersSql());
}

void frmShoot::LoadAvailableAggs()
{
    loadMemberList("LoadAvailableAggs", lstAggs, m_availableKeys, AvailableComboAggComponentsSql());
}

void frmShoot::cmdNewComboAgg_Click()
{
    Trap(kUnit, "cmdNewComboAgg_Click", [&] {
        const auto name = askName(QStringLiteral("Enter Combination Agg Name"), QString(),
                                  QStringLiteral("New Combination Agg"));
        if (!name)
            return;
        CreateComboAgg(m_shootKey, *name);
        LoadComboAggs();
    });
}

void frmShoot::cmdRenameComboAgg_Click()
{
    Trap(kUnit, "cmdRenameComboAgg_Click", [&] {
        QListWidgetItem* item = selectedItem(lstComboAggs);
        if (!item)
            return;
        const auto name = askName(QStringLiteral("Enter New Combination Agg Name"), item->text(),
                                  QStringLiteral("Rename Combination Agg"));
        if (!name)
            return;
        RenameComboAgg(selectedComboAggKey(), *name);
        LoadComboAggs();
    });
}

void frmShoot::cmdDeleteComboAgg_Click()
{
    Trap(kUnit, "cmdDeleteComboAgg_Click", [&] {
        QListWidgetItem* item = selectedItem(lstComboAggs);
        if (!item)
            return;
        if (!AskYesNo(QStringLiteral("Are you sure you want to delete Combination Agg ") + item->text() +
                          QStringLiteral("?"),
                      QStringLiteral("Confirm Record Delete")))
            return;
        DeleteComboAgg(selectedComboAggKey());
        LoadComboAggs();
    });
}

// The member lists change only after the write succeeded, so they never
// show what is not stored.
void frmShoot::cmdAddComboAggComponent_Click()
{
    Trap(kUnit, "cmdAddComboAggComponent_Click", [&] {
        QListWidgetItem* item = selectedItem(lstAggs);
        const QString combo = selectedComboAggKey();
        if (!item || combo.isEmpty())
            return;
        const int index = lstAggs->row(item);
        AddComboAggMember(combo, m_availableKeys.value(index));
        moveKeyedItem(lstAggs, m_availableKeys, index, lstComboAggComponents, m_componentKeys);
    });
}

void frmShoot::cmdRemoveComboAggComponent_Click()
{
    Trap(kUnit, "cmdRemoveComboAggComponent_Click", [&] {
        QListWidgetItem* item = selectedItem(lstComboAggComponents);
        const QString combo = selectedComboAggKey();
        if (!item || combo.isEmpty())
            return;
        const int index = lstComboAggComponents->row(item);
        RemoveComboAggMember(combo, m_componentKeys.value(index));
        moveKeyedItem(lstComboAggComponents, m_componentKeys, index, lstAggs, m_availableKeys);
    });
}

} // namespace vl
