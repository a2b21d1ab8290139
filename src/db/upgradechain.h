#pragma once
// The schema upgrade chain, run at every start right after the connection is
// open and before the version check. Each step probes first and does its work
// only when the probe fails; a failing step never stops the start. The chain
// makes the version stamp's table and writes the stamp (versionstamp.h);
// opening the file and checking the stamp are OpenDatabase's.

namespace vl {

// Runs every step in order; answers true once all were tried.
bool DoDatabaseUpdates();

// Probes: true when the query on the table or column can be run.
bool EquipmentTunerFieldExists();
bool MatchRankReportTieFieldExists();
bool ComboAggReportTieFieldExists();
bool ComboAggReportCompetitorNumberFieldExists();
bool CashOptionTableExists();
bool MatchRankReportCashOptionFieldExists();
bool ComboAggReportCashOptionFieldExists();
bool CashOptionSmallGroupRankFieldExists();
bool TeamTableExists();
bool TeamTypeTableExists();
bool SettingsTableExists();
bool ShooterKelvoIdFieldExists();
bool MatchRankReportKelvoIdFieldExists();
bool ComboAggReportKelvoIdFieldExists();
bool ShooterSSIdFieldExists();
bool ShooterCountryFieldExists();
bool ShootFirstBenchFieldExists();
bool MatchRankReportRankFieldExists();
// True unless CashOptionSmallGroup holds ShooterName narrower than the layout.
bool CashOptionSmallGroupShooterNameWide();

// Definition steps: each runs in one transaction and fails silently, leaving
// nothing half done.
bool RebuildEquipmentTable();
bool CreateCashOptionTables();
bool CreateTeamTables();
bool CreateTeamTypeTable();
bool CreateSettingsTable();

// Steps that report a failure through HandleError ("modVorlane", own name).
void CreateComboAggEquipmentListQuery();
bool CreateTieFields();
bool AddReportRecords();
bool CreateCashOptionFields();
bool CashOptionSmallGroupRankField();
bool CreateArchiveEmailSetting();
bool CreateShooterKelvoIdField();
bool CreateMatchRankReportKelvoIdField();
bool CreateComboAggReportKelvoIdField();
bool CreateShooterSSIdField();
bool CreateShooterCountryField();
bool CreateFirstLastBenchFields();
bool CreateMatchRankReportRankField();
bool WidenCashOptionSmallGroupShooterName();

} // namespace vl
