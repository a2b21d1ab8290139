// The "Purge Shoot Data" window.
#include "../purgefixture.h"
#include "common/activeshoot.h"
#include "exchange/ui/purgewindow.h"
#include "platform/connection.h"
#include "platform/hourglass.h"
#include "platform/ui/forms.h"
#include "databasewriteblock.h"
#include "uitestsupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace vl;
using namespace vl::test::purge;

namespace {

// Each helper looks the window up again on every call, so after the window has closed, form() and
// anything built on it see a null window; closeButton and keys depend on that.
frmPurgeShootData* form()
{
    return frmPurgeShootData::instance();
}
QListWidget* list()
{
    return test::child<QListWidget>(form(), QStringLiteral("lstShoot"));
}
QPushButton* purgeButton()
{
    return test::child<QPushButton>(form(), QStringLiteral("cmdPurge"));
}
QString status()
{
    return test::child<QLabel>(form(), QStringLiteral("lblStatus"))->text();
}
// Item texts in list order, shown as "date - shoot name", which the tests compare whole against
// the lists they expect.
QStringList lines()
{
    QStringList out;
    for (int i = 0; i < list()->count(); ++i)
        out << list()->item(i)->text();
    return out;
}
// Clicks line i as the user would (a click toggles its selection).
void clickLine(int i)
{
    QListWidget* l = list();
    // The item rectangle is in viewport coordinates, so the click is sent to the viewport and not
    // to the list widget itself.
    const QRect r = l->visualItemRect(l->item(i));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
}

// Compared exactly, so the doubled "\r\n" breaks must stay as the window writes them.
const QString kQuestion = QStringLiteral("Purging shoot data will remove ALL registration and scoring data for the "
                                         "selected shoots.\r\n\r\nAre you sure you want to purge data for the "
                                         "selected shoots?");

} // namespace

// Before each test: three shoots stored, a message scope catching every box, and the purge window
// shown and exposed. After each test: any refused delete is dropped and the active shoot is closed
// before the base teardown runs.
class TestPurgeWindow : public test::WindowsClosedTest<test::FreshFolderTest, frmPurgeShootData> {
    Q_OBJECT

    void fillEach() override
    {
        fillThreeShoots();
        // The scope exists before Show, so a box raised while the window opens is caught too.
        m_msgs = std::make_unique<test::MessageScope>();
        frmPurgeShootData::Show();
        QVERIFY(form());
        QVERIFY(QTest::qWaitForWindowExposed(form()));
    }
    void stopEach() override
    {
        // Undoes refuseDelete from refusedDelete, so a refusal never carries over into the next
        // test.
        dropRefusal();
        CloseActiveShoot();
        WindowsClosedTest::stopEach();
        m_msgs.reset();
    }

private slots:
    void opening()
    {
        QCOMPARE(form()->windowTitle(), QStringLiteral("Purge Shoot Data"));
        QVERIFY(form()->isWindow());
        QVERIFY(!form()->parentWidget());
        // The two shoots on 05/04/2024 list Spring Open before Fall Classic, so the order is not
        // by name alone.
        QCOMPARE(lines(), (QStringList{"05/04/2024 - Spring Open", "05/04/2024 - Fall Classic", "06/01/2024 - Summer Cup"}));
        QVERIFY(!purgeButton()->isEnabled());
        // A second Show brings up the same window.
        frmPurgeShootData::Show();
        QCOMPARE(test::loadedFormsNamed(QStringLiteral("frmPurgeShootData")), 1);
    }

    void clicksSelectAndDeselect()
    {
        // Clicks toggle lines one by one. Purge stays enabled while any line is selected and turns
        // off only when the last selected line is clicked again.
        clickLine(0);
        clickLine(2);
        QVERIFY(purgeButton()->isEnabled());
        QCOMPARE(list()->selectedItems().size(), 2);
        clickLine(0);
        QVERIFY(purgeButton()->isEnabled());
        clickLine(2);
        QVERIFY(!purgeButton()->isEnabled());
    }

    void purgeTwoOnYes()
    {
        // Summer Cup is made the active shoot, so purging it must also clear the active shoot key.
        SetActiveShoot(shootKey(2));
        clickLine(0); // Spring Open, shoot 1
        clickLine(2); // Summer Cup, shoot 2
        (**m_msgs).answer(true);
        purgeButton()->click();
        QCOMPARE((**m_msgs).shown.size(), 1);
        QCOMPARE((**m_msgs).shown[0].kind, MessageKind::Question);
        QCOMPARE((**m_msgs).shown[0].prompt, kQuestion);
        QCOMPARE((**m_msgs).shown[0].title, QStringLiteral("Confirm Purge of Shoot Data"));
        QCOMPARE(status(), QStringLiteral("Done!"));
        QCOMPARE(lines(), QStringList{"05/04/2024 - Fall Classic"});
        QVERIFY(list()->selectedItems().isEmpty());
        // The selection is emptied after the purge, but the button stays enabled, so its state
        // after a purge does not follow the selection.
        QVERIFY(purgeButton()->isEnabled());
        QCOMPARE(shootRows(1), kGone);
        QCOMPARE(shootRows(2), kGone);
        QCOMPARE(shootRows(3), kWhole);
        QCOMPARE(shooterRows(), QStringLiteral("2 2 2"));
        // The active shoot was among them: the main window has none now.
        QVERIFY(gsActiveShootKey.isEmpty());
        // Zero means every hourglass raised during the purge was taken down again, on success and
        // on failure alike.
        QCOMPARE(glHourglassCount, 0);

        // Purge again with nothing selected: asked again, nothing deleted.
        (**m_msgs).answer(true);
        purgeButton()->click();
        QCOMPARE((**m_msgs).shown.size(), 2);
        QCOMPARE(status(), QStringLiteral("Done!"));
        QCOMPARE(shootRows(3), kWhole);
    }

