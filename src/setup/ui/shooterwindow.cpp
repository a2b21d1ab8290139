/*
 * The single MDI child editor for a shooter: the shared ShooterEditor boxes plus country and SS
 * Id, with a grid of the shooter's memberships read into m_rsShooterOrg. ShowForm takes the one
 * instance through standing(), opens it on a key or on a new record, and unloads a window it has
 * just created when opening fails. The m_life hooks supply the abandon, delete and release steps,
 * while Delete, Cancel, Close and closeEvent all go through m_life. The membership buttons use the
 * record picker and frmEditShooterOrg, then requery the grid and return to the current row where
 * possible. enableButtons derives every button state from the mode, whether a row is stored, and
 * whether the membership recordset has rows.
 */
#include "setup/ui/shooterwindow.h"

#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/placement.h"
#include "platform/ui/recordpicker.h"
#include "setup/shooterdata.h"
#include "setup/ui/membershipdialog.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace vl {

namespace {

const char* const kUnit = "frmShooter";

} // namespace

frmShooter::frmShooter(QWidget* parent) : QWidget(parent), ShooterEditor(this, kUnit)
{
    beginChildWindow(this, "frmShooter", "Shooter");
    setFixedSize(twips(11070), twips(5655));

    // Top to bottom as the window reads.
    m_boxes.addNameBoxes(480);
    m_boxes.addBox(QStringLiteral("Address"), QStringLiteral("txtAddress1"), 1200, 2280, 5415);
    m_boxes.addBox(QString(), QStringLiteral("txtAddress2"), 1200, 2640, 5415);
    m_boxes.addBox(QStringLiteral("City"), QStringLiteral("txtCity"), 1200, 3000, 5415);
    QLineEdit* state = m_boxes.addBox(QStringLiteral("State"), QStringLiteral("txtState"), 1200, 3360, 1815);
    m_boxes.addBox(QStringLiteral("Zip"), QStringLiteral("txtZip"), 3840, 3360, 1815, 3360);
    m_boxes.addBox(QStringLiteral("Country"), QStringLiteral("txtCountry"), 6720, 3360, 2415, 6000);
    m_boxes.addBox(QStringLiteral("Home Phone"), QStringLiteral("txtHomePhone"), 1200, 3720, 1815);
    m_boxes.addBox(QStringLiteral("Work Phone"), QStringLiteral("txtWorkPhone"), 1200, 4080, 1815);
    m_boxes.addBox(QStringLiteral("Email"), QStringLiteral("txtEmail"), 1200, 4440, 5415);
    m_boxes.addBox(QStringLiteral("KELVO Id"), QStringLiteral("txtKelvoId"), 1200, 4800, 2055);
    QLineEdit* ssid = m_boxes.addBox(QStringLiteral("SS Id"), QStringLiteral("txtSSId"), 4200, 4800, 2055, 3480);
    AttachUpperCaseKey(state);
    // SS Id accepts digits only; State, like the pop-up's, is forced to upper case.
    AttachDigitKeyFilter(ssid);
    // Connected once, after the last addBox, so every box above is hooked up.
    m_boxes.connectBoxes();

    m_cmdSaveAndClose = editorkit::placedButton(this, "cmdSaveAndClose", "Save && Close", 120, 5160, 1215, 375);
    m_cmdSave = editorkit::placedButton(this, "cmdSave", "&Save", 1440, 5160, 975, 375);
    m_cmdSearch = editorkit::placedButton(this, "cmdSearch", "Searc&h", 2520, 5160, 975, 375);
    m_cmdDelete = editorkit::placedButton(this, "cmdDelete", "&Delete", 3600, 5160, 975, 375);
    m_cmdCancel = editorkit::placedButton(this, "cmdCancel", "Ca&ncel", 4680, 5160, 975, 375);
    m_cmdClose = editorkit::placedButton(this, "cmdClose", "&Close", 5760, 5160, 975, 375);
    // Enter presses Search, Escape Cancel.
    editorkit::makeDefaultAndCancel(this, m_cmdSearch, m_cmdCancel);

    m_dbgShooter_Org = editorkit::named(new DbGrid(this), "dbgShooter_Org");
    m_dbgShooter_Org->setGeometry(twips(6840), twips(120), twips(4095), twips(2295));
    SetGridDefaults(m_dbgShooter_Org);
    m_dbgShooter_Org->addColumn(QStringLiteral("Abbrev"), QStringLiteral("Organization"));
    m_dbgShooter_Org->addColumn(QStringLiteral("RegionName"), QStringLiteral("Region"));
    m_dbgShooter_Org->addColumn(QStringLiteral("IdNo"), QStringLiteral("Id Number"));
    m_dbgShooter_Org->setColumnWidth(0, 1215);
    m_dbgShooter_Org->setColumnWidth(1, 1335);
    m_dbgShooter_Org->setColumnWidth(2, 1200);
    m_cmdAddOrg = editorkit::placedButton(this, "cmdAddOrg", "Add Org", 6960, 2520, 1095, 255);
    m_cmdEditOrg = editorkit::placedButton(this, "cmdEditOrg", "Edit Org", 8280, 2520, 1215, 255);
    m_cmdRemoveOrg = editorkit::placedButton(this, "cmdRemoveOrg", "Remove Org", 9720, 2520, 1095, 255);

    // Dropping changes clears the boxes and loads them again, so a stored shooter shows its stored
    // values.
    m_life.abandon = [this] {
        ClearShooterData();
        LoadShooterData();
    };
    // Delete needs a shooter that is stored.
    m_life.deleteName = [this]() -> std::optional<QString> {
        if (!m_boxes.hasRow())
            return std::nullopt;
        return m_boxes.storedText(QStringLiteral("FullName"));
    };
    // After the delete the window holds no shooter and is in View, and the answer is always true.
    m_life.deleteRecord = [this] {
        shooterdata::DeleteShooter(m_boxes.key());
        m_boxes.openNone();
        m_boxes.mode = EditorMode::View;
        return true;
    };
    // The grid is unbound before its recordset closes, so it never reads a closed set.
    m_life.release = [this] {
        m_boxes.openNone();
        m_dbgShooter_Org->setDataSource(nullptr);
        if (m_rsShooterOrg.isOpen())
            m_rsShooterOrg.close();
    };

    connect(m_cmdSaveAndClose, &QPushButton::clicked, this, &frmShooter::cmdSaveAndClose_Click);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmShooter::cmdSave_Click);
    connect(m_cmdSearch, &QPushButton::clicked, this, &frmShooter::cmdSearch_Click);
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] { m_life.remove(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { m_life.cancel(); });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { m_life.close(); });
    connect(m_cmdAddOrg, &QPushButton::clicked, this, &frmShooter::cmdAddOrg_Click);
    connect(m_cmdEditOrg, &QPushButton::clicked, this, &frmShooter::cmdEditOrg_Click);
    connect(m_cmdRemoveOrg, &QPushButton::clicked, this, &frmShooter::cmdRemoveOrg_Click);

    // Sets the first button states for an empty window in its initial mode.
    SetEnableStates();
}

