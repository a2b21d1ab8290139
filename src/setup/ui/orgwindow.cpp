#include "setup/ui/orgwindow.h"

#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editengine.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/placement.h"
#include "platform/ui/textboxfilter.h"
#include "setup/orgdata.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vl {

namespace {
const char* const kUnit = "frmOrg";
QPointer<frmOrg> g_instance;
constexpr int kRegionNameLength = 30;
constexpr int kRegionDescriptionLength = 50;
} // namespace

frmOrg::frmOrg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOrg"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Organization"));
    forms::add(this);

    m_tabOrg = new QTabWidget(this);
    m_tabOrg->setObjectName(QStringLiteral("tabOrg"));

    // The "Organization" tab.
    auto* orgPage = new QWidget;
    orgPage->setObjectName(QStringLiteral("tabOrganization"));
    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(3);
    int row = 0;
    auto line = [&](const char* name, const char* caption) {
        QLineEdit* box = editorkit::lineEdit(orgPage, name);
        fields->addWidget(editorkit::caption(orgPage, caption, box), row, 0);
        fields->addWidget(box, row, 1, 1, 3);
        ++row;
        return box;
    };
    auto pair = [&](const char* n1, const char* c1, const char* n2, const char* c2) {
        QLineEdit* a = editorkit::lineEdit(orgPage, n1);
        QLineEdit* b = editorkit::lineEdit(orgPage, n2);
        fields->addWidget(editorkit::caption(orgPage, c1, a), row, 0);
        fields->addWidget(a, row, 1);
        fields->addWidget(editorkit::caption(orgPage, c2, b), row, 2);
        fields->addWidget(b, row, 3);
        ++row;
    };
    m_txtAbbrev = editorkit::lineEdit(orgPage, "txtAbbrev");
    m_txtAbbrev->setMaximumWidth(120);
    fields->addWidget(editorkit::caption(orgPage, "Abbreviation", m_txtAbbrev), row, 0);
    fields->addWidget(m_txtAbbrev, row, 1);
    ++row;
    m_txtOrgName = line("txtOrgName", "Name");
    line("txtAddress1", "Address");
    line("txtAddress2", nullptr);
    line("txtCity", "City");
    pair("txtState", "State", "txtZip", "Zip");
    pair("txtPhone", "Phone", "txtFax", "Fax");
    line("txtEmail", "Email");
    line("txtWebsite", "Website");
    fields->setRowStretch(row, 1);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    auto* cmdSave = editorkit::button(orgPage, "cmdSave", "&Save");
    auto* cmdDelete = editorkit::button(orgPage, "cmdDelete", "&Delete");
    auto* cmdCancel = editorkit::button(orgPage, "cmdCancel", "Ca&ncel");
    auto* orgButtons = new QHBoxLayout;
    orgButtons->addStretch(1);
    for (QPushButton* b : {cmdSave, cmdDelete, cmdCancel})
        orgButtons->addWidget(b);
    auto* orgLayout = new QVBoxLayout(orgPage);
    orgLayout->addLayout(fields, 1);
    orgLayout->addLayout(orgButtons);
    m_tabOrg->addTab(orgPage, QStringLiteral("Organization"));

    // The "Regions" tab.
    auto* regionPage = new QWidget;
    regionPage->setObjectName(QStringLiteral("tabRegions"));
    m_dbgRegion = new DbGrid(regionPage);
    m_dbgRegion->setObjectName(QStringLiteral("dbgRegion"));
    m_dbgRegion->installEventFilter(this);
    m_cmdNewRegion = editorkit::button(regionPage, "cmdNewRegion", "New Region");
    m_cmdEditSaveRegion = editorkit::button(regionPage, "cmdEditSaveRegion", "&Edit Region");
    m_cmdCancelDeleteRegion = editorkit::button(regionPage, "cmdCancelDeleteRegion", "Remove Region");
    auto* regionButtons = new QHBoxLayout;
    for (QPushButton* b : {m_cmdNewRegion, m_cmdEditSaveRegion, m_cmdCancelDeleteRegion})
        regionButtons->addWidget(b);
    regionButtons->addStretch(1);
    m_txtRegionCode = editorkit::lineEdit(regionPage, "txtRegionCode");
    m_txtRegionCode->setMaximumWidth(120);
    m_txtRegionName = editorkit::lineEdit(regionPage, "txtRegionName");
    m_txtRegionDescription = editorkit::textEdit(regionPage, "txtRegionDescription");
    m_txtRegionDescription->setFixedHeight(52);
    auto* regionFields = new QGridLayout;
    regionFields->setVerticalSpacing(3);
    regionFields->addWidget(editorkit::caption(regionPage, "Region Code", m_txtRegionCode), 0, 0);
    regionFields->addWidget(m_txtRegionCode, 0, 1);
    regionFields->addWidget(editorkit::caption(regionPage, "Region Name", m_txtRegionName), 1, 0);
    regionFields->addWidget(m_txtRegionName, 1, 1);
    regionFields->addWidget(editorkit::caption(regionPage, "Region Description", m_txtRegionDescription), 2, 0,
                            Qt::AlignTop);
    regionFields->addWidget(m_txtRegionDescription, 2, 1);
    regionFields->setColumnStretch(1, 1);
    auto* regionLayout = new QVBoxLayout(regionPage);
    regionLayout->addWidget(m_dbgRegion, 1);
    regionLayout->addLayout(regionButtons);
    regionLayout->addLayout(regionFields);
    m_tabOrg->addTab(regionPage, QStringLiteral("Regions"));

    auto* cmdClose = editorkit::button(this, "cmdClose", "&Close");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addWidget(m_tabOrg, 1);
    all->addLayout(bottom);
    editorkit::makeDefaultAndCancel(this, cmdClose, cmdCancel);

    // Change hooks: every bound box, the abbreviation included, so that a
    // change of the abbreviation alone can be saved.
    for (QWidget* box : modEditUtil::TextBoxes(orgPage))
        editorkit::onChange(box, [this, nameBox = box == m_txtOrgName] { DataChanged(nameBox); });
    for (QWidget* box : {static_cast<QWidget*>(m_txtRegionCode), static_cast<QWidget*>(m_txtRegionName),
                         static_cast<QWidget*>(m_txtRegionDescription)})
        editorkit::onChange(box, [this] { regionBoxChanged(); });
    SetMaxLength(m_txtRegionName, kRegionNameLength);
    editorkit::limitLength(m_txtRegionDescription, kRegionDescriptionLength);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(m_cmdNewRegion, &QPushButton::clicked, this, [this] { cmdNewRegion_Click(); });
    connect(m_cmdEditSaveRegion, &QPushButton::clicked, this, [this] { cmdEditSaveRegion_Click(); });
    connect(m_cmdCancelDeleteRegion, &QPushButton::clicked, this, [this] { cmdCancelDeleteRegion_Click(); });

    resize(twips(8400), twips(6150));
    Form_Load();
}

