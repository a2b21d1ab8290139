/*
 * Fills combo and list boxes from a query and keeps a parallel key list whose index matches each
 * item's position. That pairing is kept when items are removed or picked by key. Both loaders
 * share loadKeyed, which opens a forward-only, read-only recordset and adds one item and one key
 * per row. Each control's signals are blocked during loading and removal, so no selection change
 * is reported. The select helpers pick an item by its integer data or by its key.
 */
#include "platform/ui/keyedlists.h"

#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/recordset.h"
#include "platform/recordsetutil.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>

namespace vl {

namespace {
constexpr const char* kUnit = "modAdoUtil";
}
namespace {

constexpr int kInvalidUseOfNull = 94;

// The shared loader: `add` appends one display text to the control and
// answers the new item count.
template <class AddItem>
void loadKeyed(const char* procedure, const QString& sql, const QVariantList& params, const QString& displayColumn,
               const QString& keyColumn, QStringList& keys, AddItem add)
{
    // The hourglass is switched off after Trap returns, so it also goes off after an error Trap
    // reported.
    HourglassOn();
    Trap(kUnit, procedure, [&] {
        keys.clear();
        Recordset rs;
        rs.open(sql, params, CursorType::ForwardOnly, LockType::ReadOnly);
        if (IsRecordsetEmpty(rs)) {
            // An empty result still gives one empty key, matching n + 1 keys for n = 0.
            keys = QStringList{QString()};
        } else {
            while (!rs.eof()) {
                const QVariant display = rs.value(displayColumn);
                if (!display.isValid())
                    raise(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
                const int count = add(DefaultText(display));
                // After the k-th item, the key list is padded to k + 1 entries and the key is
                // stored at k - 1. After the first row, keys is [key, empty].
                while (keys.size() < count + 1)
                    keys.append(QString());
                const QVariant key = rs.value(keyColumn);
                if (!key.isValid())
                    raise(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
                keys[count - 1] = DefaultText(key);
                rs.moveNext();
            }
        }
        rs.close();
    });
    HourglassOff();
}

} // namespace

void adoGuidLoadCombo(QComboBox* combo, const QString& sql, const QString& displayColumn, const QString& keyColumn,
                      QStringList& keys, const QVariantList& params)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->setInsertPolicy(QComboBox::InsertAtBottom);
    loadKeyed("adoGuidLoadCombo", sql, params, displayColumn, keyColumn, keys, [combo](const QString& text) {
        combo->addItem(text);
        return combo->count();
    });
    // Cleared after the load and still under the blocker, so no item starts out selected.
    combo->setCurrentIndex(-1);
}

void adoGuidLoadList(QListWidget* list, const QString& sql, const QString& displayColumn, const QString& keyColumn,
                     QStringList& keys, const QVariantList& params)
{
    const QSignalBlocker block(list);
    list->clear();
    // Sorting stays off so that each item's row remains the index of its key.
    list->setSortingEnabled(false);
    loadKeyed("adoGuidLoadList", sql, params, displayColumn, keyColumn, keys, [list](const QString& text) {
        list->addItem(text);
        return list->count();
    });
    list->setCurrentRow(-1);
}

void RemoveKeyedItem(QComboBox* combo, int index, QStringList& keys)
{
    if (index < 0 || index >= combo->count())
        return;
    const QSignalBlocker block(combo);
    const int current = combo->currentIndex();
    combo->removeItem(index);
    if (index < keys.size())
        keys.removeAt(index);
    // Removing index 1 while item 3 is current leaves that item current at 2; removing the current
    // item leaves no selection.
    combo->setCurrentIndex(current == index ? -1 : (current > index ? current - 1 : current));
}

void RemoveKeyedItem(QListWidget* list, int index, QStringList& keys)
{
    if (index < 0 || index >= list->count())
        return;
    const QSignalBlocker block(list);
    const int current = list->currentRow();
    // takeItem hands the item over to the caller, so it is deleted here.
    delete list->takeItem(index);
    if (index < keys.size())
        keys.removeAt(index);
    const int next = current == index ? -1 : (current > index ? current - 1 : current);
    list->setCurrentRow(next);
    if (next < 0)
        list->clearSelection();
}

void SelectAllText(QWidget* control)
{
    if (!control)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(control); c && c->lineEdit())
        c->lineEdit()->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(control))
        t->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        p->selectAll();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(control))
        s->selectAll();
}

void SelectComboItemData(QComboBox* combo, int value)
{
    if (combo->count() == 0) {
        combo->setCurrentIndex(-1);
        return;
    }
    for (int i = 0; i < combo->count(); ++i) {
        bool ok = false;
        // The ok check stops items with no integer data, whose toInt gives 0, from matching a
        // value of 0.
        if (combo->itemData(i).toInt(&ok) == value && ok) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

void SelectComboKey(QComboBox* combo, const QString& key, const QStringList& keys)
{
    if (combo->count() == 0) {
        combo->setCurrentIndex(-1);
        return;
    }
    // Bounded by both the item count and the key count.
    for (int i = 0; i < combo->count() && i < keys.size(); ++i) {
        if (keys[i].compare(key, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

} // namespace vl
