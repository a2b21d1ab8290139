/*
 * Refills the ComboAggReport work table for one combination agg and ranks its rows.
 * PrepComboAggReport reads the shoot's header texts and runs prepare inside one transaction.
 * prepare empties the table, reads the member aggs and the shooters, and insertShooters writes one
 * row per shooter from a hash of the member aggs' score rows. Rows holding 0 in a scored member
 * agg are then deleted, MarkComboAggTies writes tie marks and match averages on rows that share a
 * grand agg, and writeRanks numbers every row. On a failure the table is emptied again and the
 * error is reported under kUnit.
 */
#include "scoring/comboaggreport.h"

#include "common/lookups.h"
#include "common/names.h"
#include "common/scoretests.h"
#include "db/catalog.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/messages.h"
#include "platform/statement.h"
#include "scoring/aggreport.h"
#include "scoring/evenrounding.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>

namespace vl {

namespace {

// Unit name under which PrepComboAggReport reports a failure.
constexpr const char* kUnit = "modVorlane";
// Written into a member agg's column when the shooter has no score row there; it is never added to
// the grand agg and, being nonzero, survives the deletion of rows holding 0.
constexpr double kNoScoreRow = 999.9999;

// Only null or invalid counts as empty here; blank text does not.
bool isEmpty(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// One member agg of the combination; scored is filled in by prepare through AggScored.
struct MemberAgg {
    QString key;
    QString abbrev;
    bool scored = false;
};

struct ScoreRow {
    QVariant agg;
    bool exclude = false;
    bool dq = false;
    QVariant competitorNumber;
};

struct Shooter {
    QString key;
    QString name;
    QVariant kelvoId;
};

struct Headers {
    QString shootName, orgName, regionName, range, dateRange;
};

// Pair i of the report is the i-th row of this order; agg date and key break ties between equal
// abbreviations, so the numbering is the same on every run.
std::vector<MemberAgg> readMemberAggs(const QString& gComboAggKey)
{
    std::vector<MemberAgg> aggs;
    QSqlQuery q = db::exec(QStringLiteral(
                               "SELECT Agg.gAggKey, AggType.Abbrev FROM ComboAgg"
                               " INNER JOIN ComboAgg_Agg ON ComboAgg_Agg.gComboAggKey = ComboAgg.gComboAggKey"
                               " INNER JOIN Agg ON Agg.gAggKey = ComboAgg_Agg.gAggKey"
                               " INNER JOIN AggType ON AggType.gAggTypeKey = Agg.gAggTypeKey"
                               " WHERE ComboAgg.gComboAggKey = ? ORDER BY AggType.Abbrev, Agg.AggDate, Agg.gAggKey"),
                           {gComboAggKey});
    // Column positions are looked up by name once, before the rows are read.
    const db::Columns at(q);
    const int aggKey = at(QStringLiteral("gAggKey"));
    const int abbrev = at(QStringLiteral("Abbrev"));
    while (q.next())
        aggs.push_back({q.value(aggKey).toString(), q.value(abbrev).toString(), false});
    return aggs;
}

// Every shooter with a score row in any member agg, ordered by name and then key; insertShooters
// writes the rows in this order.
std::vector<Shooter> readShooters(const QString& gComboAggKey)
{
    std::vector<Shooter> shooters;
    QSqlQuery q = db::exec(
        QStringLiteral("SELECT Shooter.gShooterKey, Shooter.LastName, Shooter.FirstName, Shooter.MiddleName, "
                       "Shooter.Suffix, Shooter.NickName, Shooter.KelvoId FROM Shooter WHERE Shooter.gShooterKey IN "
                       "(SELECT Matches.gShooterKey FROM Matches INNER JOIN ComboAgg_Agg ON ComboAgg_Agg.gAggKey = "
                       "Matches.gAggKey WHERE ComboAgg_Agg.gComboAggKey = ?) "
                       "ORDER BY ") +
            db::NameOrder({QStringLiteral("Shooter.LastName"), QStringLiteral("Shooter.FirstName")}) +
            QStringLiteral(", Shooter.gShooterKey"),
        {gComboAggKey});
    const QString nameCode = QStringLiteral("N|FLS");
    const db::Columns at(q);
    const int key = at(QStringLiteral("gShooterKey"));
    const int lastName = at(QStringLiteral("LastName"));
    const int firstName = at(QStringLiteral("FirstName"));
    const int middleName = at(QStringLiteral("MiddleName"));
    const int suffix = at(QStringLiteral("Suffix"));
    const int nickName = at(QStringLiteral("NickName"));
    const int kelvoId = at(QStringLiteral("KelvoId"));
    while (q.next()) {
        Shooter s;
        s.key = q.value(key).toString();
        QString name = FormatName(q.value(firstName), q.value(middleName), q.value(lastName), q.value(suffix),
                                  q.value(nickName), nameCode);
        // Straight apostrophes in the formatted name become U+2019.
        s.name = name.replace(QLatin1Char('\''), QChar(0x2019));
        s.kelvoId = q.value(kelvoId);
        shooters.push_back(std::move(s));
    }
    return shooters;
}

// The score rows of the member aggs, by agg key and then shooter key (both
// upper-cased: keys compare without letter case).
QHash<QString, QHash<QString, ScoreRow>> readScoreRows(const QString& gComboAggKey)
{
    QHash<QString, QHash<QString, ScoreRow>> rows;
    QSqlQuery q = db::exec(QStringLiteral("SELECT Matches.gAggKey, Matches.gShooterKey, Matches.Agg, "
                                          "Matches.\"Exclude\", Matches.DQ, Matches.CompetitorNumber FROM Matches "
                                          "INNER JOIN ComboAgg_Agg ON ComboAgg_Agg.gAggKey = Matches.gAggKey "
                                          "WHERE ComboAgg_Agg.gComboAggKey = ?"),
                           {gComboAggKey});
    const db::Columns at(q);
    const int aggKey = at(QStringLiteral("gAggKey"));
    const int shooterKey = at(QStringLiteral("gShooterKey"));
    const int agg = at(QStringLiteral("Agg"));
    const int exclude = at(QStringLiteral("Exclude"));
    const int dq = at(QStringLiteral("DQ"));
    const int competitorNumber = at(QStringLiteral("CompetitorNumber"));
    while (q.next()) {
        ScoreRow r;
        r.agg = q.value(agg);
        r.exclude = q.value(exclude).toBool();
        r.dq = q.value(dq).toBool();
        r.competitorNumber = q.value(competitorNumber);
        // When a shooter has two rows in the same agg, the one read later replaces the earlier.
        rows[q.value(aggKey).toString().toUpper()][q.value(shooterKey).toString().toUpper()] = r;
    }
    return rows;
}

// Writes the member-agg pairs, grand agg and competitor number of every
// shooter who is neither disqualified nor excluded.
void insertShooters(const QString& gShootKey, const QString& gComboAggKey, const QString& comboAggName,
                    const std::vector<MemberAgg>& aggs, const std::vector<Shooter>& shooters)
{
    // Read once for all shooters.
    const auto scores = readScoreRows(gComboAggKey);
    // One Agg/AggAbbrev column pair per member agg; prepare has already held their number to
    // catalog::kComboAggPairs.
    QString sql = QStringLiteral("INSERT INTO ComboAggReport (gShootKey, gComboAggKey, ComboAggName, gShooterKey, "
                                 "ShooterName, KelvoId, CompetitorNumber, GrandAgg");
    for (size_t i = 1; i <= aggs.size(); ++i)
        sql += QStringLiteral(", Agg%1, AggAbbrev%1").arg(i);
    sql += QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?");
    for (size_t i = 1; i <= aggs.size(); ++i)
        sql += QStringLiteral(", ?, ?");
    sql += QLatin1Char(')');
    db::Statement insert(sql);

    for (const Shooter& s : shooters) {
        double sum = 0.0;
        int count = 0;
        bool out = false;
        // Ends up as the competitor number from the last member agg in which the shooter has a
        // row, or 0 when he has none.
        QVariant competitorNumber = 0;
        std::vector<QVariant> values(aggs.size() * 2); // Agg1, AggAbbrev1, Agg2 ...
        // The loop stops at the first disqualified or excluded row; the values left unset do not
        // matter, because that shooter is skipped.
        for (size_t i = 0; i < aggs.size() && !out; ++i) {
            values[2 * i + 1] = aggs[i].abbrev;
            const auto agg = scores.constFind(aggs[i].key.toUpper());
            const ScoreRow* row = nullptr;
            if (agg != scores.constEnd()) {
                const auto it = agg->constFind(s.key.toUpper());
                if (it != agg->constEnd())
                    row = &*it;
            }
            if (!row) {
                // The pair's abbreviation is still written, since it was set before the lookup.
                values[2 * i] = kNoScoreRow;
                continue;
            }
            // A row without an agg value is a row not yet scored.
            const double value = isEmpty(row->agg) ? 0.0 : row->agg.toDouble();
            // Example: agg values 0.2, 0 and 0.4 give sum 0.6 over count 2, a grand agg of 0.3;
            // the 0 is stored and later decides whether the row is deleted.
            if (value > 0) {
                sum += value;
                ++count;
            }
            values[2 * i] = value;
            competitorNumber = isEmpty(row->competitorNumber) ? QVariant(0) : row->competitorNumber;
            if (row->dq || row->exclude)
                out = true;
        }
        if (out)
            continue;
        QVariantList row{gShootKey, gComboAggKey, comboAggName, s.key, s.name, s.kelvoId, competitorNumber,
                         count > 0 ? RoundHalfEven(sum / count, 4) : 0.0};
        row.append(QVariantList(values.begin(), values.end()));
        insert.run(row);
    }
}

// Rank 1..N by grand agg, then tie number, then order written; "$" for the
// shoot's cash-option shooters.
void writeRanks(const QString& gShootKey)
{
    struct Row {
        qint64 recId;
        double grandAgg;
        int tie;
        bool cash;
    };
    std::vector<Row> rows;
    {
        // Rows are read in RecId order, which the stable sort keeps among full ties; Cash is true
        // when the shooter has a CashOption row for this shoot.
        QSqlQuery q = db::exec(QStringLiteral("SELECT RecId, GrandAgg, Tie, EXISTS (SELECT 1 FROM CashOption WHERE "
                                              "CashOption.gShootKey = ? AND CashOption.gShooterKey = "
                                              "ComboAggReport.gShooterKey) AS Cash FROM ComboAggReport ORDER BY RecId"),
                               {gShootKey});
        const db::Columns at(q);
        const int recId = at(QStringLiteral("RecId"));
        const int grandAgg = at(QStringLiteral("GrandAgg"));
        const int tie = at(QStringLiteral("Tie"));
        const int cash = at(QStringLiteral("Cash"));
        while (q.next())
            rows.push_back({q.value(recId).toLongLong(), q.value(grandAgg).toDouble(),
                            TieNumber(q.value(tie).toString()), q.value(cash).toBool()});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.grandAgg != b.grandAgg)
            return a.grandAgg < b.grandAgg;
        return a.tie < b.tie;
    });
    db::Statement update(QStringLiteral("UPDATE ComboAggReport SET \"Rank\" = ?, CashOption = ? WHERE RecId = ?"));
    // Each row gets its own rank, k + 1, even inside a tie; CashOption is "$" or NULL.
    for (size_t k = 0; k < rows.size(); ++k)
        update.run({int(k + 1), rows[k].cash ? QVariant(QStringLiteral("$")) : QVariant(), rows[k].recId});
}

enum class Outcome { Filled, NothingScored, NoShooters };

// Runs inside the caller's transaction; every early return leaves the table emptied by the first
// step.
Outcome prepare(const QString& gShootKey, const QString& gComboAggKey, const QString& comboAggName,
                const Headers& headers)
{
    db::exec(QStringLiteral("DELETE FROM ComboAggReport"));
    std::vector<MemberAgg> aggs = readMemberAggs(gComboAggKey);
    bool anyScored = false;
    for (MemberAgg& a : aggs) {
        a.scored = AggScored(a.key);
        anyScored = anyScored || a.scored;
    }
    if (!anyScored)
        return Outcome::NothingScored;
    // Checked after the scored test, so a combination with too many member aggs and nothing scored
    // answers the warning, not the error.
    if (int(aggs.size()) > catalog::kComboAggPairs)
        raise(err::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                "requested name or ordinal."));

