/*
 * Describes every table of the database in code and turns that description into SQL. build()
 * assembles the list once through small column, relation and table makers. tables() keeps that
 * list for the life of the program, so the references and pointers that table(), column() and
 * Table::column() answer stay valid. columnSql, createTableSql and createIndexSql write
 * definitions, leaving out parts with a nonzero step unless asked for them. kindFromDeclaredType
 * and liveColumns read a file's own definitions back into the same kinds. The built-in row lists
 * supply fixed reference rows with their keys.
 */
#include "db/catalog.h"

#include "platform/connection.h"
#include "platform/textrules.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace vl::catalog {

// Key of the first built-in TeamType row, kept as a named constant so it can be referred to
// outside teamTypeRows.
const char* const kFourManTeamsKey = "{19C73329-8874-481B-BE08-7B5C6DEA17A8}";

namespace {

// Widths of text columns the layout leaves open. Work tables get the widest
// text so that refilling them never trips over a long name.
constexpr int kWork = 255;
// Key columns are as wide as a key's text; recordkeys checks at compile time that this is 38.
constexpr int kKey = rules::kKeyLength;

// A record-key column of kind Guid at key width. When assigned is set, the database supplies a new
// key through newKeySql; otherwise the inserting code must bring one. With required false the
// column may stay null.
Column key(const char* name, bool required = true, bool assigned = false)
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.kind = Kind::Guid;
    c.size = kKey;
    c.required = required;
    if (assigned)
        c.defaultSql = newKeySql();
    return c;
}
// A sized text column, nullable unless required; columnSql adds a length check at this size.
Column text(const char* name, int size, bool required = false)
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.kind = Kind::Text;
    c.size = size;
    c.required = required;
    return c;
}
// A column of any kind with an optional default expression. Boolean columns are always made
// required with default 0, whatever the arguments say, and AutoIncrement columns are always
// required.
Column col(const char* name, Kind kind, bool required = false, const char* def = nullptr)
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.kind = kind;
    c.required = required;
    if (def)
        c.defaultSql = QString::fromLatin1(def);
    if (kind == Kind::Boolean) {
        c.required = true; // never null
        c.defaultSql = QStringLiteral("0");
    }
    if (kind == Kind::AutoIncrement)
        c.required = true;
    return c;
}
// Marks a column as added by a step. columnNames(false) and createTableSql(..., false) leave such
// a column out, and createTable's indexes on it follow from that.
Column added(Column c, int step)
{
    c.step = step;
    return c;
}
// A text column that an older file holds narrower: the step builds its
// table again at this size.
Column widened(Column c, int step)
{
    c.widenedStep = step;
    return c;
}
// A foreign key whose parent column has the child column's name. A nonzero step leaves it out of a
// definition built without added parts, as for columns.
Relation rel(const char* name, const char* column, const char* parent, int step = 0)
{
    Relation r;
    r.name = QString::fromLatin1(name);
    r.column = QString::fromLatin1(column);
    r.parentTable = QString::fromLatin1(parent);
    r.parentColumn = r.column;
    r.step = step;
    return r;
}

// Assembles one table. Each column's position is its index in the list as given, which is also the
// order createTableSql writes the columns in.
Table make(const char* name, Origin origin, bool exchanged, QList<Column> columns, QStringList pk = {},
           QStringList indexes = {}, QList<Relation> relations = {}, int step = 0)
{
    Table t;
    t.name = QString::fromLatin1(name);
    t.origin = origin;
    t.exchanged = exchanged;
    t.step = step;
    for (int i = 0; i < columns.size(); ++i)
        columns[i].position = i;
    t.columns = columns;
    t.primaryKey = pk;
    // An index entry is "column" (named after it) or "name=column".
    for (const QString& entry : indexes) {
        // For Team, "gShootKey" gives the index Team_gShootKey on gShootKey, and
        // "gTeamTeamTypeKey=gTeamTypeKey" gives Team_gTeamTeamTypeKey on gTeamTypeKey.
        const int eq = entry.indexOf(QLatin1Char('='));
        const QString own = eq < 0 ? entry : entry.left(eq);
        Index ix;
        ix.column = eq < 0 ? entry : entry.mid(eq + 1);
        ix.name = t.name + QLatin1Char('_') + own; // index names are global in SQLite
        t.indexes << ix;
    }
    t.relations = relations;
    return t;
}

