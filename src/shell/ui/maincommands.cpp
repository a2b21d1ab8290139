/*
 * Carries out the main window's commands. Each command first checks that its slot in the entries()
 * table is filled, then asks the user for a shoot, record, agg or file through modal pickers, and
 * only then calls the slot with the chosen key or path. The helpers in the anonymous namespace
 * build the shared patterns: pick, active-or-pick, pick-and-activate and file open. A MainGuard is
 * taken before each modal step and ends the command when the main window or the connection went
 * away meanwhile. The active shoot is read from gsActiveShootKey and changed through
 * SetActiveShoot.
 */
#include "shell/ui/maincommands.h"

#include "common/activeshoot.h"
#include "common/lookups.h"
#include "common/pickerqueries.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/files.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputprompt.h"
#include "platform/ui/placement.h"
#include "platform/ui/recordpicker.h"
#include "platform/ui/waitmessage.h"
#include "shell/ui/entries.h"

#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace vl::maincmd {
namespace {

// The unit name under which the trapping handlers here report errors.
const char* const kUnit = "frmMain";
// The caption of the warnings shown when a shoot or agg lacks the records a command needs.
const QString kSetupIncomplete = QStringLiteral("Shoot Setup Incomplete");
const QString kSelectShoot = QStringLiteral("Select a Shoot");

// --- Entries -------------------------------------------------------------------

// A command whose window or operation is not in this build says so plainly.
bool available(bool filled, const QString& commandName)
{
    // An empty std::function slot means the command's window is not in this build; the user is
    // told, and the caller stops on false.
    if (!filled)
        ShowInfo(notAvailableText(), commandName);
    return filled;
}

// The command's modal steps run nested event loops: when the main window was
// closed meanwhile (the connection is closed with it), the command ends
// without touching anything more.
class MainGuard {
public:
    // Remembers whether a main window existed when the command began; with none at the start m_had
    // is false, and gone() then always answers false.
    MainGuard() : m_main(mainWindow()), m_had(m_main) {}
    // Say the main window existed at the start and is closed during a picker: the QPointer becomes
    // null and gone() answers true. A closed database connection gives the same answer.
    bool gone() const { return m_had && (!m_main || !db::isOpen()); }

private:
    QPointer<QWidget> m_main;
    bool m_had;
};

void openShootEditor(const QString& gShootKey)
{
    if (available(bool(entries().frmShoot_ShowForm), QStringLiteral("Shoot")))
        entries().frmShoot_ShowForm(gShootKey);
}

// A command on the record that pick answers; nothing is done when the user
// picked none or the main window closed meanwhile.
void pickCommand(const Entries::KeyEntry& target, const QString& commandName, const std::function<QString()>& pick)
{
    if (!available(bool(target), commandName))
        return;
    MainGuard guard;
    // The pick runs a modal picker, and the guard is tested afterwards because the picker's event
    // loop may have closed the main window.
    const QString key = pick();
    if (key.isEmpty() || guard.gone())
        return;
    target(key);
}

// A command on one shoot that uses the active shoot or the picked one.
void activeOrPickCommand(const Entries::KeyEntry& target, const QString& commandName, const QString& sPrompt,
                         bool bShowNewButton)
{
    // The lambda captures by reference, which holds because pickCommand calls it before returning.
    pickCommand(target, commandName, [&] { return ActiveOrPick(sPrompt, bShowNewButton); });
}

// A command on one shoot that makes the picked shoot the active one.
void pickAndActivateCommand(const Entries::KeyEntry& target, const QString& commandName, const QString& sPrompt,
                            const QString& sNoAggsWarning)
{
    if (!available(bool(target), commandName))
        return;
    MainGuard guard;
    // PickAndActivate answers true at once when a shoot is already active, so the target then gets
    // that shoot without any prompt.
    if (!PickAndActivate(sPrompt, sNoAggsWarning) || guard.gone())
        return;
    // The target receives the active key, which PickAndActivate either set or found already set.
    target(gsActiveShootKey);
}

// A command on the shoot picked from every shoot.
void pickedShootCommand(const Entries::KeyEntry& target, const QString& commandName, bool bShowNewButton)
{
    pickCommand(target, commandName, [&] { return PickShoot(kSelectShoot, bShowNewButton); });
}

// A command on the record picked from a table (its picker offers New, which
// opens the command's window on a new record).
void pickedRecordCommand(const Entries::KeyEntry& target, const QString& commandName, const QString& sPrompt,
                         const QString& sTitle, const TablePickSource& source, const QString& columns)
{
    pickCommand(target, commandName, [&] {
        // The picker's New button calls the target with empty text, which opens the command's
        // window on a new record.
        return frmSelectList::SelectRecord([&target] { target(QString()); }, sPrompt, sTitle, source.table,
                                           source.keyField, columns, source.order, true);
    });
}

// The file a command works on, from the open dialog; empty when the command
// is not in this build, the user cancelled or the main window closed
// meanwhile.
QString commandFile(bool filled, const QString& commandName, const QString& fileSpec, const QString& filter,
                    const QString& title, bool fileMustExist)
{
    if (!available(filled, commandName))
        return {};
    MainGuard guard;
    const QString path = FileOpen(mainWindow(), fileSpec, filter, title, fileMustExist, true);
    if (path.isEmpty() || guard.gone())
        return {};
    return path;
}

QString scoringWarning()
{
    return QStringLiteral("No Aggs have been added to this shoot. You must add aggs to the shoot and register "
                          "shooters before scoring.");
}

// The shooter update file a shooter export or import works on.
QString shooterFile(bool filled, const QString& commandName, const QString& title)
{
    // Proposes today's default file name, and the file need not exist, so an export can name a new
    // one; the filter lists description|pattern pairs.
    return commandFile(filled, commandName, DefaultShooterFileName(),
                       QStringLiteral("Vorlane Shooter File (*.vns)|*.vns|All Files (*.*)|*.*"), title, false);
}

} // namespace

