// scripts/run.sh builds the program alone, on a fresh clone and after an
// earlier configuration that had the tests and benchmarks on. The script
// runs for real (set-up check, configuration); only the build and the start
// of the program are stood in for, so the configured targets are looked at.
// The set-up's refusals are read as the user gets them, and the README's
// steps to keep the match data are run as it writes them.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace {

const QString kSource = QStringLiteral(VORLANE_TESTS_DIR "/..");

bool writeScript(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return false;
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A clone of the checkout: its own scripts and CMakeLists.txt, the rest of
// the tree linked in. cmake configures for real; its build step records
// what it was asked and leaves a stand-in program that run.sh then starts.
struct Clone {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/vorlane-clone-XXXXXX")};
    QString log;

    bool make()
    {
        if (!dir.isValid())
            return false;
        const QDir root(dir.path());
        if (!root.mkdir(QStringLiteral("scripts")) || !root.mkdir(QStringLiteral("fakebin")))
            return false;
        for (const char* script : {"run.sh", "setup.sh"}) {
            if (!QFile::copy(kSource + QStringLiteral("/scripts/") + QLatin1String(script),
                             root.filePath(QStringLiteral("scripts/") + QLatin1String(script))))
                return false;
        }
        if (!QFile::copy(kSource + QStringLiteral("/CMakeLists.txt"), root.filePath(QStringLiteral("CMakeLists.txt"))))
            return false;
        for (const char* part : {"src", "db", "resources", "tests", "benchmarks", "tools"}) {
            if (!QFile::link(QDir(kSource).absoluteFilePath(QLatin1String(part)), root.filePath(QLatin1String(part))))
                return false;
        }
        const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        if (cmake.isEmpty())
            return false;
        log = root.filePath(QStringLiteral("build-calls.log"));
        return writeScript(root.filePath(QStringLiteral("fakebin/cmake")),
                           "#!/bin/bash\n"
                           "if [ \"$1\" = --build ]; then\n"
                           "  echo \"$*\" >> '" + QFile::encodeName(log) + "'\n"
                           "  mkdir -p \"$2/bin\" && printf '#!/bin/sh\\necho started\\n' > \"$2/bin/vorlane\" && "
                           "chmod +x \"$2/bin/vorlane\"\n"
                           "  exit 0\n"
                           "fi\n"
                           "exec '" + QFile::encodeName(cmake) + "' \"$@\"\n");
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QByteArray calls() const
    {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs one of the clone's scripts; ci sets CI=true. A wrapper (setpriv
    // and its options) runs it as another user.
    QByteArray run(const QString& script, const QStringList& arguments, bool ci, int* exitCode,
                   const QStringList& wrapper = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), path(QStringLiteral("fakebin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        if (ci)
            env.insert(QStringLiteral("CI"), QStringLiteral("true"));
        else
            env.remove(QStringLiteral("CI"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList command = wrapper + QStringList{QStringLiteral("/bin/bash"), path(script)} + arguments;
        p.start(command.first(), command.mid(1));
        if (!p.waitForFinished(240000) || p.exitStatus() != QProcess::NormalExit)
            *exitCode = -1;
        else
            *exitCode = p.exitCode();
        return p.readAll();
    }
};

// The compile line of every source file of src/ in a configured build folder.
QHash<QString, QString> programCompileLines(const QString& build)
{
    QHash<QString, QString> lines;
    QFile f(build + QStringLiteral("/compile_commands.json"));
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QString file = v[QStringLiteral("file")].toString();
        if (file.contains(QStringLiteral("/src/")))
            lines.insert(file, v[QStringLiteral("command")].toString());
    }
    return lines;
}

// The command lines of the README's steps to keep the match data and to
// bring it back: the code lines of the numbered lists under "To keep" and
// "To bring it back" in the section on where the match data lives.
struct ReadmeSteps {
    QStringList keep;
    QStringList restore;
};
ReadmeSteps readmeSteps()
{
    ReadmeSteps steps;
    QFile f(kSource + QStringLiteral("/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return steps;
    QStringList* into = nullptr;
    bool inSection = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#'))) {
            inSection = line == QLatin1String("### Where the match data lives");
            into = nullptr;
        } else if (inSection && line.startsWith(QLatin1String("To keep"))) {
            into = &steps.keep;
        } else if (inSection && line.startsWith(QLatin1String("To bring it back"))) {
            into = &steps.restore;
        } else if (into && line.startsWith(QLatin1String("       ")) && !line.trimmed().isEmpty()) {
            into->append(line.trimmed());
        } else if (into && !line.isEmpty() && !line.front().isDigit() && !line.startsWith(QLatin1Char(' '))) {
            into = nullptr; // the lists have ended
        }
    }
    return steps;
}

} // namespace

class TestRunScript : public QObject {
    Q_OBJECT

private slots:
    void buildsOnlyTheProgram_data()
    {
        QTest::addColumn<QByteArray>("earlierCache");
        QTest::newRow("fresh clone") << QByteArray();
        QTest::newRow("tests and benchmarks on before")
            << QByteArray("VORLANE_TESTS:BOOL=ON\nVORLANE_BENCHMARKS:BOOL=ON\nVORLANE_FUZZ:BOOL=ON\n");
    }
    void buildsOnlyTheProgram()
    {
        QFETCH(QByteArray, earlierCache);
        Clone clone;
        QVERIFY(clone.make());
        if (!earlierCache.isEmpty()) {
            QVERIFY(QDir(clone.dir.path()).mkdir(QStringLiteral("build")));
            QVERIFY(writeScript(clone.path(QStringLiteral("build/CMakeCache.txt")), earlierCache));
        }
        const QString ninja = QStandardPaths::findExecutable(QStringLiteral("ninja"));
        QVERIFY(!ninja.isEmpty());
        int code = 0;
        const QByteArray output = clone.run(QStringLiteral("scripts/run.sh"), {}, false, &code);
        QVERIFY2(code == 0, output.constData());
        QVERIFY(output.contains("started"));
        QCOMPARE(clone.calls().count("--build"), 1);
        const QDir root(clone.dir.path());

        // What the build would make: the program and its parts, no test
        // program, benchmark or fuzz target.
        QProcess targets;
        targets.start(ninja,
                      {QStringLiteral("-C"), root.filePath(QStringLiteral("build")), QStringLiteral("-t"),
                       QStringLiteral("targets"), QStringLiteral("all")});
        QVERIFY(targets.waitForFinished(60000));
        QCOMPARE(targets.exitCode(), 0);
        const QString list = QString::fromUtf8(targets.readAllStandardOutput());
        QVERIFY(list.contains(QStringLiteral("bin/vorlane:")));
        for (const QString& line : list.split(QLatin1Char('\n'))) {
            const QString name = line.section(QLatin1Char(':'), 0, 0);
            QVERIFY2(!name.contains(QStringLiteral("tst_")) && !name.contains(QStringLiteral("bench_")) &&
                         !name.contains(QStringLiteral("fuzz_")) && !name.contains(QStringLiteral("testsupport")),
                     qPrintable(line));
        }
    }

    // After the test command, with or without CI, run.sh configures the
    // program's files with the same compile lines, so its build compiles
    // only what changed. The test command runs for real up to its first
    // ctest, which stops it.
    void runAfterTheTestCommandKeepsTheCompileLines_data()
    {
        QTest::addColumn<bool>("ci");
        QTest::newRow("test command") << false;
        QTest::newRow("test command under CI") << true;
    }
    void runAfterTheTestCommandKeepsTheCompileLines()
    {
        QFETCH(bool, ci);
        Clone clone;
        QVERIFY(clone.make());
        QVERIFY(QFile::copy(kSource + QStringLiteral("/scripts/test.sh"), clone.path(QStringLiteral("scripts/test.sh"))));
        QVERIFY(writeScript(clone.path(QStringLiteral("fakebin/ctest")), "#!/bin/sh\nexit 3\n"));
        int code = 0;
        QByteArray output = clone.run(QStringLiteral("scripts/test.sh"), {}, ci, &code);
        QVERIFY2(code == 3, output.constData());
        const QString build = clone.path(QStringLiteral("build"));
        const QHash<QString, QString> lines = programCompileLines(build);
        QVERIFY(lines.size() > 10);
        QCOMPARE(lines.constBegin().value().contains(QStringLiteral("-Werror")), ci);

        output = clone.run(QStringLiteral("scripts/run.sh"), {}, false, &code);
        QVERIFY2(code == 0, output.constData());
        QVERIFY(programCompileLines(build) == lines);
    }

    // A build folder or program folder of another user (left by a run as
    // root, or a clone of someone else) is named in one line with its owner
    // and the way back for the user running the command, and nothing is
    // configured, built or run. The script runs as the ordinary user
    // "nobody".
    void stopsOnAFolderOfAnotherUser_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<uint>("owner");
        QTest::addColumn<QString>("way"); // %1: the build folder, %2: the owner's name
        const QString fromRoot = QStringLiteral("belongs to the user %2, not to you (nobody): have root give it back "
                                                "to you with \"chown -R nobody %1\", then run this command again as "
                                                "yourself.");
        const QString fromUser = QStringLiteral("belongs to the user %2, not to you (nobody): have root give it to you "
                                                "with \"chown -R nobody %1\", or have %2 remove %1, then run this "
                                                "command again as yourself.");
        QTest::newRow("build folder of root") << "build" << 0u << fromRoot;
        QTest::newRow("program folder of root") << "build/bin" << 0u << fromRoot;
        QTest::newRow("build folder of another user") << "build" << 1u << fromUser;
        QTest::newRow("program folder of another user") << "build/bin" << 1u << fromUser;
    }
    void stopsOnAFolderOfAnotherUser()
    {
        QFETCH(QString, folder);
        QFETCH(uint, owner);
        QFETCH(QString, way);
        if (::geteuid() != 0)
            QSKIP("only the superuser can give a folder to another user");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("no setpriv to run the script as an ordinary user");
        Clone clone;
        QVERIFY(clone.make());
        QVERIFY(QDir().mkpath(clone.path(QStringLiteral("build/bin"))));
        // The clone is nobody's, but for the folder given to its owner.
        QProcess chown;
        chown.start(QStringLiteral("chown"), {QStringLiteral("-hR"), QStringLiteral("65534:65534"), clone.dir.path()});
        QVERIFY(chown.waitForFinished() && chown.exitCode() == 0);
        QCOMPARE(::chown(QFile::encodeName(clone.path(folder)).constData(), owner, owner), 0);
        const passwd* user = ::getpwuid(owner);
        QVERIFY(user);
        int code = 0;
        const QByteArray output =
            clone.run(QStringLiteral("scripts/run.sh"), {}, false, &code,
                      {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                       QStringLiteral("--clear-groups")});
        QVERIFY2(code == 1, output.constData());
        QCOMPARE(QString::fromUtf8(output),
                 clone.path(folder) + QLatin1Char(' ') +
                     way.arg(clone.path(QStringLiteral("build")), QString::fromLocal8Bit(user->pw_name)) +
                     QLatin1Char('\n'));
        QVERIFY(clone.calls().isEmpty());
        QVERIFY(!QFileInfo::exists(clone.path(QStringLiteral("build/CMakeCache.txt"))));
    }

    // A missing package is installed by apt-get itself as root, through sudo
    // where this user may use it; a user without sudo, or whom sudo turns
    // away (at the password, or with no terminal to type one on), is told
    // what to do and nothing is installed. The package tools and sudo are
    // stand-ins that record their calls; the script runs without a terminal
    // (setsid) or on one of its own (script).
    void setupInstallsAsRootOrSays_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("sudo");     // the stand-in: none, "refuses" or "lets in"
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QByteArray>("calls"); // what sudo and apt-get were asked, in order
        QTest::addColumn<QString>("why");      // empty: installed
        QTest::newRow("root") << "root" << "none" << false
                              << QByteArray("apt-get update -qq\napt-get install -y -qq cmake\n") << QString();
        QTest::newRow("user without sudo")
            << "user" << "none" << false << QByteArray() << "needs root, and sudo is not on this machine.";
        QTest::newRow("user sudo refuses, no terminal")
            << "user" << "refuses" << false << QByteArray("sudo -n true\n")
            << "needs root, and sudo needs your password and there is no terminal to type it on.";
        QTest::newRow("user sudo refuses at the password")
            << "user" << "refuses" << true << QByteArray("sudo -n true\nsudo -v\n")
            << "needs root, and sudo did not let you (%1) install them.";
        QTest::newRow("user sudo lets in without a password")
            << "user" << "lets in" << false
            << QByteArray("sudo -n true\nsudo apt-get update -qq\napt-get update -qq\n"
                          "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq cmake\n"
                          "apt-get install -y -qq cmake\n")
            << QString();
    }
    void setupInstallsAsRootOrSays()
    {
        QFETCH(QString, who);
        QFETCH(QString, sudo);
        QFETCH(bool, terminal);
        QFETCH(QByteArray, calls);
        QFETCH(QString, why);
        const bool root = ::geteuid() == 0;
        const bool asRoot = who == QLatin1String("root");
        if (asRoot && !root)
            QSKIP("needs root");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (!asRoot && root && setpriv.isEmpty())
            QSKIP("no setpriv to run the script as another user");
        const QString setsid = QStandardPaths::findExecutable(QStringLiteral("setsid"));
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (terminal ? script.isEmpty() : setsid.isEmpty())
            QSKIP(terminal ? "no script to give the run a terminal" : "no setsid to run without a terminal");

        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vorlane-setup-XXXXXX"));
        QVERIFY(dir.isValid());
        const QDir top(dir.path());
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
        QVERIFY(top.mkdir(QStringLiteral("scripts")) && top.mkdir(QStringLiteral("bin")));
        const QString setup = top.filePath(QStringLiteral("scripts/setup.sh"));
        QVERIFY(QFile::copy(kSource + QStringLiteral("/scripts/setup.sh"), setup));
        QVERIFY(QFile::setPermissions(setup, QFile::ReadOwner | QFile::ReadOther));

        // Only what the script needs is on PATH, and sudo only where the row has one.
        for (const char* tool : {"dirname", "grep", "id", "env"}) {
            const QString real = QStandardPaths::findExecutable(QLatin1String(tool));
            QVERIFY2(!real.isEmpty(), tool);
            QVERIFY(QFile::link(real, top.filePath(QStringLiteral("bin/") + QLatin1String(tool))));
        }
        const QByteArray log = QFile::encodeName(top.filePath(QStringLiteral("calls.log")));
        auto standIn = [&](const char* name, const QByteArray& body) {
            const QString path = top.filePath(QStringLiteral("bin/") + QLatin1String(name));
            QVERIFY(writeScript(path, "#!/bin/bash\n" + body));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                    QFile::ExeOther));
        };
        standIn("dpkg-query", "[ \"$3\" = cmake ] && exit 1\nprintf 'install ok installed'\n");
        standIn("apt-get", "echo \"apt-get $*\" >> '" + log + "'\n");
        standIn("cmake", "exit 0\n");
        if (sudo == QLatin1String("refuses"))
            standIn("sudo", "echo \"sudo $*\" >> '" + log + "'\n"
                            "case \"$1\" in\n"
                            "  -n) echo 'sudo: a password is required' >&2 ;;\n"
                            "  -v) echo 'Sorry, user may not run sudo on this host.' >&2 ;;\n"
                            "esac\n"
                            "exit 1\n");
        else if (sudo == QLatin1String("lets in"))
            standIn("sudo", "echo \"sudo $*\" >> '" + log + "'\n"
                            "[ \"$1\" = -n ] && shift\n"
                            "\"$@\"\n");

        QProcess run;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), top.filePath(QStringLiteral("bin")));
        env.insert(QStringLiteral("HOME"), dir.path());
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
        const QString build = top.filePath(QStringLiteral("build"));
        QStringList command;
        if (!asRoot && root)
            command << setpriv << QStringLiteral("--reuid=65534") << QStringLiteral("--regid=65534")
                    << QStringLiteral("--clear-groups");
        if (terminal)
            command << script << QStringLiteral("-qec") << bash + QLatin1Char(' ') + setup + QLatin1Char(' ') + build
                    << QStringLiteral("/dev/null");
        else
            command << setsid << QStringLiteral("-w") << bash << setup << build;
        run.start(command.first(), command.mid(1));
        QVERIFY(run.waitForFinished(60000));
        const QByteArray output = run.readAll();
        QFile callLog(QFile::decodeName(log));
        const QByteArray called = callLog.open(QIODevice::ReadOnly) ? callLog.readAll() : QByteArray();
        QCOMPARE(called, calls);
        if (why.isEmpty()) {
            QVERIFY2(run.exitCode() == 0, output.constData());
            QVERIFY(output.contains("Installing the missing Debian packages"));
        } else {
            const passwd* user = ::getpwuid(::geteuid() == 0 ? 65534 : ::geteuid());
            QVERIFY(user);
            QVERIFY2(run.exitCode() != 0, output.constData());
            QVERIFY2(output.contains("These Debian packages are missing: cmake"), output.constData());
            const QString words = why.contains(QLatin1String("%1")) ? why.arg(QString::fromLocal8Bit(user->pw_name)) : why;
            QVERIFY2(output.contains(words.toUtf8()), output.constData());
            QVERIFY2(output.contains("apt-get update && apt-get install cmake"), output.constData());
        }
    }

    // The README's steps to keep the match data while the build folder goes
    // and to bring it back, run as it writes them (its command lines, from
    // the checkout, with a home of their own): on a program folder with a
    // key and on one where no password was ever stored, so no key.
    void keepAndRestoreStepsOfTheReadme_data()
    {
        QTest::addColumn<bool>("withKey");
        QTest::newRow("no password ever stored") << false;
        QTest::newRow("a key beside the database") << true;
    }
    void keepAndRestoreStepsOfTheReadme()
    {
        QFETCH(bool, withKey);
        const ReadmeSteps steps = readmeSteps();
        QVERIFY2(!steps.keep.isEmpty() && !steps.restore.isEmpty(), "no command lines under \"To keep\" and \"To bring it back\"");

        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vorlane-keep-XXXXXX"));
        QVERIFY(dir.isValid());
        const QDir top(dir.path());
        QVERIFY(top.mkpath(QStringLiteral("checkout/build/bin")) && top.mkdir(QStringLiteral("home")));
        const QString bin = top.filePath(QStringLiteral("checkout/build/bin"));
        auto write = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        auto read = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        };
        const QByteArray kept = "the match data";
        const QByteArray key = "the key of the stored passwords";
        QVERIFY(write(bin + QStringLiteral("/vorlane.mdb"), kept));
        if (withKey)
            QVERIFY(write(bin + QStringLiteral("/vorlane.key"), key));

        const auto runSteps = [&](const QStringList& lines) {
            QProcess shell;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), top.filePath(QStringLiteral("home")));
            shell.setProcessEnvironment(env);
            shell.setWorkingDirectory(top.filePath(QStringLiteral("checkout")));
            shell.setProcessChannelMode(QProcess::MergedChannels);
            shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-e")});
            shell.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
            shell.closeWriteChannel();
            const bool ended = shell.waitForFinished(30000);
            return std::make_pair(ended && shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1,
                                  shell.readAll());
        };
        // Keep, then the build folder goes.
        int code = 0;
        QByteArray output;
        std::tie(code, output) = runSteps(steps.keep);
        QVERIFY2(code == 0 && output.isEmpty(), output.constData());
        QCOMPARE(read(top.filePath(QStringLiteral("home/keep/vorlane.mdb"))), kept);
        QCOMPARE(QFileInfo::exists(top.filePath(QStringLiteral("home/keep/vorlane.key"))), withKey);
        QVERIFY(QDir(top.filePath(QStringLiteral("checkout/build"))).removeRecursively());

        // What a new build and its first start leave: a new, empty database
        // with its write-ahead log files beside it.
        QVERIFY(top.mkpath(QStringLiteral("checkout/build/bin")));
        QVERIFY(write(bin + QStringLiteral("/vorlane.mdb"), "a new, empty database"));
        QVERIFY(write(bin + QStringLiteral("/vorlane.mdb-wal"), "its log"));
        QVERIFY(write(bin + QStringLiteral("/vorlane.mdb-shm"), "its index"));
        std::tie(code, output) = runSteps(steps.restore);
        QVERIFY2(code == 0 && output.isEmpty(), output.constData());
        QCOMPARE(read(bin + QStringLiteral("/vorlane.mdb")), kept);
        QCOMPARE(read(bin + QStringLiteral("/vorlane.key")), withKey ? key : QByteArray("<missing>"));
        QVERIFY(!QFileInfo::exists(bin + QStringLiteral("/vorlane.mdb-wal")));
        QVERIFY(!QFileInfo::exists(bin + QStringLiteral("/vorlane.mdb-shm")));
    }
};

QTEST_GUILESS_MAIN(TestRunScript)
#include "tst_runscript.moc"
