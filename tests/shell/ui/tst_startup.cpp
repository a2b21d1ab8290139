// Start-up, shutdown and the event-loop trap, run under the program's own
// application object.
#include "common/activeshoot.h"
#include "common/settings.h"
#include "db/opendatabase.h"
#include "db/upgradechain.h"
#include "db/versionstamp.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/hourglass.h"
#include "platform/singleinstance.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/ui/waitcursor.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/splash.h"
#include "shell/ui/startup.h"
#include "uitestsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

using namespace vl;

namespace {

// The stamp the program under test counts as its own. A start that runs leaves exactly this one
// row in DbVersion, and the version warning quotes it as the application's version.
const QString kMine = QStringLiteral("01.02.0009");
// An older stamp than kMine. A database carrying it is sent through the upgrade chain, which the
// tests block or replace to reach the refusal paths.
const QString kOlder = QStringLiteral("01.02.0008");

// SHA-256 of the whole file. It proves that a refused or read-only start left the bytes as they
// were. A file that cannot be opened for reading gives an empty array, so two checks on such a
// path compare equal.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Gives the folder's database its version table, then runs the statements.
void prepare(const QString& dbPath, const QStringList& statements)
{
    // QVERIFY, QFAIL and QFETCH-style macros return only from this helper, not from the calling
    // test. Callers therefore check QTest::currentTestFailed() afterwards before going on to the
    // start.
    QVERIFY(db::open(dbPath));
    try {
        // The rows and triggers that the setups add need the table to exist. The "no table" setup
        // creates it here and then drops it again with its own statement.
        if (!DbVersionTableExists())
            QVERIFY(CreateDbVersionTable());
        for (const QString& s : statements)
            db::exec(s);
    } catch (const AppError& e) {
        // The connection is closed before QFAIL returns from the helper. Otherwise the start under
        // test would find the test's own connection still open.
        db::close();
        QFAIL(qPrintable(e.description()));
    }
    // The connection is closed so that StartProgram opens the file itself, with nothing of the
    // test's left attached to it.
    db::close();
}

// Reads every DbVersion row as text, in the order the query returns them. A file that cannot be
// opened gives a single "<cannot open>" entry, so a comparison against the expected rows fails and
// shows why.
QStringList stampRows(const QString& dbPath)
{
    if (!db::open(dbPath))
        return {QStringLiteral("<cannot open>")};
    const QStringList rows = test::rowTexts(QStringLiteral("SELECT DbVersion FROM DbVersion"), [](const QSqlQuery& q) { return q.value(0).toString(); });
    db::close();
    return rows;
}

// The error log files in the folder. The event-loop trap writes one for each error it reports, and
// every start test expects none.
QStringList errorLogs(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.ERR")}, QDir::Files);
}

// Closes the main window the way the user does and lets deferred deletes run.
void closeProgram(StartResult& r)
{
    // r.main is null when the start was refused. Closing the main window is what unloads the other
    // forms and then closes the connection, as
    // closingTheMainWindowUnloadsEverythingThenTheConnection checks.
    if (r.main)
        r.main->close();
    // A start that still shows its splash has a splash but a hidden main window. It is closed too,
    // so nothing of this start stays loaded for the next test.
    if (r.splash)
        r.splash->close();
    // Closed forms are deleted through deferred deletes. These run only when posted events of that
    // type are sent, which is done here because no event loop is spinning.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // QTRY keeps spinning the event loop for up to its default timeout, for forms whose unloading
    // finishes on later events.
    QTRY_VERIFY(forms::loaded().isEmpty());
}

// Aborts every DELETE on DbVersion with the engine's own read-only message. Replacing the stamp
// then fails as it would on a read-only file, while every other table stays writable.
const QString kBlockDelete = QStringLiteral(
    "CREATE TRIGGER block_delete BEFORE DELETE ON DbVersion BEGIN SELECT RAISE(ABORT, 'attempt to write a "
    "readonly database'); END");
// The same block for INSERT, so a new stamp cannot be written. Setups that insert a row must run
// that INSERT before creating this trigger, or the trigger aborts it.
const QString kBlockInsert = QStringLiteral(
    "CREATE TRIGGER block_insert BEFORE INSERT ON DbVersion BEGIN SELECT RAISE(ABORT, 'attempt to write a "
    "readonly database'); END");

// The exact prompt of the version box, lines split by CR LF. An empty stored stamp gives "Database
// Version is . Application Version is " followed by kMine, which the "no stamp" row expects.
QString versionWarning(const QString& stored)
{
    return QStringLiteral("Database file Vorlane.mdb is not the correct version.\r\n\r\nDatabase Version is ") +
           stored + QStringLiteral(". Application Version is ") + kMine;
}

// Write-protects a file for as long as it lives, for the superuser too
// (where the file system offers the immutable mark).
class WriteProtected {
public:
    // Clears every write bit first. If the process can still write the file, as the superuser can
    // whatever the mode says, it tries the immutable mark. ok() reports whether writes are now
    // refused by either means.
    explicit WriteProtected(const QString& path) : m_path(path)
    {
        // Kept so that the destructor puts back the exact mode the file had, not a guessed one.
        m_permissions = QFile::permissions(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // access() asks the kernel whether this process may write. The mode bits alone cannot tell
        // that for the superuser.
        if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
            m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        // True when the kernel now refuses writes, or when the immutable mark was set. Callers
        // skip the test when it is false.
        m_ok = ::access(QFile::encodeName(path).constData(), W_OK) != 0 || m_immutable;
    }
    // The immutable mark also blocks changes to the mode, so it is removed first. Only then can
    // setPermissions restore the saved bits.
    ~WriteProtected()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, m_permissions);
    }
    bool ok() const { return m_ok; }

private:
    QString m_path;
    QFileDevice::Permissions m_permissions;
    // Set only when chattr succeeded, so the destructor undoes just what the constructor did.
    bool m_immutable = false;
    bool m_ok = false;
};

// A window whose event handler fails.
class FailingWidget : public QWidget {
public:
    // Counts the User+1 events that arrived. The test uses it to see that delivery went on after
    // the failing event.
    int handled = 0;
    bool event(QEvent* e) override
    {
        // Raises the program's error from inside the handler, so it leaves event(). The
        // application object's trap has to report it and keep the loop going.
        if (e->type() == QEvent::User)
            vl::raise(3021, QStringLiteral("No current record."));
        // Consumed and counted. It is posted after the failing event, so a count of 1 proves the
        // loop delivered it.
        if (e->type() == QEvent::Type(QEvent::User + 1)) {
            ++handled;
            return true;
        }
        // All other events take the ordinary widget path, so show, close and delete still work.
        return QWidget::event(e);
    }
};

// A modeless dialog that notes whether the connection was still open when it unloaded.
class NotingDialog : public QWidget {
public:
    // Named like one of the program's forms and registered with forms, so shutdown treats it as a
    // loaded window. The bool it points to must outlive the widget.
    explicit NotingDialog(bool* sawOpen) : m_sawOpen(sawOpen)
    {
        setObjectName(QStringLiteral("frmSettings"));
        forms::add(this);
    }
    // Records whether the connection was still open at the moment this window unloaded. That shows
    // the order shutdown keeps: forms first, then the connection.
    void closeEvent(QCloseEvent* e) override
    {
        *m_sawOpen = db::isOpen();
        QWidget::closeEvent(e);
    }

private:
    // Owned by the test, which reads it after the close.
    bool* m_sawOpen;
};