// --- Patterns ------------------------------------------------------------------

QString PickShoot(const QString& sPrompt, bool bShowNewButton)
{
    // Table, key field and order come from ShootPickSource; the columns are field|heading pairs
    // separated by semicolons.
    const TablePickSource shoots = ShootPickSource();
    // New opens the shoot editor on an empty key, that is, on a new shoot.
    return frmSelectList::SelectRecord([] { openShootEditor(QString()); }, sPrompt, QStringLiteral("Shoots"),
                                       shoots.table, shoots.keyField,
                                       QStringLiteral("ShootName|Shoot Name;StartDate|Start Date;EndDate|End Date"),
                                       shoots.order, bShowNewButton);
}

QString ActiveOrPick(const QString& sPrompt, bool bShowNewButton)
{
    // An active shoot wins outright: no picker is shown, so bShowNewButton has no effect then.
    if (!gsActiveShootKey.isEmpty())
        return gsActiveShootKey;
    return PickShoot(sPrompt, bShowNewButton);
}

bool PickAndActivate(const QString& sPrompt, const QString& sNoAggsWarning)
{
    // The user is asked only when no shoot is active; an active shoot also skips the agg check.
    if (gsActiveShootKey.isEmpty()) {
        MainGuard guard;
        const QString key = PickShoot(sPrompt, false);
        if (key.isEmpty() || guard.gone())
            return false;
        // A shoot with zero aggs is refused before it becomes active, so no shoot stays active.
        if (GetAggCountFromShootKey(key) == 0) {
            ShowWarning(sNoAggsWarning, kSetupIncomplete);
            return false;
        }
        SetActiveShoot(key);
    }
    // The active key is read again because SetActiveShoot leaves none active when the key has no
    // Shoot row.
    return !gsActiveShootKey.isEmpty();
}

QString PickScoringAgg()
{
    // Without an active shoot there are no aggs to list; cmdScoring runs PickAndActivate first.
    if (gsActiveShootKey.isEmpty())
        return {};
    MainGuard guard;
    const QueryPickSource aggs = ShootAggsPickSource(gsActiveShootKey);
    // This picker has no New action and no New button; the query's parameters limit it to the
    // active shoot's aggs.
    const QString aggKey = frmSelectList::SelectRecordFromQuery(
        {}, QStringLiteral("Select an Agg for Scoring"), QStringLiteral("Aggs"), aggs.sql, aggs.keyField,
        QStringLiteral("Description|Description;Distance|Distance;Shots|Shots"), false, false, aggs.params);
    if (aggKey.isEmpty() || guard.gone())
        return {};
    // An agg with no registered shooters cannot be scored, so its key is not answered.
    if (GetShooterCount(aggKey) == 0) {
        ShowWarning(QStringLiteral("No Shooters have been added to this shoot. You must register shooters before "
                                   "scoring."),
                    kSetupIncomplete);
        return {};
    }
    return aggKey;
}

