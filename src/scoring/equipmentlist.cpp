/*
 * Keeps one shooter's Equipment row for one combination agg in step with the window's thirteen
 * text boxes, and supplies the queries and column sizes the window needs. EquipmentRecord holds
 * the row key, the stored texts and a mode. load reads the row and picks View or New. changed
 * moves to Edit. isDirty compares the boxes with the stored texts. save writes, inserts or deletes
 * the row, and clear deletes it. Each database step runs under Trap with the unit name kUnit, so a
 * failure is reported rather than thrown.
 */
#include "scoring/equipmentlist.h"

#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/recordset.h"
#include "platform/textrules.h"

#include <QSqlQuery>

namespace vl {

namespace {
constexpr const char* kUnit = "frmEquipmentList";

// Wraps a column name in double quotes, since names such as Case are SQL keywords and would not
// parse bare.
QString quoted(const char* column)
{
    return QLatin1Char('"') + QLatin1String(column) + QLatin1Char('"');
}

// One empty text per equipment field, so stored values always have the fields' count (13).
QStringList emptyTexts()
{
    return QStringList(EquipmentFields().size(), QString());
}

bool allEmpty(const QStringList& texts)
{
    for (const QString& t : texts) {
        if (!t.isEmpty())
            return false;
    }
    return true;
}
} // namespace

const QList<EquipmentField>& EquipmentFields()
{
    // The order here is the order of the boxes, the stored texts, the bound parameters and the
    // sizes; all index-based code depends on it.
    static const QList<EquipmentField> fields{
        {"Action", "Action"},          {"Caliber", "Caliber"},         {"Barrel", "Barrel"},
        {"Gunsmith", "Smith"},         {"Stock", "Stock"},             {"Stocker", "Stocker"},
        {"Bullet/Weight", "Blt_Wgt"},  {"Powder/Wgt", "Pwdr_Wgt"},     {"Scope/Power", "Scope_Pwr"},
        {"Primer", "Primer"},          {"Case", "Case"},               {"Tuner", "Tuner"},
        {"Trigger", "Trigger"}};
    return fields;
}

QString EquipmentComboAggListQuery()
{
    return QStringLiteral("SELECT ComboAgg.gComboAggKey, ComboAgg.Name FROM ComboAgg WHERE ComboAgg.gShootKey = ? "
                          "ORDER BY Name");
}

QString EquipmentRankQuery()
{
    return QStringLiteral("SELECT * FROM ComboAggReport ORDER BY Rank");
}

QList<int> EquipmentColumnSizes()
{
    QList<int> sizes;
    Trap(kUnit, "EquipmentColumnSizes", [&] {
        Recordset rs;
        // WHERE 0 returns no rows, but the recordset still carries each column's definition, which
        // is all that is read here.
        rs.open(QStringLiteral("SELECT * FROM Equipment WHERE 0"));
        for (const EquipmentField& f : EquipmentFields()) {
            const int i = rs.fieldIndex(QLatin1String(f.column));
            // A column the table lacks gets 0 rather than an error.
            const int size = i < 0 ? 0 : rs.field(i).definedSize;
            sizes << (size >= rules::kLongColumnSize ? 0 : size);
        }
    });
    // Pads with zeros after a trapped failure, even one partway through the loop, so callers can
    // still index every field.
    while (sizes.size() < EquipmentFields().size())
        sizes << 0;
    return sizes;
}

void EquipmentRecord::reset()
{
    m_shooterKey.clear();
    m_comboAggKey.clear();
    m_key.clear();
    m_stored = emptyTexts();
    m_mode = View;
}

void EquipmentRecord::load(const QString& gShooterKey, const QString& gComboAggKey)
{
    // Resets first, so a failed read leaves empty stored texts and View mode rather than the
    // previous shooter's values.
    reset();
    Trap(kUnit, "LoadEquipmentRecord", [&] {
        m_shooterKey = gShooterKey;
        m_comboAggKey = gComboAggKey;
        QStringList cols{QStringLiteral("gEquipmentKey")};
        for (const EquipmentField& f : EquipmentFields())
            cols << quoted(f.column);
        QSqlQuery q = db::exec(QStringLiteral("SELECT %1 FROM Equipment WHERE gShooterKey = ? AND gComboAggKey = ? "
                                              "ORDER BY rowid LIMIT 1")
                                   .arg(cols.join(QStringLiteral(", "))),
                               {gShooterKey, gComboAggKey});
        if (!q.next()) {
            m_mode = New;
            return;
        }
        // Column 0 is the key; field i is at column i + 1 because of the column list built above.
        m_key = q.value(0).toString();
        for (int i = 0; i < m_stored.size(); ++i)
            m_stored[i] = q.value(i + 1).isNull() ? QString() : q.value(i + 1).toString();
        m_mode = View;
    });
}

void EquipmentRecord::changed()
{
    if (m_mode != New)
        m_mode = Edit;
}

bool EquipmentRecord::isDirty(const QStringList& texts) const
{
    // No shooter means nothing can be written, so nothing counts as dirty.
    if (m_mode == View || !hasShooter())
        return false;
    if (m_mode == New)
        return !allEmpty(texts);
    for (int i = 0; i < m_stored.size(); ++i) {
        // texts.value gives an empty text past the list's end, so a shorter list compares as
        // empties; e.g. two texts against a stored third field "Rem 700" is dirty.
        if (texts.value(i) != m_stored[i])
            return true;
    }
    return false;
}

bool EquipmentRecord::save(const QStringList& texts)
{
    if (!hasShooter() || m_mode == View)
        return true;
    // Copies into a list of exactly 13, dropping extra texts and padding missing ones with
    // empties.
    QStringList values = emptyTexts();
    for (int i = 0; i < values.size(); ++i)
        values[i] = texts.value(i);
    const bool ok = Trap(kUnit, "SaveEquipData", [&] {
        db::Transaction t;
        QVariantList params;
        for (const QString& v : values)
            params << (v.isEmpty() ? QVariant() : QVariant(v));
        // An all-empty row is deleted rather than kept, and the record becomes New with nothing
        // stored.
        if (allEmpty(values)) {
            if (!m_key.isEmpty())
                db::exec(QStringLiteral("DELETE FROM Equipment WHERE gEquipmentKey = ?"), {m_key});
            t.commit();
            m_key.clear();
            m_stored = values;
            m_mode = New;
            return;
        }
        QStringList cols;
        for (const EquipmentField& f : EquipmentFields())
            cols << quoted(f.column);
        if (m_key.isEmpty()) {
            // Two more placeholders than fields, for the shooter and combination agg keys that
            // lead the column list (15 in all).
            QStringList marks(cols.size() + 2, QStringLiteral("?"));
            QVariantList all{m_shooterKey, m_comboAggKey};
            all << params;
            db::exec(QStringLiteral("INSERT INTO Equipment (gShooterKey, gComboAggKey, %1) VALUES (%2)")
                         .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     all);
            // Reads back the key of the row just inserted, so the next save updates this row
            // instead of inserting another.
            m_key = db::scalar(QStringLiteral("SELECT gEquipmentKey FROM Equipment WHERE rowid = last_insert_rowid()"))
                        .toString();
        } else {
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral(" = ?");
            // The key goes last, matching the WHERE placeholder after the 13 SET placeholders.
            params << m_key;
            db::exec(QStringLiteral("UPDATE Equipment SET %1 WHERE gEquipmentKey = ?").arg(sets.join(QStringLiteral(", "))),
                     params);
        }
        t.commit();
        // The stored texts are updated only after commit, so a failed save leaves the earlier
        // values to compare against.
        m_stored = values;
        m_mode = View;
    });
    return ok;
}

void EquipmentRecord::clear()
{
    Trap(kUnit, "cmdClearData_Click", [&] {
        if (!m_key.isEmpty())
            db::exec(QStringLiteral("DELETE FROM Equipment WHERE gEquipmentKey = ?"), {m_key});
        m_key.clear();
        m_stored = emptyTexts();
        // Without a shooter the mode is left as it was.
        if (hasShooter())
            m_mode = New;
    });
}

} // namespace vl
