#include "scoring/aggreport.h"

#include "common/names.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "scoring/aggvalue.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>

namespace vl {

namespace {

constexpr const char* kUnit = "modVorlane";

bool isEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// A prepared statement on the shared connection, run once per row.
class Statement {
public:
    explicit Statement(const QString& sql, bool forwardOnly = false)
        : m_query(db::connection())
    {
        m_query.setForwardOnly(forwardOnly);
        if (!m_query.prepare(sql))
            throw db::toAppError(m_query.lastError());
    }
    void bind(int i, const QVariant& v) { m_query.bindValue(i, v); }
    void run()
    {
        if (!m_query.exec())
            throw db::toAppError(m_query.lastError());
    }
    QSqlQuery& query() { return m_query; }

private:
    QSqlQuery m_query;
};

// The groups of Match1..matchCount that take part in the tie-break.
std::array<std::optional<qint64>, 8> tieGroups(const QVariant* match1, int matchCount)
{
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
        if (!x || !y)
            return x.has_value();
        return *x < *y;
    }
    return false;
}

// The places of the entries by agg value; equal aggs go by tieLess (on two
// places), then by place.
template <class TieLess>
std::vector<int> aggOrder(const std::vector<AggRankEntry>& entries, TieLess tieLess)
{
    std::vector<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (aggLess(entries[a].agg, entries[b].agg))
            return true;
        if (aggLess(entries[b].agg, entries[a].agg))
            return false;
        return tieLess(a, b);
    });
    return order;
}

// The order in which ranks are given: agg value, then tie mark, then place.
std::vector<int> rankOrder(const std::vector<AggRankEntry>& entries)
{
    return aggOrder(entries, [&](int a, int b) { return entries[a].tie < entries[b].tie; });
}

struct ReportRow {
    QVariant orgName, regionName, rangeNameCityState, shootName, aggDescription, aggDate;
    QVariant competitorNumber, shooterName, kelvoId, agg;
    std::array<QVariant, 9> matches; // Match0..Match8
    bool cashOption = false;
    AggRankEntry entry;
};

QString textOf(const QVariant& v)
{
    return isEmpty(v) ? QString() : v.toString();
}

void emptyWorkTables()
{
    db::exec(QStringLiteral("DELETE FROM MatchRankReport"));
    db::exec(QStringLiteral("DELETE FROM CashOptionSmallGroup"));
}

