// The wait window around Import Shoot and Import Shooter Update: it stands
// behind the replace question and is gone before the closing box.
#include "../../scoring/scoringfixture.h"
#include "common/commandtable.h"
#include "exchange/exchangefiles.h"
#include "exchange/ui/exchangeentries.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "registration/ui/registrationwindow.h"
#include "registration/ui/teamswindow.h"
#include "scoring/ui/scoringgridwindow.h"
#include "scoring/ui/scoringwindow.h"
#include "setup/ui/shootwindow.h"
#include "uitestsupport.h"

#include <QLineEdit>
#include <QTableView>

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

    // A shoot exported, then changed here, then imported again over itself
    // while windows are open on it: every one of them shows the imported
    // rows, or is closed with a word when what it showed is gone.
    void replacingImportReachesTheOpenWindows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("grid score window") << "grid";
        QTest::newRow("one-competitor score window") << "one";
        QTest::newRow("grid score window on an agg the file lacks") << "gone";
        QTest::newRow("shoot editor") << "editor";
        QTest::newRow("teams window") << "teams";
    }
    void replacingImportReachesTheOpenWindows()
    {
        QFETCH(QString, window);
        using Grid = frmScoring2;
        using One = frmScoring;
        test::fillShoot(5, 100, false, {"101 - ,0.300,0.300,0.300,0.300,0.300", "102 - ,0.200,0.200,0.200,0.200,0.200"});
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("spring.vnl"));
        QString error;
        QVERIFY2(exchange::bExportShoot(path, test::kShoot, error), qPrintable(error));

        // Changed after the export: other groups, another name, an agg more.
        db::exec(QStringLiteral("UPDATE Matches SET Match1 = 0.5, Agg = 0.34 WHERE gShooterKey = ?"),
                 {test::shooterKey(101)});
        db::exec(QStringLiteral("UPDATE Shoot SET ShootName = 'Spring Open Changed' WHERE gShootKey = ?"),
                 {test::kShoot});
        const QString extraAgg = QStringLiteral("{5B000000-0000-0000-0000-000000000009}");
        db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) "
                                "VALUES (?, ?, '{59000000-0000-0000-0000-000000000001}', '2024-06-06', 5, 0)"),
                 {extraAgg, test::kShoot});
        test::addShooter(QStringLiteral("101 - ,0.400"), extraAgg);

        auto msgs = std::make_shared<WatchingMessages>();
        const auto previous = installMessageService(msgs);
        DbGrid* grid = nullptr;
        if (window == "grid" || window == "gone") {
            Grid::ShowForm(window == "gone" ? extraAgg : test::kAgg);
            QVERIFY(Grid::instance());
            grid = Grid::instance()->grid();
        } else if (window == "one") {
            One::ShowForm(test::kAgg);
            QVERIFY(One::instance());
            grid = One::instance()->findChild<DbGrid*>();
        } else if (window == "teams") {
            frmTeams::ShowForm(test::kShoot);
            QVERIFY(IsFormLoaded(QStringLiteral("frmTeams")));
        } else {
            frmShoot::ShowForm(test::kShoot);
            QVERIFY(frmShoot::instance());
        }
        const int match1 = window == "one" ? -1 : Grid::matchColumn(1);
        if (grid && window != "one") {
            QCOMPARE(test::columnTexts(grid->view(1)->model(), match1).value(0),
                     window == "gone" ? QStringLiteral("0.400") : QStringLiteral("0.500"));
        }

        Entries e;
        fillExchangeEntries(e);
        msgs->answer(true); // replace the shoot
        QVERIFY(e.bImportShoot(path, error));
        installMessageService(previous);

        if (window == "grid") {
            QVERIFY(Grid::instance());
            grid = Grid::instance()->grid();
            QCOMPARE(test::columnTexts(grid->view(1)->model(), match1),
                     (QStringList{QStringLiteral("0.300"), QStringLiteral("0.200")}));
            QCOMPARE(test::columnTexts(grid->view(0)->model(), Grid::ColAgg),
                     (QStringList{QStringLiteral("0.3000"), QStringLiteral("0.2000")}));
            QCOMPARE(Grid::instance()->windowTitle(), QStringLiteral("Scoring Spring Open - Light Varmint"));
            QCOMPARE(msgs->seen, (QStringList{QStringLiteral("Shoot Data Already Exists over the wait window"),
                                              QStringLiteral("Import Complete")}));
        } else if (window == "one") {
            QVERIFY(One::instance());
            auto* box = One::instance()->matchBox(1);
            QCOMPARE(box->text(), QStringLiteral("0.300"));
            QCOMPARE(One::instance()->windowTitle(), QStringLiteral("Scoring Spring Open - Light Varmint"));
        } else if (window == "gone") {
            QTRY_VERIFY(!Grid::instance());
            QCOMPARE(msgs->seen.size(), 3);
            QCOMPARE(msgs->seen.last(), QStringLiteral("Shoot Windows Closed"));
            QVERIFY2(msgs->shown.last().prompt.contains(QStringLiteral("\r\n\r\nScoring Spring Open Changed - Light Varmint\r\n")),
                     qPrintable(msgs->shown.last().prompt));
        } else if (window == "teams") {
            QTRY_VERIFY(!IsFormLoaded(QStringLiteral("frmTeams")));
            QCOMPARE(msgs->seen.last(), QStringLiteral("Shoot Windows Closed"));
            QVERIFY2(msgs->shown.last().prompt.contains(QStringLiteral("\r\n\r\nShoot Teams")),
                     qPrintable(msgs->shown.last().prompt));
        } else {
            QVERIFY(frmShoot::instance());
            QCOMPARE(frmShoot::instance()->findChild<QLineEdit*>(QStringLiteral("txtShootName"))->text(),
                     QStringLiteral("Spring Open"));
        }
        // The rows stored are the file's.
        QCOMPARE(db::scalar(QStringLiteral("SELECT Match1 FROM Matches WHERE gAggKey = ? AND gShooterKey = ?"),
                            {test::kAgg, test::shooterKey(101)})
                     .toDouble(),
                 0.3);
        test::deleteLoadedWindows();
    }

    // A replacing import closes the windows on the shoot it replaced only:
    // the registration window on another shoot stays, and the Comp No being
    // typed in its agg details is stored; on the replaced shoot it closes,
    // and a box of its own names it.
    void replacingImportLeavesOtherShootsWindows()
    {
        test::fillShoot(5, 100, false, {"101 - ,0.300"});
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("spring.vnl"));
        QString error;
        QVERIFY2(exchange::bExportShoot(path, test::kShoot, error), qPrintable(error));
        const QString other = QStringLiteral("{5A000000-0000-0000-0000-000000000002}");
        const QString otherAgg = QStringLiteral("{5B000000-0000-0000-0000-000000000003}");
        db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, gRangeKey, gOrgKey, gRegionKey) "
                                "SELECT ?, 'Autumn Open', gRangeKey, gOrgKey, gRegionKey FROM Shoot WHERE gShootKey = ?"),
                 {other, test::kShoot});
        db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) "
                                "VALUES (?, ?, '{59000000-0000-0000-0000-000000000001}', '2024-09-05', 5, 0)"),
                 {otherAgg, other});
        test::addShooter(QStringLiteral("102 - "), otherAgg);

        auto msgs = std::make_shared<WatchingMessages>();
        const auto previous = installMessageService(msgs);
        frmRegistration::ShowForm(other);
        QVERIFY(frmRegistration::instance());
        DbGrid* details = frmRegistration::instance()->matchesGrid();
        QTableView* view = details->view(0);
        view->setFocus();
        QCOMPARE(details->col(), details->columnIndex(QStringLiteral("CompetitorNumber")));
        test::typeIntoCell(view, QStringLiteral("207"));
        QCOMPARE(db::scalar(QStringLiteral("SELECT CompetitorNumber FROM Matches WHERE gAggKey = ?"), {otherAgg}).toInt(),
                 102);

        Entries e;
        fillExchangeEntries(e);
        msgs->answer(true); // replace the shoot
        QVERIFY(e.bImportShoot(path, error));
        QVERIFY(frmRegistration::instance());
        QCOMPARE(frmRegistration::instance()->windowTitle(), QStringLiteral("Shoot Registration - Autumn Open"));
        QCOMPARE(msgs->titles(), (QStringList{QStringLiteral("Shoot Data Already Exists"), QStringLiteral("Import Complete")}));
        QCOMPARE(db::scalar(QStringLiteral("SELECT CompetitorNumber FROM Matches WHERE gAggKey = ?"), {otherAgg}).toInt(),
                 207);

        frmRegistration::ShowForm(test::kShoot);
        msgs->clear();
        msgs->answer(true);
        QVERIFY(e.bImportShoot(path, error));
        installMessageService(previous);
        QTRY_VERIFY(!frmRegistration::instance());
        QCOMPARE(msgs->titles().last(), QStringLiteral("Shoot Windows Closed"));
        QVERIFY2(msgs->shown.last().prompt.contains(QStringLiteral("\r\n\r\nShoot Registration - Spring Open\r\n")),
                 qPrintable(msgs->shown.last().prompt));
        QVERIFY(!msgs->shown.last().prompt.contains(QStringLiteral("Autumn")));
        test::deleteLoadedWindows();
    }
};

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
