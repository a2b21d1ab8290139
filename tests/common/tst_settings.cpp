/*
 * Checks the settings store end to end on a real database: GetSetting and SaveSetting read and
 * write rows of the Settings table, match names without regard to letter case, refuse values over
 * 50 characters, and report failures through a message box that MessageScope records and through
 * the error log. SmtpPassword is sealed with a 32-byte key that secretstore keeps in a file apart
 * from the database, and the tests check that the database file, the log and the messages never
 * hold it. Each test builds its own program folder and message record, then inspects the table,
 * files and key-file modes directly.
 */
#include "common/secretstore.h"
#include "common/settings.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "testsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vl;

namespace {

// A null name counts every row; otherwise rows whose name matches ignoring case, so "SmtpServer"
// and "smtpserver" both count.
int rowCount(const QString& name = QString())
{
    if (name.isNull())
        return test::tableRows(QStringLiteral("Settings"));
    return test::countOf(QStringLiteral("SELECT count(*) FROM Settings WHERE SettingName = ? COLLATE NOCASE"), {name});
}

// Matches the name exactly, so it reads the row under its stored spelling and returns the raw
// stored text, which for a sealed setting is not the plain value.
QStringList rowValues(const QString& name)
{
    return test::rowTexts(QStringLiteral("SELECT SettingValue FROM Settings WHERE SettingName = ?"), [](const QSqlQuery& q) { return q.value(0).toString(); }, {name});
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives empty bytes, which is why the password test checks
    // isEmpty before trusting a negative search.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True when the text is in the bytes in any of the encodings the database
// or the log could use.
bool holds(const QByteArray& bytes, const QString& text)
{
    // The text's UTF-16 code units in host byte order, two bytes each; for "ab" that is four
    // bytes.
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes.contains(text.toUtf8()) || bytes.contains(utf16) || bytes.contains(text.toUtf8().toBase64());
}

// A program folder of its own; msgs records the boxes shown.
struct Fixture {
    // Declared before msgs, so it is built first and destroyed last.
    test::ProgramFolder folder;
    test::MessageScope msgs;
};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // EmailTarget and ArchiveEmailTarget each exist once with an empty value, and no SMTP row
    // exists until one is saved.
    void builtInRowsHoldNoAddress()
    {
        test::ProgramFolder folder;
        test::MessageScope msgs;
        for (const QString& name : {QStringLiteral("EmailTarget"), QStringLiteral("ArchiveEmailTarget")}) {
            QCOMPARE(rowCount(name), 1);
            // Nothing is sent anywhere the user did not name.
            QCOMPARE(GetSetting(name), QString());
        }
        QCOMPARE(rowCount(QStringLiteral("SmtpServer")) + rowCount(QStringLiteral("SmtpSender")) +
                     rowCount(QStringLiteral("SmtpPassword")),
                 0);
        QVERIFY(msgs->shown.isEmpty());
    }

    void missingSettingReadsEmptyAndAddsNoRow()
    {
        Fixture f;
        // Counted before the reads, so any row a read added would change the total.
        const int before = rowCount();
        for (const QString& name : {QStringLiteral("SmtpServer"), QStringLiteral("SmtpPassword")}) {
            const QString v = GetSetting(name);
            QVERIFY(v.isEmpty());
        }
        QCOMPARE(rowCount(), before);
        QVERIFY(f.msgs->shown.isEmpty());
    }

    void savingTwiceKeepsOneRow()
    {
        Fixture f;
        SaveSetting(QStringLiteral("SmtpServer"), QStringLiteral("mail.example.org"));
        QCOMPARE(rowCount(QStringLiteral("SmtpServer")), 1);
        const QString key = db::scalar(QStringLiteral("SELECT gSettingsKey FROM Settings WHERE SettingName = 'SmtpServer'"))
                                .toString();
        // A key in braces, uppercase hex grouped 8-4-4-4-12; the second save must keep this same
        // key, showing the row is updated in place.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                     .match(key)
                     .hasMatch(),
                 qPrintable(key));
        SaveSetting(QStringLiteral("SmtpServer"), QStringLiteral("smtp.example.net"));
        QCOMPARE(rowCount(QStringLiteral("SmtpServer")), 1);
        QCOMPARE(db::scalar(QStringLiteral("SELECT gSettingsKey FROM Settings WHERE SettingName = 'SmtpServer'")).toString(),
                 key);
        QCOMPARE(GetSetting(QStringLiteral("SmtpServer")), QStringLiteral("smtp.example.net"));
        QVERIFY(f.msgs->shown.isEmpty());
    }

