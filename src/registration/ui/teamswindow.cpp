/*
 * Runs the Shoot Teams window: team types on the left, the shoot's teams of the selected type in
 * the middle, and the selected team's members in a read-only grid. A selection passes down the
 * lists. LoadTeamTypeList selects the first type and calls lstTeamType_Click, which reloads the
 * teams. That selects the first team and calls lstTeams_Click, which reopens m_members through
 * RetrieveTeam. m_typeKeys and m_teamKeys hold keys in list row order, so a list's current row
 * indexes them. Handlers run through command, which traps errors and then refreshes button states.
 */
#include "registration/ui/teamswindow.h"

#include "common/columnrules.h"
#include "common/lookups.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/recordsetutil.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/inputprompt.h"
#include "platform/ui/keyedlists.h"
#include "platform/ui/listkeys.h"
#include "platform/ui/placement.h"
#include "platform/ui/textfit.h"
#include "registration/cashoption.h"
#include "registration/teams.h"
#include "registration/ui/shootheader.h"
#include "registration/ui/shootshooters.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vl {

namespace {

const char* const kUnit = "frmTeams";

// Single selection, so currentRow names the one type or team the buttons act on.
QListWidget* keyedList(QWidget* parent, const char* name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

// The list under its caption, its add and remove buttons side by side below.
QVBoxLayout* listColumn(QWidget* parent, const char* caption, QListWidget* list, QPushButton* add,
                        QPushButton* remove)
{
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(QString::fromLatin1(caption), parent));
    column->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    column->addLayout(buttons);
    return column;
}

// A new name for the column, or nothing when the user cancelled. An empty
// name goes on to the store, which refuses it.
std::optional<QString> askName(const QString& prompt, const QString& title, const char* table, const char* column)
{
    // The prompt's length limit is the column's text width, so a name the column cannot hold
    // cannot be typed.
    return frmGetInput::GetName(QStringLiteral("S"), prompt, QString(), title,
                                qint16(rules::TextWidth(QLatin1String(table), QLatin1String(column))));
}

// Asks whether the line selected in the list goes.
bool askRemove(const QListWidget* list, const QString& title)
{
    // Callers ask only after finding a selected key, so currentItem is set.
    return AskDeleteYesNo(QStringLiteral("Remove ") + list->currentItem()->text() + QStringLiteral("?"), title);
}

} // namespace

