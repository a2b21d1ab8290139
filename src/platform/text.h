#pragma once
// Fixed-width text, and the order of names.
#include <QString>
#include <QStringList>

namespace vl {

// The first width characters, or the text filled with blanks to the width.
QString PadRight(const QString& text, int width);

// Names in the order people read them: a letter with an accent or stroke
// sorts with its base letter ("Ångström" among the A's, "Müller" beside
// "Muller", "Øvergaard" with the O's) and case is ignored ("de Groot" with
// the D's). Names that are equal so are told apart by their own characters,
// so the order is total. Answers below, at or above 0, as QString::compare.
// Names wholly in plain ASCII are compared in place, without building keys.
int CompareNames(const QString& a, const QString& b);
// The same order over texts as the database hands them to a collation:
// UTF-16 code units or UTF-8 bytes, lengths in units.
int CompareNameTexts(const char16_t* a, qsizetype lengthA, const char16_t* b, qsizetype lengthB);
int CompareNameTexts(const char* a, qsizetype lengthA, const char* b, qsizetype lengthB);
// The form of a name that CompareNames compares first.
QString NameSortKey(const QString& name);
// The same order with both keys built whole, whatever the names hold.
int CompareNamesByKeys(const QString& a, const QString& b);

} // namespace vl