    const std::vector<Shooter> shooters = readShooters(gComboAggKey);
    if (shooters.empty())
        return Outcome::NoShooters;
    insertShooters(gShootKey, gComboAggKey, comboAggName, aggs, shooters);

    // A shooter not yet scored in a member agg that others are scored in
    // leaves the list; no score row (999.9999) does not.
    for (size_t i = 1; i <= aggs.size(); ++i)
        if (aggs[i - 1].scored)
            db::exec(QStringLiteral("DELETE FROM ComboAggReport WHERE Agg%1 = 0").arg(i));

    // Only scored member aggs had their 0 rows deleted, so an agg nobody has scored removes no
    // one. Ties are marked after the deletions, so only remaining rows can share a grand agg, and
    // before the ranks, since writeRanks sorts by Tie.
    MarkComboAggTies();
    writeRanks(gShootKey);
    // The header texts go on every row.
    db::exec(QStringLiteral("UPDATE ComboAggReport SET ShootName = ?, OrgName = ?, RegionName = ?, "
                            "RangeNameCityState = ?, ShootDateRange = ?"),
             {headers.shootName, headers.orgName, headers.regionName, headers.range, headers.dateRange});
    return Outcome::Filled;
}

} // namespace

// The search for the stopping position starts at index 1, so an empty or 0 first group never stops
// it. Example: 0.3, 0.1, 0, 0.2 stops at index 2, giving 0.1, 0.3, 0, 0.2.
void SortComboAggGroups(std::vector<QVariant>& groups)
{
    int end = int(groups.size()); // the first position not sorted
    for (int i = 1; i < int(groups.size()); ++i) {
        if (isEmpty(groups[i]) || groups[i].toDouble() == 0.0) {
            end = i;
            break;
        }
    }
    // BubbleSort receives end - 1, the last index of the part that is sorted.
    BubbleSort(groups, end - 1);
}

