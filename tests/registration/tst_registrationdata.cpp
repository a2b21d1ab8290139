// Shoot registration without the window: registering, removing, the list,
// the agg details and the flag-sharing group.
#include "common/lookups.h"
#include "common/scorestored.h"
#include "platform/connection.h"
#include "platform/recordset.h"
#include "platform/text.h"
#include "registration/registrationdata.h"
#include "registrationfixture.h"

#include <QtTest>
#include <algorithm>
#include <memory>

using namespace vl;
namespace fx = vl::test::reg;

class TestRegistrationData : public fx::ShootsTest {
    Q_OBJECT
private slots:
    // One row per agg with only the two keys; the other columns take their
    // defaults; the other shoot is untouched.
    void registerAddsOneRowPerAgg()
    {
        QVERIFY(RegisterShooter(m->spring, m->amos));
        QCOMPARE(fx::rowsOf(m->amos, m->spring), 3);
        QCOMPARE(fx::rowsOf(m->amos, m->autumn), 0);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE gShooterKey = ? AND CompetitorNumber = 0 AND "
                           "FlagRotation = 0 AND Agg = 0 AND DQ = 0 AND \"Exclude\" = 0 AND Match0 IS NULL AND "
                           "Match1 IS NULL AND Match8 IS NULL",
                           {m->amos}),
                 3);
        QVERIFY(ShooterIsRegistered(m->spring, m->amos));
        QVERIFY(!ShooterIsRegistered(m->autumn, m->amos));
        QCOMPARE(GetTotalShooterCount(m->spring), 1);
    }

    // A shooter with a row in any one agg of the shoot counts as registered
    // and is refused again; nothing is inserted.
    void registeredTwiceIsRefused()
    {
        test::shoot::registerIn(m->springAggs[1], m->bart);
        QVERIFY(ShooterIsRegistered(m->spring, m->bart));
        QVERIFY(!RegisterShooter(m->spring, m->bart));
        QCOMPARE(fx::rowsOf(m->bart, m->spring), 1);
        QVERIFY(RegisterShooter(m->spring, m->amos));
        QVERIFY(!RegisterShooter(m->spring, m->amos));
        QCOMPARE(fx::rowsOf(m->amos, m->spring), 3);
    }

    // Removing deletes his rows of this shoot, scored ones too, and nothing
    // else: his rows of the other shoot, other shooters, his cash-option row.
    void removeTouchesOnlyThisShoot()
    {
        for (const QString& s : {m->amos, m->bart}) {
            QVERIFY(RegisterShooter(m->spring, s));
            QVERIFY(RegisterShooter(m->autumn, s));
        }
        db::exec("UPDATE Matches SET Match1 = 0.25, Agg = 0.25 WHERE gShooterKey = ?", {m->amos});
        db::exec("INSERT INTO CashOption (gCashOptionKey, gShootKey, gShooterKey) VALUES (?, ?, ?)",
                 {fx::key('C', 1), m->spring, m->amos});
        QCOMPARE(RemoveShooterRegistration(m->spring, m->amos), 3);
        QCOMPARE(fx::rowsOf(m->amos, m->spring), 0);
        QCOMPARE(fx::rowsOf(m->amos, m->autumn), 1);
        QCOMPARE(fx::rowsOf(m->bart, m->spring), 3);
        QCOMPARE(test::countOf("SELECT count(*) FROM CashOption"), 1);
    }

    // A key read from a file that holds quote marks is a value, never SQL.
    void keysAreNeverSql_data()
    {
        QTest::addColumn<QString>("shootKey");
        QTest::addColumn<QString>("shooterKey");
        QTest::newRow("shooter") << QString() << "x' OR '1'='1";
        QTest::newRow("shoot") << "x') OR ('1'='1" << QString();
    }
    void keysAreNeverSql()
    {
        QFETCH(QString, shootKey);
        QFETCH(QString, shooterKey);
        for (const QString& s : {m->amos, m->bart})
            QVERIFY(RegisterShooter(m->spring, s));
        const QString shoot = shootKey.isEmpty() ? m->spring : shootKey;
        const QString shooter = shooterKey.isEmpty() ? m->amos : shooterKey;
        QCOMPARE(RemoveShooterRegistration(shoot, shooter), 0);
        SetFlagRotation(shoot, shooter, 7);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches"), 6);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE FlagRotation <> 0"), 0);
        QVERIFY(!ShooterIsRegistered(shoot, shooter));
    }

    // One list row per shooter and group value; the shooter-name order goes
    // by last name, nickname, first name and suffix.
    void listAndOrder_data()
    {
        QTest::addColumn<QString>("sortField");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("caption");
        // Oakes Amos (no nickname) stands before Oakes Al (nickname "Al").
        QTest::newRow("name") << "ShooterName" << "Brand, Bo|Oakes, Amos|Oakes, Al Jr"
                              << "Shooter Registration Sorted by Shooter Name";
        QTest::newRow("first name") << "FirstName" << "Oakes, Amos|Brand, Bo|Oakes, Al Jr"
                                    << "Shooter Registration Sorted by First Name";
        QTest::newRow("unknown column") << "x; DROP TABLE Matches" << "Brand, Bo|Oakes, Amos|Oakes, Al Jr"
                                        << "Shooter Registration Sorted by Whatever";
    }
    void listAndOrder()
    {
        QFETCH(QString, sortField);
        QFETCH(QString, order);
        QFETCH(QString, caption);
        for (const QString& s : {m->carl, m->amos, m->bart})
            QVERIFY(RegisterShooter(m->spring, s));
        QVERIFY(RegisterShooter(m->autumn, m->amos));
        Recordset rs;
        OpenRegistrationList(rs, m->spring, sortField);
        QStringList names;
        for (; !rs.eof(); rs.moveNext())
            names << rs.value("ShooterName").toString();
        QCOMPARE(names.join('|'), order);
        QString gridCaption;
        RegGridOrderBy(sortField, caption.section(" by ", 1), &gridCaption);
        QCOMPARE(gridCaption, caption);
    }

    // The registration grid in the order people read: accented letters with
    // their base letters, case ignored, by name and by any text column.
    void listInNameOrder_data()
    {
        QTest::addColumn<QString>("sortField");
        QTest::newRow("name") << "ShooterName";
        QTest::newRow("last name") << "LastName";
    }
    void listInNameOrder()
    {
        QFETCH(QString, sortField);
        const QStringList last{"Zimmer", "de Groot", QString::fromUtf8("\xC3\x85ngstr\xC3\xB6m"), "Baker"};
        for (int i = 0; i < last.size(); ++i)
            QVERIFY(RegisterShooter(m->spring, test::reg::addShooter(test::reg::key('n', i), last[i], QStringLiteral("Al"))));
        Recordset rs;
        OpenRegistrationList(rs, m->spring, sortField);
        QStringList names;
        for (; !rs.eof(); rs.moveNext())
            names << rs.value("LastName").toString();
        QCOMPARE(names, (QStringList{last[2], "Baker", "de Groot", "Zimmer"}));
    }

    // The list and the Add Shooter picker in the name order whole: every
    // column of the order compared as names, an empty nickname (missing,
    // empty or blank) before any given.
    void listAndPickerInTheFullNameOrder()
    {
        const QStringList names = test::mixedNames();
        const QVariantList nicks{QVariant(), QString(QLatin1String("")), QStringLiteral("  "), QStringLiteral("Bud"),
                                 QStringLiteral("bud")};
        for (int i = 0; i < names.size(); ++i) {
            const QString key = test::reg::key('m', i);
            db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName, NickName) VALUES (?, ?, ?, ?)"),
                     {key, names[i], names[(i * 7 + 3) % names.size()], nicks[i % nicks.size()]});
            db::exec(QStringLiteral("INSERT INTO ShooterAddress (gShooterKey) VALUES (?)"), {key});
            QVERIFY(RegisterShooter(m->spring, key));
        }
        // Each row as its columns of the order; Null sorts first.
        const auto inOrder = [](Recordset& rs, const QStringList& columns) {
            QList<QVariantList> rows;
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                QVariantList row;
                for (const QString& c : columns)
                    row << rs.value(c);
                rows << row;
            }
            QList<QVariantList> sorted = rows;
            std::stable_sort(sorted.begin(), sorted.end(), [](const QVariantList& a, const QVariantList& b) {
                for (int c = 0; c < a.size(); ++c) {
                    if (a[c].isNull() != b[c].isNull())
                        return a[c].isNull();
                    const int k = CompareNamesByKeys(a[c].toString(), b[c].toString());
                    if (k != 0)
                        return k < 0;
                }
                return false;
            });
            return rows == sorted;
        };
        Recordset list;
        OpenRegistrationList(list, m->spring, QStringLiteral("ShooterName"));
        QCOMPARE(list.recordCount(), names.size());
        QVERIFY(inOrder(list, {QStringLiteral("LastName"), QStringLiteral("NickName"), QStringLiteral("FirstName"),
                               QStringLiteral("Suffix")}));
        Recordset byFirst;
        OpenRegistrationList(byFirst, m->spring, QStringLiteral("FirstName"));
        QVERIFY(inOrder(byFirst, {QStringLiteral("FirstName")}));
        Recordset picker;
        picker.open(ShooterPickerQuery());
        QCOMPARE(picker.recordCount(), names.size() + 3);
        QVERIFY(inOrder(picker, {QStringLiteral("LastName"), QStringLiteral("FirstName")}));
    }

    void twoGroupValuesListTwice()
    {
        QVERIFY(RegisterShooter(m->spring, m->amos));
        db::exec("UPDATE Matches SET FlagRotation = 2 WHERE gAggKey = ?", {m->springAggs[0]});
        Recordset rs;
        OpenRegistrationList(rs, m->spring, "ShooterName");
        QCOMPARE(rs.recordCount(), 2);
    }

    // The agg details by date and description; a change of one row's number
    // or marks stays in that row.
    void aggDetailsEditOneRow()
    {
        QVERIFY(RegisterShooter(m->spring, m->amos));
        Recordset rs;
        OpenAggDetails(rs, m->spring, m->amos);
        QCOMPARE(rs.recordCount(), 3);
        QStringList seen;
        for (; !rs.eof(); rs.moveNext())
            seen << rs.value("AggDate").toDateTime().date().toString("MM-dd") + ' ' + rs.value("Description").toString();
        QCOMPARE(seen, QStringList({"06-05 Heavy Varmint", "06-05 Light Varmint", "06-06 Light Varmint"}));
        rs.moveFirst();
        rs.setValue("CompetitorNumber", 207);
        rs.setValue("Exclude", true);
        rs.update();
        QCOMPARE(test::countOf("SELECT CompetitorNumber FROM Matches WHERE gAggKey = ? AND gShooterKey = ?",
                           {m->springAggs[1], m->amos}),
                 207);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE \"Exclude\" = 1"), 1);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE CompetitorNumber = 0"), 2);
        // Agg rows stay as they were.
        QCOMPARE(test::countOf("SELECT count(*) FROM Agg WHERE gShootKey = ?", {m->spring}), 3);
    }

    // Each agg details row written is told with its agg, whether update()
    // or a move stores it; reading and moving without a change tell nothing.
    void aggDetailsRowWrittenIsTold()
    {
        QVERIFY(RegisterShooter(m->spring, m->amos));
        Recordset rs;
        OpenAggDetails(rs, m->spring, m->amos);
        QSignalSpy told(&scoreRowStoredSignal(), &ScoreRowStoredSignal::stored);
        rs.moveNext();
        QCOMPARE(told.size(), 0);
        rs.moveFirst();
        rs.setValue("DQ", true);
        rs.update();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.takeFirst(), QList<QVariant>({m->springAggs[1], m->amos}));
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE DQ = 1 AND gAggKey = ?", {m->springAggs[1]}), 1);
        rs.setValue("Exclude", true);
        rs.moveLast();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.takeFirst(), QList<QVariant>({m->springAggs[1], m->amos}));
        rs.close();
        QCOMPARE(told.size(), 0);
    }

    void aggDetailsOfAnUnregisteredShooterAreEmpty()
    {
        Recordset rs;
        OpenAggDetails(rs, m->spring, m->amos);
        QVERIFY(rs.bof() && rs.eof());
        QCOMPARE(fx::rowsOf(m->amos, m->spring), 0);
    }

    // UpdateCompNo writes one number on all his rows of the shoot only.
    void competitorNumberOnAllRowsOfTheShoot()
    {
        QVERIFY(RegisterShooter(m->spring, m->amos));
        QVERIFY(RegisterShooter(m->autumn, m->amos));
        UpdateCompNo(m->spring, m->amos, 999);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE CompetitorNumber = 999"), 3);
        QCOMPARE(test::countOf("SELECT CompetitorNumber FROM Matches WHERE gAggKey = ?", {m->autumnAgg}), 0);
        QCOMPARE(GetShooterKeyFromCompNo(m->spring, "999"), m->amos);
    }

    void flagRotation()
    {
        QCOMPARE(GetFlagRotation(m->spring, m->amos), 0);
        QVERIFY(RegisterShooter(m->spring, m->amos));
        QVERIFY(RegisterShooter(m->autumn, m->amos));
        SetFlagRotation(m->spring, m->amos, 4);
        QCOMPARE(GetFlagRotation(m->spring, m->amos), 4);
        QCOMPARE(GetFlagRotation(m->autumn, m->amos), 0);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE FlagRotation = 4"), 3);
    }

    // The list held in memory follows registrations and removals one by one
    // and stands as the list read again would: the same rows, in the order
    // of the sort field (rows that tie may stand in any order among
    // themselves). The names tie, differ only in letter case or in a letter
    // outside ASCII, or are missing; one shooter lists twice (two groups).
    void listFollowsChanges_data()
    {
        QTest::addColumn<QString>("sortField");
        for (const char* f : {"ShooterName", "LastName", "NickName", "FirstName", "MiddleName", "Suffix", "KelvoId",
                              "SSId", "FlagRotation", "unknown"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void listFollowsChanges()
    {
        QFETCH(QString, sortField);
        struct Name {
            const char *last, *first, *nick, *suffix, *kelvo;
            int ssid;
        };
        const Name names[] = {
            {"oakes", "amos", nullptr, nullptr, "k10", 5},   {"Oakes", "Al", "Al", "Jr", "K2", 0},
            {"Öberg", "Ida", nullptr, "III", nullptr, 12},   {"Oberg", "ida", "", "Sr", "k2", 7},
            {"Zed", "Zoe", "Zee", nullptr, "", -3},          {"zed", "Ze", nullptr, "jr", "K10", 7},
            {"O'Neil", "Éva", "Evi", "II", "K3", 0},         {"ONeil", "Eva", nullptr, nullptr, nullptr, 99},
        };
        QStringList keys{m->amos, m->bart, m->carl};
        int n = 10;
        for (const Name& x : names) {
            const QString key = fx::addShooter(fx::key('D', n++), QString::fromUtf8(x.last), QString::fromUtf8(x.first),
                                               x.nick ? QString::fromUtf8(x.nick) : QString(),
                                               x.suffix ? QString::fromUtf8(x.suffix) : QString());
            db::exec("UPDATE Shooter SET KelvoId = ?, SSId = ?, MiddleName = ? WHERE gShooterKey = ?",
                     {x.kelvo ? QVariant(QString::fromUtf8(x.kelvo)) : QVariant(), x.ssid,
                      n % 3 ? QVariant(QString::fromUtf8(x.first).toUpper()) : QVariant(), key});
            keys << key;
        }
        // Half registered before the list is opened; one of them in two groups.
        for (int i = 0; i < keys.size(); i += 2)
            QVERIFY(RegisterShooter(m->spring, keys[i]));
        db::exec("UPDATE Matches SET FlagRotation = 3 WHERE gAggKey = ? AND gShooterKey = ?",
                 {m->springAggs[0], keys[2]});
        db::exec("UPDATE Matches SET FlagRotation = 1 WHERE gShooterKey = ?", {keys[4]});

        Recordset list;
        OpenRegistrationList(list, m->spring, sortField);
        QString orderBy = RegGridOrderBy(sortField, QString()).section(QStringLiteral("BY "), 1);
        const QStringList order =
            orderBy.remove(QStringLiteral(" COLLATE ") + QLatin1String(db::kNameCollation)).split(QStringLiteral(", "));
        // Each row as its sort values, with its key and group after them.
        auto rowsOf = [&](Recordset& rs) {
            QStringList rows;
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                QStringList v;
                for (const QString& c : order)
                    v << (rs.isNull(c) ? QStringLiteral("<null>") : rs.text(c).toLower());
                rows << v.join('|') + QStringLiteral(" / ") + rs.text("gShooterKey") + rs.text("FlagRotation");
            }
            return rows;
        };
        auto sameAsReadAgain = [&] {
            Recordset fresh;
            OpenRegistrationList(fresh, m->spring, sortField);
            const QStringList want = rowsOf(fresh), have = rowsOf(list);
            auto sortValues = [](const QStringList& rows) {
                QStringList v;
                for (const QString& r : rows)
                    v << r.section(QStringLiteral(" / "), 0, 0);
                return v;
            };
            QStringList wantSet = want, haveSet = have;
            wantSet.sort();
            haveSet.sort();
            return sortValues(have) == sortValues(want) && haveSet == wantSet;
        };
        for (int i = 1; i < keys.size(); i += 2) {
            QVERIFY(RegisterShooter(m->spring, keys[i]));
            const QList<int> at = AddToRegistrationList(list, m->spring, keys[i], sortField);
            QCOMPARE(at.size(), 1);
            QCOMPARE(list.absolutePosition(), at.first() + 1);
            QCOMPARE(list.text("gShooterKey"), keys[i]);
            QVERIFY2(sameAsReadAgain(), qPrintable(rowsOf(list).join('\n')));
        }
        for (int i : {2, 0, 7, 4}) {
            const int rows = list.recordCount();
            const int twice = i == 2 ? 2 : 1;
            QCOMPARE(RemoveShooterRegistration(m->spring, keys[i]), 3);
            QCOMPARE(DropFromRegistrationList(list, keys[i]).size(), twice);
            QCOMPARE(list.recordCount(), rows - twice);
            QVERIFY2(sameAsReadAgain(), qPrintable(rowsOf(list).join('\n')));
        }
        // A shooter not listed: nothing taken out.
        QVERIFY(DropFromRegistrationList(list, fx::key('E', 1)).isEmpty());
        QVERIFY(sameAsReadAgain());
    }

    // Only shooters with an address row are offered.
    void pickerOffersShootersWithAddress()
    {
        fx::addShooter(fx::key('B', 9), "Nowhere", "Ned", {}, {}, false);
        Recordset rs;
        rs.open(ShooterPickerQuery());
        QCOMPARE(rs.recordCount(), 3);
    }
};

QTEST_GUILESS_MAIN(TestRegistrationData)
#include "tst_registrationdata.moc"