// --- Toolbar -------------------------------------------------------------------

void Toolbar1_ButtonClick(QWidget* toolbar, const QString& caption)
{
    // A QPointer is used because the command's nested event loops may destroy the toolbar; it is
    // enabled again only if it still exists.
    QPointer<QWidget> bar(toolbar);
    if (bar)
        bar->setEnabled(false);
    Trap(kUnit, "Toolbar1_ButtonClick", [&] {
        // Lets the disabled state take effect before the command starts, so clicks arriving during
        // the command find the toolbar disabled.
        QCoreApplication::processEvents();
        RunToolbarCaption(caption);
    });
    // This runs after Trap returns, so the toolbar is enabled again also after an error the trap
    // caught.
    if (bar)
        bar->setEnabled(true);
}

bool RunToolbarCaption(const QString& caption)
{
    // Matching ignores case by upper-casing, but the ampersand marks stay part of the caption:
    // "Shoo&t..." becomes "SHOO&T...".
    const QString c = caption.toUpper();
    if (c == QLatin1String("SHOO&T..."))
        cmdShoot();
    else if (c == QLatin1String("&REGISTRATION..."))
        cmdRegistration();
    else if (c == QLatin1String("&FLAG SHARING..."))
        cmdFlagSharing();
    else if (c == QLatin1String("SCORING..."))
        cmdScoring(true);
    else if (c == QLatin1String("BENCH ASSIGN..."))
        cmdBenchAssign();
    else if (c == QLatin1String("REPORTS..."))
        cmdReports();
    else if (c == QLatin1String("SHOOTER..."))
        cmdShooter();
    else if (c == QLatin1String("EXPORT..."))
        ExportShoot();
    else
        return false;
    // Answers true for each of the eight known captions.
    return true;
}

void cmdShoot()
{
    pickedShootCommand(entries().frmShoot_ShowForm, QStringLiteral("Shoot"), true);
}

void cmdRegistration()
{
    pickAndActivateCommand(entries().frmRegistration_ShowForm, QStringLiteral("Registration"), kSelectShoot,
                           QStringLiteral("No Aggs have been added to this shoot. You must add aggs to the shoot "
                                          "before registering shooters."));
}

void cmdFlagSharing()
{
    pickAndActivateCommand(entries().frmFlagSharing_ShowForm, QStringLiteral("Flag Sharing"), kSelectShoot,
                           QStringLiteral("No Aggs have been added to this shoot. You must add aggs to the shoot "
                                          "before setting up flag sharing."));
}

void cmdBenchAssign()
{
    pickAndActivateCommand(entries().frmAssign2_ShowForm, QStringLiteral("Bench Assign"),
                           QStringLiteral("Select a Shoot for Bench Assignment"),
                           QStringLiteral("No Aggs have been added to this shoot. You must add aggs to the shoot "
                                          "and register shooters before assigning benches."));
}

void cmdScoring(bool grid)
{
    // grid true (the toolbar) chooses frmScoring2; false (the menu bar) chooses frmScoring.
    const Entries::KeyEntry& target = grid ? entries().frmScoring2_ShowForm : entries().frmScoring_ShowForm;
    if (!available(bool(target), grid ? QStringLiteral("Scoring") : QStringLiteral("Scoring for Old Farts")))
        return;
    MainGuard guard;
    // The steps run in order: availability, then the shoot (activated, must have aggs), then the
    // agg (must have shooters). Any empty answer or a closed main window ends the command.
    if (!PickAndActivate(kSelectShoot, scoringWarning()) || guard.gone())
        return;
    const QString aggKey = PickScoringAgg();
    if (aggKey.isEmpty() || guard.gone())
        return;
    target(aggKey);
}

void cmdReports()
{
    activeOrPickCommand(entries().frmReport_ShowForm, QStringLiteral("Reports"),
                        QStringLiteral("Select a Shoot for Reports"), false);
}

