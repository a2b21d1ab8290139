// Fuzz target of the exchange file reader (libFuzzer).
//
// Each input is written to a file and imported as a shoot file and as a
// shooter file into a scratch database that already holds the seed shoot, so
// the replacing import runs as well. The reader must never crash, and an
// import that answers false must leave every table exactly as it was: a
// partial import aborts the run so that libFuzzer keeps the input.
//
// After a successful import the database is put back to its starting copy, so
// every input meets the same database. The check after a failed import
// compares the database file's bytes first and, only when they differ, a
// checksum of every row of every table.
#include "exchange/exchangefiles.h"
#include "platform/connection.h"
#include "platform/messages.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSqlRecord>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>

using namespace vl;

namespace {

// Answers Yes to every question (the replace question) and shows nothing.
class SilentMessages : public MessageService {
public:
    bool show(MessageKind, const QString&, const QString&) override { return true; }
    void beep() override {}
};

struct State {
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<test::ProgramFolder> folder;
    sqlite3* pristine = nullptr; // the starting copy, in memory
    QByteArray pristineRows;     // its rows
    QByteArray pristineFile;     // the bytes of the database file holding them
    int restores = 0;
    QString input;
};
State* g = nullptr;

[[noreturn]] void fail(const char* why)
{
    std::fprintf(stderr, "fuzz_exchangereader: %s\n", why);
    std::abort();
}

// Row counts and a checksum of every row of every table, the schema included.
QByteArray fingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList tables;
    QSqlQuery schema = db::exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    while (schema.next()) {
        hash.addData(schema.value(2).toString().toUtf8());
        if (schema.value(0).toString() == QLatin1String("table"))
            tables << schema.value(1).toString();
    }
    schema.finish();
    for (const QString& t : tables) {
        QSqlQuery q = db::exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        qint64 rows = 0;
        while (q.next()) {
            ++rows;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                hash.addData(v.isNull() ? QByteArray("\x01N") : QByteArray("\x02") + v.toString().toUtf8());
                hash.addData(QByteArray("\x03", 1));
            }
        }
        hash.addData(t.toUtf8() + QByteArray::number(rows));
    }
    return hash.result();
}

// The bytes of the database file. A rolled-back transaction leaves them as
// they were, so equal bytes spare the row checksum.
QByteArray fileFingerprint()
{
    QFile f(db::path());
    if (!f.open(QIODevice::ReadOnly))
        fail("could not read the database file");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

void copyDatabase(sqlite3* from, sqlite3* to)
{
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b || sqlite3_backup_step(b, -1) != SQLITE_DONE || sqlite3_backup_finish(b) != SQLITE_OK)
        fail("could not copy the database");
}

void restore()
{
    copyDatabase(g->pristine, db::handle());
    if (++g->restores % 16 == 1 && fingerprint() != g->pristineRows)
        fail("the database was not restored");
    g->pristineFile = fileFingerprint();
}

// One import of the input; a refused import must change nothing.
void importOnce(bool shootFile)
{
    QString error;
    const bool ok = shootFile ? exchange::bImportShoot(g->input, error) : exchange::bImportShooterData(g->input, error);
    if (db::transactionDepth() != 0)
        fail("the import left a transaction open");
    if (!ok) {
        if (fileFingerprint() == g->pristineFile)
            return;
        if (fingerprint() != g->pristineRows)
            fail(shootFile ? "a failed shoot import changed the database"
                           : "a failed shooter import changed the database");
        g->pristineFile = fileFingerprint();
        return;
    }
    restore();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g = new State;
    g->app = std::make_unique<QCoreApplication>(*argc, *argv);
    installMessageService(std::make_shared<SilentMessages>());
    g->folder = std::make_unique<test::ProgramFolder>();
    if (!g->folder->isValid())
        fail("no scratch database");
    g->input = g->folder->file(QStringLiteral("input"));
    // The scratch database need not survive a power cut: no waiting for the disk.
    db::exec(QStringLiteral("PRAGMA synchronous = OFF"));
    // The seed shoot: the inputs that name it take the replacing path.
    QString error;
    if (!exchange::bImportShoot(QStringLiteral(VORLANE_FUZZ_SEED), error))
        fail("the seed shoot file does not import");
    if (sqlite3_open(":memory:", &g->pristine) != SQLITE_OK)
        fail("no memory database");
    copyDatabase(db::handle(), g->pristine);
    g->pristineRows = fingerprint();
    g->pristineFile = fileFingerprint();
    // libFuzzer ends with exit(): the scratch folder goes with the state.
    std::atexit([] {
        sqlite3_close(g->pristine);
        delete g;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile f(g->input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            fail("could not write the input file");
    }
    importOnce(true);
    importOnce(false);
    return 0;
}
