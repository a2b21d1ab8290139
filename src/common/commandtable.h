#pragma once
// The windows and operations that the main window's commands open or run,
// reached through one table so that the main window does not depend on the
// units that build them. Each subsystem fills its own slots (its ui/ folder's
// entries file). An empty slot means the function is not available in this
// build: the command that needs it says so in an information box and does
// nothing else.
#include <QString>
#include <functional>

namespace vl {

struct Entries {
    using KeyEntry = std::function<void(const QString& key)>;
    using PlainEntry = std::function<void()>;
    // The three exchange operations: the file path and an error text that the
    // operation may fill; true on success. They run on the shared connection.
    using FileOperation = std::function<bool(const QString& path, QString& errorText)>;

    // Registration and squadding: each takes the gShootKey.
    KeyEntry frmRegistration_ShowForm;
    KeyEntry frmFlagSharing_ShowForm;
    KeyEntry frmAssign2_ShowForm;
    KeyEntry frmCashOption_ShowForm;
    KeyEntry frmTeams_ShowForm;
    KeyEntry frmTargetLabels_ShowForm;

    // Scoring and results.
    KeyEntry frmScoring_ShowForm;   // gAggKey: the one-competitor score window
    KeyEntry frmScoring2_ShowForm;  // gAggKey: the grid score window
    KeyEntry frmReport_ShowForm;    // gShootKey
    KeyEntry frmEquipmentList_ShowForm; // gShootKey
    // Region code, start date text, end date text.
    std::function<void(const QString& regionCode, const QString& startDate, const QString& endDate)>
        GenerateShooterPoints;

    // Data exchange and maintenance.
    KeyEntry frmExport_ShowForm;              // gShootKey
    PlainEntry frmEmailArchiveResults_ShowForm; // modal; returns when closed
    PlainEntry frmPurgeShootData_Show;         // modeless
    PlainEntry frmSettings_Show;               // modeless
    PlainEntry frmFtp_Show;                    // modeless; only the hidden Ftp button opens it
    FileOperation bImportShoot;
    FileOperation bExportShooterData;
    FileOperation bImportShooterData;

    // The editors: an empty key opens a new record.
    KeyEntry frmShoot_ShowForm;
    KeyEntry frmOrg_ShowForm;
    KeyEntry frmRange_ShowForm;
    PlainEntry SearchShooter;
    PlainEntry frmAbout_Show; // modal
};

} // namespace vl
