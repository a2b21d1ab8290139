#pragma once
// Competitor numbers: the relay digit followed by the bench in two digits
// (relay 2, bench 7 is 207; 0 is "no number"), and the pool of free numbers
// that automatic bench assignment draws from (modAssign).
#include <QString>
#include <QStringList>

namespace vl {

// The number text of a relay and a bench: the relay without leading zeros,
// then the bench with at least two digits ("207", "112", "1105").
QString CompNoText(int relay, int bench);
// The same read as a whole number.
int MakeCompNo(int relay, int bench);
// The relay of a number: its first digit; 0 for 0 (no number).
int RelayOfCompNo(int competitorNumber);
// The bench of a number: what follows its first digit; 0 for 0.
int BenchOfCompNo(int competitorNumber);

// Sets every competitor number of the shoot's aggs to 0 and touches no
// other shoot. Traps nothing.
void ClearShootCompNos(const QString& gShootKey);

// The pool of the squadding being made: valid entries 0 to CompNoCount - 1.
extern QStringList CompNoPool;
extern int CompNoCount;

// Replaces the pool with every number of relays 1 to relayCount (outer) and
// benches firstBench to lastBench (inner). Empty when lastBench < firstBench
// or relayCount < 1.
void LoadCompNoPool(int firstBench, int lastBench, int relayCount);
// Position of the first entry equal to the text (exact text), or -1 when the
// text is empty or not there.
int FindPoolCompNo(const QString& competitorNumber);
// Removes the entry at the position; those behind move one place forward.
// A position outside the pool changes nothing.
void RemovePoolCompNo(int position);
void ClearCompNoPool();

// Relays that seat every shooter: shooters / benches rounded up; 0 when
// either count is 0 or less.
int CalcMinimumRelays(int shooterCount, int benchCount);
// The member count of the largest flag-sharing group among the agg's rows;
// 0 when no row of the agg has a group. Reports its own errors (unit
// frmAssign2, GetMinFlagRotRelays) and then answers 0.
int GetMinFlagRotRelays(const QString& gAggKey);
// The member count of the shoot's largest flag-sharing group: the distinct
// shooters with one group number over all the shoot's aggs; 0 without
// groups. Reports its own errors (unit modAssign, GetShootMinFlagRotRelays)
// and then answers 0.
int GetShootMinFlagRotRelays(const QString& gShootKey);
// The relays a squadding needs: the larger of the relays that seat every
// shooter (CalcMinimumRelays) and the largest flag-sharing group, whose
// members shoot one bench on successive relays. 0 when there is nobody to
// seat or no bench (CalcMinimumRelays answers 0).
int SquaddingRelayCount(int shooterCount, int benchCount, int largestGroup);

} // namespace vl