std::array<float, 8> ComboAggMatchAverages(const std::vector<std::vector<QVariant>>& rows)
{
    std::array<float, 8> avg{};
    for (int k = 0; k < 8; ++k) {
        float sum = 0.0f;
        int count = 0;
        for (const auto& row : rows) {
            // Rows shorter than the position, empty groups and groups of 0 or less add nothing to
            // that position's average.
            if (k >= int(row.size()) || isEmpty(row[k]))
                continue;
            // Each group is narrowed to float before it is added, so sum and average are single
            // precision; 0.1 and 0.3 at one position average to about 0.2.
            const float g = float(row[k].toDouble());
            if (g > 0.0f) {
                sum += g;
                ++count;
            }
        }
        avg[k] = count > 0 ? sum / float(count) : 0.0f;
    }
    return avg;
}

// The tie list is read first; then every row's marks are cleared and the tied rows written, all in
// one transaction.
void MarkComboAggTies()
{
    db::Transaction transaction;
    struct Tied {
        qint64 recId = 0;
        double grandAgg = 0.0;
        std::array<float, 8> avg{};
    };
    std::vector<Tied> tied;
    {
        // Only rows whose GrandAgg occurs more than once, in order of grand agg and then RecId.
        QSqlQuery q = db::exec(QStringLiteral(
            "SELECT RecId, GrandAgg, gComboAggKey, gShooterKey FROM ComboAggReport WHERE GrandAgg IN "
            "(SELECT GrandAgg FROM ComboAggReport GROUP BY GrandAgg HAVING COUNT(*) > 1) ORDER BY GrandAgg, RecId"));
        // Prepared once and run per tied row; only score rows with a positive agg value in this
        // combination's member aggs supply groups.
        db::Statement groups(QStringLiteral(
            "SELECT Matches.Match1, Matches.Match2, Matches.Match3, Matches.Match4, Matches.Match5, Matches.Match6, "
            "Matches.Match7, Matches.Match8 FROM Matches INNER JOIN ComboAgg_Agg ON ComboAgg_Agg.gAggKey = "
            "Matches.gAggKey WHERE ComboAgg_Agg.gComboAggKey = ? AND Matches.Agg > 0 AND Matches.gShooterKey = ?"));
        const db::Columns at(q);
        const int recId = at(QStringLiteral("RecId"));
        const int grandAgg = at(QStringLiteral("GrandAgg"));
        const int comboAggKey = at(QStringLiteral("gComboAggKey"));
        const int shooterKey = at(QStringLiteral("gShooterKey"));
        while (q.next()) {
            Tied t;
            t.recId = q.value(recId).toLongLong();
            t.grandAgg = q.value(grandAgg).toDouble();
            // The shooter's rows across all member aggs, each sorted before the averages are
            // taken.
            QSqlQuery& shot = groups.run({q.value(comboAggKey), q.value(shooterKey)});
            const db::Columns groupAt(shot);
            std::array<int, 8> match{}; // Match1..Match8
            for (int i = 0; i < 8; ++i)
                match[i] = groupAt(QStringLiteral("Match%1").arg(i + 1));
            std::vector<std::vector<QVariant>> rows;
            while (shot.next()) {
                std::vector<QVariant> g(8);
                for (int i = 0; i < 8; ++i)
                    g[i] = shot.value(match[i]);
                SortComboAggGroups(g);
                rows.push_back(std::move(g));
            }
            // The result is released before the statement runs again for the next tied row.
            shot.finish();
            t.avg = ComboAggMatchAverages(rows);
            tied.push_back(t);
        }
    }
    // Runs after the tied rows are read, so clearing cannot change which rows tie.
    db::exec(QStringLiteral("UPDATE ComboAggReport SET Tie = NULL, MatchAvg1 = 0, MatchAvg2 = 0, MatchAvg3 = 0, "
                            "MatchAvg4 = 0, MatchAvg5 = 0, MatchAvg6 = 0, MatchAvg7 = 0, MatchAvg8 = 0"));
    // Committed even with no ties, so the clearing stands.
    if (tied.empty()) {
        transaction.commit();
        return;
    }
    std::stable_sort(tied.begin(), tied.end(), [](const Tied& a, const Tied& b) {
        if (a.grandAgg != b.grandAgg)
            return a.grandAgg < b.grandAgg;
        // std::array compares element by element: MatchAvg1 decides first, then MatchAvg2 and so
        // on; (0.15, 0.20, ...) comes before (0.15, 0.25, ...).
        return a.avg < b.avg;
    });
    db::Statement update(QStringLiteral("UPDATE ComboAggReport SET Tie = ?, MatchAvg1 = ?, MatchAvg2 = ?, "
                                        "MatchAvg3 = ?, MatchAvg4 = ?, MatchAvg5 = ?, MatchAvg6 = ?, "
                                        "MatchAvg7 = ?, MatchAvg8 = ? WHERE RecId = ?"));
    int n = 0;
    for (size_t k = 0; k < tied.size(); ++k) {
        // n restarts at 1 with each new grand agg, so each tied group is numbered from its own
        // first mark.
        n = (k == 0 || tied[k].grandAgg > tied[k - 1].grandAgg) ? 1 : n + 1;
        QVariantList values{TieMark(n)};
        for (float avg : tied[k].avg) // MatchAvg1..MatchAvg8
            values << double(avg);
        values << tied[k].recId;
        update.run(values);
    }
    transaction.commit();
}

