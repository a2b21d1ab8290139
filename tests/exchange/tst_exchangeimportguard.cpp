// What a shoot file may change: its own shoot only, and only when it is whole.
// Hostile and damaged files are made from an ordinary export (the fuzz
// corpus's whole shoot) and offered to a database that holds that shoot and
// another one; each must be refused with its table and cause, before the
// replace question, leaving every row as it was.
#include "db/catalog.h"
#include "exchange/exchangefiles.h"
#include "platform/connection.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

using namespace vl;
using namespace vl::exchange;

namespace {

// Keys of the corpus's whole shoot.
const QByteArray kShoot = "{5A000000-0000-0000-0000-000000000001}";
// The edits find these keys as plain text in the file, so a replacement changes every place a key
// occurs, both in the column that holds it and in the columns that point at it.
const QByteArray kShooter = "{0D000000-0000-0000-0000-000000000001}";
const QByteArray kAgg2 = "{0F000000-0000-0000-0000-000000000002}";
const QByteArray kEquip = "{1B000000-0000-0000-0000-000000000001}";
const QByteArray kTeam = "{1C000000-0000-0000-0000-000000000001}";
const QByteArray kTeamShooter = "{1D000000-0000-0000-0000-000000000001}";
const QByteArray kCash = "{1E000000-0000-0000-0000-000000000001}";
const QByteArray kWomenTeams = "{B20C011D-1862-3D46-AF46-82D3510963DE}";

// Keys of the other shoot of the database.
const QByteArray kOther = "{5B000000-0000-0000-0000-000000000001}";
// fillEach inserts rows under these keys for the other shoot, so a file that carries one of them
// reaches a row the offered shoot does not own.
const QByteArray kOtherAgg = "{0F000000-0000-0000-0000-0000000000B1}";
const QByteArray kOtherCombo = "{1A000000-0000-0000-0000-0000000000B1}";
const QByteArray kOtherEquip = "{1B000000-0000-0000-0000-0000000000B1}";
const QByteArray kOtherTeam = "{1C000000-0000-0000-0000-0000000000B1}";
const QByteArray kOtherTeamShooter = "{1D000000-0000-0000-0000-0000000000B1}";
const QByteArray kOtherCash = "{1E000000-0000-0000-0000-0000000000B1}";

// A key as the text SQL compares it with.
QString text(const QByteArray& key) { return QString::fromLatin1(key); }

// Reads a named file from the fuzz corpus folder under the tests directory. When the file can't be
// opened it returns an empty array, which hostileFiles checks for before it applies any edit.
QByteArray corpus(const char* name)
{
    QFile f(QStringLiteral(VORLANE_TESTS_DIR "/exchange/fuzz/corpus/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where the table block of the name starts and where it ends (after its
// closing line); -1 when the file has none.
std::pair<qsizetype, qsizetype> blockSpan(const QByteArray& file, const QByteArray& table)
{
    // The name line must have a CRLF on both sides, so "name=Org" does not match the name line of
    // a longer table name that begins with it. The capitalised "Name=" spelling is tried when the
    // lower-case one is absent.
    qsizetype at = file.indexOf("\r\nname=" + table + "\r\n");
    if (at < 0)
        at = file.indexOf("\r\nName=" + table + "\r\n");
    if (at < 0)
        return {-1, -1};
    // The block opens at the last "<table>" tag before its name line.
    const qsizetype start = file.lastIndexOf("<table>", at);
    // The 10 is the length of "</table>\r\n", so end points just past the closing line and the
    // span covers the whole block.
    const qsizetype end = file.indexOf("</table>\r\n", at) + 10;
    return {start, end};
}

QByteArray cutAfterBlock(const QByteArray& file, const QByteArray& table)
{
    // Keeps everything up to the end of the named block and drops every later block. The result
    // looks like a file cut at a block boundary.
    return file.left(blockSpan(file, table).second);
}

QByteArray withoutBlock(QByteArray file, const QByteArray& table)
{
    // Removes the span from the opening tag through the closing line, so the blocks on either side
    // now meet directly.
    const auto [start, end] = blockSpan(file, table);
    return file.remove(start, end - start);
}

// Every table block with its header line only.
QByteArray headersOnly(const QByteArray& file)
{
    // Built up line by line. Each line is put back with the '\n' that split removed, and its '\r'
    // is still attached, so the CRLF endings survive.
    QByteArray out;
    int place = -1; // the line's place in its table block, the opening tag 0; -1 outside one
    // Splitting on '\n' leaves the '\r' on each piece. A file that ends in CRLF gives an empty
    // last piece, which the next check skips.
    for (const QByteArray& l : file.split('\n')) {
        if (l.isEmpty())
            continue;
        if (l.startsWith("<table>"))
            place = 0;
        else if (l.startsWith("</table>"))
            place = -1;
        else if (place >= 0 && ++place > 3)
            continue; // a row
        out += l + '\n';
    }
    return out;
}

QByteArray withSearchFields(QByteArray file, const QByteArray& table, const QByteArray& fields)
{
    // Finds the lower-case name line that is followed directly by its searchfields line. The
    // searchfields lines of other tables are left alone.
    const qsizetype at = file.indexOf("\r\nname=" + table + "\r\nsearchfields=");
    // 13 is the length of "searchfields=". The new fields replace the rest of that line up to, but
    // not including, its CRLF.
    const qsizetype from = file.indexOf("searchfields=", at) + 13;
    return file.replace(from, file.indexOf("\r\n", from) - from, fields);
}

// The first score row's Match1 (0.1875) holds the text.
QByteArray withGroup(QByteArray file, const QByteArray& text)
{
    // The pattern is the warm-up cell (0.25, which the tests report as Match0) followed by Match1.
    // The warm-up is kept and only Match1 is rewritten.
    return file.replace("\t0.25\t0.1875\t", "\t0.25\t" + text + "\t");
}

// Works on a copy and replaces every occurrence. When the pattern is absent the bytes come back
// unchanged, so a case whose pattern misses its base file makes no edit.
QByteArray replaced(QByteArray file, const QByteArray& from, const QByteArray& to)
{
    return file.replace(from, to);
}

// One row of hostileFiles. The name is also the data tag, and caseNamed looks cases up by it.
struct Case {
    const char* name;
    const char* base; // the corpus file it is made from
    // Applied to the bytes of the corpus file named by base. The result is offered as it is.
    std::function<QByteArray(const QByteArray&)> edit;
    QString table;    // refused at this table; empty: imports
    QString cause;    // what the closing box says
    // An import: a query of one value and the value it must then give, the
    // cell as the file has it.
    const char* storedSql = nullptr;
    // Compared as text, so an int 0 matches a query result of "0".
    QVariant stored = {};
};

// The causes are matched with contains, so they only need to be part of the closing box's prompt.
const QString kOtherShoot = QStringLiteral("belongs to another shoot");
// Expected by every case that cuts a file short or drops one of its blocks.
const QString kIncomplete = QStringLiteral("has no block for the table: it is incomplete");

// Keys of rows the program ships, and a key no row has.
const QByteArray kHeavyVarmint100 = "{C83565F9-02ED-48B3-A101-1C9AE5E2FF50}";
const QByteArray kAggType = "{0E000000-0000-0000-0000-000000000001}";
const QByteArray kOrg = "{0A000000-0000-0000-0000-000000000001}";
const QByteArray kRegion = "{0B000000-0000-0000-0000-000000000001}";
const QByteArray kRange = "{0C000000-0000-0000-0000-000000000001}";
// Put wherever a case needs a key that points at a row that is not there. Expected causes such as
// "names no Shooter row" depend on this key finding nothing.
const QByteArray kNobody = "{0A000000-0000-0000-0000-0000000000FF}";

// The shoot row's key columns: range, organisation, region.
const QByteArray kShootKeys = "\tSpring Fling\t" + kRange + "\t" + kOrg + "\t" + kRegion + "\t";
QByteArray withShootKey(const QByteArray& f, const QByteArray& key)
{
    // Only the chosen key inside the slice becomes kNobody. For example, withShootKey(f, kOrg)
    // gives "\tSpring Fling\t<range>\t<kNobody>\t<region>\t".
    return replaced(f, kShootKeys, QByteArray(kShootKeys).replace(key, kNobody));
}
// The range's Directions cell holds the text.
QByteArray withDirections(const QByteArray& f, const QByteArray& text)
{
    // The cell as the file writes it: a leading \= followed by text whose CR, LF and tab are
    // escaped. The nickname and region cases show these coming back decoded. The replacement text
    // has no \=, so it is stored as it stands.
    return replaced(f, "\t\\=North on 35\\r\\nLeft at the gate\\r\\n\\tthen 2 miles\t", "\t" + text + "\t");
}

const QList<Case>& cases()
{
    // Built once, on the first call. hostileFiles_data and hostileFiles use positions in this
    // list, so the order must be the same in both. Each brace follows the field order of Case.
    static const QList<Case> all{
        // Cut at a block boundary, as a cut e-mail attachment.
        {"old file cut after Org", "old.vnl", [](const QByteArray& f) { return cutAfterBlock(f, "Org"); }, "Region",
         kIncomplete},
        {"old file cut after Shoot", "old.vnl", [](const QByteArray& f) { return cutAfterBlock(f, "Shoot"); },
         "AggType", kIncomplete},
        {"old file cut after Matches", "old.vnl", [](const QByteArray& f) { return cutAfterBlock(f, "Matches"); },
         "Equipment", kIncomplete},
        {"old file cut after Team", "old.vnl", [](const QByteArray& f) { return cutAfterBlock(f, "Team"); },
         "TeamShooter", kIncomplete},
        {"file without version cut after Equipment", "old.vnl",
         [](const QByteArray& f) {
             // Removing the version line as well makes the cut file read as one that has no
             // version.
             return replaced(cutAfterBlock(f, "Equipment"), "VorlaneVersion=1.1.0009\r\n", "");
         },
         "Team", kIncomplete},
        {"new file cut after TeamShooter", "whole.vnl",
         [](const QByteArray& f) { return cutAfterBlock(f, "TeamShooter"); }, "CashOption", kIncomplete},
        {"new file without TeamType", "whole.vnl", [](const QByteArray& f) { return withoutBlock(f, "TeamType"); },
         "TeamType", kIncomplete},
        {"empty blocks", "whole.vnl", &headersOnly, "Shoot", "The file holds no row of its own shoot"},
        {"shoot block without its row", "whole.vnl",
         [](const QByteArray& f) {
             QByteArray out = f;
             // The offset just past the CRLF before the shoot's own row, which is where that row
             // starts.
             const qsizetype row = out.indexOf("\r\n" + kShoot + "\tSpring Fling") + 2;
             // Deletes the row together with its CRLF. The Shoot block keeps its name,
             // search-fields and header lines, so the block is present but holds no row.
             return out.remove(row, out.indexOf("\r\n", row) + 2 - row);
         },
         "Shoot", "The file holds no row of its own shoot"},
        // Rows that reach into the other shoot.
        {"another shoot's team member", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, kTeamShooter, kOtherTeamShooter); }, "TeamShooter", kOtherShoot},
        {"another shoot's agg key", "whole.vnl", [](const QByteArray& f) { return replaced(f, kAgg2, kOtherAgg); },
         "Agg", kOtherShoot},
        {"another shoot's team key", "whole.vnl", [](const QByteArray& f) { return replaced(f, kTeam, kOtherTeam); },
         "Team", kOtherShoot},
        {"another shoot's equipment key", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, kEquip, kOtherEquip); }, "Equipment", kOtherShoot},
        {"another shoot's cash option key", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, kCash, kOtherCash); }, "CashOption", kOtherShoot},
        {"agg row naming the other shoot", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, kAgg2 + "\t" + kShoot, kAgg2 + "\t" + kOther); }, "Agg",
         kOtherShoot},
        {"score row of the other shoot's agg", "whole.vnl",
         [](const QByteArray& f) {
             // Adds an extra score row after the line ending "\tDQ\tExclude". Its agg key belongs
             // to the other shoot and its shooter is the corpus shooter.
             return replaced(f, "\tDQ\tExclude\r\n",
                             "\tDQ\tExclude\r\n" + kOtherAgg + "\t" + kShooter + "\t7\t0\t\t0.2\t\t\t\t\t\t\t\t0\tFalse\tFalse\r\n");
         },
         "Matches", kOtherShoot},
        // Search fields other than the format's.
        {"score rows found by shooter", "whole.vnl",
         [](const QByteArray& f) { return withSearchFields(f, "Matches", "gShooterKey"); }, "Matches",
         "search fields are gShooterKey instead of gAggKey,gShooterKey"},
        {"score rows found by agg", "whole.vnl",
         [](const QByteArray& f) { return withSearchFields(f, "Matches", "gAggKey"); }, "Matches",
         "search fields are gAggKey instead of"},
        {"equipment found by its key alone", "whole.vnl",
         [](const QByteArray& f) { return withSearchFields(f, "Equipment", "gEquipmentKey"); }, "Equipment",
         "search fields are gEquipmentKey instead of"},
        {"team member found by shooter", "whole.vnl",
         [](const QByteArray& f) { return withSearchFields(f, "TeamShooter", "gShooterKey"); }, "TeamShooter",
         "search fields are gShooterKey instead of gTeamShooterKey"},
        // Numbers in another form and groups no target shows.
        {"group with a comma", "whole.vnl", [](const QByteArray& f) { return withGroup(f, "0,187"); }, "Matches",
         "Row 1: Match1: not a number"},
        {"group with a thousands separator", "whole.vnl", [](const QByteArray& f) { return withGroup(f, "1,500"); },
         "Matches", "Row 1: Match1: not a number"},
        {"group with an exponent", "whole.vnl", [](const QByteArray& f) { return withGroup(f, "1e308"); }, "Matches",
         "Row 1: Match1: not a number"},
        {"negative group", "whole.vnl", [](const QByteArray& f) { return withGroup(f, "-0.187"); }, "Matches",
         "Row 1: Match1 may not be below 0"},
        {"negative warm-up", "whole.vnl", [](const QByteArray& f) { return replaced(f, "\t0.25\t0.1875\t", "\t-1\t0.1875\t"); },
         "Matches", "Row 1: Match0 may not be below 0"},
        {"agg value of 1e300 written out", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, "\t0.21875\tFalse", "\t1" + QByteArray(300, '0') + "\tFalse"); },
         "Matches", "Row 1: Agg is more than the row's groups can give"},
        // Values the windows of the program refuse.
        {"match count 99", "whole.vnl", [](const QByteArray& f) { return replaced(f, "\t6/5/2024\t5\tFalse", "\t6/5/2024\t99\tFalse"); },
         "Agg", "Row 1: MatchCount must be a whole number from 1 to 8"},
        {"match count -5", "whole.vnl", [](const QByteArray& f) { return replaced(f, "\t6/5/2024\t5\tFalse", "\t6/5/2024\t-5\tFalse"); },
         "Agg", "Row 1: MatchCount must be a whole number from 1 to 8"},
        {"start date in the year -44", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, "\t6/5/2024\t6/7/2024\t", "\t1/1/-0044\t6/7/2024\t"); }, "Shoot",
         "Row 1: StartDate: not a date"},
        {"start date in the year 10000", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, "\t6/5/2024\t6/7/2024\t", "\t10000-01-01\t6/7/2024\t"); }, "Shoot",
         "Row 1: StartDate: not a date"},
        {"NUL in a last name", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, "\tSmith\tAl\t", QByteArray("\tSm\0ith\tAl\t", 12)); }, "Shooter",
         "Row 1: LastName holds a control character (code 0)"},
        {"directions one character too long", "whole.vnl",
         [](const QByteArray& f) { return withDirections(f, QByteArray(65536, 'x')); }, "Range",
         "Row 1: Directions is longer than 65,535 characters"},
        // Keys that name nothing the database's relations hold.
        {"score row of an unknown shooter", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, "\t" + kShooter + "\t101\t", "\t" + kNobody + "\t101\t"); },
         "Matches", "Row 1: gShooterKey names no Shooter row"},
        {"member of an unknown team", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, kTeamShooter + "\t" + kTeam, kTeamShooter + "\t" + kNobody); },
         "TeamShooter", "Row 1: gTeamKey names no Team row"},
        {"team of an unknown type", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, "Hill Boys\t" + kWomenTeams, "Hill Boys\t" + kNobody); }, "Team",
         "Row 1: gTeamTypeKey names no TeamType row"},
        // Files that still import.
        {"ordinary file", "whole.vnl", [](const QByteArray& f) { return f; }, {}, {}},
        {"search fields in other letter case", "whole.vnl",
         [](const QByteArray& f) { return withSearchFields(f, "Matches", "GAGGKEY,gshooterkey"); }, {}, {}},
        {"group of 999.999", "whole.vnl", [](const QByteArray& f) { return withGroup(f, "999.999"); }, {}, {}},
        {"group of 1250 and a warm-up of 1234567.125", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, "\t0.25\t0.1875\t", "\t1234567.125\t1250\t"); }, {}, {}},
        {"group of 1e308 written out", "whole.vnl",
         [](const QByteArray& f) { return withGroup(f, "1" + QByteArray(308, '0')); }, {}, {}},
        {"group of 5e12", "whole.vnl", [](const QByteArray& f) { return withGroup(f, "5000000000000"); }, {}, {}},
        {"directions at the limit", "whole.vnl", [](const QByteArray& f) { return withDirections(f, QByteArray(65535, 'x')); },
         {}, {}},
        // Values a window stores, and files of the program before these rules:
        // stored as the file has them.
        {"membership of an organisation the shoot file does not carry", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, kShooter + "\t" + kOrg + "\t\t77", kShooter + "\t" + kNobody + "\t\t77"); },
         {}, {}, "SELECT gOrgKey FROM Shooter_Org WHERE gOrgKey LIKE '%FF}'", text(kNobody)},
        {"user agg type at distance 0", "whole.vnl", [](const QByteArray& f) { return replaced(f, "\t100\t5\r\n", "\t0\t5\r\n"); },
         {}, {}, "SELECT Distance FROM AggType WHERE gAggTypeKey = '{0E000000-0000-0000-0000-000000000001}'", 0},
        {"user agg type without shots", "whole.vnl", [](const QByteArray& f) { return replaced(f, "\t100\t5\r\n", "\t100\t\r\n"); },
         {}, {}, "SELECT coalesce(Shots, 'null') FROM AggType WHERE gAggTypeKey = '{0E000000-0000-0000-0000-000000000001}'",
         "null"},
        {"shoot that ends before it starts", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, "\t6/5/2024\t6/7/2024\t", "\t6/5/2024\t6/1/2024\t"); }, {}, {},
         "SELECT StartDate || ' ' || EndDate FROM Shoot WHERE ShootName = 'Spring Fling'", "2024-06-05 2024-06-01"},
        {"start date in 1700", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, "\t6/5/2024\t6/7/2024\t", "\t1/1/1700\t6/7/2024\t"); }, {}, {},
         "SELECT StartDate FROM Shoot WHERE ShootName = 'Spring Fling'", "1700-01-01"},
        {"start date in the year 202", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, "\t6/5/2024\t6/7/2024\t", "\t12/31/0202\t6/7/2024\t"); }, {}, {},
         "SELECT StartDate FROM Shoot WHERE ShootName = 'Spring Fling'", "0202-12-31"},
        {"shoot of an organisation the database lacks", "whole.vnl", [](const QByteArray& f) { return withShootKey(f, kOrg); },
         {}, {}, "SELECT gOrgKey FROM Shoot WHERE ShootName = 'Spring Fling'", text(kNobody)},
        {"shoot of a region the database lacks", "whole.vnl", [](const QByteArray& f) { return withShootKey(f, kRegion); },
         {}, {}, "SELECT gRegionKey FROM Shoot WHERE ShootName = 'Spring Fling'", text(kNobody)},
        {"shoot at a range the database lacks", "whole.vnl", [](const QByteArray& f) { return withShootKey(f, kRange); },
         {}, {}, "SELECT gRangeKey FROM Shoot WHERE ShootName = 'Spring Fling'", text(kNobody)},
        {"tab in a nickname", "whole.vnl", [](const QByteArray& f) { return replaced(f, "\\=\\\\=marked", "\\=a\\tb"); },
         {}, {}, "SELECT NickName FROM Shooter WHERE LastName = 'O''Brien'", "a\tb"},
        {"first name ending in DEL", "whole.vnl", [](const QByteArray& f) { return replaced(f, "\tSmith\tAl\t", "\tSmith\tAl\x7F\t"); },
         {}, {}, "SELECT FirstName FROM Shooter WHERE LastName = 'Smith'", QStringLiteral("Al\x7F")},
        {"a byte the code page leaves unassigned", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, "\tSmith\tAl\t", "\tSmith\tA\x81\x8D\x8F\x90\x9Dl\t"); }, {}, {},
         "SELECT FirstName FROM Shooter WHERE LastName = 'Smith'", QStringLiteral("A\u0081\u008D\u008F\u0090\u009Dl")},
        {"region description on two lines", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, "\tSW\tSouthwest\t\r\n", "\tSW\tSouthwest\t\\=Texas\\r\\nOklahoma\r\n"); },
         {}, {}, "SELECT Description FROM Region WHERE RegionCode = 'SW'", "Texas\r\nOklahoma"},
        {"keys in lower case", "whole.vnl", [](const QByteArray& f) { return f.toLower(); },
         {}, {}, "SELECT group_concat(gOrgKey) FROM Org", text(kOrg)},
        // Rows the program ships: read for their form, left as they are.
        {"built-in agg type at distance 0 and renamed", "whole.vnl",
         [](const QByteArray& f) {
             // Gives the corpus agg type a shipped key, then rewrites its row with a new code and
             // name and distance 0. The import must still succeed while builtInRows still equals
             // shippedRows, so the shipped row is checked but not overwritten.
             return replaced(replaced(f, kAggType, kHeavyVarmint100), "\tLV100\tLight Varmint 100\t100\t5\r\n",
                             "\tHV100\tRenamed\t0\t5\r\n");
         },
         {}, {}},
        {"built-in team type renamed", "whole.vnl",
         [](const QByteArray& f) { return replaced(f, "\t4 Man Teams\r\n", "\tSix Man Teams\r\n"); }, {}, {}},
        {"built-in agg type that is not a number", "whole.vnl",
         [](const QByteArray& f) {
             // The same swap as above, but with a distance that is not a number. A shipped row is
             // skipped for storing yet still checked for form, so this case is refused.
             return replaced(replaced(f, kAggType, kHeavyVarmint100), "\tLV100\tLight Varmint 100\t100\t5\r\n",
                             "\tHV100\tRenamed\tfar\t5\r\n");
         },
         "AggType", "Row 1: Distance: not a number"},
        {"old file with a three-column Team block and no TeamType block", "old.vnl",
         [](const QByteArray& f) {
             // Drops the TeamType block, removes gTeamTypeKey from the Team header, and removes
             // the matching key cell from the team row. The result is a Team block one column
             // short.
             return replaced(replaced(withoutBlock(f, "TeamType"), "\tTeamName\tgTeamTypeKey\r\n", "\tTeamName\r\n"),
                             "Hill Boys\t" + kWomenTeams, "Hill Boys");
         },
         {}, {}},
        {"old file without the CashOption block", "old.vnl",
         [](const QByteArray& f) { return withoutBlock(f, "CashOption"); }, {}, {}},
    };
    // Returns the same static list on every call, so the index a data row holds always means the
    // same case.
    return all;
}