frmTeams::frmTeams()
{
    beginChildWindow(this, "frmTeams", "Shoot Teams");

    lstTeamType = keyedList(this, "lstTeamType");
    lstTeams = keyedList(this, "lstTeams");
    cmdAddTeamType = editorkit::button(this, "cmdAddTeamType", "Add Team Type");
    cmdRemoveTeamType = editorkit::button(this, "cmdRemoveTeamType", "RemoveTeamType");
    cmdAddTeam = editorkit::button(this, "cmdAddTeam", "Add Team");
    cmdRemoveTeam = editorkit::button(this, "cmdRemoveTeam", "Remove Team");
    cmdAddShooterToTeam = editorkit::button(this, "cmdAddShooterToTeam", "Add Shooter");
    cmdRemoveShooterFromTeam = editorkit::button(this, "cmdRemoveShooterFromTeam", "Remove Shooter");

    QVBoxLayout* typeColumn = listColumn(this, "Team Type", lstTeamType, cmdAddTeamType, cmdRemoveTeamType);
    QVBoxLayout* teamColumn = listColumn(this, "Team", lstTeams, cmdAddTeam, cmdRemoveTeam);

    dbgTeam = shooterNameGrid(this, "dbgTeam");
    // Members change only through the buttons, never by editing in the grid.
    dbgTeam->setAllowUpdate(false);

    // Beside the two lists a long shoot name and both dates do not fit one
    // line: the name stands over the dates.
    QVBoxLayout* memberColumn = shooterListColumn(this, m_header, dbgTeam,
                                                  {cmdAddShooterToTeam, cmdRemoveShooterFromTeam},
                                                  ShootNamePlace::OverDates);

    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(typeColumn, 1);
    all->addLayout(teamColumn, 1);
    // Stretch 1:1:4 gives the member column two thirds of the width.
    all->addLayout(memberColumn, 4);

    connect(cmdAddTeamType, &QPushButton::clicked, this, [this] { cmdAddTeamType_Click(); });
    connect(cmdRemoveTeamType, &QPushButton::clicked, this, [this] { cmdRemoveTeamType_Click(); });
    connect(cmdAddTeam, &QPushButton::clicked, this, [this] { cmdAddTeam_Click(); });
    connect(cmdRemoveTeam, &QPushButton::clicked, this, [this] { cmdRemoveTeam_Click(); });
    connect(cmdAddShooterToTeam, &QPushButton::clicked, this, [this] { cmdAddShooterToTeam_Click(); });
    connect(cmdRemoveShooterFromTeam, &QPushButton::clicked, this, [this] { cmdRemoveShooterFromTeam_Click(); });
    // currentRowChanged would also fire while a list is rebuilt; the loaders block it and call the
    // click handler once themselves.
    connect(lstTeamType, &QListWidget::currentRowChanged, this, [this] { lstTeamType_Click(); });
    connect(lstTeams, &QListWidget::currentRowChanged, this, [this] { lstTeams_Click(); });
    connect(dbgTeam, &DbGrid::rowColChange, this, [this] { SetEnableStates(); });
    // Tab runs column by column: each list, then the buttons below it.
    const QList<QWidget*> tabs{lstTeamType, cmdAddTeamType, cmdRemoveTeamType, lstTeams, cmdAddTeam, cmdRemoveTeam,
                               dbgTeam->view(0), cmdAddShooterToTeam, cmdRemoveShooterFromTeam};
    // Each pair links one widget to the next, so Tab from the type list reaches its two buttons
    // before the team list.
    for (qsizetype i = 1; i < tabs.size(); ++i)
        QWidget::setTabOrder(tabs[i - 1], tabs[i]);
    // Up and Down step through the teams; a new line selects its team
    // through currentRowChanged.
    PreviewListKeys(this, kUnit, [this] { cmdAddShooterToTeam_Click(); },
                    [this](int key) { return MoveListRowByKey(lstTeams, key); });
    resize(twips(14400), twips(5400));
    // Run with no shoot loaded, so at first only the two team type buttons are enabled.
    SetEnableStates();
}

frmTeams::~frmTeams()
{
    // The grid lets go of m_members before the recordset member is destroyed, so it never points
    // at a destroyed source.
    dbgTeam->setDataSource(nullptr);
}

void frmTeams::load(const QString& gShootKey)
{
    HourglassScope hourglass;
    command("ShowForm", [&] {
        // Nothing of the shoot shown before stays.
        closeMembers();
        {
            // Blocked so clearing does not run the click handlers against a half-reset window.
            const QSignalBlocker a(lstTeamType), b(lstTeams);
            lstTeamType->clear();
            lstTeams->clear();
        }
        m_typeKeys.clear();
        m_teamKeys.clear();
        m_shootKey = gShootKey;
        Recordset shoot;
        if (!ShowShootHeader(this, m_header, shoot, gShootKey, QStringLiteral("Shoot Teams"),
                             QStringLiteral("Shoot Teams - "))) {
            // With the key cleared, Add Team is disabled and LoadTeamList queries no teams.
            m_shootKey.clear();
            SetEnableStates();
            ShowShootNotFound();
            return;
        }
        // Only the header needs the shoot's row, so it is closed once shown.
        shoot.close();
        LoadTeamTypeList();
        lstTeamType->setFocus();
        ui::FitToLayout(this); // the shoot's name whole
    });
}

QString frmTeams::selectedTypeKey() const
{
    // Row -1, meaning nothing selected, and any row past the key list both give an empty key,
    // which callers treat as no selection.
    const int i = lstTeamType->currentRow();
    return i >= 0 && i < m_typeKeys.size() ? m_typeKeys[i] : QString();
}

QString frmTeams::selectedTeamKey() const
{
    const int i = lstTeams->currentRow();
    return i >= 0 && i < m_teamKeys.size() ? m_teamKeys[i] : QString();
}

void frmTeams::closeMembers()
{
    // The grid is detached before the recordset closes, so it never reads a closed source.
    dbgTeam->setDataSource(nullptr);
    m_members.close();
}

