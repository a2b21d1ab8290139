/*
 * Supports the scoring window's rows of Matches, one per shooter of an agg with groups Match0 to
 * Match8, a DQ flag and an Agg value. OpenScoringAgg and OpenScoreRows load the agg and its rows.
 * ReadScoreValues and ChangedColumns find which columns a user changed. StoreScoreRow writes just
 * those, with the agg value recomputed from the row as stored, inside a StoreUnit. Database
 * failures during a store become kNotStored through engine. The remaining functions convert
 * between box text and stored groups, find the next empty slot, move between relays by competitor
 * number, and name report templates and filters.
 */
#include "scoring/scorerows.h"

#include "common/decimals.h"
#include "common/names.h"
#include "common/scorestored.h"
#include "platform/connection.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// Index 0 is Match0, which counted and the stored-groups read leave out of the agg; indexes 1 to 8
// are the counted matches.
const char* const kGroupColumns[kScoreColumns] = {"Match0", "Match1", "Match2", "Match3", "Match4",
                                                  "Match5", "Match6", "Match7", "Match8"};

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// A group as a number: nothing for Null or blank text; "Type mismatch" for
// text that is not a number.
std::optional<double> groupNumber(const QVariant& v)
{
    // Blank text counts as no group, like Null, so clearing a box stores Null.
    if (isNull(v))
        return std::nullopt;
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    // Text is trimmed before parsing, so " 0.25 " reads as 0.25; text such as "x" raises "Type
    // mismatch".
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok)
        raise(err::TypeMismatch, QStringLiteral("Type mismatch"));
    return d;
}

} // namespace

QString ScoreGroupColumn(int match)
{
    // Out-of-range match numbers are clamped; e.g. -1 gives Match0 and 12 gives Match8.
    return QString::fromLatin1(kGroupColumns[std::clamp(match, 0, kScoreColumns - 1)]);
}

QVariant GroupForStore(const QVariant& v)
{
    const std::optional<double> d = groupNumber(v);
    if (!d)
        return {};
    // A number outside the possible range is refused with kImpossibleGroup, and the message quotes
    // kMaxGroup with three decimals.
    if (!IsPossibleGroup(*d))
        raise(kImpossibleGroup, QStringLiteral("A group is a number from 0 to %1.").arg(kMaxGroup, 0, 'f', 3));
    return *d;
}

namespace {

// Equal as stored: both empty, or the same in whole micro-units (a group no
// target shows only equal to itself).
bool sameGroup(const QVariant& a, const QVariant& b)
{
    const std::optional<double> x = groupNumber(a);
    const std::optional<double> y = groupNumber(b);
    if (!x || !y)
        return !x && !y;
    // Impossible groups are compared exactly, since they have no micro-unit form.
    if (!IsPossibleGroup(*x) || !IsPossibleGroup(*y))
        return *x == *y;
    // Text "0.250" and the number 0.25 are the same group here.
    return GroupMicroUnits(*x) == GroupMicroUnits(*y);
}

bool sameGroups(const MatchGroups& a, const MatchGroups& b)
{
    // Walks all entries of a; both arguments share the MatchGroups type.
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameGroup(a[i], b[i]))
            return false;
    return true;
}

bool truth(const QVariant& v)
{
    return !isNull(v) && v.toBool();
}

int wholeNumber(const QVariant& v)
{
    // Rounds half away from zero; e.g. 2.5 gives 3, and Null gives 0.
    return isNull(v) ? 0 : int(std::lround(v.toDouble()));
}

// The relay of a number: relay t holds t*100 .. t*100+99.
bool inRelay(int number, int t)
{
    // E.g. 205 is in relay 2 (200 to 299).
    return number >= t * 100 && number < (t + 1) * 100;
}

// Leads with a blank so it can be appended straight after a SET list or table name; binds the agg
// key, then the shooter key.
const QString kWhere = QStringLiteral(" WHERE gAggKey = ? AND gShooterKey = ?");