    void valuesComeBackExactly_data()
    {
        QTest::addColumn<QString>("value");
        // Quotes and the SQL text show values are bound, outer blanks that nothing is trimmed, and
        // 50 characters is the longest value still accepted.
        QTest::newRow("apostrophes") << "O'Neil's 'box'";
        QTest::newRow("outer blanks") << "  spaced  ";
        QTest::newRow("empty") << "";
        QTest::newRow("50 characters") << QString(50, QLatin1Char('x'));
        QTest::newRow("SQL text") << "x'); DROP TABLE Settings; --";
        QTest::newRow("letter case") << "MiXeD@Example.ORG";
    }
    void valuesComeBackExactly()
    {
        QFETCH(QString, value);
        Fixture f;
        SaveSetting(QStringLiteral("SmtpSender"), value);
        QCOMPARE(GetSetting(QStringLiteral("SmtpSender")), value);
        // For a plain setting the column holds the value exactly as given.
        QCOMPARE(rowValues(QStringLiteral("SmtpSender")), QStringList{value});
        QVERIFY(f.msgs->shown.isEmpty());
    }

    void otherLetterCaseFindsTheRow()
    {
        Fixture f;
        // Saved under a lowercase name; the built-in row keeps its spelling EmailTarget and gets
        // the value, and no second row is added.
        SaveSetting(QStringLiteral("emailtarget"), QStringLiteral("results@example.org"));
        QCOMPARE(rowCount(QStringLiteral("EmailTarget")), 1);
        QCOMPARE(rowValues(QStringLiteral("EmailTarget")), QStringList{QStringLiteral("results@example.org")});
        QCOMPARE(GetSetting(QStringLiteral("EMAILTARGET")), QStringLiteral("results@example.org"));
        QVERIFY(f.msgs->shown.isEmpty());
    }

    void bothRowsOfOneNameAreUpdated()
    {
        Fixture f;
        // Two rows whose names differ only in case, written past SaveSetting; the values follow
        // the column order key, name, value.
        db::exec(QStringLiteral("INSERT INTO Settings VALUES ('{00000000-0000-0000-0000-00000000000A}', 'SmtpServer', 'first')"));
        db::exec(QStringLiteral("INSERT INTO Settings VALUES ('{00000000-0000-0000-0000-00000000000B}', 'smtpserver', 'second')"));
        // Whichever case-blind match the database returns first is what GetSetting must answer;
        // the test does not fix which row that is.
        const QString firstReturned =
            db::scalar(QStringLiteral("SELECT SettingValue FROM Settings WHERE SettingName = 'SmtpServer' COLLATE NOCASE"))
                .toString();
        QCOMPARE(GetSetting(QStringLiteral("SmtpServer")), firstReturned);
        // Every matching row takes the new value, so both rows read "both" and neither is removed.
        SaveSetting(QStringLiteral("SmtpServer"), QStringLiteral("both"));
        QCOMPARE(rowCount(QStringLiteral("SmtpServer")), 2);
        QCOMPARE(test::countOf(QStringLiteral("SELECT count(*) FROM Settings WHERE SettingValue = 'both'")), 2);
        QVERIFY(f.msgs->shown.isEmpty());
    }