void frmTeams::LoadTeamTypeList()
{
    Trap(kUnit, "LoadTeamTypeList", [&] {
        {
            const QSignalBlocker block(lstTeamType);
            lstTeamType->clear();
            adoGuidLoadList(lstTeamType, TeamTypeListQuery(), QStringLiteral("TeamTypeName"),
                            QStringLiteral("gTeamTypeKey"), m_typeKeys);
            // The first type is selected while signals are blocked; the lstTeamType_Click call
            // below then loads its teams exactly once, even when the list is empty.
            if (lstTeamType->count() > 0)
                lstTeamType->setCurrentRow(0);
        }
        lstTeamType_Click();
    });
}

void frmTeams::lstTeamType_Click()
{
    command("lstTeamType_Click", [&] {
        closeMembers();
        LoadTeamList();
    });
}

void frmTeams::LoadTeamList()
{
    Trap(kUnit, "LoadTeamList", [&] {
        {
            const QSignalBlocker block(lstTeams);
            lstTeams->clear();
            m_teamKeys.clear();
            const QString type = selectedTypeKey();
            // With no shoot or no type the team list stays empty, yet lstTeams_Click still runs,
            // so the member grid is cleared.
            if (!m_shootKey.isEmpty() && !type.isEmpty()) {
                adoGuidLoadList(lstTeams, TeamListQuery(), QStringLiteral("TeamName"), QStringLiteral("gTeamKey"),
                                m_teamKeys, {m_shootKey, type});
                if (lstTeams->count() > 0)
                    lstTeams->setCurrentRow(0);
            }
        }
        lstTeams_Click();
    });
}

void frmTeams::lstTeams_Click()
{
    command("lstTeams_Click", [&] { RetrieveTeam(); });
}

void frmTeams::RetrieveTeam()
{
    Trap(kUnit, "RetrieveTeam", [&] {
        closeMembers();
        const QString team = selectedTeamKey();
        // No team: the grid stays detached and empty.
        if (team.isEmpty())
            return;
        m_members.open(TeamMembersQuery(), {team});
        dbgTeam->setDataSource(&m_members);
        dbgTeam->syncFromRecordset();
        ui::FitColumnsToCells(dbgTeam); // names whole; the list may scroll sideways
    });
}

void frmTeams::command(const char* procedure, const std::function<void()>& body)
{
    Trap(kUnit, procedure, body);
    // States are refreshed after every handler, even one that failed or returned early, because
    // the selection may have changed.
    SetEnableStates();
}

void frmTeams::SetEnableStates()
{
    Trap(kUnit, "SetEnableStates", [&] {
        const bool team = !selectedTeamKey().isEmpty();
        cmdRemoveTeam->setEnabled(team);
        cmdAddShooterToTeam->setEnabled(team);
        cmdRemoveShooterFromTeam->setEnabled(!currentShooterKey(m_members).isEmpty());
        const bool shoot = !m_shootKey.isEmpty();
        // The team type buttons are always enabled; the remove handler itself returns when no type
        // is selected.
        cmdAddTeamType->setEnabled(true);
        cmdRemoveTeamType->setEnabled(true);
        cmdAddTeam->setEnabled(shoot);
    });
}

void frmTeams::cmdAddTeamType_Click()
{
    command("cmdAddTeamType_Click", [&] {
        const auto name = askName(QStringLiteral("Enter Team Type Name"), QStringLiteral("New Team Type"), "TeamType",
                                  "TeamTypeName");
        if (!name)
            return;
        AddTeamType(*name);
        // The whole list is reloaded, which selects its first row rather than the new type.
        LoadTeamTypeList();
    });
}

void frmTeams::cmdRemoveTeamType_Click()
{
    command("cmdRemoveTeamType_Click", [&] {
        const QString type = selectedTypeKey();
        if (type.isEmpty() || !askRemove(lstTeamType, QStringLiteral("Confirm Remove Team Type")))
            return;
        RemoveTeamType(type);
        // The reload selects the first remaining type, and its teams and members follow.
        LoadTeamTypeList();
        lstTeamType->setFocus();
    });
}