// Builds the whole catalog in order: reference, shoot and score, registration, system and report
// work tables. tables() answers them in this same order.
QList<Table> build()
{
    QList<Table> all;
    const Origin B = Origin::Base;
    const Origin U = Origin::Upgrade;

    // Reference data.
    all << make("Org", B, true,
                {key("gOrgKey", true, true), text("Abbrev", 10), text("OrgName", 50), text("Address1", 50),
                 text("Address2", 50), text("City", 50), text("State", 20), text("Zip", 15), text("Phone", 25),
                 text("Fax", 25), text("Email", 100), text("Website", 255)},
                {"gOrgKey"});
    all << make("Region", B, true,
                {key("gRegionKey", true, true), key("gOrgKey", false), text("RegionCode", 10), text("RegionName", 30),
                 text("Description", 50)},
                {"gRegionKey"}, {"gOrgKey"}, {rel("OrgRegionRelation", "gOrgKey", "Org")});
    all << make("Range", B, true,
                {key("gRangeKey", true, true), text("RangeName", 50), text("Contact", 50), text("Address1", 50),
                 text("Address2", 50), text("City", 50), text("State", 20), text("Zip", 15), text("Phone", 25),
                 text("Fax", 25), text("Email", 100), text("Website", 255), col("Benches", Kind::Integer),
                 text("Description", 255), col("Directions", Kind::Memo), col("LiabilityDisclaimer", Kind::Memo),
                 text("IdNo", 20)},
                {"gRangeKey"});
    // gShooterKey has no database default, so a new Shooter row must bring its key. KelvoId, SSId
    // and Country arrive with later steps.
    all << make("Shooter", B, true,
                {key("gShooterKey"), text("LastName", 50, true), text("FirstName", 50), text("MiddleName", 50),
                 text("Suffix", 10), text("NickName", 50), text("FullName", 200), added(text("KelvoId", 20), 14),
                 added(col("SSId", Kind::Long), 17), added(text("Country", 40), 18)},
                {"gShooterKey"}, {"LastName"});
    all << make("ShooterAddress", B, true,
                {key("gShooterKey"), text("Company", 50), text("Address1", 50), text("Address2", 50),
                 text("City", 50), text("State", 20), text("Zip", 15), text("HomePhone", 25), text("WorkPhone", 25),
                 text("Email", 100)},
                {"gShooterKey"});
    all << make("Shooter_Org", B, true,
                {key("gShooterKey"), key("gOrgKey"), key("gRegionKey", false), text("IdNo", 20),
                 text("MemberType", 20), col("ExpirationDate", Kind::Date)},
                {"gShooterKey", "gOrgKey"}, {"gOrgKey"},
                {rel("ShooterShooterOrgRelation", "gShooterKey", "Shooter")});

    // Shoots and scores.
    all << make("AggType", B, true,
                {key("gAggTypeKey"), text("Abbrev", 10), text("Description", 50), col("Distance", Kind::Integer),
                 col("Shots", Kind::Integer)},
                {"gAggTypeKey"});
    // FirstBench and LastBench both default to 1 and arrive with the same step.
    all << make("Shoot", B, true,
                {key("gShootKey", true, true), text("ShootName", 50), key("gRangeKey", false),
                 key("gOrgKey", false), key("gRegionKey", false), col("Units", Kind::Integer),
                 col("StartDate", Kind::Date), col("EndDate", Kind::Date), col("Benches", Kind::Integer),
                 added(col("FirstBench", Kind::Long, false, "1"), 19),
                 added(col("LastBench", Kind::Long, false, "1"), 19)},
                {"gShootKey"});
    all << make("Agg", B, true,
                {key("gAggKey", true, true), key("gShootKey"), key("gAggTypeKey", false), col("AggDate", Kind::Date),
                 col("MatchCount", Kind::Integer), col("Warmup", Kind::Boolean)},
                {"gAggKey"}, {"gShootKey"}, {rel("ShootAggRelation", "gShootKey", "Shoot")});
    all << make("ComboAgg", B, true, {key("gComboAggKey", true, true), key("gShootKey"), text("Name", 50)},
                {"gComboAggKey"}, {"gShootKey"}, {rel("ShootComboAggRelation", "gShootKey", "Shoot")});
    all << make("ComboAgg_Agg", B, true, {key("gComboAggKey"), key("gAggKey")}, {"gComboAggKey", "gAggKey"},
                {"gAggKey"},
                {rel("ComboAggComboAggAggRelation", "gComboAggKey", "ComboAgg"),
                 rel("AggComboAggAggRelation", "gAggKey", "Agg")});
    {
        // CompetitorNumber and FlagRotation default to 0. Nine score columns, Match0 to Match8,
        // follow, then Agg with default 0 and the DQ and Exclude flags. The agg and shooter pair
        // is the key.
        QList<Column> m{key("gAggKey"), key("gShooterKey"), col("CompetitorNumber", Kind::Integer, false, "0"),
                        col("FlagRotation", Kind::Integer, false, "0")};
        for (int i = 0; i <= 8; ++i)
            m << col(qPrintable(QStringLiteral("Match%1").arg(i)), Kind::Double);
        m << col("Agg", Kind::Double, false, "0") << col("DQ", Kind::Boolean) << col("Exclude", Kind::Boolean);
        all << make("Matches", B, true, m, {"gAggKey", "gShooterKey"}, {"gShooterKey"},
                    {rel("AggMatchesRelation", "gAggKey", "Agg"), rel("ShooterMatchesRelation", "gShooterKey", "Shooter")});
    }
    all << make("Equipment", B, true,
                {key("gEquipmentKey", true, true), key("gShooterKey", false), key("gComboAggKey", false),
                 text("Action", 25), text("Caliber", 10), text("Barrel", 20), text("Smith", 25), text("Stock", 20),
                 text("Stocker", 20), text("Blt_Wgt", 25), text("Pwdr_Wgt", 25), text("Scope_Pwr", 25),
                 text("Primer", 15), text("Case", 15), text("Tuner", 20), text("Trigger", 20)},
                {"gEquipmentKey"}, {"gComboAggKey", "gShooterKey"},
                {rel("ComboAggEquipmentRelation", "gComboAggKey", "ComboAgg"),
                 rel("ShooterEquipmentRelation", "gShooterKey", "Shooter")});

    // Registration data, made by the upgrade chain.
    all << make("TeamType", U, true, {key("gTeamTypeKey"), text("TeamTypeName", 50, true)}, {"gTeamTypeKey"}, {}, {},
                11);
    // Team is made at step 10 without gTeamTypeKey. Step 11 adds that column and its relation to
    // TeamType, and through the column list the index on it.
    all << make("Team", U, true,
                {key("gTeamKey"), key("gShootKey"), text("TeamName", 50, true), added(key("gTeamTypeKey"), 11)},
                {"gTeamKey"}, {"gShootKey", "gTeamTeamTypeKey=gTeamTypeKey"},
                {rel("TeamShootRelation", "gShootKey", "Shoot"),
                 rel("TeamType_TeamRelation", "gTeamTypeKey", "TeamType", 11)},
                10);
    all << make("TeamShooter", U, true, {key("gTeamShooterKey"), key("gTeamKey"), key("gShooterKey")},
                {"gTeamShooterKey"}, {"gTeamKey", "gShooterKey"},
                {rel("Team_TeamShooterRelation", "gTeamKey", "Team"),
                 rel("Shooter_TeamShooterRelation", "gShooterKey", "Shooter")},
                10);
    all << make("CashOption", U, true, {key("gCashOptionKey"), key("gShootKey"), key("gShooterKey")},
                {"gCashOptionKey"}, {"gShootKey", "gShooterKey"},
                {rel("CashOptionShootRelation", "gShootKey", "Shoot"),
                 rel("CashOptionShooterRelation", "gShooterKey", "Shooter")},
                6);

    // System tables.
    all << make("Settings", U, false, {key("gSettingsKey"), text("SettingName", 50, true), text("SettingValue", 50, true)},
                {}, {}, {}, 12);
    all << make("DBVersion", U, false, {text("DbVersion", 20, true)}, {}, {}, {}, 1);
    all << make("Report", B, false, {key("gReportKey"), text("Description", 100), text("FileName", 255)},
                {"gReportKey"});

    // Report work tables.
    {
        // RecId numbers the work rows; as an AutoIncrement column its definition is only INTEGER
        // PRIMARY KEY AUTOINCREMENT.
        QList<Column> c{col("RecId", Kind::AutoIncrement), text("OrgName", kWork), text("RegionName", kWork),
                        text("RangeNameCityState", kWork), text("ShootName", kWork), text("AggDescription", kWork),
                        col("AggDate", Kind::Date), col("DQ", Kind::Boolean), col("CompetitorNumber", Kind::Integer),
                        text("ShooterName", kWork)};
        for (int i = 0; i <= 8; ++i)
            c << col(qPrintable(QStringLiteral("Match%1").arg(i)), Kind::Double);
        c << col("Agg", Kind::Double) << added(text("Tie", 5), 4) << added(text("CashOption", 1), 7)
          << added(text("KelvoId", 20), 15) << added(col("Rank", Kind::Long, false, "0"), 20);
        all << make("MatchRankReport", B, false, c, {"RecId"});
    }
    {
        QList<Column> c{col("RecId", Kind::AutoIncrement), key("gShootKey", false), key("gComboAggKey", false),
                        text("ComboAggName", kWork), key("gShooterKey", false), text("ShooterName", kWork)};
        // One Agg/AggAbbrev pair for each slot, numbered from 1 to kComboAggPairs.
        for (int i = 1; i <= kComboAggPairs; ++i) {
            c << col(qPrintable(QStringLiteral("Agg%1").arg(i)), Kind::Double)
              << text(qPrintable(QStringLiteral("AggAbbrev%1").arg(i)), kWork);
        }
        c << col("GrandAgg", Kind::Double) << col("Rank", Kind::Integer) << text("ShootName", kWork)
          << text("OrgName", kWork) << text("RegionName", kWork) << text("RangeNameCityState", kWork)
          << text("ShootDateRange", kWork) << added(text("Tie", 5), 4);
        // Required columns added later carry a default of 0, since SQLite accepts a NOT NULL
        // column from ADD COLUMN only with a non-null default.
        for (int i = 1; i <= 8; ++i)
            c << added(col(qPrintable(QStringLiteral("MatchAvg%1").arg(i)), Kind::Single, true, "0"), 4);
        c << added(col("CompetitorNumber", Kind::Long, true, "0"), 4) << added(text("CashOption", 1), 7)
          << added(text("KelvoId", 20), 16);
        all << make("ComboAggReport", B, false, c, {"RecId"});
    }
    // Group and Rank are reserved words; ident quotes them in the definitions.
    all << make("CashOptionSmallGroup", U, false,
                {col("CashOptionSmallGroupKey", Kind::AutoIncrement), text("Match", 10, true),
                 text("CompetitorNumber", 10, true), widened(text("ShooterName", kWork, true), 21),
                 col("Group", Kind::Single, true, "0"), added(col("Rank", Kind::Long, false, "0"), 8)},
                {"CashOptionSmallGroupKey"}, {}, {}, 6);
    all << make("CompetitorListReport", B, false,
                {text("OrgName", kWork), text("RegionName", kWork), text("RangeNameCityState", kWork),
                 text("ShootName", kWork), text("AggAbbrev", kWork), text("AggDescription", kWork),
                 col("AggDate", Kind::Date), col("CompetitorNumber", Kind::Integer), text("ShooterName", kWork)});
    all << make("MailingLabels", B, false,
                {text("ShooterName", kWork), text("Company", kWork), text("Address1", kWork), text("Address2", kWork),
                 text("CityStateZip", kWork), text("LastName", kWork), text("FirstName", kWork), text("Zip", kWork)});
    {
        // A Bench column and Shooter1 to Shooter8, all kWork wide, with no key.
        QList<Column> c{text("Bench", kWork)};
        for (int i = 1; i <= 8; ++i)
            c << text(qPrintable(QStringLiteral("Shooter%1").arg(i)), kWork);
        all << make("FlagSharingTemp", Origin::FirstUse, false, c);
    }
    all << make("TargetLabels", B, false, {text("Label", kWork), text("ShootName", kWork)});
    all << make("SOY", B, false,
                {key("gShooterKey", false), text("ShooterName", kWork), col("Points", Kind::Integer),
                 col("Rank", Kind::Integer)});

    for (Table& t : all) {
        // The eight report work tables, marked by name after every table has been made.
        static const QStringList work{"MatchRankReport", "ComboAggReport", "CashOptionSmallGroup",
                                      "CompetitorListReport", "MailingLabels", "FlagSharingTemp", "TargetLabels", "SOY"};
        t.workTable = work.contains(t.name);
    }
    return all;
}

