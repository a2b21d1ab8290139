#pragma once
// What the Export Shoot dialog and the archive e-mail share: the file names
// of a shoot's exported files, the texts of the results e-mail, the writing
// of the three files, and the archive run itself.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vl::exchange {

// The shoot name as one file-name component: a name that is one already is
// kept; otherwise every character a file name may not hold (separators,
// control characters, the characters the shoot-name box refuses) becomes
// "_", so a name read from an imported file can never leave the folder it
// is written into. A name with nothing left becomes "Shoot".
QString ShootFileName(const QString& shootName);

// The four files of a shoot in a folder (given with or without its final
// "/"): the shoot file name followed by ".vnl", ".csv", "_KELVO.csv" and
// " Equip.csv".
struct ShootFiles {
    QString exchangeFile;
    QString resultsCsv;
    QString kelvoCsv;
    QString equipmentCsv;
};
ShootFiles ShootFilesIn(const QString& folder, const QString& shootName);

// "Match Results for <name>" and "Archive Match Results for <name>".
QString ResultsMailSubject(const QString& shootName);
QString ArchiveMailSubject(const QString& shootName);
// "This email was sent by <account name>", an empty line, "Attached to this
// email are the match results for <name>", an empty line, the no-reply line;
// lines joined by CR LF.
QString ResultsMailBody(const QString& shootName);

// What a writing of the files answered.
struct WrittenFiles {
    bool exchangeFile = false;
    bool resultsCsv = false;
    bool kelvoCsv = false;
    bool equipmentCsv = false; // asked for and written whole
    QString exchangeError;     // the error text the exchange writer left
    // Every file written whole: only then are they sent.
    bool all() const { return exchangeFile && resultsCsv && kelvoCsv; }
};

// The two results files (aggs and combination aggs as chosen, the
// equipment file when asked for), through the results writers.
void WriteResultsCsvFiles(const ShootFiles& files, const QString& gShootKey, bool aggs, bool comboAggs,
                          bool equipment, WrittenFiles& written);
// The shoot exchange file; true when written.
bool WriteExchangeFile(const ShootFiles& files, const QString& gShootKey, WrittenFiles& written);

// The warning of an export that could not write every file whole, titled
// "Export Incomplete"; mailing tells that the files were not sent either.
QString IncompleteExportText(const QString& shootName, bool mailing);

// The attachments of a results e-mail: the exchange file, the results CSV,
// the association CSV, and the equipment CSV when it was written.
QStringList ResultsAttachments(const ShootFiles& files, const WrittenFiles& written);

// Every shoot of the database (name and key), in the order the database
// returns them.
struct ShootEntry {
    QString name;
    QString gShootKey;
};
QList<ShootEntry> ArchiveShootList();

// The scratch folder of the archive e-mail: "emailtemp" in the program folder.
QString ArchiveScratchFolder();

// EmailArchiveResults: one message per selected shoot to the archive
// address. The run asks, as it reaches each line, whether the line is
// selected; every progress line goes to progress (which lets the event loop
// run). The scratch folder and the files in it are removed at the end, also
// when the run fails; an error that ends the run is reported under
// frmEmailArchiveResults.
struct ArchiveRun {
    int lineCount = 0;
    std::function<bool(int line)> isSelected;
    std::function<QString(int line)> keyAt;
    std::function<void(const QString& line)> progress;
};
void EmailArchiveResults(const ArchiveRun& run);

// True when a password of the mail account is stored (its value is not read).
bool IsSmtpPasswordStored();

} // namespace vl::exchange
