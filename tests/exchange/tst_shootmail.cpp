// The file names of a shoot's exported files and the texts of its e-mails.
#include "exchange/shootmail.h"
#include "platform/files.h"
#include "platform/version.h"

#include <QtTest>

using namespace vl;
using namespace vl::exchange;

class TestShootMail : public QObject {
    Q_OBJECT
private slots:
    void shootFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("ordinary") << "Spring Open 2024" << "Spring Open 2024";
        // Each row gives a shoot name and the file name it must become; the name is kept as typed
        // unless it has path, control or reserved characters, has nothing usable, or is too long.
        QTest::newRow("non-ASCII kept") << QString::fromUtf8("Fr\xc3\xbchling") << QString::fromUtf8("Fr\xc3\xbchling");
        QTest::newRow("apostrophe kept") << "O'Neil Cup" << "O'Neil Cup";
        // Each of the four dots and two slashes of "../../" becomes its own underscore, giving six
        // before the x.
        QTest::newRow("parent folders") << "../../x" << "______x";
        QTest::newRow("absolute") << "/etc/passwd" << "_etc_passwd";
        QTest::newRow("backslash") << "a\\b" << "a_b";
        // A name of only dots, or one that is empty or blank, falls back to "Shoot".
        QTest::newRow("dot dot") << ".." << "Shoot";
        QTest::newRow("dot") << "." << "Shoot";
        QTest::newRow("empty") << "" << "Shoot";
        QTest::newRow("blank") << "   " << "Shoot";
        QTest::newRow("control characters") << "a\nb\tc\x7f" << "a_b_c_";
        QTest::newRow("reserved characters") << "a:b*c?d\"e<f>g|h" << "a_b_c_d_e_f_g_h";
        // A 300-character name is cut to its first 240 characters.
        QTest::newRow("too long") << QString(300, 'a') << QString(240, 'a');
    }
    void shootFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        const QString got = ShootFileName(name);
        QCOMPARE(got, fileName);
        // Every expected name must also pass the safety check on its own.
        QVERIFY(IsSafeFileNameComponent(got));
        // Only the suffix's dot is replaced, since replace acts on the literal before the join, so
        // this checks that the name with the equipment suffix appended is still a safe component.
        QVERIFY(IsSafeFileNameComponent(got + QStringLiteral(" Equip.csv").replace('.', '_')));
    }

    void filesOfAShoot()
    {
        // The folder with and without a trailing slash must give the same paths, with no doubled
        // separator.
        for (const QString& folder : {QStringLiteral("/data/out"), QStringLiteral("/data/out/")}) {
            // "../Spring" becomes "___Spring" first, and every file name is built on that result.
            const ShootFiles f = ShootFilesIn(folder, QStringLiteral("../Spring"));
            QCOMPARE(f.exchangeFile, QStringLiteral("/data/out/___Spring.vnl"));
            QCOMPARE(f.resultsCsv, QStringLiteral("/data/out/___Spring.csv"));
            QCOMPARE(f.kelvoCsv, QStringLiteral("/data/out/___Spring_KELVO.csv"));
            QCOMPARE(f.equipmentCsv, QStringLiteral("/data/out/___Spring Equip.csv"));
        }
    }

    void mailTexts()
    {
        // The body names the program version as major.minor.revision, built here from the same
        // version calls.
        const QString version = QStringLiteral("%1.%2.%3").arg(version::major()).arg(version::minor()).arg(
            version::revision());
        QCOMPARE(ResultsMailSubject(QStringLiteral("Spring")), QStringLiteral("Match Results for Spring"));
        QCOMPARE(ArchiveMailSubject(QStringLiteral("Spring")), QStringLiteral("Archive Match Results for Spring"));
        // Paragraphs in the body are split by CRLF pairs.
        QCOMPARE(ResultsMailBody(QStringLiteral("Spring")),
                 "This email was sent by Vorlane Benchrest Scoring System Version " + version +
                     "\r\n\r\nAttached to this email are the match results for Spring\r\n\r\nDo not reply to this "
                     "email. The sending email address is not monitored for incoming traffic.");
    }

    void attachmentsInOrder()
    {
        const ShootFiles f = ShootFilesIn(QStringLiteral("/o"), QStringLiteral("S"));
        WrittenFiles w;
        // With a default WrittenFiles the equipment CSV is left out, and the other three come in a
        // fixed order.
        QCOMPARE(ResultsAttachments(f, w), QStringList({"/o/S.vnl", "/o/S.csv", "/o/S_KELVO.csv"}));
        w.equipmentCsv = true;
        // Once the equipment CSV is marked as written, it is added last.
        QCOMPARE(ResultsAttachments(f, w), QStringList({"/o/S.vnl", "/o/S.csv", "/o/S_KELVO.csv", "/o/S Equip.csv"}));
    }
};

QTEST_GUILESS_MAIN(TestShootMail)
#include "tst_shootmail.moc"
