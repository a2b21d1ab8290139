#pragma once
// Shooter names: the program-side formatter, the two database-side name
// expressions and the typographic apostrophe.
//
// The three producers differ on purpose in which suffixes they show and in
// how blanks count; each keeps its own rules (see the .cpp).
#include <QString>
#include <QVariant>

namespace vl {

// Joins the name parts in the arrangement of the format code ("LN|FS",
// "N|FLS", "FNMLS", "LFMS", "FMLS", "FL", "LF", "LFNMS", "FNL", "LFN"; exact
// letter case). A part may be empty or missing (null). Answers the joined
// text, or a null QString (the empty value) after the "Programming Error"
// warning for any other code. Traps nothing.
QString FormatName(const QVariant& firstName, const QVariant& middleName, const QVariant& lastName,
                   const QVariant& suffix, const QVariant& nickName, const QString& formatCode);

// A select-list expression over the columns of Shooter yielding the column
// ShooterName, for "LN|FS" and "N|FLS" (exact letter case); empty text for
// any other code.
QString GetShooterNameSql(const QString& formatCode);

// A select-list expression over the name columns of tableAlias followed by
// " AS " and columnAlias, for "N|FLS" and "LN|FS" (any letter case); empty
// text for any other code. Traps nothing.
QString BuildNameSqlExpression(const QString& tableAlias, const QString& columnAlias, const QString& formatCode);

// Every "'" replaced by the typographic apostrophe U+2019. A missing value
// is reported as an error and answers empty text.
QString ReplaceApostrophe(const QVariant& text);

} // namespace vl
