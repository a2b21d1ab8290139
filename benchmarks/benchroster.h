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
        const QStringList common =
            QStringLiteral(
                "Smith|Smith|Smith|Smith|Müller|Müller|Muller|Nguyen|Nguyen|García|García|Garcia|"
                "Johnson|Johnson|Brown|Brown|Jones|Jones|Williams|O'Brien|O'Brien|Ångström|Éluard|"
                "Øvergaard")
                .split(QLatin1Char('|'));
        const QStringList plain =
            QStringLiteral(
                "Adams|Allen|Anderson|Bailey|Baker|Barnes|Bell|Bennett|Brooks|Butler|Campbell|Carter|"
                "Clark|Collins|Cook|Cooper|Cox|Davis|de Groot|de la Cruz|D'Angelo|Edwards|Evans|"
                "Fisher|Foster|Gray|Green|Hall|Harris|Hill|Howard|Hughes|Jackson|James|Kelly|King|"
                "Lee|Lewis|Long|Lopez|MacDonald|McDonald|Martin|Martinez|Miller|Mitchell|Moore|"
                "Morgan|Morris|Murphy|Nelson|O'Neil|Parker|Perry|Phillips|Powell|Price|Reed|"
                "Richardson|Rivera|Roberts|Robinson|Rogers|Ross|Russell|Sanders|Scott|Smith-Jones|"
                "Stewart|Sullivan|Taylor|Thomas|Thompson|Turner|van der Berg|Van Dyke|Walker|Ward|"
                "Watson|White|Wilson|Wood|Wright|Young")
                .split(QLatin1Char('|'));
        const QStringList accented =
            QStringLiteral(
                "Álvarez|Ávila|Åberg|Ålund|Éboué|Écija|Ölander|Özdemir|Øster|Ünal|Šimek|Čapek|Żak|"
                "Łukasik|Íñiguez|Björk|Brontë|Castaño|Dvořák|Fernández|Gómez|Hernández|Jiménez|"
                "Kovačić|Lefèvre|Martínez|Núñez|Pérez|Rodríguez|Sánchez|Schröder|Søren|Weiß|Zoë|"
                "Mäkinen|Nuñez")
                .split(QLatin1Char('|'));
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
    static const QStringList list =
        QStringLiteral(
            "James|John|Robert|Michael|David|William|Richard|Thomas|Pat|José|Anne-Marie|jean|"
            "Éric|Chris|Dale|Lars|Sam|Terry|Wayne|Bob|Mary|Linda|Susan|Karen|D'Arcy|Zoë|Ólafur|"
            "Jürgen|Gary|Larry|Dennis|Walter|Roger|Frank|Ray|Joe|Ed|Al|Ken|Tom|Bill|Jim|Steve|"
            "Mark|Paul|Greg|Scott|Dan|Jeff|Gene|Carl|Don|Ron|Ralph|Fred|Harold|Ángel|Søren|Åsa|"
            "Émile")
            .split(QLatin1Char('|'));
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
