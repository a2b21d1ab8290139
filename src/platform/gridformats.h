#pragma once
// The texts a grid column shows and the values its typed texts stand for.
#include "platform/recordset.h"

#include <QString>
#include <QVariant>

namespace vl {

// The value as a column shows it. format: "MM/DD/YYYY" style date patterns,
// "0.000" style fixed decimals (no digit before the point drops the leading
// zero), "Fixed" (two decimals), "Percent"; empty, or a format the value does
// not fit: DefaultText. Null shows empty.
QString FormattedText(const QVariant& v, const QString& format);
// The value a text typed into a cell of a column of this type stands for:
// Null for an empty text outside a text column, a date for a date column's
// text that reads as a date (ReadDate), else the text itself.
QVariant CellTextValue(const QString& text, DataType type);

} // namespace vl
