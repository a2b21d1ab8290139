#pragma once
// One-row lookups by key and the three small writers of bench columns and
// competitor numbers. Each runs its own query on the shared connection and
// reports its own errors (unit modVorlane, its own name, with the box): a
// lookup then answers empty text or 0, a writer has changed nothing. A key
// that matches no row is not an error.
#include <QString>

namespace vl {

// "Last, Nick-or-First Suffix" with typographic apostrophes.
QString GetShooterNameFromKey(const QString& gShooterKey);
QString GetShootNameFromKey(const QString& gShootKey);
// "MM/dd/yyyy - MM/dd/yyyy"; a missing date leaves its place empty.
QString GetShootDateRangeFromKey(const QString& gShootKey);
// "yyyy.MM.dd".
QString GetShootStartDateFromKey(const QString& gShootKey);
QString GetShootEndDateFromKey(const QString& gShootKey);
// Matches rows of the agg that carry a shooter.
int GetShooterCount(const QString& gAggKey);
// Distinct shooters over all aggs of the shoot.
int GetTotalShooterCount(const QString& gShootKey);
int GetBenchCount(const QString& gShootKey);
int GetFirstBench(const QString& gShootKey);
int GetLastBench(const QString& gShootKey);
int GetRangeBenchCountFromRangeKey(const QString& gRangeKey);
QString GetRangeKeyFromShootKey(const QString& gShootKey);
// The competitor number is given as text and must be a whole number.
// The name keeps straight apostrophes.
QString GetShooterNameFromCompNo(const QString& gShootKey, const QString& competitorNumber);
QString GetShooterKeyFromCompNo(const QString& gShootKey, const QString& competitorNumber);
QString GetOrgNameFromKey(const QString& gOrgKey);
QString GetOrgNameFromShootKey(const QString& gShootKey);
QString GetRegionNameFromShootKey(const QString& gShootKey);
// "RangeName,  City State".
QString GetRangeNameCityStateFromShootKey(const QString& gShootKey);
// The first digit of the agg's highest competitor number; 0 when none.
int GetRelayCountFromAggKey(const QString& gAggKey);
int GetAggCountFromShootKey(const QString& gShootKey);

void SetBenchCount(const QString& gShootKey, int benches);
void SetFirstLastBench(const QString& gShootKey, int firstBench, int lastBench);
// Sets the number on every Matches row of the shooter in the shoot's aggs
// (0 takes it away).
void UpdateCompNo(const QString& gShootKey, const QString& gShooterKey, int competitorNumber);

} // namespace vl
