// The equipment list window: the combination aggs of the shoot, the ranked
// shooters, and the equipment stored on moving to another shooter, on
// switching combination agg and on closing; empty rows are never stored.
#include "../comboaggfixture.h"
#include "platform/connection.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/textboxfilter.h"
#include "scoring/ui/equipmentlistwindow.h"
#include "uitestsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace vl;
using namespace vl::test;

namespace {

// The second combination agg, which fillEach stores as "Alpha".
const QString kSecondCombo = QStringLiteral("{5A200000-0000-0000-0000-000000000002}");

// The tests expect null once the window has closed.
frmEquipmentList* form()
{
    return frmEquipmentList::instance();
}

// The button is found by object name and must be enabled. A failed QVERIFY2 returns only from this
// helper, so the calling slot keeps running.
void click(const char* name)
{
    auto* b = child<QPushButton>(form(), QString::fromLatin1(name));
    QVERIFY2(b && b->isEnabled(), name);
    b->click();
}

QString shown(const char* label)
{
    auto* l = child<QLabel>(form(), QString::fromLatin1(label));
    // Returns "?" when the label is missing, so a comparison fails instead of dereferencing null.
    return l ? l->text() : QStringLiteral("?");
}

void type(const char* column, const QString& text)
{
    // box() returns the edit box bound to the named Equipment column.
    QLineEdit* box = form()->box(QString::fromLatin1(column));
    QVERIFY(box);
    // Selecting all first makes the typed text replace what the box held. The text goes in as key
    // events, so the box's maximum length applies, as boxLimits relies on.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

QString stored(int number, const QString& combo, const char* column)
{
    // The column name is quoted because it is spliced into the SQL, while the keys go in as bound
    // values.
    return db::scalar(QStringLiteral("SELECT \"%1\" FROM Equipment WHERE gShooterKey = ? AND gComboAggKey = ?")
                          .arg(QLatin1String(column)),
                      {shooterKey(number), combo})
        .toString();
}

int rows()
{
    // Counts every Equipment row. The tests use this to show that empty rows are never stored.
    return tableRows(QStringLiteral("Equipment"));
}

} // namespace

class TestEquipmentListWindow : public WindowTest {
    Q_OBJECT

private slots:
    void noComboAggs();
    void listsAndFirstShooter();
    void gridMoveStoresTypedText();
    void switchingComboAggStoresFirst();
    void backAndNext();
    void keysMoveAndStore();
    void clearData();
    void closeAsks();
    void boxLimits();

private:
    void fillEach() override
    {
        // Equipment is emptied here, so each slot starts with no stored equipment.
        db::exec(QStringLiteral("DELETE FROM Equipment"));
        // Ranks in "Grand": 102 (.2000), 101 (.2500), 103 (.3000).
        fillComboAgg({"LV", "HV"}, {"1 101 - 0.2500 0.25", "1 102 - 0.2000 0.2", "1 103 - 0.3000 0.3",
                                    "2 101 - 0.2500 0.25"});
        // "Alpha" comes first by name and holds the second member agg only.
        db::exec(QStringLiteral("INSERT INTO ComboAgg (gComboAggKey, gShootKey, Name) VALUES (?, ?, 'Alpha')"),
                 {kSecondCombo, kShoot});
        // Alpha's only member agg is the second one, which only 101 shot.
        db::exec(QStringLiteral("INSERT INTO ComboAgg_Agg (gComboAggKey, gAggKey) VALUES (?, ?)"),
                 {kSecondCombo, memberAggKey(2)});
    }
};

void TestEquipmentListWindow::noComboAggs()
{
    // With every combination agg gone, the window reports "Nothing to Do" and closes.
    db::exec(QStringLiteral("DELETE FROM ComboAgg"));
    frmEquipmentList::ShowForm(kShoot);
    QCOMPARE((**m_msgs).titles(), QStringList{QStringLiteral("Nothing to Do")});
    QCOMPARE((**m_msgs).last()->prompt, QStringLiteral("No combination aggs have been assigned to this shoot!"));
    // Polls until the window is gone, since it may close after ShowForm returns.
    QTRY_VERIFY(!form());
}

void TestEquipmentListWindow::listsAndFirstShooter()
{
    frmEquipmentList::ShowForm(kShoot);
    QVERIFY(form());
    QVERIFY(shown("lblMessage").startsWith(QStringLiteral("Equipment List should only be completed")));
    auto* list = child<QListWidget>(form(), QStringLiteral("lstComboAggs"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Alpha"));
    // Alpha sorts first and is selected on opening, so its single shooter, 101, is current.
    QCOMPARE(list->currentRow(), 0);
    // Alpha: only 101 shot its agg.
    QCOMPARE(form()->grid()->rowCount(), 1);
    QCOMPARE(shown("lblShooterName"), QStringLiteral("F101 L101 "));
    QCOMPARE(shown("lblRank"), QStringLiteral("1"));
    list->setCurrentRow(1);
    // Grand lists three shooters, with 102 first because his 0.2000 is the best agg.
    QCOMPARE(form()->grid()->rowCount(), 3);
    QCOMPARE(shown("lblShooterName"), QStringLiteral("F102 L102 "));
    QVERIFY((**m_msgs).shown.isEmpty());
}

void TestEquipmentListWindow::gridMoveStoresTypedText()
{
    // A stored row for 102 in Grand; typing only the trigger and moving by
    // the grid stores the trigger.
    db::exec(QStringLiteral("INSERT INTO Equipment (gShooterKey, gComboAggKey, Caliber) VALUES (?, ?, '6PPC')"),
             {shooterKey(102), kComboAgg});
    frmEquipmentList::ShowForm(kShoot);
    child<QListWidget>(form(), QStringLiteral("lstComboAggs"))->setCurrentRow(1);
    QCOMPARE(form()->box(QStringLiteral("Caliber"))->text(), QStringLiteral("6PPC"));
    type("Trigger", QStringLiteral("Jewell"));
    // Row 1 is 101, the second by rank. Moving there stores 102's Trigger next to the Caliber
    // already stored and clears the boxes, since 101 has no row.
    form()->grid()->setRow(1);
    QCOMPARE(shown("lblShooterName"), QStringLiteral("F101 L101 "));
    QCOMPARE(stored(102, kComboAgg, "Trigger"), QStringLiteral("Jewell"));
    QCOMPARE(stored(102, kComboAgg, "Caliber"), QStringLiteral("6PPC"));
    QVERIFY(form()->box(QStringLiteral("Caliber"))->text().isEmpty());
    // Moving on from a shooter with nothing typed stores nothing.
    form()->grid()->setRow(2);
    // 101 had nothing typed, so the count stays at the single row of 102.
    QCOMPARE(rows(), 1);
    QVERIFY((**m_msgs).shown.isEmpty());
}

void TestEquipmentListWindow::switchingComboAggStoresFirst()
{
    frmEquipmentList::ShowForm(kShoot);
    auto* list = child<QListWidget>(form(), QStringLiteral("lstComboAggs"));
    type("Barrel", QStringLiteral("Krieger"));
    // Switching to Grand first stores what was typed for 101 under Alpha, then shows 102's empty
    // boxes.
    list->setCurrentRow(1);
    // What was typed for 101 in Alpha stays with Alpha.
    QCOMPARE(stored(101, kSecondCombo, "Barrel"), QStringLiteral("Krieger"));
    QCOMPARE(rows(), 1);
    QVERIFY(form()->box(QStringLiteral("Barrel"))->text().isEmpty());
    list->setCurrentRow(0);
    // Going back to Alpha reloads the stored row into the boxes.
    QCOMPARE(form()->box(QStringLiteral("Barrel"))->text(), QStringLiteral("Krieger"));
    QVERIFY((**m_msgs).shown.isEmpty());
}

void TestEquipmentListWindow::backAndNext()
{
    frmEquipmentList::ShowForm(kShoot);
    child<QListWidget>(form(), QStringLiteral("lstComboAggs"))->setCurrentRow(1);
    type("Stock", QStringLiteral("Scoville"));
    // Next follows rank order: 102, then 101, then 103.
    click("cmdNext");
    QCOMPARE(shown("lblShooterName"), QStringLiteral("F101 L101 "));
    QCOMPARE(stored(102, kComboAgg, "Stock"), QStringLiteral("Scoville"));
    // Passing a shooter without a row stores no empty row for him.
    click("cmdNext");
    QCOMPARE(shown("lblShooterName"), QStringLiteral("F103 L103 "));
    QCOMPARE(rows(), 1);
    // Next on the last row stays there and shows what is stored.
    type("Tuner", QStringLiteral("Bukys"));
    click("cmdNext");
    QCOMPARE(shown("lblShooterName"), QStringLiteral("F103 L103 "));
    QCOMPARE(form()->box(QStringLiteral("Tuner"))->text(), QStringLiteral("Bukys"));
    // After storing on the last row, the record is back in View mode.
    QCOMPARE(form()->record().mode(), EquipmentRecord::View);
    // The two rows are 102's Stock and 103's Tuner.
    QCOMPARE(rows(), 2);
    click("cmdBack");
    click("cmdBack");
    QCOMPARE(shown("lblShooterName"), QStringLiteral("F102 L102 "));
    QCOMPARE(form()->box(QStringLiteral("Stock"))->text(), QStringLiteral("Scoville"));
    click("cmdBack"); // stays on the first row
    QCOMPARE(shown("lblRank"), QStringLiteral("1"));
    QCOMPARE(rows(), 2);
    QVERIFY((**m_msgs).shown.isEmpty());
}

void TestEquipmentListWindow::keysMoveAndStore()
{
    frmEquipmentList::ShowForm(kShoot);
    child<QListWidget>(form(), QStringLiteral("lstComboAggs"))->setCurrentRow(1);
    type("Primer", QStringLiteral("205M"));
    // Down moves to the next shooter and stores 102's Primer on the way.
    QTest::keyClick(form()->box(QStringLiteral("Primer")), Qt::Key_Down);
    QCOMPARE(shown("lblShooterName"), QStringLiteral("F101 L101 "));
    QCOMPARE(stored(102, kComboAgg, "Primer"), QStringLiteral("205M"));
    QTest::keyClick(form()->box(QStringLiteral("Primer")), Qt::Key_PageDown);
    QCOMPARE(shown("lblShooterName"), QStringLiteral("F103 L103 "));
    // Up moves back to 101. Nothing was typed for 101 or 103, so still only one row exists.
    QTest::keyClick(form()->box(QStringLiteral("Primer")), Qt::Key_Up);
    QCOMPARE(shown("lblShooterName"), QStringLiteral("F101 L101 "));
    QCOMPARE(rows(), 1);
}

void TestEquipmentListWindow::clearData()
{
    db::exec(QStringLiteral("INSERT INTO Equipment (gShooterKey, gComboAggKey, Caliber) VALUES (?, ?, '6PPC')"),
             {shooterKey(101), kSecondCombo});
    frmEquipmentList::ShowForm(kShoot);
    QCOMPARE(form()->box(QStringLiteral("Caliber"))->text(), QStringLiteral("6PPC"));
    // Clear deletes the stored row as well as emptying the boxes.
    click("cmdClearData");
    QVERIFY(form()->box(QStringLiteral("Caliber"))->text().isEmpty());
    QCOMPARE(rows(), 0);
    // What is typed next is a new row.
    type("Case", QStringLiteral("Lapua"));
    child<QListWidget>(form(), QStringLiteral("lstComboAggs"))->setCurrentRow(1);
    QCOMPARE(stored(101, kSecondCombo, "Case"), QStringLiteral("Lapua"));
    QCOMPARE(rows(), 1);
    QVERIFY((**m_msgs).shown.isEmpty());
}

void TestEquipmentListWindow::closeAsks()
{
    frmEquipmentList::ShowForm(kShoot);
    type("Smith", QStringLiteral("Stolle"));
    (**m_msgs).answer(true);
    form()->close();
    QCOMPARE((**m_msgs).titles(), QStringList{QStringLiteral("Confirm Save Changes")});
    QCOMPARE((**m_msgs).last()->prompt,
             QStringLiteral("Equipment data has been changed or added. Do you want to keep then changes?"));
    QCOMPARE(stored(101, kSecondCombo, "Smith"), QStringLiteral("Stolle"));
    QTRY_VERIFY(!form());
    // Without a change nothing is asked.
    (**m_msgs).clear();
    frmEquipmentList::ShowForm(kShoot);
    // Reopening shows the value stored by that close, and closing without a change asks nothing.
    QCOMPARE(form()->box(QStringLiteral("Smith"))->text(), QStringLiteral("Stolle"));
    form()->close();
    QVERIFY((**m_msgs).shown.isEmpty());
}

void TestEquipmentListWindow::boxLimits()
{
    frmEquipmentList::ShowForm(kShoot);
    // Caliber allows 10 characters and Primer 15.
    QCOMPARE(MaxLength(form()->box(QStringLiteral("Caliber"))), 10);
    QCOMPARE(MaxLength(form()->box(QStringLiteral("Primer"))), 15);
    type("Caliber", QStringLiteral("123456789012"));
    // Of the twelve characters typed, only the first ten are kept.
    QCOMPARE(form()->box(QStringLiteral("Caliber"))->text(), QStringLiteral("1234567890"));
}

QTEST_MAIN(TestEquipmentListWindow)
#include "tst_equipmentlistwindow.moc"