void writeCashOptionGroups(const std::vector<ReportRow>& rows, const std::vector<int>& byRank, bool warmup,
                           int matchCount)
{
    Statement insert(QStringLiteral("INSERT INTO CashOptionSmallGroup (\"Match\", CompetitorNumber, ShooterName, "
                                    "\"Group\", Rank) VALUES (?, ?, ?, ?, ?)"));
    const int last = std::clamp(matchCount, 0, kMaxMatches);
    for (int m = warmup ? 0 : 1; m <= last; ++m) {
        // Cash-option rows with a group in this match, by group, then agg
        // value, then rank.
        std::vector<int> shot;
        for (int i : byRank)
            if (rows[i].cashOption && !isEmpty(rows[i].matches[m]))
                shot.push_back(i);
        std::stable_sort(shot.begin(), shot.end(), [&](int a, int b) {
            const double ga = rows[a].matches[m].toDouble();
            const double gb = rows[b].matches[m].toDouble();
            if (ga != gb)
                return ga < gb;
            return aggLess(rows[a].entry.agg, rows[b].entry.agg);
        });
        const int wanted = m == 0 ? 1 : last;
        for (int k = 0; k < int(shot.size()) && k < wanted; ++k) {
            const ReportRow& r = rows[shot[k]];
            insert.bind(0, m == 0 ? QStringLiteral("Warmup") : QStringLiteral("Match %1").arg(m));
            insert.bind(1, textOf(r.competitorNumber));
            insert.bind(2, r.shooterName);
            insert.bind(3, double(float(r.matches[m].toDouble())));
            insert.bind(4, m == 0 ? 0 : k + 1);
            insert.run();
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
        "AND CashOption.gShooterKey = Shooter.gShooterKey)");
    for (int i = 0; i <= kMaxMatches; ++i)
        sql += QStringLiteral(", Matches.Match%1").arg(i);
    sql += QStringLiteral(", AggType.Distance");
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
        Statement read(sql, true);
        read.bind(0, gAggKey);
        read.run();
        QSqlQuery& q = read.query();
        const QChar sp = QLatin1Char(' ');
        const QString nameCode = QStringLiteral("N|FLS");
        while (q.next()) {
            if (rows.empty()) {
                scale = AggScale{std::clamp(q.value(7).toInt(), 0, kMaxMatches), q.value(28).toInt()};
                matchCount = scale.matchCount;
                warmup = q.value(8).toBool();
            }
            ReportRow r;
            r.orgName = q.value(0);
            r.regionName = q.value(1);
            r.rangeNameCityState = textOf(q.value(2)) + sp + textOf(q.value(3)) + sp + textOf(q.value(4));
            r.shootName = q.value(5);
            r.aggDescription = q.value(6);
            r.aggDate = q.value(9);
            r.competitorNumber = q.value(10);
            r.kelvoId = q.value(11);
            r.shooterName = FormatName(q.value(12), q.value(13), q.value(14), q.value(15), q.value(16), nameCode);
            r.cashOption = q.value(18).toBool();
            for (int i = 0; i <= kMaxMatches; ++i)
                r.matches[i] = q.value(19 + i);
            // The agg value by the one rule, whatever the row holds: a value
            // stored by another program or before the match count was
            // lowered ranks as its groups say.
            MatchGroups counted;
            std::copy(r.matches.begin() + 1, r.matches.end(), counted.begin());
            const double agg = CalcAggValue(counted, scale);
            r.agg = agg;
            r.entry.agg = agg;
            r.entry.groups = tieGroups(&r.matches[1], matchCount);
            rows.push_back(std::move(r));
        }
    }

    emptyWorkTables();
    if (rows.empty())
        return;
    // In order of agg value; equal values keep the order read.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ReportRow& a, const ReportRow& b) { return aggLess(a.entry.agg, b.entry.agg); });

    std::vector<AggRankEntry> entries;
    entries.reserve(rows.size());
    for (const ReportRow& r : rows)
        entries.push_back(r.entry);
    RankAggEntries(entries);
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
    insertSql += QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement insert(insertSql);
    const QString dollar = QStringLiteral("$");
    for (const ReportRow& r : rows) {
        insert.bind(0, r.orgName);
        insert.bind(1, r.regionName);
        insert.bind(2, r.rangeNameCityState);
        insert.bind(3, r.shootName);
        insert.bind(4, r.aggDescription);
        insert.bind(5, r.aggDate);
        insert.bind(6, r.competitorNumber);
        insert.bind(7, r.shooterName);
        insert.bind(8, r.kelvoId);
        insert.bind(9, r.agg);
        insert.bind(10, r.cashOption ? QVariant(dollar) : QVariant());
        insert.bind(11, r.entry.tie ? QVariant(TieMark(r.entry.tie)) : QVariant());
        insert.bind(12, r.entry.rank);
        for (int i = 0; i <= kMaxMatches; ++i)
            insert.bind(13 + i, r.matches[i]);
        insert.run();
    }

    std::vector<int> byRank(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        byRank[rows[i].entry.rank - 1] = int(i);
    writeCashOptionGroups(rows, byRank, warmup, matchCount);
}

} // namespace

QString TieMark(int tie)
{
    return tie > 0 ? QStringLiteral("T%1").arg(tie) : QString();
}