frmOrg::~frmOrg() = default;

frmOrg* frmOrg::instance()
{
    return g_instance.data();
}

void frmOrg::ShowForm(const QString& gOrgKey)
{
    if (!g_instance)
        g_instance = new frmOrg;
    g_instance->load(gOrgKey);
}

void frmOrg::load(const QString& gOrgKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        SetGridDefaults(m_dbgRegion);

        // Nothing of the organisation shown before stays: boxes, region
        // editor and caption start afresh.
        modEditUtil::ClearData(this, m_rs, m_editMode);
        m_regionMode = 0;
        m_loadedRegionKey.clear();
        m_regionChanged = false;
        m_tabOrg->setCurrentIndex(0);
        setWindowTitle(QStringLiteral("Organization"));
        m_cmdEditSaveRegion->setText(QStringLiteral("&Edit Region"));
        m_cmdCancelDeleteRegion->setText(QStringLiteral("Remove Region"));

        orgdata::OpenOrg(m_rs, gOrgKey);
        if (gOrgKey.isEmpty())
            modEditUtil::NewRecord(this, m_rs, m_editMode);
        else
            modEditUtil::LoadData(this, m_rs, m_editMode);
        applyTypingLimits();
        editorkit::showChild(this);
        UpdateRegions();
        ConfigRegionControls();
        m_txtAbbrev->setFocus();
    });
}

