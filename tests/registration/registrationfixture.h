#pragma once
// A database with two shoots (three aggs in Spring, one in Autumn) and a few
// shooters, for the registration tests.
#include "../setup/shootfixture.h"
#include "registration/registrationdata.h"
#include "testsupport.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace vl::test::reg {

inline QString addShooter(const QString& key, const QString& last, const QString& first,
                          const QString& nick = {}, const QString& suffix = {}, bool address = true)
{
    db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName, NickName, Suffix) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {key, last, first, nick, suffix});
    if (address)
        db::exec(QStringLiteral("INSERT INTO ShooterAddress (gShooterKey, City, State) VALUES (?, 'Ames', 'IA')"),
                 {key});
    return key;
}

inline QString key(char c, int n)
{
    return QStringLiteral("{%1-0000-0000-0000-%2}")
        .arg(QString(8, QLatin1Char(c)))
        .arg(n, 12, 10, QLatin1Char('0'));
}

struct Shoots {
    QString spring, autumn;
    QStringList springAggs; // three, on two dates
    QString autumnAgg;
    QString amos, bart, carl; // shooters

    Shoots()
    {
        const QString hv = shoot::addAggType("HV", "Heavy Varmint");
        const QString lv = shoot::addAggType("LV", "Light Varmint");
        spring = shoot::addShoot("Spring");
        autumn = shoot::addShoot("Autumn", "2024-09-01", "2024-09-02");
        springAggs << shoot::addAgg(spring, lv, "2024-06-06") << shoot::addAgg(spring, hv, "2024-06-05")
                   << shoot::addAgg(spring, lv, "2024-06-05");
        autumnAgg = shoot::addAgg(autumn, hv, "2024-09-01");
        amos = addShooter(key('B', 1), "Oakes", "Amos");
        bart = addShooter(key('B', 2), "Brand", "Bart", "Bo");
        carl = addShooter(key('B', 3), "Oakes", "Carl", "Al", "Jr");
    }
    // Registers amos, bart and carl in the shoot; false when one is refused.
    bool registerAllIn(const QString& shoot) const
    {
        for (const QString& s : {amos, bart, carl})
            if (!RegisterShooter(shoot, s))
                return false;
        return true;
    }
};

// A program folder of its own with the two shoots, made afresh for every
// test function: start() in init(), stop() in cleanup().
class FreshShoots {
public:
    bool start()
    {
        m_folder = std::make_unique<ProgramFolder>();
        if (!m_folder->isValid())
            return false;
        m_shoots = std::make_unique<Shoots>();
        return true;
    }
    void stop()
    {
        m_shoots.reset();
        m_folder.reset();
    }
    Shoots* operator->() const { return m_shoots.get(); }

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<Shoots> m_shoots;
};

// A test class on the two shoots, made afresh for every test function: `m`.
class ShootsTest : public FreshFixtureTest {
protected:
    bool startEach() override { return m.start(); }
    void stopEach() override { m.stop(); }
    FreshShoots m;
};

// The same with amos, bart and carl registered in Spring.
class RegisteredShootsTest : public ShootsTest {
protected:
    bool startEach() override { return ShootsTest::startEach() && m->registerAllIn(m->spring); }
};

inline int rowsOf(const QString& shooterKey, const QString& shootKey)
{
    return countOf(QStringLiteral("SELECT count(*) FROM Matches INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey "
                                "WHERE Matches.gShooterKey = ? AND Agg.gShootKey = ?"),
                 {shooterKey, shootKey});
}

} // namespace vl::test::reg