// The superuser writes whatever a file's mode says, so the tests of
// write-protected files and folders run again, under the superuser, as the
// ordinary user "nobody": the same test program runs just this test function
// (and data row) in a child process, whose own checks decide.
void runAsOrdinaryUser()
{
    // QtTest accepts "function:tag" on its command line. The child therefore runs only this test
    // function and, when there is one, only this data row.
    QString target = QString::fromLatin1(QTest::currentTestFunction());
    // Rows of functions without data have an empty tag. Then only the function name is passed.
    if (const char* tag = QTest::currentDataTag(); tag && *tag)
        target += QLatin1Char(':') + QString::fromLocal8Bit(tag);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The superuser's runtime folder is not owned by the child's user. Removing the variable keeps
    // Qt from using it.
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // Temporary folders and home-based files of the child go to /tmp, which any user can write.
    env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    // HOME is pointed at /tmp for the same reason.
    env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    QProcess child;
    child.setProcessEnvironment(env);
    // Merged channels give one text, which is searched below for QtTest's PASS and SKIP lines.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv switches the real and effective user and group to the ordinary account and drops the
    // supplementary groups. It then runs this same test binary with the target.
    child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                            QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                                            target});
    // waitForStarted fails when setpriv cannot be run at all. That becomes a skip, not a failure.
    if (!child.waitForStarted())
        QSKIP("no setpriv to run the test as an ordinary user");
    // A two-minute limit for the child's whole run.
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    // 126 and 127: the ordinary user cannot run this program where it lies.
    if (child.exitStatus() == QProcess::NormalExit && (child.exitCode() == 126 || child.exitCode() == 127))
        QSKIP(qPrintable(QStringLiteral("the ordinary user cannot run the test program: ") + output.trimmed()));
    // The child ended with 0 but only skipped, since no PASS line names this function. Its skip is
    // passed up, with the rest of the first skip line and the line after it as the reason.
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && output.contains(QLatin1String("SKIP   :")) &&
        !output.contains(QLatin1String("PASS   : TestStartup::") + target.section(QLatin1Char(':'), 0, 0)))
        QSKIP(qPrintable(QStringLiteral("as an ordinary user: ") + output.section(QLatin1String("SKIP   :"), 1).section(QLatin1Char('\n'), 0, 1)));
    // A crash or a non-zero exit fails this test, with the child's full output as the message.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    // A zero exit must still show at least one passed TestStartup function in the output.
    QVERIFY2(output.contains(QLatin1String("PASS   : TestStartup::")), qPrintable(output));
}
// Acts only when the effective user is the superuser, and then returns from the test so its body
// never runs as the superuser. The do/while(0) makes the macro one statement, which the unbraced
// if in fileWithoutWriteBitsIsReadOnlyForEveryUser needs.
#define RUN_AS_ORDINARY_USER()                                                                                        \
    do {                                                                                                               \
        if (::geteuid() == 0) {                                                                                        \
            runAsOrdinaryUser();                                                                                       \
            return;                                                                                                    \
        }                                                                                                              \
    } while (0)

// The files of a folder with their permission bits, as "name 644".
QStringList filesWithModes(const QString& folder)
{
    // Hidden and system entries are listed too, so the engine's side files and the lock file are
    // counted.
    QStringList out;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        out << fi.fileName() + QLatin1Char(' ') + QString::number(int(fi.permissions() & 0x777), 16);
    return out;
}

