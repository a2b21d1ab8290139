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
int CompareNames(const QString& a, const QString& b);
// The form of a name that CompareNames compares first.
QString NameSortKey(const QString& name);

} // namespace vl