// Reserved words among the column names are quoted in the definitions.
QString ident(const QString& name)
{
    // Names compare lower-cased, so "Group" is written as "\"Group\"" and "Rank" as "\"Rank\"";
    // every other name passes unchanged.
    static const QStringList reserved{"case", "group", "trigger", "match", "action", "exclude", "rank", "label"};
    if (reserved.contains(name.toLower()))
        return QLatin1Char('"') + name + QLatin1Char('"');
    return name;
}

} // namespace

const QList<Table>& tables()
{
    // Built on the first call and never changed afterwards.
    static const QList<Table> all = build();
    return all;
}

// Finds a column by name, ignoring letter case; null when the table has no such column.
const Column* Table::column(const QString& n) const
{
    for (const Column& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The position that make gave the column, or -1 when there is no such column.
int Table::indexOf(const QString& n) const
{
    const Column* c = column(n);
    return c ? c->position : -1;
}

// With withAdded false only step-0 columns are listed, so Shooter comes without KelvoId, SSId and
// Country.
QStringList Table::columnNames(bool withAdded) const
{
    QStringList out;
    for (const Column& c : columns)
        if (withAdded || c.step == 0)
            out << c.name;
    return out;
}

const Table* table(const QString& name)
{
    // A linear search over every table, ignoring letter case.
    for (const Table& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const Column* column(const QString& tableName, const QString& columnName)
{
    const Table* t = table(tableName);
    return t ? t->column(columnName) : nullptr;
}

// Like table(), but raises DatabaseFailure instead of answering null; the message names no table.
const Table& requireTable(const QString& name)
{
    const Table* t = table(name);
    if (!t)
        raise(err::DatabaseFailure, QStringLiteral("Unknown table."));
    return *t;
}

// Raises DatabaseFailure when the table has no such column; the message names no column.
const Column& requireColumn(const Table& t, const QString& name)
{
    const Column* c = t.column(name);
    if (!c)
        raise(err::DatabaseFailure, QStringLiteral("Unknown column."));
    return *c;
}

// The type written into definitions. kindFromDeclaredType reads each of these back as the same
// kind, with INTEGER split between Long and AutoIncrement by its argument.
QString declaredType(const Column& c)
{
    switch (c.kind) {
    case Kind::Guid: return QStringLiteral("GUID");
    case Kind::Text: return QStringLiteral("TEXT(%1)").arg(c.size);
    case Kind::Memo: return QStringLiteral("TEXT");
    case Kind::Byte: return QStringLiteral("BYTE");
    case Kind::Integer: return QStringLiteral("SMALLINT");
    case Kind::Long: return QStringLiteral("INTEGER");
    case Kind::Single: return QStringLiteral("SINGLE");
    case Kind::Double: return QStringLiteral("DOUBLE");
    case Kind::Currency: return QStringLiteral("CURRENCY");
    case Kind::Boolean: return QStringLiteral("BOOLEAN");
    case Kind::Date: return QStringLiteral("DATETIME");
    case Kind::AutoIncrement: return QStringLiteral("INTEGER");
    }
    return {};
}

Kind kindFromDeclaredType(const QString& declared, int* size, bool autoIncrement)
{
    // Reads a word optionally followed by a number in parentheses, such as "TEXT(50)" or " varchar
    // ( 20 ) ". Text of any other shape keeps its whole trimmed, upper-cased form as the name,
    // with no number.
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z]+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s*$"));
    const QRegularExpressionMatch m = re.match(declared);
    const QString name = m.hasMatch() ? m.captured(1).toUpper() : declared.trimmed().toUpper();
    const int n = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 0;
    // size stays 0 unless the kind is Guid or a text type with a number; callers may pass null.
    if (size)
        *size = 0;
    if (name == QLatin1String("GUID")) {
        if (size)
            *size = kKey;
        return Kind::Guid;
    }
    if (name == QLatin1String("TEXT") || name == QLatin1String("VARCHAR") || name == QLatin1String("CHAR")) {
        // "TEXT(50)" gives Text of size 50, while a bare "TEXT" or "TEXT(0)" gives Memo.
        if (n > 0) {
            if (size)
                *size = n;
            return Kind::Text;
        }
        return Kind::Memo;
    }
    if (name == QLatin1String("MEMO"))
        return Kind::Memo;
    if (name == QLatin1String("BYTE"))
        return Kind::Byte;
    if (name == QLatin1String("SMALLINT"))
        return Kind::Integer;
    // INTEGER counts as AutoIncrement only when the caller asks for it. liveColumns asks only for
    // primary-key columns of a table whose SQL contains AUTOINCREMENT.
    if (name == QLatin1String("INTEGER") || name == QLatin1String("INT") || name == QLatin1String("LONG"))
        return autoIncrement ? Kind::AutoIncrement : Kind::Long;
    if (name == QLatin1String("SINGLE") || name == QLatin1String("REAL") || name == QLatin1String("FLOAT"))
        return Kind::Single;
    if (name == QLatin1String("DOUBLE"))
        return Kind::Double;
    if (name == QLatin1String("CURRENCY"))
        return Kind::Currency;
    if (name == QLatin1String("BOOLEAN") || name == QLatin1String("BIT"))
        return Kind::Boolean;
    if (name == QLatin1String("DATETIME") || name == QLatin1String("DATE"))
        return Kind::Date;
    // Any type not named above, an empty one included, is read as Memo.
    return Kind::Memo;
}

// Each kind's name as a word, for messages and listings.
QString kindName(Kind k)
{
    switch (k) {
    case Kind::Guid: return QStringLiteral("Guid");
    case Kind::Text: return QStringLiteral("Text");
    case Kind::Memo: return QStringLiteral("Memo");
    case Kind::Byte: return QStringLiteral("Byte");
    case Kind::Integer: return QStringLiteral("Integer");
    case Kind::Long: return QStringLiteral("Long");
    case Kind::Single: return QStringLiteral("Single");
    case Kind::Double: return QStringLiteral("Double");
    case Kind::Currency: return QStringLiteral("Currency");
    case Kind::Boolean: return QStringLiteral("Boolean");
    case Kind::Date: return QStringLiteral("Date");
    case Kind::AutoIncrement: return QStringLiteral("AutoIncrement");
    }
    return {};
}

// The whole-number range for Byte, Integer, Long and AutoIncrement; no range for any other kind.
std::optional<rules::WholeRange> wholeRange(Kind k)
{
    switch (k) {
    case Kind::Byte: return rules::kByteRange;
    case Kind::Integer: return rules::kShortRange;
    case Kind::Long:
    case Kind::AutoIncrement: return rules::kLongRange;
    default: break;
    }
    return std::nullopt;
}

// hex() gives two upper-case digits per random byte, so blobs of 4, 2, 2, 2 and 6 bytes make the
// 8-4-4-4-12 groups. The braced text is 38 characters, the shape IsRecordKey accepts.
QString newKeySql()
{
    return QStringLiteral("('{' || hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-' || hex(randomblob(2)) || "
                          "'-' || hex(randomblob(2)) || '-' || hex(randomblob(6)) || '}')");
}

// One column's definition. Org.Abbrev gives "Abbrev TEXT(10) COLLATE NOCASE CHECK (length(Abbrev)
// <= 10)". Agg.Warmup gives "Warmup BOOLEAN NOT NULL DEFAULT 0 CHECK (Warmup IN (0, 1))".
QString columnSql(const Table& t, const Column& c)
{
    const QString n = ident(c.name);
    QString s = n + QLatin1Char(' ') + declaredType(c);
    // The key is written on the column only when the column alone makes the table's key;
    // createTableSql writes a composite key as a table constraint.
    const bool singleKey = t.primaryKey.size() == 1 && t.primaryKey.first() == c.name;
    // An AutoIncrement column gets no collation, null rule, default or check.
    if (c.kind == Kind::AutoIncrement)
        return s + QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    if (c.kind == Kind::Guid || c.kind == Kind::Text || c.kind == Kind::Memo)
        s += QStringLiteral(" COLLATE NOCASE");
    if (c.required)
        s += QStringLiteral(" NOT NULL");
    if (singleKey)
        s += QStringLiteral(" PRIMARY KEY");
    if (!c.defaultSql.isEmpty())
        s += QStringLiteral(" DEFAULT ") + c.defaultSql;
    switch (c.kind) {
    case Kind::Guid:
    case Kind::Text: s += QStringLiteral(" CHECK (length(%1) <= %2)").arg(n).arg(c.size); break;
    case Kind::Boolean: s += QStringLiteral(" CHECK (%1 IN (0, 1))").arg(n); break;
    case Kind::Date:
        // A date must be null or begin with four digits, a hyphen, two digits, a hyphen and two
        // digits; anything may follow, such as a time.
        s += QStringLiteral(" CHECK (%1 IS NULL OR %1 GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*')").arg(n);
        break;
    default: break;
    }
    return s;
}

// Joins the column definitions, a composite key when there is one, and the named foreign keys into
// one CREATE TABLE. A non-empty asName replaces the table's name in this statement only; the
// constraint names stay the same.
QString createTableSql(const Table& t, bool withAdded, const QString& asName)
{
    QStringList parts;
    for (const Column& c : t.columns)
        if (withAdded || c.step == 0)
            parts << QStringLiteral("  ") + columnSql(t, c);
    // For Matches this adds PRIMARY KEY (gAggKey, gShooterKey).
    if (t.primaryKey.size() > 1)
        parts << QStringLiteral("  PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
    for (const Relation& r : t.relations) {
        if (!withAdded && r.step != 0)
            continue;
        // For Agg this gives CONSTRAINT ShootAggRelation FOREIGN KEY (gShootKey) REFERENCES Shoot
        // (gShootKey), then the delete rule taken from onDelete.
        parts << QStringLiteral("  CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4) ON DELETE %5")
                     .arg(r.name, r.column, r.parentTable, r.parentColumn,
                          r.onDelete == OnDelete::Cascade ? QStringLiteral("CASCADE") : QStringLiteral("RESTRICT"));
    }
    return QStringLiteral("CREATE TABLE %1 (\n%2\n)")
        .arg(asName.isEmpty() ? t.name : asName, parts.join(QStringLiteral(",\n")));
}

// Only indexes on listed columns are made. For Team built without added parts, the list lacks
// gTeamTypeKey, so only Team_gShootKey is created.
QStringList createIndexSql(const Table& t, const QStringList& columns)
{
    QStringList out;
    for (const Index& ix : t.indexes)
        if (columns.contains(ix.column, Qt::CaseInsensitive))
            out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(ix.name, t.name, ident(ix.column));
    return out;
}

// Adds one column with the same definition that createTableSql would give it.
QString addColumnSql(const Table& t, const Column& c)
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, columnSql(t, c));
}

void createTable(const Table& t, bool withAdded)
{
    // The table comes first, then indexes over just the columns it was made with.
    db::exec(createTableSql(t, withAdded));
    for (const QString& sql : createIndexSql(t, t.columnNames(withAdded)))
        db::exec(sql);
}

void addColumn(const Table& t, const Column& c)
{
    db::exec(addColumnSql(t, c));
}

QString equipmentViewSql()
{
    // Equipment's own gComboAggKey would repeat the report's: it is named
    // after its table instead.
    QStringList cols{QStringLiteral("ComboAggReport.Rank"), QStringLiteral("ComboAggReport.ShooterName"),
                     QStringLiteral("ComboAggReport.ShootName"), QStringLiteral("ComboAggReport.ComboAggName"),
                     QStringLiteral("ComboAggReport.gComboAggKey")};
    // All of Equipment's columns follow the five report columns, in catalog order. The join keeps
    // Equipment rows that match a report row on both the combination agg and the shooter.
    for (const Column& c : table(QStringLiteral("Equipment"))->columns) {
        QString e = QStringLiteral("Equipment.") + ident(c.name);
        if (c.name == QLatin1String("gComboAggKey"))
            e += QStringLiteral(" AS Equipment_gComboAggKey");
        cols << e;
    }
    return QStringLiteral("CREATE VIEW ComboAggEquipmentList AS SELECT %1 FROM ComboAggReport INNER JOIN Equipment "
                          "ON ComboAggReport.gComboAggKey = Equipment.gComboAggKey AND ComboAggReport.gShooterKey = "
                          "Equipment.gShooterKey ORDER BY ComboAggReport.Rank")
        .arg(cols.join(QStringLiteral(", ")));
}

const QList<BuiltInRow>& teamTypeRows()
{
    // Made once: each row carries the table, its two column names and a fixed key and name; the
    // first row uses kFourManTeamsKey.
    static const QList<BuiltInRow> rows = [] {
        const QStringList cols{QStringLiteral("gTeamTypeKey"), QStringLiteral("TeamTypeName")};
        QList<BuiltInRow> r;
        const char* const data[][2] = {{kFourManTeamsKey, "4 Man Teams"},
                                       {"{6CABCC93-8CC8-2C42-8768-DFCE5940997D}", "Foreign Shooters"},
                                       {"{B20C011D-1862-3D46-AF46-82D3510963DE}", "Women Shooters"},
                                       {"{D65F9219-753E-3747-9EDE-981E56458E34}", "First Time Shooters"},
                                       {"{E28AE395-B231-0F48-9496-81468132B66D}", "Parent-Child"},
                                       {"{F9C2C680-71F1-0F48-B658-0298BAFC0694}", "Husband-Wife"}};
        for (const auto& d : data)
            r << BuiltInRow{QStringLiteral("TeamType"), cols,
                            {QString::fromLatin1(d[0]), QString::fromLatin1(d[1])}};
        return r;
    }();
    return rows;
}

const QList<BuiltInRow>& aggTypeRows()
{
    static const QList<BuiltInRow> rows = [] {
        const QStringList cols{QStringLiteral("gAggTypeKey"), QStringLiteral("Abbrev"), QStringLiteral("Description"),
                               QStringLiteral("Distance"), QStringLiteral("Shots")};
        struct Type {
            const char* key;
            const char* abbrev;
            const char* description;
            int distance;
        };
        const Type data[] = {{"{7A6A7F38-6A2D-459C-9E85-9CD7DB4318C3}", "LV100", "Light Varmint 100 Yard", 100},
                             {"{422D344B-9865-414A-B574-53695AF8C9AB}", "LV200", "Light Varmint 200 Yard", 200},
                             {"{F90D86B4-F874-4061-ABB6-CBA3512756D0}", "LV300", "Light Varmint 300 Yard", 300},
                             {"{C83565F9-02ED-48B3-A101-1C9AE5E2FF50}", "HV100", "Heavy Varmint 100 Yard", 100},
                             {"{4D31A8D0-963A-45C2-9A20-4BCC289EFA0E}", "HV200", "Heavy Varmint 200 Yard", 200},
                             {"{44977FB3-7398-4E2D-9D5E-C404487D3303}", "HV300", "Heavy Varmint 300 Yard", 300},
                             {"{FFD59CF1-C51F-4A8F-A9D6-558913366DC7}", "SP100", "Sporter 100 Yard", 100},
                             {"{2F8C9B59-EBD2-45F6-AFDF-A1DEB695C0F5}", "SP200", "Sporter 200 Yard", 200},
                             {"{D16B16FC-39F4-4605-B644-446C4E164FBF}", "SP300", "Sporter 300 Yard", 300},
                             {"{2753F98B-EDC6-4763-A14B-063DC80B2C7C}", "UL100", "Unlimited 100 Yard", 100},
                             {"{F70022BD-1698-4767-9390-FE59EC44CC80}", "UL200", "Unlimited 200 Yard", 200},
                             {"{0BB2962A-0289-4B77-83C3-AD750BF4C3C0}", "UL300", "Unlimited 300 Yard", 300}};
        QList<BuiltInRow> r;
        // Every agg type row gets its abbreviation, description and distance from the list above,
        // and 5 as its Shots.
        for (const Type& t : data)
            r << BuiltInRow{QStringLiteral("AggType"), cols,
                            {QString::fromLatin1(t.key), QString::fromLatin1(t.abbrev),
                             QString::fromLatin1(t.description), t.distance, 5}};
        return r;
    }();
    return rows;
}

const QList<BuiltInRow>& reportRows()
{
    // The two fixed Report rows, each with a description and a file name.
    static const QList<BuiltInRow> rows = [] {
        const QStringList cols{QStringLiteral("gReportKey"), QStringLiteral("Description"), QStringLiteral("FileName")};
        return QList<BuiltInRow>{
            {QStringLiteral("Report"), cols,
             {QStringLiteral("{900CEFA3-F964-49FE-84E7-6C85D543A2B3}"),
              QStringLiteral("Combination Agg Report by Competitor Number"), QStringLiteral("ComboAggByCompNo.rpt")}},
            {QStringLiteral("Report"), cols,
             {QStringLiteral("{4F6E437D-2075-48E6-A695-08F6EFEFDA1B}"), QStringLiteral("Team Report"),
              QStringLiteral("TeamSummary.rpt")}}};
    }();
    return rows;
}

namespace {
// A Settings row with a fixed key, name and value; both uses below give an empty value.
BuiltInRow settingsRow(const char* key, const char* name, const char* value)
{
    return {QStringLiteral("Settings"),
            {QStringLiteral("gSettingsKey"), QStringLiteral("SettingName"), QStringLiteral("SettingValue")},
            {QString::fromLatin1(key), QString::fromLatin1(name), QString::fromLatin1(value)}};
}
} // namespace

BuiltInRow emailTargetRow()
{
    return settingsRow("{8EE75C53-15B1-49B8-B6AB-8518222C837D}", "EmailTarget", "");
}

BuiltInRow archiveEmailTargetRow()
{
    return settingsRow("{009EAF59-6C49-0444-8DC2-91E886393FD9}", "ArchiveEmailTarget", "");
}

bool liveTableExists(const QString& name)
{
    try {
        // The name matches ignoring letter case. Any failure of the lookup, not only a missing
        // table, answers false.
        return db::scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? "
                                         "COLLATE NOCASE"),
                          {name})
                   .toInt() > 0;
    } catch (...) {
        return false;
    }
}

