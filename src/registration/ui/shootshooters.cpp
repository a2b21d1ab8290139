/*
 * Shared pieces for windows that list some of a shoot's shooters: a name grid, the column that
 * stacks the shoot header over the grid and buttons, a picker for one shooter, and the key of the
 * grid's current row. shooterListColumn fills the caller's ShootHeader through shootHeaderRow, and
 * the caller later passes that same struct to ShowShootHeader.
 */
#include "registration/ui/shootshooters.h"

#include "platform/recordset.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/recordpicker.h"
#include "registration/ui/shootheader.h"
#include "setup/ui/shooterwindow.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace vl {

DbGrid* shooterNameGrid(QWidget* parent, const char* name)
{
    auto* grid = new DbGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->addColumn(QStringLiteral("ShooterName"), QStringLiteral("Shooter Name"));
    grid->addColumn(QStringLiteral("LastName"), QStringLiteral("Last Name"));
    grid->addColumn(QStringLiteral("FirstName"), QStringLiteral("First Name"));
    grid->addColumn(QStringLiteral("MiddleName"), QStringLiteral("Middle Name"));
    grid->addColumn(QStringLiteral("Suffix"), QStringLiteral("Suffix"));
    // Only the first column, the full name, gets a set width; the name parts keep the grid's
    // default.
    grid->setColumnWidth(0, 2400);
    SetGridDefaults(grid);
    return grid;
}

QVBoxLayout* shooterListColumn(QWidget* parent, ShootHeader& header, DbGrid* grid,
                               std::initializer_list<QWidget*> buttons, ShootNamePlace namePlace)
{
    auto* column = new QVBoxLayout;
    column->addLayout(shootHeaderRow(parent, header, namePlace));
    // Stretch 1 lets the grid take all the height the header and buttons leave.
    column->addWidget(grid, 1);
    column->addLayout(buttonRow(buttons));
    return column;
}

QString pickShootShooter(const QString& query, const QString& gShootKey)
{
    return frmSelectList::SelectRecordFromQuery(
        [] { frmShooter::ShowForm(); }, QStringLiteral("Select a Shooter"), QStringLiteral("Shooters"), query,
        QStringLiteral("gShooterKey"),
        QStringLiteral("LastName|Last Name;FirstName|First Name;MiddleName|Middle Name;NickName|Nickname;"
                       "Suffix|Suffix;City|City;State|State"),
        false, false, {gShootKey});
}

QString currentShooterKey(const Recordset& list)
{
    // At bof or eof there is no current row to read, so the answer is empty, which callers take as
    // no shooter selected.
    if (!list.isOpen() || list.bof() || list.eof())
        return {};
    return list.text(QStringLiteral("gShooterKey"));
}

} // namespace vl