// Every row of every table, as text, sorted within its table.
QStringList allRows()
{
    // Every row is prefixed with its table name, so rows from two tables can never compare equal.
    QStringList out;
    // The table names come from sqlite_master in name order, so two calls list the tables in the
    // same order.
    const QStringList tables = test::rowTexts(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
        [](const QSqlQuery& q) { return q.value(0).toString(); });
    for (const QString& t : tables) {
        QStringList rows = test::rowTexts(QStringLiteral("SELECT * FROM \"%1\"").arg(t), [&](const QSqlQuery& q) {
            QStringList cells{t};
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            return cells.join(QLatin1Char('|'));
        });
        // Sorting within each table makes the comparison ignore the order SQLite returns rows in.
        // Only the content of the rows matters.
        rows.sort();
        out << rows;
    }
    return out;
}

// The built-in agg types and team types as the database holds them, and as
// the program ships them.
QStringList builtInRows()
{
    // The AggType rows come first and then the TeamType rows, each sorted by the first column.
    // This is the same layout as shippedRows.
    QStringList rows;
    for (const char* t : {"AggType", "TeamType"})
        rows << test::rowTexts(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(t)), [](const QSqlQuery& q) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            return cells.join(QLatin1Char('|'));
        });
    // Drops rows whose first cell begins with "{0E", the prefix of kAggType, the agg type the
    // corpus file brings. Only rows that do not come from the file are compared with the shipped
    // ones.
    return rows.filter(QRegularExpression(QStringLiteral("^(?!\\{0E)")));
}
QStringList shippedRows()
{
    QStringList rows;
    // Each catalog row's values are turned into text and joined with '|', exactly as builtInRows
    // joins a database row, so the two lists can be compared whole.
    for (const auto* list : {&catalog::aggTypeRows(), &catalog::teamTypeRows()}) {
        QStringList part;
        for (const catalog::BuiltInRow& r : *list) {
            QStringList cells;
            for (const QVariant& v : r.values)
                cells << v.toString();
            part << cells.join(QLatin1Char('|'));
        }
        part.sort();
        rows << part;
    }
    return rows;
}

