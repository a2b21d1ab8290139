// scripts/run.sh builds the program alone, on a fresh clone and after an
// earlier configuration that had the tests and benchmarks on. The script
// runs for real (set-up check, configuration); only the build and the start
// of the program are stood in for, so the configured targets are looked at.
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

#include <unistd.h>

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
    // Runs one of the clone's scripts; ci sets CI=true.
    QByteArray run(const QString& script, const QStringList& arguments, bool ci, int* exitCode) const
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
        p.start(QStringLiteral("/bin/bash"), QStringList{path(script)} + arguments);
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
    // root) is named in one line, and nothing is configured, built or run.
    void stopsOnAFolderOfAnotherUser_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("build folder") << "build";
        QTest::newRow("program folder") << "build/bin";
    }
    void stopsOnAFolderOfAnotherUser()
    {
        QFETCH(QString, folder);
        if (::geteuid() != 0)
            QSKIP("only the superuser can give a folder to another user");
        Clone clone;
        QVERIFY(clone.make());
        QVERIFY(QDir().mkpath(clone.path(QStringLiteral("build/bin"))));
        QCOMPARE(::chown(QFile::encodeName(clone.path(folder)).constData(), 65534, 65534), 0);
        int code = 0;
        const QByteArray output = clone.run(QStringLiteral("scripts/run.sh"), {}, false, &code);
        QVERIFY2(code == 1, output.constData());
        QCOMPARE(output.trimmed().count('\n'), 0);
        QVERIFY2(output.startsWith(QFile::encodeName(clone.path(folder)) + " belongs to the user "), output.constData());
        QVERIFY2(output.contains("run this command as "), output.constData());
        QVERIFY2(!output.contains("started"), output.constData());
        QVERIFY(clone.calls().isEmpty());
        QVERIFY(!QFileInfo::exists(clone.path(QStringLiteral("build/CMakeCache.txt"))));
    }

    // A missing package is installed by apt-get itself as root, through sudo
    // otherwise; a user without sudo is told what to do and nothing runs.
    // The package tools are stand-ins that record their calls.
    void setupInstallsAsRootOrSays_data()
    {
        QTest::addColumn<bool>("asRoot");
        QTest::newRow("root") << true;
        QTest::newRow("user without sudo") << false;
    }
    void setupInstallsAsRootOrSays()
    {
        QFETCH(bool, asRoot);
        const bool root = ::geteuid() == 0;
        if (asRoot && !root)
            QSKIP("needs root");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (!asRoot && root && setpriv.isEmpty())
            QSKIP("no setpriv to run the script as another user");

        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vorlane-setup-XXXXXX"));
        QVERIFY(dir.isValid());
        const QDir top(dir.path());
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
        QVERIFY(top.mkdir(QStringLiteral("scripts")) && top.mkdir(QStringLiteral("bin")));
        const QString script = top.filePath(QStringLiteral("scripts/setup.sh"));
        QVERIFY(QFile::copy(kSource + QStringLiteral("/scripts/setup.sh"), script));
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::ReadOther));

        // Only what the script needs is on PATH: no sudo among it.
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

        QProcess run;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), top.filePath(QStringLiteral("bin")));
        env.insert(QStringLiteral("HOME"), dir.path());
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
        const QString build = top.filePath(QStringLiteral("build"));
        if (!asRoot && root)
            run.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), bash, script, build});
        else
            run.start(bash, {script, build});
        QVERIFY(run.waitForFinished(60000));
        const QByteArray output = run.readAll();
        QFile calls(QFile::decodeName(log));
        const QByteArray called = calls.open(QIODevice::ReadOnly) ? calls.readAll() : QByteArray();
        if (asRoot) {
            QVERIFY2(run.exitCode() == 0, output.constData());
            QVERIFY2(called.contains("apt-get install -y -qq cmake"), called.constData());
            QVERIFY(output.contains("Installing the missing Debian packages"));
        } else {
            QVERIFY2(run.exitCode() != 0, output.constData());
            QVERIFY2(called.isEmpty(), called.constData());
            QVERIFY2(output.contains("needs root, and sudo is not on this machine"), output.constData());
            QVERIFY2(output.contains("apt-get update && apt-get install cmake"), output.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestRunScript)
#include "tst_runscript.moc"
