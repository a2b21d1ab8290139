#pragma once
// The rules of the columns that the editors, the score store and the readers
// of the exchange files share, each stated once. A file is held to these and
// to its columns' kinds and sizes only: any other value is stored as the file
// has it (a date of any year the column holds, a user agg type's distance of
// 0), and keys are held to the database's own relations.
//
// A fault is told in words that follow the column's name ("may not be
// below 0"); empty text means the value passes. The rule of text columns is
// in platform/textrules.h.
#include "db/catalog.h"
#include "platform/textrules.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace vl::rules {

// The number of matches of an agg, as the shoot editor takes it: a whole
// number from 1 to 8.
bool IsMatchCount(double count);
QString MatchCountFault(double count);

// A group read from a file, the warm-up included: not below 0, of any size
// (it is finite once it is a number). What a scorer types has the narrower
// rule of the score windows.
QString FileGroupFault(double group);

// A stored agg value: not below 0 and no more than the row's groups (the
// warm-up too, which another program may have counted) can give at the
// shortest distance an agg type has (1, so 100 times their sum); a row
// without groups holds 0.
QString AggValueFault(double agg, const std::array<std::optional<double>, 9>& groups);

// The whole numbers a column of an integer kind (db/catalog.h) holds: Byte
// 0 to 255, Integer -32768 to 32767, Long and AutoIncrement the 32-bit
// range; none for any other kind.
struct WholeRange {
    qint64 lowest = 0;
    qint64 highest = 0;
};
std::optional<WholeRange> WholeRangeOf(catalog::Kind kind);

// Which rule a column of an exchanged table follows beyond its kind and size.
enum class Check { None, Text, LongText, MatchCount, Group, AggValue };
Check CheckOf(const QString& table, const QString& column);

// Rows the program ships (the agg types of the starting database and the
// built-in team types): a file leaves them as they are. The key compares
// without regard to case.
bool IsBuiltInRow(const QString& table, const QString& key);

// A key column whose non-empty value must name an existing row of its
// parent table, in the file or in the database: the relations of the
// database (db/catalog.h), which the readers test before anything changes so
// that a refusal names the table, the row and the column. A key that no
// relation stands behind (a shoot's range, a membership's organisation) is
// stored as the file has it.
struct Reference {
    QString table;
    QString column;
    QString parent;
};
const QList<Reference>& References();

} // namespace vl::rules
