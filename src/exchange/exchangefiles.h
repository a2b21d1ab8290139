#pragma once
// The shoot file (.vnl) and the shooter file (.vns): writer and reader
// (modImportExport). They work on the shared connection, show their own
// messages through the shared boxes and report errors through HandleError.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QIODevice;

namespace vl::exchange {

struct FileFormat;

inline constexpr const char* kUnit = "modImportExport";

// Writer. An existing file at the path is replaced without a question, and
// only by a whole new file: the file is written under a temporary name beside
// it and put in place once every byte is on disk, so after a failure (a full
// disk, say) the old file is kept as it was. True when the file was written
// whole. False after a failure, with its reason in errorText (callers pass it
// empty and show it in their failure message; it says when the earlier file
// was kept), and also when a table could not be read: such a file, which
// its reader would refuse, never replaces an earlier one; where none stands
// it is put in place, every block closed, but lacks rows.
bool bExportShoot(const QString& path, const QString& gShootKey, QString& errorText);
bool bExportShooterData(const QString& path, QString& errorText);
// The same for a file of any format of exchangeformat.h (the two above
// write the shoot and the shooter file); gShootKey names the shoot of a
// shoot file.
bool exportFile(const QString& path, const FileFormat& format, const QString& gShootKey, QString& errorText);
// Header line and rows of one table block: the query's columns are those of
// the table, in its order. Throws AppError on a failed query or write.
void exportData(QIODevice& out, const QString& table, const QString& sql, const QVariantList& params,
                const QStringList& columns = {});

// Reader. The whole file is read and checked before the database is touched
// and before the replace question; the (replacing) load runs in one write
// transaction, so a file that fails leaves the database as it was. A shoot
// file changes its own shoot only: every block has the fixed search fields
// of its table, and every row of the shoot's tables names the file's shoot,
// as does the existing row it matches. doneWaiting, when given, is called
// once right before the first box that tells how the import ended (the
// caller's wait window closes then; it stays behind the replace question).
bool bImportShoot(const QString& path, QString& errorText, const std::function<void()>& doneWaiting = {});
bool bImportShooterData(const QString& path, QString& errorText, const std::function<void()>& doneWaiting = {});
// The same for a file of any format of exchangeformat.h.
bool importFile(const QString& path, const FileFormat& format, const std::function<void()>& doneWaiting = {});

// One block of a file.
struct BlockDataSet {
    QString Tag;
    QString Name;
    QStringList SearchFields;
    // The content lines as the file's bytes (Windows-1252, not unescaped):
    // views into the bytes given to readBlocks, which must outlive them. A
    // table block: the header line first, then the rows.
    QList<QByteArrayView> Lines;
    bool closed = false; // its closing tag was found
};

// Splits the bytes of a file into blocks. A name or search-fields line
// without "=" or a block without its closing tag is a fault: *fault holds
// it and the blocks read so far are answered.
QList<BlockDataSet> readBlocks(const QByteArray& bytes, QString* fault);
int GetBlockIndex(const QString& tag, const QList<BlockDataSet>& blocks);

} // namespace vl::exchange