void cmdShooter()
{
    if (available(bool(entries().SearchShooter), QStringLiteral("Shooter")))
        entries().SearchShooter();
}

// --- Menus ---------------------------------------------------------------------

void mnuScoring1_Click()
{
    // The menu bar's only way to the one-competitor scoring window.
    Trap(kUnit, "mnuScoring1_Click", [] { cmdScoring(false); });
}

void mnuEquipmentList_Click()
{
    Trap(kUnit, "mnuEquipmentList_Click", [] {
        activeOrPickCommand(entries().frmEquipmentList_ShowForm, QStringLiteral("Equipment List"), kSelectShoot,
                            true);
    });
}

void mnuToolsTargetLabels_Click()
{
    // This is not wrapped in Trap, so an error inside it reaches the caller.
    activeOrPickCommand(entries().frmTargetLabels_ShowForm, QStringLiteral("Target Labels"),
                        QStringLiteral("Select a Shoot for Reports"), true);
}

void mnuCashOption_Click()
{
    Trap(kUnit, "mnuCashOption_Click", [] {
        activeOrPickCommand(entries().frmCashOption_ShowForm, QStringLiteral("Cash Option"), kSelectShoot, true);
    });
}

void mnuTeams_Click()
{
    Trap(kUnit, "mnuTeams_Click",
         [] { activeOrPickCommand(entries().frmTeams_ShowForm, QStringLiteral("Teams"), kSelectShoot, true); });
}

void mnuGamesGenerateShooterPoints_Click()
{
    Trap(kUnit, "mnuGamesGenerateShooterPoints_Click", [] {
        const QString title = QStringLiteral("Generate Shooter Points");
        if (!available(bool(entries().GenerateShooterPoints), title))
            return;
        MainGuard guard;
        bool regionCancelled = false;
        const QString region = frmGetInput::GetInput(QStringLiteral("S"), 5, QStringLiteral("Enter Region Code"),
                                                     QString(), title, &regionCancelled);
        // All three are asked whatever the earlier answers were.
        const QString startDate =
            frmGetInput::GetInput(QStringLiteral("S"), 10, QStringLiteral("Enter Start Date"), QString(), title);
        const QString endDate =
            frmGetInput::GetInput(QStringLiteral("S"), 10, QStringLiteral("Enter End Date"), QString(), title);
        // Only the region is required; empty dates still go to the generator.
        if (region.isEmpty() || regionCancelled || guard.gone())
            return;

        HourglassOn();
        frmUserMsg::ShowForm(QStringLiteral("Please Wait..."),
                             QStringLiteral("Generating Shooter Points For ") + region + QStringLiteral(" Region"));
        // The wait window and the wait cursor go on every way out.
        struct WaitEnd {
            // Runs when the lambda is left by any path, including an exception; the form is looked
            // up first because it may already be closed.
            ~WaitEnd()
            {
                if (IsFormLoaded(QStringLiteral("frmUserMsg")))
                    forms::unload(forms::find(QStringLiteral("frmUserMsg")));
                HourglassOff();
            }
        } waitEnd;
        // Runs with the wait cursor and message shown; the generator's result is not checked here.
        entries().GenerateShooterPoints(region, startDate, endDate);
    });
}

void mnuExportShoot_Click()
{
    ExportShoot();
}

void ExportShoot()
{
    pickedShootCommand(entries().frmExport_ShowForm, QStringLiteral("Export Shoot"), false);
}

void mnuImportShoot_Click()
{
    ImportShootData();
}

void ImportShootData()
{
    Trap(kUnit, "ImportShootData", [] {
        // For an import the chosen file must already exist.
        const QString path = commandFile(bool(entries().bImportShoot), QStringLiteral("Import Shoot"), QString(),
                                         QStringLiteral("Vorlane (*.vnl)|*.vnl|All Files (*.*)|*.*"),
                                         QStringLiteral("Select Shoot File to Import"), true);
        if (path.isEmpty())
            return;
        // The importer tells its own outcome.
        QString errorText;
        // The importer fills errorText, and this handler does not show it.
        entries().bImportShoot(path, errorText);
    });
}

