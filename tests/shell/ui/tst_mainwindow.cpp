// The main window frame, its switches, the active shoot and window placement.
#include "../../scoring/scoringfixture.h"
#include "common/activeshoot.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/ui/qtmessages.h"
#include "scoring/ui/scoringwindow.h"
#include "setup/ui/orgwindow.h"
#include "setup/ui/rangewindow.h"
#include "setup/ui/shooterwindow.h"
#include "setup/ui/shootwindow.h"
#include "platform/ui/accesskeys.h"
#include "platform/ui/dialoghook.h"
#include "shell/ui/mainwindow.h"
#include "mainwindowfixture.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <QToolBar>
#include <QToolButton>

using namespace vl;

namespace {

// Expected state of one menu entry: its object name, its caption with any & access marker, and
// whether it is visible. Visible defaults to true, so only the hidden entries in menuTree pass
// false.
struct Item {
    QString name;
    QString caption;
    bool visible = true;
};

// The menu bar, top to bottom.
const QList<QPair<Item, QList<Item>>>& menuTree()
{
    // Built once on first call and shared by every later call. Each pair is a top-level menu and
    // its entries in display order. mnuScoring1 pairs with an empty list because that top-level
    // action has no submenu.
    static const QList<QPair<Item, QList<Item>>> tree{
        {{"mnuFile", "&File"}, {{"mnuFileCloseShoot", "&Close Shoot"}, {"mnuFileExit", "E&xit"}}},
        {{"mnuData", "Data"},
         {{"mnuExportShoot", "Export Shoot"},
          {"mnuImportShoot", "Import Shoot"},
          {"mnuExportShooters", "Export Shooters"},
          {"mnuImportShooterUpdate", "Import Shooter Update"},
          {"mnuEmailArchiveResults", "Email Archive Results"},
          {"mnuDataPurgeShootData", "&Purge Shoot Data"}}},
        {{"mnuEdit", "&Edit"},
         {{"mnuEditOrganization", "&Organization..."},
          {"mnuEditRange", "&Range..."},
          {"mnuEditShooter", "&Shooter..."},
          {"mnuSettings", "Se&ttings"}}},
        {{"mnuTools", "&Tools"},
         {{"mnuEquipmentList", "Equipment List"},
          {"mnuToolsTargetLabels", "&Target Labels..."},
          {"mnuToolsSynchronize", "&Synchronize Database", false}}},
        {{"mnuGames", "&Games"},
         {{"mnuCashOption", "&Cash Option"},
          {"mnuTeams", "&Teams"},
          {"mnuGamesGenerateShooterPoints", "&Generate Shooter Points", false}}},
        {{"mnuScoring1", "&Scoring for Old Farts"}, {}},
        {{"mnuHelp", "&Help"}, {{"mnuShootSetup", "Shoot &Setup Instructions", false}, {"mnuHelpAbout", "&About"}}},
    };
    return tree;
}

// kKeys and kCaptions are parallel lists: entry i of one belongs with entry i of the other. Both
// tests that loop over them index both with the same i, so the two lists must keep the same length
// and order. kKeys must also equal frmMain::toolbarKeys(), and that order is the expected
// left-to-right order of the buttons.
const QStringList kKeys{"SHOOT", "REGISTRATION", "FLAGSHARING", "ASSIGN", "SCORING", "REPORTS", "SHOOTER"};
const QStringList kCaptions{"Shoo&t...",      "&Registration...", "&Flag Sharing...", "Bench Assign...",
                            "Scoring...",     "Reports...",       "Shooter..."};

// Shoot keys inserted into the Shoot table by the active-shoot tests. activeShoot also passes
// kFall lowercased, to show that a lookup in a different case still finds the stored row.
const QString kSpring = QStringLiteral("{11111111-1111-1111-1111-111111111111}");
const QString kFall = QStringLiteral("{22222222-2222-2222-2222-222222222222}");

// Uses qFatal, which stops the whole test run instead of failing one check. Callers can therefore
// use the returned pointer without testing it for null.
QAction* item(frmMain& m, const char* name)
{
    QAction* a = m.menuItem(QString::fromLatin1(name));
    if (!a)
        qFatal("no menu item %s", name);
    return a;
}

} // namespace

