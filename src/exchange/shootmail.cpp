/*
 * Builds the file names, mail texts and attachment lists that the export dialog and the archive
 * run share, and drives the archive run itself. ShootFilesIn turns a shoot name, made file-safe by
 * ShootFileName, into four paths. WriteExchangeFile and WriteResultsCsvFiles write those files and
 * record each outcome in a WrittenFiles, which ResultsAttachments and WrittenFiles::all read to
 * decide what is sent. EmailArchiveResults repeats that sequence in one scratch folder for each
 * selected line of an ArchiveRun, clearing each shoot's files before writing them and again after
 * sending.
 */
#include "exchange/shootmail.h"

#include "common/lookups.h"
#include "common/settings.h"
#include "exchange/exchangefiles.h"
#include "exchange/mailsender.h"
#include "exchange/resultscsv.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/files.h"
#include "platform/keyfilters.h"
#include "platform/messages.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace vl::exchange {

namespace {

// Unit name under which Trap reports an error that ends the archive run; the archive dialog
// reports its own errors under the same name.
const char* const kArchiveUnit = "frmEmailArchiveResults";

// Deletes each path that is non-empty and names an existing file. An empty path, such as the
// equipment path the archive run clears, is skipped, and a folder of that name is left in place.
void removeFiles(const ShootFiles& files)
{
    for (const QString& path : {files.exchangeFile, files.resultsCsv, files.kelvoCsv, files.equipmentCsv})
        if (!path.isEmpty() && QFileInfo(path).isFile())
            QFile::remove(path);
}

} // namespace

QString ShootFileName(const QString& shootName)
{
    if (IsSafeFileNameComponent(shootName))
        return shootName;
    QString out;
    for (const QChar c : shootName) {
        const ushort u = c.unicode();
        // A character stays when it is printable (code 32 or more, not DEL, not a Unicode control)
        // and is either non-ASCII or let through by FileNameKeyFilter; anything else becomes "_",
        // so "Round<tab>1" becomes "Round_1".
        const bool fits = u >= 32 && u != 127 && c.category() != QChar::Other_Control &&
                          (u >= 128 || FileNameKeyFilter(u) != 0);
        out += fits ? c : QLatin1Char('_');
    }
    // Keep within the length a file name may have, leaving room for the
    // longest ending (" Equip.csv").
    while (out.toUtf8().size() > 240)
        out.chop(1);
    // After the UTF-8 byte trim, a result that is blank or made only of underscores (three tabs
    // give "___") falls back to "Shoot".
    if (out.trimmed().isEmpty() || out.count(QLatin1Char('_')) == out.size())
        return QStringLiteral("Shoot");
    return out;
}

ShootFiles ShootFilesIn(const QString& folder, const QString& shootName)
{
    QString dir = folder;
    // One trailing "/" is ensured, so a folder given as "out" or as "out/" yields the same
    // "out/<name>.vnl".
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const QString base = dir + ShootFileName(shootName);
    return {base + QStringLiteral(".vnl"), base + QStringLiteral(".csv"), base + QStringLiteral("_KELVO.csv"),
            base + QStringLiteral(" Equip.csv")};
}

QString ResultsMailSubject(const QString& shootName)
{
    return QStringLiteral("Match Results for ") + shootName;
}

QString ArchiveMailSubject(const QString& shootName)
{
    return QStringLiteral("Archive Match Results for ") + shootName;
}

QString ResultsMailBody(const QString& shootName)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("This email was sent by ") + mail::AccountName() + crlf + crlf +
           QStringLiteral("Attached to this email are the match results for ") + shootName + crlf + crlf +
           QStringLiteral("Do not reply to this email. The sending email address is not monitored for incoming "
                          "traffic.");
}

void WriteResultsCsvFiles(const ShootFiles& files, const QString& gShootKey, bool aggs, bool comboAggs,
                          bool equipment, WrittenFiles& written)
{
    // The writer gets a local copy of the equipment path, so files itself is never changed. The
    // equipment file counts as written only when it was asked for, the copy is still non-empty and
    // a file stands at that path.
    QString equipmentPath = files.equipmentCsv;
    written.resultsCsv = ExportShootTextFormat(files.resultsCsv, equipmentPath, gShootKey, aggs, comboAggs, equipment);
    written.equipmentCsv = equipment && !equipmentPath.isEmpty() && QFileInfo(equipmentPath).isFile();
    written.kelvoCsv = ExportShootKelvoFormat(files.kelvoCsv, gShootKey);
}

