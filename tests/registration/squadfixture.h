#pragma once
// A shoot with two aggs and as many registered shooters as a test asks for,
// the uniform sources the draw tests script or seed, and readers of the
// numbers the shoot holds.
#include "common/lookups.h"
#include "platform/connection.h"
#include "registration/benchassign.h"
#include "registrationfixture.h"

#include <QMap>
#include <QQueue>
#include <QSqlQuery>
#include <QtTest>
#include <random>

namespace vl::test::squad {

// Answers the values it was given, in order; 0 once they run out (and the
// test is told).
class ScriptedSource : public UniformSource {
public:
    ScriptedSource& operator<<(double r)
    {
        values.enqueue(r);
        return *this;
    }
    double next() override
    {
        ++draws;
        if (values.isEmpty()) {
            ranDry = true;
            return 0.0;
        }
        return values.dequeue();
    }
    // The value that draws position p of a pool of count entries.
    static double at(int p, int count) { return (p + 0.5) / count; }
    QQueue<double> values;
    int draws = 0;
    bool ranDry = false;
};

class SeededSource : public UniformSource {
public:
    explicit SeededSource(unsigned seed) : m_gen(seed) {}
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(m_gen); }

private:
    std::mt19937 m_gen;
};

struct Squad {
    QString shoot, other;
    QStringList aggs;
    QString otherAgg;
    QStringList shooters;

    // The shoot has benches 1 to 10 (B = 10) unless a test changes them.
    explicit Squad(int shooterCount)
    {
        const QString hv = shoot::addAggType("HV", "Heavy Varmint");
        this->shoot = shoot::addShoot("Spring");
        other = shoot::addShoot("Autumn", "2024-09-01", "2024-09-02");
        aggs << shoot::addAgg(this->shoot, hv, "2024-06-05") << shoot::addAgg(this->shoot, hv, "2024-06-06");
        otherAgg = shoot::addAgg(other, hv, "2024-09-01");
        for (int i = 1; i <= shooterCount; ++i)
            add();
    }
    QString add()
    {
        const int n = int(shooters.size()) + 1;
        const QString key = reg::addShooter(reg::key('C', n), QStringLiteral("Last%1").arg(n, 2, 10, QLatin1Char('0')),
                                            QStringLiteral("First%1").arg(n));
        RegisterShooter(this->shoot, key);
        shooters << key;
        return key;
    }
    void group(int g, const QList<int>& members) const
    {
        for (int m : members)
            SetFlagRotation(this->shoot, shooters.at(m), g);
    }
    // Every row of the shoot: shooter key and agg key -> number.
    QMap<QString, int> rows() const
    {
        QMap<QString, int> out;
        QSqlQuery q = db::exec(QStringLiteral("SELECT Matches.gShooterKey || Matches.gAggKey, CompetitorNumber FROM "
                                              "Matches INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey"));
        while (q.next())
            out.insert(q.value(0).toString(), q.value(1).toInt());
        return out;
    }
    // The number of each shooter of the shoot; -1 when his rows differ.
    QMap<QString, int> numbers() const
    {
        QMap<QString, int> out;
        QSqlQuery q = db::exec(QStringLiteral("SELECT Matches.gShooterKey, min(CompetitorNumber), max(CompetitorNumber) "
                                              "FROM Matches INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey WHERE "
                                              "Agg.gShootKey = ? GROUP BY Matches.gShooterKey"),
                               {this->shoot});
        while (q.next())
            out.insert(q.value(0).toString(), q.value(1) == q.value(2) ? q.value(1).toInt() : -1);
        return out;
    }
    int number(int shooter) const { return numbers().value(shooters.at(shooter)); }
    // The number of every shooter, in the order they were added.
    QList<int> seats() const
    {
        const QMap<QString, int> all = numbers();
        QList<int> out;
        for (const QString& k : shooters)
            out << all.value(k);
        return out;
    }
    void setNumber(int shooter, int n) const { UpdateCompNo(this->shoot, shooters.at(shooter), n); }
};

inline AutoAssignOptions options(int first, int last, int relays, bool reassignAll, bool flags, int benches = -1)
{
    AutoAssignOptions o;
    o.firstBench = first;
    o.lastBench = last;
    o.relays = relays;
    o.benches = benches < 0 ? last - first + 1 : benches;
    o.reassignAll = reassignAll;
    o.useFlagSharing = flags;
    return o;
}

} // namespace vl::test::squad