class TestFrmMain : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and cleanup after it, including after a failed
    // one. Every test therefore starts and ends through the same fixture calls.
    void init() { test::startMainWindowTest(); }
    void cleanup() { test::endMainWindowTest(); }

    void testScreenIsConfigured()
    {
        // promptsAndCentring works out its expected positions from this 1920 by 1200 screen, so
        // both tests depend on this geometry.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1200));
    }

    void frameAtItsPlaceAndSize()
    {
        frmMain m;
        QCOMPARE(m.objectName(), QStringLiteral("frmMain"));
        QVERIFY(IsFormLoaded(QStringLiteral("frmMain")));
        QCOMPARE(mainWindow(), &m);
        QCOMPARE(m.windowTitle(), QStringLiteral("Vorlane 1.2.9"));
        // Integer division gives an expected size of 805 by 574.
        QCOMPARE(m.size(), QSize(12075 / 15, 8610 / 15));
        QCOMPARE(m.pos(), QPoint(0, 0));
        QVERIFY(qobject_cast<QMdiArea*>(m.centralWidget()));
        // The free function clientArea() and the member must return the same MDI area.
        QCOMPARE(clientArea(), m.clientArea());
    }

    // A child window standing past the client area's edges: the area shows
    // scroll bars and scrolls to every part of the child; a child that fits
    // leaves them off.
    void clientAreaScrollsToAChildPastItsEdge()
    {
        frmMain m;
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QMdiArea* area = m.clientArea();
        auto* child = new QWidget;
        auto* farCorner = new QPushButton(QStringLiteral("Far"), child);
        QMdiSubWindow* frame = area->addSubWindow(child);
        frame->show();
        // The frame is made 200 by 150 larger than the viewport. The button sits 80 in from the
        // child's right edge and 30 up from its bottom, so it lies beyond what the viewport shows
        // before any scrolling.
        frame->setGeometry(QRect(QPoint(0, 0), area->viewport()->size() + QSize(200, 150)));
        farCorner->setGeometry(child->width() - 80, child->height() - 30, 70, 24);
        // QTRY_VERIFY polls while events are processed, because the scroll bars only update after
        // the area relays out.
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
        QVERIFY(area->verticalScrollBar()->isVisible());
        // Maps the button's top-left corner into viewport coordinates and checks that its whole
        // rectangle lies inside the visible viewport.
        const auto shown = [&] {
            const QRect r(farCorner->mapTo(area->viewport(), QPoint()), farCorner->size());
            return area->viewport()->rect().contains(r);
        };
        QVERIFY(!shown());
        // Scrolling both bars to their maximum should bring the far corner into view.
        // processEvents lets the area move its subwindows before the check.
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QVERIFY(shown());
        // Shrunk to 200 by 150 and placed at the origin with both bars back at zero, the frame
        // fits the viewport, so both bars must disappear.
        frame->resize(200, 150);
        area->horizontalScrollBar()->setValue(0);
        area->verticalScrollBar()->setValue(0);
        frame->move(0, 0);
        QCoreApplication::processEvents();
        QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        // Deleting the subwindow also deletes the child widget and its button, because they are
        // its descendants.
        delete frame;
    }

    void menusInOrderWithCaptionsAndStates()
    {
        frmMain m;
        const QList<QAction*> top = m.menuBar()->actions();
        // The top-level actions must match menuTree one for one. Index i pairs each action with
        // its expected entry.
        QCOMPARE(top.size(), menuTree().size());
        for (int i = 0; i < top.size(); ++i) {
            const auto& [menu, items] = menuTree()[i];
            QCOMPARE(top[i]->objectName(), menu.name);
            QCOMPARE(top[i]->text(), menu.caption);
            // menuItem resolves top-level menus by name as well as their entries.
            QCOMPARE(m.menuItem(menu.name), top[i]);
            QVERIFY(top[i]->isEnabled());
            // A top-level action without a submenu yields an empty list, which must match the
            // empty entry list of mnuScoring1.
            const QList<QAction*> actions = top[i]->menu() ? top[i]->menu()->actions() : QList<QAction*>{};
            QCOMPARE(actions.size(), items.size());
            for (int j = 0; j < items.size(); ++j) {
                QCOMPARE(actions[j]->objectName(), items[j].name);
                QCOMPARE(actions[j]->text(), items[j].caption);
                QCOMPARE(actions[j]->isVisible(), items[j].visible);
                QCOMPARE(m.menuItem(items[j].name), actions[j]);
                // Every menu action must also be a QObject child of the window under the same
                // object name, so findChild reaches it.
                QCOMPARE(m.findChild<QAction*>(items[j].name), actions[j]);
            }
        }
        // With no shoot active, Close Shoot starts disabled. Generate Shooter Points also starts
        // disabled, because it is enabled only with the admin switch, as switches shows.
        QVERIFY(!item(m, "mnuFileCloseShoot")->isEnabled());
        QVERIFY(!item(m, "mnuGamesGenerateShooterPoints")->isEnabled());
        // An unknown name returns null from menuItem. Only the item() helper turns a missing name
        // into a fatal stop.
        QVERIFY(!m.menuItem(QStringLiteral("mnuNoSuchItem")));
    }

    void toolbarButtonsWithPictures()
    {
        frmMain m;
        QToolBar* bar = m.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        QVERIFY(bar);
        QCOMPARE(m.toolbar(), bar);
        QCOMPARE(frmMain::toolbarKeys(), kKeys);
        // All seven buttons share the toolbar's icon size of 64 by 64, and each icon must yield a
        // pixmap of that full size.
        QCOMPARE(bar->iconSize(), QSize(64, 64));
        for (int i = 0; i < kKeys.size(); ++i) {
            QToolButton* b = m.toolbarButton(kKeys[i]);
            QVERIFY(b);
            QCOMPARE(b->objectName(), kKeys[i]);
            QCOMPARE(b->parentWidget(), bar);
            QCOMPARE(b->text(), kCaptions[i]);
            QVERIFY(b->isEnabled());
            // The failure message names the key whose button has no icon.
            QVERIFY2(!b->icon().isNull(), qPrintable(kKeys[i]));
            QCOMPARE(b->icon().pixmap(64, 64).size(), QSize(64, 64));
        }
        // The file-transfer button is there but never shown.
        auto* ftp = m.findChild<QWidget*>(QStringLiteral("cmdFtp"));
        QVERIFY(ftp);
        m.show();
        // Visibility only means something after show(). The file-transfer button exists as a child
        // but stays hidden while the window is shown.
        QVERIFY(!ftp->isVisible());
        // Each x must be strictly greater than the previous one, so the buttons run left to right
        // in kKeys order. lastX starts at -1 so that a first button at x = 0 passes.
        int lastX = -1;
        for (const QString& key : kKeys) {
            QVERIFY(m.toolbarButton(key)->geometry().x() > lastX);
            lastX = m.toolbarButton(key)->geometry().x();
        }
        QVERIFY(m.toolbarButton(QStringLiteral("SHOOT"))->isVisible());
    }

    void accessKeysOfTheMenusWin()
    {
        frmMain m;
        // "&Registration..." keeps Alt+R; "Shoo&t..." and "&Flag Sharing..." would take the
        // access keys of Tools and File.
        QCOMPARE(m.toolbarButton(QStringLiteral("REGISTRATION"))->shortcut(), QKeySequence(Qt::ALT | Qt::Key_R));
        QVERIFY(m.toolbarButton(QStringLiteral("SHOOT"))->shortcut().isEmpty());
        QVERIFY(m.toolbarButton(QStringLiteral("FLAGSHARING"))->shortcut().isEmpty());
    }

    void toolbarClickNamesItsKey()
    {
        frmMain m;
        m.show();
        QStringList clicked;
        // Records every key carried by toolbarCommand. this is the context object, so the
        // connection ends when the test object goes away.
        connect(&m, &frmMain::toolbarCommand, this, [&](const QString& key) { clicked << key; });
        // One click must emit exactly one command, and its argument is the button's object name.
        QTest::mouseClick(m.toolbarButton(QStringLiteral("REPORTS")), Qt::LeftButton);
        QCOMPARE(clicked, QStringList{QStringLiteral("REPORTS")});
    }

    void switches_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("pictures");
        // commandLine is the raw command line. admin and pictures are the expected effects: points
        // menu shown and enabled, and toolbar icons present.
        QTest::newRow("none") << "" << false << true;
        QTest::newRow("admin in lower case") << "/admin" << true << true;
        // The /admin switch is matched without regard to case and anywhere in the text, even when
        // letters touch both of its ends. Without the slash, as in ADMIN, it does not count.
        QTest::newRow("admin inside other text") << "x/AdMiNy /skipsplash" << true << true;
        QTest::newRow("admin without the slash") << "ADMIN" << false << true;
        QTest::newRow("no pictures in lower case") << "/nopictures" << false << false;
        // Two switches written back to back with no space between them are both recognised.
        QTest::newRow("both") << "/NOPICTURES/ADMIN" << true << false;
    }

    void switches()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, admin);
        QFETCH(bool, pictures);
        // The command line is set before the window is built, so the window sees it while it is
        // being constructed.
        appenv::setCommandLine(commandLine);
        frmMain m;
        QAction* points = item(m, "mnuGamesGenerateShooterPoints");
        QCOMPARE(points->isVisible(), admin);
        QCOMPARE(points->isEnabled(), admin);
        for (int i = 0; i < kKeys.size(); ++i) {
            QToolButton* b = m.toolbarButton(kKeys[i]);
            // /nopictures removes only the icons; the captions stay the same as with pictures.
            QCOMPARE(!b->icon().isNull(), pictures);
            QCOMPARE(b->text(), kCaptions[i]);
        }
    }

    void activeShoot()
    {
        // The database rows used below are written after folder is created and checked. db::exec
        // binds the four values to the placeholders in order.
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName) VALUES (?, ?), (?, ?)"),
                 {kSpring, QStringLiteral("Spring Open"), kFall, QStringLiteral("Fall Classic")});
        // Every message shown while msgs is alive is recorded in msgs->shown. The final check uses
        // this to prove that no message appeared.
        test::MessageScope msgs;
        frmMain m;
        QAction* closeShoot = item(m, "mnuFileCloseShoot");
        QToolButton* reg = m.toolbarButton(QStringLiteral("REGISTRATION"));
        QToolButton* scoring = m.toolbarButton(QStringLiteral("SCORING"));

        // Made active: title, Close Shoot, and the two buttons enabled again.
        reg->setEnabled(false);
        scoring->setEnabled(false);
        SetActiveShoot(kSpring);
        QCOMPARE(gsActiveShootKey, kSpring);
        QCOMPARE(gsActiveShootName, QStringLiteral("Spring Open"));
        QCOMPARE(m.windowTitle(), QStringLiteral("Vorlane 1.2.9 - Shoot : Spring Open"));
        QVERIFY(closeShoot->isEnabled());
        QVERIFY(reg->isEnabled() && scoring->isEnabled());

        // Another shoot replaces it; the key is compared as the database compares it.
        SetActiveShoot(kFall.toLower());
        QCOMPARE(gsActiveShootKey, kFall);
        QCOMPARE(m.windowTitle(), QStringLiteral("Vorlane 1.2.9 - Shoot : Fall Classic"));
        QVERIFY(closeShoot->isEnabled());

        // The name is a copy: a rename shows only once the shoot is made active again.
        db::exec(QStringLiteral("UPDATE Shoot SET ShootName = 'Fall Final' WHERE gShootKey = ?"), {kFall});
        QCOMPARE(m.windowTitle(), QStringLiteral("Vorlane 1.2.9 - Shoot : Fall Classic"));
        SetActiveShoot(kFall);
        QCOMPARE(m.windowTitle(), QStringLiteral("Vorlane 1.2.9 - Shoot : Fall Final"));

        // A key that no longer exists leaves no shoot active; the toolbar is not touched.
        reg->setEnabled(false);
        SetActiveShoot(QStringLiteral("{99999999-9999-9999-9999-999999999999}"));
        QVERIFY(gsActiveShootKey.isEmpty());
        QVERIFY(gsActiveShootName.isEmpty());
        QCOMPARE(m.windowTitle(), QStringLiteral("Vorlane 1.2.9"));
        QVERIFY(!closeShoot->isEnabled());
        QVERIFY(!reg->isEnabled());
        QVERIFY(scoring->isEnabled());

        // An apostrophe in the key is only a value.
        SetActiveShoot(QStringLiteral("x' OR '1'='1"));
        QVERIFY(gsActiveShootKey.isEmpty());
        QVERIFY(msgs->shown.isEmpty());
    }

    void activeShootErrorIsReported()
    {
        test::ProgramFolder folder;
        db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName) VALUES (?, 'Spring Open')"), {kSpring});
        test::MessageScope msgs;
        frmMain m;
        SetActiveShoot(kSpring);
        // Dropping the table makes the second lookup fail inside the database rather than find
        // nothing.
        db::exec(QStringLiteral("DROP TABLE Shoot"));
        SetActiveShoot(kSpring);
        // Exactly one Application Error message is shown. Its prompt names the module and
        // procedure, uses \r\n before the error number, and contains the database's error text but
        // not the SQL statement.
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Application Error"));
        QVERIFY(msgs->shown[0].prompt.startsWith(
            QStringLiteral("Error in Module modVorlane Procedure SetActiveShoot\r\nError Number ")));
        QVERIFY(msgs->shown[0].prompt.contains(QStringLiteral("no such table: Shoot")));
        QVERIFY(!msgs->shown[0].prompt.contains(QStringLiteral("SELECT")));
        // After the error, the active shoot, Close Shoot and the title are all cleared, just as
        // for a key that does not exist.
        QVERIFY(gsActiveShootKey.isEmpty());
        QVERIFY(!item(m, "mnuFileCloseShoot")->isEnabled());
        QCOMPARE(m.windowTitle(), QStringLiteral("Vorlane 1.2.9"));
    }

    void closeShootUnloadsTheScoreAndRegistrationWindows()
    {
        test::ProgramFolder folder;
        db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName) VALUES (?, 'Spring Open')"), {kSpring});
        test::MessageScope msgs;
        frmMain m;
        m.show();
        SetActiveShoot(kSpring);
        QMap<QString, QPointer<QWidget>> windows;
        // Plain widgets registered under four form names. Close Shoot is expected to unload only
        // frmScoring and frmRegistration and to leave the other two open.
        for (const char* name : {"frmScoring", "frmRegistration", "frmScoring2", "frmFlagSharing"}) {
            auto* w = new QWidget;
            w->setObjectName(QString::fromLatin1(name));
            // forms::add registers the widget so that IsFormLoaded and Close Shoot can find it by
            // name. ShowChild places it in the client area.
            forms::add(w);
            ShowChild(w);
            // QPointer becomes null once its widget is deleted, and the checks after Close Shoot
            // rely on that.
            windows.insert(w->objectName(), w);
        }
        // Names are compared exactly.
        QVERIFY(!IsFormLoaded(QStringLiteral("frmscoring")));
        // SCORING is disabled beforehand, which shows that Close Shoot never re-enables it.
        m.toolbarButton(QStringLiteral("SCORING"))->setEnabled(false);

        item(m, "mnuFileCloseShoot")->trigger();
        // Widgets scheduled for deletion only go away when the DeferredDelete events are
        // delivered. The test flushes them before it reads the pointers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!windows["frmScoring"]);
        QVERIFY(!windows["frmRegistration"]);
        QVERIFY(windows["frmScoring2"]);
        QVERIFY(windows["frmFlagSharing"]);
        QVERIFY(gsActiveShootKey.isEmpty());
        QCOMPARE(m.windowTitle(), QStringLiteral("Vorlane 1.2.9"));
        QVERIFY(!item(m, "mnuFileCloseShoot")->isEnabled());
        QVERIFY(!m.toolbarButton(QStringLiteral("SCORING"))->isEnabled());

        // With nothing open only the active shoot is cleared.
        SetActiveShoot(kSpring);
        item(m, "mnuFileCloseShoot")->trigger();
        QVERIFY(gsActiveShootKey.isEmpty());
        QVERIFY(windows["frmScoring2"]);
        QVERIFY(msgs->shown.isEmpty());
    }

    // A one-competitor score window that cannot close (a box typed is no
    // group) stays open with the warning, and the shoot stays active;
    // mended, Close Shoot closes both.
    void closeShootKeepsTheShootOfAScoreWindowThatStays()
    {
        test::ProgramFolder folder;
        test::fillShoot(2, 100, false, {"101 - ,0.1", "102 - "});
        test::MessageScope msgs;
        frmMain m;
        m.show();
        SetActiveShoot(test::kShoot);
        const QString title = QStringLiteral("Vorlane 1.2.9 - Shoot : Spring Open");
        QCOMPARE(m.windowTitle(), title);
        frmScoring::ShowForm(test::kAgg);
        QPointer<frmScoring> w = frmScoring::instance();
        QVERIFY(w);
        QLineEdit* box = w->matchBox(1);
        box->setFocus();
        // 1..2 is typed into the first match box, a value the score window refuses when it is
        // asked to close.
        QTest::keyClicks(box, QStringLiteral("1..2"));

        // Close Shoot gives up at the window that refuses. The window stays open, only the Invalid
        // Group warning appears, and the active shoot, the title and the Close Shoot item are all
        // left unchanged.
        item(m, "mnuFileCloseShoot")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w);
        QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Invalid Group")});
        QCOMPARE(gsActiveShootKey, test::kShoot);
        QCOMPARE(m.windowTitle(), title);
        QVERIFY(item(m, "mnuFileCloseShoot")->isEnabled());

        // With the box holding 0.2, the second Close Shoot closes the window and clears the shoot.
        // The value is saved as Match1 for shooter 102, which shows that box 1 belongs to that
        // shooter.
        box->setText(QStringLiteral("0.2"));
        item(m, "mnuFileCloseShoot")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(gsActiveShootKey.isEmpty());
        QCOMPARE(m.windowTitle(), QStringLiteral("Vorlane 1.2.9"));
        QCOMPARE(db::scalar(QStringLiteral("SELECT Match1 FROM Matches WHERE gShooterKey = ?"),
                            {test::shooterKey(102)})
                     .toDouble(),
                 0.2);
        // The single message counted here is the earlier warning; the successful close added none.
        QCOMPARE(msgs->shown.size(), 1);
    }

    void childWindowsOpenAtTheTopLeftOfTheClientArea()
    {
        frmMain m;
        m.show();
        auto* sized = new QWidget;
        sized->resize(300, 200);
        // ShowChild returns the MDI frame it created. The frame sits at the client area's origin
        // and keeps the widget at its own 300 by 200 size.
        QMdiSubWindow* frame = ShowChild(sized);
        QVERIFY(frame);
        QCOMPARE(frame->mdiArea(), m.clientArea());
        QCOMPARE(frame->pos(), QPoint(0, 0));
        QCOMPARE(sized->size(), QSize(300, 200));
        QVERIFY(sized->isVisible());
        // Shown a second time it stays in its frame.
        QCOMPARE(ShowChild(sized), frame);
        QCOMPARE(m.clientArea()->subWindowList().size(), 1);
    }

    void promptsAndCentring()
    {
        frmMain m;
        m.move(100, 50);
        m.show();
        QWidget prompt;
        // A prompt is placed relative to the main window's outer frame: 75 / 15 = 5 to the right
        // and 2025 / 15 = 135 down from its top-left corner.
        PlaceAsPrompt(&prompt);
        QCOMPARE(prompt.pos(), m.frameGeometry().topLeft() + QPoint(75 / 15, 2025 / 15));

        // Frameless, so the widget's position equals its outer position and the expected numbers
        // need no border allowance.
        QWidget small(nullptr, Qt::FramelessWindowHint);
        small.resize(400, 300);
        CenterForm(&small);
        // Centred on the 1920 by 1200 screen: ((1920 - 400) / 2, (1200 - 300) / 2) = (760, 450).
        QCOMPARE(small.pos(), QPoint((1920 - 400) / 2, (1200 - 300) / 2));

        QWidget wide(nullptr, Qt::FramelessWindowHint);
        wide.resize(2500, 300);
        CenterForm(&wide);
        // For a window wider than the screen, centring would give x = (1920 - 2500) / 2 = -290.
        // The expected x is 0, while y is still centred at 450.
        QCOMPARE(wide.pos(), QPoint(0, (1200 - 300) / 2));
    }

    // File > Exit asks each editor with changes once; No keeps the program
    // and the changes, Yes lets everything go.
    void exitAsksEachEditorOnceAndNoKeepsTheProgram()
    {
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        db::exec("INSERT INTO Range (gRangeKey, RangeName, City, State, Benches) "
                 "VALUES ('{11111111-0000-0000-0000-000000000001}', 'Hill', 'Ames', 'IA', 10)");
        // The window is created with new and watched through a QPointer, so the test can see when
        // it is deleted after a close answered with Yes.
        QPointer<frmMain> m = new frmMain;
        m->show();
        // The organisation window is opened but not edited. Only the edited range window is
        // expected to ask its question, once.
        frmOrg::ShowForm();
        QPointer<frmRange> range = test::showForm<frmRange>(QStringLiteral("{11111111-0000-0000-0000-000000000001}"));
        QVERIFY(range);
        auto* city = range->findChild<QLineEdit*>(QStringLiteral("txtCity"));
        city->setFocus();
        // Typing into the city field gives the range window an unsaved change.
        QTest::keyClicks(city, QStringLiteral("x"));
        test::MessageScope msgs;
        // The recorded answer to the next question is No.
        msgs->answer(false);
        m->menuItem(QStringLiteral("mnuFileExit"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // With No, exactly one Confirm Cancel question appears. The main window and the range
        // window stay open, the typed text remains and the database stays open.
        QCOMPARE(msgs->titles(), QStringList{"Confirm Cancel"});
        QCOMPARE(msgs->shown[0].prompt, QStringLiteral("Abandon Changes?"));
        QVERIFY(m && m->isVisible());
        QVERIFY(range && range->isVisible());
        QCOMPARE(city->text(), QStringLiteral("Amesx"));
        QVERIFY(db::isOpen());

        // With Yes, closing the window asks the same single question. Both windows are then
        // deleted and the database is closed. QTRY_VERIFY waits because the deletion may happen in
        // a later event.
        msgs->clear();
        msgs->answer(true);
        m->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(msgs->titles(), QStringList{"Confirm Cancel"});
        QTRY_VERIFY(!m);
        QVERIFY(!range);
        QVERIFY(!db::isOpen());
    }

    // The child windows of the main window: only Close (Search in the
    // shooter window) is a default button; no button becomes one by taking
    // the focus.
    void onlyTheDefaultButtonAnswersEnter()
    {
        test::ProgramFolder folder;
        QPointer<frmMain> m = new frmMain;
        m->show();
        frmOrg::ShowForm();
        frmRange::ShowForm();
        frmShooter::ShowForm();
        frmShoot::ShowForm();
        const QMap<QString, QString> defaults{{"frmOrg", "cmdClose"},
                                              {"frmRange", "cmdClose"},
                                              {"frmShooter", "cmdSearch"},
                                              {"frmShoot", "cmdClose"}};
        // Every push button of each form must have autoDefault off, so that taking the focus never
        // makes it the Enter button. isDefault must be set on the one named button only.
        for (auto it = defaults.begin(); it != defaults.end(); ++it) {
            QWidget* w = forms::find(it.key());
            QVERIFY2(w, qPrintable(it.key()));
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                const QString what = it.key() + QLatin1Char('.') + b->objectName();
                QVERIFY2(!b->autoDefault(), qPrintable(what));
                QCOMPARE(b->isDefault(), b->objectName() == it.value());
            }
        }
        delete m;
    }

    // Save greys out and the focus moves on to Delete: Enter there still
    // presses Close, never Delete.
    void enterOnAFocusedButtonPressesClose_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("organisation") << "frmOrg";
        QTest::newRow("range") << "frmRange";
    }
    void enterOnAFocusedButtonPressesClose()
    {
        QFETCH(QString, window);
        test::ProgramFolder folder;
        // An organisation and a range row exist, so both data rows open an existing record with a
        // txtCity field to edit.
        db::exec("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES ('{11111111-0000-0000-0000-000000000002}', 'K', "
                 "'Kelvo')");
        db::exec("INSERT INTO Range (gRangeKey, RangeName, City, State, Benches) "
                 "VALUES ('{11111111-0000-0000-0000-000000000001}', 'Hill', 'Ames', 'IA', 10)");
        QPointer<frmMain> m = new frmMain;
        m->show();
        if (window == QLatin1String("frmOrg"))
            frmOrg::ShowForm(QStringLiteral("{11111111-0000-0000-0000-000000000002}"));
        else
            frmRange::ShowForm(QStringLiteral("{11111111-0000-0000-0000-000000000001}"));
        QPointer<QWidget> w = forms::find(window);
        QVERIFY(w);
        auto* city = w->findChild<QLineEdit*>(QStringLiteral("txtCity"));
        city->setFocus();
        QTest::keyClicks(city, QStringLiteral("x"));
        auto* save = w->findChild<QPushButton*>(QStringLiteral("cmdSave"));
        save->setFocus();
        // Space presses the focused Save button. After saving, Save is expected to disable itself
        // while Delete stays enabled.
        QTest::keyClick(save, Qt::Key_Space);
        QVERIFY(!save->isEnabled());
        auto* del = w->findChild<QPushButton*>(QStringLiteral("cmdDelete"));
        QVERIFY(del->isEnabled());
        del->setFocus();
        test::MessageScope msgs;
        // Return pressed while Delete has the focus must not ask to delete. The window closing
        // instead shows that the default button, Close, acted. QTRY_VERIFY waits for the deferred
        // close.
        QTest::keyClick(del, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!msgs->anyTitled(QStringLiteral("Confirm Record Delete")));
        QTRY_VERIFY(!w);
        delete m;
    }

    // The real box of a delete question offers No as its default answer.
    void deleteQuestionDefaultsToNo()
    {
        // installMessageService returns the service it replaces, and that service is put back
        // afterwards so that later code keeps the recording service.
        auto previous = installMessageService(std::make_shared<QtMessageService>());
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // The callback runs on the next modal widget. It records the default button and then
        // presses Return, which answers with that default.
        test::onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
            QTest::keyClick(box, Qt::Key_Return);
        });
        const bool answer = AskDeleteYesNo(QStringLiteral("Delete Hill?"), QStringLiteral("Confirm Record Delete"));
        installMessageService(previous);
        QCOMPARE(defaultButton, QMessageBox::No);
        // The false answer confirms that Return chose No.
        QVERIFY(!answer);
    }

    // Every child window's access keys against the main window's: while the
    // focus is in the child, Alt and a key they share reach the child's own
    // control, and no menu of the main window opens or runs. With the main
    // window active its keys act.
    void childAccessKeysWinOverTheMainWindows()
    {
        test::ProgramFolder folder;
        installDialogHook([](const DialogRequest&) -> std::optional<QString> { return QString(); });
        test::MessageScope msgs;
        QPointer<frmMain> m = new frmMain;
        m->show();
        QVERIFY(QTest::qWaitForWindowActive(m));
        QSet<QChar> mainKeys;
        int menuEvents = 0;
        // Collects the access keys of the top-level menus. Any trigger, or any submenu starting to
        // open, counts as a menu event. A menu that starts to open is closed again through a
        // queued call.
        for (QAction* a : m->menuBar()->actions()) {
            if (QChar k = accesskeys::of(a->text()); !k.isNull())
                mainKeys.insert(k);
            connect(a, &QAction::triggered, this, [&] { ++menuEvents; });
            if (QMenu* menu = a->menu())
                connect(menu, &QMenu::aboutToShow, this, [&, menu] {
                    ++menuEvents;
                    QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
                });
        }
        // Toolbar buttons that have a shortcut add their caption's access key, and any
        // toolbarCommand counts as an event too.
        for (const QString& key : frmMain::toolbarKeys())
            if (QToolButton* b = m->toolbarButton(key); b && !b->shortcut().isEmpty())
                mainKeys.insert(accesskeys::of(b->text()));
        connect(m.data(), &frmMain::toolbarCommand, this, [&] { ++menuEvents; });

        int clashes = 0;
        for (const QString& name : {QStringLiteral("frmOrg"), QStringLiteral("frmRange"), QStringLiteral("frmShooter"),
                                    QStringLiteral("frmShoot")}) {
            if (name == QLatin1String("frmOrg"))
                frmOrg::ShowForm();
            else if (name == QLatin1String("frmRange"))
                frmRange::ShowForm();
            else if (name == QLatin1String("frmShooter"))
                frmShooter::ShowForm();
            else
                frmShoot::ShowForm();
            QWidget* w = forms::find(name);
            QVERIFY(w);
            // Every tab in turn, so that every access key is on show once.
            QList<QTabWidget*> tabs = w->findChildren<QTabWidget*>();
            // Only the first tab widget's pages are visited, and each page is made current in
            // turn.
            const int pages = tabs.isEmpty() ? 1 : tabs.first()->count();
            for (int page = 0; page < pages; ++page) {
                if (!tabs.isEmpty())
                    tabs.first()->setCurrentIndex(page);
                for (QChar key : mainKeys) {
                    // target returns the control in w that answers to key, or null when w does not
                    // use that key. Each key found counts as a clash.
                    QWidget* control = accesskeys::target(w, key);
                    if (!control)
                        continue;
                    ++clashes;
                    QLineEdit* box = w->findChild<QLineEdit*>();
                    // The focus goes to the first visible line edit, or to the control itself when
                    // there is none, so that the key press starts inside the child window.
                    QWidget* focus = box && box->isVisible() ? static_cast<QWidget*>(box) : control;
                    focus->setFocus();
                    QCOMPARE(accesskeys::childWindowOf(m->clientArea(), QApplication::focusWidget()), w);
                    auto* button = qobject_cast<QAbstractButton*>(control);
                    std::unique_ptr<QSignalSpy> clicked;
                    if (button)
                        clicked = std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
                    // The enabled state is read before the press: an enabled button must be
                    // clicked exactly once and a disabled one not at all. In both cases no menu
                    // event may occur.
                    const bool enabled = control->isEnabled();
                    const QString what = name + QStringLiteral(" Alt+") + key;
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key.unicode()), Qt::AltModifier);
                    QCoreApplication::processEvents();
                    QVERIFY2(menuEvents == 0, qPrintable(what));
                    if (clicked)
                        QVERIFY2(clicked->count() == (enabled ? 1 : 0), qPrintable(what));
                }
            }
        }
        QVERIFY(clashes > 0);
        // The children go without their closing questions.
        for (QWidget* w : forms::loaded()) {
            if (w == m)
                continue;
            if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                delete frame;
            else
                delete w;
        }
        QCoreApplication::processEvents();

        // The main window active: Alt+S runs "&Scoring for Old Farts".
        QSignalSpy scoring(m->menuItem(QStringLiteral("mnuScoring1")), &QAction::triggered);
        // With the children gone, Alt+S on the menu bar must trigger mnuScoring1 exactly once.
        // That menu has no submenu, so the key runs it directly.
        m->menuBar()->setFocus();
        QTest::keyClick(m->menuBar(), Qt::Key_S, Qt::AltModifier);
        QCOMPARE(scoring.count(), 1);
        installDialogHook({});
        delete m;
    }

    void realMessageBoxes_data()
    {
        // The message kind is carried as an int and converted back with MessageKind(kind).
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("pressYes");
        QTest::newRow("warning") << int(MessageKind::Warning) << false;
        QTest::newRow("information") << int(MessageKind::Information) << false;
        QTest::newRow("question, Yes") << int(MessageKind::Question) << true;
        QTest::newRow("question, No") << int(MessageKind::Question) << false;
    }

    void realMessageBoxes()
    {
        QFETCH(int, kind);
        QFETCH(bool, pressYes);
        auto previous = installMessageService(std::make_shared<QtMessageService>());
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QString title, text;
        test::onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            icon = box->icon();
            buttons = box->standardButtons();
            defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
            title = box->windowTitle();
            text = box->text();
            // Clicks Yes or No as the row asks when the box offers Yes; otherwise it clicks Ok.
            box->button(buttons & QMessageBox::Yes ? (pressYes ? QMessageBox::Yes : QMessageBox::No) : QMessageBox::Ok)
                ->click();
        });
        // answer starts as true, and only the question path changes it.
        bool answer = true;
        const QString prompt = QStringLiteral("Line one\r\nLine two");
        switch (MessageKind(kind)) {
        case MessageKind::Warning:
            ShowWarning(prompt, QStringLiteral("Title"));
            break;
        case MessageKind::Information:
            ShowInfo(prompt, QStringLiteral("Title"));
            break;
        default:
            answer = AskYesNo(prompt, QStringLiteral("Title"));
            break;
        }
        installMessageService(previous);
        QCOMPARE(title, QStringLiteral("Title"));
        // The \r\n in the prompt reaches the box as a single \n.
        QCOMPARE(text, QStringLiteral("Line one\nLine two"));
        if (MessageKind(kind) == MessageKind::Question) {
            QCOMPARE(icon, QMessageBox::Question);
            QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
            // A plain question defaults to Yes, unlike AskDeleteYesNo, which defaults to No.
            QCOMPARE(defaultButton, QMessageBox::Yes);
            QCOMPARE(answer, pressYes);
        } else {
            QCOMPARE(icon, MessageKind(kind) == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information);
            QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test. The moc include
// supplies the meta-object code that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_MAIN(TestFrmMain)
#include "tst_mainwindow.moc"
