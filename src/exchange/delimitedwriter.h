#pragma once
// The delimited-text row writer of the results files (modVorlane): the rows
// of one query as lines of delimited cells, with an optional shoot header,
// title line, field-name line, row-number column and the small-group line of
// an agg.
//
// Text conventions: Windows-1252 text, CR LF after every line, cells joined
// by the separator. Cell forms:
//   - Null: the delimiter twice (an empty quoted cell);
//   - text that does not read as a number, and dates: between delimiters,
//     every delimiter inside doubled, so that a spreadsheet (and any reader
//     of the usual CSV rule) reads back exactly the text, quotes, separators
//     and line breaks included;
//   - a number, or text that reads as a number: with numbers as text the
//     "=" form (delimiter, "=", delimiter twice, the value, delimiter three
//     times, which a spreadsheet shows as the text of the value), else bare;
//   - row numbers between delimiters; field names between delimiters, the
//     column ShooterName named "Shooter".
#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>

namespace vl {
class WholeFile;
}

namespace vl::exchange {

inline constexpr const char* kRowWriterUnit = "modVorlane";

// One query of the writer. The number patterns of the results files are
// given per column (by the name the query gives it, any letter case): a
// number of such a column is written with exactly that many decimals and no
// digit before the point below 1 (0.187 with 3 gives ".187"), through the
// one decimal rounding of the program.
struct ExportQuery {
    QString sql;
    QVariantList params;
    QHash<QString, int> decimals; // keys in lower case

    ExportQuery& withDecimals(const QString& column, int count)
    {
        decimals.insert(column.toLower(), count);
        return *this;
    }
};

// What one call of ExportData asks for, each part by its name.
struct ExportOptions {
    QString delimiter = QStringLiteral("\"");
    QString separator = QStringLiteral(",");
    bool fieldNames = false;   // the field-name line
    bool recNbr = false;       // a row-number column before the query's columns
    QString recNbrName;        // its field name; "RecNbr" when empty
    QString shootKey;          // the shoot of the shoot header
    bool shootHeader = false;  // the shoot header (when shootKey is not empty)
    std::optional<QString> title; // an empty line and the title line
    int matchCount = 0;        // handed to GetSmallGroup
    QString aggKey;            // the agg of the small-group line
    bool smallGroup = false;   // the small-group line (when aggKey is not empty)
    bool numbersAsText = false; // numbers in the "=" form
};

// Writes the query's rows into the file an export is building whole
// (WholeFile), after what the file holds. A query without rows writes
// nothing. Answers true when done (also without rows); false after a
// failure, which has been reported as procedure "ExportData" of unit
// "modVorlane": the query could not be read (nothing written), or the file
// could not be written. A failed write ends the file: it is dropped, the
// target keeps the earlier file, and every later call for it answers false
// without writing or reporting again. *rowsWritten, when given, receives the
// number of rows written.
bool ExportData(const ExportQuery& sSql, WholeFile& file, const ExportOptions& options, int* rowsWritten = nullptr);

// "Small Group - " with the small-group shooter's name first-name-first
// (the nickname or first name, the suffix, the last name), three blanks and
// the group with a leading zero ("Small Group - Ace Kestrel   0.187"); empty
// text when the agg has no small group or after a failure (reported as
// "GetSmallGroup").
QString GetSmallGroup(const QString& gAggKey, int iMatchCount);

// Cell forms, for the writer and its tests.
// True for plain decimal numbers: an optional "-", digits with at most one
// point, at least one digit (12345, .187, 1.2345); false for dates such as
// 2024.05.08, empty text and anything else.
bool ReadsAsNumber(const QString& text);
// The text between delimiters, every delimiter inside doubled.
QString QuotedCell(const QString& text, const QString& delimiter);
// A line of one text (the shoot name, a title): unchanged, or a quoted
// cell when it holds the delimiter, the separator or a line break.
QString LineText(const QString& text, const QString& delimiter, const QString& separator);
// The "=" form of a number's text.
QString NumberAsTextCell(const QString& number, const QString& delimiter);

} // namespace vl::exchange
