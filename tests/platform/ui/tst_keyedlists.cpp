// Keyed lists and filtered text boxes.
#include "platform/connection.h"
#include "platform/hourglass.h"
#include "platform/keyfilters.h"
#include "platform/ui/keyedlists.h"
#include "platform/ui/keyfilterattach.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace vl;

namespace {

using Fixture = test::RangeTableDatabase;

} // namespace

class TestKeyedLists : public QObject {
    Q_OBJECT
private slots:
    void keyedLists();
    void keyedListStopsOnNull();
    void removeKeepsSelection();
    void comboSelection();
    void filteredLineEdit();
    void enterPressesDefaultButton();
};

void TestKeyedLists::keyedLists()
{
    test::ProgramFolder folder(test::ProgramFolder::Empty);
    Fixture fx;
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    // The stale entry shows that the key list is replaced, not appended to.
    QStringList keys{QStringLiteral("stale")};
    // The 10 is bound to the query's ? placeholder; the combo's old item is cleared before
    // loading.
    adoGuidLoadCombo(&combo, QStringLiteral("SELECT RangeName, gRangeKey FROM Range WHERE Benches >= ? ORDER BY RangeName"),
                     QStringLiteral("RangeName"), QStringLiteral("gRangeKey"), keys, {10});
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(2), QStringLiteral("Charlie"));
    // One key per item in item order, then a trailing empty string: 3 items give 4 keys.
    QCOMPARE(keys, (QStringList{"{R1}", "{R2}", "{R3}", ""}));
    // Loading leaves nothing selected and emits no currentIndexChanged.
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(changed.count(), 0);
    // Every hourglass shown during the load has been taken down again.
    QCOMPARE(glHourglassCount, 0);

    adoGuidLoadCombo(&combo, QStringLiteral("SELECT RangeName, gRangeKey FROM Range WHERE 1 = 0"), QStringLiteral("RangeName"),
                     QStringLiteral("gRangeKey"), keys);
    // No rows: the combo is emptied and the keys hold only the trailing empty string.
    QCOMPARE(combo.count(), 0);
    QCOMPARE(keys, QStringList{QString()});

    QListWidget list;
    adoGuidLoadList(&list, QStringLiteral("SELECT RangeName, gRangeKey FROM Range ORDER BY Benches"), QStringLiteral("RangeName"),
                    QStringLiteral("gRangeKey"), keys);
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.item(0)->text(), QStringLiteral("Bravo"));
    // Ordered by Benches, Bravo comes first with key {R2}; the keys follow the list's order.
    QCOMPARE(keys, (QStringList{"{R2}", "{R1}", "{R3}", ""}));
    QCOMPARE(list.currentRow(), -1);
}

void TestKeyedLists::keyedListStopsOnNull()
{
    test::ProgramFolder folder(test::ProgramFolder::Empty);
    test::MessageScope msgs;
    Fixture fx;
    // The {R2} row, second in key order, gets a Null name.
    db::exec(QStringLiteral("UPDATE Range SET RangeName = NULL WHERE gRangeKey = '{R2}'"));
    QComboBox combo;
    QStringList keys;
    adoGuidLoadCombo(&combo, QStringLiteral("SELECT RangeName, gRangeKey FROM Range ORDER BY gRangeKey"),
                     QStringLiteral("RangeName"), QStringLiteral("gRangeKey"), keys);
    // Loading stops at the Null: only the {R1} item is added, and the keys still end with the
    // empty string.
    QCOMPARE(combo.count(), 1);
    QCOMPARE(keys, (QStringList{"{R1}", ""}));
    // One Application Error message names the module and the procedure.
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].title, QStringLiteral("Application Error"));
    QVERIFY(msgs->shown[0].prompt.contains(QStringLiteral("Module modAdoUtil Procedure adoGuidLoadCombo")));
    // The hourglass is balanced on the error path too.
    QCOMPARE(glHourglassCount, 0);

    // A Null key leaves its item beside an empty key.
    msgs->clear();
    QListWidget list;
    // The CASE gives a Null key to rows with 10 benches. The first row in Benches order is one of
    // them, so the list keeps its item with an empty key, loading stops there and one message is
    // shown.
    adoGuidLoadList(&list, QStringLiteral("SELECT gRangeKey, CASE WHEN Benches = 10 THEN NULL ELSE gRangeKey END AS k "
                                          "FROM Range ORDER BY Benches"),
                    QStringLiteral("gRangeKey"), QStringLiteral("k"), keys);
    QCOMPARE(list.count(), 1);
    QCOMPARE(keys, (QStringList{"", ""}));
    QCOMPARE(msgs->shown.size(), 1);
    // A faulty query is reported too.
    adoGuidLoadList(&list, QStringLiteral("SELECT nothing FROM Nowhere"), QStringLiteral("a"), QStringLiteral("b"), keys);
    QCOMPARE(msgs->shown.size(), 2);
    QCOMPARE(list.count(), 0);
}

