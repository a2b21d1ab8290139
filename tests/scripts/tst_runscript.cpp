// scripts/run.sh builds the program alone, on a fresh clone and after an
// earlier configuration that had the tests and benchmarks on. The script
// runs for real (set-up check, configuration); only the build and the start
// of the program are stood in for, so the configured targets are looked at.
#include <QDir>
#include <QFile>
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
        // The clone: its own scripts, the rest of the tree linked in.
        QTemporaryDir clone(QDir::tempPath() + QStringLiteral("/vorlane-clone-XXXXXX"));
        QVERIFY(clone.isValid());
        const QDir root(clone.path());
        QVERIFY(root.mkdir(QStringLiteral("scripts")));
        for (const char* script : {"run.sh", "setup.sh"})
            QVERIFY(QFile::copy(kSource + QStringLiteral("/scripts/") + QLatin1String(script),
                                root.filePath(QStringLiteral("scripts/") + QLatin1String(script))));
        QVERIFY(QFile::copy(kSource + QStringLiteral("/CMakeLists.txt"), root.filePath(QStringLiteral("CMakeLists.txt"))));
        for (const char* part : {"src", "db", "resources", "tests", "benchmarks", "tools"})
            QVERIFY(QFile::link(QDir(kSource).absoluteFilePath(QLatin1String(part)), root.filePath(QLatin1String(part))));
        if (!earlierCache.isEmpty()) {
            QVERIFY(root.mkdir(QStringLiteral("build")));
            QVERIFY(writeScript(root.filePath(QStringLiteral("build/CMakeCache.txt")), earlierCache));
        }

        // cmake configures for real; its build step records what it was
        // asked and leaves a stand-in program that run.sh then starts.
        const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        const QString ninja = QStandardPaths::findExecutable(QStringLiteral("ninja"));
        QVERIFY(!cmake.isEmpty() && !ninja.isEmpty());
        QVERIFY(root.mkdir(QStringLiteral("fakebin")));
        const QByteArray log = QFile::encodeName(root.filePath(QStringLiteral("build-calls.log")));
        QVERIFY(writeScript(root.filePath(QStringLiteral("fakebin/cmake")),
                            "#!/bin/bash\n"
                            "if [ \"$1\" = --build ]; then\n"
                            "  echo \"$*\" >> '" + log + "'\n"
                            "  mkdir -p \"$2/bin\" && printf '#!/bin/sh\\necho started\\n' > \"$2/bin/vorlane\" && "
                            "chmod +x \"$2/bin/vorlane\"\n"
                            "  exit 0\n"
                            "fi\n"
                            "exec '" + QFile::encodeName(cmake) + "' \"$@\"\n"));

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), root.filePath(QStringLiteral("fakebin")) + QLatin1Char(':') +
                                               env.value(QStringLiteral("PATH")));
        env.remove(QStringLiteral("CI"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("/bin/bash"), {root.filePath(QStringLiteral("scripts/run.sh"))});
        QVERIFY(run.waitForFinished(240000));
        const QByteArray output = run.readAll();
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, output.constData());
        QVERIFY(output.contains("started"));
        QFile calls(QFile::decodeName(log));
        QVERIFY(calls.open(QIODevice::ReadOnly));
        QCOMPARE(calls.readAll().count("--build"), 1);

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
