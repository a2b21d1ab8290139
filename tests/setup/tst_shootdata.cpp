/*
 * Checks the shoot setup rules and the shoot, agg and combination-agg storage behind them. Rule
 * tests start from validShoot, change one field and expect either no failure or one title, prompt
 * and focus, with ShootRuleFailure and AggRuleFailure reporting the first broken rule in a fixed
 * order. Database tests each open a ProgramFolder first and build rows with fixture helpers such
 * as addShoot, addAgg and registerIn, then read them back through the data functions or with
 * countOf. Inserting an agg makes one Matches row per shooter already registered in that shoot,
 * and deleting a shoot, agg or combination agg takes the rows that name it.
 */
#include "common/scoretests.h"
#include "platform/connection.h"
#include "platform/recordset.h"
#include "setup/shootdata.h"
#include "shootfixture.h"
#include "testsupport.h"

#include <QTest>

using namespace vl;
using namespace vl::test::shoot;

namespace {
// A shoot that breaks no rule; its keys name no rows, which ShootRuleFailure accepts, and
// savesNewAndExistingShoot swaps in real keys before saving.
ShootFields validShoot()
{
    ShootFields s;
    s.shootName = QStringLiteral("Spring Fling");
    s.rangeKey = QStringLiteral("{R}");
    s.orgKey = QStringLiteral("{O}");
    s.regionKey = QStringLiteral("{G}");
    s.units = 0;
    s.startDate = QDate(2024, 6, 5);
    s.endDate = QDate(2024, 6, 7);
    s.benches = QStringLiteral("12");
    s.firstBench = QStringLiteral("1");
    s.lastBench = QStringLiteral("12");
    return s;
}
} // namespace

