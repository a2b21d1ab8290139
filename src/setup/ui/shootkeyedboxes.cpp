/*
 * Helpers for the shoot editor's keyed combos and lists. Each keeps a parallel key list with one
 * trailing empty entry. fill is the common loader: it clears the keys, runs read inside Trap under
 * the loader's module name, adds each row's text through the given adder and its key to keys, then
 * appends the empty entry. Loads and clears block the widget's signals, so no selection signal
 * fires. moveItem and RemoveKeyedItem keep a list and its keys in step.
 */
#include "setup/ui/shootkeyedboxes.h"

#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/ui/keyedlists.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace vl::shootboxes {
namespace {

// The loader's reports carry its own module name, whoever asked for the list.
constexpr const char* kLoaderUnit = "modAdoUtil";

template <class AddItem>
void fill(const char* procedure, QStringList& keys, const ReadRows& read, AddItem add)
{
    HourglassScope hourglass;
    keys.clear();
    Trap(kLoaderUnit, procedure, [&] {
        // read() answers every row before any is added, so a failing read leaves both the box and
        // keys empty, without the trailing entry.
        const QList<KeyedRow> rows = read();
        for (const KeyedRow& row : rows) {
            add(row.text);
            keys.append(row.key);
        }
        keys.append(QString());
    });
}

} // namespace

void loadCombo(QComboBox* combo, QStringList& keys, const ReadRows& read)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->setInsertPolicy(QComboBox::InsertAtBottom);
    fill("adoGuidLoadCombo", keys, read, [combo](const QString& text) { combo->addItem(text); });
    // The index -1 selects nothing.
    combo->setCurrentIndex(-1);
}

void loadList(QListWidget* list, QStringList& keys, const ReadRows& read)
{
    const QSignalBlocker block(list);
    list->clear();
    // Sorting stays off so that item positions keep matching key positions.
    list->setSortingEnabled(false);
    fill("adoGuidLoadList", keys, read, [list](const QString& text) { list->addItem(text); });
    list->setCurrentRow(-1);
}

QString selectedKey(const QComboBox* combo, const QStringList& keys)
{
    const int i = combo->currentIndex();
    // Index -1 (nothing chosen) and any index past the keys answer empty.
    return i >= 0 && i < keys.size() ? keys.at(i) : QString();
}

QListWidgetItem* selectedItem(const QListWidget* list)
{
    QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

void clearList(QListWidget* list, QStringList& keys)
{
    const QSignalBlocker block(list);
    list->clear();
    // One empty entry, the same state a load of zero rows leaves.
    keys = QStringList{QString()};
}

void moveItem(QListWidget* from, QStringList& fromKeys, int index, QListWidget* to, QStringList& toKeys)
{
    const QString text = from->item(index)->text();
    const QString key = fromKeys.value(index);
    {
        const QSignalBlocker block(to);
        to->addItem(text);
    }
    if (toKeys.isEmpty())
        toKeys.append(QString());
    // After addItem the target holds n+1 items, so the key goes at index n, just before the
    // trailing empty entry. Example: keys [a, b, ""] with 2 items; after the add, count is 3 and
    // inserting at 2 gives [a, b, k, ""].
    toKeys.insert(to->count() - 1, key);
    RemoveKeyedItem(from, index, fromKeys);
    from->clearSelection();
    to->clearSelection();
}

void warnRefused(const RuleFailure& failure, QWidget* box, const std::function<void()>& beforeFocus)
{
    ShowWarning(failure.prompt, failure.title);
    if (beforeFocus)
        beforeFocus();
    if (box)
        box->setFocus();
}

} // namespace vl::shootboxes
