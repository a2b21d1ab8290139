#pragma once
// What the registration benchmarks share: a shoot of 10 aggs with shooters
// registered, and the shooter found in the Add Shooter picker as the user
// finds him.
#include "benchroster.h"
#include "benchwindows.h"
#include "platform/connection.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace vl::bench {

// A new shoot of 10 aggs with the first `registered` shooters registered.
// The roster is made again for it: a tenth more shooters on file than
// registered, and `room` more for the registrations a benchmark makes.
// Answers the shoot's key; the next shooter registered in no shoot is
// `registered`.
inline QString newShoot(int registered, int room)
{
    static int round = 0;
    constexpr int Aggs = 10;
    db::exec(QStringLiteral("DELETE FROM Shoot"));
    db::exec(QStringLiteral("DELETE FROM Shooter"));
    db::exec(QStringLiteral("DELETE FROM ShooterAddress"));
    addRoster(0, registered + registered / 10 + room);
    ++round;
    const QString aggType = QStringLiteral("{AAAA0000-0000-0000-0000-%1}").arg(round, 12, 10, QLatin1Char('0'));
    db::Transaction t;
    db::exec(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Abbrev, Description, Distance, Shots) "
                            "VALUES (?, 'HV', 'Heavy Varmint', 100, 5)"),
             {aggType});
    db::exec(QStringLiteral("INSERT INTO Shoot (ShootName, Units, StartDate, EndDate, Benches, FirstBench, "
                            "LastBench) VALUES (?, 0, '2024-06-05', '2024-06-07', 30, 1, 30)"),
             {QStringLiteral("Shoot %1").arg(round)});
    const QString shoot =
        db::scalar(QStringLiteral("SELECT gShootKey FROM Shoot WHERE rowid = last_insert_rowid()")).toString();
    for (int a = 0; a < Aggs; ++a)
        db::exec(QStringLiteral("INSERT INTO Agg (gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) "
                                "VALUES (?, ?, ?, 5, 0)"),
                 {shoot, aggType, QStringLiteral("2024-06-0%1").arg(5 + a % 3)});
    db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey) SELECT Agg.gAggKey, Shooter.gShooterKey "
                            "FROM Agg, (SELECT gShooterKey FROM Shooter ORDER BY gShooterKey LIMIT ?) AS Shooter "
                            "WHERE Agg.gShootKey = ?"),
             {registered, shoot});
    t.commit();
    return shoot;
}

// The picker's current row shows the shooter.
inline bool onShooter(DbGrid* grid, int shooter)
{
    return grid->cellText(0) == rosterLastName(shooter) && grid->cellText(1) == rosterFirstName(shooter) &&
           grid->cellText(2) == rosterMiddleName(shooter);
}

// In the shown Add Shooter picker: the shooter's last, first and middle
// name typed into its filter boxes, Down pressed until his row is current;
// answers the first filter box (where Enter takes him).
inline QLineEdit* findInPicker(QWidget* picker, int shooter)
{
    const auto box = [&](int i) { return picker->findChild<QLineEdit*>(QStringLiteral("txtField%1").arg(i)); };
    auto* grid = picker->findChild<DbGrid*>(QStringLiteral("dbg"));
    typeText(box(0), rosterLastName(shooter));
    box(1)->setFocus();
    typeText(box(1), rosterFirstName(shooter));
    if (!rosterMiddleName(shooter).isEmpty()) {
        box(2)->setFocus();
        typeText(box(2), rosterMiddleName(shooter));
    }
    QApplication::processEvents();
    for (int n = 0; n < grid->rowCount() && !onShooter(grid, shooter); ++n)
        QTest::keyClick(box(0), Qt::Key_Down);
    if (!onShooter(grid, shooter))
        qFatal("the picker does not list the shooter");
    return box(0);
}

} // namespace vl::bench
