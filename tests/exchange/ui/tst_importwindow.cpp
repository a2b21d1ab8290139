// The wait window around Import Shoot and Import Shooter Update: it stands
// behind the replace question and is gone before the closing box.
#include "common/commandtable.h"
#include "exchange/ui/exchangeentries.h"
#include "platform/ui/forms.h"
#include "uitestsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vl;

namespace {

QByteArray corpus(const char* name)
{
    QFile f(QStringLiteral(VORLANE_TESTS_DIR "/exchange/fuzz/corpus/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Notes for every box whether the wait window was on screen with it.
class WatchingMessages : public test::ScriptedMessages {
public:
    QStringList seen;
    bool show(MessageKind kind, const QString& prompt, const QString& title) override
    {
        seen << title + (IsFormLoaded(QStringLiteral("frmUserMsg")) ? QStringLiteral(" over the wait window")
                                                                       : QString());
        return ScriptedMessages::show(kind, prompt, title);
    }
};

} // namespace

class TestImportWindow : public test::FreshFolderTest {
    Q_OBJECT
private slots:
    void waitWindowClosesBeforeTheClosingBox_data()
    {
        QTest::addColumn<bool>("shootFile");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("seen");
        const QByteArray whole = corpus("whole.vnl");
        QTest::newRow("new shoot") << true << whole << QStringList{"Import Complete"};
        QTest::newRow("replaced shoot") << true << whole
                                        << QStringList{"Shoot Data Already Exists over the wait window",
                                                       "Import Complete"};
        QTest::newRow("refused file") << true << QByteArray(whole).replace("searchfields=gAggKey,", "searchfields=")
                                      << QStringList{"Application Error", "Error Importing Shoot Data"};
        QTest::newRow("wrong kind") << true << corpus("shooters.vns") << QStringList{"Invalid File Type"};
        QTest::newRow("shooter file") << false << corpus("shooters.vns") << QStringList{"Import Complete"};
    }
    void waitWindowClosesBeforeTheClosingBox()
    {
        QFETCH(bool, shootFile);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, seen);
        QTemporaryDir files;
        const QString path = files.filePath("offered");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        Entries e;
        fillExchangeEntries(e);
        auto msgs = std::make_shared<WatchingMessages>();
        const auto previous = installMessageService(msgs);
        QString error;
        if (QTest::currentDataTag() == QLatin1String("replaced shoot")) {
            e.bImportShoot(path, error);
            msgs->seen.clear();
            msgs->answer(true);
        }
        shootFile ? e.bImportShoot(path, error) : e.bImportShooterData(path, error);
        installMessageService(previous);
        QCOMPARE(msgs->seen, seen);
        QVERIFY(!IsFormLoaded(QStringLiteral("frmUserMsg")));
    }
};

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