[[noreturn]] void noRow()
{
    raise(err::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
}

// A step of a store that the database carries out: its failure is raised
// again as kNotStored, with the reason in words.
template <typename Step>
auto engine(Step&& step) -> decltype(step())
{
    try {
        return step();
    } catch (const AppError& e) {
        raise(kNotStored, db::writeFailureReason(e));
    }
}

// The row's stored groups, Match1 to Match8.
MatchGroups readStoredGroups(const QString& gAggKey, const QString& gShooterKey)
{
    // The lambda returns nullopt for a missing row, so noRow is raised outside engine and stays
    // NoCurrentRecord rather than becoming kNotStored.
    std::optional<MatchGroups> stored = engine([&]() -> std::optional<MatchGroups> {
        QSqlQuery q = db::exec(QStringLiteral("SELECT Match1, Match2, Match3, Match4, Match5, Match6, Match7, Match8 "
                                              "FROM Matches") + kWhere,
                               {gAggKey, gShooterKey});
        if (!q.next())
            return std::nullopt;
        MatchGroups groups;
        // Match1 to Match8 go to indexes 0 to 7; Match0 is not read.
        for (int i = 0; i < kMaxMatches; ++i)
            groups[size_t(i)] = q.value(ScoreGroupColumn(i + 1));
        return groups;
    });
    if (!stored)
        noRow();
    return *stored;
}

// A unit of work of a store; its begin and commit are the database's.
class StoreUnit {
public:
    StoreUnit()
    {
        // The transaction is built inside engine, so a failure to begin is raised as kNotStored;
        // the optional allows that late construction.
        engine([&] { m_t.emplace(); });
    }
    void commit()
    {
        engine([&] { m_t->commit(); });
    }

private:
    std::optional<db::Transaction> m_t;
};

} // namespace

QString ScoringAgg::caption() const
{
    return QStringLiteral("Scoring ") + shootName + QStringLiteral(" - ") + description;
}