void frmOrg::Form_Load()
{
    Trap(kUnit, "Form_Load", [&] {
        m_tabOrg->setCurrentIndex(0);
        // The child frame is placed at the top left of the client area when shown.
    });
}

void frmOrg::applyTypingLimits()
{
    editorkit::limitToColumns(this, m_rs);
    if (m_regions.isOpen() && m_regions.hasField(QStringLiteral("RegionCode")))
        SetMaxLength(m_txtRegionCode, m_regions.field(QStringLiteral("RegionCode")).definedSize);
}

void frmOrg::DataChanged(bool nameBox)
{
    Trap(kUnit, "DataChanged", [&] {
        if (nameBox) {
            const QString name = m_txtOrgName->text();
            setWindowTitle(name.isEmpty() ? QStringLiteral("Organization") : QStringLiteral("Organization - ") + name);
        }
        if (m_editMode != modEditUtil::ModeNew)
            m_editMode = modEditUtil::ModeEdit;
        modEditUtil::ConfigControls(this, m_rs, m_editMode);
    });
}

bool frmOrg::ValidateData()
{
    bool ok = false;
    Trap(kUnit, "ValidateData", [&] {
        if (m_txtAbbrev->text().isEmpty()) {
            ShowWarning(QStringLiteral("You must provide an Abbreviation for the Organization Name!"),
                        QStringLiteral("Abbreviation Required"));
            m_tabOrg->setCurrentIndex(0);
            m_txtAbbrev->setFocus();
            return;
        }
        if (m_txtOrgName->text().isEmpty()) {
            ShowWarning(QStringLiteral("You must provide an Organization Name!"), QStringLiteral("Name Required"));
            m_tabOrg->setCurrentIndex(0);
            m_txtOrgName->setFocus();
            return;
        }
        ok = true;
    });
    return ok;
}

void frmOrg::cmdSave_Click()
{
    Trap(kUnit, "cmdSave_Click", [&] {
        const bool wasNew = m_editMode == modEditUtil::ModeNew;
        modEditUtil::SaveData(this, m_rs, m_editMode);
        if (m_editMode != modEditUtil::ModeView)
            return; // refused or failed: nothing more
        applyTypingLimits();
        if (wasNew && !orgdata::CurrentOrgKey(m_rs).isEmpty()) {
            // The new organisation has its key now: its region list follows it.
            UpdateRegions();
            ConfigRegionControls();
        }
    });
}

void frmOrg::cmdCancel_Click()
{
    Trap(kUnit, "cmdCancel_Click", [&] {
        if (modEditUtil::IsDirty(this, m_rs, m_editMode)) {
            if (AskYesNo(QStringLiteral("Abandon Changes?"), QStringLiteral("Confirm Cancel"))) {
                modEditUtil::ClearData(this, m_rs, m_editMode);
                // The region boxes were emptied with the rest: no region is in them now.
                m_regionMode = 0;
                m_loadedRegionKey.clear();
                m_regionChanged = false;
                modEditUtil::LoadData(this, m_rs, m_editMode);
                applyTypingLimits();
                ConfigRegionControls();
            }
        } else {
            m_editMode = modEditUtil::ModeView;
            modEditUtil::ConfigControls(this, m_rs, m_editMode);
        }
    });
}

void frmOrg::cmdDelete_Click()
{
    Trap(kUnit, "cmdDelete_Click", [&] {
        const QString name = m_rs.text(QStringLiteral("OrgName")); // no current row: reported
        if (!AskYesNo(QStringLiteral("Delete ") + name + QStringLiteral("?"), QStringLiteral("Confirm Record Delete")))
            return;
        if (orgdata::DeleteOrg(m_rs))
            editorkit::closeWindow(this);
    });
}

void frmOrg::cmdClose_Click()
{
    Trap(kUnit, "cmdClose_Click", [&] { editorkit::closeWindow(this); });
}

