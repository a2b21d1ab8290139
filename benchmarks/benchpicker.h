#pragma once
// What the picker benchmarks share: the registration window's Add Shooter
// picker over a roster of a given size, its rows in the plain order, and the
// family names typed into it.
#include "benchroster.h"
#include "benchwindows.h"
#include "platform/connection.h"
#include "platform/ui/recordpicker.h"
#include "registration/registrationdata.h"

#include <QLineEdit>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace vl::bench {

// The columns of the registration window's Add Shooter picker.
inline const QString PickerColumns =
    QStringLiteral("LastName|Last Name;FirstName|First Name;MiddleName|Middle Name;NickName|Nickname;"
                   "Suffix|Suffix;KelvoId|KELVO Id;City|City;State|State");
// Family names begun and taken back: the first letter of each into an
// empty box.
inline const QStringList TypedNames{QStringLiteral("smi"), QStringLiteral("mül"), QStringLiteral("o'b"),
                                    QStringLiteral("å"),   QStringLiteral("gar"), QStringLiteral("é"),
                                    QStringLiteral("w")};

// The roster holds exactly the shooters asked for; onFile is how many it
// holds.
inline void useRoster(int& onFile, int wanted)
{
    if (wanted < onFile) {
        db::exec(QStringLiteral("DELETE FROM Shooter"));
        db::exec(QStringLiteral("DELETE FROM ShooterAddress"));
        onFile = 0;
    }
    addRoster(onFile, wanted);
    onFile = wanted;
}

// The picker's rows in the plain order: the same statement up to its order.
inline QString plainPickerSql()
{
    const QString sql = ShooterPickerQuery();
    return sql.left(sql.indexOf(QStringLiteral(" ORDER BY "))) +
           QStringLiteral(" ORDER BY LastName COLLATE NOCASE, FirstName COLLATE NOCASE");
}

// The plain order with only the picker's shown columns.
inline QString plainPickerShownSql()
{
    QString sql = plainPickerSql();
    return sql.replace(QStringLiteral("SELECT Shooter.gShooterKey, "), QStringLiteral("SELECT "));
}

// The picker opened as the registration window opens it, without its New
// button's window; answers the key taken.
inline QString pickShooter()
{
    return frmSelectList::SelectRecordFromQuery({}, QStringLiteral("Select a Shooter"), QStringLiteral("Shooters"),
                                                ShooterPickerQuery(), QStringLiteral("gShooterKey"), PickerColumns,
                                                true, true);
}

// The bare side of the picker's keys: a box over a plainly painted table of
// the picker's rows in the plain order, as large as the picker's list,
// filtered by what the box holds.
class BarePicker : public QWidget {
public:
    explicit BarePicker(QSize gridSize) : box(new QLineEdit(this))
    {
        auto* table = new BareTable(readBare(plainPickerShownSql()), this);
        table->setGeometry(0, 30, gridSize.width(), gridSize.height());
        QObject::connect(box, &QLineEdit::textChanged, table, &BareTable::setFilter);
        resize(gridSize.width(), gridSize.height() + 30);
    }
    QLineEdit* const box;
};

} // namespace vl::bench