    // The 50 characters hold for what the user gives, secret or not.
    void overlongValueIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "SmtpServer";
        QTest::newRow("secret") << "SmtpPassword";
    }
    void overlongValueIsRefused()
    {
        QFETCH(QString, name);
        Fixture f;
        const QString old = QStringLiteral("Earlier-Value-7");
        SaveSetting(name, old);
        // Counted after the first save, so the refused save must leave the total unchanged.
        const int rows = rowCount();
        // "Refused-" is 8 characters plus 43, giving 51, one over the limit.
        const QString tooLong = QStringLiteral("Refused-") + QString(43, QLatin1Char('q'));
        QCOMPARE(tooLong.size(), 51);
        SaveSetting(name, tooLong);
        QCOMPARE(f.msgs->shown.size(), 1);
        QCOMPARE(f.msgs->shown[0].title, QStringLiteral("Application Error"));
        // The prompt opens with the module and procedure but must not repeat the refused value.
        QVERIFY(f.msgs->shown[0].prompt.startsWith(QStringLiteral("Error in Module modVorlane Procedure SaveSetting\r\n")));
        QVERIFY(!f.msgs->shown[0].prompt.contains(QStringLiteral("Refused")));
        QCOMPARE(GetSetting(name), old);
        QCOMPARE(rowCount(), rows);
        const QByteArray log = fileBytes(ErrorLogPath());
        QVERIFY(log.contains("SaveSetting"));
        // Searched in UTF-8, UTF-16 and Base64, so the log may name the procedure but neither the
        // new value nor the kept one.
        QVERIFY(!holds(log, tooLong) && !log.contains("Refused") && !holds(log, old));
    }

    void failingReadIsReportedAndAnswersEmpty()
    {
        Fixture f;
        SaveSetting(QStringLiteral("SmtpServer"), QStringLiteral("mail.example.org"));
        // Removing the table makes the read fail; the answer is empty with one box, not a stale
        // value.
        db::exec(QStringLiteral("DROP TABLE Settings"));
        QCOMPARE(GetSetting(QStringLiteral("SmtpServer")), QString());
        QCOMPARE(f.msgs->shown.size(), 1);
        QVERIFY(f.msgs->shown[0].prompt.startsWith(QStringLiteral("Error in Module modVorlane Procedure GetSetting\r\n")));
    }

    void passwordIsSealedAtRest()
    {
        Fixture f;
        // "horse" is searched for later as a plain fragment of this password, so any leak of it
        // shows.
        const QString password = QStringLiteral("Tr0ub4dor&3-horse");
        SaveSetting(QStringLiteral("SmtpPassword"), password);
        QCOMPARE(GetSetting(QStringLiteral("SmtpPassword")), password);
        QCOMPARE(GetSetting(QStringLiteral("smtppassword")), password);
        QVERIFY(f.msgs->shown.isEmpty());

        // A second, longer password replaces the first completely.
        const QString second = QStringLiteral("\u00e9\u00e8-") + QString(47, QChar(0x263A));
        QCOMPARE(second.size(), 50);
        SaveSetting(QStringLiteral("SmtpPassword"), second);
        QCOMPARE(GetSetting(QStringLiteral("SmtpPassword")), second);
        // Going back to the shorter password must leave nothing of the longer one behind.
        SaveSetting(QStringLiteral("SmtpPassword"), password);
        QCOMPARE(GetSetting(QStringLiteral("SmtpPassword")), password);
        QCOMPARE(rowCount(QStringLiteral("SmtpPassword")), 1);
        QVERIFY(f.msgs->shown.isEmpty());

        // Every stored row fits its column; none holds the password.
        QSqlQuery q = db::exec(QStringLiteral("SELECT SettingName, SettingValue FROM Settings"));
        // The sealed password, like every other value, still fits 50 characters.
        while (q.next()) {
            QVERIFY(q.value(0).toString().size() <= 50);
            QVERIFY(q.value(1).toString().size() <= 50);
            QVERIFY(!q.value(1).toString().contains(QStringLiteral("horse")));
        }
        // An error that names the setting must not carry the password either.
        SaveSetting(QStringLiteral("SmtpPassword"), password + QString(40, QLatin1Char('!')));
        QCOMPARE(f.msgs->shown.size(), 1);
        QVERIFY(!f.msgs->shown[0].prompt.contains(QStringLiteral("horse")));

        // Closed first so the database file is read with no connection left open on it.
        db::close();
        const QByteArray file = fileBytes(f.folder.databasePath());
        QVERIFY(!file.isEmpty());
        QVERIFY(!holds(file, password) && !file.contains("horse"));
        QVERIFY(!holds(file, second));
        const QByteArray log = fileBytes(ErrorLogPath());
        QVERIFY(!log.isEmpty());
        QVERIFY(!holds(log, password) && !log.contains("horse"));

        // The key is apart from the database, readable by its owner only.
        QFile key(secretstore::keyFilePath());
        QVERIFY(key.exists());
        QCOMPARE(key.size(), 32);
        // Any bit beyond owner read and write fails the comparison.
        QCOMPARE(key.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
    }

    // A key file that group or others may read (copied with a loose mode,
    // say) is closed to them before its key is used; the key still opens
    // the password.
    void looseKeyFileIsTightened_data()
    {
        QTest::addColumn<int>("mode");
        // Each mode opens the key to group or others in some way; after one read it must be
        // exactly 0600.
        QTest::newRow("readable by all") << 0644;
        QTest::newRow("group may write") << 0620;
        QTest::newRow("others may read") << 0604;
    }
    void looseKeyFileIsTightened()
    {
        QFETCH(int, mode);
        Fixture f;
        const QString password = QStringLiteral("correct-horse-battery");
        SaveSetting(QStringLiteral("SmtpPassword"), password);
        const QByteArray path = QFile::encodeName(secretstore::keyFilePath());
        // Loosened after the key exists, so the next read is what must tighten it.
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
        QCOMPARE(GetSetting(QStringLiteral("SmtpPassword")), password);
        struct stat st {};
        QCOMPARE(::stat(path.constData(), &st), 0);
        // Only the permission bits are compared; the file type bits are masked off.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QVERIFY(f.msgs->shown.isEmpty());
    }

    // The database on a machine without the key (a mailed or archived copy)
    // gives nothing away: the password reads as empty, with the error shown.
    void passwordWithoutItsKeyIsNotRead_data()
    {
        QTest::addColumn<bool>("otherKey");
        QTest::newRow("key missing") << false;
        QTest::newRow("another key") << true;
    }
    void passwordWithoutItsKeyIsNotRead()
    {
        QFETCH(bool, otherKey);
        Fixture f;
        const QString password = QStringLiteral("correct-horse-battery");
        SaveSetting(QStringLiteral("SmtpPassword"), password);
        QVERIFY(QFile::remove(secretstore::keyFilePath()));
        // Sealing anything after the removal writes a new, different key, so the stored password
        // meets a wrong key rather than none.
        if (otherKey)
            secretstore::seal(QStringLiteral("anything"));
        QCOMPARE(GetSetting(QStringLiteral("SmtpPassword")), QString());
        QCOMPARE(f.msgs->shown.size(), 1);
        QVERIFY(f.msgs->shown[0].prompt.startsWith(QStringLiteral("Error in Module modVorlane Procedure GetSetting\r\n")));
        QVERIFY(!f.msgs->shown[0].prompt.contains(QStringLiteral("horse")));
        // Entering it again works.
        f.msgs->clear();
        SaveSetting(QStringLiteral("SmtpPassword"), password);
        QCOMPARE(GetSetting(QStringLiteral("SmtpPassword")), password);
        QVERIFY(f.msgs->shown.isEmpty());
    }

    // What keeps a stored password from being opened is told without a box
    // and without the password: nothing stored or a password that opens
    // answer nothing.
    void secretProblemTellsWhyAPasswordCannotBeOpened_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("problem");
        // A null QString is the answer when there is no problem to report.
        QTest::newRow("none stored") << "none" << QString();
        QTest::newRow("opens") << "key" << QString();
        QTest::newRow("key missing") << "no key"
                                     << "The key file for stored passwords is missing. Enter the password again.";
        QTest::newRow("another key") << "other key"
                                     << "The stored password cannot be read with this program's key. Enter the "
                                        "password again.";
    }
    void secretProblemTellsWhyAPasswordCannotBeOpened()
    {
        QFETCH(QString, setup);
        QFETCH(QString, problem);
        Fixture f;
        const QString password = QStringLiteral("correct-horse-battery");
        if (setup != "none")
            SaveSetting(QStringLiteral("SmtpPassword"), password);
        if (setup == "no key" || setup == "other key")
            QVERIFY(QFile::remove(secretstore::keyFilePath()));
        if (setup == "other key")
            secretstore::seal(QStringLiteral("anything"));
        // Only text comes back; no box may be shown, as the last check requires.
        const QString answer = SecretSettingProblem(QStringLiteral("SmtpPassword"));
        QCOMPARE(answer, problem);
        QVERIFY(!answer.contains(QStringLiteral("horse")));
        QVERIFY(f.msgs->shown.isEmpty());
    }

    // Only a regular file serves as key file. Anything else in its place is
    // refused at once with the key file's message, also a link to a good key
    // and a named pipe that nobody writes to.
    void keyFileThatIsNoFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("link to a good key") << "link";
        QTest::newRow("folder") << "folder";
    }
    void keyFileThatIsNoFileIsRefused()
    {
        QFETCH(QString, kind);
        Fixture f;
        const QString password = QStringLiteral("correct-horse-battery");
        SaveSetting(QStringLiteral("SmtpPassword"), password);
        const QString path = secretstore::keyFilePath();
        // The real key bytes, kept so the feeder thread can offer them through the pipe.
        const QByteArray key = fileBytes(path);
        QCOMPARE(key.size(), 32);
        // The real key moves aside; in the link case a symbolic link at the old path points to
        // this good copy.
        const QString copy = path + QStringLiteral(".copy");
        QVERIFY(QFile::rename(path, copy));
        const QByteArray name = QFile::encodeName(path);
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(copy, path));
        else
            QCOMPARE(::mkdir(name.constData(), 0700), 0);

        // Should the reading wait on the pipe after all, the key arrives
        // through it after a while, and the password read shows the fault.
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        // Returns at once when the read has finished or the path is no pipe; only a read still
        // waiting on the pipe after 20 seconds gets the key written to it, so the test ends
        // instead of hanging.
        std::thread feeder([&] {
            std::unique_lock<std::mutex> lock(m);
            if (cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; }) || kind != QLatin1String("pipe"))
                return;
            // With O_NONBLOCK, opening a pipe for writing fails when no reader holds it, so this
            // thread cannot block itself.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t n = ::write(fd, key.constData(), size_t(key.size()));
                ::close(fd);
            }
        });
        const QString read = GetSetting(QStringLiteral("SmtpPassword"));
        {
            // Set under the lock so the waiting predicate sees it, then notified below.
            std::lock_guard<std::mutex> lock(m);
            done = true;
        }
        cv.notify_all();
        // Joined before the checks, since the thread holds references to these locals.
        feeder.join();

        QCOMPARE(read, QString());
        QCOMPARE(f.msgs->shown.size(), 1);
        QVERIFY2(f.msgs->shown[0].prompt.contains(QStringLiteral("The key file for stored passwords cannot be read.")),
                 qPrintable(f.msgs->shown[0].prompt));
        QVERIFY(!f.msgs->shown[0].prompt.contains(QStringLiteral("horse")));
    }

    void passwordWrittenInTheClearIsNotAnswered()
    {
        Fixture f;
        // A value stored unsealed, written past SaveSetting; reading it must answer empty with a
        // box that does not echo it.
        db::exec(QStringLiteral("INSERT INTO Settings VALUES ('{00000000-0000-0000-0000-00000000000C}', "
                                "'SmtpPassword', 'plain-text')"));
        QCOMPARE(GetSetting(QStringLiteral("SmtpPassword")), QString());
        QCOMPARE(f.msgs->shown.size(), 1);
        QVERIFY(!f.msgs->shown[0].prompt.contains(QStringLiteral("plain-text")));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
