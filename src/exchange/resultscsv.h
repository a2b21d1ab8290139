#pragma once
// The two results files of a shoot, written for a spreadsheet and for the
// association (modImportExport):
//  - the results CSV file: shoot header, one section per agg (with its small
//    group line) and per combination agg, and the program's signature line;
//    on request also the equipment file of the combination aggs;
//  - the association file ("<shoot>_KELVO.csv"): one flat table of 17 fixed
//    columns, agg rows and one block per combination agg.
//
// Each file (the equipment file too) is written whole or not at all
// (WholeFile): until the new file is whole on disk the target holds the
// earlier one byte for byte, so a failed write (a full disk) leaves the
// earlier file as it was; the error goes through HandleError and the answer
// is false. When nothing was written (no aggs, no result rows), a file of
// that name from an earlier export is removed and the answer is false: an
// old file is never left to be sent as if new.
// A section that fails, also one whose agg or combination agg could not be
// prepared (nothing of it is written), is warned
// ("Export Error") and the export goes on; the file then holds the other
// sections, and the answer is false: such a file is never sent as whole.
// The files get the permissions of any new file under the user's umask.
//
// Both show their own warnings through the shared boxes and report errors
// through HandleError; the work tables MatchRankReport and ComboAggReport
// keep the last agg and combination agg prepared.
#include <QString>

namespace vl::exchange {

// The results CSV file at sFileName (full path) and, when bEquipment is
// true and sEquipFileName is not empty, the equipment file at
// sEquipFileName; sEquipFileName is set to empty text when the equipment
// file was not written whole. bAggs and bComboAggs choose the agg and the
// combination sections. True when the results file was written whole.
bool ExportShootTextFormat(const QString& sFileName, QString& sEquipFileName, const QString& gShootKey,
                           bool bAggs, bool bComboAggs, bool bEquipment);

// The association results file at sFileName (full path). True when it was
// written whole.
bool ExportShootKelvoFormat(const QString& sFileName, const QString& gShootKey);

// The number of member aggs of the combination agg; 0 after a failure.
int GetComboAggAggCount(const QString& gComboAggKey);

// "Vorlane Benchrest Scoring System Version 1.2.9": the signature line that
// ends the results file.
QString VorlaneSignature();
// Appends a line break and the signature line to the file when it exists.
void AppendVorlaneSignature(const QString& sFileName);

} // namespace vl::exchange
