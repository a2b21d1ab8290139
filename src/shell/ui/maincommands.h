#pragma once
// The commands behind the main window's menu items and toolbar buttons.
// frmMain only connects its controls to these procedures; the windows and
// operations they open are reached through the table of entries().
//
// The handlers that report their own errors (Toolbar1_ButtonClick,
// mnuScoring1_Click, ...) trap under the unit "frmMain" and their own name;
// the others only hand over, so an error inside them reaches the caller.
#include <QString>

class QWidget;

namespace vl::maincmd {

// --- The two patterns of the commands on one shoot -------------------------

// The shoot picker ("Shoots", newest first). Answers the key, or empty text
// when the picker was closed or its New button used (New opens the shoot
// editor on a new shoot).
QString PickShoot(const QString& sPrompt, bool bShowNewButton);

// Active or pick: the active shoot's key when one is set, else the picked
// shoot's. The picked shoot is not made active.
QString ActiveOrPick(const QString& sPrompt, bool bShowNewButton);

// Pick and activate: with no active shoot, the picker (New hidden); a shoot
// without aggs is refused with sNoAggsWarning under "Shoot Setup
// Incomplete", any other becomes the active shoot. With a shoot active at the
// start nothing is asked and nothing is tested. True when a shoot is active
// afterwards.
bool PickAndActivate(const QString& sPrompt, const QString& sNoAggsWarning);

// After pick and activate: the agg picker over the active shoot's aggs.
// Answers the agg key, or empty text when the picker was closed or the agg
// has no shooters (refused with a warning).
QString PickScoringAgg();

// --- The commands ------------------------------------------------------------

// Toolbar dispatch: disables the toolbar, lets pending events run once, runs
// the command whose caption matches (upper-cased) and enables the toolbar
// again however the command ended. A toolbar destroyed meanwhile is left
// alone.
void Toolbar1_ButtonClick(QWidget* toolbar, const QString& caption);
// The command of a toolbar caption; false when no command has that caption.
bool RunToolbarCaption(const QString& caption);

void cmdShoot();
void cmdRegistration();
void cmdFlagSharing();
void cmdBenchAssign();
// The grid score window (toolbar) or the one-competitor window (menu bar).
void cmdScoring(bool grid);
void cmdReports();
void cmdShooter();

void mnuScoring1_Click();
void mnuEquipmentList_Click();
void mnuToolsTargetLabels_Click();
void mnuCashOption_Click();
void mnuTeams_Click();
void mnuGamesGenerateShooterPoints_Click();
void mnuExportShoot_Click();
void ExportShoot();
void mnuImportShoot_Click();
void ImportShootData();
void mnuExportShooters_Click();
void mnuImportShooterUpdate_Click();
void mnuEmailArchiveResults_Click();
void mnuDataPurgeShootData_Click();
void mnuEditOrganization_Click();
void mnuEditRange_Click();
void mnuEditShooter_Click();
void mnuSettings_Click();
void mnuHelpAbout_Click();
void mnuToolsSynchronize_Click();

// The default file name of the shooter exchange file for a day.
QString DefaultShooterFileName();

} // namespace vl::maincmd
