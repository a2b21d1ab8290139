#pragma once
// The teams of one shoot: the team types (global to the database), the
// shoot's teams of the selected type and the members of the selected team,
// each added and removed here. A child window of the main window; one
// instance at a time.
#include "platform/recordset.h"
#include "platform/ui/childwindow.h"
#include "registration/ui/shootheader.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QCloseEvent;
class QListWidget;
class QPushButton;

namespace vl {

class DbGrid;

class frmTeams : public QWidget, public ShownShootKeyedWindow<frmTeams> {
    Q_OBJECT
    friend class SingleWindow<frmTeams>;
    friend class ShownShootKeyedWindow<frmTeams>;

public:
    // ShowForm(gShootKey), from ShownShootKeyedWindow, opens the window on the shoot.
    DbGrid* grid() const { return dbgTeam; }
    QListWidget* teamTypeList() const { return lstTeamType; }
    QListWidget* teamList() const { return lstTeams; }

    void cmdAddTeamType_Click();
    void cmdRemoveTeamType_Click();
    void cmdAddTeam_Click();
    void cmdRemoveTeam_Click();
    void cmdAddShooterToTeam_Click();
    void cmdRemoveShooterFromTeam_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmTeams();
    ~frmTeams() override;
    void load(const QString& gShootKey);
    void LoadTeamTypeList();
    void LoadTeamList();
    void RetrieveTeam();
    void closeMembers();
    void SetEnableStates();
    // Runs a command of the window, reporting a failure as the procedure;
    // the buttons then follow the state it leaves.
    void command(const char* procedure, const std::function<void()>& body);
    bool TeamAssignmentOk(const QString& gShooterKey, const QString& gShootKey);
    void lstTeamType_Click();
    void lstTeams_Click();
    QString selectedTypeKey() const;
    QString selectedTeamKey() const;

    QString m_shootKey;
    QStringList m_typeKeys;
    QStringList m_teamKeys;
    Recordset m_members;
    QListWidget* lstTeamType = nullptr;
    QListWidget* lstTeams = nullptr;
    ShootHeader m_header;
    DbGrid* dbgTeam = nullptr;
    QPushButton* cmdAddTeamType = nullptr;
    QPushButton* cmdRemoveTeamType = nullptr;
    QPushButton* cmdAddTeam = nullptr;
    QPushButton* cmdRemoveTeam = nullptr;
    QPushButton* cmdAddShooterToTeam = nullptr;
    QPushButton* cmdRemoveShooterFromTeam = nullptr;
};

} // namespace vl