// The rows of the other shoot, all its tables.
QStringList otherShootRows()
{
    // For the shoot-level tables only the first column is kept. That is enough to show that each
    // row of the other shoot is still there.
    QStringList rows;
    for (const char* t : {"Shoot", "Agg", "ComboAgg", "Team", "CashOption"})
        rows << test::rowTexts(QStringLiteral("SELECT * FROM %1 WHERE gShootKey = ?").arg(QLatin1String(t)),
                               [](const QSqlQuery& q) { return q.value(0).toString(); }, {text(kOther)});
    // These tables carry no shoot key, so their rows are found through the other shoot's agg,
    // combo agg and team keys.
    rows << test::rowTexts("SELECT gShooterKey, Match1 FROM Matches WHERE gAggKey = ?",
                           [](const QSqlQuery& q) { return q.value(0).toString() + q.value(1).toString(); }, {text(kOtherAgg)});
    rows << test::rowTexts("SELECT gEquipmentKey, Caliber FROM Equipment WHERE gComboAggKey = ?",
                           [](const QSqlQuery& q) { return q.value(0).toString() + q.value(1).toString(); },
                           {text(kOtherCombo)});
    rows << test::rowTexts("SELECT gTeamShooterKey, gShooterKey FROM TeamShooter WHERE gTeamKey = ?",
                           [](const QSqlQuery& q) { return q.value(0).toString() + q.value(1).toString(); },
                           {text(kOtherTeam)});
    return rows;
}

