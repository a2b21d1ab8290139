/*
 * Checks the shooter data layer against a database fixture: InsertShooter, UpdateShooter,
 * LoadShooter and DeleteShooter write and read a shooter row together with its ShooterAddress row,
 * and the membership helpers manage Shooter_Org rows. Values go in as BoxTexts pairs of column
 * name and text, and refused values surface as AppError carrying an err number. After each call
 * the tests count rows with test::rowCount, so they also prove what a failed call leaves behind.
 * The search SQL, BuildFullName and the organisation picker's query are checked through their
 * outputs.
 */
#include "platform/apperror.h"
#include "platform/connection.h"
#include "setup/shooterdata.h"
#include "shooterfixture.h"
#include "testsupport.h"

#include <QTest>

using namespace vl;
using namespace vl::shooterdata;

namespace {

// True for the three whole-number column types; the helpers below treat every other type as text,
// choosing their sample values and skipping width checks by this.
bool isWholeNumber(DataType t)
{
    return t == DataType::SmallInt || t == DataType::Integer || t == DataType::BigInt;
}

// A text of exactly n characters made of the given pieces.
QString fill(int n, const QString& pieces)
{
    // Repeats the pieces until there are at least n characters, then cuts the surplus: fill(6,
    // "é'x ") grows to 8 characters and keeps "é'x é'". For n of zero or less the loop never runs
    // and an empty text comes back.
    QString s;
    while (s.size() < n)
        s += pieces;
    return s.left(n);
}

// Every column of the joined row with a value that exercises it.
BoxTexts everyField(const QString& flavour)
{
    BoxTexts texts;
    // Builds one pair per column that ShooterFields reports. Whole-number columns get the largest
    // 32-bit value for "longest" and 1234 otherwise. Text columns get an apostrophe or accented
    // sample followed by the column name, or, for "longest", the fill pattern up to the column's
    // width, or 300 characters when it reports no width (definedSize 0).
    for (const FieldInfo& f : ShooterFields()) {
        QString v;
        if (isWholeNumber(f.type))
            v = flavour == QLatin1String("longest") ? QStringLiteral("2147483647") : QStringLiteral("1234");
        else if (flavour == QLatin1String("apostrophes"))
            v = QStringLiteral("O'Neil's ''") + f.name;
        else if (flavour == QLatin1String("accents"))
            v = QStringLiteral("Ångström Müller-Çelik ") + f.name;
        else // longest: as many characters as the column holds
            v = fill(f.definedSize > 0 ? f.definedSize : 300, QStringLiteral("é'x "));
        // A sample with the column name appended can exceed a narrow column, so each one is cut to
        // the width; a column without a width keeps the whole text.
        if (f.definedSize > 0)
            v = v.left(f.definedSize);
        texts.append({f.name, v});
    }
    return texts;
}

} // namespace

