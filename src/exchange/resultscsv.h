#pragma once
// The two results files of a shoot, written for a spreadsheet and for the
// association (modImportExport):
//  - the results CSV file: shoot header, one section per agg (with its small
//    group line) and per combination agg, and the program's signature line;
//    on request also the equipment file of the combination aggs;
//  - the association file ("<shoot>_KELVO.csv"): one flat table of 17 fixed
//    columns, agg rows and one block per combination agg.
//
// Each file (the equipment file too) is written beside its target
// (WholeFile) and put in place at the end of the export: until then the
// target holds the earlier file byte for byte. The sections go through the
// one row writer (ExportData), whose failures, a failed write among them,
// are reported as "ExportData" of unit modVorlane; the section is then
// warned ("Error Exporting Agg Data", "Error Exporting Combination Agg
// Data", "Error Exporting Equipment List", titled "Export Error") and the
// export goes on. A section that failed for another reason than a write, or
// an export ended early ("Illegal Export Filename"), leaves a file with the
// sections that were written (ended early, without the signature line),
// and that file replaces an earlier one; the answer is then false, so such
// a file is never sent as whole. A failed write ends its file: what was
// written is dropped and the earlier file stays byte for byte, as it does
// when the database refuses before the first section. Each file goes its
// own way, so after a failed write the two results files of one export can
// differ: the one whose write failed is the earlier export's, the other
// (written after the first was dropped, once the disk had room again) is
// this export's. When nothing was written and nothing failed (no aggs, no
// result rows), a file of that name from an earlier export is removed and
// the answer is false: an old file is never left to be sent as if new.
// When the work tables cannot be refilled at all (another program holds the
// write lock, the database can only be read), the export says so once and
// writes nothing (WorkTablesRefusal, ExportStoppedText).
// The files get the permissions of any new file under the user's umask.
//
// Both show their own warnings through the shared boxes and report errors
// through HandleError; the work tables MatchRankReport and ComboAggReport
// keep the last agg and combination agg prepared.
#include <QString>

namespace vl {
class WholeFile;
}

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

// Ends the file being written with a line break and the signature line, so
// that an empty line stands between the last section and the signature. A
// failed write is reported as "AppendVorlaneSignature" and loses the file:
// the earlier file of that name stays as it was.
void AppendVorlaneSignature(WholeFile& file);

// Why the work tables of the results cannot be refilled now, in the plain
// words of DatabaseRefusalText (another program writing to the database, a
// database that cannot be written, a full disk) or else the engine's own;
// empty text when they can. It takes the write lock for a moment (waiting
// for it as long as any write does) and leaves the file as it was.
QString WorkTablesRefusal();
// The warning of an export that the database stopped (titled "Export
// Error"): the shoot, the refusal, and that the files of an earlier export
// were kept.
QString ExportStoppedText(const QString& shootName, const QString& refusal);

} // namespace vl::exchange