frmShooter::~frmShooter() = default;

void frmShooter::ShowForm(const QString& gShooterKey)
{
    // Read before standing() so that only a window created by this call is unloaded on failure.
    const bool created = !instance();
    frmShooter* w = nullptr;
    const bool ok = Trap(kUnit, "ShowForm", [&] {
        w = standing();
        HourglassScope wait;
        w->open(gShooterKey);
        // A child window at the top left of the main window's client area,
        // with a fixed border and no minimise or maximise box.
        if (QMdiSubWindow* frame = ShowChild(w, kFixedChildFrame)) {
            if (QMdiArea* area = frame->mdiArea())
                area->setActiveSubWindow(frame);
        }
        w->activateWindow();
    });
    // A window that already existed stays. The boxes are emptied and put in View first, so the
    // unload finds no edit pending.
    if (!ok && created && w) {
        // A window that failed to open is not shown.
        w->m_boxes.openNone();
        w->m_boxes.mode = EditorMode::View;
        forms::unload(w);
    }
}

void frmShooter::open(const QString& gShooterKey)
{
    // openNone first makes m_boxes.key() empty, so LoadShooter_Org leaves the grid without a
    // recordset.
    if (gShooterKey.isEmpty()) {
        m_boxes.openNone();
        setWindowTitle(QStringLiteral("Shooter"));
        LoadShooter_Org();
        // A new shooter starts with every box empty.
        ClearShooterData();
        NewShooterRecord();
        m_boxes.box(QStringLiteral("FirstName"))->setFocus();
        return;
    }
    m_boxes.open(gShooterKey);
    setWindowTitle(QStringLiteral("Shooter - ") + m_boxes.storedText(QStringLiteral("FullName")));
    LoadShooter_Org();
    // The key may match no stored row; the boxes are then cleared rather than left with older
    // text.
    if (!m_boxes.hasRow())
        ClearShooterData();
    LoadShooterData();
}

