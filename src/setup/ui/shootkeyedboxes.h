#pragma once
// The keyed boxes of the shoot editor, filled from the lists the core answers.
// As with the shared keyed-list loader, a parallel key array holds each
// item's key and, after a load of n rows, has n + 1 entries, the last one
// empty; a load selects nothing and sends no selection signal.
#include "setup/shootdata.h"

#include <QList>
#include <QStringList>
#include <functional>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QWidget;

namespace vl::shootboxes {

using ReadRows = std::function<QList<KeyedRow>()>;

// Empties the box and fills it with the rows read answers. A failing read is
// reported as the shared loader reports its own (under modAdoUtil and
// adoGuidLoadCombo or adoGuidLoadList) and leaves the box empty.
void loadCombo(QComboBox* combo, QStringList& keys, const ReadRows& read);
void loadList(QListWidget* list, QStringList& keys, const ReadRows& read);

// The key of the chosen entry; empty when none is chosen.
QString selectedKey(const QComboBox* combo, const QStringList& keys);
// The selected item of a list, or nullptr (a current item need not be selected).
QListWidgetItem* selectedItem(const QListWidget* list);

// Empties a keyed list and its keys, sending no selection signal.
void clearList(QListWidget* list, QStringList& keys);
// Moves an item with its key to the end of another keyed list and leaves
// nothing selected in either.
void moveItem(QListWidget* from, QStringList& fromKeys, int index, QListWidget* to, QStringList& toKeys);

// Shows the warning of a refused rule; then (after beforeFocus, when given)
// the rule's box, when there is one, gets the focus.
void warnRefused(const RuleFailure& failure, QWidget* box, const std::function<void()>& beforeFocus = {});

} // namespace vl::shootboxes
