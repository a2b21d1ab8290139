#pragma once
// A roster of shooters as a large club's roll holds them: family names that
// repeat (a few very often), more than a quarter of them with accents, some
// on the first letter; apostrophes, hyphens and particles in lower case;
// first names shared by many, some with accents or an apostrophe; middle
// initials only to tell apart the shooters of one name; nicknames given,
// blank or missing; each shooter with the address row the pickers list him
// by. The family name, first name and middle initial together name one
// shooter (for the first 24,000 shooters).
#include "platform/connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace vl::bench {

inline QString rosterKey(int i)
{
    return QStringLiteral("{BBBB0000-0000-0000-0000-%1}").arg(i, 12, 10, QLatin1Char('0'));
}

namespace roster {

// The family names of the roll, each as often as it takes a place (400
// places: Smith, Müller, Nguyen and García take several).
inline const QStringList& places()
{
    static const QStringList list = [] {
        const QStringList common{
            QStringLiteral("Smith"),   QStringLiteral("Smith"),   QStringLiteral("Smith"),   QStringLiteral("Smith"),
            QStringLiteral("Müller"),  QStringLiteral("Müller"),  QStringLiteral("Muller"),  QStringLiteral("Nguyen"),
            QStringLiteral("Nguyen"),  QStringLiteral("García"),  QStringLiteral("García"),  QStringLiteral("Garcia"),
            QStringLiteral("Johnson"), QStringLiteral("Johnson"), QStringLiteral("Brown"),   QStringLiteral("Brown"),
            QStringLiteral("Jones"),   QStringLiteral("Jones"),   QStringLiteral("Williams"), QStringLiteral("O'Brien"),
            QStringLiteral("O'Brien"), QStringLiteral("Ångström"), QStringLiteral("Éluard"), QStringLiteral("Øvergaard")};
        const QStringList plain{
            QStringLiteral("Adams"),     QStringLiteral("Allen"),     QStringLiteral("Anderson"), QStringLiteral("Bailey"),
            QStringLiteral("Baker"),     QStringLiteral("Barnes"),    QStringLiteral("Bell"),     QStringLiteral("Bennett"),
            QStringLiteral("Brooks"),    QStringLiteral("Butler"),    QStringLiteral("Campbell"), QStringLiteral("Carter"),
            QStringLiteral("Clark"),     QStringLiteral("Collins"),   QStringLiteral("Cook"),     QStringLiteral("Cooper"),
            QStringLiteral("Cox"),       QStringLiteral("Davis"),     QStringLiteral("de Groot"), QStringLiteral("de la Cruz"),
            QStringLiteral("D'Angelo"),  QStringLiteral("Edwards"),   QStringLiteral("Evans"),    QStringLiteral("Fisher"),
            QStringLiteral("Foster"),    QStringLiteral("Gray"),      QStringLiteral("Green"),    QStringLiteral("Hall"),
            QStringLiteral("Harris"),    QStringLiteral("Hill"),      QStringLiteral("Howard"),   QStringLiteral("Hughes"),
            QStringLiteral("Jackson"),   QStringLiteral("James"),     QStringLiteral("Kelly"),    QStringLiteral("King"),
            QStringLiteral("Lee"),       QStringLiteral("Lewis"),     QStringLiteral("Long"),     QStringLiteral("Lopez"),
            QStringLiteral("MacDonald"), QStringLiteral("McDonald"),  QStringLiteral("Martin"),   QStringLiteral("Martinez"),
            QStringLiteral("Miller"),    QStringLiteral("Mitchell"),  QStringLiteral("Moore"),    QStringLiteral("Morgan"),
            QStringLiteral("Morris"),    QStringLiteral("Murphy"),    QStringLiteral("Nelson"),   QStringLiteral("O'Neil"),
            QStringLiteral("Parker"),    QStringLiteral("Perry"),     QStringLiteral("Phillips"), QStringLiteral("Powell"),
            QStringLiteral("Price"),     QStringLiteral("Reed"),      QStringLiteral("Richardson"), QStringLiteral("Rivera"),
            QStringLiteral("Roberts"),   QStringLiteral("Robinson"),  QStringLiteral("Rogers"),   QStringLiteral("Ross"),
            QStringLiteral("Russell"),   QStringLiteral("Sanders"),   QStringLiteral("Scott"),    QStringLiteral("Smith-Jones"),
            QStringLiteral("Stewart"),   QStringLiteral("Sullivan"),  QStringLiteral("Taylor"),   QStringLiteral("Thomas"),
            QStringLiteral("Thompson"),  QStringLiteral("Turner"),    QStringLiteral("van der Berg"), QStringLiteral("Van Dyke"),
            QStringLiteral("Walker"),    QStringLiteral("Ward"),      QStringLiteral("Watson"),   QStringLiteral("White"),
            QStringLiteral("Wilson"),    QStringLiteral("Wood"),      QStringLiteral("Wright"),   QStringLiteral("Young")};
        const QStringList accented{
            QStringLiteral("Álvarez"),  QStringLiteral("Ávila"),     QStringLiteral("Åberg"),    QStringLiteral("Ålund"),
            QStringLiteral("Éboué"),    QStringLiteral("Écija"),     QStringLiteral("Ölander"),  QStringLiteral("Özdemir"),
            QStringLiteral("Øster"),    QStringLiteral("Ünal"),      QStringLiteral("Šimek"),    QStringLiteral("Čapek"),
            QStringLiteral("Żak"),      QStringLiteral("Łukasik"),   QStringLiteral("Íñiguez"),  QStringLiteral("Björk"),
            QStringLiteral("Brontë"),   QStringLiteral("Castaño"),   QStringLiteral("Dvořák"),   QStringLiteral("Fernández"),
            QStringLiteral("Gómez"),    QStringLiteral("Hernández"), QStringLiteral("Jiménez"),  QStringLiteral("Kovačić"),
            QStringLiteral("Lefèvre"),  QStringLiteral("Martínez"),  QStringLiteral("Núñez"),    QStringLiteral("Pérez"),
            QStringLiteral("Rodríguez"), QStringLiteral("Sánchez"),  QStringLiteral("Schröder"), QStringLiteral("Søren"),
            QStringLiteral("Weiß"),     QStringLiteral("Zoë"),       QStringLiteral("Mäkinen"),  QStringLiteral("Nuñez")};
        // 24 common, then plain and accented in turn until 400 places, so
        // that about 28% carry an accent.
        QStringList all = common;
        for (int k = 0; all.size() < 400; ++k) {
            all << plain[k % plain.size()];
            if (k % 5 < 2 && all.size() < 400)
                all << accented[(k / 5 * 2 + k % 5) % accented.size()];
        }
        return all;
    }();
    return list;
}

inline const QStringList& firsts()
{
    static const QStringList list{
        QStringLiteral("James"), QStringLiteral("John"),   QStringLiteral("Robert"),  QStringLiteral("Michael"),
        QStringLiteral("David"), QStringLiteral("William"), QStringLiteral("Richard"), QStringLiteral("Thomas"),
        QStringLiteral("Pat"),   QStringLiteral("José"),   QStringLiteral("Anne-Marie"), QStringLiteral("jean"),
        QStringLiteral("Éric"),  QStringLiteral("Chris"),  QStringLiteral("Dale"),    QStringLiteral("Lars"),
        QStringLiteral("Sam"),   QStringLiteral("Terry"),  QStringLiteral("Wayne"),   QStringLiteral("Bob"),
        QStringLiteral("Mary"),  QStringLiteral("Linda"),  QStringLiteral("Susan"),   QStringLiteral("Karen"),
        QStringLiteral("D'Arcy"), QStringLiteral("Zoë"),   QStringLiteral("Ólafur"),  QStringLiteral("Jürgen"),
        QStringLiteral("Gary"),  QStringLiteral("Larry"),  QStringLiteral("Dennis"),  QStringLiteral("Walter"),
        QStringLiteral("Roger"), QStringLiteral("Frank"),  QStringLiteral("Ray"),     QStringLiteral("Joe"),
        QStringLiteral("Ed"),    QStringLiteral("Al"),     QStringLiteral("Ken"),     QStringLiteral("Tom"),
        QStringLiteral("Bill"),  QStringLiteral("Jim"),    QStringLiteral("Steve"),   QStringLiteral("Mark"),
        QStringLiteral("Paul"),  QStringLiteral("Greg"),   QStringLiteral("Scott"),   QStringLiteral("Dan"),
        QStringLiteral("Jeff"),  QStringLiteral("Gene"),   QStringLiteral("Carl"),    QStringLiteral("Don"),
        QStringLiteral("Ron"),   QStringLiteral("Ralph"),  QStringLiteral("Fred"),    QStringLiteral("Harold"),
        QStringLiteral("Ángel"), QStringLiteral("Søren"),  QStringLiteral("Åsa"),     QStringLiteral("Émile")};
    return list;
}

inline int place(int i)
{
    return i % 400;
}

// How many places before i's hold his family name.
inline int occurrence(int i)
{
    const QStringList& all = places();
    const QString& name = all[place(i)];
    int n = 0;
    for (int p = 0; p < place(i); ++p)
        n += all[p] == name;
    return n;
}

} // namespace roster