void mnuExportShooters_Click()
{
    Trap(kUnit, "mnuExportShooters_Click", [] {
        const QString path = shooterFile(bool(entries().bExportShooterData), QStringLiteral("Export Shooters"),
                                         QStringLiteral("Select Shooter Update File to Export"));
        if (path.isEmpty())
            return;
        // The user is asked only when the file exists; answering No ends the export with nothing
        // written.
        if (FileExists(path)
            && !AskYesNo(path + QStringLiteral(" already exists. Do you wish to overwrite this file?"),
                         QStringLiteral("Confirm File Overwrite")))
            return;
        QString errorText;
        // Both outcomes get a box here; a failure shows the exporter's error text on a new line.
        if (entries().bExportShooterData(path, errorText))
            ShowInfo(QStringLiteral("Shooter data exported to ") + path, QStringLiteral("Shooter Export Complete"));
        else
            ShowWarning(QStringLiteral("Error exporting shooter data.\r\n") + errorText,
                        QStringLiteral("Shooter Export Error"));
    });
}

void mnuImportShooterUpdate_Click()
{
    Trap(kUnit, "mnuImportShooterUpdate_Click", [] {
        const QString path = shooterFile(bool(entries().bImportShooterData), QStringLiteral("Import Shooter Update"),
                                         QStringLiteral("Select Shooter Update File to Import"));
        if (path.isEmpty())
            return;
        QString errorText;
        // Success is announced by the importer itself.
        if (!entries().bImportShooterData(path, errorText))
            ShowWarning(QStringLiteral("Error importing shooter data.\r\n") + errorText,
                        QStringLiteral("Shooter Import Error"));
    });
}

void mnuEmailArchiveResults_Click()
{
    if (available(bool(entries().frmEmailArchiveResults_ShowForm), QStringLiteral("Email Archive Results")))
        entries().frmEmailArchiveResults_ShowForm();
}

void mnuDataPurgeShootData_Click()
{
    if (!available(bool(entries().frmPurgeShootData_Show), QStringLiteral("Purge Shoot Data")))
        return;
    // Hidden windows count as open.
    for (QWidget* w : forms::loaded()) {
        // Any loaded window other than frmMain (compared without regard to case) stops the purge
        // before its window opens.
        if (w->objectName().toUpper() != QLatin1String("FRMMAIN")) {
            ShowWarning(QStringLiteral("Please close all other windows before purging shoot data."),
                        QStringLiteral("Unable to Continue"));
            return;
        }
    }
    entries().frmPurgeShootData_Show();
}

void mnuEditOrganization_Click()
{
    // The columns are field|heading pairs; New opens frmOrg on an empty key, that is, on a new
    // organization.
    pickedRecordCommand(entries().frmOrg_ShowForm, QStringLiteral("Organization"),
                        QStringLiteral("Select an Organization"), QStringLiteral("Organizations"), OrgPickSource(),
                        QStringLiteral("Abbrev|Abbrev;OrgName|Name"));
}

void mnuEditRange_Click()
{
    // Same pattern as organizations, over the range table with name, city and state columns.
    pickedRecordCommand(entries().frmRange_ShowForm, QStringLiteral("Range"), QStringLiteral("Select a Range"),
                        QStringLiteral("Ranges"), RangePickSource(),
                        QStringLiteral("RangeName|Name;City|City;State|State"));
}

void mnuEditShooter_Click()
{
    cmdShooter();
}

void mnuSettings_Click()
{
    if (available(bool(entries().frmSettings_Show), QStringLiteral("Settings")))
        entries().frmSettings_Show();
}

void mnuHelpAbout_Click()
{
    if (available(bool(entries().frmAbout_Show), QStringLiteral("About")))
        entries().frmAbout_Show();
}

void mnuToolsSynchronize_Click()
{
    // Always shows the notice; no slot of the table is consulted.
    ShowInfo(QStringLiteral("This feature is not yet available."), QStringLiteral("Feature Under Construction"));
}

QString DefaultShooterFileName()
{
    // The name is VorlaneShooters, then the current local date as yyyyMMdd, then .vns, so one file
    // name stands for each day.
    return QStringLiteral("VorlaneShooters") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
           + QStringLiteral(".vns");
}

} // namespace vl::maincmd