void frmShooter::enableButtons(EditorMode mode)
{
    const bool view = mode == EditorMode::View;
    const bool row = m_boxes.hasRow();
    // A recordset with no rows is at both bof and eof, so members is false for an empty membership
    // list.
    const bool members = m_rsShooterOrg.isOpen() && !(m_rsShooterOrg.bof() && m_rsShooterOrg.eof());
    // Delete and the membership buttons need a shooter that is stored.
    m_cmdDelete->setEnabled(view && row);
    m_cmdSave->setEnabled(!view);
    m_cmdSaveAndClose->setEnabled(!view);
    m_cmdSearch->setEnabled(view);
    m_cmdCancel->setEnabled(!view);
    // Membership buttons need a stored shooter outside New mode; Edit and Remove also need at
    // least one row in the grid.
    m_cmdAddOrg->setEnabled(mode != EditorMode::New && row);
    m_cmdEditOrg->setEnabled(mode != EditorMode::New && row && members);
    m_cmdRemoveOrg->setEnabled(mode != EditorMode::New && row && members);
    m_cmdClose->setEnabled(true);
}

void frmShooter::SaveShooterData()
{
    // The outcome is not returned; callers read it from m_boxes.mode.
    m_boxes.save();
}

void frmShooter::LoadShooter_Org()
{
    Trap(kUnit, "LoadShooter_Org", [&] {
        // The grid is unbound and the set closed on every call, so a reload never shows another
        // shooter's rows.
        m_dbgShooter_Org->setDataSource(nullptr);
        if (m_rsShooterOrg.isOpen())
            m_rsShooterOrg.close();
        // A new shooter has no row yet: no rows, no recordset.
        const QString key = m_boxes.key();
        if (key.isEmpty())
            return;
        // A read-only static set, with the shooter's key as the one query parameter.
        m_rsShooterOrg.open(shooterdata::MembershipsSql(), {key}, CursorType::Static, LockType::ReadOnly);
        m_dbgShooter_Org->setDataSource(&m_rsShooterOrg);
    });
}

QString frmShooter::currentOrgKey() const
{
    if (!m_rsShooterOrg.isOpen() || m_rsShooterOrg.bof() || m_rsShooterOrg.eof())
        return {};
    return m_rsShooterOrg.text(QStringLiteral("gOrgKey"));
}

void frmShooter::requeryMemberships()
{
    // Back on the row that was current, when it is still there.
    if (!m_rsShooterOrg.isOpen()) {
        LoadShooter_Org();
        return;
    }
    const bool had = !m_rsShooterOrg.bof() && !m_rsShooterOrg.eof();
    // The bookmark is only used when had is true; 0 fills the place otherwise.
    const Bookmark mark = had ? m_rsShooterOrg.bookmark() : 0;
    m_rsShooterOrg.requery();
    if (had) {
        try {
            // setBookmark throws AppError when the bookmarked row is no longer in the requeried
            // set.
            m_rsShooterOrg.setBookmark(mark);
        } catch (const AppError&) {
            // That row is gone: the recordset stays where requery put it.
        }
    }
    // The grid is rebound so that it shows the requeried rows.
    m_dbgShooter_Org->rebind();
}

void frmShooter::cmdSave_Click()
{
    Trap(kUnit, "cmdSave_Click", [&] {
        SaveShooterData();
        // After the first save of a new shooter the key exists, so this reload gives the grid its
        // recordset and the membership buttons their row.
        LoadShooter_Org();
        SetEnableStates();
    });
}

void frmShooter::cmdSaveAndClose_Click()
{
    Trap(kUnit, "cmdSaveAndClose_Click", [&] {
        SaveShooterData();
        // The result of the save is not checked before the window is closed.
        editorkit::closeWindow(this);
    });
}

