/*
 * Builds and drives the organisation editor, which has two parts. A RecordEditor bound to m_rs
 * handles the Org row's boxes, save, delete and close. A small hand-run region editor works on
 * m_regions under the region grid. load() resets both parts, opens the Org row, starts the record
 * editor and then opens the regions of the current org key. The region editor keeps its own mode
 * (View, New, Edit), the key of the region in its boxes and a changed flag. Every region action
 * ends by setting these and calling ConfigRegionControls, which enables boxes and buttons from
 * them; while the organisation has no key, no region action is possible.
 */
#include "setup/ui/orgwindow.h"

#include "common/columnrules.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editengine.h"
#include "platform/ui/editorkit.h"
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
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vl {

namespace {
// Unit name under which Trap reports errors from every method of this window.
const char* const kUnit = "frmOrg";
} // namespace

// m_rs is declared before m_editor in the class, so the recordset is constructed before the editor
// is built with it; keep that order of declaration.
frmOrg::frmOrg(QWidget* parent) : QWidget(parent), m_editor(this, kUnit, m_rs)
{
    beginChildWindow(this, "frmOrg", "Organization");

    m_tabOrg = editorkit::named(new QTabWidget(this), "tabOrg");
    editorkit::tabPageKeys(m_tabOrg);

    // The "Organization" tab.
    auto* orgPage = editorkit::named(new QWidget, "tabOrganization");
    editorkit::FieldGrid fields(orgPage);
    m_txtAbbrev = fields.narrow("txtAbbrev", "Abbreviation", 120);
    m_txtOrgName = fields.line("txtOrgName", "Name");
    fields.line("txtAddress1", "Address");
    fields.line("txtAddress2", nullptr);
    fields.line("txtCity", "City");
    fields.pair("txtState", "State", "txtZip", "Zip");
    fields.pair("txtPhone", "Phone", "txtFax", "Fax");
    fields.line("txtEmail", "Email");
    fields.line("txtWebsite", "Website");
    fields.finish();
    // The Save button runs cmdSave_Click, which also reopens the region list after a new
    // organisation's first save.
    const auto record = m_editor.recordButtons(orgPage, [this] { cmdSave_Click(); });
    auto* orgLayout = new QVBoxLayout(orgPage);
    orgLayout->addLayout(fields.layout(), 1);
    orgLayout->addLayout(buttonRow({record.save, record.remove, record.cancel}));
    m_tabOrg->addTab(orgPage, QStringLiteral("Organization"));

    // The "Regions" tab.
    auto* regionPage = editorkit::named(new QWidget, "tabRegions");
    m_dbgRegion = editorkit::named(new DbGrid(regionPage), "dbgRegion");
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

    auto* cmdClose = m_editor.closeButton(this);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addWidget(m_tabOrg, 1);
    all->addLayout(buttonRow({cmdClose}));
    // Close is the default button and the record's Cancel button is the cancel button.
    editorkit::makeDefaultAndCancel(this, cmdClose, record.cancel);

    // Change hooks: every bound box, the abbreviation included, so that a
    // change of the abbreviation alone can be saved.
    for (QWidget* box : modEditUtil::TextBoxes(orgPage))
        editorkit::onChange(box, [this, nameBox = box == m_txtOrgName] { DataChanged(nameBox); });
    // The region boxes do not mark the organisation changed; they feed the region editor's own
    // changed flag, which the region Cancel consults.
    for (QWidget* box : {static_cast<QWidget*>(m_txtRegionCode), static_cast<QWidget*>(m_txtRegionName),
                         static_cast<QWidget*>(m_txtRegionDescription)})
        editorkit::onChange(box, [this] { regionBoxChanged(); });
    // Name and description limits come from the column rules, so they hold before any region row
    // is read; the code box takes its limit from the opened region recordset instead.
    SetMaxLength(m_txtRegionName, rules::TextWidth(QStringLiteral("Region"), QStringLiteral("RegionName")));
    editorkit::limitLength(m_txtRegionDescription,
                           rules::TextWidth(QStringLiteral("Region"), QStringLiteral("Description")));

    // Each time the editor loads a row, the typing limits are applied again from the open
    // recordsets' column sizes.
    m_editor.afterLoad = [this] { applyTypingLimits(); };
    m_editor.afterAbandon = [this] {
        // The region boxes were emptied with the rest: no region is in them now.
        m_regionMode = EditorMode::View;
        m_loadedRegionKey.clear();
        m_regionChanged = false;
        ConfigRegionControls();
    };
    m_editor.deleteName = [this] { return m_rs.text(QStringLiteral("OrgName")); }; // no current row: reported
    m_editor.deleteRecord = [this] { return orgdata::DeleteOrg(m_rs); };
    m_editor.release = [this] {
        m_regions.close();
        m_rs.close();
    };
    connect(m_cmdNewRegion, &QPushButton::clicked, this, [this] { cmdNewRegion_Click(); });
    connect(m_cmdEditSaveRegion, &QPushButton::clicked, this, [this] { cmdEditSaveRegion_Click(); });
    connect(m_cmdCancelDeleteRegion, &QPushButton::clicked, this, [this] { cmdCancelDeleteRegion_Click(); });

    resize(twips(8400), twips(6150));
    Form_Load();
}

frmOrg::~frmOrg() = default;

// Reuses the one window for another organisation, with errors reported under ShowForm.
// UpdateRegions reads the org key from m_rs, so it must come after OpenOrg, and
// ConfigRegionControls after it so the buttons see the new region count.
void frmOrg::load(const QString& gOrgKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        SetGridDefaults(m_dbgRegion);

        // Nothing of the organisation shown before stays: boxes, region
        // editor and caption start afresh.
        m_editor.clear();
        m_regionMode = EditorMode::View;
        m_loadedRegionKey.clear();
        m_regionChanged = false;
        m_tabOrg->setCurrentIndex(0);
        setWindowTitle(QStringLiteral("Organization"));
        m_cmdEditSaveRegion->setText(QStringLiteral("&Edit Region"));
        m_cmdCancelDeleteRegion->setText(QStringLiteral("Remove Region"));

        orgdata::OpenOrg(m_rs, gOrgKey);
        // start gets true for an empty key, the case of a new organisation not yet stored.
        m_editor.start(gOrgKey.isEmpty());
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

// The region code box takes its limit from the RegionCode size of the region recordset, and only
// when that recordset is open and has the column.
void frmOrg::applyTypingLimits()
{
    editorkit::limitToColumns(this, m_rs);
    if (m_regions.isOpen() && m_regions.hasField(QStringLiteral("RegionCode")))
        SetMaxLength(m_txtRegionCode, m_regions.field(QStringLiteral("RegionCode")).definedSize);
}

// Example: when the name box reads Club the title becomes "Organization - Club"; emptying the box
// restores "Organization".
void frmOrg::DataChanged(bool nameBox)
{
    Trap(kUnit, "DataChanged", [&] {
        if (nameBox) {
            const QString name = m_txtOrgName->text();
            setWindowTitle(name.isEmpty() ? QStringLiteral("Organization") : QStringLiteral("Organization - ") + name);
        }
        m_editor.changed();
    });
}

// Both required boxes sit on the Organization tab, so the callback brings that tab forward and the
// warned box can be seen even when the Regions tab was showing.
bool frmOrg::ValidateData()
{
    return editorkit::meetsRequirements(
        kUnit, "ValidateData",
        {{m_txtAbbrev, m_txtAbbrev->text().isEmpty(), "You must provide an Abbreviation for the Organization Name!",
          "Abbreviation Required"},
         {m_txtOrgName, m_txtOrgName->text().isEmpty(), "You must provide an Organization Name!", "Name Required"}},
        [this] { m_tabOrg->setCurrentIndex(0); });
}

void frmOrg::cmdSave_Click()
{
    Trap(kUnit, "cmdSave_Click", [&] {
        // Read before the save, so the test below sees the mode the save started in.
        const bool wasNew = m_editor.mode == EditorMode::New;
        if (!m_editor.save())
            return; // refused or failed: nothing more
        // Only a new organisation that now has a key needs its region list opened and the region
        // controls enabled; an existing one kept its key and its list.
        if (wasNew && !orgdata::CurrentOrgKey(m_rs).isEmpty()) {
            // The new organisation has its key now: its region list follows it.
            UpdateRegions();
            ConfigRegionControls();
        }
    });
}

void frmOrg::closeEvent(QCloseEvent* event)
{
    m_editor.closeEvent(event);
}

// The region editor.

void frmOrg::UpdateRegions()
{
    // Reopens m_regions for the current org key, rebinds the grid, sets up its columns and sizes
    // the region code box from the column's defined size.
    Trap(kUnit, "UpdateRegions", [&] {
        orgdata::OpenRegions(m_regions, orgdata::CurrentOrgKey(m_rs));
        m_dbgRegion->setDataSource(&m_regions);
        SetupRegionGrid();
        if (m_regions.hasField(QStringLiteral("RegionCode")))
            SetMaxLength(m_txtRegionCode, m_regions.field(QStringLiteral("RegionCode")).definedSize);
    });
}

// Hides the two key columns and renames the visible ones; a column the recordset lacks is found as
// -1 and skipped. The widths are shared out before the grid binds its rows again.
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

// Does nothing until the region recordset is open, since the widths are shared out from its
// columns.
void frmOrg::fitRegionColumns()
{
    if (m_regions.isOpen())
        SetProportionalColumnWidths(this, m_dbgRegion, m_regions);
}

// The filter only watches: returning the base result lets the resize go on to the grid.
bool frmOrg::eventFilter(QObject* watched, QEvent* event)
{
    // The widths follow the grid's width once the layout has given it one.
    if (watched == m_dbgRegion && event->type() == QEvent::Resize)
        fitRegionColumns();
    return QWidget::eventFilter(watched, event);
}

void frmOrg::ConfigRegionControls()
{
    // Without an org key, as for a new organisation not yet saved, a region has nothing to belong
    // to, so every region box, button and the grid are disabled.
    Trap(kUnit, "ConfigRegionControls", [&] {
        const std::initializer_list<QWidget*> boxes = {m_txtRegionCode, m_txtRegionName, m_txtRegionDescription};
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
        // The grid needs at least one region row; the editing flag passed on is true in New and
        // Edit alike.
        const bool hasRegions = m_regions.isOpen() && m_regions.recordCount() > 0;
        editorkit::setRowEditorState(m_regionMode != EditorMode::View, hasRegions, QStringLiteral("Region"), boxes,
                                     m_cmdNewRegion, m_cmdEditSaveRegion, m_cmdCancelDeleteRegion);
        m_dbgRegion->setEnabled(hasRegions);
    });
}

// Filling or clearing the boxes from code sets m_fillingRegion, so only the user's typing marks
// the region changed.
void frmOrg::regionBoxChanged()
{
    if (!m_fillingRegion)
        m_regionChanged = true;
}

// New forgets any loaded region, so SaveRegionData later passes New with an empty region key.
void frmOrg::cmdNewRegion_Click()
{
    Trap(kUnit, "cmdNewRegion_Click", [&] {
        m_regionMode = EditorMode::New;
        m_loadedRegionKey.clear();
        ClearRegionData();
        m_txtRegionCode->setFocus();
    });
}

// One button starts an edit in View mode and saves in New or Edit.
void frmOrg::cmdEditSaveRegion_Click()
{
    Trap(kUnit, "cmdEditSaveRegion_Click", [&] {
        if (m_regionMode == EditorMode::View)
            LoadRegionData();
        else
            SaveRegionData();
    });
}

// Copies the grid's current region into the boxes and remembers its key, which the save passes on
// even if the grid row moves meanwhile.
void frmOrg::LoadRegionData()
{
    Trap(kUnit, "LoadRegionData", [&] {
        const orgdata::RegionText t = orgdata::ReadRegion(m_regions); // no current region: reported
        const QString key = orgdata::CurrentRegionKey(m_regions);
        m_fillingRegion = true;
        m_txtRegionCode->setText(t.code);
        m_txtRegionName->setText(t.name);
        modEditUtil::SetBoxText(m_txtRegionDescription, t.description);
        m_fillingRegion = false;
        m_loadedRegionKey = key;
        m_regionChanged = false;
        m_regionMode = EditorMode::Edit;
        ConfigRegionControls();
    });
    // Reset again outside Trap: if an error cut the fill short, the flag would otherwise stay set
    // and later typing would never mark the region changed.
    m_fillingRegion = false;
}

// A refused validation keeps the boxes and the mode, so the user can correct the entry and save
// again.
void frmOrg::SaveRegionData()
{
    Trap(kUnit, "SaveRegionData", [&] {
        if (!ValidateRegionData())
            return;
        orgdata::SaveRegion(m_regions, m_regionMode == EditorMode::New, m_loadedRegionKey, orgdata::CurrentOrgKey(m_rs),
                            {m_txtRegionCode->text(), m_txtRegionName->text(),
                             m_txtRegionDescription->toPlainText()});
        m_dbgRegion->rebind(); // the grid shows the change at once
        m_regionMode = EditorMode::View;
        m_loadedRegionKey.clear();
        ClearRegionData();
    });
}

// Only name and description are required here; a failure warns and goes with the box it names.
bool frmOrg::ValidateRegionData()
{
    return editorkit::meetsRequirements(
        kUnit, "ValidateRegionData",
        {{m_txtRegionName, m_txtRegionName->text().isEmpty(), "You must provide a region name!",
          "Region Name Required"},
         {m_txtRegionDescription, m_txtRegionDescription->toPlainText().isEmpty(),
          "You must provide a region description!", "Region Description Required"}});
}

// In View mode the button removes the grid's current region after confirmation; in New or Edit it
// cancels the region edit.
void frmOrg::cmdCancelDeleteRegion_Click()
{
    Trap(kUnit, "cmdCancelDeleteRegion_Click", [&] {
        if (m_regionMode == EditorMode::View) {
            // A closed recordset, or a cursor before the first or after the last row, means no
            // region is selected.
            if (!m_regions.isOpen() || m_regions.bof() || m_regions.eof()) {
                ShowWarning(QStringLiteral("You must select a region to remove."), QStringLiteral("Selection Required"));
                return;
            }
            const QString name = m_regions.text(QStringLiteral("RegionName"));
            if (!AskDeleteYesNo(QStringLiteral("Remove region ") + name + QStringLiteral("?"),
                          QStringLiteral("Confirm Region Removal")))
                return;
            m_regionMode = EditorMode::View;
            // After the delete the grid is rebound to show the shorter list, and
            // ConfigRegionControls recounts the rows, disabling the grid when the last region
            // went.
            orgdata::DeleteRegion(m_regions);
            m_dbgRegion->rebind();
            ConfigRegionControls();
            return;
        }
        // Cancel: a changed region asks first; an unchanged one just leaves
        // the region edit.
        if (m_regionChanged && !editorkit::abandonChanges())
            return;
        m_regionMode = EditorMode::View;
        m_loadedRegionKey.clear();
        ClearRegionData();
    });
}

// Empties the boxes under m_fillingRegion so the clearing is not taken for typing, then clears the
// changed flag and reapplies the control state for the current mode.
void frmOrg::ClearRegionData()
{
    Trap(kUnit, "ClearRegionData", [&] {
        m_fillingRegion = true;
        m_txtRegionCode->clear();
        m_txtRegionName->clear();
        modEditUtil::SetBoxText(m_txtRegionDescription, QString());
        m_fillingRegion = false;
        m_regionChanged = false;
        ConfigRegionControls();
    });
    // As in LoadRegionData, the flag is reset outside Trap as well.
    m_fillingRegion = false;
}

} // namespace vl