void TestKeyedLists::removeKeepsSelection()
{
    QComboBox combo;
    combo.addItems({"a", "b", "c", "d"});
    QStringList keys{"ka", "kb", "kc", "kd", ""};
    combo.setCurrentIndex(2);
    // The spy starts after the selection is made, so only changes caused by the removals count.
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    // Removing an item before the selection drops the same entry from the keys, and the selection
    // stays on c, now at index 1.
    RemoveKeyedItem(&combo, 0, keys);
    QCOMPARE(combo.currentText(), QStringLiteral("c"));
    QCOMPARE(keys, (QStringList{"kb", "kc", "kd", ""}));
    // Index 2 is now d, after the selection, so c stays selected; the keys become kb, kc and the
    // empty end.
    RemoveKeyedItem(&combo, 2, keys);
    QCOMPARE(combo.currentText(), QStringLiteral("c"));
    RemoveKeyedItem(&combo, 1, keys); // the selected item itself
    // Removing the selected item leaves nothing selected, and the keys shrink to kb and the empty
    // end.
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(keys, (QStringList{"kb", ""}));
    // None of the three removals emits currentIndexChanged.
    QCOMPARE(changed.count(), 0);

    QListWidget list;
    list.addItems({"a", "b", "c"});
    QStringList lkeys{"ka", "kb", "kc", ""};
    list.setCurrentRow(1);
    // The same rules hold for a list: removing a later row keeps row 1 current, and removing row 1
    // clears the current row.
    RemoveKeyedItem(&list, 2, lkeys);
    QCOMPARE(list.currentRow(), 1);
    RemoveKeyedItem(&list, 1, lkeys);
    QCOMPARE(list.currentRow(), -1);
    QCOMPARE(lkeys, (QStringList{"ka", ""}));
}

void TestKeyedLists::comboSelection()
{
    QComboBox combo;
    // On an empty combo whose only key is the trailing empty one, neither selector changes the
    // index from -1.
    SelectComboKey(&combo, QStringLiteral("k"), {QString()});
    QCOMPARE(combo.currentIndex(), -1);
    SelectComboItemData(&combo, 3);
    QCOMPARE(combo.currentIndex(), -1);
    combo.addItem(QStringLiteral("a"), 5);
    combo.addItem(QStringLiteral("b"), 7);
    combo.addItem(QStringLiteral("c"), 7);
    // The last key is the empty end; {b} and {B} differ only in case.
    const QStringList keys{"{A}", "{b}", "{B}", ""};
    combo.setCurrentIndex(0);
    SelectComboKey(&combo, QStringLiteral("{B}"), keys);
    QCOMPARE(combo.currentIndex(), 1); // the first in any case, as the database compares keys
    SelectComboKey(&combo, QStringLiteral("{a}"), keys);
    QCOMPARE(combo.currentIndex(), 0);
    combo.setCurrentIndex(2);
    SelectComboKey(&combo, QStringLiteral("{Z}"), keys);
    QCOMPARE(combo.currentIndex(), 2); // no match: left as it was
    SelectComboKey(&combo, QString(), keys);
    QCOMPARE(combo.currentIndex(), 2); // the empty last key is no item's
    // Item data 7 is on items 1 and 2, and the first wins; no item has 9, so index 1 stays.
    SelectComboItemData(&combo, 7);
    QCOMPARE(combo.currentIndex(), 1);
    SelectComboItemData(&combo, 9);
    QCOMPARE(combo.currentIndex(), 1);

    QLineEdit edit(QStringLiteral("hello"));
    SelectAllText(&edit);
    QCOMPARE(edit.selectedText(), QStringLiteral("hello"));
    // A null widget must be accepted without effect.
    SelectAllText(nullptr);
}

void TestKeyedLists::filteredLineEdit()
{
    QLineEdit digits;
    // The filter drops keys that are not digits, so 1a2.3 types as 123, while Backspace still
    // edits.
    ui::AttachKeyFilter(&digits, DigitKeyFilter);
    digits.show();
    QTest::keyClicks(&digits, QStringLiteral("1a2.3"));
    QCOMPARE(digits.text(), QStringLiteral("123"));
    QTest::keyClick(&digits, Qt::Key_Backspace);
    QCOMPARE(digits.text(), QStringLiteral("12"));
    // A paste goes through the filter too: 4x5.6 adds only 456.
    QApplication::clipboard()->setText(QStringLiteral("4x5.6"));
    QTest::keyClick(&digits, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(digits.text(), QStringLiteral("12456"));
    digits.setText(QStringLiteral("a.b")); // text set by the program is not filtered
    QCOMPARE(digits.text(), QStringLiteral("a.b"));

    QLineEdit state;
    // Typed and pasted letters become capitals.
    ui::AttachKeyFilter(&state, UpperCaseKey);
    QTest::keyClicks(&state, QStringLiteral("tX"));
    QCOMPARE(state.text(), QStringLiteral("TX"));
    QApplication::clipboard()->setText(QStringLiteral("ny"));
    QTest::keyClick(&state, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(state.text(), QStringLiteral("TXNY"));

    QLineEdit shoot;
    ui::AttachKeyFilter(&shoot, FileNameKeyFilter);
    // The slash and the full stop are dropped; letters, digits, spaces, brackets and the
    // apostrophe stay.
    QTest::keyClicks(&shoot, QStringLiteral("Spring/Open.2024 (O'Neil)"));
    QCOMPARE(shoot.text(), QStringLiteral("SpringOpen2024 (O'Neil)"));
}

void TestKeyedLists::enterPressesDefaultButton()
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(edit);
    layout->addWidget(ok);
    ok->setDefault(true);
    // The filter is attached to a box in a dialog whose OK is the default button.
    ui::AttachKeyFilter(edit, DigitKeyFilter);
    QSignalSpy clicked(ok, &QPushButton::clicked);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("42"));
    // Return passes the filter on to the dialog: OK is clicked once, the dialog is accepted, and
    // the text gets no extra character.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(edit->text(), QStringLiteral("42"));
}
QTEST_MAIN(TestKeyedLists)
#include "tst_keyedlists.moc"