bool frmOrg::Form_Unload()
{
    bool close = true;
    Trap(kUnit, "Form_Unload", [&] {
        if (modEditUtil::IsDirty(this, m_rs, m_editMode)
            && !AskYesNo(QStringLiteral("Abandon Changes?"), QStringLiteral("Confirm Cancel"))) {
            close = false;
            return;
        }
        m_regions.close();
        m_rs.close();
    });
    return close;
}

void frmOrg::closeEvent(QCloseEvent* event)
{
    if (Form_Unload())
        event->accept();
    else
        event->ignore();
}

// The region editor.

void frmOrg::UpdateRegions()
{
    Trap(kUnit, "UpdateRegions", [&] {
        orgdata::OpenRegions(m_regions, orgdata::CurrentOrgKey(m_rs));
        m_dbgRegion->setDataSource(&m_regions);
        SetupRegionGrid();
        if (m_regions.hasField(QStringLiteral("RegionCode")))
            SetMaxLength(m_txtRegionCode, m_regions.field(QStringLiteral("RegionCode")).definedSize);
    });
}

void frmOrg::SetupRegionGrid()
{
    Trap(kUnit, "SetupRegionGrid", [&] {
        for (const char* hidden : {"gRegionKey", "gOrgKey"}) {
            const int c = m_dbgRegion->columnIndex(QString::fromLatin1(hidden));
            if (c >= 0)
                m_dbgRegion->setColumnVisible(c, false);
        }
        const struct {
            const char* field;
            const char* caption;
        } captions[] = {{"RegionName", "Name"}, {"Description", "Description"}};
        for (const auto& c : captions) {
            const int col = m_dbgRegion->columnIndex(QString::fromLatin1(c.field));
            if (col >= 0)
                m_dbgRegion->setColumnCaption(col, QString::fromLatin1(c.caption));
        }
        fitRegionColumns();
        m_dbgRegion->rebind(); // the grid binds its rows again
    });
}

void frmOrg::fitRegionColumns()
{
    if (m_regions.isOpen())
        SetProportionalColumnWidths(this, m_dbgRegion, m_regions);
}

bool frmOrg::eventFilter(QObject* watched, QEvent* event)
{
    // The widths follow the grid's width once the layout has given it one.
    if (watched == m_dbgRegion && event->type() == QEvent::Resize)
        fitRegionColumns();
    return QWidget::eventFilter(watched, event);
}

void frmOrg::ConfigRegionControls()
{
    Trap(kUnit, "ConfigRegionControls", [&] {
        QWidget* boxes[] = {m_txtRegionCode, m_txtRegionName, m_txtRegionDescription};
        const bool orgHasRow = !orgdata::CurrentOrgKey(m_rs).isEmpty();
        if (!orgHasRow) {
            for (QWidget* w : boxes)
                w->setEnabled(false);
            m_cmdNewRegion->setEnabled(false);
            m_cmdEditSaveRegion->setEnabled(false);
            m_cmdCancelDeleteRegion->setEnabled(false);
            m_dbgRegion->setEnabled(false);
            return;
        }
        const bool hasRegions = m_regions.isOpen() && m_regions.recordCount() > 0;
        if (m_regionMode == 0) {
            for (QWidget* w : boxes)
                w->setEnabled(false);
            m_cmdNewRegion->setEnabled(true);
            m_cmdEditSaveRegion->setText(QStringLiteral("&Edit Region"));
            m_cmdCancelDeleteRegion->setText(QStringLiteral("&Delete Region"));
            m_cmdEditSaveRegion->setEnabled(hasRegions);
            m_cmdCancelDeleteRegion->setEnabled(hasRegions);
        } else {
            for (QWidget* w : boxes)
                w->setEnabled(true);
            m_cmdNewRegion->setEnabled(false);
            m_cmdEditSaveRegion->setText(QStringLiteral("&Save Region"));
            m_cmdCancelDeleteRegion->setText(QStringLiteral("&Cancel"));
            m_cmdEditSaveRegion->setEnabled(true);
            m_cmdCancelDeleteRegion->setEnabled(true);
        }
        m_dbgRegion->setEnabled(hasRegions);
    });
}

