#pragma once
// The equipment list: one Equipment row per shooter and combination agg,
// with its thirteen optional texts. The window edits one row at a time
// through EquipmentRecord, which keeps the row's stored values and the edit
// mode (0 view, 1 edit, 2 new) and follows the rules of the shared edit
// engine.
#include <QList>
#include <QString>
#include <QStringList>

namespace vl {

struct EquipmentField {
    const char* caption; // "Gunsmith"
    const char* column;  // "Smith"; its box is "txt" and the column
};
// The thirteen fields in the order of the window's boxes.
const QList<EquipmentField>& EquipmentFields();

// The shoot's combination aggs by name: gComboAggKey, Name (bound: shoot key).
QString EquipmentComboAggListQuery();
// The ranked results that PrepComboAggReport left.
QString EquipmentRankQuery();
// The defined size of each field's column, in EquipmentFields order; 0 for
// unlimited (rules::kLongColumnSize or more) or a column the table does not
// have.
QList<int> EquipmentColumnSizes();

class EquipmentRecord {
public:
    enum Mode { View = 0, Edit = 1, New = 2 };

    // Reads the shooter's row of the combination agg (the first, should there
    // be several). Found: view mode with its values; none: new mode with
    // empty values.
    void load(const QString& gShooterKey, const QString& gComboAggKey);
    // Forgets the shooter: view mode, nothing stored to compare with.
    void reset();
    // A box was changed: edit mode, unless the record is new.
    void changed();
    // True when the texts (EquipmentFields order) differ from what is stored:
    // never in view mode; in new mode when any holds text; in edit mode when
    // any differs from its stored value.
    bool isDirty(const QStringList& texts) const;
    // Stores the texts (an empty text as Null) and enters view mode. A new
    // record whose texts are all empty is not written, and a stored row
    // emptied of every text is deleted: an empty row says nothing. One
    // transaction; an error is reported under frmEquipmentList, SaveEquipData
    // and leaves the row unwritten (false).
    bool save(const QStringList& texts);
    // Deletes the stored row when there is one; the record is then new.
    void clear();

    Mode mode() const { return m_mode; }
    bool hasShooter() const { return !m_shooterKey.isEmpty(); }
    QString shooterKey() const { return m_shooterKey; }
    QString equipmentKey() const { return m_key; }
    // The stored texts (empty for Null), EquipmentFields order.
    const QStringList& stored() const { return m_stored; }

private:
    QString m_shooterKey, m_comboAggKey, m_key;
    QStringList m_stored;
    Mode m_mode = View;
};

} // namespace vl
