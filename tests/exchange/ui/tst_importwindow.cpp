// The wait window around Import Shoot and Import Shooter Update: it stands
// behind the replace question and is gone before the closing box. And what
// the open windows do when an import replaces a shoot.
#include "../../scoring/scoringfixture.h"
#include "common/commandtable.h"
#include "exchange/exchangefiles.h"
#include "exchange/ui/exchangeentries.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "registration/ui/registrationwindow.h"
#include "scoring/ui/scoringgridwindow.h"
#include "scoring/ui/scoringwindow.h"
#include "uitestsupport.h"
#include "windowopeners.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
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

// A second shoot, "Autumn Open", at the first one's range, with an agg of
// its own and shooter 102 registered in it.
struct OtherShoot {
    QString shoot = QStringLiteral("{5A000000-0000-0000-0000-000000000002}");
    QString agg = QStringLiteral("{5B000000-0000-0000-0000-000000000003}");
};
OtherShoot addOtherShoot()
{
    const OtherShoot o;
    db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, gRangeKey, gOrgKey, gRegionKey) "
                            "SELECT ?, 'Autumn Open', gRangeKey, gOrgKey, gRegionKey FROM Shoot WHERE gShootKey = ?"),
             {o.shoot, test::kShoot});
    db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) "
                            "VALUES (?, ?, '{59000000-0000-0000-0000-000000000001}', '2024-09-05', 5, 0)"),
             {o.agg, o.shoot});
    test::addShooter(QStringLiteral("102 - "), o.agg);
    return o;
}

// What the windows of the openers' table do when an import replaces the
// shoot they were opened on: the windows of that shoot close, the score
// windows and the shoot editor show the imported shoot, and the windows of
// no one shoot stay as they are.
enum class OnReplace { Closes, Follows, Stays };
const QMap<QString, OnReplace>& onReplace()
{
    static const QMap<QString, OnReplace> rows{
        {QStringLiteral("registration"), OnReplace::Closes},
        {QStringLiteral("flag sharing"), OnReplace::Closes},
        {QStringLiteral("bench assignment"), OnReplace::Closes},
        {QStringLiteral("target labels"), OnReplace::Closes},
        {QStringLiteral("cash option"), OnReplace::Closes},
        {QStringLiteral("teams"), OnReplace::Closes},
        {QStringLiteral("equipment list"), OnReplace::Closes},
        {QStringLiteral("report chooser"), OnReplace::Closes},
        {QStringLiteral("export shoot"), OnReplace::Closes},
        {QStringLiteral("shoot editor on a shoot"), OnReplace::Follows},
        {QStringLiteral("grid score window"), OnReplace::Follows},
        {QStringLiteral("one-competitor score window"), OnReplace::Follows},
        {QStringLiteral("shoot editor"), OnReplace::Stays},
        {QStringLiteral("organization editor"), OnReplace::Stays},
        {QStringLiteral("organization editor on a record"), OnReplace::Stays},
        {QStringLiteral("range editor"), OnReplace::Stays},
        {QStringLiteral("range editor on a record"), OnReplace::Stays},
        {QStringLiteral("shooter editor"), OnReplace::Stays},
        {QStringLiteral("shooter editor on a record"), OnReplace::Stays},
        {QStringLiteral("purge"), OnReplace::Stays},
        {QStringLiteral("settings"), OnReplace::Stays},
        {QStringLiteral("ftp"), OnReplace::Stays},
    };
    return rows;
}

// The openers of the windows that stay open on their own: the windows an
// import can find open. The main window is the frame the import runs from.
QMap<QString, test::WindowOpener> openWindowOpeners()
{
    QMap<QString, test::WindowOpener> out;
    for (const test::WindowOpener& o :
         test::windowOpeners({test::kShoot, test::kAgg, test::shooterKey(101),
                              QStringLiteral("{5D000000-0000-0000-0000-000000000001}"),
                              QStringLiteral("{5F000000-0000-0000-0000-000000000001}")}))
        if (!o.modal && o.worked && o.form != QLatin1String("frmMain"))
            out.insert(o.row, o);
    return out;
}

// The texts a window shows: its caption, its labels and its boxes.
QStringList shownTexts(const QWidget* window)
{
    QStringList out{window->windowTitle()};
    for (const QLabel* l : window->findChildren<QLabel*>())
        out << l->text();
    for (const QLineEdit* e : window->findChildren<QLineEdit*>())
        out << e->text();
    return out;
}

bool showsText(const QWidget* window, const QString& text)
{
    const QStringList texts = shownTexts(window);
    return std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.contains(text); });
}

bool isOpen(const QPointer<QWidget>& w)
{
    return w && forms::loaded().contains(w.data()) && w->isVisible();
}

} // namespace

class TestImportWindow : public test::FreshFolderTest {
    Q_OBJECT
    void stopEach() override
    {
        test::deleteLoadedWindows();
        FreshFolderTest::stopEach();
    }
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