int TieNumber(const QString& mark)
{
    if (!mark.startsWith(QLatin1Char('T'), Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int n = mark.mid(1).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

void SortAggArray(std::vector<AggRankEntry>& entries)
{
    for (AggRankEntry& e : entries) {
        auto end = std::stable_partition(e.groups.begin(), e.groups.end(),
                                         [](const std::optional<qint64>& g) { return g.has_value(); });
        std::sort(e.groups.begin(), end);
    }
}

void RankAggEntries(std::vector<AggRankEntry>& entries)
{
    std::vector<AggRankEntry> sorted = entries;
    SortAggArray(sorted);
    const std::vector<int> order =
        aggOrder(sorted, [&](int a, int b) { return groupsLess(sorted[a], sorted[b]); });
    for (size_t k = 0; k < order.size();) {
        size_t end = k + 1;
        while (end < order.size() && sorted[order[end]].agg == sorted[order[k]].agg)
            ++end;
        const bool tied = end - k > 1;
        for (size_t j = k; j < end; ++j)
            entries[order[j]].tie = tied ? int(j - k + 1) : 0;
        k = end;
    }
    for (size_t k = 0; k < order.size(); ++k)
        entries[order[k]].rank = int(k + 1);
}

void BubbleSort(std::vector<QVariant>& values, int endPosition, bool descending)
{
    Trap(kUnit, "BubbleSort", [&] {
        int end = endPosition < 0 ? int(values.size()) - 1 : std::min(endPosition, int(values.size()) - 1);
        while (end > 0) {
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
        db::Transaction t;
        prepare(gAggKey);
        t.commit();
        return true;
    } catch (...) {
        failure = currentError();
    }
    // The run was rolled back; empty tables rather than the last agg's rows.
    try {
        db::Transaction t;
        emptyWorkTables();
        t.commit();
    } catch (...) {
    }
    HandleError(QString::fromLatin1(kUnit), QStringLiteral("PrepAggReport"), failure);
    return false;
}

void MarkAggTies(int matchCount)
{
    Trap(kUnit, "MarkAggTies", [&] {
        db::Transaction t;
        std::vector<qint64> ids;
        std::vector<AggRankEntry> entries;
        {
            QSqlQuery q = db::exec(QStringLiteral("SELECT RecId, Agg, Match1, Match2, Match3, Match4, Match5, "
                                                  "Match6, Match7, Match8 FROM MatchRankReport ORDER BY Agg, RecId"));
            while (q.next()) {
                ids.push_back(q.value(0).toLongLong());
                AggRankEntry e;
                if (!isEmpty(q.value(1)))
                    e.agg = q.value(1).toDouble();
                QVariant groups[kMaxMatches];
                for (int i = 0; i < kMaxMatches; ++i)
                    groups[i] = q.value(2 + i);
                e.groups = tieGroups(groups, matchCount);
                entries.push_back(e);
            }
        }
        RankAggEntries(entries);
        Statement update(QStringLiteral("UPDATE MatchRankReport SET Tie = ? WHERE RecId = ?"));
        for (size_t i = 0; i < ids.size(); ++i) {
            update.bind(0, entries[i].tie ? QVariant(TieMark(entries[i].tie)) : QVariant());
            update.bind(1, ids[i]);
            update.run();
        }
        t.commit();
    });
}

void SetMatchRank()
{
    Trap(kUnit, "SetMatchRank", [&] {
        db::Transaction t;
        std::vector<qint64> ids;
        std::vector<AggRankEntry> entries;
        {
            QSqlQuery q = db::exec(QStringLiteral("SELECT RecId, Agg, Tie FROM MatchRankReport ORDER BY RecId"));
            while (q.next()) {
                ids.push_back(q.value(0).toLongLong());
                AggRankEntry e;
                if (!isEmpty(q.value(1)))
                    e.agg = q.value(1).toDouble();
                e.tie = TieNumber(q.value(2).toString());
                entries.push_back(e);
            }
        }
        const std::vector<int> order = rankOrder(entries);
        Statement update(QStringLiteral("UPDATE MatchRankReport SET Rank = ? WHERE RecId = ?"));
        for (size_t k = 0; k < order.size(); ++k) {
            update.bind(0, int(k + 1));
            update.bind(1, ids[order[k]]);
            update.run();
        }
        t.commit();
    });
}

} // namespace vl
