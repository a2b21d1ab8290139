/*
 * Implements the shared test fixtures. ScriptedMessages records each box and answers questions
 * from a queue, and MessageScope puts it in place of the current message service and restores that
 * service at its end. ProgramFolder points the program folder at a temporary folder and leaves it
 * empty, gives it a fresh starting database, or copies in a database upgraded once per process and
 * opens the shared connection on it. The test base classes tie these fixtures to the QtTest slots,
 * and small helpers count rows, list query results and run pdftotext.
 */
#include "testsupport.h"

#include "db/startingdb.h"
#include "db/upgradechain.h"
#include "platform/appenv.h"
#include "platform/connection.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <sqlite3.h>

namespace vl::test {

bool ScriptedMessages::show(MessageKind kind, const QString& prompt, const QString& title)
{
    // Every box is recorded before it is answered, so messages and warnings show in shown as well
    // as questions; anything but a question answers true.
    shown.append({kind, prompt, title});
    if (kind != MessageKind::Question)
        return true;
    // With the queue empty the question fails the test and answers false; ranDry stays set,
    // because clear() does not reset it.
    if (answers.isEmpty()) {
        ranDry = true;
        QTest::qFail(qPrintable(QStringLiteral("unanswered question: ") + title + QStringLiteral(": ") + prompt),
                     __FILE__, __LINE__);
        return false;
    }
    // Answers come in the order answer() queued them.
    return answers.dequeue();
}

QStringList ScriptedMessages::titles() const
{
    QStringList out;
    for (const auto& s : shown)
        out << s.title;
    return out;
}

bool ScriptedMessages::anyTitled(const QString& title) const
{
    return titles().contains(title);
}

MessageScope::MessageScope() : m_msgs(std::make_shared<ScriptedMessages>())
{
    // installMessageService answers the service it replaces, which is kept so that the destructor
    // can put it back; nested scopes therefore restore in reverse order.
    m_previous = installMessageService(m_msgs);
}

MessageScope::~MessageScope()
{
    installMessageService(m_previous);
}

namespace {

// A starting database taken through the upgrade chain, made on first use in
// a folder of its own that lasts as long as the test process. Every open
// program folder starts from a copy of it: the chain's many commits, each
// with its full sync, are paid once per process instead of once per test.
// Answers the file's path, or an empty text when it could not be made.
QString preparedDatabase()
{
    // The folder and the path are function statics: the lambda runs on the first call only, and
    // its answer, even an empty one after a failure, is kept for later calls without another
    // attempt.
    static QTemporaryDir dir;
    static const QString path = [] {
        if (!dir.isValid())
            return QString();
        const QString file = dir.filePath(QString::fromLatin1(appenv::DatabaseFileName));
        QString error;
        if (!CreateStartingDatabase(file, &error)) {
            qWarning("starting database: %s", qPrintable(error));
            return QString();
        }
        // The chain runs as at a program start, with the program folder on
        // this one, so that nothing it writes lands in a test's folder.
        const QString folder = appenv::programFolder();
        appenv::setProgramFolder(dir.path());
        bool ok = db::open(file);
        if (ok) {
            db::useWriteAheadLog(); // as the program opens it
            ok = DoDatabaseUpdates();
        }
        db::close(); // the last connection's close folds the log into the file
        appenv::setProgramFolder(folder);
        return ok ? file : QString();
    }();
    return path;
}

} // namespace

ProgramFolder::ProgramFolder(Content content)
{
    // Any connection still open from an earlier fixture is closed before the folder changes under
    // it.
    db::close();
    m_ok = m_dir.isValid();
    if (m_ok && content == OpenDatabase) {
        // The first OpenDatabase folder in a process pays for preparing the database; each later
        // one only copies the file.
        const QString prepared = preparedDatabase();
        m_ok = !prepared.isEmpty() && QFile::copy(prepared, databasePath());
    }
    appenv::setProgramFolder(m_dir.path());
    // A starting database is made fresh, without the upgrade chain, and the shared connection
    // stays closed on it.
    if (m_ok && content == StartingDatabase) {
        QString error;
        m_ok = CreateStartingDatabase(databasePath(), &error);
        if (!m_ok)
            qWarning("starting database: %s", qPrintable(error));
    }
    if (m_ok && content == OpenDatabase) {
        m_ok = db::open(databasePath());
        if (m_ok)
            db::useWriteAheadLog(); // as the program opens it
    }
}

ProgramFolder::~ProgramFolder()
{
    // The connection is closed here, before the QTemporaryDir member is destroyed and removes the
    // folder with the file in it.
    db::close();
}

QString ProgramFolder::file(const QString& name) const
{
    return m_dir.filePath(name);
}

QString ProgramFolder::databasePath() const
{
    return m_dir.filePath(QString::fromLatin1(appenv::DatabaseFileName));
}

ScratchDatabase::ScratchDatabase()
{
    // The shared connection is moved off any earlier database before the scratch file exists.
    db::close();
    m_path = m_dir.filePath(QStringLiteral("t.db"));
    sqlite3* h = nullptr;
    // Opening with the create flag and closing at once leaves an empty file on disk; only the
    // result of db::open below sets m_ok.
    sqlite3_open_v2(m_path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_close(h);
    m_ok = db::open(m_path);
}

ScratchDatabase::~ScratchDatabase()
{
    db::close();
}

void ScratchDatabase::run(const char* sql)
{
    // The query's result is dropped, so run suits statements, not selects.
    db::exec(QString::fromUtf8(sql));
}

RangeTableDatabase::RangeTableDatabase()
{
    // The table is made only when the connection opened; of the three rows, only the first has an
    // Opened date and Covered set.
    if (ok()) {
        run("CREATE TABLE Range (gRangeKey TEXT(38) PRIMARY KEY, RangeName TEXT(30), "
            "Benches LONG NOT NULL DEFAULT 0, Opened DATETIME, Covered BOOLEAN)");
        run("INSERT INTO Range VALUES ('{R1}', 'Alpha', 20, '2020-05-01', 1), "
            "('{R2}', 'Bravo', 10, NULL, 0), ('{R3}', 'Charlie', 30, NULL, 0)");
    }
}

void ClassFolderTest::initTestCase()
{
    // When the folder fails, QVERIFY returns at once and fillClass() does not run.
    QVERIFY(m_scope.start());
    fillClass();
}

void ClassFolderTest::init()
{
    // The clear comes before fillEach(), so boxes that fillEach() shows stay visible to the test.
    m_scope.msgs().clear();
    fillEach();
}

void ClassFolderTest::cleanupTestCase()
{
    // closeClass() runs while the folder and its connection are still open.
    closeClass();
    m_scope.stop();
}

void FreshFixtureTest::init()
{
    QVERIFY(startEach());
}

void FreshFixtureTest::cleanup()
{
    stopEach();
}

bool FreshFolderTest::startEach()
{
    // A new folder per test; the old one went in stopEach().
    m_folder = std::make_unique<ProgramFolder>();
    if (!m_folder->isValid())
        return false;
    fillEach();
    return true;
}

void FreshFolderTest::stopEach()
{
    // Destroying the folder closes the shared connection and removes the files.
    m_folder.reset();
}

int countOf(const QString& sql, const QVariantList& params)
{
    // A null or non-numeric answer counts as 0 through QVariant::toInt.
    return db::scalar(sql, params).toInt();
}

int tableRows(const QString& table)
{
    // The table name is joined into the SQL as it stands, so it must be a plain table name.
    return countOf(QStringLiteral("SELECT count(*) FROM ") + table);
}

QStringList rowTexts(const QString& sql, const std::function<QString(const QSqlQuery&)>& line,
                     const QVariantList& params)
{
    QStringList out;
    QSqlQuery q = db::exec(sql, params);
    while (q.next())
        out << line(q);
    return out;
}

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString runPdfToText(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // A process that fails to start or runs past 20 seconds answers an empty text; standard error
    // is ignored.
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfLayoutText(const QString& path)
{
    return runPdfToText({QStringLiteral("-layout"), path, QStringLiteral("-")});
}

void addRankTemplateRows(const QStringList& byRank, const QStringList& byNumber)
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("order");
    // Both 5- and 8-match templates of one order expect the same list.
    QTest::newRow("5 by rank") << QStringLiteral("5MatchRank.rpt") << byRank;
    QTest::newRow("8 by rank") << QStringLiteral("8MatchRank.rpt") << byRank;
    QTest::newRow("5 by number") << QStringLiteral("5MatchRankByCompNo.rpt") << byNumber;
    QTest::newRow("8 by number") << QStringLiteral("8MatchRankByCompNo.rpt") << byNumber;
}

QStringList mixedNames()
{
    const char* const names[] = {
        "Smith", "smith", "SMITH", "Smith-Jones", "Smith Jones", "Smithers", "Smit", "O'Brien",
        "O\u2019Brien", "OBrien", "o'brien", "O'Brian", "de Groot", "De Groot", "DeGroot", "de groot",
        "M\u00fcller", "Muller", "Mu\u0308ller", "M\u00dcLLER", "M\u00fcllers", "Muellers", "M\u00fcller-L\u00fcdenscheidt",
        "M\u00fcller-Ludenscheidt", "\u00c5ngstr\u00f6m", "Angstrom", "angstrom", "\u00d8vergaard", "Overgaard",
        "\u00c6sop", "Aesop", "Stra\u00dfe", "Strasse", "Garc\u00eda", "Garcia", "Garc\u00eca", "\u00c9ric", "Eric",
        "eric", "\u0141ukasz", "Lukasz", "\u0110or\u0111evi\u0107", "Dordevic", "\u00de\u00f3r", "Thor",
        "\ufb01nn", "Finn", "Zo\u00eb", "Zoe", "zoe", "Zo\u00eb-Anne", "e\u0301a", "\u00e9b", "\u01c4", "\u01c5",
        "\u65e5\u672c", "\u0395\u03bb\u03ad\u03bd\u03b7", "\u0435\u043b\u0435\u043d\u0430", "Anne-Marie",
        "Anne Marie", "AnneMarie", "anne-marie", "", " ", "  ", "-", "'", "a", "A", "\u00e1", "Lee", "Leeds", "Le",
        "L\u00e9e", "Mc'Kay", "McKay", "Mac-Kay", "Zimmer", "Baker", "10th", "9th"};
    QStringList out;
    // Each literal is read as UTF-8.
    for (const char* n : names)
        out << QString::fromUtf8(n);
    return out;
}

} // namespace vl::test
