#pragma once
// The text layer of the exchange files: the 8-bit Windows-1252 text, the
// CR LF lines, the cell text of every column kind and the escape of the cells
// that would break a row.
//
// Forms written (fixed, never the machine's locale; the forms of a Windows
// computer with US settings):
//   Boolean   "True" / "False"
//   numbers   "." as the separator, no trailing zeros, no exponent; a double
//             in as many digits as it needs to read back the same
//   dates     "M/d/yyyy", and " h:mm:ss AM" / " h:mm:ss PM" when not midnight
// Numbers are read in the written form only. Forms read besides: "MM/dd/yyyy",
// a 24-hour time, ISO "yyyy-MM-dd[ HH:mm:ss]" or with a "T", "-1"/"0"/"1" and
// any letter case for Booleans.
//
// Escape: a cell that holds a TAB, CR, LF, "</" or a character the code page
// lacks, or that begins with the escape mark itself, is written as the mark
// "\=" followed by the text with "\" as "\\", TAB as "\t", CR as "\r", LF as
// "\n", "<" as "\l" and a character the code page lacks as "\u", its number in
// hexadecimal and ";" ("\u1F600;"). Any other cell is written as it is, so
// ordinary files keep the plain layout.
// An escape is read back whole or refused: an unknown letter after "\", a
// "\" at the end, or a "\u" that is not one to six hex digits and ";" naming
// a character (no surrogate half, nothing past U+10FFFF) is broken.
#include "db/catalog.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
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

// A cell read for binding: Null, a whole number, a real number or UTF-8
// text. Text is a view: into the file's bytes when the cell is plain ASCII,
// else into the value's own copy.
struct CellValue {
    enum class Type : quint8 { Null, Whole, Real, Text };
    Type type = Type::Null;
    qint64 whole = 0;
    double real = 0;
    QByteArrayView text;
    QByteArray held;

    void setNull() { type = Type::Null; }
    void setWhole(qint64 v)
    {
        type = Type::Whole;
        whole = v;
    }
    void setReal(double v)
    {
        type = Type::Real;
        real = v;
    }
    void setText(QByteArrayView t)
    {
        type = Type::Text;
        text = t;
    }
    // Text held by the value itself.
    void holdText(const QByteArray& t);
    bool isNull() const { return type == Type::Null; }
    QVariant toVariant() const;
};

// How the cells of one column are read.
struct CellRule {
    QString column;
    catalog::Kind kind = catalog::Kind::Text;
    int size = 0; // most characters of a sized text; 0 for no limit
};

// Reads a non-empty cell as the file holds it (Windows-1252, escaped or
// plain) into out; false with the reason in *why ("Match1: not a number")
// when the column's kind or size would refuse it (the rules of the values,
// common/columnrules.h, are the reader's to apply). Numbers are read in the one form the
// writer writes: an optional "-", digits and at most one "." with digits
// after it; no group separator, no exponent.
bool readCell(QByteArrayView cell, const CellRule& rule, CellValue& out, QString* why);

// The stored value of a non-empty cell for a column, or an invalid QVariant
// with the reason in *why when the column would refuse it (a size over the
// column's, a number out of range, a key not in record-key form, a date that
// is none). The cell is text already unescaped.
QVariant storedValue(const QString& cell, const catalog::Column& column, QString* why);

// Number forms.
QString doubleText(double v, int significant);
// A double as its cell: 15 significant digits, or 16 or 17 where fewer would
// read back as another number (an agg value such as 0.0016666666666666668),
// so that what the writer writes the reader reads back the same.
QString exactDoubleText(double v);
QString currencyText(double v);
// Dates: the written form of a stored date or date-time, and the stored ISO
// text of any form read (empty when it is none).
QString dateCellText(const QDateTime& dt);
QString dateFromCell(const QString& cell);

// The one description of the two kinds of file: the name of the
// identification block, whether a shootid block follows it, and the table
// blocks in file order, each with its name line, the search fields that
// match its rows in the receiving database, its columns and the rows it
// carries. The writer writes and the reader reads every block from here; the
// relations between the blocks are those of the database (db/catalog.h).

// The tags of the blocks and the keys of their lines. Tags are read in any
// letter case.
inline constexpr const char* kIdentificationTag = "identification";
inline constexpr const char* kShootIdTag = "shootid";
inline constexpr const char* kTableTag = "table";
inline constexpr const char* kNameKey = "name";
inline constexpr const char* kVersionKey = "VorlaneVersion";
inline constexpr const char* kDateWrittenKey = "DateWritten";
inline constexpr const char* kShootIdKey = "shootid";
inline constexpr const char* kDateRangeKey = "daterange";

