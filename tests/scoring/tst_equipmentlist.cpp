// The equipment row of one shooter and combination agg: loading, the edit
// modes, the changed test and storing, with empty rows never stored.
#include "comboaggfixture.h"
#include "platform/connection.h"
#include "scoring/equipmentlist.h"
#include "testsupport.h"

#include <QtTest>
#include <memory>

using namespace vl;
using namespace vl::test;

namespace {

QStringList texts(std::initializer_list<std::pair<int, const char*>> set)
{
    QStringList t(EquipmentFields().size(), QString());
    for (const auto& s : set)
        t[s.first] = QString::fromUtf8(s.second);
    return t;
}

int equipmentRows()
{
    return tableRows(QStringLiteral("Equipment"));
}

constexpr int kCaliber = 1;
constexpr int kTrigger = 12;

} // namespace

class TestEquipmentList : public ClassFolderTest {
    Q_OBJECT

private slots:
    void init()
    {
        db::exec(QStringLiteral("DELETE FROM Equipment"));
        fillComboAgg({"LV", "HV"}, {"1 101 - 0.2500 0.2", "1 102 - 0.3000 0.3"});
        m_scope.msgs().clear();
    }
    void fields();
    void newRecord();
    void emptyNewRecordNotStored();
    void editStoredRecord();
    void emptiedRecordDeleted();
    void clearData();
};

void TestEquipmentList::fields()
{
    QCOMPARE(EquipmentFields().size(), 13);
    QCOMPARE(QString::fromLatin1(EquipmentFields()[3].caption), QStringLiteral("Gunsmith"));
    QCOMPARE(QString::fromLatin1(EquipmentFields()[3].column), QStringLiteral("Smith"));
    const QList<int> sizes = EquipmentColumnSizes();
    QCOMPARE(sizes, (QList<int>{25, 10, 20, 25, 20, 20, 25, 25, 25, 15, 15, 20, 20}));
}

void TestEquipmentList::newRecord()
{
    EquipmentRecord r;
    r.load(shooterKey(101), kComboAgg);
    QCOMPARE(r.mode(), EquipmentRecord::New);
    QVERIFY(!r.isDirty(texts({})));
    r.changed();
    QCOMPARE(r.mode(), EquipmentRecord::New); // new stays new
    const QStringList typed = texts({{kCaliber, "6PPC"}, {kTrigger, "Jewell"}});
    QVERIFY(r.isDirty(typed));
    QVERIFY(r.save(typed));
    QCOMPARE(r.mode(), EquipmentRecord::View);
    QVERIFY(!r.isDirty(typed));
    QCOMPARE(equipmentRows(), 1);
    QSqlQuery q = db::exec(QStringLiteral("SELECT gEquipmentKey, gShooterKey, gComboAggKey, Caliber, Trigger, Barrel "
                                          "FROM Equipment"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), r.equipmentKey());
    QCOMPARE(q.value(1).toString(), shooterKey(101));
    QCOMPARE(q.value(2).toString(), kComboAgg);
    QCOMPARE(q.value(3).toString(), QStringLiteral("6PPC"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("Jewell"));
    QVERIFY(q.value(5).isNull()); // an empty box is stored as Null
    // Another shooter and the same shooter in another place are apart.
    EquipmentRecord other;
    other.load(shooterKey(102), kComboAgg);
    QCOMPARE(other.mode(), EquipmentRecord::New);
    QVERIFY(m_scope.msgs().shown.isEmpty());
}

void TestEquipmentList::emptyNewRecordNotStored()
{
    EquipmentRecord r;
    r.load(shooterKey(101), kComboAgg);
    r.changed();
    // Back and Next store in new mode without the changed test: an empty
    // row says nothing and is not written.
    QVERIFY(r.save(texts({})));
    QCOMPARE(equipmentRows(), 0);
    QVERIFY(r.save(texts({{kCaliber, ""}})));
    QCOMPARE(equipmentRows(), 0);
}

void TestEquipmentList::editStoredRecord()
{
    EquipmentRecord r;
    r.load(shooterKey(101), kComboAgg);
    QVERIFY(r.save(texts({{kCaliber, "6PPC"}})));
    EquipmentRecord again;
    again.load(shooterKey(101), kComboAgg);
    QCOMPARE(again.mode(), EquipmentRecord::View);
    QCOMPARE(again.stored().value(kCaliber), QStringLiteral("6PPC"));
    // View mode: nothing has changed, whatever the boxes hold.
    QVERIFY(!again.isDirty(texts({{kCaliber, "30BR"}})));
    again.changed();
    QCOMPARE(again.mode(), EquipmentRecord::Edit);
    QVERIFY(!again.isDirty(texts({{kCaliber, "6PPC"}})));
    const QStringList typed = texts({{kCaliber, "6PPC"}, {kTrigger, "Jewell"}});
    QVERIFY(again.isDirty(typed));
    QVERIFY(again.save(typed));
    QCOMPARE(equipmentRows(), 1);
    QCOMPARE(db::scalar(QStringLiteral("SELECT Trigger FROM Equipment")).toString(), QStringLiteral("Jewell"));
    // A text longer than the column is refused, reported, and nothing is written.
    again.changed();
    QVERIFY(!again.save(texts({{kCaliber, "12345678901"}})));
    QCOMPARE(m_scope.msgs().titles(), QStringList{QStringLiteral("Application Error")});
    QCOMPARE(db::scalar(QStringLiteral("SELECT Caliber FROM Equipment")).toString(), QStringLiteral("6PPC"));
}

void TestEquipmentList::emptiedRecordDeleted()
{
    EquipmentRecord r;
    r.load(shooterKey(101), kComboAgg);
    QVERIFY(r.save(texts({{kCaliber, "6PPC"}})));
    r.changed();
    QVERIFY(r.isDirty(texts({})));
    QVERIFY(r.save(texts({})));
    QCOMPARE(equipmentRows(), 0);
    QCOMPARE(r.mode(), EquipmentRecord::New);
}

void TestEquipmentList::clearData()
{
    EquipmentRecord r;
    r.load(shooterKey(101), kComboAgg);
    r.clear(); // no stored row: nothing to delete
    QCOMPARE(r.mode(), EquipmentRecord::New);
    QVERIFY(r.save(texts({{kCaliber, "6PPC"}})));
    r.clear();
    QCOMPARE(equipmentRows(), 0);
    QCOMPARE(r.mode(), EquipmentRecord::New);
    QVERIFY(r.save(texts({{kTrigger, "Jewell"}}))); // typed after clearing: a new row
    QCOMPARE(equipmentRows(), 1);
    QVERIFY(m_scope.msgs().shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestEquipmentList)
#include "tst_equipmentlist.moc"