class TestShooterData : public test::ShooterFolderTest {
    Q_OBJECT
private slots:
    void keyIsMadeByTheProgram()
    {
        // Two shooters with identical names must still get distinct keys, so the key cannot be
        // derived from the names. The key has the form of a braced GUID in upper-case hex, and
        // test::addShooter leaves exactly one address row under it.
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        const QString b = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        QVERIFY(a != b);
        static const QRegularExpression form(
            QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
        QVERIFY(form.match(a).hasMatch());
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress"), QStringLiteral("gShooterKey = ?"), {a}), 1);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("flavour");
        QTest::newRow("apostrophes") << QStringLiteral("apostrophes");
        QTest::newRow("accented letters") << QStringLiteral("accents");
        QTest::newRow("longest values") << QStringLiteral("longest");
    }
    void roundTrip()
    {
        QFETCH(QString, flavour);
        const BoxTexts texts = everyField(flavour);
        const QString key = InsertShooter(texts);
        // Reads the row back by key, requires the address part to be present, then compares every
        // column's text exactly, so any quoting, truncation or encoding change in the write shows
        // up as a mismatch.
        auto check = [&](const BoxTexts& expected) {
            const auto row = LoadShooter(key);
            QVERIFY(row);
            QCOMPARE(row->key, key);
            QVERIFY(row->hasAddress);
            for (const auto& [column, text] : expected)
                QCOMPARE(row->text(column), text);
        };
        check(texts);
        // QVERIFY and QCOMPARE inside the lambda return only from the lambda, so the test checks
        // currentTestFailed here to stop before the update half runs on a load that already
        // failed.
        if (QTest::currentTestFailed())
            return;

        // The same values written over a shooter that held others.
        const QString other = test::addShooter(QStringLiteral("x"), QStringLiteral("y"));
        UpdateShooter(other, texts);
        const auto row = LoadShooter(other);
        QVERIFY(row);
        for (const auto& [column, text] : texts)
            QCOMPARE(row->text(column), text);
        // Two rows in each table after the update show that UpdateShooter rewrote other's rows in
        // place, adding neither a second shooter nor a second address row.
        QCOMPARE(test::rowCount(QStringLiteral("Shooter")), 2);
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress")), 2);
    }

    void emptyTextIsStoredAsNull()
    {
        // Empty texts are given both at insert (City, SSId) and at update (MiddleName, zip), in
        // columns of both tables, so each path is seen to write Null instead of an empty string.
        const QString key = InsertShooter({{QStringLiteral("LastName"), QStringLiteral("Kestrel")},
                                           {QStringLiteral("FirstName"), QStringLiteral("Amos")},
                                           {QStringLiteral("City"), QString()},
                                           {QStringLiteral("SSId"), QString()}});
        UpdateShooter(key, {{QStringLiteral("MiddleName"), QString()}, {QStringLiteral("zip"), QString()}});
        // FirstName = 'Amos' ties the count to the row just written, so a match on the Null
        // columns alone cannot pass.
        QCOMPARE(test::rowCount(QStringLiteral("Shooter"),
                                QStringLiteral("MiddleName IS NULL AND SSId IS NULL AND FirstName = 'Amos'")),
                 1);
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress"), QStringLiteral("City IS NULL AND Zip IS NULL")), 1);
    }

    void refusedValue_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        // Each row names a column, a text it must refuse and the expected err number: a letter in
        // a whole number, one past the largest 32-bit value (2147483648), and texts longer than
        // the column.
        QTest::newRow("letters in SSId") << "SSId" << "12a" << int(err::TypeMismatch);
        QTest::newRow("SSId too large") << "SSId" << "2147483648" << int(err::Overflow);
        QTest::newRow("KelvoId too long") << "KelvoId" << QString(21, QLatin1Char('k')) << int(err::FieldTooLong);
        QTest::newRow("address too long") << "City" << QString(5000, QLatin1Char('c')) << int(err::FieldTooLong);
    }
    // A new shooter's failed save leaves no row; the corrected save stores
    // exactly one shooter and one address row.
    void refusedValue()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(int, number);
        const FieldInfo* f = FindShooterField(column);
        QVERIFY(f);
        // A text column with no width accepts any length, so an over-length row for it would prove
        // nothing and the case is skipped.
        if (!isWholeNumber(f->type) && f->definedSize == 0)
            QSKIP("the column has no width limit");
        BoxTexts texts{{QStringLiteral("LastName"), QStringLiteral("Kestrel")},
                       {QStringLiteral("FirstName"), QStringLiteral("Amos")},
                       {column, text}};
        try {
            InsertShooter(texts);
            QFAIL("the value was taken");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), number);
        }
        QCOMPARE(test::rowCount(QStringLiteral("Shooter")), 0);
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress")), 0);

        // Corrected, it is stored once.
        texts.last().second = QStringLiteral("7");
        const QString key = InsertShooter(texts);
        QCOMPARE(test::rowCount(QStringLiteral("Shooter")), 1);
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress")), 1);
        QCOMPARE(LoadShooter(key)->text(QStringLiteral("LastName")), QStringLiteral("Kestrel"));

        // An update that is refused changes neither table.
        const BoxTexts bad{{QStringLiteral("Zip"), QStringLiteral("74101")},
                           {QStringLiteral("LastName"), QStringLiteral("Changed")},
                           {column, text}};
        // The refused column comes after Zip and LastName, which belong to different tables. The
        // checks below show that neither earlier value was kept, so a refused update writes
        // nothing at all. Zip reads empty because the insert never set it.
        QVERIFY_THROWS_EXCEPTION(AppError, UpdateShooter(key, bad));
        const auto row = LoadShooter(key);
        QCOMPARE(row->text(QStringLiteral("LastName")), QStringLiteral("Kestrel"));
        QCOMPARE(row->text(QStringLiteral("Zip")), QString());
        QCOMPARE(row->text(column), QStringLiteral("7"));
    }

    void extremeNumbersAreTaken()
    {
        // Both ends of the 32-bit range are accepted, through insert and through update, and read
        // back as the same text.
        const QString key = InsertShooter({{QStringLiteral("LastName"), QStringLiteral("K")},
                                           {QStringLiteral("SSId"), QStringLiteral("-2147483648")}});
        QCOMPARE(LoadShooter(key)->text(QStringLiteral("SSId")), QStringLiteral("-2147483648"));
        UpdateShooter(key, {{QStringLiteral("SSId"), QStringLiteral("2147483647")}});
        QCOMPARE(LoadShooter(key)->text(QStringLiteral("SSId")), QStringLiteral("2147483647"));
    }

    void shooterWithoutAddressRow()
    {
        const QString key = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        // With every address row gone, LoadShooter still returns the shooter, with hasAddress
        // false and the address columns read as empty texts.
        db::exec(QStringLiteral("DELETE FROM ShooterAddress"));
        auto row = LoadShooter(key);
        QVERIFY(row);
        QVERIFY(!row->hasAddress);
        QCOMPARE(row->text(QStringLiteral("FirstName")), QStringLiteral("Amos"));
        QCOMPARE(row->text(QStringLiteral("City")), QString());
        // Saving his address gives him his address row again.
        UpdateShooter(key, {{QStringLiteral("City"), QStringLiteral("Tulsa")}});
        row = LoadShooter(key);
        QVERIFY(row->hasAddress);
        QCOMPARE(row->text(QStringLiteral("City")), QStringLiteral("Tulsa"));
        // A count of one shows the address row was created once for this shooter, not appended
        // beside another.
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress")), 1);
    }

    void missingShooter()
    {
        // No shooter is added in this test, so this well-formed key matches no row: LoadShooter
        // returns an empty result and UpdateShooter throws NoCurrentRecord.
        QVERIFY(!LoadShooter(QStringLiteral("{00000000-0000-0000-0000-000000000000}")));
        try {
            UpdateShooter(QStringLiteral("{00000000-0000-0000-0000-000000000000}"),
                          {{QStringLiteral("City"), QStringLiteral("x")}});
            QFAIL("a missing shooter was updated");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), err::NoCurrentRecord);
        }
        // The refused update did not insert an address row for the missing key.
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress")), 0);
    }

    void deleteRemovesOnlyThatShooter()
    {
        const QString org = test::addOrg(QStringLiteral("{O1}"), QStringLiteral("KELVO"), QStringLiteral("Kelvo"));
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        const QString b = test::addShooter(QStringLiteral("Bea"), QStringLiteral("Wren"));
        AddMembership(a, org);
        AddMembership(b, org);
        // DeleteShooter returns the number of shooters removed: 1 here, and 0 on the second call
        // for the same key, which does not throw. Its address and membership rows go with it,
        // while b's stay.
        QCOMPARE(DeleteShooter(a), 1);
        QVERIFY(!LoadShooter(a));
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress"), QStringLiteral("gShooterKey = ?"), {a}), 0);
        QCOMPARE(test::rowCount(QStringLiteral("Shooter_Org"), QStringLiteral("gShooterKey = ?"), {a}), 0);
        QVERIFY(LoadShooter(b));
        QCOMPARE(test::rowCount(QStringLiteral("ShooterAddress"), QStringLiteral("gShooterKey = ?"), {b}), 1);
        QCOMPARE(test::rowCount(QStringLiteral("Shooter_Org"), QStringLiteral("gShooterKey = ?"), {b}), 1);
        QCOMPARE(DeleteShooter(a), 0);
    }

    // The search offers every shooter with an address row, by last, first
    // and middle name and city, each known by his key.
    void searchListsShootersInNameOrder()
    {
        auto add = [](const char* first, const char* middle, const char* last, const char* city) {
            return InsertShooter({{QStringLiteral("FirstName"), QString::fromUtf8(first)},
                                  {QStringLiteral("MiddleName"), QString::fromUtf8(middle)},
                                  {QStringLiteral("LastName"), QString::fromUtf8(last)},
                                  {QStringLiteral("City"), QString::fromUtf8(city)}});
        };
        const QString bea = add("Bea", "", "Kestrel", "Ames");
        const QString amosBTulsa = add("Amos", "B", "Kestrel", "Tulsa");
        const QString amosAZion = add("Amos", "A", "Kestrel", "Zion");
        const QString noAddress = add("Carl", "", "Adler", "Reno");
        const QString amosAAmes = add("Amos", "A", "Kestrel", "Ames");
        const QString zed = add("Zed", "", "Wren", "Ames");
        // By last name Carl Adler would sort first, so deleting only his address row tests that
        // shooters without one are left out. Among the Kestrels, Amos A of Ames precedes Amos A of
        // Zion by city, both precede Amos B by middle name, and Bea follows all the Amos rows by
        // first name.
        db::exec(QStringLiteral("DELETE FROM ShooterAddress WHERE gShooterKey = ?"), {noAddress});

        Recordset rs;
        // A static cursor is opened so that moveFirst can go back after the loop has read to the
        // end.
        rs.open(ShooterSearchSql(), {}, CursorType::Static, LockType::ReadOnly);
        QStringList keys;
        for (; !rs.eof(); rs.moveNext())
            keys << rs.text(ShooterSearchKey());
        QCOMPARE(keys, (QStringList{amosAAmes, amosAZion, amosBTulsa, bea, zed}));
        // Both tables' columns are there for the picker's list.
        rs.moveFirst();
        QCOMPARE(rs.text(QStringLiteral("City")), QStringLiteral("Ames"));
        QCOMPARE(rs.text(QStringLiteral("FirstName")), QStringLiteral("Amos"));
    }

    void fullName_data()
    {
        // The expected texts show the layout: first, nickname, middle, last and suffix joined by
        // single spaces, with an empty part still leaving its space, so a first name alone gives
        // "amos" and four spaces. Every part except the nickname is trimmed, and some suffixes
        // (Jr., sr., iv) are kept while Esq and 2nd become empty.
        QTest::addColumn<QStringList>("parts"); // first, middle, last, suffix, nick
        QTest::addColumn<QString>("expected");
        QTest::newRow("every part") << QStringList{"Amos", "Bram", "Kestrel", "Jr.", "Ace"}
                                    << "Amos Ace Bram Kestrel Jr.";
        QTest::newRow("first only") << QStringList{"amos", "", "", "", ""} << "amos    ";
        QTest::newRow("first and last") << QStringList{"Amos", "", "Kestrel", "", ""} << "Amos   Kestrel ";
        QTest::newRow("parts trimmed, nickname not") << QStringList{" Amos ", " B ", " K ", " sr. ", " Ace "}
                                                     << "Amos  Ace  B K sr.";
        QTest::newRow("suffix not shown") << QStringList{"A", "", "K", "Esq", ""} << "A   K ";
        QTest::newRow("suffix IV") << QStringList{"A", "", "K", "iv", ""} << "A   K iv";
        QTest::newRow("suffix 2nd") << QStringList{"A", "", "K", "2nd", ""} << "A   K ";
    }
    void fullName()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, expected);
        QCOMPARE(BuildFullName(parts[0], parts[1], parts[2], parts[3], parts[4]), expected);
    }

    void membershipLifecycle()
    {
        const QString kelvo = test::addOrg(QStringLiteral("{O1}"), QStringLiteral("KELVO"), QStringLiteral("Kelvo"));
        const QString nbrsa = test::addOrg(QStringLiteral("{O2}"), QStringLiteral("NBRSA"), QStringLiteral("Nat"));
        const QString east = test::addRegion(QStringLiteral("{R1}"), kelvo, QStringLiteral("East"),
                                             QStringLiteral("Eastern region"));
        const QString a = test::addShooter(QStringLiteral("Amos"), QStringLiteral("Kestrel"));
        const QString b = test::addShooter(QStringLiteral("Bea"), QStringLiteral("Wren"));

        // OrgsNotMemberSql is given the shooter's key and the same key is also bound as its
        // parameter. The keys are sorted because the query's order is not what is being tested.
        auto orgsOffered = [&](const QString& shooter) {
            QStringList keys = test::rowTexts(
                OrgsNotMemberSql(shooter), [](const QSqlQuery& q) { return q.value(QStringLiteral("gOrgKey")).toString(); },
                {shooter});
            keys.sort();
            return keys;
        };
        QCOMPARE(orgsOffered(a), (QStringList{kelvo, nbrsa}));
        // Only a record key enters the picker's query.
        QVERIFY_THROWS_EXCEPTION(AppError, OrgsNotMemberSql(QStringLiteral("{x' OR '1'='1}")));

        // Add: the row exists with its two keys only.
        AddMembership(a, kelvo);
        QVERIFY(MembershipExists(a, kelvo));
        auto m = LoadMembership(a, kelvo);
        QVERIFY(m);
        // A new membership carries only its two keys: region, IdNo, MemberType and expiration are
        // all empty, and the org drops out of a's offered list but not out of b's.
        QVERIFY(m->regionKey.isEmpty() && m->idNo.isEmpty() && m->memberType.isEmpty());
        QVERIFY(!m->expirationDate.isValid());
        QCOMPARE(orgsOffered(a), QStringList{nbrsa});
        QCOMPARE(orgsOffered(b), (QStringList{kelvo, nbrsa}));

        // Listed with an empty region.
        {
            QSqlQuery q = db::exec(MembershipsSql(), {a});
            QVERIFY(q.next());
            QCOMPARE(q.value(QStringLiteral("Abbrev")).toString(), QStringLiteral("KELVO"));
            // With no region the joined RegionName comes back Null, yet the membership is still
            // listed, so the region join does not drop memberships that lack one.
            QVERIFY(q.value(QStringLiteral("RegionName")).isNull());
            QVERIFY(!q.next());
        }

        // Edit.
        SaveMembership(a, kelvo, {east, QStringLiteral("K-0'1"), QStringLiteral("Life"), QDate(2024, 3, 5)});
        m = LoadMembership(a, kelvo);
        QCOMPARE(m->regionKey, east);
        QCOMPARE(m->idNo, QStringLiteral("K-0'1"));
        QCOMPARE(m->memberType, QStringLiteral("Life"));
        QCOMPARE(m->expirationDate, QDate(2024, 3, 5));
        // ExpirationText puts the month first, then the day, both zero-padded, then the four-digit
        // year.
        QCOMPARE(ExpirationText(m->expirationDate), QStringLiteral("03/05/2024"));
        QCOMPARE(ShooterRegionKey(a, kelvo), east);
        {
            QSqlQuery q = db::exec(MembershipsSql(), {a});
            QVERIFY(q.next());
            QCOMPARE(q.value(QStringLiteral("RegionName")).toString(), QStringLiteral("East"));
            QCOMPARE(q.value(QStringLiteral("IdNo")).toString(), QStringLiteral("K-0'1"));
        }
        // Emptied boxes store Null.
        SaveMembership(a, kelvo, {east, {}, {}, {}});
        QCOMPARE(test::rowCount(QStringLiteral("Shooter_Org"),
                                QStringLiteral("IdNo IS NULL AND MemberType IS NULL AND ExpirationDate IS NULL")),
                 1);

        // Remove (the cancel of an add is the same delete).
        AddMembership(b, kelvo);
        QCOMPARE(RemoveMembership(a, kelvo), 1);
        QVERIFY(!MembershipExists(a, kelvo));
        QVERIFY(MembershipExists(b, kelvo));
        QVERIFY(!LoadMembership(a, kelvo));
        QVERIFY(ShooterRegionKey(a, kelvo).isEmpty());
        // Once the row is gone, SaveMembership throws instead of creating one, and the only
        // Shooter_Org row left is b's.
        QVERIFY_THROWS_EXCEPTION(AppError, SaveMembership(a, kelvo, {}));
        QCOMPARE(test::rowCount(QStringLiteral("Shooter_Org")), 1);
    }
};

QTEST_GUILESS_MAIN(TestShooterData)
#include "tst_shooterdata.moc"
