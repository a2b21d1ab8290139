#pragma once
// Shooter points over one region of the KELVO organisation: in every agg of
// the region's shoots that lie wholly within a date range, each placed
// shooter earns one point for every shooter placed below him. The result is
// written to the work table SOY, one row per shooter, numbered by rank.
#include <QDate>
#include <QString>

namespace vl {

// Reads a typed date: month, day and year ("6/15/2024", "06-15-2024",
// "6.15.2024") or the stored form "2024-06-15". Anything else, and a date
// that does not exist, answers an invalid date.
QDate ParsePointsDate(const QString& text);

// Refills SOY for the region code and the typed start and end dates. A date
// that does not read as one, or any other failure, is reported under
// modVorlane / GenerateShooterPoints and leaves SOY empty. Every shooter
// gets exactly one SOY row and one rank, whatever his memberships.
void GenerateShooterPoints(const QString& regionCode, const QString& startDate, const QString& endDate);

} // namespace vl
