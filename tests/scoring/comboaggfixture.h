#pragma once
// A combination agg in a fresh database: the shoot of scoringfixture.h, one
// agg per given agg type abbreviation (in the order given, which need not
// be the order of the abbreviations), all members of kComboAgg, and score
// rows written with their agg values as given.
#include "scoringfixture.h"

namespace vl::test {

const QString kComboAgg = QStringLiteral("{5A200000-0000-0000-0000-000000000001}");

inline QString memberAggKey(int i)
{
    return QStringLiteral("{5A300000-0000-0000-0000-%1}").arg(i, 12, 10, QLatin1Char('0'));
}

inline QString aggTypeKey(int i)
{
    return QStringLiteral("{5A400000-0000-0000-0000-%1}").arg(i, 12, 10, QLatin1Char('0'));
}

// Aggs 1..n of types with these abbreviations, each with 5 matches at 100
// yards, all members of kComboAgg ("Grand").
inline void addComboAgg(const QStringList& abbrevs)
{
    db::exec(QStringLiteral("INSERT INTO ComboAgg (gComboAggKey, gShootKey, Name) VALUES (?, ?, 'Grand')"),
             {kComboAgg, kShoot});
    for (int i = 1; i <= abbrevs.size(); ++i) {
        db::exec(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Abbrev, Description, Distance, Shots) VALUES "
                                "(?, ?, ?, 100, 5)"),
                 {aggTypeKey(i), abbrevs[i - 1], abbrevs[i - 1] + QStringLiteral(" class")});
        db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) "
                                "VALUES (?, ?, ?, '2024-06-05', 5, 0)"),
                 {memberAggKey(i), kShoot, aggTypeKey(i)});
        db::exec(QStringLiteral("INSERT INTO ComboAgg_Agg (gComboAggKey, gAggKey) VALUES (?, ?)"),
                 {kComboAgg, memberAggKey(i)});
    }
}

// A score row of shooter `number` ("F<n> L<n>") in member agg i: "i number
// flags agg groups", flags "-" or any of X, D, $ as in addShooter, groups
// Match1, Match2, ... separated by commas ("1 101 - 0.2500 0.2,0.3").
inline void addScore(const QString& entry)
{
    const QStringList p = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVERIFY2(p.size() >= 4, qPrintable(entry));
    const int number = p[1].toInt();
    const QString key = shooterKey(number);
    db::exec(QStringLiteral("INSERT OR IGNORE INTO Shooter (gShooterKey, LastName, FirstName, KelvoId) "
                            "VALUES (?, ?, ?, ?)"),
             {key, QStringLiteral("L%1").arg(number), QStringLiteral("F%1").arg(number),
              QStringLiteral("K%1").arg(number)});
    const QStringList groups = p.size() > 4 ? p[4].split(QLatin1Char(',')) : QStringList();
    QVariantList values{memberAggKey(p[0].toInt()), key, number, p[2].contains(QLatin1Char('D')),
                        p[2].contains(QLatin1Char('X')), p[3].toDouble()};
    for (int i = 0; i < 8; ++i)
        values << (i < groups.size() && !groups[i].isEmpty() ? QVariant(groups[i].toDouble()) : QVariant());
    db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, DQ, \"Exclude\", Agg, "
                            "Match1, Match2, Match3, Match4, Match5, Match6, Match7, Match8) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values);
    if (p[2].contains(QLatin1Char('$')))
        db::exec(QStringLiteral("INSERT OR IGNORE INTO CashOption (gCashOptionKey, gShootKey, gShooterKey) "
                                "VALUES (?, ?, ?)"),
                 {QStringLiteral("{5A100000-0000-0000-0000-%1}").arg(number, 12, 10, QLatin1Char('0')), kShoot, key});
}

// A fresh shoot with a combination agg of these member aggs and score rows.
inline void fillComboAgg(const QStringList& abbrevs, const QStringList& scores)
{
    db::Transaction t;
    clearShoot();
    db::exec(QStringLiteral("DELETE FROM ComboAggReport"));
    addShoot(5, 100, false);
    db::exec(QStringLiteral("UPDATE Shoot SET StartDate = '2024-06-05', EndDate = '2024-06-07'"));
    addComboAgg(abbrevs);
    for (const QString& s : scores)
        addScore(s);
    t.commit();
}

} // namespace vl::test
