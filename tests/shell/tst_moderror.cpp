/*
 * Tests HandleError, which with a default ErrorInfo shows nothing and writes no log. With an error
 * set, it clears the error, shows one "Application Error" message giving module, procedure, number
 * and description on two CRLF-separated lines, beeps once, and appends that same text to the error
 * log.
 */
#include "platform/appenv.h"
#include "shell/moderror.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>

using namespace vl;

class TestModError : public QObject {
    Q_OBJECT
private slots:
    void reportsNothingWithoutError()
    {
        // Each test starts from an empty program folder, so the error log cannot exist beforehand.
        test::ProgramFolder folder(test::ProgramFolder::Empty);
        test::MessageScope msgs;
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
        // HandleError clears the error it has reported.
        QVERIFY(!e.pending());
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Application Error"));
        const QString text =
            QStringLiteral("Error in Module frmOrg Procedure cmdSave_Click\r\nError Number 3021 - No current record.");
        QCOMPARE(msgs->shown[0].prompt, text);
        QCOMPARE(msgs->beeps, 1);
        QFile log(ErrorLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(log.readAll());
        QVERIFY(content.endsWith(text + QStringLiteral("\r\n")));
        // The log holds exactly one entry: 19 characters, then the message, then CRLF.
        QCOMPARE(content.size(), 19 + text.size() + 2);
    }
};

QTEST_MAIN(TestModError)
#include "tst_moderror.moc"
