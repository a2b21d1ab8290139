/*
 * Checks how errors are reported: HandleError and Trap turn an error into a two-line entry in a
 * daily log file and, unless told not to, a message box that beeps, while LogError writes a single
 * stamped line and shows no box. Each test sets up its own program folder and a MessageScope. The
 * scope's shown list and beep count record the boxes, and readLog reads the file back. The message
 * helpers ShowWarning, ShowInfo and AskYesNo, and the trailing slash of GetAppPath, are checked in
 * the same way.
 */
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/messages.h"
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {
// Returns the whole log as text, or an empty string when the file cannot be opened, so the
// negative contains() checks also pass where no log was written.
QString readLog()
{
    QFile log(vl::ErrorLogPath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll());
}
} // namespace

using namespace vl;

class TestModError : public QObject {
    Q_OBJECT
private slots:
    void reportsNothingWithoutError()
    {
        test::ProgramFolder folder(test::ProgramFolder::Empty);
        test::MessageScope msgs;
        // A default ErrorInfo holds no pending error, so the call must neither show a box nor
        // create the log file.
        ErrorInfo none;
        HandleError(QStringLiteral("frmOrg"), QStringLiteral("cmdSave_Click"), none);
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(!QFile::exists(ErrorLogPath()));
    }

    void logsAndShowsTheTwoLines()
    {
        test::ProgramFolder folder(test::ProgramFolder::Empty);
        test::MessageScope msgs;
        ErrorInfo e{3021, QStringLiteral("No current record.")};
        HandleError(QStringLiteral("frmOrg"), QStringLiteral("cmdSave_Click"), e);
        // Reporting clears the error, which is what makes a second report of the same ErrorInfo do
        // nothing.
        QVERIFY(!e.pending());
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Application Error"));
        // The prompt is two lines joined by CRLF: the module and procedure first, then the number
        // and description.
        const QString text =
            QStringLiteral("Error in Module frmOrg Procedure cmdSave_Click\r\nError Number 3021 - No current record.");
        QCOMPARE(msgs->shown[0].prompt, text);
        QCOMPARE(msgs->beeps, 1);
        QFile log(ErrorLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(log.readAll());
        QVERIFY(content.endsWith(text + QStringLiteral("\r\n")));
        // Each entry is a 19-character stamp followed at once by the text and a CRLF. The stamp
        // dd-dd-dddd dd:dd:dd is 2+1+2+1+4+1+2+1+2+1+2 = 19 characters, so a file holding exactly
        // one entry has 19 + text + 2 characters.
        QCOMPARE(content.size(), 19 + text.size() + 2);
    }

    void logFileNameAndEntryForm()
    {
        test::ProgramFolder folder(test::ProgramFolder::Empty);
        test::MessageScope msgs;
        // The log is named after the program folder and today's date written as eight digits, year
        // first, with the .ERR extension.
        QCOMPARE(ErrorLogPath(), folder.path() + QStringLiteral("/vorlane_") +
                                     QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                     QStringLiteral(".ERR"));
        LogError(QStringLiteral("first"));
        LogError(QStringLiteral("second"));
        // Two entries, each ending in CRLF, split into three parts, and the last part is empty.
        const QStringList lines = readLog().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);
        const QRegularExpression stamp(QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d"));
        QVERIFY(stamp.match(lines[0]).hasMatch());
        // The text starts at index 19, right after the stamp, with no separator.
        QCOMPARE(lines[0].mid(19), QStringLiteral("first"));
        QCOMPARE(lines[1].mid(19), QStringLiteral("second"));
        QCOMPARE(lines[2], QString());
        // LogError writes only to the file and shows no box.
        QVERIFY(msgs->shown.isEmpty());
    }

    void reportsOfOneDayInOneFileInOrder()
    {
        test::ProgramFolder folder(test::ProgramFolder::Empty);
        test::MessageScope msgs;
        ErrorInfo a{3021, QStringLiteral("No current record.")};
        HandleError(QStringLiteral("frmOrg"), QStringLiteral("LoadData"), a);
        // A second call in the same procedure finds the error cleared.
        HandleError(QStringLiteral("frmOrg"), QStringLiteral("LoadData"), a);
        ErrorInfo b{-2147467259, QStringLiteral("Unspecified error")};
        // The trailing false keeps this report out of a box, but it is still logged.
        HandleError(QStringLiteral("modEditUtil"), QStringLiteral("SaveRecord"), b, false);
        // Every entry of one day goes to the same file.
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.ERR")}).size(), 1);
        const QStringList lines = readLog().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0].mid(19), QStringLiteral("Error in Module frmOrg Procedure LoadData"));
        QCOMPARE(lines[1], QStringLiteral("Error Number 3021 - No current record."));
        QCOMPARE(lines[2].mid(19), QStringLiteral("Error in Module modEditUtil Procedure SaveRecord"));
        QCOMPARE(lines[3], QStringLiteral("Error Number -2147467259 - Unspecified error"));
        // Only the shown report made a box.
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->beeps, 1);
    }

    void failingLogWriteStillShowsTheBox()
    {
        test::ProgramFolder folder(test::ProgramFolder::Empty);
        // A directory at the log path means the file cannot be opened for writing.
        QVERIFY(QDir().mkpath(ErrorLogPath()));
        test::MessageScope msgs;
        ErrorInfo e{75, QStringLiteral("Path/File access error")};
        HandleError(QStringLiteral("frmOrg"), QStringLiteral("cmdSave_Click"), e);
        // The failed write does not escape the call and does not leave the error pending. The box
        // still shows, and the directory is left in place.
        QVERIFY(!e.pending());
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].prompt,
                 QStringLiteral("Error in Module frmOrg Procedure cmdSave_Click\r\nError Number 75 - Path/File access error"));
        QVERIFY(QFileInfo(ErrorLogPath()).isDir());
    }

    void trapSkipsTheRestAndKeepsTheResult()
    {
        test::ProgramFolder folder(test::ProgramFolder::Empty);
        test::MessageScope msgs;
        int result = 0;
        bool rest = false;
        // Trap runs the body, catches the AppError that raise throws, reports it under the given
        // module and procedure, and returns false.
        const bool ok = Trap("modUtil", "Compute", [&] {
            result = 7;
            raise(err::Overflow, QStringLiteral("Overflow"));
            rest = true;
        });
        QVERIFY(!ok);
        // Work done before the raise stays, and the statement after it never runs, so rest stays
        // false.
        QCOMPARE(result, 7);
        QVERIFY(!rest);
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].prompt, QStringLiteral("Error in Module modUtil Procedure Compute\r\nError Number 6 - Overflow"));
        // A body that throws nothing makes Trap return true and adds no box.
        QVERIFY(Trap("modUtil", "Compute", [&] { result = 8; }));
        QCOMPARE(msgs->shown.size(), 1);
        // Number 0 never stands for a real error.
        Trap("modUtil", "Zero", [] { throw AppError(0, QStringLiteral("zero")); }, false);
        QVERIFY(!readLog().contains(QStringLiteral("Error Number 0 ")));
    }

    void databaseErrorCarriesNoStatementOrValue()
    {
        // Unlike the other tests, this folder is not Empty, and isValid must hold before the
        // database calls below.
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        test::MessageScope msgs;
        const QString key = QStringLiteral("{SECRET-KEY-VALUE}");
        // The first insert stores the key, so the same insert inside Trap breaks the unique
        // constraint.
        db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName) VALUES (?, 'x')"), {key});
        Trap("frmShoot", "cmdSave_Click", [&] {
            db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName) VALUES (?, 'x')"), {key});
        });
        QCOMPARE(msgs->shown.size(), 1);
        const QString prompt = msgs->shown[0].prompt;
        // The box keeps the database's own message but carries neither the statement text nor the
        // bound key, and the key stays out of the log as well.
        QVERIFY2(prompt.contains(QStringLiteral("UNIQUE constraint failed")), qPrintable(prompt));
        QVERIFY(!prompt.contains(QStringLiteral("INSERT")));
        QVERIFY(!prompt.contains(key));
        QVERIFY(!prompt.contains(QStringLiteral("Error Number 0 ")));
        QVERIFY(!readLog().contains(key));
    }

    void appPathEndsWithOneSlash_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        // Each row gives a folder and the path GetAppPath must return. One trailing slash is added
        // when it is missing and is never doubled, so the root stays a single slash.
        QTest::newRow("plain") << "/opt/vorlane" << "/opt/vorlane/";
        QTest::newRow("trailing slash") << "/opt/vorlane/" << "/opt/vorlane/";
        QTest::newRow("root") << "/" << "/";
    }

    void appPathEndsWithOneSlash()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        const QString before = appenv::programFolder();
        // The old folder is put back afterwards so that later tests see it again.
        appenv::setProgramFolder(folder);
        QCOMPARE(GetAppPath(), expected);
        appenv::setProgramFolder(before);
    }

    void messageBoxesBeepAndAnswer()
    {
        test::MessageScope msgs;
        ShowWarning(QStringLiteral("w"), QStringLiteral("W"));
        ShowInfo(QStringLiteral("i"), QStringLiteral("I"));
        // answer sets the reply that the next AskYesNo receives.
        msgs->answer(true);
        QVERIFY(AskYesNo(QStringLiteral("q"), QStringLiteral("Q")));
        msgs->answer(false);
        QVERIFY(!AskYesNo(QStringLiteral("q"), QStringLiteral("Q")));
        // Each of the four boxes, questions included, beeps once.
        QCOMPARE(msgs->beeps, 4);
        QCOMPARE(msgs->shown.size(), 4);
        QCOMPARE(msgs->shown[0].kind, MessageKind::Warning);
        QCOMPARE(msgs->shown[1].kind, MessageKind::Information);
        QCOMPARE(msgs->shown[2].kind, MessageKind::Question);
        QCOMPARE(msgs->shown[1].prompt, QStringLiteral("i"));
        QCOMPARE(msgs->shown[1].title, QStringLiteral("I"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestModError)
#include "tst_errorlog.moc"