// A setting saved now can be read back, with no box shown.
void checkASaveSucceeds()
{
    // Captures message boxes instead of showing them. The scope records each box's title, prompt
    // and kind, and counts beeps.
    test::MessageScope msgs;
    SaveSetting(QStringLiteral("EmailTarget"), QStringLiteral("scores@example.org"));
    // On failure the message is the first box's prompt. The conditional keeps it from indexing an
    // empty list.
    QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->shown.isEmpty() ? QString() : msgs->shown[0].prompt));
    // A read-back through the program's own getter proves that the save reached the database.
    QCOMPARE(GetSetting(QStringLiteral("EmailTarget")), QStringLiteral("scores@example.org"));
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and data row, failed ones too. It unloads windows, frees the
    // folder lock, closes the connection and the active shoot, so the next row starts with none of
    // this process-wide state.
    void cleanup()
    {
        test::deleteLoadedWindows();
        singleinstance::release();
        db::close();
        CloseActiveShoot();
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("warning"); // empty: no box at all
        // DbVersion's rows after the start. They are compared only for setups that leave a
        // database file the helper can open.
        QTest::addColumn<QStringList>("rowsAfter");

        const int running = int(StartOutcome::Running);
        const int refused = int(StartOutcome::DatabaseRefused);
        // A lock held in the program folder plays a running first copy. This is the only refusal
        // that shows a box under its own title.
        QTest::newRow("second copy") << "second copy" << int(StartOutcome::AlreadyRunning)
                                     << "Vorlane is already running!" << QStringList{};
        // All these refusals end quietly: no box, the connection closed and the folder lock freed.
        QTest::newRow("missing file") << "missing" << refused << QString() << QStringList{};
        QTest::newRow("garbage file") << "garbage" << refused << QString() << QStringList{};
        QTest::newRow("zero-byte file") << "empty file" << refused << QString() << QStringList{};
        QTest::newRow("another program's database") << "foreign" << refused << QString() << QStringList{};
        QTest::newRow("only some of the base tables") << "base table missing" << refused << QString() << QStringList{};
        QTest::newRow("directory at the file's path") << "directory" << refused << QString() << QStringList{};
        QTest::newRow("file locked exclusively") << "locked" << refused << QString() << QStringList{};
        // The replacement of the older stamp aborts. The start is refused with the version
        // warning, and the old row stays.
        QTest::newRow("older stamp cannot be replaced")
            << "older, delete blocked" << refused << versionWarning(kOlder) << QStringList{kOlder};
        // With the insert blocked, the old row also stays, so the delete is undone or never kept.
        QTest::newRow("older stamp, new one cannot be inserted")
            << "older, insert blocked" << refused << versionWarning(kOlder) << QStringList{kOlder};
        // A stamp padded with spaces counts as this version. The start runs with no box and leaves
        // the padded row as it was.
        QTest::newRow("equal stamp cannot be replaced")
            << "equal, delete blocked" << running << QString() << QStringList{" " + kMine + " "};
        // An empty table whose stamp cannot be written is refused. The warning quotes an empty
        // stored version.
        QTest::newRow("no stamp and none can be written")
            << "empty, insert blocked" << refused << versionWarning(QString()) << QStringList{};
        // Three rows, one of them current, become the single row kMine.
        QTest::newRow("several rows") << "several rows" << running << QString() << QStringList{kMine};
        QTest::newRow("older row") << "older row" << running << QString() << QStringList{kMine};
        // A missing table is created and stamped, and the start runs.
        QTest::newRow("no version table") << "no table" << running << QString() << QStringList{kMine};
    }

    void outcomes()
    {
        QFETCH(QString, setup);
        QFETCH(int, outcome);
        QFETCH(QString, warning);
        QFETCH(QStringList, rowsAfter);

        // A temporary program folder holding a database ready for a start. It gives the folder
        // path, the database path and other file paths inside it.
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        QVERIFY(folder.isValid());
        const QString dbPath = folder.databasePath();
        // Held by this process in the single-instance lock file, standing in for a running first
        // copy.
        std::unique_ptr<QLockFile> firstCopy;
        // A second connection that keeps an exclusive transaction open through the whole start. It
        // is rolled back only after the checks.
        sqlite3* locker = nullptr;

        if (setup == "second copy") {
            firstCopy = std::make_unique<QLockFile>(folder.file(QString::fromLatin1(singleinstance::LockFileName)));
            // tryLock(0) does not wait. A lock that is already taken fails the test at once.
            QVERIFY(firstCopy->tryLock(0));
        } else if (setup == "missing") {
            QVERIFY(QFile::remove(dbPath));
        } else if (setup == "garbage") {
            QFile::remove(dbPath);
            QFile f(dbPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 4096 bytes that are not a database header.
            f.write(QByteArray(4096, 'x'));
        } else if (setup == "empty file") {
            QFile::remove(dbPath);
            QFile f(dbPath);
            // Opening for writing creates the file. It is closed on scope exit with zero bytes in
            // it.
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (setup == "foreign") {
            QFile::remove(dbPath);
            sqlite3* other = nullptr;
            // A valid database of another schema, with one row that must survive the refused start
            // byte for byte.
            QCOMPARE(sqlite3_open_v2(dbPath.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                     nullptr),
                     SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Body TEXT); "
                                         "INSERT INTO Notes (Body) VALUES ('keep me')",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(other);
        } else if (setup == "base table missing") {
            // Through prepare, so the file also has a version table and lacks only this base
            // table.
            prepare(dbPath, {QStringLiteral("DROP TABLE Matches")});
        } else if (setup == "directory") {
            QFile::remove(dbPath);
            // mkpath makes a directory where the database file was.
            QVERIFY(QDir().mkpath(dbPath));
        } else if (setup == "locked") {
            QCOMPARE(sqlite3_open_v2(dbPath.toUtf8().constData(), &locker, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            // BEGIN EXCLUSIVE takes the lock at once, not at the first write.
            QCOMPARE(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        } else if (setup == "older, delete blocked") {
            prepare(dbPath, {QStringLiteral("INSERT INTO DbVersion VALUES ('%1')").arg(kOlder), kBlockDelete});
        } else if (setup == "older, insert blocked") {
            // The row is inserted before the trigger exists. Created first, the trigger would
            // abort this INSERT itself.
            prepare(dbPath, {QStringLiteral("INSERT INTO DbVersion VALUES ('%1')").arg(kOlder), kBlockInsert});
        } else if (setup == "equal, delete blocked") {
            // The stamp is stored with a space on each side.
            prepare(dbPath, {QStringLiteral("INSERT INTO DbVersion VALUES (' %1 ')").arg(kMine), kBlockDelete});
        } else if (setup == "empty, insert blocked") {
            prepare(dbPath, {kBlockInsert});
        } else if (setup == "several rows") {
            // Three rows at once: one very old, kOlder and kMine.
            prepare(dbPath, {QStringLiteral("INSERT INTO DbVersion VALUES ('01.01.0001'), ('%1'), ('%2')")
                                 .arg(kOlder, kMine)});
        } else if (setup == "older row") {
            prepare(dbPath, {QStringLiteral("INSERT INTO DbVersion VALUES ('%1')").arg(kOlder)});
        } else if (setup == "no table") {
            prepare(dbPath, {QStringLiteral("DROP TABLE DbVersion")});
            QVERIFY(!QTest::currentTestFailed());
        }
        // Stops here when a setup helper failed. Its QVERIFY returned only from the helper, not
        // from this test.
        if (QTest::currentTestFailed())
            return;
        // Taken after the setup and before the start. Setups that must leave the file alone
        // compare against it.
        const QByteArray before = digest(dbPath);

        test::MessageScope msgs;
        // /SKIPSPLASH makes the start show the main window at once, with no splash timer.
        StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
        QCOMPARE(int(r.outcome), outcome);

        if (warning.isEmpty()) {
            QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->titles().join(", ")));
        } else {
            QCOMPARE(msgs->shown.size(), 1);
            QCOMPARE(msgs->shown[0].kind, MessageKind::Warning);
            QCOMPARE(msgs->shown[0].prompt, warning);
            // The version refusal and the second-copy refusal each give exactly one warning box,
            // under different titles.
            QCOMPARE(msgs->shown[0].title, setup == "second copy" ? QStringLiteral("Application Already Running")
                                                                  : QStringLiteral("Invalid Database Version"));
            // One beep goes with the single warning box.
            QCOMPARE(msgs->beeps, 1);
        }
        // Refusals are told by a box, not as program errors, so no error log may appear.
        QVERIFY(errorLogs(folder.path()).isEmpty());

        if (outcome == int(StartOutcome::Running)) {
            QVERIFY(r.main);
            QVERIFY(r.main->isVisible());
            QVERIFY(db::isOpen());
            closeProgram(r);
            QVERIFY(!db::isOpen());
        } else {
            // A refused start leaves no window, no connection and no folder lock.
            QVERIFY(!r.main);
            QVERIFY(!r.splash);
            QVERIFY(forms::loaded().isEmpty());
            QVERIFY(!db::isOpen());
            QVERIFY(!singleinstance::held());
        }

        // Released only after the checks, so the exclusive transaction spanned the whole start.
        if (locker) {
            sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(locker);
        }
        if (setup == "second copy") {
            // The first copy keeps its lock and its file.
            QVERIFY(firstCopy->isLocked());
            QCOMPARE(digest(dbPath), before);
        } else if (setup == "missing") {
            // The start does not create a new database in place of a missing one.
            QVERIFY(!QFileInfo::exists(dbPath));
        } else if (setup == "garbage" || setup == "locked" || setup == "empty file" || setup == "foreign" ||
                   setup == "base table missing") {
            QCOMPARE(digest(dbPath), before);
        } else if (setup == "directory") {
            QVERIFY(QFileInfo(dbPath).isDir());
        } else {
            // The remaining setups leave a readable database. Its stamp rows show what the start
            // wrote or kept.
            QCOMPARE(stampRows(dbPath), rowsAfter);
        }
        // A refused start leaves the folder free for the next one.
        if (outcome != int(StartOutcome::AlreadyRunning)) {
            // Acquiring succeeds only if the refused start freed the folder lock. It is released
            // again so that cleanup finds nothing held.
            QCOMPARE(singleinstance::acquire(folder.path()), singleinstance::Result::Acquired);
            singleinstance::release();
        }
    }

    void upgradeChainOutcomes_data()
    {
        QTest::addColumn<QString>("chain");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("warning");
        QTest::newRow("chain answers false") << "false" << int(StartOutcome::DatabaseRefused) << QString();
        QTest::newRow("chain raises") << "raises" << int(StartOutcome::DatabaseRefused) << QString();
        // The chain reports success but writes no stamp. The older stamp is still there
        // afterwards, so the start warns and refuses.
        QTest::newRow("chain writes no stamp")
            << "no stamp" << int(StartOutcome::DatabaseRefused) << versionWarning(kOlder);
    }

    void upgradeChainOutcomes()
    {
        QFETCH(QString, chain);
        QFETCH(int, outcome);
        QFETCH(QString, warning);
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        // An older stamp makes the start run the upgrade chain once.
        prepare(folder.databasePath(), {QStringLiteral("INSERT INTO DbVersion VALUES ('%1')").arg(kOlder)});
        int runs = 0;
        // The lambda captures locals by reference. It is reset to empty right after the start,
        // before any QCOMPARE could return while it still refers to them.
        SetUpgradeChain([&] {
            ++runs;
            if (chain == "raises")
                vl::raise(err::DatabaseFailure, QStringLiteral("disk I/O error"));
            // Only the "false" row answers false. The "no stamp" row answers true without touching
            // the database.
            return chain != "false";
        });
        test::MessageScope msgs;
        StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
        SetUpgradeChain({});
        // The chain runs exactly once per start, whatever it answers.
        QCOMPARE(runs, 1);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(msgs->shown.size(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QCOMPARE(msgs->shown[0].prompt, warning);
        QVERIFY(errorLogs(folder.path()).isEmpty());
        QVERIFY(!db::isOpen());
    }

    void anotherProcessHoldsTheFolder()
    {
        // A copy of the program runs on the folder; this start is refused until it is gone.
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        const QString exe = folder.file(QStringLiteral("vorlane"));
        // The built program is copied into the program folder, and the child is started from
        // there.
        QVERIFY(QFile::copy(QStringLiteral(VORLANE_EXECUTABLE), exe));
        QProcess first;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child run with no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        first.setProcessEnvironment(env);
        first.start(exe, {QStringLiteral("/SKIPSPLASH")});
        QVERIFY(first.waitForStarted());
        const QString lockPath = folder.file(QString::fromLatin1(singleinstance::LockFileName));
        // The child's lock file shows that it has taken the folder. The test waits up to 10 s for
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lockPath), 10000);

        test::MessageScope msgs;
        StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
        QCOMPARE(r.outcome, StartOutcome::AlreadyRunning);
        QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Application Already Running")});
        // Refusing the second start leaves the first copy running.
        QCOMPARE(first.state(), QProcess::Running);

        // A copy that died leaves its lock behind; the next start takes it over.
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(lockPath));
        msgs->clear();
        r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
        QCOMPARE(r.outcome, StartOutcome::Running);
        QVERIFY(msgs->shown.isEmpty());
        closeProgram(r);
        // Closing the program removes the lock file it took over.
        QVERIFY(!QFileInfo::exists(lockPath));
    }

    void damagedFileEndsWithAMessageAndStaysAsItWas()
    {
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        const QString dbPath = folder.databasePath();
        // Scribble over the first page of the shooter table.
        int page = 0;
        {
            QVERIFY(db::open(dbPath));
            // rootpage is the table's first page, numbered from 1.
            page = db::scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Shooter'")).toInt();
            const int pageSize = db::scalar(QStringLiteral("PRAGMA page_size")).toInt();
            db::close();
            // Page 1 holds the file header. Writing there would damage the whole file, not just
            // this table.
            QVERIFY(page > 1);
            QFile f(dbPath);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Page n starts at (n − 1) × page size. Page 3 at 4096 bytes a page starts at byte
            // 8192.
            QVERIFY(f.seek(qint64(page - 1) * pageSize));
            // 64 bytes of one fixed value written over the start of that page.
            f.write(QByteArray(64, char(0x5a)));
        }
        const QByteArray before = digest(dbPath);
        test::MessageScope msgs;
        StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
        QCOMPARE(r.outcome, StartOutcome::DatabaseRefused);
        QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Damaged Database")});
        // DamagedDatabaseText with no findings gives the fixed opening of the prompt. The engine's
        // findings are appended after it.
        QVERIFY2(msgs->shown[0].prompt.startsWith(DamagedDatabaseText(QString())), qPrintable(msgs->shown[0].prompt));
        // The engine's findings follow, naming the damaged page.
        QVERIFY2(msgs->shown[0].prompt.contains(QString::number(page)), qPrintable(msgs->shown[0].prompt));
        // The refused start neither repaired nor rewrote the damaged file.
        QCOMPARE(digest(dbPath), before);
        QVERIFY(!db::isOpen());
        QVERIFY(!singleinstance::held());
        QVERIFY(forms::loaded().isEmpty());
    }

    // Another program writing to the file while the chain has a write to
    // do (a stored view of another text): the chain's boxes name that cause,
    // not what a write it could not do left behind.
    void fileLockedForWritingReportsTheRealCause()
    {
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        const QString dbPath = folder.databasePath();
        // The stamp already matches, so a failure of the chain does not refuse the start.
        prepare(dbPath, {QStringLiteral("INSERT INTO DbVersion VALUES ('%1')").arg(kMine)});
        QVERIFY(db::open(dbPath));
        // Brings the schema fully up to date. The only difference left is then the view replaced
        // below.
        QVERIFY(DoDatabaseUpdates());
        db::exec(QStringLiteral("DROP VIEW ComboAggEquipmentList"));
        // Same name, different text. The update chain finds it differs and must drop and recreate
        // it, which is a write.
        db::exec(QStringLiteral("CREATE VIEW ComboAggEquipmentList AS SELECT Rank FROM ComboAggReport"));
        db::close();
        sqlite3* writer = nullptr;
        QCOMPARE(sqlite3_open_v2(dbPath.toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock but lets others read. The start can open and read
        // the file, while the chain's write fails as locked.
        QCOMPARE(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

        test::MessageScope msgs;
        StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
        // Released only after the start, so the lock covered the whole chain.
        sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
        QVERIFY(!msgs->shown.isEmpty());
        for (const auto& m : msgs->shown) {
            QCOMPARE(m.title, QStringLiteral("Application Error"));
            QVERIFY2(m.prompt.contains(QStringLiteral("database is locked")), qPrintable(m.prompt));
            // A half-done drop and recreate would name an existing object. The boxes must name
            // only the lock.
            QVERIFY2(!m.prompt.contains(QStringLiteral("already exists")), qPrintable(m.prompt));
        }
        // The first box names the step of the chain that failed.
        QVERIFY(msgs->shown[0].prompt.contains(QStringLiteral("Procedure CreateComboAggEquipmentListQuery")));
        // The stamp already matched: the start goes on.
        QCOMPARE(r.outcome, StartOutcome::Running);
        closeProgram(r);
    }

    // A file that cannot be written: one warning that changes cannot be
    // saved and the start goes on; with an older stamp only the version
    // warning, as before. The file stays as it was.
    void writeProtectedFileStartsWithOneWarning_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("title");
        QTest::newRow("stamp of this version") << kMine << int(StartOutcome::Running) << "Database Read Only";
        QTest::newRow("older stamp") << kOlder << int(StartOutcome::DatabaseRefused) << "Invalid Database Version";
    }
    void writeProtectedFileStartsWithOneWarning()
    {
        // Under the superuser this row runs again in a child process as the ordinary user.
        RUN_AS_ORDINARY_USER();
        QFETCH(QString, stamp);
        QFETCH(int, outcome);
        QFETCH(QString, title);
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        const QString dbPath = folder.databasePath();
        // Brought up to date first, as a file the program has started on.
        QVERIFY(db::open(dbPath));
        QVERIFY(DoDatabaseUpdates());
        db::close();
        // Only the stamp row is changed. The rest of the file is the up-to-date database.
        prepare(dbPath, {QStringLiteral("UPDATE DbVersion SET DbVersion = '%1'").arg(stamp)});
        const QByteArray before = digest(dbPath);
        {
            // Protection lasts to the end of this block. The digest below is taken with the file
            // writable again.
            WriteProtected protectedFile(dbPath);
            if (!protectedFile.ok())
                QSKIP("this file system cannot write-protect a file for the superuser");
            test::MessageScope msgs;
            StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
            QCOMPARE(int(r.outcome), outcome);
            // Exactly one box. The titles are listed when there are more.
            QVERIFY2(msgs->shown.size() == 1, qPrintable(msgs->titles().join(QStringLiteral(", "))));
            QCOMPARE(msgs->shown[0].title, title);
            // A running start shows the read-only text. A refused one shows only the version
            // warning.
            QCOMPARE(msgs->shown[0].prompt, outcome == int(StartOutcome::Running) ? ReadOnlyDatabaseText()
                                                                                  : versionWarning(kOlder));
            if (r.main) {
                // The session is opened read-only, not writable with failing saves.
                QVERIFY(db::isReadOnly());
                closeProgram(r);
            }
            // Closes any connection the refused path left, before the protection is lifted.
            db::close();
        }
        QCOMPARE(digest(dbPath), before);
    }

    // A file whose mode lets no one write it is read-only whoever starts the
    // program, the superuser too: one warning, a save tried in the session
    // is refused, and after the program ended the file is as it was with
    // nothing made beside it.
    void fileWithoutWriteBitsIsReadOnlyForEveryUser_data()
    {
        QTest::addColumn<bool>("ordinaryUser");
        QTest::newRow("this user (the superuser under CI)") << false;
        QTest::newRow("an ordinary user") << true;
    }
    void fileWithoutWriteBitsIsReadOnlyForEveryUser()
    {
        QFETCH(bool, ordinaryUser);
        // Without braces here, the macro's do/while(0) keeps it a single statement. When this user
        // is not the superuser, the row simply runs as this user.
        if (ordinaryUser)
            RUN_AS_ORDINARY_USER();
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        const QString dbPath = folder.databasePath();
        {
            // A first start on the writable file brings it up to date, so the read-only start
            // below does not need to upgrade.
            StartResult first = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
            QCOMPARE(first.outcome, StartOutcome::Running);
            closeProgram(first);
        }
        const auto writableMode = QFile::permissions(dbPath);
        // Write bits cleared for everyone. Under the superuser the kernel would still allow
        // writing, and the program must refuse all the same.
        QVERIFY(QFile::setPermissions(dbPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const QByteArray before = digest(dbPath);
        // The refused save is logged: only the database's own files count.
        const auto databaseFiles = [&] {
            return QDir(folder.path()).entryList({QStringLiteral("vorlane.mdb*")}, QDir::Files | QDir::Hidden);
        };
        const QStringList filesBefore = databaseFiles();
        // Before the start there is only the database file: no log, index or journal beside it.
        QCOMPARE(filesBefore, QStringList{QStringLiteral("vorlane.mdb")});
        {
            test::MessageScope msgs;
            StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
            QCOMPARE(r.outcome, StartOutcome::Running);
            QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Database Read Only")});
            QVERIFY(db::isReadOnly());
            SaveSetting(QStringLiteral("EmailTarget"), QStringLiteral("scores@example.org"));
            // The refused save adds an error box after the read-only warning, and nothing more.
            QCOMPARE(msgs->titles(), (QStringList{QStringLiteral("Database Read Only"), QStringLiteral("Application Error")}));
            // The value did not reach the file.
            QVERIFY(GetSetting(QStringLiteral("EmailTarget")) != QStringLiteral("scores@example.org"));
            closeProgram(r);
        }
        db::close();
        QCOMPARE(digest(dbPath), before);
        // The read-only session left no side files.
        QCOMPARE(databaseFiles(), filesBefore);
        // Write bits are restored so that the temporary folder can be cleaned up.
        QVERIFY(QFile::setPermissions(dbPath, writableMode));
    }

    // A database that can be written nowhere but in its file being
    // writable: its folder (the engine's journal or write-ahead log cannot be
    // made there) or the write-ahead log files beside it. The start says it
    // once, as for a write-protected file, or works; a write-protected file
    // is read without anything left beside it.
    void readOnlyPlaces_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("warned"); // else the start works and saves
        // The start is warned and runs read-only.
        QTest::newRow("read-only folder, write-ahead log") << "folder, wal" << true;
        QTest::newRow("read-only folder, rollback journal") << "folder, journal" << true;
        QTest::newRow("read-only file") << "file" << true;
        // The write-protected side files must not stop the start. The test expects it to run with
        // no box and save normally.
        QTest::newRow("write-protected -wal and -shm beside a writable file") << "side files" << false;
    }
    void readOnlyPlaces()
    {
        RUN_AS_ORDINARY_USER();
        QFETCH(QString, setup);
        QFETCH(bool, warned);
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        const QString dbPath = folder.databasePath();
        // Brought up to date by a first start, as a file the program has used.
        {
            // Leaves the file in the mode the program sets up. The "side files" row shows it has a
            // -shm index.
            StartResult first = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
            QCOMPARE(first.outcome, StartOutcome::Running);
            closeProgram(first);
        }
        if (setup == "folder, journal") {
            QVERIFY(db::open(dbPath));
            // Switches the file out of write-ahead logging into rollback journaling, a mode kept
            // in the file. This row then needs a journal beside it.
            db::exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
            db::close();
        }
        const auto writableMode = QFile::permissions(dbPath);
        const auto readOnlyMode = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (setup == "side files") {
            // What a start on the write-protected file used to leave: the
            // engine's files made with the file's permissions.
            QVERIFY(QFile::setPermissions(dbPath, readOnlyMode));
            sqlite3* reader = nullptr;
            // A read-write open of a write-protected file falls back to reading. The read makes
            // the engine's side files with the file's read-only mode.
            QCOMPARE(sqlite3_open_v2(dbPath.toUtf8().constData(), &reader, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(reader, "SELECT count(*) FROM Shoot", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(reader);
            QVERIFY(QFile::setPermissions(dbPath, writableMode));
            QVERIFY(QFileInfo::exists(dbPath + QStringLiteral("-shm")));
            // The file is writable again, but its index is left unwritable.
            QVERIFY(!QFileInfo(dbPath + QStringLiteral("-shm")).isWritable());
        } else if (setup == "file") {
            QVERIFY(QFile::setPermissions(dbPath, readOnlyMode));
        } else {
            // The lock file a copy that was ended left behind lets the
            // program start in a folder where it cannot make one.
            QFile lock(folder.file(QString::fromLatin1(singleinstance::LockFileName)));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.close();
            // The lock file is made first, while the folder is writable. Then the folder is set to
            // read and enter for the owner only. Without the lock file the start would be refused
            // as lockFiles' "read-only folder" row shows.
            QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        }
        const QByteArray before = digest(dbPath);
        // Names and modes, so a side file made or a mode changed by the start shows up.
        const QStringList filesBefore = filesWithModes(folder.path());
        {
            test::MessageScope msgs;
            StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
            QCOMPARE(r.outcome, StartOutcome::Running);
            if (warned) {
                QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Database Read Only")});
                QCOMPARE(msgs->shown[0].prompt, ReadOnlyDatabaseText());
            } else {
                // Any box fails the test, and the message lists the titles.
                QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->titles().join(QStringLiteral(", "))));
                checkASaveSucceeds();
            }
            closeProgram(r);
        }
        // The folder is made writable again before the checks so the temporary folder can be
        // removed. Listing and reading need only read and enter.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Only warned starts must leave everything as it was. The "side files" row saves on
        // purpose.
        if (warned) {
            QCOMPARE(digest(dbPath), before);
            // Nothing was made beside the file.
            QCOMPARE(filesWithModes(folder.path()), filesBefore);
        }
        // The file's saved mode is restored for the rows that changed it.
        QFile::setPermissions(dbPath, writableMode);
    }

    // A write-ahead log holding a committed change, without its index, in a
    // program folder that cannot be written (it holds the lock file a copy
    // that was ended left behind): the engine cannot open the file. One box
    // says why and what to do, the start ends, and the database and its log
    // stay byte for byte with nothing made beside them. With the folder made
    // writable, as the box says, the next start reads the change.
    void logWithoutItsIndexInAReadOnlyFolder_data()
    {
        QTest::addColumn<bool>("fileWritable");
        // A write-protected file still warns when the folder is writable again.
        QTest::addColumn<QStringList>("titlesAfter"); // of the start in the writable folder
        QTest::newRow("write-protected file") << false << QStringList{QStringLiteral("Database Read Only")};
        QTest::newRow("writable file") << true << QStringList{};
    }
    void logWithoutItsIndexInAReadOnlyFolder()
    {
        RUN_AS_ORDINARY_USER();
        QFETCH(bool, fileWritable);
        QFETCH(QStringList, titlesAfter);
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        const QString dbPath = folder.databasePath();
        const QString wal = dbPath + QStringLiteral("-wal");
        {
            // The first start leaves the file in write-ahead logging.
            StartResult first = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
            QCOMPARE(first.outcome, StartOutcome::Running);
            closeProgram(first);
        }
        // A change committed into the log and left there, as by a copy that
        // was ended; its index is gone.
        sqlite3* writer = nullptr;
        QCOMPARE(sqlite3_open_v2(dbPath.toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Keeps the engine from checkpointing at close, so the committed change stays only in the
        // log.
        QCOMPARE(sqlite3_db_config(writer, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(writer, "UPDATE Settings SET SettingValue = 'kept@example.org' WHERE SettingName = "
                                      "'EmailTarget'",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // One row changed, so the setting exists and the change really is in the log.
        QCOMPARE(sqlite3_changes(writer), 1);
        sqlite3_close(writer);
        // A log header is 32 bytes. Anything larger holds at least one frame.
        QVERIFY(QFileInfo(wal).size() > 32);
        // Removing the index leaves a log the engine must rebuild an index for, which it cannot do
        // in the read-only folder.
        QFile::remove(dbPath + QStringLiteral("-shm"));
        QFile lock(folder.file(QString::fromLatin1(singleinstance::LockFileName)));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // A lock file left as by an ended copy, so the start gets past the folder lock.
        lock.close();
        const auto writableMode = QFile::permissions(dbPath);
        if (!fileWritable)
            QVERIFY(QFile::setPermissions(dbPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // Read and enter for the owner only: nothing can be made in the folder.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        const QByteArray before = digest(dbPath);
        // The log is compared too. A checkpoint or a rewrite would change it.
        const QByteArray logBefore = digest(wal);
        const QStringList filesBefore = filesWithModes(folder.path());
        {
            test::MessageScope msgs;
            StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
            QCOMPARE(r.outcome, StartOutcome::DatabaseRefused);
            QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Database Cannot Be Opened")});
            QCOMPARE(msgs->shown[0].kind, MessageKind::Warning);
            // The prompt names the folder that has to be made writable.
            QCOMPARE(msgs->shown[0].prompt, UnappliedLogText(folder.path()));
            QCOMPARE(msgs->beeps, 1);
            QVERIFY(!r.main);
            QVERIFY(forms::loaded().isEmpty());
            QVERIFY(!db::isOpen());
            QVERIFY(!singleinstance::held());
        }
        QCOMPARE(digest(dbPath), before);
        QCOMPARE(digest(wal), logBefore);
        QCOMPARE(filesWithModes(folder.path()), filesBefore);

        // Once the folder is writable again, the engine can build the index and read the log.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        {
            test::MessageScope msgs;
            StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
            QCOMPARE(r.outcome, StartOutcome::Running);
            // Expected titles come from the data row: a write-protected file still gets its
            // read-only warning.
            QCOMPARE(msgs->titles(), titlesAfter);
            // The change that was only in the log is visible, so it was applied, not lost.
            QCOMPARE(GetSetting(QStringLiteral("EmailTarget")), QStringLiteral("kept@example.org"));
            closeProgram(r);
        }
        QFile::setPermissions(dbPath, writableMode);
    }

    // Following the warning's advice: after a start on a write-protected
    // file, the file made writable gives a start whose saves succeed.
    void writableAgainAfterAReadOnlyStart()
    {
        RUN_AS_ORDINARY_USER();
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        const QString dbPath = folder.databasePath();
        const auto writableMode = QFile::permissions(dbPath);
        {
            StartResult first = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
            QCOMPARE(first.outcome, StartOutcome::Running);
            closeProgram(first);
        }
        // Write bits cleared after the first start, so the next start is read-only.
        QVERIFY(QFile::setPermissions(dbPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        {
            test::MessageScope msgs;
            StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
            QCOMPARE(r.outcome, StartOutcome::Running);
            QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Database Read Only")});
            closeProgram(r);
        }
        // The mode the file had before is restored, as the warning advises.
        QVERIFY(QFile::setPermissions(dbPath, writableMode));
        {
            test::MessageScope msgs;
            StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
            QCOMPARE(r.outcome, StartOutcome::Running);
            QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->titles().join(QStringLiteral(", "))));
            // The writable start saves and reads back with no box.
            checkASaveSucceeds();
            closeProgram(r);
        }
        // Saved for good: the next start reads it back.
        StartResult again = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
        QCOMPARE(again.outcome, StartOutcome::Running);
        QCOMPARE(GetSetting(QStringLiteral("EmailTarget")), QStringLiteral("scores@example.org"));
        closeProgram(again);
    }

    // Whatever a lock file holds, only a live copy's lock keeps a start out.
    void lockFiles_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("outcome");
        // 0 where the start runs with no warning.
        QTest::addColumn<int>("why"); // the system's reason the warning names
        const int running = int(StartOutcome::Running);
        const int unavailable = int(StartOutcome::LockUnavailable);
        // An empty file does not keep the start out. Only a lock the system holds does.
        QTest::newRow("empty lock file") << "empty" << running << 0;
        QTest::newRow("garbled lock file") << "garbled" << running << 0;
        QTest::newRow("lock file naming a live process") << "live pid" << running << 0;
        QTest::newRow("read-only lock file") << "read-only file" << running << 0;
        QTest::newRow("directory at the lock's path") << "directory" << unavailable << EISDIR;
        QTest::newRow("read-only program folder") << "read-only folder" << unavailable << EACCES;
    }

    void lockFiles()
    {
        QFETCH(QString, setup);
        QFETCH(int, outcome);
        QFETCH(int, why);
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        const QString lockPath = folder.file(QString::fromLatin1(singleinstance::LockFileName));
        // QVERIFY inside the lambda returns only from the lambda. The check of currentTestFailed
        // below stops the test after it.
        auto writeLock = [&](const QByteArray& content) {
            QFile f(lockPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
        if (setup == "empty") {
            writeLock({});
        } else if (setup == "garbled") {
            // The length is given so that the embedded NUL byte is written too.
            writeLock(QByteArray("\xff\xfe\x00garbage\n\n\n", 13));
        } else if (setup == "live pid") {
            // This very process's id, which is alive. The file's content alone still lets the
            // start through.
            writeLock(QByteArray::number(QCoreApplication::applicationPid()) + "\nvorlane\nhost\n");
        } else if (setup == "read-only file") {
            writeLock("1\n");
            // A read-only lock file still lets the start run and hold the lock.
            QVERIFY(QFile::setPermissions(lockPath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else if (setup == "directory") {
            QVERIFY(QDir().mkpath(lockPath));
        } else if (setup == "read-only folder") {
            // Under the superuser, only this row reruns as the ordinary user, since the superuser
            // could write the folder anyway.
            RUN_AS_ORDINARY_USER();
            QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        }
        if (QTest::currentTestFailed())
            return;
        const QByteArray before = digest(folder.databasePath());

        test::MessageScope msgs;
        StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")});
        QCOMPARE(int(r.outcome), outcome);
        if (outcome == int(StartOutcome::Running)) {
            QVERIFY(msgs->shown.isEmpty());
            QVERIFY(singleinstance::held());
            // Another process is kept out now.
            QProcess other;
            // flock -n fails at once on a lock another process holds. A non-zero exit proves the
            // start's lock is a system lock. Without the tool this check is left out.
            other.start(QStringLiteral("flock"), {QStringLiteral("-n"), lockPath, QStringLiteral("true")});
            if (other.waitForStarted()) {
                QVERIFY(other.waitForFinished());
                QVERIFY(other.exitCode() != 0);
            }
            closeProgram(r);
        } else {
            QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Application Cannot Start")});
            // The prompt opens with the lock path in the platform's separators and the system's
            // text for the errno of the data row, in brackets.
            QVERIFY2(msgs->shown[0].prompt.startsWith(QStringLiteral("Vorlane cannot make its lock file ") +
                                                      QDir::toNativeSeparators(lockPath) + QStringLiteral(" (") +
                                                      QString::fromLocal8Bit(std::strerror(why)) +
                                                      QStringLiteral(").")),
                     qPrintable(msgs->shown[0].prompt));
            QCOMPARE(msgs->beeps, 1);
            QVERIFY(!r.main);
            QVERIFY(forms::loaded().isEmpty());
            QVERIFY(!db::isOpen());
            QVERIFY(!singleinstance::held());
            // A start refused at the lock never touched the database.
            QCOMPARE(digest(folder.databasePath()), before);
        }
        // Restored for every row. Rows that left the folder mode alone are unaffected.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void lockIsHeldAgainstAnotherProcess()
    {
        // A lock held by this process keeps a second process out, even when
        // its file holds nothing.
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        QCOMPARE(singleinstance::acquire(folder.path()), singleinstance::Result::Acquired);
        const QString lockPath = folder.file(QString::fromLatin1(singleinstance::LockFileName));
        // Zero bytes: the file holds nothing, so only the system lock can keep flock out.
        QCOMPARE(QFileInfo(lockPath).size(), 0);
        QProcess flock;
        flock.start(QStringLiteral("flock"), {QStringLiteral("-n"), lockPath, QStringLiteral("true")});
        if (!flock.waitForStarted())
            QSKIP("no flock tool");
        QVERIFY(flock.waitForFinished());
        QVERIFY(flock.exitCode() != 0);
        singleinstance::release();
        // Release removes the lock file as well as the lock.
        QVERIFY(!QFileInfo::exists(lockPath));
    }

    void commandLineSkipsTheProgramPath()
    {
        // The first element is the program path and is always dropped, even when it contains a
        // switch's text.
        QCOMPARE(CommandLineFrom({QStringLiteral("/opt/SKIPSPLASH/vorlane")}), QString());
        // The remaining arguments are joined with single spaces.
        QCOMPARE(CommandLineFrom({QStringLiteral("vorlane"), QStringLiteral("a"), QStringLiteral("/b")}),
                 QStringLiteral("a /b"));
        // An empty argument list gives an empty command line.
        QCOMPARE(CommandLineFrom({}), QString());
    }

    void splashSwitch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("splash");
        QTest::newRow("none") << QStringList{"vorlane"} << true;
        QTest::newRow("upper case") << QStringList{"vorlane", "/SKIPSPLASH"} << false;
        QTest::newRow("lower case") << QStringList{"vorlane", "/skipsplash"} << false;
        QTest::newRow("mixed case between words") << QStringList{"vorlane", "/admin", "/SkipSplash", "x"} << false;
        // The switch is found case-insensitively anywhere in the command line after the program
        // path, even inside a longer word. The slash is needed.
        QTest::newRow("inside a longer word") << QStringList{"vorlane", "abc/SKIPSPLASHES"} << false;
        QTest::newRow("without the slash") << QStringList{"vorlane", "SKIPSPLASH"} << true;
        // The program path is not searched, so a switch in it does not count.
        QTest::newRow("only in the program's path") << QStringList{"/opt/x/SKIPSPLASH/vorlane", "/admin"} << true;
    }

    void splashSwitch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, splash);
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        test::MessageScope msgs;
        StartResult r = StartProgram(folder.path(), arguments);
        QCOMPARE(r.outcome, StartOutcome::Running);
        QVERIFY(r.main);
        // A start with a splash loads the main window but keeps it hidden until the splash is
        // done.
        QCOMPARE(bool(r.splash), splash);
        QCOMPARE(r.main->isVisible(), !splash);
        QCOMPARE(IsFormLoaded(QStringLiteral("frmSplash")), splash);
        closeProgram(r);
    }

    void splashShowsTheMainWindowAfterItsTimer()
    {
        // Size and position below assume this screen geometry of the test platform.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1200));
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        test::MessageScope msgs;
        QElapsedTimer clock;
        clock.start();
        StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane")});
        QCOMPARE(r.outcome, StartOutcome::Running);
        QVERIFY(r.splash && r.main);
        frmSplash* s = r.splash;
        QCOMPARE(s->objectName(), QStringLiteral("frmSplash"));
        QVERIFY(s->isVisible());
        QVERIFY(s->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(s->size(), QSize(751, 407));
        // Centred on the screen with integer division: (1920 − 751) / 2 = 584 and (1200 − 407) / 2
        // = 396.
        QCOMPARE(s->pos(), QPoint((1920 - 751) / 2, (1200 - 407) / 2));
        QCOMPARE(s->findChild<QLabel*>(QStringLiteral("lbl(0)"))->text(), QStringLiteral("Vorlane 1.2.9"));
        QCOMPARE(s->findChild<QLabel*>(QStringLiteral("lbl(1)"))->text(), QStringLiteral("Benchrest Scoring System"));
        QCOMPARE(s->findChild<QLabel*>(QStringLiteral("picPP"))->pixmap().size(), QSize(751, 407));
        QVERIFY(s->timer()->isActive());
        // The splash shows for 3000 ms before it hands over to the main window.
        QCOMPARE(s->timer()->interval(), 3000);
        // The main window has loaded (its title is set) but stays hidden.
        QCOMPARE(r.main->windowTitle(), QStringLiteral("Vorlane 1.2.9"));
        QVERIFY(!r.main->isVisible());

        // The test waits up to 8 s for the timer to fire and show the main window.
        QTRY_VERIFY_WITH_TIMEOUT(r.main && r.main->isVisible(), 8000);
        // At least the timer's interval has passed since before the start.
        QVERIFY(clock.elapsed() >= 3000);
        // r.splash clears once the splash window has been deleted.
        QTRY_VERIFY(!r.splash);
        QVERIFY(!IsFormLoaded(QStringLiteral("frmSplash")));
        closeProgram(r);
    }

    void closingTheMainWindowUnloadsEverythingThenTheConnection_data()
    {
        QTest::addColumn<bool>("byExit");
        QTest::newRow("close box") << false;
        QTest::newRow("File > Exit") << true;
    }

    void closingTheMainWindowUnloadsEverythingThenTheConnection()
    {
        QFETCH(bool, byExit);
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        test::MessageScope msgs;
        // The switch in lower case works as well.
        StartResult r = StartProgram(folder.path(), {QStringLiteral("vorlane"), QStringLiteral("/skipsplash")});
        QCOMPARE(r.outcome, StartOutcome::Running);
        bool sawOpen = false;
        // A modeless window that records the connection's state when it unloads.
        QPointer<QWidget> dialog = new NotingDialog(&sawOpen);
        dialog->show();
        // A registered form that is never shown must be unloaded too.
        QPointer<QWidget> hidden = new QWidget;
        hidden->setObjectName(QStringLiteral("frmUserMsg"));
        forms::add(hidden);
        auto* child = new QWidget;
        child->setObjectName(QStringLiteral("frmOrg"));
        forms::add(child);
        // A form shown as an MDI child. Its frame must go along with it.
        QPointer<QMdiSubWindow> frame = ShowChild(child);
        QVERIFY(frame);

        if (byExit)
            r.main->menuItem(QStringLiteral("mnuFileExit"))->trigger();
        else
            r.main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The deferred deletes have run, and every loaded form is gone, shown or hidden, with the
        // MDI frame.
        QVERIFY(!dialog);
        QVERIFY(!hidden);
        QVERIFY(!frame);
        // The dialog still saw the connection open, so forms unloaded before the connection
        // closed.
        QVERIFY(sawOpen);
        QVERIFY(!db::isOpen());
        // The main window may be deleted on a later event, so QTRY waits.
        QTRY_VERIFY(!r.main);
        QVERIFY(forms::loaded().isEmpty());
        QVERIFY(!singleinstance::held());
        QVERIFY(msgs->shown.isEmpty());
    }

    void errorInAnEventHandlerIsReportedAndTheLoopGoesOn()
    {
        // A folder with no database. It gives the error log a place to be written.
        test::ProgramFolder folder(test::ProgramFolder::Empty);
        test::MessageScope msgs;
        FailingWidget w;
        // The object name appears as the module in the reported error.
        w.setObjectName(QStringLiteral("frmOrg"));
        QCoreApplication::postEvent(&w, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&w, new QEvent(QEvent::Type(QEvent::User + 1)));
        // Sends both posted events in order. The error of the first is caught by the application
        // object and reported, and the second is still delivered.
        QCoreApplication::sendPostedEvents(&w);
        QCOMPARE(w.handled, 1);
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Application Error"));
        // The format is the module name and fixed procedure text, CR LF, then the error number and
        // its text.
        QCOMPARE(msgs->shown[0].prompt,
                 QStringLiteral("Error in Module frmOrg Procedure EventHandler\r\nError Number 3021 - No current record."));
        // Each reported error also writes one log file to the folder.
        QCOMPARE(errorLogs(folder.path()).size(), 1);
    }

    void hourglassShowsTheWaitCursorWhileNested()
    {
        // Clears the hourglass hook so the cursor install below is the only effect. The previous
        // hook is put back at the end.
        const HourglassHook previous = setHourglassHook({});
        // The nesting count is reset so that the first HourglassOn is the outermost.
        glHourglassCount = 0;
        ui::InstallHourglassCursor();
        QVERIFY(!QApplication::overrideCursor());
        HourglassOn();
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        HourglassOn();
        // The cursor stays after one Off of two nested Ons. It goes only when the count returns to
        // zero.
        HourglassOff();
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        HourglassOff();
        QVERIFY(!QApplication::overrideCursor());
        setHourglassHook(previous);
    }

    void theBuiltProgramEndsSilentlyWithoutADatabase()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString exe = dir.filePath(QStringLiteral("vorlane"));
        QVERIFY(QFile::copy(QStringLiteral(VORLANE_EXECUTABLE), exe));
        // Execute bits are added in case the copy lost them.
        QVERIFY(QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner | QFile::ExeUser));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // The working folder holds no database, so the program finds none.
        p.setWorkingDirectory(QDir::tempPath());
        p.start(exe, {QStringLiteral("/SKIPSPLASH")});
        QVERIFY(p.waitForStarted());
        // 30 s for the program to end by itself.
        QVERIFY2(p.waitForFinished(30000), "the program did not end");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // Only the executable remains. The program made no lock file, database, log or anything
        // else in its folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("vorlane")});
    }
};

int main(int argc, char** argv)
{
    // The program's own application object is made first. Its event trap and setup are what
    // several tests exercise.
    Application app(argc, argv);
    TestStartup t;
    // Sets the source folder that QtTest uses to find test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_startup.moc"