// Which rows of the open database a block carries.
enum class BlockRows {
    Every,   // every row of the table
    Shoot,   // the shoot's own row
    // The rows of the shoot: each relation of the table to the Shoot table or
    // to an earlier block of this kind names the shoot or a row of that block
    // (the first such relation is the one the writer follows).
    OfShoot,
    // The rows whose key the column of that name of the block `by` holds,
    // one for each of its rows (once each when distinct); then, once each,
    // those that the relations of the file's OfShoot blocks name besides (the
    // shooters a team, a cash-option or an equipment row names once his
    // registration is removed).
    NamedBy,
    // The rows that belong to the rows the block `by` carries: those whose
    // column named like its key holds one of them (a shooter's memberships
    // and address).
    OfBlock,
};

struct FormatBlock {
    const char* table;
    const char* searchFields; // joined by ","
    bool missingInOldFiles = false; // a shoot file older than kTeamTypesVersion may lack it
    BlockRows rows = BlockRows::Every;
    const char* by = nullptr; // the block of NamedBy and OfBlock
    bool distinct = false;
    QStringList columns = {}; // empty: every column of the table, in its order
    const char* nameKey = kNameKey;
};

struct FileFormat {
    QString name; // of the identification block
    bool shootFile = false; // a shootid block follows the identification
    QList<FormatBlock> blocks;

    // Null when the file has no block of the table (any letter case).
    const FormatBlock* block(const QString& table) const;
};
const FileFormat& shootFileFormat();
const FileFormat& shooterFileFormat();

// A relation by which the rows of an OfShoot block (and the Shoot block)
// belong to the file's shoot: the column, and the block whose key it holds
// (empty: it holds the shoot key itself). In the order of the relations.
struct ShootLink {
    QString column;
    QString parent;
};
QList<ShootLink> shootLinks(const FileFormat& format, const FormatBlock& block);
// The joins from a block of the shoot's rows to the table that holds the
// shoot key (join is "INNER JOIN" or "LEFT JOIN"; empty for a table that
// holds it itself), and in *shootColumn that column ("Agg.gShootKey").
QString joinsToShoot(const FileFormat& format, const FormatBlock& block, const QString& join, QString* shootColumn);
// A column of another OfShoot block that names a row of the block (NamedBy)
// through a relation of the database, besides the block `by`.
struct NamingColumn {
    QString table;
    QString column;
};
QList<NamingColumn> namingColumns(const FileFormat& format, const FormatBlock& block);
// Whether a block of the file names rows of the block through a link.
bool isLinkParent(const FileFormat& format, const QString& table);
// The key column of a table of one key column (its primary key); empty when
// its key has more columns or none.
QString singleKey(const QString& table);

// The version text from which a shoot file holds team types.
inline constexpr const char* kTeamTypesVersion = "1.2.0008";

// The lines of a file. Each kind of line is written and read by one pair of
// procedures here, so that what the writer writes the reader reads back.
//
// A value of a name or key-value line ("name=Spring Fling") that holds a
// TAB, CR or LF or a character the code page lacks, or that begins with the
// line mark itself, is written as the line mark "\~" and the text in the
// escape of the cells, with "=" as "\e". Any other value is written as it
// is, "=" and "</" included, so that a peer reads it as the layout says (a
// name up to its next "="). (The reader trims the value of a key-value line;
// the values it takes, a key and a version, have no blanks.)
QString openingTagLine(const QString& tag);
QString closingTagLine(const QString& tag);
// The tag of an opening tag line: the line with every "<" and ">" removed.
QByteArray tagOfLine(QByteArrayView line);
// Whether the line closes the block of the tag (exact, case included).
bool closesBlock(QByteArrayView line, QByteArrayView tag);
// A content line that holds "</" anywhere is not read.
bool isSkippedContent(QByteArrayView line);

// The name line: the key ("name", "Name" for the shoot row's block) and the
// block's name. The reader takes the text after the first "=" up to the next
// "=" or the end; ok false for a line without "=", *whole (when given) false
// for a broken escape.
QString nameLine(const QString& key, const QString& name);
QString nameOfLine(QByteArrayView line, bool* ok, bool* whole = nullptr);
// The search-fields line: the column names joined by ",".
QString searchFieldsLine(const QStringList& fields);
QStringList searchFieldsOfLine(QByteArrayView line, bool* ok);
// A key-value content line of the identification and shootid blocks; the
// value of the first line whose key (blanks trimmed, any letter case) is
// key, blanks trimmed, or empty text; *whole (when given) false for a
// broken escape.
QString propertyLine(const QString& key, const QString& value);
QString propertyOfLines(const QList<QByteArrayView>& lines, const QString& key, bool* whole = nullptr);
// A table block's header line: the column names joined by TAB.
QString headerLine(const QStringList& columns);
QStringList columnsOfHeader(QByteArrayView line);
// A row line: the cell texts, each escaped, joined by TAB; and the cells of a
// row line as the file holds them (for readCell).
QString rowLine(const QStringList& cellTexts);
void splitRowLine(QByteArrayView line, QList<QByteArrayView>& cells);

// The value of a name or key-value line, escaped when it needs it.
QString escapeLineValue(const QString& text);
QString unescapeLineValue(const QString& value, bool* ok = nullptr);


} // namespace vl::exchange
