#include "registration/ui/teamswindow.h"

#include "common/lookups.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/recordsetutil.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/inputprompt.h"
#include "platform/ui/keyedlists.h"
#include "platform/ui/placement.h"
#include "platform/ui/recordpicker.h"
#include "registration/cashoption.h"
#include "registration/registrationdata.h"
#include "registration/teams.h"
#include "registration/ui/listkeys.h"
#include "registration/ui/shootheader.h"
#include "setup/ui/shooterwindow.h"

#include <QCloseEvent>
#include <QGridLayout>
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
QPointer<frmTeams> g_instance;

QListWidget* keyedList(QWidget* parent, const char* name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

// A typed name, or nothing when the prompt was cancelled.
bool askName(const QString& prompt, const QString& title, QString* name)
{
    bool cancelled = false;
    *name = frmGetInput::GetInput(QStringLiteral("S"), 50, prompt, QString(), title, &cancelled);
    return !cancelled;
}

} // namespace

frmTeams::frmTeams()
{
    setObjectName(QStringLiteral("frmTeams"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Shoot Teams"));
    forms::add(this);

    QGridLayout* top = shootHeaderRow(this, lblShootName, lblStartDate, lblEndDate);

    lstTeamType = keyedList(this, "lstTeamType");
    lstTeams = keyedList(this, "lstTeams");
    cmdAddTeamType = editorkit::button(this, "cmdAddTeamType", "Add Team Type");
    cmdRemoveTeamType = editorkit::button(this, "cmdRemoveTeamType", "RemoveTeamType");
    cmdAddTeam = editorkit::button(this, "cmdAddTeam", "Add Team");
    cmdRemoveTeam = editorkit::button(this, "cmdRemoveTeam", "Remove Team");
    cmdAddShooterToTeam = editorkit::button(this, "cmdAddShooterToTeam", "Add Shooter");
    cmdRemoveShooterFromTeam = editorkit::button(this, "cmdRemoveShooterFromTeam", "Remove Shooter");

    auto* typeColumn = new QVBoxLayout;
    typeColumn->addWidget(new QLabel(QStringLiteral("Team Type"), this));
    typeColumn->addWidget(lstTeamType, 1);
    auto* typeButtons = new QHBoxLayout;
    typeButtons->addWidget(cmdAddTeamType);
    typeButtons->addWidget(cmdRemoveTeamType);
    typeColumn->addLayout(typeButtons);

    auto* teamColumn = new QVBoxLayout;
    teamColumn->addWidget(new QLabel(QStringLiteral("Team"), this));
    teamColumn->addWidget(lstTeams, 1);
    auto* teamButtons = new QHBoxLayout;
    teamButtons->addWidget(cmdAddTeam);
    teamButtons->addWidget(cmdRemoveTeam);
    teamColumn->addLayout(teamButtons);

    dbgTeam = new DbGrid(this);
    dbgTeam->setObjectName(QStringLiteral("dbgTeam"));
    dbgTeam->addColumn(QStringLiteral("ShooterName"), QStringLiteral("Shooter Name"));
    dbgTeam->addColumn(QStringLiteral("LastName"), QStringLiteral("Last Name"));
    dbgTeam->addColumn(QStringLiteral("FirstName"), QStringLiteral("First Name"));
    dbgTeam->addColumn(QStringLiteral("MiddleName"), QStringLiteral("Middle Name"));
    dbgTeam->addColumn(QStringLiteral("Suffix"), QStringLiteral("Suffix"));
    dbgTeam->setColumnWidth(0, 2400);
    SetGridDefaults(dbgTeam);
    dbgTeam->setAllowUpdate(false);

    auto* memberColumn = new QVBoxLayout;
    memberColumn->addLayout(top);
    memberColumn->addWidget(dbgTeam, 1);
    auto* memberButtons = new QHBoxLayout;
    memberButtons->addStretch(1);
    memberButtons->addWidget(cmdAddShooterToTeam);
    memberButtons->addWidget(cmdRemoveShooterFromTeam);
    memberColumn->addLayout(memberButtons);

    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(typeColumn, 1);
    all->addLayout(teamColumn, 1);
    all->addLayout(memberColumn, 4);

    connect(cmdAddTeamType, &QPushButton::clicked, this, [this] { cmdAddTeamType_Click(); });
    connect(cmdRemoveTeamType, &QPushButton::clicked, this, [this] { cmdRemoveTeamType_Click(); });
    connect(cmdAddTeam, &QPushButton::clicked, this, [this] { cmdAddTeam_Click(); });
    connect(cmdRemoveTeam, &QPushButton::clicked, this, [this] { cmdRemoveTeam_Click(); });
    connect(cmdAddShooterToTeam, &QPushButton::clicked, this, [this] { cmdAddShooterToTeam_Click(); });
    connect(cmdRemoveShooterFromTeam, &QPushButton::clicked, this, [this] { cmdRemoveShooterFromTeam_Click(); });
    connect(lstTeamType, &QListWidget::currentRowChanged, this, [this] { lstTeamType_Click(); });
    connect(lstTeams, &QListWidget::currentRowChanged, this, [this] { lstTeams_Click(); });
    connect(dbgTeam, &DbGrid::rowColChange, this, [this] { SetEnableStates(); });
    // Tab runs column by column: each list, then the buttons below it.
    const QList<QWidget*> tabs{lstTeamType, cmdAddTeamType, cmdRemoveTeamType, lstTeams, cmdAddTeam, cmdRemoveTeam,
                               dbgTeam->view(0), cmdAddShooterToTeam, cmdRemoveShooterFromTeam};
    for (qsizetype i = 1; i < tabs.size(); ++i)
        QWidget::setTabOrder(tabs[i - 1], tabs[i]);
    PreviewKeys(this, [this](int key) { return HandleKeydown(key); });
    resize(twips(14400), twips(5400));
    SetEnableStates();
}

frmTeams::~frmTeams()
{
    dbgTeam->setDataSource(nullptr);
}

frmTeams* frmTeams::instance()
{
    return g_instance.data();
}

void frmTeams::ShowForm(const QString& gShootKey)
{
    if (!g_instance)
        g_instance = new frmTeams;
    editorkit::showChild(g_instance);
    g_instance->load(gShootKey);
}

void frmTeams::load(const QString& gShootKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        // Nothing of the shoot shown before stays.
        closeMembers();
        {
            const QSignalBlocker a(lstTeamType), b(lstTeams);
            lstTeamType->clear();
            lstTeams->clear();
        }
        m_typeKeys.clear();
        m_teamKeys.clear();
        m_shootKey = gShootKey;
        setWindowTitle(QStringLiteral("Shoot Teams"));
        lblShootName->clear();
        lblStartDate->clear();
        lblEndDate->clear();
        Recordset shoot;
        if (!OpenShootRow(shoot, gShootKey)) {
            m_shootKey.clear();
            SetEnableStates();
            ShowWarning(QStringLiteral("Shoot Record not found!"), QStringLiteral("Error Opening Shoot Record"));
            return;
        }
        const QString name = shoot.text(QStringLiteral("ShootName"));
        setWindowTitle(QStringLiteral("Shoot Teams - ") + name);
        lblShootName->setText(name);
        lblStartDate->setText(shootDateText(shoot.value(QStringLiteral("StartDate"))));
        lblEndDate->setText(shootDateText(shoot.value(QStringLiteral("EndDate"))));
        shoot.close();
        LoadTeamTypeList();
        lstTeamType->setFocus();
    });
    SetEnableStates();
}

