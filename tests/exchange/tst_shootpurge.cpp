/*
 * Tests the purge of whole shoots against a fixture that holds three shoots, where shoots 1 and 3
 * share a date. Before each test, any delete refusal is lifted, the active shoot is closed and the
 * three shoots are stored again. The tests then check the listing order of the purge query. They
 * check that each shoot is purged in its own transaction and that a refused delete stops the run.
 * They also check that purging the active shoot closes it, and that an empty selection does
 * nothing.
 */
#include "common/activeshoot.h"
#include "exchange/shootpurge.h"
#include "platform/connection.h"
#include "platform/hourglass.h"
#include "purgefixture.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace vl;
using namespace vl::test;
using namespace vl::test::purge;

namespace {

// Builds purge items for the given shoot numbers, each with its fixture key and the display name
// "shoot n", which is the name the progress texts repeat.
QList<exchange::PurgeItem> items(std::initializer_list<int> shoots)
{
    QList<exchange::PurgeItem> out;
    for (int n : shoots)
        out.append({shootKey(n), QStringLiteral("shoot %1").arg(n)});
    return out;
}

} // namespace

class TestShootPurge : public ClassFolderTest {
    Q_OBJECT

    void fillEach() override
    {
        // This runs before the fill so that a refusal left by an earlier test cannot block the new
        // shoots from being stored.
        dropRefusal();
        // Closing here means each test starts with no active shoot, so activeShoot sees only the
        // change it makes.
        CloseActiveShoot();
        fillThreeShoots();
    }

private slots:

    void listOldestFirst()
    {
        // Each row is reduced to "ShootInfo|key" so that both the label and the order can be
        // compared in one list.
        const QStringList lines = rowTexts(exchange::PurgeShootListQuery(), [](const QSqlQuery& q) {
            return q.value(QStringLiteral("ShootInfo")).toString() + QLatin1Char('|') +
                   q.value(QStringLiteral("gShootKey")).toString();
        });
        // The two shoots of 05/04 keep the order in which they were stored.
        QCOMPARE(lines, (QStringList{"05/04/2024 - Spring Open|" + shootKey(1), "05/04/2024 - Fall Classic|" + shootKey(3),
                                     "06/01/2024 - Summer Cup|" + shootKey(2)}));
    }

    void purgeTwoLeavesTheThirdWhole()
    {
        // Confirms the fixture is complete before the purge, so the later check on shoot 3 means
        // something.
        QCOMPARE(shootRows(3), kWhole);
        // Shooters are shared data and must come through the purge unchanged.
        const QString shooters = shooterRows();
        QStringList progress;
        QVERIFY(exchange::PurgeShootData(items({1, 2}), [&](const QString& s) {
            progress << s;
            // Each shoot is purged in a transaction of its own, none around them.
            QCOMPARE(db::transactionDepth(), 0);
        }));
        QCOMPARE(progress, (QStringList{"Purging shoot 1", "Purging shoot 2"}));
        QCOMPARE(shootRows(1), kGone);
        QCOMPARE(shootRows(2), kGone);
        QCOMPARE(shootRows(3), kWhole);
        // No rows may be left behind that point at a purged shoot.
        QCOMPARE(orphans(), 0);
        QCOMPARE(shooterRows(), shooters);
        // The hourglass count must be back to zero once the purge returns.
        QCOMPARE(glHourglassCount, 0);
        QVERIFY(m_scope.msgs().shown.isEmpty());
    }

    // The database refuses the second shoot halfway through its cascades: the
    // first stays purged, the second is whole again and the third is never
    // touched.
    void refusedDeleteStopsThePurge()
    {
        // Makes the database refuse a delete inside shoot 2's cascade.
        refuseDelete(2);
        QStringList progress;
        QVERIFY(!exchange::PurgeShootData(items({1, 2, 3}), [&](const QString& s) { progress << s; }));
        // Lifted at once, because a failing check returns early and would leave the refusal in
        // place.
        dropRefusal();
        // The run stops at shoot 2, so shoot 3 is never announced.
        QCOMPARE(progress, (QStringList{"Purging shoot 1", "Purging shoot 2"}));
        QCOMPARE(shootRows(1), kGone);
        QCOMPARE(shootRows(2), kWhole);
        QCOMPARE(shootRows(3), kWhole);
        QCOMPARE(db::transactionDepth(), 0);
        QCOMPARE(glHourglassCount, 0);
        // The failure is reported once, as an Application Error whose text names the module and
        // procedure.
        QCOMPARE(m_scope.msgs().titles(), QStringList{QStringLiteral("Application Error")});
        QVERIFY(m_scope.msgs().last()->prompt.contains(QLatin1String("Module frmPurgeShootData Procedure PurgeShootData")));
    }

    void activeShoot_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<bool>("closed");
        // Shoot 2 is in the purge list, so it is closed; shoot 3 is not, so it stays active.
        QTest::newRow("purged") << 2 << true;
        QTest::newRow("kept") << 3 << false;
    }
    void activeShoot()
    {
        QFETCH(int, active);
        QFETCH(bool, closed);
        SetActiveShoot(shootKey(active));
        QCOMPARE(gsActiveShootKey, shootKey(active));
        QList<bool> signals_;
        auto c = connect(&activeShootSignal(), &ActiveShootSignal::changed, this,
                         [&](bool became) { signals_ << became; });
        // The key as typed in another letter case still names the shoot.
        QList<exchange::PurgeItem> list = items({1, 2});
        // Only the key's letter case differs from the stored one.
        list[1].gShootKey = list[1].gShootKey.toLower();
        QVERIFY(exchange::PurgeShootData(list));
        disconnect(c);
        QCOMPARE(gsActiveShootKey.isEmpty(), closed);
        QCOMPARE(gsActiveShootName.isEmpty(), closed);
        // Closing the shoot emits changed once with false; keeping it emits nothing.
        QCOMPARE(signals_, closed ? QList<bool>{false} : QList<bool>{});
    }

    void nothingSelected()
    {
        // An empty selection counts as success and leaves all three shoots whole.
        QVERIFY(exchange::PurgeShootData({}));
        for (int n : {1, 2, 3})
            QCOMPARE(shootRows(n), kWhole);
    }
};

QTEST_GUILESS_MAIN(TestShootPurge)
#include "tst_shootpurge.moc"