inline QString rosterLastName(int i)
{
    return roster::places()[roster::place(i)];
}

inline QString rosterFirstName(int i)
{
    const QStringList& f = roster::firsts();
    return f[(i / 400) % f.size()];
}

// Blank for most; an initial that sets apart the shooters of one family
// name and first name (the second place of a family name, the third, ...).
inline QString rosterMiddleName(int i)
{
    const int n = roster::occurrence(i) + (i / 400 / int(roster::firsts().size())) * 5;
    return n == 0 ? QString() : QString(QChar(u'A' + (n - 1) % 26));
}

// Given, blank or missing.
inline QVariant rosterNickName(int i)
{
    switch (i % 9) {
    case 0: return QStringLiteral("Bud");
    case 1: return QStringLiteral("  ");
    case 2: return QString(QLatin1String(""));
    case 3: return QStringLiteral("Doc");
    default: return QVariant();
    }
}

// Shooters first..last-1 with their address rows, in one transaction.
inline void addRoster(int first, int last)
{
    db::Transaction t;
    for (int i = first; i < last; ++i) {
        const QString middle = rosterMiddleName(i);
        db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName, MiddleName, NickName, "
                                "Suffix, KelvoId) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {rosterKey(i), rosterLastName(i), rosterFirstName(i), middle.isEmpty() ? QVariant() : middle,
                  rosterNickName(i), i % 17 == 0 ? QVariant(QStringLiteral("Jr")) : QVariant(),
                  i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("K%1").arg(10000 + i))});
        db::exec(QStringLiteral("INSERT INTO ShooterAddress (gShooterKey, City, State) VALUES (?, ?, ?)"),
                 {rosterKey(i), i % 4 == 0 ? QStringLiteral("Austin") : QStringLiteral("San Antonio"),
                  QStringLiteral("TX")});
    }
    t.commit();
}

} // namespace vl::bench
