#pragma once
// The text layer of the exchange files: the 8-bit Windows-1252 text, the
// CR LF lines, the cell text of every column kind and the escape of the cells
// that would break a row.
//
// Forms written (fixed, never the machine's locale; the forms of a Windows
// computer with US settings):
//   Boolean   "True" / "False"
//   numbers   "." as the separator, no trailing zeros, no exponent
//   dates     "M/d/yyyy", and " h:mm:ss AM" / " h:mm:ss PM" when not midnight
// Forms read besides: "MM/dd/yyyy", a 24-hour time, ISO "yyyy-MM-dd[ HH:mm:ss]"
// or with a "T", "-1"/"0"/"1" and any letter case for Booleans.
//
// Escape: a cell that holds a TAB, CR, LF or "</", or that begins with the
// escape mark itself, is written as the mark "\=" followed by the text with
// "\" as "\\", TAB as "\t", CR as "\r", LF as "\n" and "<" as "\l". Any other
// cell is written as it is, so ordinary files keep the plain layout.
#include "db/catalog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vl::exchange {

// Windows-1252 through the system's converter. A character the code page
// cannot hold becomes one "?" and leaves its neighbours as they are. The five
// bytes the code page leaves unassigned read as the control characters of the
// same number (as Windows reads them).
QByteArray toCp1252(const QString& text);
QString fromCp1252(const QByteArray& bytes);

// CR LF after every line, the last one too.
inline constexpr const char* kLineEnd = "\r\n";

QString escapeCell(const QString& text);
// The text of an escaped or plain cell; ok false for a broken escape.
QString unescapeCell(const QString& cell, bool* ok = nullptr);

// The cell text of a stored value of a column kind (Null gives empty text).
QString cellText(const QVariant& stored, catalog::Kind kind);

// The stored value of a non-empty cell for a column, or an invalid QVariant
// with the reason in *why when the column would refuse it (a size over the
// column's, a number out of range, a key not in record-key form, a date that
// is none).
QVariant storedValue(const QString& cell, const catalog::Column& column, QString* why);

// Number forms.
QString doubleText(double v, int significant);
QString currencyText(double v);
// Dates: the written form of a stored date or date-time, and the stored ISO
// text of any form read (empty when it is none).
QString dateCellText(const QDateTime& dt);
QString dateFromCell(const QString& cell);

// A record key "{8-4-4-4-12}" of hex digits.
bool isRecordKey(const QString& text);

} // namespace vl::exchange
