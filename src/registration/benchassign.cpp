/*
 * Draws competitor numbers for a shoot's shooters from the shared competitor-number pool and
 * writes each number to every Matches row of its shooter in that shoot. The first character of a
 * pool entry is the relay and the rest is the bench. readShoot gathers each shooter's
 * flag-rotation group, whether any of his rows is still unnumbered, and the numbers already in
 * use. check turns that state and the options into an AssignCheck, which either refuses with the
 * counts its message quotes or lets the draw go ahead. plan then draws seats, seating flag-sharing
 * groups first. AutoAssign runs read, check, plan and the updates in one transaction, returning
 * before any update on a refusal and committing only after the last update; the rest builds the
 * assignment grid's query and the prompts around the draw.
 */
#include "registration/benchassign.h"

#include "common/names.h"
#include "platform/apperror.h"
#include "platform/connection.h"
#include "platform/recordset.h"
#include "platform/text.h"
#include "registration/compnumbers.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

#include <chrono>
#include <cmath>
#include <random>

namespace vl {

namespace {

// Restricts a statement to the shoot's aggregates and binds the shoot key, so every statement
// using it passes gShootKey as its last parameter.
const QString kInShoot = QStringLiteral("gAggKey IN (SELECT gAggKey FROM Agg WHERE gShootKey = ?)");
const QString kBreak2 = QStringLiteral("\r\n\r\n");

// The highest relay a number can name (one digit) and the highest bench
// (two digits).
constexpr int kMaxRelays = 9;
constexpr int kMaxBench = 99;

// One shooter of the shoot. group is his largest FlagRotation over his rows, with null read as 0.
// hasZeroRow is true when his smallest CompetitorNumber, with null read as 0, is 0.
struct ShootShooter {
    QString key;
    int group = 0;
    bool hasZeroRow = false;
};

// What the assignment reads from the shoot, each shooter once in the order
// of his first row.
struct ShootState {
    QList<ShootShooter> shooters;
    QSet<int> held;            // numbers above 0 on any row of the shoot
    QMap<int, QStringList> groups; // group -> members, groups ascending
};

// Grouping a shooter's rows gives one entry per shooter, ordered by his earliest rowid. A shooter
// whose rows carry two rotations lands only in the larger group.
ShootState readShoot(const QString& gShootKey)
{
    ShootState s;
    QSqlQuery q = db::exec(QStringLiteral("SELECT Matches.gShooterKey, max(COALESCE(Matches.FlagRotation, 0)), "
                                          "min(COALESCE(Matches.CompetitorNumber, 0)) FROM Matches WHERE ") +
                               kInShoot +
                               QStringLiteral(" GROUP BY Matches.gShooterKey ORDER BY min(Matches.rowid)"),
                           {gShootKey});
    while (q.next()) {
        ShootShooter one;
        one.key = q.value(0).toString();
        one.group = q.value(1).toInt();
        one.hasZeroRow = q.value(2).toInt() == 0;
        s.shooters << one;
        // Group 0 means no flag sharing, so such a shooter joins no group.
        if (one.group > 0)
            s.groups[one.group] << one.key;
    }
    QSqlQuery n = db::exec(QStringLiteral("SELECT DISTINCT CompetitorNumber FROM Matches WHERE CompetitorNumber > 0 "
                                          "AND ") +
                               kInShoot,
                           {gShootKey});
    while (n.next())
        s.held.insert(n.value(0).toInt());
    return s;
}

// The numbers of the pool that rows already hold, given the options.
QSet<int> heldNumbers(const ShootState& s, const AutoAssignOptions& o)
{
    // Under reassignAll every number will be replaced, so none counts as held.
    return o.reassignAll ? QSet<int>() : s.held;
}

// Under reassignAll everyone is numbered; otherwise only shooters with at least one row still at 0
// are. The first-row order fixes the order in which plan draws for them.
QList<QString> shootersToNumber(const ShootState& s, const AutoAssignOptions& o)
{
    QList<QString> out;
    for (const ShootShooter& one : s.shooters)
        if (o.reassignAll || one.hasZeroRow)
            out << one.key;
    return out;
}

// Fills in every count first, so any refusal's message can quote them. It then tests the rules in
// a fixed order and returns at the first one that fails. TooFewSeats is reached only when nothing
// before it refused.
AssignCheck check(const ShootState& s, const AutoAssignOptions& o)
{
    AssignCheck c;
    c.firstBench = o.firstBench;
    c.lastBench = o.lastBench;
    c.relays = o.relays;
    c.groups = int(s.groups.size());
    // An inverted range counts as 0 benches, which keeps the counts from going negative. The range
    // refusal below then reports it.
    const int rangeBenches = o.lastBench >= o.firstBench ? o.lastBench - o.firstBench + 1 : 0;
    c.benchesAvailable = std::min(o.benches, rangeBenches);
    const QSet<int> held = heldNumbers(s, o);
    c.shooters = int(shootersToNumber(s, o).size());
    int taken = 0;
    // A held number lowers the seat count only if it names a relay and bench inside this draw. The
    // round trip through CompNoText also drops any number not written exactly as that relay and
    // bench would be.
    for (int n : held) {
        const int relay = RelayOfCompNo(n);
        const int bench = BenchOfCompNo(n);
        if (relay >= 1 && relay <= o.relays && bench >= o.firstBench && bench <= o.lastBench &&
            CompNoText(relay, bench) == QString::number(n))
            ++taken;
    }
    // Seats are relays times benches in the range, less those taken: 3 relays on benches 5 to 10
    // give 18, and 2 held numbers there leave 16. A negative relay count counts as 0.
    c.seats = std::max(0, o.relays) * rangeBenches - taken;

    if (o.relays > kMaxRelays) {
        c.refusal = AssignRefusal::TooManyRelays;
        return c;
    }
    // This is checked after the counts are set, so the message can still quote the range as given.
    if (o.firstBench < 1 || o.lastBench > kMaxBench || o.lastBench < o.firstBench) {
        c.refusal = AssignRefusal::InvalidBenchRange;
        return c;
    }
    // Flag sharing needs the whole pool free, so any held number refuses it; under reassignAll
    // held is always empty. Each group also needs a bench of its own, and a group may not have
    // more members than there are relays, since each member takes another relay on the same bench.
    if (o.useFlagSharing) {
        if (!held.isEmpty()) {
            c.refusal = AssignRefusal::InvalidOptionCombination;
            return c;
        }
        if (c.groups > c.benchesAvailable) {
            c.refusal = AssignRefusal::TooManyGroups;
            return c;
        }
        for (auto it = s.groups.cbegin(); it != s.groups.cend(); ++it)
            if (int(it.value().size()) > o.relays) {
                c.refusal = AssignRefusal::GroupTooLarge;
                c.group = it.key();
                c.groupSize = int(it.value().size());
                return c;
            }
    }
    // Everyone to be numbered, group members included, is compared with the free seats.
    if (c.shooters > c.seats)
        c.refusal = AssignRefusal::TooFewSeats;
    return c;
}

// Empties the shared pool however the draw ends.
struct PoolScope {
    ~PoolScope() { ClearCompNoPool(); }
};

// One drawn number for one shooter. plan returns these, and AutoAssign writes each one to all of
// that shooter's rows in the shoot.
struct Seat {
    QString shooter;
    int number = 0;
};

// Seats each group on one bench on successive relays (the pool is full
// when it starts: flag sharing runs with no number held).
void flagPass(const ShootState& s, const AutoAssignOptions& o, UniformSource& source, QList<Seat>& seats)
{
    LoadCompNoPool(o.firstBench, o.lastBench, o.relays);
    for (auto it = s.groups.cbegin(); it != s.groups.cend(); ++it) {
        const QStringList& members = it.value();
        if (members.isEmpty())
            continue;
        // One random free entry picks the group's bench and its first member's relay. Each further
        // member takes the next relay on the same bench, wrapping from the last relay to 1: with 4
        // relays and a first draw on relay 3, three members get relays 3, 4 and 1.
        int p = DrawPoolPosition(source, CompNoCount);
        QString bench;
        for (const QString& member : members) {
            // p is negative when the draw found the pool empty or FindPoolCompNo did not find the
            // next seat on this bench.
            if (p < 0)
                raise(err::Unexpected, QStringLiteral("No free bench is left for flag sharing group ") +
                                           QString::number(it.key()));
            const QString t = CompNoPool.at(p);
            seats << Seat{member, t.toInt()};
            RemovePoolCompNo(p);
            // The seat is split as text: everything after the first character is the bench, and
            // the first character is the relay.
            bench = t.mid(1);
            int next = t.left(1).toInt() + 1;
            if (next > o.relays)
                next = 1;
            p = FindPoolCompNo(QString::number(next) + bench);
        }
        // No later group is placed on this bench.
        for (int relay = 1; relay <= o.relays; ++relay) {
            const int at = FindPoolCompNo(QString::number(relay) + bench);
            if (at >= 0)
                RemovePoolCompNo(at);
        }
    }
    // The pool is emptied here so that plan can reload it in full and remove the seats chosen in
    // this pass.
    ClearCompNoPool();
}

// Draws a seat for every shooter to be numbered: group members through flagPass, everyone else
// through one random draw each from what the pool has left. It only returns the seats and writes
// nothing.
QList<Seat> plan(const ShootState& s, const AutoAssignOptions& o, UniformSource& source)
{
    PoolScope pool;
    QList<Seat> seats;
    QSet<QString> seated;
    // With no groups, flag sharing changes nothing, so the draw goes straight to the open pool.
    if (o.useFlagSharing && !s.groups.isEmpty()) {
        flagPass(s, o, source, seats);
        for (const Seat& seat : seats)
            seated.insert(seat.shooter);
    }
    // The numbers already given (held or just drawn for the groups) leave
    // the pool; the rest of a group's bench is open to everyone else.
    LoadCompNoPool(o.firstBench, o.lastBench, o.relays);
    QSet<int> taken = heldNumbers(s, o);
    for (const Seat& seat : seats)
        taken.insert(seat.number);
    // A taken number missing from the pool, for example one outside this draw's relays or benches,
    // is simply skipped.
    for (int n : taken) {
        const int at = FindPoolCompNo(QString::number(n));
        if (at >= 0)
            RemovePoolCompNo(at);
    }
    // Members seated by flagPass are skipped; everyone else draws in shootersToNumber order.
    for (const QString& shooter : shootersToNumber(s, o)) {
        if (seated.contains(shooter))
            continue;
        const int p = DrawPoolPosition(source, CompNoCount);
        // This is reached only when CompNoCount is 0 at the time of a draw.
        if (p < 0)
            raise(err::Unexpected, QStringLiteral("No free competitor number is left"));
        seats << Seat{shooter, CompNoPool.at(p).toInt()};
        RemovePoolCompNo(p);
    }
    return seats;
}

} // namespace

// Seeds a fresh generator on every call from the clock's nanoseconds and a call counter, each
// split into its low and high halves. Two calls within the same clock tick therefore still get
// different seeds. The generator's first output gives the value.
double ClockSeededSource::next()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    ++m_draws;
    std::seed_seq seed{unsigned(ns), unsigned(ns >> 32), unsigned(m_draws), unsigned(m_draws >> 32)};
    std::mt19937_64 generator(seed);
    // 53 random bits: a real in [0, 1) that never rounds up to 1.
    return double(generator() >> 11) * (1.0 / 9007199254740992.0);
}

