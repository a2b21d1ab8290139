#pragma once
// The rules of the columns that the editors and the score store keep, each
// stated once. The editors test what is typed with them, and both exchange
// file readers test every cell of a file with them, so that a file brings
// nothing a window of the program would refuse.
//
// A fault is told in words that follow the column's name ("may not be
// below 0"); empty text means the value passes. The rule of text columns is
// in platform/textrules.h.
#include "platform/textrules.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace vl::rules {

// A date between the first and the last date a date box takes.
QString DateFault(const QDate& date);

// The number of matches of an agg, as the shoot editor takes it: a whole
// number from 1 to 8.
bool IsMatchCount(double count);
QString MatchCountFault(double count);

// An agg type's distance and shot count: a whole number above 0.
QString AboveZeroFault(double value);

// A shoot ends on or after the day it starts (either date may be missing).
QString ShootDatesFault(const QDate& start, const QDate& end);

// A group read from a file, the warm-up included: not below 0, of any size
// (it is finite once it is a number). What a scorer types has the narrower
// rule of the score windows.
QString FileGroupFault(double group);

// A stored agg value: not below 0 and no more than the row's groups (the
// warm-up too, which another program may have counted) can give at the
// shortest distance an agg type has (1, so 100 times their sum); a row
// without groups holds 0.
QString AggValueFault(double agg, const std::array<std::optional<double>, 9>& groups);

// Which rule a column of an exchanged table follows beyond its kind and size.
enum class Check { None, Text, LongText, Date, MatchCount, AboveZero, Group, AggValue };
Check CheckOf(const QString& table, const QString& column);

// Rows the program ships (the agg types of the starting database and the
// built-in team types): a file leaves them as they are. The key compares
// without regard to case.
bool IsBuiltInRow(const QString& table, const QString& key);

// A key column whose non-empty value must name an existing row of another
// table (of the same key column), in the file or in the database. The
// readers test each before anything changes, the database's own relations
// among them, so that the refusal names the table, the row and the column.
struct Reference {
    const char* table;
    const char* column;
    const char* parent;
    bool shooterFileOnly; // a shoot file carries memberships of organisations it does not hold
};
const QList<Reference>& References();

} // namespace vl::rules
