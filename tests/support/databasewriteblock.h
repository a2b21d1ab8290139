#pragma once
// A database that takes no write, for tests of what the program tells when
// a write is refused.
#include "platform/connection.h"

#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QString>
#include <QTest>
#include <QUrl>

#include <sqlite3.h>

namespace vl::test {

// Keeps the shared connection's database from taking a write while it
// lives: another connection on the file holds the write lock, or the shared
// connection is opened again on the file for reading only, as the engine
// opens a write-protected file (the superuser, who runs the tests, writes
// into any file whatever its mode). The connection is opened again as it was
// when the block ends.
class DatabaseWriteBlock {
public:
    enum Kind { WriteLock, ReadOnly };
    explicit DatabaseWriteBlock(Kind kind) : m_path(db::path())
    {
        if (kind == ReadOnly) {
            db::close();
            m_reopen = true;
            QSqlDatabase c = db::connection();
            c.setDatabaseName(QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(m_path, "/"))
                              + QStringLiteral("?mode=ro"));
            c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=3000"));
            m_ok = c.open() && db::isReadOnly();
        } else {
            m_ok = sqlite3_open_v2(encoded(m_path).constData(), &m_other, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                   && sqlite3_exec(m_other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
    }
    ~DatabaseWriteBlock()
    {
        if (m_other) {
            sqlite3_exec(m_other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_other);
        }
        if (m_reopen)
            db::open(m_path);
    }
    DatabaseWriteBlock(const DatabaseWriteBlock&) = delete;
    DatabaseWriteBlock& operator=(const DatabaseWriteBlock&) = delete;
    bool ok() const { return m_ok; }

private:
    static QByteArray encoded(const QString& p) { return QFile::encodeName(p); }
    QString m_path;
    sqlite3* m_other = nullptr;
    bool m_reopen = false;
    bool m_ok = false;
};

// The rows of a table of cases over both blocks: the columns "block" (a
// DatabaseWriteBlock::Kind) and "words" (how the program says in plain
// words why the database took no change).
inline void addDatabaseBlockRows()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("words");
    QTest::newRow("locked") << int(DatabaseWriteBlock::WriteLock)
                            << QStringLiteral("Another program is writing to the database (database is locked).");
    QTest::newRow("read-only") << int(DatabaseWriteBlock::ReadOnly)
                               << QStringLiteral("The database cannot be written: the file, its folder or the files "
                                                 "beside it are read-only (attempt to write a readonly database).");
}

} // namespace vl::test