int DrawPoolPosition(UniformSource& source, int count)
{
    if (count <= 0)
        return -1;
    const double r = source.next();
    int p = int(std::floor(r * count));
    if (p < 0)
        p = 0;
    if (p >= count)
        p = count - 1;
    return p;
}

// Returns the key of the shoot's aggregate with the lowest rowid, or an empty string when the
// shoot has none.
QString FirstAggKey(const QString& gShootKey)
{
    const QVariant v =
        db::scalar(QStringLiteral("SELECT gAggKey FROM Agg WHERE gShootKey = ? ORDER BY rowid LIMIT 1"), {gShootKey});
    return v.isValid() ? v.toString() : QString();
}

// Case-insensitive match against the three grid columns that may be sorted on.
bool IsAssignGridSortField(const QString& sortField)
{
    for (const char* f : {"CompetitorNumber", "FlagRotation", "ShooterName"})
        if (sortField.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Any other field falls back to CompetitorNumber. An accepted field appears in the caption exactly
// as the caller spelled it.
QString AssignGridOrderBy(const QString& sortField, QString* gridCaption)
{
    const QString field = IsAssignGridSortField(sortField) ? sortField : QStringLiteral("CompetitorNumber");
    if (gridCaption)
        *gridCaption = QStringLiteral("Competitor Number Assignment Sorted by ") + field;
    // Names sort by last name, nickname, first name and suffix, in that order, through
    // db::NameOrder.
    if (field.toUpper() == QLatin1String("SHOOTERNAME"))
        return QStringLiteral(" ORDER BY ") +
               db::NameOrder({QStringLiteral("LastName"), QStringLiteral("Nickname"), QStringLiteral("FirstName"),
                              QStringLiteral("Suffix")});
    // Only a column of the grid is ever put into the statement.
    return field.compare(QLatin1String("FlagRotation"), Qt::CaseInsensitive) == 0
               ? QStringLiteral(" ORDER BY FlagRotation")
               : QStringLiteral(" ORDER BY CompetitorNumber");
}

// Takes one bound parameter, the aggregate key. DISTINCT merges a shooter's rows in the aggregate
// only when every selected column matches.
QString AssignGridQuery(const QString& sortField)
{
    return QStringLiteral("SELECT DISTINCT Matches.gAggKey, Matches.CompetitorNumber, Matches.FlagRotation, ") +
           GetShooterNameSql(QStringLiteral("LN|FS")) +
           QStringLiteral(", Shooter.LastName, Shooter.NickName, Shooter.FirstName, Shooter.Suffix, "
                          "Shooter.gShooterKey FROM Shooter INNER JOIN Matches ON Shooter.gShooterKey = "
                          "Matches.gShooterKey WHERE Matches.gAggKey = ?") +
           AssignGridOrderBy(sortField);
}

void OpenAssignGrid(Recordset& grid, const QString& gAggKey, const QString& sortField)
{
    grid.open(AssignGridQuery(sortField), {gAggKey}, CursorType::Static, LockType::ReadOnly);
}

// Lists each flag rotation above 0 in the shoot that exactly one distinct shooter holds, with that
// shooter's name. Each line is the rotation padded to 8, a tab, then last and first name.
QStringList SingleMemberGroupLines(const QString& gShootKey)
{
    // A group counts its shooters, not their names: two members of one name
    // are still two.
    QStringList lines;
    QSqlQuery q = db::exec(
        QStringLiteral("SELECT g.FlagRotation, Shooter.LastName, Shooter.FirstName FROM (SELECT "
                       "Matches.FlagRotation, min(Matches.gShooterKey) AS gShooterKey FROM Agg INNER JOIN Matches "
                       "ON Agg.gAggKey = Matches.gAggKey WHERE Matches.FlagRotation > 0 AND Agg.gShootKey = ? "
                       "GROUP BY Matches.FlagRotation HAVING count(DISTINCT Matches.gShooterKey) = 1) AS g "
                       "INNER JOIN Shooter ON Shooter.gShooterKey = g.gShooterKey ORDER BY g.FlagRotation"),
        {gShootKey});
    while (q.next())
        lines << PadRight(QString::number(q.value(0).toInt()), 8) + QLatin1Char('\t') + q.value(1).toString() +
                     QLatin1Char(' ') + q.value(2).toString();
    return lines;
}

// Wraps the lines from SingleMemberGroupLines into the question asked before the draw. An empty
// list still produces the headings and the question.
QString FlagRotationProblemPrompt(const QStringList& lines)
{
    return QStringLiteral("The following shooters are the only shooters assigned to the indicated flag rotations.") +
           kBreak2 + QStringLiteral("Rotation\tShooter\r\n--------   --------------\r\n") +
           lines.join(QStringLiteral("\r\n")) + kBreak2 +
           QStringLiteral("Do you wish to continue with bench assignment?");
}

// Empty for None. The return after the switch covers a refusal value outside the listed ones.
QString AssignCheck::title() const
{
    switch (refusal) {
    case AssignRefusal::None:
        return {};
    case AssignRefusal::TooManyRelays:
        return QStringLiteral("Too Many Relays");
    case AssignRefusal::InvalidBenchRange:
        return QStringLiteral("Invalid Bench Range");
    case AssignRefusal::InvalidOptionCombination:
        return QStringLiteral("Invalid Option Combination");
    case AssignRefusal::TooManyGroups:
        return QStringLiteral("Too Many Flag Rotation Groups");
    case AssignRefusal::GroupTooLarge:
        return QStringLiteral("Too Few Relays");
    case AssignRefusal::TooFewSeats:
        return QStringLiteral("Not Enough Benches");
    }
    return {};
}

// Each message quotes the counts that check stored in this AssignCheck. group and groupSize are
// filled in only for GroupTooLarge.
QString AssignCheck::message() const
{
    const auto n = [](int v) { return QString::number(v); };
    switch (refusal) {
    case AssignRefusal::None:
        return {};
    case AssignRefusal::TooManyRelays:
        return QStringLiteral("The shooters need ") + n(relays) +
               QStringLiteral(" relays, but a competitor number holds a single relay digit, so no more than 9 "
                              "relays can be assigned.") +
               kBreak2 + QStringLiteral("Widen the bench range so that the shooters fit on 9 relays or fewer.");
    case AssignRefusal::InvalidBenchRange:
        return QStringLiteral("Benches ") + n(firstBench) + QStringLiteral(" to ") + n(lastBench) +
               QStringLiteral(" cannot be assigned.") + kBreak2 +
               QStringLiteral("The first bench must be 1 or more and the last bench 99 or less, and the last "
                              "bench may not be below the first bench.");
    case AssignRefusal::InvalidOptionCombination:
        return QStringLiteral("Benches have already been assigned and you didn't select 'Reassign All'.") + kBreak2 +
               QStringLiteral("When benches have already been assigned, flag rotation assignment\r\n"
                              "cannot be used unless you select the 'Reassign All' option.");
    case AssignRefusal::TooManyGroups:
        return QStringLiteral("There are a total of ") + n(groups) + QStringLiteral(" Flag Rotation Groups.") +
               QStringLiteral("This shoot only has ") + n(benchesAvailable) + QStringLiteral(" benches available.") +
               kBreak2 + QStringLiteral("There are more groups than available benches.\r\n") +
               QStringLiteral(" You cannot have more Flag Rotation Groups than available benches.");
    case AssignRefusal::GroupTooLarge:
        return QStringLiteral("Flag sharing group ") + n(group) + QStringLiteral(" has ") + n(groupSize) +
               QStringLiteral(" shooters, but there are only ") + n(relays) + QStringLiteral(" relays.") + kBreak2 +
               QStringLiteral("Raise the relay count or move shooters to another flag sharing group.");
    case AssignRefusal::TooFewSeats:
        return QStringLiteral("There are ") + n(shooters) + QStringLiteral(" shooters to be assigned, but only ") +
               n(seats) + QStringLiteral(" free competitor numbers on benches ") + n(firstBench) +
               QStringLiteral(" to ") + n(lastBench) + QStringLiteral(" with ") + n(relays) +
               QStringLiteral(" relays.") + kBreak2 + QStringLiteral("Raise the relay count or widen the bench range.");
    }
    return {};
}

// The same read and check as AutoAssign, with nothing drawn or written, so a caller can show a
// refusal first.
AssignCheck CheckAutoAssign(const QString& gShootKey, const AutoAssignOptions& options)
{
    return check(readShoot(gShootKey), options);
}

// Reads and checks again inside the transaction, so the rows it plans from are the ones it then
// writes over. The returned check has refusal None exactly when numbers were written.
AssignCheck AutoAssign(const QString& gShootKey, const AutoAssignOptions& options, UniformSource& source)
{
    db::Transaction t;
    const ShootState state = readShoot(gShootKey);
    const AssignCheck c = check(state, options);
    if (c.refusal != AssignRefusal::None)
        return c;
    const QList<Seat> seats = plan(state, options, source);
    if (options.reassignAll)
        ClearShootCompNos(gShootKey);
    // Each seat sets its number on every row of the shooter in the shoot, whether that row was 0
    // or not.
    for (const Seat& seat : seats)
        db::exec(QStringLiteral("UPDATE Matches SET CompetitorNumber = ? WHERE gShooterKey = ? AND ") + kInShoot,
                 {seat.number, seat.shooter, gShootKey});
    t.commit();
    return c;
}

// Moves a number from one shooter to another in one transaction. The holder's rows in the shoot
// are set to 0 first, then competitorNumber is written to every row of gShooterKey. When holder
// and shooter are the same key, the second update wins.
void ReassignCompNo(const QString& gShootKey, const QString& holderKey, const QString& gShooterKey,
                    int competitorNumber)
{
    db::Transaction t;
    const QString sql = QStringLiteral("UPDATE Matches SET CompetitorNumber = ? WHERE gShooterKey = ? AND ") + kInShoot;
    db::exec(sql, {0, holderKey, gShootKey});
    db::exec(sql, {competitorNumber, gShooterKey, gShootKey});
    t.commit();
}

} // namespace vl