bool PrepComboAggReport(const QString& gShootKey, const QString& gComboAggKey, const QString& comboAggName,
                        bool* failed)
{
    if (failed)
        *failed = false;
    Headers headers;
    headers.shootName = GetShootNameFromKey(gShootKey);
    headers.orgName = GetOrgNameFromShootKey(gShootKey);
    headers.regionName = GetRegionNameFromShootKey(gShootKey);
    headers.range = GetRangeNameCityStateFromShootKey(gShootKey);
    headers.dateRange = GetShootDateRangeFromKey(gShootKey);

    ErrorInfo failure;
    Outcome outcome = Outcome::Filled;
    // The header texts are read before the transaction; prepare and its commit form the one
    // transaction, and any exception is kept as failure.
    try {
        db::Transaction t;
        outcome = prepare(gShootKey, gComboAggKey, comboAggName, headers);
        t.commit();
    } catch (...) {
        failure = currentError();
    }
    // Emptying runs in its own transaction and any error in it is ignored, so the failure reported
    // is the one that stopped the run.
    if (failure.pending()) {
        // The run was rolled back: an empty table rather than the last
        // combination agg's rows.
        try {
            db::Transaction t;
            db::exec(QStringLiteral("DELETE FROM ComboAggReport"));
            t.commit();
        } catch (...) {
        }
        HandleError(QString::fromLatin1(kUnit), QStringLiteral("PrepComboAggReport"), failure);
        if (failed)
            *failed = true;
        return false;
    }
    // Warnings are shown only after the commit, with the table already emptied by prepare.
    switch (outcome) {
    case Outcome::NothingScored:
        ShowWarning(QStringLiteral("No aggs have been scored for this Combination Agg."),
                    QStringLiteral("Nothing To Report"));
        return false;
    case Outcome::NoShooters:
        ShowWarning(QStringLiteral("No Shooters found for this Combo Agg!"), QStringLiteral("No Records Found"));
        return false;
    case Outcome::Filled:
        break;
    }
    return true;
}

} // namespace vl