QString frmTeams::selectedTypeKey() const
{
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
            if (lstTeamType->count() > 0)
                lstTeamType->setCurrentRow(0);
        }
        lstTeamType_Click();
    });
}

void frmTeams::lstTeamType_Click()
{
    Trap(kUnit, "lstTeamType_Click", [&] {
        closeMembers();
        LoadTeamList();
    });
    SetEnableStates();
}

void frmTeams::LoadTeamList()
{
    Trap(kUnit, "LoadTeamList", [&] {
        {
            const QSignalBlocker block(lstTeams);
            lstTeams->clear();
            m_teamKeys.clear();
            const QString type = selectedTypeKey();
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
    Trap(kUnit, "lstTeams_Click", [&] { RetrieveTeam(); });
    SetEnableStates();
}

void frmTeams::RetrieveTeam()
{
    Trap(kUnit, "RetrieveTeam", [&] {
        closeMembers();
        const QString team = selectedTeamKey();
        if (team.isEmpty())
            return;
        m_members.open(TeamMembersQuery(), {team});
        dbgTeam->setDataSource(&m_members);
        dbgTeam->syncFromRecordset();
    });
}

void frmTeams::SetEnableStates()
{
    Trap(kUnit, "SetEnableStates", [&] {
        const bool team = !selectedTeamKey().isEmpty();
        cmdRemoveTeam->setEnabled(team);
        cmdAddShooterToTeam->setEnabled(team);
        cmdRemoveShooterFromTeam->setEnabled(m_members.isOpen() && !IsRecordsetEmpty(m_members) &&
                                             !m_members.bof() && !m_members.eof());
        const bool shoot = !m_shootKey.isEmpty();
        cmdAddTeamType->setEnabled(true);
        cmdRemoveTeamType->setEnabled(true);
        cmdAddTeam->setEnabled(shoot);
    });
}

void frmTeams::cmdAddTeamType_Click()
{
    Trap(kUnit, "cmdAddTeamType_Click", [&] {
        QString name;
        if (!askName(QStringLiteral("Enter Team Type Name"), QStringLiteral("New Team Type"), &name))
            return;
        AddTeamType(name);
        LoadTeamTypeList();
    });
    SetEnableStates();
}

void frmTeams::cmdRemoveTeamType_Click()
{
    Trap(kUnit, "cmdRemoveTeamType_Click", [&] {
        const int i = lstTeamType->currentRow();
        const QString type = selectedTypeKey();
        if (type.isEmpty())
            return;
        if (!AskDeleteYesNo(QStringLiteral("Remove ") + lstTeamType->item(i)->text() + QStringLiteral("?"),
                            QStringLiteral("Confirm Remove Team Type")))
            return;
        RemoveTeamType(type);
        LoadTeamTypeList();
        lstTeamType->setFocus();
    });
    SetEnableStates();
}

void frmTeams::cmdAddTeam_Click()
{
    Trap(kUnit, "cmdAddTeam_Click", [&] {
        if (m_shootKey.isEmpty())
            return;
        QString name;
        if (!askName(QStringLiteral("Enter Team Name"), QStringLiteral("New Team"), &name))
            return;
        const QString type = selectedTypeKey();
        if (type.isEmpty())
            return;
        AddTeam(m_shootKey, type, name);
        LoadTeamList();
    });
    SetEnableStates();
}

void frmTeams::cmdRemoveTeam_Click()
{
    Trap(kUnit, "cmdRemoveTeam_Click", [&] {
        const int i = lstTeams->currentRow();
        const QString team = selectedTeamKey();
        if (team.isEmpty())
            return;
        if (!AskDeleteYesNo(QStringLiteral("Remove ") + lstTeams->item(i)->text() + QStringLiteral("?"),
                            QStringLiteral("Confirm Remove Team")))
            return;
        RemoveTeam(team);
        closeMembers();
        lstTeams->setFocus();
        LoadTeamList();
    });
    SetEnableStates();
}

bool frmTeams::TeamAssignmentOk(const QString& gShooterKey, const QString& gShootKey)
{
    bool ok = true;
    Trap(kUnit, "TeamAssignmentOk", [&] {
        const QStringList others = OtherTeamsOfShooter(gShooterKey, gShootKey, selectedTypeKey(), selectedTeamKey());
        if (others.isEmpty())
            return;
        QString prompt = GetShooterNameFromKey(gShooterKey) + QStringLiteral(" is already assigned to the following teams:");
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
    QPointer<frmTeams> self(this);
    Trap(kUnit, "cmdAddShooterToTeam_Click", [&] {
        const QString team = selectedTeamKey();
        if (team.isEmpty() || m_shootKey.isEmpty())
            return;
        // The shoot's registered shooters, with their city and state.
        const QString key = frmSelectList::SelectRecordFromQuery(
            [] { frmShooter::ShowForm(); }, QStringLiteral("Select a Shooter"), QStringLiteral("Shooters"),
            CashOptionPickerQuery(), QStringLiteral("gShooterKey"),
            QStringLiteral("LastName|Last Name;FirstName|First Name;MiddleName|Middle Name;NickName|Nickname;"
                           "Suffix|Suffix;City|City;State|State"),
            false, false, {m_shootKey});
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
        AddShooterToTeam(team, key);
        RetrieveTeam();
        if (!IsRecordsetEmpty(m_members) &&
            m_members.find({QStringLiteral("gShooterKey"), FilterTerm::TextEquals, key}))
            dbgTeam->syncFromRecordset();
    });
    if (!self)
        return;
    lstTeams->setFocus();
    SetEnableStates();
}

void frmTeams::cmdRemoveShooterFromTeam_Click()
{
    Trap(kUnit, "cmdRemoveShooterFromTeam_Click", [&] {
        const QString team = selectedTeamKey();
        if (team.isEmpty() || !m_members.isOpen() || m_members.bof() || m_members.eof())
            return;
        RemoveShooterFromTeam(team, m_members.text(QStringLiteral("gShooterKey")));
        RetrieveTeam();
        lstTeams->setFocus();
    });
    SetEnableStates();
}

bool frmTeams::HandleKeydown(int key)
{
    bool consumed = false;
    Trap(kUnit, "HandleKeydown", [&] {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
            consumed = true;
            const int n = lstTeams->count();
            if (n == 0)
                return;
            const int at = lstTeams->currentRow();
            const int to = key == Qt::Key_Up ? std::max(at - 1, 0) : std::min(at + 1, n - 1);
            if (to != at)
                lstTeams->setCurrentRow(to); // selects the team through currentRowChanged
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            consumed = true;
            cmdAddShooterToTeam_Click();
            return;
        default: return;
        }
    });
    return consumed;
}

void frmTeams::closeEvent(QCloseEvent* event)
{
    Trap(kUnit, "Form_Unload", [&] { closeMembers(); });
    event->accept();
}

} // namespace vl