void frmShooter::cmdSearch_Click()
{
    Trap(kUnit, "cmdSearch_Click", [&] { SearchShooter(); });
}

void frmShooter::cmdAddOrg_Click()
{
    // A membership needs a stored shooter; a new one must be saved first.
    Trap(kUnit, "cmdAddOrg_Click", [&] {
        const QString shooter = m_boxes.key();
        if (shooter.isEmpty())
            return;
        // The organisation editor is the picker's editor window, but New is
        // hidden, so it is never opened from here.
        const QString org = frmSelectList::SelectRecordFromQuery(
            {}, QStringLiteral("Select an Organization"), QStringLiteral("Organizations"),
            shooterdata::OrgsNotMemberSql(shooter), QStringLiteral("gOrgKey"),
            QStringLiteral("Abbrev|Abbrev;OrgName|Name"), false, false, {shooter});
        if (!org.isEmpty()) {
            // The membership row is added before the dialog because the dialog edits an existing
            // membership. The try and catch remove it again on any failure, and a non-OK answer
            // removes it too.
            shooterdata::AddMembership(shooter, org);
            QString answer;
            try {
                answer = editMembership(org);
            } catch (...) {
                // The membership was added for the dialog: it goes again
                // whatever stopped the dialog.
                shooterdata::RemoveMembership(shooter, org);
                throw;
            }
            // editMembership answers in upper case, so "ok" or "Ok" from the dialog also keep the
            // membership.
            if (answer == QLatin1String("OK")) {
                requeryMemberships();
            } else {
                // Cancelled, or the dialog failed: no empty membership stays.
                shooterdata::RemoveMembership(shooter, org);
            }
        }
        SetEnableStates();
    });
}

void frmShooter::cmdEditOrg_Click()
{
    Trap(kUnit, "cmdEditOrg_Click", [&] {
        // With no current grid row there is nothing to edit.
        const QString org = currentOrgKey();
        if (org.isEmpty())
            return;
        if (editMembership(org) == QLatin1String("OK"))
            requeryMemberships();
    });
}

QString frmShooter::editMembership(const QString& gOrgKey)
{
    // Below the grid, wherever the window's frame stands.
    QWidget* frame = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
    // Offsets in twips from the frame: 6840 is the grid's left edge, and 2775 is the Org buttons'
    // top of 2520 plus their height of 255, so the dialog opens just under those buttons.
    return frmEditShooterOrg::ShowForm(m_boxes.key(), gOrgKey, toTwips(frame->x()) + 6840,
                                       toTwips(frame->y()) + 2775)
        .toUpper();
}

void frmShooter::cmdRemoveOrg_Click()
{
    Trap(kUnit, "cmdRemoveOrg_Click", [&] {
        const QString org = currentOrgKey();
        if (!org.isEmpty()) {
            // The abbreviation is read before the removal and requery move the recordset.
            const QString abbrev = m_rsShooterOrg.text(QStringLiteral("Abbrev"));
            if (AskDeleteYesNo(QStringLiteral("Remove Organization ") + abbrev + QStringLiteral("?"),
                         QStringLiteral("Confirm Organization Removal"))) {
                shooterdata::RemoveMembership(m_boxes.key(), org);
                requeryMemberships();
            }
        }
        // Button states are set again whether or not anything was removed, since the membership
        // count may have changed.
        SetEnableStates();
    });
}

void frmShooter::closeEvent(QCloseEvent* event)
{
    // Closing, with any question about unsaved changes, is left to m_life.
    m_life.closeEvent(event);
}

void SearchShooter()
{
    // New in the picker opens this window on a new shooter itself.
    const QString key = frmSelectList::SelectRecordFromQuery(
        [] { frmShooter::ShowForm(); }, QStringLiteral("Select a Shooter"), QStringLiteral("Shooters"),
        shooterdata::ShooterSearchSql(), shooterdata::ShooterSearchKey(),
        QStringLiteral("LastName|Last Name;FirstName|First Name;NickName|Nickname;KELVOId|KELVO Id;City|City;"
                       "State|State"),
        true, false);
    if (!key.isEmpty())
        frmShooter::ShowForm(key);
}

} // namespace vl