    // Every window the user can leave open, each opened as the program opens
    // it, while two exported shoots are imported again over themselves: the
    // import of the other shoot leaves the window as it was; the import of
    // its own shoot closes it, with a box that names it, or it shows the
    // shoot as the file has it.
    void everyWindowAnswersAReplacingImport_data()
    {
        QTest::addColumn<QString>("row");
        for (const QString& row : openWindowOpeners().keys())
            QTest::newRow(qPrintable(row)) << row;
    }
    void everyWindowAnswersAReplacingImport()
    {
        QFETCH(QString, row);
        const auto known = onReplace().constFind(row);
        if (known == onReplace().cend())
            QFAIL("A window this test does not know: tell onReplace() whether it closes, follows or stays.");
        const OnReplace expected = *known;
        const test::WindowOpener opener = openWindowOpeners().value(row);

        test::fillWindowsShoot();
        // The bench counts a shoot set up by the program has.
        db::exec(QStringLiteral("UPDATE \"Range\" SET Benches = 10"));
        db::exec(QStringLiteral("UPDATE Shoot SET Benches = 10"));
        const OtherShoot other = addOtherShoot();
        QTemporaryDir files;
        const QString springFile = files.filePath(QStringLiteral("spring.vnl"));
        const QString autumnFile = files.filePath(QStringLiteral("autumn.vnl"));
        QString error;
        QVERIFY2(exchange::bExportShoot(springFile, test::kShoot, error), qPrintable(error));
        QVERIFY2(exchange::bExportShoot(autumnFile, other.shoot, error), qPrintable(error));
        // Renamed after the export: a window that shows the imported shoot
        // shows the file's name again.
        db::exec(QStringLiteral("UPDATE Shoot SET ShootName = 'Spring Open Changed' WHERE gShootKey = ?"),
                 {test::kShoot});

        test::MessageScope msgs;
        const auto titles = [&] { return msgs->titles().join(QLatin1Char('|')); };
        opener.open();
        const QPointer<QWidget> window = forms::find(opener.form);
        QVERIFY(isOpen(window));
        QCOMPARE(titles(), QString());
        const QString caption = window->windowTitle();
        const auto showsChangedName = [&] { return showsText(window, QStringLiteral("Spring Open Changed")); };
        if (expected == OnReplace::Follows)
            QVERIFY2(showsChangedName(), qPrintable(shownTexts(window).join(QLatin1Char('|'))));
        const QStringList shownBefore = shownTexts(window);

        Entries e;
        fillExchangeEntries(e);
        const QString replacedOnly = QStringLiteral("Shoot Data Already Exists|Import Complete");

        // The other shoot replaced: nothing of this window changes.
        msgs->clear();
        msgs->answer(true);
        QVERIFY(e.bImportShoot(autumnFile, error));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(titles(), replacedOnly);
        QVERIFY(isOpen(window));
        QCOMPARE(shownTexts(window), shownBefore);

        // Its own shoot replaced.
        msgs->clear();
        msgs->answer(true);
        QVERIFY(e.bImportShoot(springFile, error));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        switch (expected) {
        case OnReplace::Closes:
            QVERIFY(!isOpen(window));
            QCOMPARE(titles(), replacedOnly + QStringLiteral("|Shoot Windows Closed"));
            QVERIFY2(msgs->shown.last().prompt.contains(QStringLiteral(":\r\n\r\n") + caption +
                                                        QStringLiteral("\r\n\r\nOpen them again")),
                     qPrintable(msgs->shown.last().prompt));
            break;
        case OnReplace::Follows:
            QVERIFY(isOpen(window));
            QCOMPARE(titles(), replacedOnly);
            QVERIFY2(!showsChangedName(), qPrintable(shownTexts(window).join(QLatin1Char('|'))));
            QVERIFY(showsText(window, QStringLiteral("Spring Open")));
            break;
        case OnReplace::Stays:
            QVERIFY(isOpen(window));
            QCOMPARE(titles(), replacedOnly);
            break;
        }
        test::deleteLoadedWindows();
    }

    // A shoot exported, then changed here, then imported again over itself
    // while a score window is open on it: the window shows the imported
    // rows, or is closed with a word when its agg is gone.
    void replacingImportReachesTheOpenWindows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("grid score window") << "grid";
        QTest::newRow("one-competitor score window") << "one";
        QTest::newRow("grid score window on an agg the file lacks") << "gone";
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
        } else {
            One::ShowForm(test::kAgg);
            QVERIFY(One::instance());
            grid = One::instance()->findChild<DbGrid*>();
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
        }
        // The rows stored are the file's.
        QCOMPARE(db::scalar(QStringLiteral("SELECT Match1 FROM Matches WHERE gAggKey = ? AND gShooterKey = ?"),
                            {test::kAgg, test::shooterKey(101)})
                     .toDouble(),
                 0.3);
        test::deleteLoadedWindows();
    }

    // A replacing import of one shoot leaves the registration window on
    // another shoot open, and the Comp No being typed in its agg details is
    // stored.
    void replacingImportLeavesOtherShootsWindows()
    {
        test::fillShoot(5, 100, false, {"101 - ,0.300"});
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("spring.vnl"));
        QString error;
        QVERIFY2(exchange::bExportShoot(path, test::kShoot, error), qPrintable(error));
        const OtherShoot o = addOtherShoot();
        const QString& other = o.shoot;
        const QString& otherAgg = o.agg;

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
        installMessageService(previous);
        test::deleteLoadedWindows();
    }
};

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
