// The e-mail settings dialog: a stored password it cannot open is asked for
// again, and a database that cannot take the settings is said once, by the error report.
#include "common/secretstore.h"
#include "common/settings.h"
#include "exchange/ui/settingsdialog.h"
#include "platform/connection.h"
#include "databasewriteblock.h"
#include "uitestsupport.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vl;

namespace {

const QString kPassword = QStringLiteral("correct-horse-battery");

template <class T>
T* in(QWidget* w, const char* name)
{
    return test::child<T>(w, QString::fromLatin1(name));
}

QLineEdit* passwordBox()
{
    return in<QLineEdit>(frmSettings::instance(), "txtSmtpPassword");
}

} // namespace

class TestSettingsDialog : public test::FreshFolderTest {
    Q_OBJECT

    void stopEach() override
    {
        delete frmSettings::instance();
        FreshFolderTest::stopEach();
    }

private slots:
    // The database moved to a folder without its key file, or beside
    // another key: the dialog says the password must be entered again, and a
    // password typed then is stored and opens.
    void passwordThatCannotBeOpenedIsAskedForAgain_data()
    {
        QTest::addColumn<bool>("otherKey");
        QTest::newRow("key file missing") << false;
        QTest::newRow("another key") << true;
    }
    void passwordThatCannotBeOpenedIsAskedForAgain()
    {
        QFETCH(bool, otherKey);
        test::MessageScope msgs;
        SaveSetting(QStringLiteral("SmtpPassword"), kPassword);
        QVERIFY(QFile::remove(secretstore::keyFilePath()));
        if (otherKey)
            secretstore::seal(QStringLiteral("anything"));

        frmSettings::Show();
        QVERIFY(frmSettings::instance());
        QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Stored Password")});
        QVERIFY2(msgs->shown[0].prompt.endsWith(QStringLiteral("Enter the password again.")),
                 qPrintable(msgs->shown[0].prompt));
        QCOMPARE(msgs->shown[0].kind, MessageKind::Warning);
        QVERIFY(!msgs->shown[0].prompt.contains(QStringLiteral("horse")));
        QCOMPARE(passwordBox()->placeholderText(), QStringLiteral("(cannot be opened - type it again)"));
        QVERIFY(passwordBox()->text().isEmpty());

        msgs->clear();
        QTest::keyClicks(passwordBox(), QStringLiteral("new-secret"));
        in<QPushButton>(frmSettings::instance(), "OKButton")->click();
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->titles().join(QStringLiteral(", "))));
        QCOMPARE(GetSetting(QStringLiteral("SmtpPassword")), QStringLiteral("new-secret"));
        QTRY_VERIFY(!frmSettings::instance());

        frmSettings::Show();
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(passwordBox()->placeholderText(), QStringLiteral("(stored - type a new one to replace it)"));
    }

    void passwordThatOpensIsOfferedAsStored()
    {
        test::MessageScope msgs;
        frmSettings::Show();
        QCOMPARE(passwordBox()->placeholderText(), QStringLiteral("(none stored)"));
        delete frmSettings::instance();
        SaveSetting(QStringLiteral("SmtpPassword"), kPassword);
        frmSettings::Show();
        QCOMPARE(passwordBox()->placeholderText(), QStringLiteral("(stored - type a new one to replace it)"));
        QVERIFY(msgs->shown.isEmpty());
    }

    // Another program holding the write lock, or a database that can only be
    // read: the shared error report says so, and it is the only box; nothing
    // is saved, and the window closes as after any failure.
    void databaseThatCannotTakeTheSettings_data()
    {
        test::addDatabaseBlockRows();
    }
    void databaseThatCannotTakeTheSettings()
    {
        QFETCH(int, block);
        QFETCH(QString, words);
        test::MessageScope msgs;
        SaveSetting(QStringLiteral("SmtpServer"), QStringLiteral("mail.example.org"));
        frmSettings::Show();
        QVERIFY(frmSettings::instance());
        auto* server = in<QLineEdit>(frmSettings::instance(), "txtSmtpServer");
        server->selectAll();
        QTest::keyClicks(server, QStringLiteral("smtp.example.org"));

        {
            test::DatabaseWriteBlock blocked{test::DatabaseWriteBlock::Kind(block)};
            QVERIFY(blocked.ok());
            in<QPushButton>(frmSettings::instance(), "OKButton")->click();
        }
        QCOMPARE(msgs->titles(), QStringList{"Application Error"});
        QVERIFY2(msgs->shown[0].prompt.startsWith(QStringLiteral("Error in Module frmSettings Procedure OKButton_Click")),
                 qPrintable(msgs->shown[0].prompt));
        // The engine's own words, which the plain words quote in brackets.
        const QString engine = words.section(QLatin1Char('('), -1).chopped(2);
        QVERIFY2(msgs->shown[0].prompt.endsWith(engine), qPrintable(msgs->shown[0].prompt));
        QCOMPARE(GetSetting(QStringLiteral("SmtpServer")), QStringLiteral("mail.example.org"));
        QTRY_VERIFY(!frmSettings::instance());
    }
};

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