// Runs through the program's own connection, so the inserts in fillEach go in the same way any
// write of the program does.
void exec(const QString& sql, const QVariantList& p = {}) { db::exec(sql, p); }

const Case& caseNamed(const char* name)
{
    // The name must match a case exactly.
    return *std::find_if(cases().begin(), cases().end(), [&](const Case& c) { return qstrcmp(c.name, name) == 0; });
}

// A second connection to the database file, as another program.
class OtherProgram {
public:
    // A separate SQLite handle, outside the program's connection, so its locks compete with the
    // import's just as another process would. It is opened without SQLITE_OPEN_CREATE, so the
    // database file must already exist.
    OtherProgram()
    {
        sqlite3_open_v2(db::path().toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close(m_db); }
    // True only on SQLITE_OK. Because this handle is given no busy timeout, SQLite does not wait
    // on another holder's lock and returns SQLITE_BUSY at once.
    bool run(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3* m_db = nullptr;
};

} // namespace

// The tests assume the database holds both shoots as fillEach leaves them. The corpus shoot is
// what the offered files try to replace, and the other shoot is what they must not reach.
class TestExchangeImportGuard : public test::FreshFolderTest {
    Q_OBJECT

    QTemporaryDir m_files;
    // Members are initialised in the order they are declared, so m_files exists before its
    // filePath is called here.
    const QString m_path = m_files.filePath("offered.vnl");