    // A database that cannot take the delete now (another program holds its
    // write lock, or it can only be read) is said in plain words after the
    // error report, as the import says it; nothing is purged.
    void databaseThatCannotTakeTheDelete_data()
    {
        test::addDatabaseBlockRows();
    }
    void databaseThatCannotTakeTheDelete()
    {
        QFETCH(int, block);
        QFETCH(QString, words);
        // The Fall Classic line text is read before the purge, because the error prompt quotes it.
        const QString line = lines().value(1);
        {
            // The block lasts only for this scope, so it is lifted before the rows are counted
            // below.
            test::DatabaseWriteBlock blocked{test::DatabaseWriteBlock::Kind(block)};
            QVERIFY(blocked.ok());
            clickLine(1);
            (**m_msgs).answer(true);
            purgeButton()->click();
        }
        QCOMPARE((**m_msgs).titles(),
                 (QStringList{"Confirm Purge of Shoot Data", "Application Error", "Error Purging Shoot Data"}));
        // For example: "Error purging 05/04/2024 - Fall Classic", a blank line, the row's words,
        // then " This shoot and the ones after it were not purged."
        QCOMPARE((**m_msgs).last()->prompt, QStringLiteral("Error purging ") + line + QStringLiteral("\r\n\r\n") +
                                                words + QStringLiteral(" This shoot and the ones after it were not purged."));
        for (int n : {1, 2, 3})
            QCOMPARE(shootRows(n), kWhole);
        QCOMPARE(glHourglassCount, 0);
    }

    void refusedDelete()
    {
        // The database refuses the second of two: the first stays purged and
        // the status line keeps the one that failed.
        clickLine(1);
        clickLine(2);
        refuseDelete(2);
        (**m_msgs).answer(true);
        purgeButton()->click();
        // The status stays on the failed shoot's "Purging …" line and never reaches "Done!".
        QCOMPARE(status(), QStringLiteral("Purging 06/01/2024 - Summer Cup"));
        QCOMPARE((**m_msgs).titles(),
                 (QStringList{"Confirm Purge of Shoot Data", "Application Error"}));
        QCOMPARE(shootRows(3), kGone);
        QCOMPARE(shootRows(2), kWhole);
        // The list shows what is left.
        QCOMPARE(lines(), (QStringList{"05/04/2024 - Spring Open", "06/01/2024 - Summer Cup"}));
        QVERIFY(purgeButton()->isEnabled());
        QCOMPARE(glHourglassCount, 0);
    }

    void noDeletesNothing()
    {
        SetActiveShoot(shootKey(1));
        clickLine(0);
        (**m_msgs).answer(false);
        purgeButton()->click();
        QCOMPARE((**m_msgs).titles(), QStringList{"Confirm Purge of Shoot Data"});
        for (int n : {1, 2, 3})
            QCOMPARE(shootRows(n), kWhole);
        QVERIFY(purgeButton()->isEnabled());
        QCOMPARE(lines().size(), 3);
        // An empty status shows that the purge never started after the No answer.
        QCOMPARE(status(), QString());
        QCOMPARE(gsActiveShootKey, shootKey(1));
    }

    void closeButton()
    {
        test::child<QPushButton>(form(), QStringLiteral("cmdClose"))->click();
        // QTRY_VERIFY waits, because the window may go away only after events have been processed.
        QTRY_VERIFY(!form());
        QVERIFY(!IsFormLoaded(QStringLiteral("frmPurgeShootData")));
    }

    void keys()
    {
        // Enter in the list purges nothing; Escape closes the window.
        clickLine(0);
        // Focus is given to the list, so the key clicks reach the list and not another widget.
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Return);
        QVERIFY((**m_msgs).shown.isEmpty());
        QTest::keyClick(list(), Qt::Key_Escape);
        QTRY_VERIFY(!form());
    }

private:
    // Created in fillEach and dropped in stopEach, so each test gets its own scope. (**m_msgs)
    // dereferences the pointer and then applies the scope's own operator*.
    std::unique_ptr<test::MessageScope> m_msgs;
};

QTEST_MAIN(TestPurgeWindow)
#include "tst_purgewindow.moc"