void frmTeams::cmdAddTeam_Click()
{
    command("cmdAddTeam_Click", [&] {
        if (m_shootKey.isEmpty())
            return;
        const auto name = askName(QStringLiteral("Enter Team Name"), QStringLiteral("New Team"), "Team", "TeamName");
        if (!name)
            return;
        // The type is read after the prompt closes, so it is the one selected at that moment.
        const QString type = selectedTypeKey();
        if (type.isEmpty())
            return;
        AddTeam(m_shootKey, type, *name);
        LoadTeamList();
    });
}

void frmTeams::cmdRemoveTeam_Click()
{
    command("cmdRemoveTeam_Click", [&] {
        const QString team = selectedTeamKey();
        if (team.isEmpty() || !askRemove(lstTeams, QStringLiteral("Confirm Remove Team")))
            return;
        RemoveTeam(team);
        // Detaching here lets go of the removed team's rows even if the reload below fails.
        closeMembers();
        lstTeams->setFocus();
        LoadTeamList();
    });
}

bool frmTeams::TeamAssignmentOk(const QString& gShooterKey, const QString& gShootKey)
{
    // Starts true, so a shooter with no other teams is added without a question.
    bool ok = true;
    Trap(kUnit, "TeamAssignmentOk", [&] {
        const QStringList others = OtherTeamsOfShooter(gShooterKey, gShootKey, selectedTypeKey(), selectedTeamKey());
        if (others.isEmpty())
            return;
        // A shooter already on two teams gets both team names, one per line, under this line, then
        // the question naming the selected team.
        QString prompt =
            GetShooterNameFromKey(gShooterKey).trimmed() + QStringLiteral(" is already assigned to the following teams:");
        for (const QString& name : others)
            prompt += QLatin1Char('\n') + name;
        prompt += QStringLiteral("\n\nAre you sure you want to add this shooter to team ") +
                  lstTeams->currentItem()->text() + QStringLiteral("?");
        ok = AskYesNo(prompt, QStringLiteral("Shooter Already Assigned to a Team"));
    });
    return ok;
}

void frmTeams::cmdAddShooterToTeam_Click()
{
    // self becomes null if the window is deleted while the picker is open, and every later step
    // checks it before touching members.
    QPointer<frmTeams> self(this);
    Trap(kUnit, "cmdAddShooterToTeam_Click", [&] {
        const QString team = selectedTeamKey();
        if (team.isEmpty() || m_shootKey.isEmpty())
            return;
        // The shoot's registered shooters, with their city and state.
        const QString key = pickShootShooter(CashOptionPickerQuery(), m_shootKey);
        // If the selected team changed while picking, the shooter is not added to a team the user
        // no longer sees.
        if (!self || key.isEmpty() || team != selectedTeamKey())
            return;
        if (IsTeamMember(team, key)) {
            ShowWarning(GetShooterNameFromKey(key) + QStringLiteral(" is already on team ") +
                            lstTeams->currentItem()->text(),
                        QStringLiteral("Shooter Already on Team"));
            return;
        }
        if (!TeamAssignmentOk(key, m_shootKey))
            return;
        // RetrieveTeam reopens m_members with the new member; find then moves to that shooter, so
        // the grid's current row shows who was added.
        AddShooterToTeam(team, key);
        RetrieveTeam();
        if (!IsRecordsetEmpty(m_members) &&
            m_members.find({QStringLiteral("gShooterKey"), FilterTerm::TextEquals, key}))
            dbgTeam->syncFromRecordset();
    });
    // command is not used here because setFocus and SetEnableStates must not run on a deleted
    // window.
    if (!self)
        return;
    lstTeams->setFocus();
    SetEnableStates();
}

void frmTeams::cmdRemoveShooterFromTeam_Click()
{
    command("cmdRemoveShooterFromTeam_Click", [&] {
        const QString team = selectedTeamKey();
        const QString shooter = currentShooterKey(m_members);
        if (team.isEmpty() || shooter.isEmpty())
            return;
        RemoveShooterFromTeam(team, shooter);
        // Reopening the team drops the removed shooter's row from the grid.
        RetrieveTeam();
        lstTeams->setFocus();
    });
}

void frmTeams::closeEvent(QCloseEvent* event)
{
    // The grid is detached and the recordset closed as the window closes, before the destructor's
    // own detach.
    Trap(kUnit, "Form_Unload", [&] { closeMembers(); });
    event->accept();
}

} // namespace vl
