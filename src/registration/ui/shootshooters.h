#pragma once
// What the windows listing some of a shoot's shooters (cash option, flag
// sharing, teams) share: the grid of their names and the picker that adds
// one of the shoot's shooters.
#include "registration/ui/shootheader.h"

#include <QString>
#include <initializer_list>

class QVBoxLayout;
class QWidget;

namespace vl {

class DbGrid;
class Recordset;

// A grid named name of the columns Shooter Name, Last Name, First Name,
// Middle Name and Suffix, the full name wide, with the list defaults.
DbGrid* shooterNameGrid(QWidget* parent, const char* name);

// The column of such a list: the shoot's header (made here, its name placed
// as given), the grid under it taking the room, and the buttons at the right
// below.
QVBoxLayout* shooterListColumn(QWidget* parent, ShootHeader& header, DbGrid* grid,
                               std::initializer_list<QWidget*> buttons,
                               ShootNamePlace namePlace = ShootNamePlace::BesideDates);

// "Select a Shooter" from the rows of query (its one parameter the shoot's
// key), shown with their names, city and state; no New button. The chosen
// shooter's key, or empty when none was chosen.
QString pickShootShooter(const QString& query, const QString& gShootKey);

// The gShooterKey of the list's current row; empty when the list is closed
// or not on a row.
QString currentShooterKey(const Recordset& list);

} // namespace vl
