/*
 * Builds the printed result of one agg. prepare reads the agg's shooter rows and recomputes each
 * agg value with CalcAggValue. It orders the rows and has MarkAggTies and SetMatchRank fill tie
 * marks and ranks on a parallel AggRankEntry list. It then writes MatchRankReport and, from the
 * same rows in rank order, CashOptionSmallGroup. Tie marking and ranking share aggOrder, which
 * orders entry positions by agg value with a pluggable tie comparison and falls back to the
 * original position. PrepAggReport wraps prepare in one transaction and, on a failure, empties
 * both tables in a second one before reporting.
 */
#include "scoring/aggreport.h"

#include "common/names.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/statement.h"
#include "scoring/aggvalue.h"

#include <QSqlQuery>
#include <algorithm>
#include <numeric>

namespace vl {

namespace {

// Unit name given to Trap and HandleError when a failure is reported.
constexpr const char* kUnit = "modVorlane";

// An invalid QVariant and a null one both count as an empty cell.
bool isEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// The groups of Match1..matchCount that take part in the tie-break.
std::array<std::optional<qint64>, 8> tieGroups(const QVariant* match1, int matchCount)
{
    // Slots past the clamped match count stay empty, as do empty cells and groups whose micro-unit
    // value is 0 or below; e.g. matchCount 3 with a positive Match1, an empty Match2 and a Match3
    // of 0 micro-units fills only slot 0.
    std::array<std::optional<qint64>, 8> g{};
    const int last = std::clamp(matchCount, 0, kMaxMatches);
    for (int i = 0; i < last; ++i) {
        if (isEmpty(match1[i]))
            continue;
        const qint64 micro = GroupMicroUnits(match1[i].toDouble());
        if (micro > 0)
            g[i] = micro;
    }
    return g;
}

bool aggLess(const std::optional<double>& a, const std::optional<double>& b)
{
    // A missing agg sorts before any value, and two missing aggs are not less than each other, so
    // the stable sorts treat them as equal.
    if (!a || !b)
        return !a && b;
    return *a < *b;
}

// Sorted groups compared position by position; nothing after any group.
bool groupsLess(const AggRankEntry& a, const AggRankEntry& b)
{
    for (int i = 0; i < kMaxMatches; ++i) {
        const auto& x = a.groups[i];
        const auto& y = b.groups[i];
        if (x == y)
            continue;
        // A group beats a missing one: x comes first exactly when it is the one holding a value.
        if (!x || !y)
            return x.has_value();
        return *x < *y;
    }
    // Equal all the way: neither is less, so the stable sort keeps their places.
    return false;
}

// The places of the entries by agg value; equal aggs go by tieLess (on two
// places), then by place.
template <class TieLess>
std::vector<int> aggOrder(const std::vector<AggRankEntry>& entries, TieLess tieLess)
{
    // Sorting positions rather than entries leaves the entries untouched; stable_sort makes fully
    // equal keys fall back to the original position.
    std::vector<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (aggLess(entries[a].agg, entries[b].agg))
            return true;
        if (aggLess(entries[b].agg, entries[a].agg))
            return false;
        // Only reached for equal agg values, including two missing ones.
        return tieLess(a, b);
    });
    return order;
}

// The order in which ranks are given: agg value, then tie mark, then place.
std::vector<int> rankOrder(const std::vector<AggRankEntry>& entries)
{
    // Untied entries have tie 0 but are alone on their agg value, so this only decides inside a
    // tied run; T2 and T10 compare as 2 < 10, not as text.
    return aggOrder(entries, [&](int a, int b) { return entries[a].tie < entries[b].tie; });
}

// One report row: the columns copied through to MatchRankReport plus the entry used for tie
// marking and ranking.
struct ReportRow {
    QVariant orgName, regionName, rangeNameCityState, shootName, aggDescription, aggDate;
    QVariant competitorNumber, shooterName, kelvoId, agg;
    std::array<QVariant, 9> matches; // Match0..Match8
    bool cashOption = false;
    // Holds the recomputed agg and tieGroups; tie and rank are copied back into it after
    // MarkAggTies and SetMatchRank.
    AggRankEntry entry;
};