void frmOrg::regionBoxChanged()
{
    if (!m_fillingRegion)
        m_regionChanged = true;
}

void frmOrg::cmdNewRegion_Click()
{
    Trap(kUnit, "cmdNewRegion_Click", [&] {
        m_regionMode = 2;
        m_loadedRegionKey.clear();
        ClearRegionData();
        m_txtRegionCode->setFocus();
    });
}

void frmOrg::cmdEditSaveRegion_Click()
{
    Trap(kUnit, "cmdEditSaveRegion_Click", [&] {
        if (m_regionMode == 0)
            LoadRegionData();
        else
            SaveRegionData();
    });
}

void frmOrg::LoadRegionData()
{
    Trap(kUnit, "LoadRegionData", [&] {
        const orgdata::RegionText t = orgdata::ReadRegion(m_regions); // no current region: reported
        const QString key = orgdata::CurrentRegionKey(m_regions);
        m_fillingRegion = true;
        m_txtRegionCode->setText(t.code);
        m_txtRegionName->setText(t.name);
        m_txtRegionDescription->setPlainText(t.description);
        m_fillingRegion = false;
        m_loadedRegionKey = key;
        m_regionChanged = false;
        m_regionMode = 1;
        ConfigRegionControls();
    });
    m_fillingRegion = false;
}

void frmOrg::SaveRegionData()
{
    Trap(kUnit, "SaveRegionData", [&] {
        if (!ValidateRegionData())
            return;
        orgdata::SaveRegion(m_regions, m_regionMode == 2, m_loadedRegionKey, orgdata::CurrentOrgKey(m_rs),
                            {m_txtRegionCode->text(), m_txtRegionName->text(),
                             m_txtRegionDescription->toPlainText()});
        m_dbgRegion->rebind(); // the grid shows the change at once
        m_regionMode = 0;
        m_loadedRegionKey.clear();
        ClearRegionData();
    });
}

bool frmOrg::ValidateRegionData()
{
    bool ok = false;
    Trap(kUnit, "ValidateRegionData", [&] {
        if (m_txtRegionName->text().isEmpty()) {
            ShowWarning(QStringLiteral("You must provide a region name!"), QStringLiteral("Region Name Required"));
            m_txtRegionName->setFocus();
            return;
        }
        if (m_txtRegionDescription->toPlainText().isEmpty()) {
            ShowWarning(QStringLiteral("You must provide a region description!"),
                        QStringLiteral("Region Description Required"));
            m_txtRegionDescription->setFocus();
            return;
        }
        ok = true;
    });
    return ok;
}

void frmOrg::cmdCancelDeleteRegion_Click()
{
    Trap(kUnit, "cmdCancelDeleteRegion_Click", [&] {
        if (m_regionMode == 0) {
            if (!m_regions.isOpen() || m_regions.bof() || m_regions.eof()) {
                ShowWarning(QStringLiteral("You must select a region to remove."), QStringLiteral("Selection Required"));
                return;
            }
            const QString name = m_regions.text(QStringLiteral("RegionName"));
            if (!AskYesNo(QStringLiteral("Remove region ") + name + QStringLiteral("?"),
                          QStringLiteral("Confirm Region Removal")))
                return;
            m_regionMode = 0;
            orgdata::DeleteRegion(m_regions);
            m_dbgRegion->rebind();
            ConfigRegionControls();
            return;
        }
        // Cancel: a changed region asks first; an unchanged one just leaves
        // the region edit.
        if (m_regionChanged && !AskYesNo(QStringLiteral("Abandon Changes?"), QStringLiteral("Confirm Cancel")))
            return;
        m_regionMode = 0;
        m_loadedRegionKey.clear();
        ClearRegionData();
    });
}

void frmOrg::ClearRegionData()
{
    Trap(kUnit, "ClearRegionData", [&] {
        m_fillingRegion = true;
        m_txtRegionCode->clear();
        m_txtRegionName->clear();
        m_txtRegionDescription->clear();
        m_fillingRegion = false;
        m_regionChanged = false;
        ConfigRegionControls();
    });
    m_fillingRegion = false;
}

} // namespace vl