bool WriteExchangeFile(const ShootFiles& files, const QString& gShootKey, WrittenFiles& written)
{
    // Clearing first keeps an error text that an earlier call left in the same WrittenFiles from
    // being reported for this one.
    written.exchangeError.clear();
    written.exchangeFile = bExportShoot(files.exchangeFile, gShootKey, written.exchangeError);
    return written.exchangeFile;
}

QString IncompleteExportText(const QString& shootName, bool mailing)
{
    return QStringLiteral("Export of ") + shootName +
           QStringLiteral(" data is not complete: not every file could be written.") +
           (mailing ? QStringLiteral(" The results were not emailed.") : QString());
}

QStringList ResultsAttachments(const ShootFiles& files, const WrittenFiles& written)
{
    QStringList out{files.exchangeFile, files.resultsCsv, files.kelvoCsv};
    if (written.equipmentCsv)
        out << files.equipmentCsv;
    return out;
}

QList<ShootEntry> ArchiveShootList()
{
    QList<ShootEntry> out;
    QSqlQuery q = db::exec(QStringLiteral("SELECT ShootName, gShootKey FROM Shoot"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

QString ArchiveScratchFolder()
{
    return GetAppPath() + QStringLiteral("emailtemp");
}

void EmailArchiveResults(const ArchiveRun& run)
{
    const QString folder = ArchiveScratchFolder();
    // Declared outside the trapped block so that the clean-up after Trap can still reach the files
    // of a shoot whose run an error cut short.
    ShootFiles current;
    Trap(kArchiveUnit, "EmailArchiveResults", [&] {
        const QString recipient = GetSetting(QStringLiteral("ArchiveEmailTarget"));
        const QString sender = GetSetting(QStringLiteral("SmtpSender"));
        const QString password = GetSetting(QStringLiteral("SmtpPassword"));

        // A folder left by an interrupted run is used again: each shoot's
        // files are removed before they are written, so nothing old is sent.
        if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
            raise(err::FileIo, QStringLiteral("The folder ") + folder + QStringLiteral(" cannot be created."));

        for (int line = 0; line < run.lineCount; ++line) {
            if (!run.isSelected(line))
                continue;
            const QString key = run.keyAt(line);
            const QString name = GetShootNameFromKey(key);
            run.progress(QStringLiteral("Preparing files for ") + name);

            current = ShootFilesIn(folder, name);
            // The archive never sends an equipment list. With this path empty, removeFiles skips
            // it, and with equipment false below it is never attached.
            current.equipmentCsv.clear();
            // Files left from an interrupted run are deleted before writing, so a writer that
            // fails cannot leave an older file in place to be sent.
            removeFiles(current);
            WrittenFiles written;
            // A failed exchange file only warns. The CSVs are still written, but all() is then
            // false and nothing is sent for this shoot.
            if (!WriteExchangeFile(current, key, written))
                ShowWarning(written.exchangeError,
                            QStringLiteral("Vorlane Format Error Exporting ") + current.exchangeFile);
            WriteResultsCsvFiles(current, key, true, true, false, written);

            const QStringList attachments = ResultsAttachments(current, written);
            run.progress(QStringLiteral("Emailing files for ") + name);
            // A file that was not written whole is not sent.
            const bool sent = written.all() &&
                              mail::SendEmail(sender, password, recipient, ArchiveMailSubject(name),
                                              ResultsMailBody(name), QString(), QString(), &attachments);
            run.progress(sent ? QStringLiteral("Emailing files for ") + name + QStringLiteral(" complete")
                              : QStringLiteral("Error emailing results  for ") + name);
            removeFiles(current);
            current = {};
        }
        run.progress(QStringLiteral("Emailing files complete"));
    });
    // Also after a failure: the files of the shoot under way and the folder go.
    removeFiles(current);
    // rmdir removes only an empty folder, so the folder stays if any file in it could not be
    // deleted.
    QDir().rmdir(folder);
}

bool IsSmtpPasswordStored()
{
    bool stored = false;
    Trap("frmSettings", "IsSmtpPasswordStored", [&] {
        // The query counts matching rows without reading the value, and COLLATE NOCASE makes the
        // name match case-insensitive. If the query fails inside Trap, stored stays false.
        stored = db::scalar(QStringLiteral("SELECT count(*) FROM Settings WHERE SettingName = ? COLLATE NOCASE"),
                            {QStringLiteral("SmtpPassword")})
                     .toInt() > 0;
    });
    return stored;
}

} // namespace vl::exchange
