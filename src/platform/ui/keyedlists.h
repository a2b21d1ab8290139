#pragma once
// Keyed lists: a combo or list box showing one column of a query while a
// parallel key array holds each row's record key. After a load of n rows the
// array has n + 1 elements, the last one empty. Loading never selects an
// item by itself and sends no selection signal.
#include <QString>
#include <QStringList>
#include <QVariantList>

class QComboBox;
class QListWidget;
class QWidget;

namespace vl {

// Fills the control from the query (values bound); errors are reported under
// modAdoUtil and the procedure's name, keeping the items loaded before.
void adoGuidLoadCombo(QComboBox* combo, const QString& sql, const QString& displayColumn, const QString& keyColumn,
                      QStringList& keys, const QVariantList& params = {});
void adoGuidLoadList(QListWidget* list, const QString& sql, const QString& displayColumn, const QString& keyColumn,
                     QStringList& keys, const QVariantList& params = {});

// Removes item index and its key; the selection stays on the item it was on
// (none when that item was removed). Sends no selection signal.
void RemoveKeyedItem(QComboBox* combo, int index, QStringList& keys);
void RemoveKeyedItem(QListWidget* list, int index, QStringList& keys);

// Selects all the text of an edit control; any failure is ignored.
void SelectAllText(QWidget* control);
// Empty combo: no selection. Otherwise the first item whose data equals the
// value; none matching leaves the selection.
void SelectComboItemData(QComboBox* combo, int value);
// Empty combo: no selection. Otherwise the first item whose key equals the
// key in any letter case (as the database compares keys); none matching
// leaves the selection.
void SelectComboKey(QComboBox* combo, const QString& key, const QStringList& keys);

} // namespace vl