    // The whole shoot as the corpus file gives it, and another shoot with a
    // row in every table of a shoot, each with a key of its own.
    void fillEach() override
    {
        // Catches the boxes the seeding import shows. If the import fails, the last prompt becomes
        // the failure message.
        test::MessageScope msgs;
        QFile seed(m_path);
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write(corpus("whole.vnl"));
        seed.close();
        QString error;
        // This is the first import into the fresh database, so no replace question is expected and
        // none is answered.
        QVERIFY2(bImportShoot(m_path, error), qPrintable(msgs->last() ? msgs->last()->prompt : QString()));
        // From here the other shoot is written straight into the tables, one row per table of a
        // shoot. Several of its rows point at kShooter, so the two shoots share a shooter.
        exec("INSERT INTO Shoot (gShootKey, ShootName, Units) VALUES (?, 'Other Shoot', 0)", {text(kOther)});
        exec("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, MatchCount, Warmup) VALUES (?, ?, "
             "'{0E000000-0000-0000-0000-000000000001}', 5, 0)",
             {text(kOtherAgg), text(kOther)});
        // A score row of the other shoot's agg. The case "score row of the other shoot's agg"
        // offers a file that reaches this same agg.
        exec("INSERT INTO Matches (gAggKey, gShooterKey, Match1) VALUES (?, ?, 0.3)", {text(kOtherAgg), text(kShooter)});
        exec("INSERT INTO ComboAgg (gComboAggKey, gShootKey, Name) VALUES (?, ?, 'Other Grand')", {text(kOtherCombo), text(kOther)});
        exec("INSERT INTO Equipment (gEquipmentKey, gShooterKey, gComboAggKey, Caliber) VALUES (?, ?, ?, '6 BR')",
             {text(kOtherEquip), text(kShooter), text(kOtherCombo)});
        exec("INSERT INTO Team (gTeamKey, gShootKey, TeamName, gTeamTypeKey) VALUES (?, ?, 'Other Team', ?)",
             {text(kOtherTeam), text(kOther), text(kWomenTeams)});
        exec("INSERT INTO TeamShooter (gTeamShooterKey, gTeamKey, gShooterKey) VALUES (?, ?, ?)",
             {text(kOtherTeamShooter), text(kOtherTeam), text(kShooter)});
        exec("INSERT INTO CashOption (gCashOptionKey, gShootKey, gShooterKey) VALUES (?, ?, ?)",
             {text(kOtherCash), text(kOther), text(kShooter)});
    }