// Reads a live table's columns from the file into the catalog's terms; empty when the table does
// not exist.
QList<LiveColumn> liveColumns(const QString& name)
{
    QList<LiveColumn> out;
    if (!liveTableExists(name))
        return out;
    const QString sql = db::scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                                                  "COLLATE NOCASE"),
                                   {name})
                            .toString();
    // AUTOINCREMENT is looked for anywhere in the stored CREATE statement and, below, applies only
    // to primary-key columns.
    const bool autoinc = sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    // The name is checked above to be a table of this file; it cannot be bound.
    QSqlQuery q = db::exec(QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"),
                           {name});
    while (q.next()) {
        LiveColumn c;
        c.position = q.value(0).toInt();
        c.name = q.value(1).toString();
        c.declaredType = q.value(2).toString();
        // pk is the column's place in the primary key and 0 outside it, so any positive value
        // marks a key column.
        c.primaryKey = q.value(5).toInt() > 0;
        c.required = q.value(3).toInt() != 0;
        // A column with no default gets an empty defaultSql, the same as a catalog Column without
        // one.
        c.defaultSql = q.value(4).isNull() ? QString() : q.value(4).toString();
        c.kind = kindFromDeclaredType(c.declaredType, &c.size, autoinc && c.primaryKey);
        if (c.kind == Kind::AutoIncrement)
            c.required = true; // an INTEGER PRIMARY KEY is never null
        out << c;
    }
    return out;
}

} // namespace vl::catalog
