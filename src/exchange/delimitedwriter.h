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
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>

class QIODevice;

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

// Writes the query's rows to sFileName (appended when bAppend, else the file
// is created anew), whole or not at all: until the rows are on disk the file
// holds what it held before. A query without rows leaves the file untouched. The
// shoot header (shoot name; the range text between delimiters; the date
// range) is written when vShootHeader is true and gShootKey is not empty;
// the title, after an empty line, when vTitle is given; the small-group line
// (GetSmallGroup) when bSmallGroup is true and gAggKey is not empty.
// Answers true when done (also without rows), false after a failure, which
// has been reported as "ExportData". *rowsWritten, when given, receives the
// number of rows written.
bool ExportData(const ExportQuery& sSql, const QString& sFileName, const QString& sDelimiter,
                const QString& sSeparator, bool bFieldNames, bool bAppend, bool bRecNbr, const QString& sRecNbrName,
                const QString& gShootKey, const std::optional<QString>& vTitle,
                const std::optional<bool>& vShootHeader, int iMatchCount, const QString& gAggKey,
                bool bNumbersAsText, bool bSmallGroup, int* rowsWritten = nullptr);

// The same rows written into a file that an export is building whole
// (WholeFile). A write that fails raises FileWriteError, unreported: it ends
// the whole file, and the export that owns the file reports it. Every other
// failure is reported as "ExportData" and answered false, nothing written.
bool ExportRows(QIODevice& out, const ExportQuery& sSql, const QString& sDelimiter, const QString& sSeparator,
                bool bFieldNames, bool bRecNbr, const QString& sRecNbrName, const QString& gShootKey,
                const std::optional<QString>& vTitle, const std::optional<bool>& vShootHeader, int iMatchCount,
                const QString& gAggKey, bool bNumbersAsText, bool bSmallGroup, int* rowsWritten = nullptr);

// Puts the bytes at the end of the file (after what it holds when bAppend,
// else in its place) through WholeFile: the file holds its earlier bytes
// until the new whole is on disk. Raises AppError FileIo on failure.
void AppendWhole(const QString& sFileName, const QByteArray& bytes, bool bAppend = true);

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
