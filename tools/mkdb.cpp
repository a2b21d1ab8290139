// Writes the starting database to the given path unless a file is there.
#include "db/startingdb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorlane_mkdb <database file>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo::exists(path))
        return 0;
    QString error;
    if (!vl::CreateStartingDatabase(path, &error)) {
        std::fprintf(stderr, "vorlane_mkdb: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