ScoringAgg OpenScoringAgg(Recordset& aggRow, const QString& gAggKey)
{
    aggRow.close();
    // Only the first row is read, through the fields named below.
    aggRow.open(QStringLiteral("SELECT Shoot.ShootName, Shoot.Units, Agg.MatchCount, Agg.WarmUp, AggType.Description, "
                               "AggType.Abbrev, AggType.Distance, AggType.Shots"
                               " FROM AggType INNER JOIN (Shoot INNER JOIN Agg ON Shoot.gShootKey = Agg.gShootKey)"
                               " ON AggType.gAggTypeKey = Agg.gAggTypeKey"
                               " WHERE Agg.gAggKey = ?"),
                {gAggKey});
    // bof and eof both set means the query found no row.
    if (aggRow.bof() && aggRow.eof())
        raise(err::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    ScoringAgg a;
    a.shootName = aggRow.text(QStringLiteral("ShootName"));
    a.description = aggRow.text(QStringLiteral("Description"));
    // A stored match count is rounded and clamped to 0..kMaxMatches, so the window never indexes
    // past its group columns.
    a.matchCount = std::clamp(wholeNumber(aggRow.value(QStringLiteral("MatchCount"))), 0, kMaxMatches);
    a.warmUp = truth(aggRow.value(QStringLiteral("WarmUp")));
    a.distance = wholeNumber(aggRow.value(QStringLiteral("Distance")));
    return a;
}

QString ScoringQuery()
{
    // Excluded rows are left out but disqualified ones stay; ties on competitor number are ordered
    // by name.
    return QStringLiteral("SELECT Matches.CompetitorNumber, ") + GetShooterNameSql(QStringLiteral("LN|FS")) +
           QStringLiteral(", Shooter.LastName, Shooter.FirstName, Shooter.MiddleName, Shooter.NickName, "
                          "Shooter.Suffix, Matches.Match0, Matches.Match1, Matches.Match2, Matches.Match3, "
                          "Matches.Match4, Matches.Match5, Matches.Match6, Matches.Match7, Matches.Match8, "
                          "Matches.Agg, Matches.DQ, Matches.gAggKey, Matches.gShooterKey"
                          " FROM Matches, Shooter"
                          " WHERE Matches.gAggKey = ? AND Shooter.gShooterKey = Matches.gShooterKey"
                          " AND Matches.\"Exclude\" = 0"
                          " ORDER BY Matches.CompetitorNumber, ") +
           db::NameOrder({QStringLiteral("ShooterName")});
}

void OpenScoreRows(Recordset& rows, const QString& gAggKey)
{
    Recordset read;
    // Read as a static, read-only set, and rows is given its disconnected copy.
    read.open(ScoringQuery(), {gAggKey}, CursorType::Static, LockType::ReadOnly);
    rows = read.disconnectedCopy();
    // An empty set has no first row, so moveFirst is only called when there are rows.
    if (!(rows.bof() && rows.eof()))
        rows.moveFirst();
}

MatchGroups ScoreValues::counted() const
{
    MatchGroups g;
    // Shifts Match1..Match8 down to indexes 0..7, leaving Match0 out.
    for (int i = 1; i < kScoreColumns; ++i)
        g[size_t(i - 1)] = groups[size_t(i)];
    return g;
}

ScoreValues ReadScoreValues(const Recordset& rows)
{
    ScoreValues v;
    for (int i = 0; i < kScoreColumns; ++i)
        v.groups[size_t(i)] = rows.value(ScoreGroupColumn(i));
    v.dq = truth(rows.value(QStringLiteral("DQ")));
    return v;
}

bool ScoreEdit::isEmpty() const
{
    for (const auto& g : groups)
        if (g)
            return false;
    // Empty means no group column and no DQ was set, so there is nothing to store.
    return !dq.has_value();
}

ScoreEdit ChangedColumns(const ScoreValues& loaded, const ScoreValues& now)
{
    ScoreEdit e;
    for (int i = 0; i < kScoreColumns; ++i)
        if (!sameGroup(loaded.groups[size_t(i)], now.groups[size_t(i)]))
            e.groups[size_t(i)] = GroupForStore(now.groups[size_t(i)]);
    if (loaded.dq != now.dq)
        e.dq = now.dq;
    return e;
}

std::optional<double> StoreScoreRow(const QString& gAggKey, const QString& gShooterKey, const AggScale& scale,
                                    const ScoreEdit& edit, const KnownAgg* known)
{
    // Nothing changed: no transaction is opened and no agg value is returned.
    if (edit.isEmpty())
        return std::nullopt;
    // Checked before anything is written: a refused group writes nothing.
    QStringList sets;
    QVariantList values;
    std::array<QVariant, kScoreColumns> written;
    for (int i = 0; i < kScoreColumns; ++i)
        if (edit.groups[size_t(i)]) {
            // Every group is converted before the transaction begins, so a refused group leaves
            // the row untouched.
            written[size_t(i)] = GroupForStore(*edit.groups[size_t(i)]);
            sets << ScoreGroupColumn(i) + QStringLiteral(" = ?");
            values << written[size_t(i)];
        }
    if (edit.dq) {
        sets << QStringLiteral("DQ = ?");
        values << *edit.dq;
    }

    StoreUnit t;
    // The row as it will stand, whoever stored its other groups.
    MatchGroups after = readStoredGroups(gAggKey, gShooterKey);
    for (int i = 1; i < kScoreColumns; ++i)
        if (edit.groups[size_t(i)])
            after[size_t(i - 1)] = written[size_t(i)];
    std::optional<AppError> aggError;
    std::optional<double> agg;
    // A known agg value is reused only when its groups equal the row as it will stand; otherwise
    // it is recomputed.
    if (known && sameGroups(known->groups, after)) {
        agg = known->value;
    } else {
        try {
            agg = CalcAggValue(after, scale);
        } catch (const AppError& e) {
            // Only an agg calculation failure is held back; any other error leaves the update
            // unwritten.
            if (e.number() != kAggValueFailed)
                throw;
            aggError = e;
        }
    }
    // Without an agg value the Agg column is left as stored while the groups are still written.
    if (agg) {
        sets << QStringLiteral("Agg = ?");
        values << *agg;
    }
    // The keys go last, matching the two placeholders of kWhere after the SET values.
    values << gAggKey << gShooterKey;
    // execute answers the number of rows updated; 0 means the row is gone, which is raised as
    // NoCurrentRecord.
    if (engine([&] {
            return db::execute(QStringLiteral("UPDATE Matches SET ") + sets.join(QStringLiteral(", ")) + kWhere,
                               values);
        }) == 0)
        noRow();
    t.commit();
    // Stored, with or without its agg value.
    TellScoreRowStored(gAggKey, gShooterKey);
    // The held agg failure is raised only after the groups are committed and announced.
    if (aggError)
        throw *aggError;
    return agg;
}

double RecomputeStoredAgg(const QString& gAggKey, const QString& gShooterKey, const AggScale& scale)
{
    StoreUnit t;
    // A calculation failure propagates before anything is updated.
    const double agg = CalcAggValue(readStoredGroups(gAggKey, gShooterKey), scale);
    engine([&] { db::exec(QStringLiteral("UPDATE Matches SET Agg = ?") + kWhere, {agg, gAggKey, gShooterKey}); });
    t.commit();
    TellScoreRowStored(gAggKey, gShooterKey);
    return agg;
}

std::optional<double> TypedGroup(const QString& text)
{
    // Text that FormatImpliedDecimals turns into nothing gives no group.
    const QString formatted = FormatImpliedDecimals(text, 3);
    if (formatted.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = formatted.toDouble(&ok);
    // Unreadable numbers and impossible groups both give nothing.
    if (!ok || !IsPossibleGroup(d))
        return std::nullopt;
    return d;
}

QVariant BoxGroup(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    *ok = true;
    // Blank text is a valid empty group: ok stays true and the result is Null.
    if (t.isEmpty())
        return {};
    const double d = t.toDouble(ok);
    // E.g. "abc" and numbers out of range both set ok to false and return Null.
    if (!*ok || !IsPossibleGroup(d)) {
        *ok = false;
        return {};
    }
    return d;
}

QString BoxText(const QVariant& group)
{
    if (isNull(group))
        return {};
    bool ok = false;
    const double d = group.toDouble(&ok);
    // Numbers show with three decimals; a value that is not a number shows its own text.
    return ok ? FormatDecimals(d, 3) : group.toString();
}

QString NotStoredText(const QStringList& shooterNames, const QString& reason)
{
    QString why = reason;
    // A reason's trailing full stop is dropped so the sentence does not end with two.
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    const bool one = shooterNames.size() == 1;
    QString text = QStringLiteral("The groups typed for ") +
                   (one ? shooterNames.first() : QStringLiteral("these competitors")) +
                   QStringLiteral(" were not stored: ") + why + QLatin1Char('.');
    // With several shooters, their names follow, one per line, after the sentence.
    if (!one)
        text += QStringLiteral("\r\n") + shooterNames.join(QStringLiteral("\r\n"));
    return text + QStringLiteral("\r\n\r\nThe window shows again what is stored.");
}

QString NotStoredTitle()
{
    return QStringLiteral("Groups Not Stored");
}

std::optional<ScoreSlot> FindNextSlot(const std::vector<SlotRow>& rows, int firstMatch, int matchCount)
{
    // Scans match by match, and within a match row by row; e.g. firstMatch 1 returns the first row
    // without a group in match 1 before looking at match 2. Match 0 is searched only when
    // firstMatch is 0.
    for (int m = std::max(0, firstMatch); m <= std::min(matchCount, kMaxMatches); ++m)
        for (size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].dq)
                continue;
            const QVariant& g = rows[r].groups[size_t(m)];
            // A zero group counts as still to be typed, like Null.
            if (isNull(g) || g.toDouble() == 0.0)
                return ScoreSlot{int(r), m};
        }
    return std::nullopt;
}

