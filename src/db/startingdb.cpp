/*
 * Builds a new database file from the SQL script compiled into the program's resources. The whole
 * script runs in one sqlite3_exec on a file named path plus ".new", which is renamed to path only
 * if every statement succeeded and nothing has appeared at path meanwhile.
 */
#include "db/startingdb.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace vl {

QString StartingDatabaseScript()
{
    QFile f(QStringLiteral(":/db/vorlane.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

bool CreateStartingDatabase(const QString& path, QString* error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("a file is already there");
        return false;
    }
    const QByteArray script = StartingDatabaseScript().toUtf8();
    if (script.isEmpty()) {
        if (error)
            *error = QStringLiteral("the schema script is missing");
        return false;
    }
    // Build under a temporary name so that a failure never leaves half a database.
    const QString temp = path + QStringLiteral(".new");
    // A leftover file from an earlier failed run is removed, so the script always starts on an
    // empty file.
    QFile::remove(temp);
    sqlite3* h = nullptr;
    bool ok = sqlite3_open_v2(temp.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
              SQLITE_OK;
    char* msg = nullptr;
    if (ok)
        ok = sqlite3_exec(h, script.constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(msg ? msg : (h ? sqlite3_errmsg(h) : "cannot create the file"));
    sqlite3_free(msg);
    sqlite3_close(h);
    // Checked again because a file may have appeared at path while the script ran; the existing
    // file is then left alone.
    if (ok && !QFileInfo::exists(path))
        ok = QFile::rename(temp, path);
    if (!ok)
        QFile::remove(temp);
    return ok;
}

} // namespace vl