// Where prepare() finds the columns of its select, looked up by name once.
struct RankColumns {
    explicit RankColumns(const QSqlQuery& q)
    {
        const db::Columns at(q);
        orgName = at(QStringLiteral("OrgName"));
        regionName = at(QStringLiteral("RegionName"));
        rangeName = at(QStringLiteral("RangeName"));
        city = at(QStringLiteral("City"));
        state = at(QStringLiteral("State"));
        shootName = at(QStringLiteral("ShootName"));
        description = at(QStringLiteral("Description"));
        matchCount = at(QStringLiteral("MatchCount"));
        warmup = at(QStringLiteral("Warmup"));
        aggDate = at(QStringLiteral("AggDate"));
        competitorNumber = at(QStringLiteral("CompetitorNumber"));
        kelvoId = at(QStringLiteral("KelvoId"));
        firstName = at(QStringLiteral("FirstName"));
        middleName = at(QStringLiteral("MiddleName"));
        lastName = at(QStringLiteral("LastName"));
        suffix = at(QStringLiteral("Suffix"));
        nickName = at(QStringLiteral("NickName"));
        cashOption = at(QStringLiteral("CashOption"));
        distance = at(QStringLiteral("Distance"));
        // Match0 holds the warm-up group, as writeCashOptionGroups reads it; the inclusive bound
        // finds all nine match columns.
        for (int i = 0; i <= kMaxMatches; ++i)
            matches[i] = at(QStringLiteral("Match%1").arg(i));
    }
    int orgName, regionName, rangeName, city, state, shootName, description, matchCount, warmup, aggDate;
    int competitorNumber, kelvoId, firstName, middleName, lastName, suffix, nickName, cashOption, distance;
    std::array<int, 9> matches; // Match0..Match8
};

QString textOf(const QVariant& v)
{
    return isEmpty(v) ? QString() : v.toString();
}

void emptyWorkTables()
{
    // Both tables are cleared whole, not just this agg's rows, so after a run they hold only this
    // agg's result.
    db::exec(QStringLiteral("DELETE FROM MatchRankReport"));
    db::exec(QStringLiteral("DELETE FROM CashOptionSmallGroup"));
}

void writeCashOptionGroups(const std::vector<ReportRow>& rows, const std::vector<int>& byRank, bool warmup,
                           int matchCount)
{
    db::Statement insert(QStringLiteral("INSERT INTO CashOptionSmallGroup (\"Match\", CompetitorNumber, "
                                        "ShooterName, \"Group\", Rank) VALUES (?, ?, ?, ?, ?)"));
    // m runs from 0 or 1 up to this clamped match count, so with matchCount 0 only a warm-up row
    // can be written.
    const int last = std::clamp(matchCount, 0, kMaxMatches);
    // The warm-up row names the best warm-up of all cash-option shooters:
    // when one of them has none, there is no row.
    bool everyWarmup = true;
    for (const ReportRow& r : rows)
        if (r.cashOption && isEmpty(r.matches[0]))
            everyWarmup = false;
    for (int m = warmup && everyWarmup ? 0 : 1; m <= last; ++m) {
        // Cash-option rows with a group in this match, by group, then agg
        // value, then rank.
        std::vector<int> shot;
        // Taking rows in byRank order and sorting stably makes rank the last tie-break, after
        // group and agg.
        for (int i : byRank)
            if (rows[i].cashOption && !isEmpty(rows[i].matches[m]))
                shot.push_back(i);
        std::stable_sort(shot.begin(), shot.end(), [&](int a, int b) {
            const double ga = rows[a].matches[m].toDouble();
            const double gb = rows[b].matches[m].toDouble();
            // Groups compare as doubles straight from the cell, not in micro-units as the tie
            // marking does.
            if (ga != gb)
                return ga < gb;
            return aggLess(rows[a].entry.agg, rows[b].entry.agg);
        });
        // The warm-up keeps one row; each match keeps up to matchCount rows, e.g. with 6 matches
        // and 10 cash-option shooters shooting Match 2, the 6 smallest groups are written ranked
        // 1..6.
        const int wanted = m == 0 ? 1 : last;
        for (int k = 0; k < int(shot.size()) && k < wanted; ++k) {
            const ReportRow& r = rows[shot[k]];
            // The group is rounded through float before storing, and the warm-up row gets rank 0.
            insert.run({m == 0 ? QStringLiteral("Warmup") : QStringLiteral("Match %1").arg(m),
                        textOf(r.competitorNumber), r.shooterName, double(float(r.matches[m].toDouble())),
                        m == 0 ? 0 : k + 1});
        }
    }
}