std::vector<SlotRow> ReadSlotRows(Recordset& rows)
{
    std::vector<SlotRow> out;
    if (!rows.isOpen() || (rows.bof() && rows.eof()))
        return out;
    // Remembers the current row, so reading every row does not move the window's position; without
    // one, the set is left on its first row.
    const bool hadRow = !rows.bof() && !rows.eof();
    const Bookmark here = hadRow ? rows.bookmark() : 0;
    out.reserve(size_t(rows.recordCount()));
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        SlotRow s;
        s.competitorNumber = wholeNumber(rows.value(QStringLiteral("CompetitorNumber")));
        const ScoreValues v = ReadScoreValues(rows);
        s.groups = v.groups;
        s.dq = v.dq;
        out.push_back(std::move(s));
    }
    if (hadRow)
        rows.setBookmark(here);
    else
        rows.moveFirst();
    return out;
}

int RelayUpTarget(int r, int relayCount)
{
    if (relayCount <= 0)
        return r;
    // Steps forward and wraps; e.g. with 3 relays, 1 gives 2, 3 gives 1, and an out-of-range relay
    // gives 1.
    return (r >= relayCount || r < 0) ? 1 : r + 1;
}

int RelayDownTarget(int r, int relayCount)
{
    if (relayCount <= 0)
        return r;
    // Steps back and wraps; e.g. with 3 relays, 2 gives 1, 1 gives 3, and an out-of-range relay
    // gives 3.
    return (r <= 1 || r > relayCount) ? relayCount : r - 1;
}