    // Writes the offered file at m_path and truncates whatever an earlier test left there. The
    // size check catches a short write.
    void offer(const QByteArray& bytes)
    {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

private slots:
    // Only the index is passed. The case itself, with its std::function, is looked up again in
    // hostileFiles.
    void hostileFiles_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases().at(i).name) << i;
    }
    // Edits the base file, offers it, and either checks that it imports as expected or checks that
    // it is refused with nothing changed.
    void hostileFiles()
    {
        QFETCH(int, index);
        const Case& c = cases().at(index);
        const QByteArray base = corpus(c.base);
        // An empty base means the corpus file could not be read. Any edit of it would test
        // nothing.
        QVERIFY(!base.isEmpty());
        const QByteArray bytes = c.edit(base);
        // A case that must be refused has to differ from its base. Otherwise a pattern that missed
        // would offer the ordinary file and the failure would show up far from its cause.
        QVERIFY(c.table.isEmpty() || bytes != base);
        offer(bytes);
        // Both snapshots are taken after the file is written and before the import, so they hold
        // exactly what the import must leave alone when it refuses.
        const QStringList before = allRows();
        const QStringList other = otherShootRows();
        test::MessageScope msgs;
        // The replace question is answered yes, so a refused file is refused by the checks and
        // never by the user saying no.
        msgs->answer(true);
        QString error;
        const bool imported = bImportShoot(m_path, error);
        // Both outcomes must leave error empty; the causes reach the user through the boxes.
        QVERIFY(error.isEmpty());
        if (c.table.isEmpty()) {
            QVERIFY(imported);
            // fillEach already holds this shoot, so every accepted file asks the replace question
            // first.
            QCOMPARE(msgs->titles(), (QStringList{"Shoot Data Already Exists", "Import Complete"}));
            QCOMPARE(otherShootRows(), other);
            // Shows that an import never rewrites a shipped agg type or team type, even when the
            // file renames one.
            QCOMPARE(builtInRows(), shippedRows());
            if (c.storedSql)
                QCOMPARE(db::scalar(QString::fromLatin1(c.storedSql)).toString(), c.stored.toString());
            return;
        }
        QVERIFY(!imported);
        // Refused before the question: nothing was asked, nothing changed.
        QCOMPARE(msgs->titles(), (QStringList{"Application Error", "Error Importing Shoot Data"}));
        const QString prompt = msgs->last()->prompt;
        QVERIFY2(prompt.startsWith(QStringLiteral("Error importing table ") + c.table + QStringLiteral("\r\n\r\n")),
                 qPrintable(prompt));
        QVERIFY2(prompt.contains(c.cause), qPrintable(prompt));
        QVERIFY(prompt.endsWith(QStringLiteral("Nothing was imported.")));
        // The first box names the module and procedure. The table and cause are checked in the
        // last box.
        QVERIFY(msgs->shown.at(0).prompt.startsWith(
            QStringLiteral("Error in Module modImportExport Procedure bLoadTable\r\n")));
        // In words: no text of the database's own reaches a box.
        for (const auto& m : msgs->shown)
            QVERIFY2(!m.prompt.contains(QLatin1String("constraint"), Qt::CaseInsensitive)
                         && !m.prompt.contains(QLatin1String("GLOB")),
                     qPrintable(m.prompt));
        // A refused file leaves every row of every table exactly as it was.
        QCOMPARE(allRows(), before);
    }