void prepare(const QString& gAggKey)
{
    QString sql = QStringLiteral(
        "SELECT Org.OrgName, Region.RegionName, \"Range\".RangeName, \"Range\".City, \"Range\".State, "
        "Shoot.ShootName, AggType.Description, Agg.MatchCount, Agg.Warmup, Agg.AggDate, "
        "Matches.CompetitorNumber, Shooter.KelvoId, Shooter.FirstName, Shooter.MiddleName, Shooter.LastName, "
        "Shooter.Suffix, Shooter.NickName, Matches.Agg, "
        "EXISTS (SELECT 1 FROM CashOption WHERE CashOption.gShootKey = Shoot.gShootKey "
        "AND CashOption.gShooterKey = Shooter.gShooterKey) AS CashOption");
    for (int i = 0; i <= kMaxMatches; ++i)
        sql += QStringLiteral(", Matches.Match%1").arg(i);
    sql += QStringLiteral(", AggType.Distance");
    // Disqualified and excluded rows are left out; the stored Agg and competitor number only set
    // the read order, which the stable sort below keeps among equal recomputed values.
    sql += QStringLiteral(
        " FROM Matches INNER JOIN Shooter ON Shooter.gShooterKey = Matches.gShooterKey"
        " INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey"
        " INNER JOIN AggType ON AggType.gAggTypeKey = Agg.gAggTypeKey"
        " INNER JOIN Shoot ON Shoot.gShootKey = Agg.gShootKey"
        " INNER JOIN Org ON Org.gOrgKey = Shoot.gOrgKey"
        " INNER JOIN Region ON Region.gRegionKey = Shoot.gRegionKey"
        " INNER JOIN \"Range\" ON \"Range\".gRangeKey = Shoot.gRangeKey"
        " WHERE Matches.DQ = 0 AND Matches.\"Exclude\" = 0 AND Agg.gAggKey = ?"
        " ORDER BY Matches.Agg, Matches.CompetitorNumber");

    std::vector<ReportRow> rows;
    rows.reserve(512);
    AggScale scale;
    int matchCount = 0;
    bool warmup = false;
    {
        QSqlQuery q = db::exec(sql, {gAggKey});
        const RankColumns c(q);
        const QChar sp = QLatin1Char(' ');
        const QString nameCode = QStringLiteral("N|FLS");
        while (q.next()) {
            // The match count, distance and warm-up flag are taken from the first row; every row
            // of the query belongs to the one agg.
            if (rows.empty()) {
                scale = AggScale{std::clamp(q.value(c.matchCount).toInt(), 0, kMaxMatches),
                                 q.value(c.distance).toInt()};
                matchCount = scale.matchCount;
                warmup = q.value(c.warmup).toBool();
            }
            ReportRow r;
            r.orgName = q.value(c.orgName);
            r.regionName = q.value(c.regionName);
            // The parts are joined with single spaces even when one is empty, e.g. an empty City
            // leaves two spaces between range name and state.
            r.rangeNameCityState =
                textOf(q.value(c.rangeName)) + sp + textOf(q.value(c.city)) + sp + textOf(q.value(c.state));
            r.shootName = q.value(c.shootName);
            r.aggDescription = q.value(c.description);
            r.aggDate = q.value(c.aggDate);
            r.competitorNumber = q.value(c.competitorNumber);
            r.kelvoId = q.value(c.kelvoId);
            r.shooterName = FormatName(q.value(c.firstName), q.value(c.middleName), q.value(c.lastName),
                                       q.value(c.suffix), q.value(c.nickName), nameCode);
            r.cashOption = q.value(c.cashOption).toBool();
            for (int i = 0; i <= kMaxMatches; ++i)
                r.matches[i] = q.value(c.matches[i]);
            // The agg value by the one rule, whatever the row holds: a value
            // stored by another program or before the match count was
            // lowered ranks as its groups say.
            MatchGroups counted;
            // Match0, the warm-up, is left out of the agg value; Match1..Match8 fill the counted
            // groups.
            std::copy(r.matches.begin() + 1, r.matches.end(), counted.begin());
            const double agg = CalcAggValue(counted, scale);
            r.agg = agg;
            r.entry.agg = agg;
            // The tie groups also start at Match1 and stop at matchCount, so groups past a lowered
            // match count do not break ties.
            r.entry.groups = tieGroups(&r.matches[1], matchCount);
            rows.push_back(std::move(r));
        }
    }

    // Cleared after the read and before the early return, so an agg without rows still leaves both
    // tables empty.
    emptyWorkTables();
    if (rows.empty())
        return;
    // In order of agg value; equal values keep the order read.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ReportRow& a, const ReportRow& b) { return aggLess(a.entry.agg, b.entry.agg); });

    // MarkAggTies and SetMatchRank work on AggRankEntry, so the entries are copied out and tie and
    // rank copied back by index; neither call moves entries.
    std::vector<AggRankEntry> entries;
    entries.reserve(rows.size());
    for (const ReportRow& r : rows)
        entries.push_back(r.entry);
    MarkAggTies(entries);
    SetMatchRank(entries);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].entry.tie = entries[i].tie;
        rows[i].entry.rank = entries[i].rank;
    }

    // Rows go in by agg value.
    QString insertSql = QStringLiteral("INSERT INTO MatchRankReport (OrgName, RegionName, RangeNameCityState, "
                                       "ShootName, AggDescription, AggDate, DQ, CompetitorNumber, ShooterName, "
                                       "KelvoId, Agg, CashOption, Tie, Rank");
    for (int i = 0; i <= kMaxMatches; ++i)
        insertSql += QStringLiteral(", Match%1").arg(i);
    // DQ is written as the literal 0, matching the filter of the select; the placeholders follow
    // the column list, with the nine match values last.
    insertSql += QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    db::Statement insert(insertSql);
    const QString dollar = QStringLiteral("$");
    for (const ReportRow& r : rows) {
        // Cash-option shooters get "$" and tied rows their "Tn" mark; all others get NULL in those
        // columns.
        QVariantList values{r.orgName,
                            r.regionName,
                            r.rangeNameCityState,
                            r.shootName,
                            r.aggDescription,
                            r.aggDate,
                            r.competitorNumber,
                            r.shooterName,
                            r.kelvoId,
                            r.agg,
                            r.cashOption ? QVariant(dollar) : QVariant(),
                            r.entry.tie ? QVariant(TieMark(r.entry.tie)) : QVariant(),
                            r.entry.rank};
        values.append(QVariantList(r.matches.begin(), r.matches.end())); // Match0..Match8
        insert.run(values);
    }

    // SetMatchRank gives every row a distinct rank 1..N, so byRank maps each rank to a row, e.g.
    // the row ranked 3 lands in byRank[2].
    std::vector<int> byRank(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        byRank[rows[i].entry.rank - 1] = int(i);
    writeCashOptionGroups(rows, byRank, warmup, matchCount);
}

} // namespace

