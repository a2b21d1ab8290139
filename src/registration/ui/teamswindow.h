#pragma once
// The teams of one shoot: the team types (global to the database), the
// shoot's teams of the selected type and the members of the selected team,
// each added and removed here. A child window of the main window; one
// instance at a time.
#include "platform/recordset.h"

#include <QStringList>
#include <QWidget>

class QCloseEvent;
class QLabel;
class QListWidget;
class QPushButton;

namespace vl {

class DbGrid;

class frmTeams : public QWidget {
    Q_OBJECT
public:
    // Opens the window on the shoot, or points the open window at it.
    static void ShowForm(const QString& gShootKey);
    static frmTeams* instance();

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
    bool TeamAssignmentOk(const QString& gShooterKey, const QString& gShootKey);
    bool HandleKeydown(int key);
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
    QLabel* lblShootName = nullptr;
    QLabel* lblStartDate = nullptr;
    QLabel* lblEndDate = nullptr;
    DbGrid* dbgTeam = nullptr;
    QPushButton* cmdAddTeamType = nullptr;
    QPushButton* cmdRemoveTeamType = nullptr;
    QPushButton* cmdAddTeam = nullptr;
    QPushButton* cmdRemoveTeam = nullptr;
    QPushButton* cmdAddShooterToTeam = nullptr;
    QPushButton* cmdRemoveShooterFromTeam = nullptr;
};

} // namespace vl