    // A file damaged between its blocks is named by the line where it is.
    void damagedFilesNamed_data()
    {
        // Each data row is a whole damaged file together with the cause its box must quote.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("cause");
        const QByteArray whole = corpus("whole.vnl");
        // The extra CRLF at the end of the file makes an empty last line, which the reader takes
        // as the opening of a block.
        QTest::newRow("empty last line") << whole + "\r\n"
                                         << "the block that should open on line 125 (an empty line) ends before its "
                                            "name and search-fields lines";
        QTest::newRow("blank line between blocks")
            << replaced(whole, "</identification>\r\n", "</identification>\r\n\r\n")
            << "the block that should open on line 7 (an empty line) has no name or search-fields line";
        // Removing the closing tag leaves the shootid block open until the end of the file.
        QTest::newRow("block without its closing tag")
            << replaced(whole, "</shootid>\r\n", "")
            << "the block <shootid> on line 7 (Spring Fling) has no closing tag";
    }
    void damagedFilesNamed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, cause);
        offer(bytes);
        const QStringList before = allRows();
        test::MessageScope msgs;
        msgs->answer(true);
        QString error;
        QVERIFY(!bImportShoot(m_path, error));
        // A damaged file shows one box only, without the table refusal's second box.
        QCOMPARE(msgs->titles(), QStringList{"Application Error"});
        const QString prompt = msgs->last()->prompt;
        QVERIFY2(prompt.contains("The file is damaged: " + cause), qPrintable(prompt));
        // A double space after "block" would mean an empty block name had been quoted.
        QVERIFY2(!prompt.contains(QLatin1String("block  ")), qPrintable(prompt));
        QCOMPARE(allRows(), before);
    }

    // Only a file is read: a named pipe (with no writer, which would hold a
    // reader for ever), a link to a device that never ends and a folder are
    // refused at once, in words, by both imports, and nothing changes.
    void onlyFilesRead_data()
    {
        // Both imports are tried against each of the three kinds of path.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shootFile");
        QTest::addColumn<QString>("words");
        for (bool shootFile : {true, false}) {
            const char* which = shootFile ? "shoot import, " : "shooter import, ";
            QTest::newRow(QByteArray(which).append("named pipe")) << "fifo" << shootFile << "is a named pipe, not a file";
            QTest::newRow(QByteArray(which).append("link to /dev/zero")) << "zero" << shootFile << "is a device, not a file";
            QTest::newRow(QByteArray(which).append("folder")) << "folder" << shootFile << "is a folder, not a file";
        }
    }
    void onlyFilesRead()
    {
        QFETCH(QString, kind);
        QFETCH(bool, shootFile);
        QFETCH(QString, words);
        // The test object, and so m_files, lasts across all data rows. A separate name for each
        // kind and import keeps mkfifo from finding a path an earlier row already made.
        const QString path = m_files.filePath(QStringLiteral("offered-%1-%2").arg(kind).arg(shootFile));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else
            QVERIFY(QDir().mkpath(path));
        const QStringList before = allRows();
        test::MessageScope msgs;
        bool waited = false;
        QString error;
        // The third argument is the callback the import calls to close its wait window. The flag
        // proves the callback was called even when the file is refused.
        const bool imported = shootFile ? bImportShoot(path, error, [&] { waited = true; })
                                        : bImportShooterData(path, error, [&] { waited = true; });
        QVERIFY(!imported);
        QVERIFY(waited); // the wait window closed before the box
        QCOMPARE(msgs->titles(), QStringList{"Invalid File Type"});
        // The whole prompt is matched exactly: the path, the kind in words, and the fixed closing
        // text.
        QCOMPARE(msgs->last()->prompt, path + QStringLiteral(" ") + words + QStringLiteral(": only an export file can be imported."));
        QCOMPARE(allRows(), before);
    }

    // A line of a megabyte, where a file holds lines: refused like any bad
    // line, and its message quotes no more than the start of it.
    void longLineQuotedByItsStart_data()
    {
        // Each file carries a line of 1 << 20 = 1,048,576 bytes at a different place in the
        // format.
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = corpus("whole.vnl");
        const QByteArray line(1 << 20, 'x');
        QTest::newRow("between blocks") << replaced(whole, "</identification>\r\n", "</identification>\r\n" + line + "\r\n");
        QTest::newRow("name line") << replaced(whole, "name=Org\r\n", "name=Org" + line + "\r\n");
        QTest::newRow("header line") << replaced(whole, "name=Org\r\nsearchfields=gOrgKey\r\n",
                                                 "name=Org\r\nsearchfields=gOrgKey\r\n" + line + "\t");
        // replaced changes every "</table>\r\n", so every block gets the long line just before its
        // closing tag.
        QTest::newRow("row line") << replaced(whole, "</table>\r\n", line + "\r\n</table>\r\n");
        // A million tabs make one row of 1,048,577 empty cells.
        QTest::newRow("row of cells") << replaced(whole, "</table>\r\n", QByteArray(1 << 20, '\t') + "\r\n</table>\r\n");
        // A key followed by a megabyte cell. The row is well formed up to its length.
        QTest::newRow("long cell") << replaced(whole, "</table>\r\n", "{AB000000-0000-0000-0000-000000000001}\t" + line + "\r\n</table>\r\n");
    }
    void longLineQuotedByItsStart()
    {
        QFETCH(QByteArray, bytes);
        offer(bytes);
        const QStringList before = allRows();
        test::MessageScope msgs;
        msgs->answer(true);
        QString error;
        // Only the refusal is required, not a particular cause. The checks below are about how
        // long the message is.
        QVERIFY(!bImportShoot(m_path, error));
        QVERIFY(!msgs->shown.isEmpty());
        for (const auto& m : msgs->shown)
            QVERIFY2(m.prompt.size() < 2000, qPrintable(m.prompt.left(300)));
        QCOMPARE(allRows(), before);
    }

    // A shooter file is held to the database's relations only: a membership
    // must name a shooter and a region an organisation; a membership of an
    // organisation or an address of a shooter that neither the file nor the
    // database holds is stored.
    void shooterFileKeys_data()
    {
        // The shooter corpus file, edited the same way the shoot cases are.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("table"); // empty: imports
        QTest::addColumn<QString>("cause");
        const QByteArray file = corpus("shooters.vns");
        QTest::newRow("ordinary file") << file << QString() << QString();
        QTest::newRow("membership of an unknown organisation")
            << replaced(file, kShooter + "\t" + kOrg + "\t\t77", kShooter + "\t" + kNobody + "\t\t77") << QString()
            << QString();
        QTest::newRow("address of an unknown shooter")
            << replaced(file, "{0D000000-0000-0000-0000-000000000002}\t\t", kNobody + "\t\t") << QString() << QString();
        // A control character other than NUL in a city is stored, while the NUL row below is
        // refused.
        QTest::newRow("control character in a city") << replaced(file, "\tMontr", "\t\x01Montr") << QString() << QString();
        QTest::newRow("membership of an unknown shooter")
            << replaced(file, kShooter + "\t" + kOrg + "\t\t77", kNobody + "\t" + kOrg + "\t\t77") << "Shooter_Org"
            << "Row 1: gShooterKey names no Shooter row: neither the file nor the database holds one with the key "
                   + text(kNobody);
        QTest::newRow("region of an unknown organisation")
            << replaced(file, kRegion + "\t" + kOrg, kRegion + "\t" + kNobody) << "Region"
            << "Row 1: gOrgKey names no Org row";
        QTest::newRow("NUL in a city") << replaced(file, "\tMontr", QByteArray("\t\0Montr", 7)) << "ShooterAddress"
                                       << "Row 1: City holds a control character (code 0)";
    }
    // Offers the shooter file. Accepted files must show only the closing box; refused ones show
    // the table and cause and leave every row as it was.
    void shooterFileKeys()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, table);
        QFETCH(QString, cause);
        offer(bytes);
        const QStringList before = allRows();
        test::MessageScope msgs;
        QString error;
        // No answer is scripted: a shooter import asks no replace question, as the single expected
        // title shows.
        const bool imported = bImportShooterData(m_path, error);
        if (table.isEmpty()) {
            QVERIFY(imported);
            QCOMPARE(msgs->titles(), QStringList{"Import Complete"});
            return;
        }
        QVERIFY(!imported);
        QCOMPARE(msgs->titles(), (QStringList{"Application Error", "Error Importing Shoot Data"}));
        const QString prompt = msgs->last()->prompt;
        QVERIFY2(prompt.startsWith("Error importing table " + table + "\r\n\r\n"), qPrintable(prompt));
        QVERIFY2(prompt.contains(cause), qPrintable(prompt));
        QCOMPARE(allRows(), before);
    }

    // What the controls bring besides the rows they carry.
    void oldFilesReadAsOldFiles()
    {
        // Reuses the old-file case so this test reads the same file the hostileFiles case imports.
        offer(caseNamed("old file with a three-column Team block and no TeamType block").edit(corpus("old.vnl")));
        test::MessageScope msgs;
        msgs->answer(true);
        QString error;
        QVERIFY(bImportShoot(m_path, error));
        // A team from the three-column block is stored with the team type key asserted here, not
        // with an empty key.
        QCOMPARE(db::scalar("SELECT gTeamTypeKey FROM Team WHERE gTeamKey = ?", {text(kTeam)}).toString(),
                 QStringLiteral("{19C73329-8874-481B-BE08-7B5C6DEA17A8}"));
        // Without a CashOption block the shoot's cash option went with the old copy.
        offer(caseNamed("old file without the CashOption block").edit(corpus("old.vnl")));
        // Answered again for the second import's replace question.
        msgs->answer(true);
        QVERIFY(bImportShoot(m_path, error));
        // The old-file import replaced the corpus shoot, whose cash option went with it. The other
        // shoot's single cash option from fillEach is still there.
        QCOMPARE(test::countOf("SELECT count(*) FROM CashOption WHERE gShootKey = ?", {text(kShoot)}), 0);
        QCOMPARE(test::countOf("SELECT count(*) FROM CashOption WHERE gShootKey = ?", {text(kOther)}), 1);
    }

    void byteOrderMarkNamed()
    {
        // The UTF-8 byte-order mark is placed before an otherwise ordinary file. It is refused as
        // the wrong file type before any table is read.
        offer("\xEF\xBB\xBF" + corpus("whole.vnl"));
        const QStringList before = allRows();
        test::MessageScope msgs;
        QString error;
        QVERIFY(!bImportShoot(m_path, error));
        QCOMPARE(msgs->titles(), QStringList{"Invalid File Type"});
        QVERIFY2(msgs->last()->prompt.contains("begins with a UTF-8 byte-order mark"), qPrintable(msgs->last()->prompt));
        QCOMPARE(allRows(), before);
    }

    // The replace question is asked with no transaction open, and the
    // caller's wait window is told to close before the closing box only.
    void questionBeforeTheTransaction()
    {
        // A message service that probes the database each time a box is shown, then shows the box
        // as the scripted service would.
        struct Watching : test::ScriptedMessages {
            QStringList seen;
            bool* waiting = nullptr;
            bool show(MessageKind kind, const QString& prompt, const QString& title) override
            {
                // The probe runs while the box is up, so it sees the lock and transaction state at
                // the moment the user would be asked.
                OtherProgram other;
                // BEGIN IMMEDIATE succeeds only when no connection holds the write lock. The
                // ROLLBACK releases it again, and && skips the ROLLBACK when the BEGIN failed.
                const bool writable = other.run("BEGIN IMMEDIATE") && other.run("ROLLBACK");
                seen << QStringLiteral("%1 depth %2 writable %3 waiting %4")
                            .arg(title)
                            .arg(db::transactionDepth())
                            .arg(int(writable))
                            .arg(int(*waiting));
                return ScriptedMessages::show(kind, prompt, title);
            }
        };
        offer(corpus("whole.vnl"));
        // Starts as true, and the callback passed to the import sets it false. It shows whether
        // the wait window was told to close before each box.
        bool waiting = true;
        auto msgs = std::make_shared<Watching>();
        msgs->waiting = &waiting;
        msgs->answer(true);
        // The previous service is kept and put back before any check, so a failing check does not
        // leave Watching installed for later tests.
        const auto previous = installMessageService(msgs);
        QString error;
        const bool imported = bImportShoot(m_path, error, [&] { waiting = false; });
        installMessageService(previous);
        QVERIFY(imported);
        // Both boxes appear with no transaction open and with the database writable from outside.
        // Only the closing box comes after the wait window was closed.
        QCOMPARE(msgs->seen, (QStringList{"Shoot Data Already Exists depth 0 writable 1 waiting 1",
                                          "Import Complete depth 0 writable 1 waiting 0"}));
    }

    // The import takes the write lock at its start and waits for it as any
    // write does: another program's short write is waited for, a lock held
    // past the wait fails the import with the cause named.
    void waitsForAnotherWriter()
    {
        offer(corpus("whole.vnl"));
        OtherProgram other;
        // Takes the write lock. The no-op UPDATE then makes the other handle actually write while
        // it holds that lock.
        QVERIFY(other.run("BEGIN IMMEDIATE"));
        QVERIFY(other.run("UPDATE Settings SET SettingValue = SettingValue"));
        // Releases the lock after 400 ms, while the import is already running and waiting on it.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            other.run("COMMIT");
        });
        test::MessageScope msgs;
        msgs->answer(true);
        QString error;
        const bool imported = bImportShoot(m_path, error);
        // The thread is joined before any check, so it never outlives the handle it uses.
        release.join();
        QVERIFY(imported);
        QCOMPARE(msgs->titles(), (QStringList{"Shoot Data Already Exists", "Import Complete"}));
    }

    void lockHeldThroughoutFails()
    {
        offer(corpus("whole.vnl"));
        const QStringList before = allRows();
        OtherProgram other;
        // Holds the write lock for the whole import and releases it only after the import has
        // returned.
        QVERIFY(other.run("BEGIN IMMEDIATE"));
        test::MessageScope msgs;
        msgs->answer(true);
        QString error;
        QVERIFY(!bImportShoot(m_path, error));
        // Released before the rows are read again, so the comparison sees the database as
        // committed.
        QVERIFY(other.run("ROLLBACK"));
        // The question is still asked before the failure. The lock is met after the user has said
        // yes.
        QCOMPARE(msgs->titles(), (QStringList{"Shoot Data Already Exists", "Application Error", "Error Importing Shoot Data"}));
        QVERIFY2(msgs->last()->prompt.contains("Another program is writing to the database (database is locked)."),
                 qPrintable(msgs->last()->prompt));
        QCOMPARE(allRows(), before);
    }

    // The writer makes no file of empty blocks for a key of no shoot.
    void exportOfUnknownShootWritesNoFile()
    {
        // A path in the temporary folder where no file exists yet, so its absence afterwards
        // proves the export wrote nothing.
        const QString path = m_files.filePath("none.vnl");
        test::MessageScope msgs;
        QString error;
        // A key no shoot in the database has. The export must refuse it rather than write a file
        // of empty blocks.
        QVERIFY(!bExportShoot(path, QStringLiteral("{5A000000-0000-0000-0000-0000000000FF}"), error));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(msgs->titles(), QStringList{"Application Error"});
        QVERIFY(msgs->last()->prompt.contains("No shoot has the key {5A000000-0000-0000-0000-0000000000FF}"));
    }
};

// Runs the tests under a QCoreApplication without a GUI; each box is caught by the message scopes
// above.
QTEST_GUILESS_MAIN(TestExchangeImportGuard)
#include "tst_exchangeimportguard.moc"