QString TieMark(int tie)
{
    // E.g. 3 gives "T3"; 0 and negatives give empty text.
    return tie > 0 ? QStringLiteral("T%1").arg(tie) : QString();
}

int TieNumber(const QString& mark)
{
    // Case-insensitive: "t4" gives 4; "T0", "T" and "Tx" give 0.
    if (!mark.startsWith(QLatin1Char('T'), Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int n = mark.mid(1).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

void SortAggArray(std::vector<AggRankEntry>& entries)
{
    for (AggRankEntry& e : entries) {
        // stable_partition moves the present groups to the front and returns where the nothings
        // start; only that front part is sorted, e.g. 5, nothing, 3 becomes 3, 5, nothing.
        auto end = std::stable_partition(e.groups.begin(), e.groups.end(),
                                         [](const std::optional<qint64>& g) { return g.has_value(); });
        std::sort(e.groups.begin(), end);
    }
}

void MarkAggTies(std::vector<AggRankEntry>& entries)
{
    // The groups are sorted on a copy, so the entries keep their groups in match order while the
    // tie order follows the sorted ones.
    std::vector<AggRankEntry> sorted = entries;
    SortAggArray(sorted);
    const std::vector<int> order =
        aggOrder(sorted, [&](int a, int b) { return groupsLess(sorted[a], sorted[b]); });
    // Equal agg values are adjacent in order, so each run [k, end) is one value; a run of one gets
    // 0, a longer run 1, 2, ..., e.g. aggs 10, 12, 10 give T1, 0, T2 when the first 10 has the
    // better groups.
    for (size_t k = 0; k < order.size();) {
        size_t end = k + 1;
        while (end < order.size() && sorted[order[end]].agg == sorted[order[k]].agg)
            ++end;
        const bool tied = end - k > 1;
        for (size_t j = k; j < end; ++j)
            entries[order[j]].tie = tied ? int(j - k + 1) : 0;
        k = end;
    }
}

void SetMatchRank(std::vector<AggRankEntry>& entries)
{
    // Depends on tie being filled first by MarkAggTies; without it, equal values would rank by
    // place alone.
    const std::vector<int> order = rankOrder(entries);
    for (size_t k = 0; k < order.size(); ++k)
        entries[order[k]].rank = int(k + 1);
}

void BubbleSort(std::vector<QVariant>& values, int endPosition, bool descending)
{
    Trap(kUnit, "BubbleSort", [&] {
        // endPosition is an index clamped to the last one, and -1 means the last; an empty vector
        // gives end -1 and no pass.
        int end = endPosition < 0 ? int(values.size()) - 1 : std::min(endPosition, int(values.size()) - 1);
        while (end > 0) {
            // The next pass stops before the last swapped pair; a pass with no swap, or one only
            // at 0, leaves end 0 and ends the sort.
            int lastSwap = 0;
            for (int i = 0; i < end; ++i) {
                const QVariant& a = values[i];
                const QVariant& b = values[i + 1];
                if (isEmpty(a) || isEmpty(b))
                    continue;
                const double x = a.toDouble();
                const double y = b.toDouble();
                if (descending ? x < y : x > y) {
                    std::swap(values[i], values[i + 1]);
                    lastSwap = i;
                }
            }
            end = lastSwap;
        }
    });
}

bool PrepAggReport(const QString& gAggKey)
{
    ErrorInfo failure;
    try {
        // prepare's deletes and inserts commit together; an exception leaves the transaction
        // uncommitted.
        db::Transaction t;
        prepare(gAggKey);
        t.commit();
        return true;
    } catch (...) {
        // The error is taken here, before the clean-up, so the clean-up cannot replace it.
        failure = currentError();
    }
    // The run was rolled back; empty tables rather than the last agg's rows.
    try {
        // A failure while emptying the tables is ignored; the first failure is the one reported.
        db::Transaction t;
        emptyWorkTables();
        t.commit();
    } catch (...) {
    }
    HandleError(QString::fromLatin1(kUnit), QStringLiteral("PrepAggReport"), failure);
    return false;
}

} // namespace vl
