#pragma once
// A roster of shooters as a large club's file holds them: mostly plain
// names, with accents, apostrophes, hyphens, particles in lower case and
// nicknames given, blank or missing, each shooter with the address row the
// pickers list him by.
#include "platform/connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace vl::bench {

inline QString rosterKey(int i)
{
    return QStringLiteral("{BBBB0000-0000-0000-0000-%1}").arg(i, 12, 10, QLatin1Char('0'));
}

// Unique for every i: a family name with a tail of letters that counts up,
// so that typing it leaves one shooter and the shooters spread over the
// alphabet.
inline QString rosterLastName(int i)
{
    static const QStringList heads{
        QStringLiteral("Smith"),   QStringLiteral("O'Brien"),   QStringLiteral("Müller"),  QStringLiteral("Muller"),
        QStringLiteral("de Groot"), QStringLiteral("Van Dyke"), QStringLiteral("Ångström"), QStringLiteral("Øvergaard"),
        QStringLiteral("Smith-Jones"), QStringLiteral("MacDonald"), QStringLiteral("McDonald"), QStringLiteral("García"),
        QStringLiteral("Garcia"),  QStringLiteral("Nguyen"),    QStringLiteral("Johnson"), QStringLiteral("Williams"),
        QStringLiteral("Brown"),   QStringLiteral("Davis"),     QStringLiteral("Rodriguez"), QStringLiteral("Martinez"),
        QStringLiteral("Hernández"), QStringLiteral("Lopez"),   QStringLiteral("Wilson"),  QStringLiteral("Anderson"),
        QStringLiteral("Thomas"),  QStringLiteral("Taylor"),    QStringLiteral("Moore"),   QStringLiteral("Jackson"),
        QStringLiteral("White"),   QStringLiteral("Harris"),    QStringLiteral("Clark"),   QStringLiteral("Lewis"),
        QStringLiteral("Robinson"), QStringLiteral("Walker"),   QStringLiteral("Young"),   QStringLiteral("Allen"),
        QStringLiteral("King"),    QStringLiteral("Wright"),    QStringLiteral("Scott"),   QStringLiteral("D'Angelo")};
    QString tail;
    for (int n = i / int(heads.size()), d = 0; d < 3; ++d, n /= 26)
        tail.prepend(QChar(u'a' + n % 26));
    return heads[i % heads.size()] + tail;
}

inline QString rosterFirstName(int i)
{
    static const QStringList firsts{QStringLiteral("Pat"),   QStringLiteral("José"),  QStringLiteral("Anne-Marie"),
                                    QStringLiteral("jean"),  QStringLiteral("Éric"),  QStringLiteral("Chris"),
                                    QStringLiteral("Dale"),  QStringLiteral("Lars"),  QStringLiteral("Sam"),
                                    QStringLiteral("Terry"), QStringLiteral("Wayne"), QStringLiteral("Bob")};
    return firsts[(i / 7) % firsts.size()];
}

// Given, blank or missing.
inline QVariant rosterNickName(int i)
{
    switch (i % 9) {
    case 0: return QStringLiteral("Bud");
    case 1: return QStringLiteral("  ");
    case 2: return QString(QLatin1String(""));
    default: return QVariant();
    }
}

// Shooters first..last-1 with their address rows, in one transaction.
inline void addRoster(int first, int last)
{
    db::Transaction t;
    for (int i = first; i < last; ++i) {
        db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName, NickName, Suffix) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {rosterKey(i), rosterLastName(i), rosterFirstName(i), rosterNickName(i),
                  i % 17 == 0 ? QVariant(QStringLiteral("Jr")) : QVariant()});
        db::exec(QStringLiteral("INSERT INTO ShooterAddress (gShooterKey, City, State) VALUES (?, 'Austin', 'TX')"),
                 {rosterKey(i)});
    }
    t.commit();
}

} // namespace vl::bench