int RelayUpRow(const std::vector<int>& numbers, int t, int relayCount)
{
    if (relayCount <= 0 || t < 1 || t > relayCount)
        return -1;
    for (int k = 0; k < relayCount; ++k) {
        // Tries relay t first, then the following relays, wrapping; e.g. t = 3 of 3 tries 3, 1, 2.
        // Returns the first row in list order.
        const int relay = (t - 1 + k) % relayCount + 1;
        for (size_t i = 0; i < numbers.size(); ++i)
            if (inRelay(numbers[i], relay))
                return int(i);
    }
    return -1;
}

int RelayDownRow(const std::vector<int>& numbers, int t, int relayCount)
{
    if (relayCount <= 0 || t < 1 || t > relayCount)
        return -1;
    for (int k = 0; k < relayCount; ++k) {
        // Tries relay t, then the ones before it, wrapping: for t = 1 and k = 1 of 3, (-1 % 3 + 3)
        // % 3 + 1 gives 3. The rows are searched from the end, so the last matching row is
        // returned.
        const int relay = ((t - 1 - k) % relayCount + relayCount) % relayCount + 1;
        for (size_t i = numbers.size(); i-- > 0;)
            if (inRelay(numbers[i], relay))
                return int(i);
    }
    return -1;
}

QString RelayText(int competitorNumber)
{
    // The first digit of the number; e.g. 305 gives "3".
    return QString::number(competitorNumber).left(1);
}

QString RankTemplateFile(int matchCount, bool byCompetitorNumber)
{
    // Only 5 and 8 matches have templates; e.g. 8 by competitor number gives
    // "8MatchRankByCompNo.rpt", any other count empty text.
    if (matchCount != 5 && matchCount != 8)
        return {};
    return QString::number(matchCount) +
           (byCompetitorNumber ? QStringLiteral("MatchRankByCompNo.rpt") : QStringLiteral("MatchRank.rpt"));
}

QString SmallGroupFormula(const QString& smallGroupText)
{
    QString t = smallGroupText;
    // Single quotes are doubled so the text stays one quoted literal; e.g. A'B becomes SmallGroup
    // = 'A''B'.
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("SmallGroup = '") + t + QLatin1Char('\'');
}

} // namespace vl