class TestShootData : public QObject {
    Q_OBJECT
private slots:
    // LeadingNumber reads a signed decimal prefix after blanks: "2.5x" gives 2.5, "-3" gives -3,
    // while "a12" and a bare "-" give 0.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("digits") << QStringLiteral("12") << 12.0;
        QTest::newRow("trailing text") << QStringLiteral("12abc") << 12.0;
        QTest::newRow("leading blanks") << QStringLiteral("  7") << 7.0;
        QTest::newRow("letters first") << QStringLiteral("a12") << 0.0;
        QTest::newRow("decimal") << QStringLiteral("2.5x") << 2.5;
        QTest::newRow("negative") << QStringLiteral("-3") << -3.0;
        QTest::newRow("sign only") << QStringLiteral("-") << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(LeadingNumber(text), value);
    }

    void shootRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<ShootField>("focus");
        // 50 is the longest name allowed; the 51-character row one past it must fail.
        const QString name50(50, QLatin1Char('N'));
        // Default value, compared only on rows whose title is set.
        const ShootField none{}; // not looked at: the shoot passes
        QTest::newRow("valid") << QString() << QString() << QString() << QString() << none;
        QTest::newRow("50 characters") << "name" << name50 << QString() << QString() << none;
        QTest::newRow("no name") << "name" << QString() << "Shoot Name Required" << "You must provide a Shoot Name!"
                                 << ShootField::ShootName;
        QTest::newRow("51 characters") << "name" << (name50 + "N") << "Shoot Name Too Long"
                                       << "Shoot Name must be no longer than 50 characters!" << ShootField::ShootName;
        // A tab passes while NUL is refused, with the character's code named in the prompt.
        QTest::newRow("tab in the name") << "name" << "Spring\tFling" << QString() << QString() << none;
        QTest::newRow("NUL in the name") << "name" << QStringLiteral("Spring") + QChar(0) << "Invalid Text"
                                         << "Shoot Name holds a control character (code 0)." << ShootField::ShootName;
        // Each of these characters takes two UTF-16 units, so 50 of them is 100 QString units yet
        // still passes while 51 fails: the limit counts characters, not units.
        QString astral50;
        for (int i = 0; i < 50; ++i)
            astral50 += QString::fromUcs4(U"\U0001F3AF", 1);
        QTest::newRow("50 characters beyond the first plane") << "name" << astral50 << QString() << QString() << none;
        QTest::newRow("51 characters beyond the first plane")
            << "name" << astral50 + QString::fromUcs4(U"\U0001F3AF", 1) << "Shoot Name Too Long"
            << "Shoot Name must be no longer than 50 characters!" << ShootField::ShootName;
        QTest::newRow("no range") << "range" << QString() << "Range Selection Required" << "You must select a Range!"
                                  << ShootField::Range;
        QTest::newRow("no org") << "org" << QString() << "Organization Selection Required"
                                << "You must select a Sanctioning Organization!" << ShootField::Org;
        // A missing region moves focus to the Org field.
        QTest::newRow("no region focuses the org") << "region" << QString() << "Region Selection Required"
                                                   << "You must select a Region!" << ShootField::Org;
        // -1 is no selection; validShoot's 0 is a valid choice.
        QTest::newRow("no units") << "units" << "-1" << "Units Selection Required"
                                  << "You must select Measurement Units!" << ShootField::Units;
        QTest::newRow("equal benches") << "benches" << "5|5" << "Valid Bench Range Required"
                                       << "The last bench must be greater than the first bench!"
                                       << ShootField::FirstBench;
        QTest::newRow("reversed benches") << "benches" << "9|3" << "Valid Bench Range Required"
                                          << "The last bench must be greater than the first bench!"
                                          << ShootField::FirstBench;
        // Benches are compared by their leading numbers: "1x" and "12 benches" give 1 and 12 and
        // pass, while "1|abc" gives 1 and 0, and "5|5" fails as not greater.
        QTest::newRow("benches read from their leading numbers") << "benches" << "1x|12 benches" << QString()
                                                                 << QString() << none;
        QTest::newRow("bench text not a number") << "benches" << "1|abc" << "Valid Bench Range Required"
                                                 << "The last bench must be greater than the first bench!"
                                                 << ShootField::FirstBench;
        QTest::newRow("one-day shoot") << "dates" << "2024-06-05|2024-06-05" << QString() << QString() << none;
        // Dates are not part of the shoot rules: an end before the start still passes.
        QTest::newRow("ends before it starts") << "dates" << "2024-06-05|2024-06-04" << QString() << QString() << none;
    }
    void shootRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        QFETCH(ShootField, focus);
        // Starting from validShoot means only the named field can fail; the valid row's empty
        // field matches no branch and leaves the shoot untouched.
        ShootFields s = validShoot();
        if (field == "name")
            s.shootName = value;
        else if (field == "range")
            s.rangeKey = value;
        else if (field == "org")
            s.orgKey = value;
        else if (field == "region")
            s.regionKey = value;
        else if (field == "units")
            s.units = value.toInt();
        else if (field == "benches") {
            // Two-part values are split at '|': first bench then last bench, and start date then
            // end date below.
            s.firstBench = value.section('|', 0, 0);
            s.lastBench = value.section('|', 1, 1);
        } else if (field == "dates") {
            s.startDate = QDate::fromString(value.section('|', 0, 0), Qt::ISODate);
            s.endDate = QDate::fromString(value.section('|', 1, 1), Qt::ISODate);
        }
        const auto failure = ShootRuleFailure(s);
        if (title.isEmpty()) {
            // On an unexpected failure the message shows its title.
            QVERIFY2(!failure, qPrintable(failure ? failure->title : QString()));
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->title, title);
        QCOMPARE(failure->prompt, prompt);
        QCOMPARE(failure->focus, focus);
    }

    // Each step supplies the field the last failure named, so the next rule in order shows; units
    // is set to -1 so that rule fails too, and benches stay empty until the last step.
    void shootRulesGoInOrder()
    {
        ShootFields s; // everything missing: the name is asked for first
        s.units = -1;
        QCOMPARE(ShootRuleFailure(s)->title, QStringLiteral("Shoot Name Required"));
        s.shootName = "A";
        QCOMPARE(ShootRuleFailure(s)->title, QStringLiteral("Range Selection Required"));
        s.rangeKey = "{R}";
        QCOMPARE(ShootRuleFailure(s)->title, QStringLiteral("Organization Selection Required"));
        s.orgKey = "{O}";
        QCOMPARE(ShootRuleFailure(s)->title, QStringLiteral("Region Selection Required"));
        s.regionKey = "{G}";
        QCOMPARE(ShootRuleFailure(s)->title, QStringLiteral("Units Selection Required"));
        s.units = 1;
        QCOMPARE(ShootRuleFailure(s)->title, QStringLiteral("Valid Bench Range Required"));
        s.lastBench = "2";
        s.firstBench = "1";
        QVERIFY(!ShootRuleFailure(s));
    }

    void savesNewAndExistingShoot()
    {
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        ShootFields s = validShoot();
        s.rangeKey = addRange("Eagle Valley", 12);
        const QString org = addOrg("Benchrest Org");
        s.orgKey = org;
        s.regionKey = addRegion(org, "North");
        // The blank and letter are dropped on save: "3 " and "12x" come back as "3" and "12".
        s.firstBench = "3 ";
        s.lastBench = "12x";
        // An empty key inserts and returns a new 38-character braced key; passing that key updates
        // the same row, so the count stays 1.
        const QString key = SaveShoot({}, s);
        QCOMPARE(key.size(), 38);
        QVERIFY(key.startsWith('{') && key.endsWith('}'));
        auto back = ReadShoot(key);
        QVERIFY(back);
        QCOMPARE(back->shootName, s.shootName);
        QCOMPARE(back->rangeKey, s.rangeKey);
        QCOMPARE(back->regionKey, s.regionKey);
        QCOMPARE(back->startDate, QDate(2024, 6, 5));
        QCOMPARE(back->endDate, QDate(2024, 6, 7));
        QCOMPARE(back->benches, QStringLiteral("12"));
        QCOMPARE(back->firstBench, QStringLiteral("3"));
        QCOMPARE(back->lastBench, QStringLiteral("12"));

        s.shootName = "Renamed";
        s.units = 1;
        QCOMPARE(SaveShoot(key, s), key);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Shoot"), 1);
        back = ReadShoot(key);
        QCOMPARE(back->shootName, QStringLiteral("Renamed"));
        QCOMPARE(back->units, 1);
        // A key with no shoot reads back as nothing.
        QVERIFY(!ReadShoot("{00000000-0000-0000-0000-000000000000}"));
    }

    void savingAShootThatIsGoneRaises()
    {
        test::ProgramFolder folder;
        const QString gone = addShoot("Gone");
        db::exec("DELETE FROM Shoot");
        int number = 0;
        try {
            // Saving to a key whose row was deleted raises NoCurrentRecord rather than inserting a
            // new shoot.
            SaveShoot(gone, validShoot());
        } catch (const AppError& e) {
            number = e.number();
        }
        QCOMPARE(number, int(err::NoCurrentRecord));
        QCOMPARE(countOf("SELECT COUNT(*) FROM Shoot"), 0);
    }

    // Two shoots built alike, so each count shows what went with Fling and what stayed with Other.
    void deletingAShootTakesWhatBelongsToIt()
    {
        test::ProgramFolder folder;
        const QString type = addAggType("100", "100 Yard");
        const QString shoot = addShoot("Fling");
        const QString other = addShoot("Other");
        const QString agg = addAgg(shoot, type);
        const QString kept = addAgg(other, type);
        registerIn(agg, addShooter("One"));
        registerIn(kept, addShooter("Two"));
        AddComboAggMember(CreateComboAgg(shoot, "Grand"), agg);
        AddComboAggMember(CreateComboAgg(other, "Grand"), kept);

        DeleteShoot(shoot);
        QVERIFY(!ReadShoot(shoot));
        QVERIFY(ReadShoot(other));
        QCOMPARE(countOf("SELECT COUNT(*) FROM Agg"), 1);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches WHERE gAggKey = ?", {kept}), 1);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches"), 1);
        QCOMPARE(ComboAggsOfShoot(shoot).size(), 0);
        QCOMPARE(countOf("SELECT COUNT(*) FROM ComboAgg_Agg"), 1);
        // A second delete of a shoot already gone neither raises nor touches the remaining shoot.
        DeleteShoot(shoot); // gone already: nothing happens
        QCOMPARE(countOf("SELECT COUNT(*) FROM Shoot"), 1);
    }

    // Choices come sorted by text, not by insertion order, and regions only for the given org; an
    // empty org key gives no regions.
    void choicesComeInTextOrder()
    {
        test::ProgramFolder folder;
        const QString eagle = addRange("Eagle Valley", 12);
        const QString sky = addRange("Big Sky", 20);
        const QString nbrsa = addOrg("NBRSA");
        const QString ibs = addOrg("IBS");
        const QString north = addRegion(nbrsa, "North");
        const QString east = addRegion(nbrsa, "East");
        const QString west = addRegion(ibs, "West");
        const QString lv = addAggType("LV1", "100 Yard Light Varmint");
        const QString hv = addAggType("HV1", "100 Yard Heavy Varmint");

        QCOMPARE(RangeChoices(), (QList<KeyedRow>{{"Big Sky", sky}, {"Eagle Valley", eagle}}));
        QCOMPARE(OrgChoices(), (QList<KeyedRow>{{"IBS", ibs}, {"NBRSA", nbrsa}}));
        QCOMPARE(RegionChoices(nbrsa), (QList<KeyedRow>{{"East", east}, {"North", north}}));
        QCOMPARE(RegionChoices(ibs), (QList<KeyedRow>{{"West", west}}));
        QVERIFY(RegionChoices(QString()).isEmpty());
        // The starting database brings agg types of its own.
        const QList<KeyedRow> types = AggTypeChoices();
        QCOMPARE(types.size(), countOf("SELECT COUNT(*) FROM AggType"));
        QVERIFY(types.contains(KeyedRow{"100 Yard Heavy Varmint", hv}));
        QVERIFY(types.contains(KeyedRow{"100 Yard Light Varmint", lv}));
        for (int i = 1; i < types.size(); ++i)
            QVERIFY2(types[i - 1].text.compare(types[i].text, Qt::CaseInsensitive) <= 0, qPrintable(types[i].text));
    }

    void aggGridRowsReadWhatWasWritten()
    {
        test::ProgramFolder folder;
        const QString lv = addAggType("LV1", "100 Yard Light Varmint", 100, 5);
        const QString hv = addAggType("HV1", "200 Yard Heavy Varmint", 200, 10);
        const QString shoot = addShoot("Fling");
        addAgg(addShoot("Other"), lv);
        // AggFields holds the type key, date, match count text and warmup flag; the later-dated
        // agg is inserted first so the grid's date order can be seen.
        const QString late = InsertAgg(shoot, AggFields{hv, QDate(2024, 6, 7), "8", true});
        const QString early = InsertAgg(shoot, AggFields{lv, QDate(2024, 6, 5), "5", false});

        Recordset rs;
        // Columns come in this fixed order, and Other's agg is left out, giving 2 rows.
        OpenShootAggs(rs, shoot);
        QStringList columns;
        for (int i = 0; i < rs.fieldCount(); ++i)
            columns << rs.field(i).name;
        QCOMPARE(columns, (QStringList{"gAggKey", "gShootKey", "gAggTypeKey", "AggDate", "Description", "Distance",
                                       "Shots", "MatchCount", "Warmup"}));
        QCOMPARE(rs.recordCount(), 2);
        AggRow row = AggFromRow(rs); // by date: the early one first
        QCOMPARE(row.aggKey, early);
        QCOMPARE(row.description, QStringLiteral("100 Yard Light Varmint"));
        QCOMPARE(row.agg.aggTypeKey, lv);
        QCOMPARE(row.agg.aggDate, QDate(2024, 6, 5));
        QCOMPARE(row.agg.matchCount, QStringLiteral("5"));
        QVERIFY(!row.agg.warmup);
        rs.moveNext();
        row = AggFromRow(rs);
        QCOMPARE(row.aggKey, late);
        QCOMPARE(row.description, QStringLiteral("200 Yard Heavy Varmint"));
        QCOMPARE(row.agg.aggTypeKey, hv);
        QCOMPARE(row.agg.aggDate, QDate(2024, 6, 7));
        QCOMPARE(row.agg.matchCount, QStringLiteral("8"));
        QVERIFY(row.agg.warmup);
        rs.close();

        // An empty shoot key opens an empty recordset, at both bof and eof.
        OpenShootAggs(rs, QString());
        QVERIFY(rs.bof() && rs.eof());
    }

    void aggRules_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("matches");
        QTest::addColumn<QString>("title");
        QTest::addColumn<ShootField>("focus");
        QTest::addColumn<bool>("confirm");
        // Agg dates must lie from start to end inclusive; counts 0, 9, empty or a letter fail,
        // while 5 and 8 pass quietly and 1 and 6 pass but ask for confirmation.
        const QDate start(2024, 6, 5), end(2024, 6, 7);
        const ShootField none{}; // not looked at: the agg passes
        QTest::newRow("five") << "{T}" << start << "5" << QString() << none << false;
        QTest::newRow("eight on the end date") << "{T}" << end << "8" << QString() << none << false;
        QTest::newRow("six asks") << "{T}" << start << "6" << QString() << none << true;
        QTest::newRow("one asks") << "{T}" << start << "1" << QString() << none << true;
        QTest::newRow("no type") << "" << start << "5" << "Agg Type Required" << ShootField::AggType << false;
        QTest::newRow("day before start") << "{T}" << start.addDays(-1) << "5" << "Invalid Agg Date"
                                          << ShootField::AggDate << false;
        QTest::newRow("day after end") << "{T}" << end.addDays(1) << "5" << "Invalid Agg Date" << ShootField::AggDate
                                       << false;
        QTest::newRow("no count") << "{T}" << start << "" << "Invalid Match Count" << ShootField::MatchCount << false;
        QTest::newRow("zero") << "{T}" << start << "0" << "Invalid Match Count" << ShootField::MatchCount << false;
        QTest::newRow("nine") << "{T}" << start << "9" << "Invalid Match Count" << ShootField::MatchCount << false;
        QTest::newRow("pasted letter") << "{T}" << start << "x" << "Invalid Match Count" << ShootField::MatchCount
                                       << false;
    }
    void aggRules()
    {
        QFETCH(QString, type);
        QFETCH(QDate, date);
        QFETCH(QString, matches);
        QFETCH(QString, title);
        QFETCH(ShootField, focus);
        QFETCH(bool, confirm);
        AggFields a{type, date, matches, false};
        const auto failure = AggRuleFailure(a, QDate(2024, 6, 5), QDate(2024, 6, 7));
        if (title.isEmpty()) {
            QVERIFY(!failure);
            // Confirmation is looked at only once the agg has passed the rules.
            QCOMPARE(MatchCountNeedsConfirmation(matches), confirm);
        } else {
            QVERIFY(failure);
            QCOMPARE(failure->title, title);
            QCOMPARE(failure->focus, focus);
        }
    }

    void matchCountQuestionText()
    {
        // The typed count is placed in the question, with \r\n line breaks.
        QCOMPARE(MatchCountQuestion("6"),
                 QStringLiteral("You have entered 6 for the number of matches in this agg.\r\nThe normal number of "
                                "matches is either 5 or 8.\r\n\r\nAre you sure you have entered the correct number of "
                                "matches?"));
    }

    void newAggGetsOneRowPerRegisteredShooter()
    {
        test::ProgramFolder folder;
        const QString type = addAggType("100", "100 Yard Light Varmint");
        const QString shoot = addShoot("Fling");
        const QString other = addShoot("Other shoot");
        const QString first = addAgg(shoot, type);
        const QString second = addAgg(shoot, type, "2024-06-06");
        QStringList shooters;
        // Ten shooters each registered in both aggs with flag group i % 3, so shooter 4 is in
        // group 1.
        for (int i = 0; i < 10; ++i) {
            shooters << addShooter(QStringLiteral("Shooter%1").arg(i));
            registerIn(first, shooters.last(), i % 3);
            registerIn(second, shooters.last(), i % 3);
        }
        // Every existing row gets a nonzero number and agg, so blank values in the new agg's rows
        // show those values are not copied.
        db::exec("UPDATE Matches SET CompetitorNumber = 101, Agg = 0.25");
        // A shooter of another shoot is not registered here.
        registerIn(addAgg(other, type), addShooter("Elsewhere"));
        // A shooter whose flag group differs between aggs still gets one row.
        db::exec("UPDATE Matches SET FlagRotation = 7 WHERE gAggKey = ? AND gShooterKey = ?", {second, shooters[0]});

        // Twenty existing rows for ten shooters give 10 new rows, one per distinct shooter of this
        // shoot; the shooter of Other gets none.
        const QString added = InsertAgg(shoot, AggFields{type, QDate(2024, 6, 7), "8", true});
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches WHERE gAggKey = ?", {added}), 10);
        QCOMPARE(countOf("SELECT COUNT(DISTINCT gShooterKey) FROM Matches WHERE gAggKey = ?", {added}), 10);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches WHERE gAggKey = ? AND (CompetitorNumber <> 0 OR Agg <> 0 "
                       "OR Match1 IS NOT NULL OR DQ <> 0 OR Exclude <> 0)",
                       {added}),
                 0);
        // countOf reads a single value here: the flag group copied for the shooter, 1 for shooter
        // 4, and 7 for shooter 0, whose groups differ between the two aggs.
        QCOMPARE(countOf("SELECT FlagRotation FROM Matches WHERE gAggKey = ? AND gShooterKey = ?", {added, shooters[4]}),
                 1);
        QCOMPARE(countOf("SELECT FlagRotation FROM Matches WHERE gAggKey = ? AND gShooterKey = ?", {added, shooters[0]}),
                 7);
        QCOMPARE(countOf("SELECT MatchCount FROM Agg WHERE gAggKey = ?", {added}), 8);
        QCOMPARE(countOf("SELECT Warmup FROM Agg WHERE gAggKey = ?", {added}), 1);

        // Editing it later adds no rows.
        UpdateAgg(added, shoot, AggFields{type, QDate(2024, 6, 6), "5", false});
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches WHERE gAggKey = ?", {added}), 10);
        QCOMPARE(db::scalar("SELECT AggDate FROM Agg WHERE gAggKey = ?", {added}).toString(),
                 QStringLiteral("2024-06-06"));
    }

    void newAggWithoutShootersGetsNoRows()
    {
        test::ProgramFolder folder;
        const QString type = addAggType("200", "200 Yard");
        const QString shoot = addShoot("Empty");
        // With no one registered, the agg is still made and gets a key, and no Matches rows.
        const QString added = InsertAgg(shoot, AggFields{type, QDate(2024, 6, 5), "5", false});
        QVERIFY(!added.isEmpty());
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches"), 0);
    }

    void failedScoreRowsLeaveNoAgg()
    {
        test::ProgramFolder folder;
        const QString type = addAggType("100", "100 Yard");
        const QString shoot = addShoot("Fling");
        const QString first = addAgg(shoot, type);
        registerIn(first, addShooter("One"));
        // The temporary trigger aborts every insert into Matches, so InsertAgg fails while writing
        // score rows.
        db::exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Matches BEGIN SELECT RAISE(ABORT, 'refused'); END");
        bool threw = false;
        try {
            InsertAgg(shoot, AggFields{type, QDate(2024, 6, 5), "5", false});
        } catch (const AppError& e) {
            threw = true;
            QVERIFY(e.description().contains("refused"));
        }
        QVERIFY(threw);
        // Only the first agg is left, so the new Agg row was undone with its score rows, and no
        // transaction stays open.
        QCOMPARE(countOf("SELECT COUNT(*) FROM Agg WHERE gShootKey = ?", {shoot}), 1);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches"), 1);
        QCOMPARE(db::transactionDepth(), 0);
    }

    void deletingAnAggTakesItsRows()
    {
        test::ProgramFolder folder;
        const QString type = addAggType("100", "100 Yard");
        const QString shoot = addShoot("Fling");
        const QString a = addAgg(shoot, type);
        const QString b = addAgg(shoot, type);
        registerIn(a, addShooter("One"));
        registerIn(b, addShooter("Two"));
        // Deleting agg a takes its one Matches row and leaves b's.
        DeleteAgg(a);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Agg"), 1);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches"), 1);
    }

    void comboAggMembersInAndOut()
    {
        test::ProgramFolder folder;
        const QString lv = addAggType("LV1", "100 Yard Light Varmint");
        const QString hv = addAggType("HV1", "100 Yard Heavy Varmint");
        const QString shoot = addShoot("Fling");
        const QString other = addShoot("Other");
        const QString a1 = addAgg(shoot, lv);
        // Same type gives the same text, so rows of these lists are told apart by key.
        const QString a2 = addAgg(shoot, lv, "2024-06-06"); // same type: same text, own key
        const QString a3 = addAgg(shoot, hv);
        addAgg(other, hv);
        QVERIFY(!ShootHasComboAggs(shoot));

        const QString grand = CreateComboAgg(shoot, "Grand LV");
        QCOMPARE(grand.size(), 38);
        QVERIFY(ShootHasComboAggs(shoot));
        QVERIFY(!ShootHasComboAggs(other));
        QCOMPARE(ComboAggsOfShoot(shoot), (QList<KeyedRow>{{"Grand LV", grand}}));
        QVERIFY(ComboAggMembers(shoot, grand).isEmpty());
        // Offered components are this shoot's three aggs; Other's agg is not offered.
        QCOMPARE(AvailableComboAggComponents(shoot, grand).size(), 3);

        AddComboAggMember(grand, a2);
        QCOMPARE(ComboAggMembers(shoot, grand), (QList<KeyedRow>{{"100 Yard Light Varmint", a2}}));
        // An agg that is a member is no longer offered, leaving a1 and a3.
        const auto available = AvailableComboAggComponents(shoot, grand);
        QCOMPARE(available.size(), 2);
        QVERIFY(available.contains(KeyedRow{"100 Yard Light Varmint", a1}));
        QVERIFY(available.contains(KeyedRow{"100 Yard Heavy Varmint", a3}));

        // An agg may belong to another combination agg too.
        const QString two = CreateComboAgg(shoot, "O'Brien's two-gun");
        AddComboAggMember(two, a2);
        AddComboAggMember(two, a3);
        QCOMPARE(ComboAggMembers(shoot, two).size(), 2);
        QCOMPARE(ComboAggsOfShoot(shoot).size(), 2);
        // Combination aggs are listed by name, so "Grand LV" comes before the name with the
        // apostrophe, which is kept intact.
        QCOMPARE(ComboAggsOfShoot(shoot).at(1).text, QStringLiteral("O'Brien's two-gun"));

        RemoveComboAggMember(two, a2);
        QCOMPARE(ComboAggMembers(shoot, two), (QList<KeyedRow>{{"100 Yard Heavy Varmint", a3}}));
        QCOMPARE(ComboAggMembers(shoot, grand).size(), 1);

        // An empty name is accepted and stored.
        RenameComboAgg(grand, "");
        QCOMPARE(ComboAggsOfShoot(shoot).at(0).text, QString());

        db::exec("INSERT INTO Equipment (gShooterKey, gComboAggKey, \"Action\") VALUES (?, ?, 'Stiller')",
                 {addShooter("Gear"), two});
        // Deleting a combination agg takes its member links and the Equipment rows naming it, but
        // leaves all three aggs.
        DeleteComboAgg(two);
        QCOMPARE(ComboAggsOfShoot(shoot).size(), 1);
        QCOMPARE(countOf("SELECT COUNT(*) FROM ComboAgg_Agg WHERE gComboAggKey = ?", {two}), 0);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Equipment"), 0);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Agg WHERE gShootKey = ?", {shoot}), 3);
        DeleteComboAgg(grand);
        QVERIFY(!ShootHasComboAggs(shoot));
    }

    void shootHasBeenScored()
    {
        test::ProgramFolder folder;
        test::MessageScope msgs;
        const QString type = addAggType("100", "100 Yard");
        const QString shoot = addShoot("Fling");
        // Scored means some Matches row of the shoot's aggs has a nonzero Agg; no aggs, no rows
        // and rows at 0 all answer false.
        QVERIFY(!ShootHasBeenScored(shoot)); // no aggs
        const QString a = addAgg(shoot, type);
        const QString b = addAgg(shoot, type);
        QVERIFY(!ShootHasBeenScored(shoot)); // aggs without rows
        registerIn(a, addShooter("One"));
        registerIn(b, addShooter("Two"));
        QVERIFY(!ShootHasBeenScored(shoot)); // rows with agg 0
        QVERIFY(!AggScored(b));
        db::exec("UPDATE Matches SET Agg = 0.1975 WHERE gAggKey = ?", {b});
        QVERIFY(AggScored(b));
        QVERIFY(!AggScored(a));
        QVERIFY(ShootHasBeenScored(shoot)); // the second agg decides
        QVERIFY(!ShootHasBeenScored(addShoot("Other")));
        QVERIFY(msgs->shown.isEmpty());

        // With Matches gone the check answers false and reports an Application Error whose prompt
        // names AggScored, rather than raising.
        db::exec("DROP TABLE Matches");
        QVERIFY(!ShootHasBeenScored(shoot));
        QVERIFY(msgs->anyTitled("Application Error"));
        QVERIFY(msgs->shown.first().prompt.startsWith("Error in Module modVorlane Procedure AggScored"));
    }
};

QTEST_GUILESS_MAIN(TestShootData)
#include "tst_shootdata.moc"
