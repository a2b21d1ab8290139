/*
 * Builds and takes apart competitor numbers as text, with the relay digit followed by the bench
 * padded to two places. The pool of free numbers lives in two globals that LoadCompNoPool fills,
 * FindPoolCompNo searches and RemovePoolCompNo shrinks as a draw seats shooters. The relay helpers
 * size a squadding from the shooter and bench counts and from the largest flag-sharing group, and
 * SquaddingRelayCount combines them.
 */
#include "registration/compnumbers.h"

#include "platform/connection.h"
#include "platform/errorlog.h"

namespace vl {

QStringList CompNoPool;
// Kept equal to the pool's size by every function here; the bounds checks test both so neither is
// read past.
int CompNoCount = 0;

QString CompNoText(int relay, int bench)
{
    // Relay 3, bench 12 gives "3" + "12" = "312"; bench 5 is padded, giving "305".
    return QString::number(relay) + QStringLiteral("%1").arg(bench, 2, 10, QLatin1Char('0'));
}

int MakeCompNo(int relay, int bench)
{
    return CompNoText(relay, bench).toInt();
}

int RelayOfCompNo(int competitorNumber)
{
    if (competitorNumber <= 0)
        return 0;
    // The split holds for relays 1 to 9: 312 gives relay 3, and a two-digit relay would not come
    // back whole.
    return QString::number(competitorNumber).left(1).toInt();
}

int BenchOfCompNo(int competitorNumber)
{
    if (competitorNumber <= 0)
        return 0;
    // mid(1) drops the relay digit: 305 gives "05", read as 5.
    return QString::number(competitorNumber).mid(1).toInt();
}

void ClearShootCompNos(const QString& gShootKey)
{
    db::exec(QStringLiteral("UPDATE Matches SET CompetitorNumber = 0 WHERE gAggKey IN "
                            "(SELECT gAggKey FROM Agg WHERE gShootKey = ?)"),
             {gShootKey});
}

void LoadCompNoPool(int firstBench, int lastBench, int relayCount)
{
    CompNoPool.clear();
    // Relay is the outer loop, so every bench of relay 1 comes before relay 2: benches 3 to 4 on
    // two relays give 103, 104, 203, 204.
    for (int relay = 1; relay <= relayCount; ++relay)
        for (int bench = firstBench; bench <= lastBench; ++bench)
            CompNoPool << CompNoText(relay, bench);
    CompNoCount = int(CompNoPool.size());
}

int FindPoolCompNo(const QString& competitorNumber)
{
    if (competitorNumber.isEmpty())
        return -1;
    for (int i = 0; i < CompNoCount && i < CompNoPool.size(); ++i)
        if (CompNoPool.at(i) == competitorNumber)
            return i;
    return -1;
}

void RemovePoolCompNo(int position)
{
    if (position < 0 || position >= CompNoCount || position >= CompNoPool.size())
        return;
    // Later entries shift forward, so a position found before a removal is stale after it.
    CompNoPool.removeAt(position);
    --CompNoCount;
}

void ClearCompNoPool()
{
    CompNoPool.clear();
    CompNoCount = 0;
}

int CalcMinimumRelays(int shooterCount, int benchCount)
{
    int relays = 0;
    Trap("modAssign", "CalcMinimumRelays", [&] {
        if (shooterCount <= 0 || benchCount <= 0)
            return;
        // Ceiling division: 25 shooters on 10 benches give 2 + 1 = 3 relays.
        relays = shooterCount / benchCount + (shooterCount % benchCount ? 1 : 0);
    });
    return relays;
}

int GetMinFlagRotRelays(const QString& gAggKey)
{
    int largest = 0;
    Trap("frmAssign2", "GetMinFlagRotRelays", [&] {
        // Only the first row of the descending grouped counts is read, so this is the row count of
        // the largest group in the agg.
        const QVariant v = db::scalar(QStringLiteral("SELECT count(*) AS CountOfFlagRotation FROM Matches "
                                                     "WHERE gAggKey = ? AND FlagRotation <> 0 "
                                                     "GROUP BY FlagRotation ORDER BY count(*) DESC"),
                                      {gAggKey});
        if (v.isValid())
            largest = v.toInt();
    });
    return largest;
}

int GetShootMinFlagRotRelays(const QString& gShootKey)
{
    int largest = 0;
    Trap("modAssign", "GetShootMinFlagRotRelays", [&] {
        // Counting distinct shooters keeps a member with rows in several aggs from counting once
        // per agg.
        const QVariant v = db::scalar(QStringLiteral("SELECT count(DISTINCT Matches.gShooterKey) FROM Matches "
                                                     "INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey "
                                                     "WHERE Agg.gShootKey = ? AND Matches.FlagRotation <> 0 "
                                                     "GROUP BY Matches.FlagRotation "
                                                     "ORDER BY count(DISTINCT Matches.gShooterKey) DESC"),
                                      {gShootKey});
        if (v.isValid())
            largest = v.toInt();
    });
    return largest;
}

int SquaddingRelayCount(int shooterCount, int benchCount, int largestGroup)
{
    const int seated = CalcMinimumRelays(shooterCount, benchCount);
    // 20 shooters on 10 benches need 2 relays, but a group of 4 needs 4, so the answer is 4.
    return seated > 0 ? qMax(seated, largestGroup) : 0;
}

} // namespace vl
