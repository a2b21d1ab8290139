// The recordset layer against a small database made for each test.
#include "platform/connection.h"
#include "platform/recordset.h"
#include "testsupport.h"

#include <QSqlError>
#include <QtTest>
#include <ctime>
#include <sqlite3.h>

using namespace vl;
using vl::test::countOf;

namespace {

using Fixture = test::ScratchDatabase;

// A scratch database with two clubs and five shooters of all sorts.
struct ShooterDatabase : Fixture {
    // Builds the tables the Shooter tests share. LastName is TEXT(20) with a CHECK of at most 20
    // characters, which the recordset reports as definedSize 20. The five rows cover a straight
    // and a typographic apostrophe, a percent sign in a name, a Null first name, a Null age and
    // join date, a join date with a time, and a shooter without a club. Two shooters are aged 31
    // and keep rowid order, {S2} before {S4}, under stable sorts.
    ShooterDatabase()
    {
        run("CREATE TABLE Shooter (gShooterKey TEXT(38) PRIMARY KEY NOT NULL, LastName TEXT(20) NOT NULL "
            "CHECK (length(LastName) <= 20), FirstName TEXT(20), Age SMALLINT, Joined DATETIME, Active BOOLEAN, "
            "gClubKey TEXT(38))");
        run("CREATE TABLE Club (gClubKey TEXT(38) PRIMARY KEY NOT NULL, ClubName TEXT(30))");
        run("INSERT INTO Club VALUES ('{C1}', 'North'), ('{C2}', 'South')");
        run("INSERT INTO Shooter VALUES "
            "('{S1}', 'O''Brien', 'Pat', 40, '2024-03-05', 1, '{C1}'),"
            "('{S2}', 'Smith', NULL, 31, '2023-01-02 10:30:00', 0, '{C2}'),"
            "('{S3}', 'Obi%', 'Ann', NULL, NULL, 1, '{C1}'),"
            "('{S4}', 'Adams', 'Lee', 31, '2024-03-05', 0, NULL),"
            "('{S5}', 'o’neil', 'Kim', 22, '2022-07-01', 1, '{C2}')");
    }
};

// Reads one column of every row into a list, with <null> standing for Null, starting at the first
// row and ending at EOF. The recordset is left at EOF, so callers that go on reading must move
// first. The moveFirst is skipped when recordCount reports no rows.
QStringList column(Recordset& rs, const QString& name)
{
    QStringList out;
    if (rs.recordCount() != 0)
        rs.moveFirst();
    while (!rs.eof()) {
        out << (rs.isNull(name) ? QStringLiteral("<null>") : rs.text(name));
        rs.moveNext();
    }
    return out;
}

} // namespace

// QtTest runs each private slot as a test in the order declared, and each _data slot feeds rows to
// the slot of the same name.
class TestRecordset : public QObject {
    Q_OBJECT
private slots:
    void bofEofAndMoves();
    void forwardOnly();
    void filterTerms_data();
    void filterTerms();
    void textTermsAtTheFirstCharacter();
    void sortNullsAndStability();
    void findForward();
    void orderAsTheDatabaseSorts();
    void rowsHeldInMemory();
    void repeatedTextsReadAsStored();
    void bookmarksSurviveRequery();
    void snapshotLeavesNoStatement();
    void keysetUpdateWithoutKeyColumn();
    void joinUpdateAndDelete();
    void insertReadsBackDefaultsAndKeys();
    void refusedValues_data();
    void refusedValues();
    void keyColumnTakesTheBracedText();
    void failedInsertThenCorrectedStoresOneRow();
    void failedUpdateKeepsPending();
    void metadata_data();
    void metadata();
    void duplicateJoinNames();
    void expressionTypes();
    void disconnected();
    void errorsCarryNoSqlOrValues();
    void keptRecordsetDoesNotHoldTheFileOpen();
    void defaultText_data();
    void defaultText();
    void datesReadTheSameInEveryZone_data();
    void datesReadTheSameInEveryZone();

private:
    // This is not a slot, so QtTest never runs it on its own; it runs only inside
    // datesReadTheSameInEveryZone, after that slot has set the zone.
    void datesInZone();

private slots:
};

void TestRecordset::bofEofAndMoves()
{
    ShooterDatabase fx;
    QVERIFY(fx.ok());
    Recordset rs;
    // Age > 100 matches no row, so BOF and EOF hold together and the position is 0.
    rs.open(QStringLiteral("SELECT LastName FROM Shooter WHERE Age > ?"), {100});
    QVERIFY(rs.bof() && rs.eof());
    QCOMPARE(rs.recordCount(), 0);
    QCOMPARE(rs.absolutePosition(), 0);
    rs.moveFirst(); // allowed on an empty set
    QVERIFY(rs.bof() && rs.eof());
    // With no current row, reading a value throws.
    QVERIFY_THROWS_EXCEPTION(AppError, rs.value(0));

    // Compared case-blind over ASCII, the order is {S4}, {S1}, {S3}, {S5}, {S2}. The straight
    // apostrophe sorts before letters, and the typographic one, being outside ASCII, sorts after
    // them.
    rs.open(QStringLiteral("SELECT LastName FROM Shooter ORDER BY LastName COLLATE NOCASE"));
    QVERIFY(!rs.bof() && !rs.eof());
    QCOMPARE(rs.recordCount(), 5);
    // Field lookup by name is case-blind.
    QCOMPARE(rs.text(QStringLiteral("lastname")), QStringLiteral("Adams"));
    QCOMPARE(rs.absolutePosition(), 1);
    rs.moveLast();
    QCOMPARE(rs.absolutePosition(), 5);
    rs.moveNext();
    QVERIFY(rs.eof() && !rs.bof());
    // Past the last row EOF holds but BOF does not, and the position reads 0, just as on an empty
    // set.
    QCOMPARE(rs.absolutePosition(), 0);
    try {
        // A move beyond EOF throws NoCurrentRecord instead of staying put.
        rs.moveNext();
        QFAIL("moved past EOF");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), err::NoCurrentRecord);
    }
    // From EOF, movePrevious lands on the last row, position 5.
    rs.movePrevious();
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Smith"));
    // move is relative: from 5, -3 gives 2. From 2, -5 would reach -3, which stops at BOF without
    // an error, while movePrevious at BOF throws.
    rs.move(-3);
    QCOMPARE(rs.absolutePosition(), 2);
    rs.move(-5);
    QVERIFY(rs.bof() && !rs.eof());
    QVERIFY_THROWS_EXCEPTION(AppError, rs.movePrevious());
    // setAbsolutePosition counts from 1. Position 6 is past the five rows and throws, but move(10)
    // just stops at EOF.
    rs.setAbsolutePosition(3);
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Obi%"));
    QVERIFY_THROWS_EXCEPTION(AppError, rs.setAbsolutePosition(6));
    rs.move(10);
    QVERIFY(rs.eof());
}

void TestRecordset::forwardOnly()
{
    ShooterDatabase fx;
    Recordset rs;
    rs.open(QStringLiteral("SELECT LastName FROM Shooter ORDER BY LastName COLLATE NOCASE"), {}, CursorType::ForwardOnly);
    // A forward-only set gives -1 for its count instead of counting ahead.
    QCOMPARE(rs.recordCount(), -1);
    int n = 0;
    while (!rs.eof()) {
        ++n;
        rs.moveNext();
    }
    QCOMPARE(n, 5);
    // Going back is refused, and so is a write on this set opened with the default lock.
    QVERIFY_THROWS_EXCEPTION(AppError, rs.movePrevious());
    QVERIFY_THROWS_EXCEPTION(AppError, rs.setValue(0, QStringLiteral("x")));
}

void TestRecordset::filterTerms_data()
{
    // Each row gives the terms for setFilter and the LastName values left, listed in rowid order.
    QTest::addColumn<QList<FilterTerm>>("terms");
    QTest::addColumn<QStringList>("names");
    using T = FilterTerm;
    QTest::newRow("prefix, case-blind") << QList<T>{{QStringLiteral("LastName"), T::TextPrefix, QStringLiteral("ob")}}
                                        << QStringList{QStringLiteral("Obi%")};
    // Either apostrophe in the wanted text matches either apostrophe in the stored text, so a
    // straight one finds both {S1} and {S5}.
    QTest::newRow("straight apostrophe finds typographic")
        << QList<T>{{QStringLiteral("LastName"), T::TextPrefix, QStringLiteral("O'")}}
        << QStringList{QStringLiteral("O'Brien"), QStringLiteral("o’neil")};
    QTest::newRow("typographic apostrophe finds straight")
        << QList<T>{{QStringLiteral("LastName"), T::TextPrefix, QStringLiteral("o’b")}} << QStringList{QStringLiteral("O'Brien")};
    // The percent sign is matched as a character, not as a LIKE wildcard; in the same way, the
    // star in the next row finds nothing.
    QTest::newRow("wildcard is literal") << QList<T>{{QStringLiteral("LastName"), T::TextPrefix, QStringLiteral("Obi%")}}
                                         << QStringList{QStringLiteral("Obi%")};
    QTest::newRow("star is literal") << QList<T>{{QStringLiteral("LastName"), T::TextPrefix, QStringLiteral("O*")}}
                                     << QStringList{};
    QTest::newRow("number equals") << QList<T>{{QStringLiteral("Age"), T::NumberEquals, 31}}
                                   << QStringList{QStringLiteral("Smith"), QStringLiteral("Adams")};
    // A number given as text is compared as a number, so text 22 matches Age 22.
    QTest::newRow("number as text") << QList<T>{{QStringLiteral("Age"), T::NumberEquals, QStringLiteral("22")}}
                                    << QStringList{QStringLiteral("o’neil")};
    // The date term matches {S2}, whose stored value also has a time of day.
    QTest::newRow("date equals ignores time")
        << QList<T>{{QStringLiteral("Joined"), T::DateEquals, QDate(2023, 1, 2)}} << QStringList{QStringLiteral("Smith")};
    // {S1} and {S4} joined on the same day, but only {S4} also has Active 0.
    QTest::newRow("terms are ANDed") << QList<T>{{QStringLiteral("Joined"), T::DateEquals, QDate(2024, 3, 5)},
                                                 {QStringLiteral("Active"), T::NumberEquals, 0}}
                                     << QStringList{QStringLiteral("Adams")};
    // Only {S2} has a Null FirstName; the term ignores its value, which is given empty.
    QTest::newRow("is null") << QList<T>{{QStringLiteral("FirstName"), T::IsNull, {}}} << QStringList{QStringLiteral("Smith")};
    QTest::newRow("text equals") << QList<T>{{QStringLiteral("LastName"), T::TextEquals, QStringLiteral("SMITH")}}
                                 << QStringList{QStringLiteral("Smith")};
}

// The set keeps its rowid order under a filter, so names must be listed in that order, and
// clearFilter brings all five rows back.
void TestRecordset::filterTerms()
{
    QFETCH(QList<FilterTerm>, terms);
    QFETCH(QStringList, names);
    ShooterDatabase fx;
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Shooter ORDER BY rowid"));
    rs.setFilter(terms);
    QCOMPARE(rs.recordCount(), names.size());
    QCOMPARE(column(rs, QStringLiteral("LastName")), names);
    if (names.isEmpty())
        QVERIFY(rs.bof() && rs.eof());
    rs.clearFilter();
    QCOMPARE(rs.recordCount(), 5);
}

// A text term against names that part from it, or meet it, at their first
// character: letter case, either apostrophe, characters outside ASCII whose
// case folds to a plain letter (Kelvin sign, long s), blanks and the empty
// text; the filter and find keep exactly the names whose apostrophes folded
// begin with (or equal) the wanted text's, case aside.
void TestRecordset::textTermsAtTheFirstCharacter()
{
    Fixture fx;
    fx.run("CREATE TABLE Names (Name TEXT)");
    const QStringList names{QStringLiteral("O'Brien"), QStringLiteral("o’neil"), QStringLiteral("’t Hooft"),
                            QStringLiteral("'t Hart"), QStringLiteral("kelvin"), QString(QChar(0x212A)) + "elvin",
                            QString(QChar(0x017F)) + "mith", QStringLiteral("Smith"), QStringLiteral("smith"),
                            QStringLiteral("Ølund"), QStringLiteral("ølund"), QStringLiteral("Éric"),
                            QStringLiteral(" Smith"), QStringLiteral(""), QStringLiteral("1st"), QStringLiteral("[x]"),
                            QStringLiteral("{x}"), QStringLiteral("@x"), QStringLiteral("`x")};
    for (const QString& n : names)
        QVERIFY(db::execute(QStringLiteral("INSERT INTO Names (Name) VALUES (?)"), {n}) == 1);
    // The expected answers come from Qt. fold turns only the typographic apostrophe into a
    // straight one, and the comparison uses Qt's case-insensitive rules, so the filter and find
    // must agree with Qt for the Kelvin sign, the long s and other letters outside ASCII.
    const auto fold = [](QString s) { return s.replace(QChar(0x2019), QLatin1Char('\'')); };
    const QStringList wanted{QStringLiteral("o"),  QStringLiteral("O'"),  QStringLiteral("o’N"), QStringLiteral("'t"),
                             QStringLiteral("’T"), QStringLiteral("k"),   QString(QChar(0x212A)), QStringLiteral("S"),
                             QString(QChar(0x017F)), QStringLiteral("ø"), QStringLiteral("Ø"), QStringLiteral("é"),
                             QStringLiteral(" "),  QStringLiteral("1"),  QStringLiteral("{"), QStringLiteral("["),
                             QStringLiteral("`"),  QStringLiteral("@"),  QStringLiteral("smith"), QStringLiteral("KELVIN")};
    Recordset rs;
    rs.open(QStringLiteral("SELECT Name FROM Names ORDER BY rowid"));
    // Both kinds are tried with every wanted text. For example, o’N folds to o'N: as a prefix it
    // keeps only the row starting o’n, and as an exact text it keeps nothing.
    for (const FilterTerm::Kind kind : {FilterTerm::TextPrefix, FilterTerm::TextEquals}) {
        for (const QString& w : wanted) {
            QStringList expected;
            for (const QString& n : names)
                if (kind == FilterTerm::TextPrefix ? fold(n).startsWith(fold(w), Qt::CaseInsensitive)
                                                   : fold(n).compare(fold(w), Qt::CaseInsensitive) == 0)
                    expected << n;
            const FilterTerm term{QStringLiteral("Name"), kind, w};
            // Filter and find are checked against the same expected list; the filter is cleared
            // before find so that find walks all rows.
            rs.setFilter({term});
            QCOMPARE(column(rs, QStringLiteral("Name")), expected);
            rs.clearFilter();
            QStringList found;
            rs.moveFirst();
            // The first find may keep the current row if it matches. Every later call passes skip,
            // so the search starts past the row just found, and the loop ends when find returns
            // false at EOF.
            for (bool skip = false; rs.find(term, skip); skip = true)
                found << rs.text(QStringLiteral("Name"));
            QCOMPARE(found, expected);
        }
    }
}

void TestRecordset::sortNullsAndStability()
{
    ShooterDatabase fx;
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Shooter ORDER BY rowid"));
    // Age ascending gives {S3} with its Null age first, then 22, then the two aged 31 as {S2}
    // before {S4}, then 40.
    rs.setSort({{QStringLiteral("Age"), true}});
    // Null first; the two of age 31 keep their order.
    QCOMPARE(column(rs, QStringLiteral("LastName")),
             (QStringList{"Obi%", "o’neil", "Smith", "Adams", "O'Brien"}));
    // Descending puts Null last but still leaves the ties {S2} and {S4} in their earlier order, so
    // the sort is stable rather than reversed.
    rs.setSort({{QStringLiteral("Age"), false}});
    QCOMPARE(column(rs, QStringLiteral("LastName")), (QStringList{"O'Brien", "Smith", "Adams", "o’neil", "Obi%"}));
    // LastName descending breaks the age-31 tie as {S2}, {S4}, which here matches the stable
    // order.
    rs.setSort({{QStringLiteral("Age"), true}, {QStringLiteral("LastName"), false}});
    QCOMPARE(column(rs, QStringLiteral("LastName")), (QStringList{"Obi%", "o’neil", "Smith", "Adams", "O'Brien"}));
    // The Null join date comes first, and {S1} and {S4}, which share a date, are ordered by name
    // ascending.
    rs.setSort({{QStringLiteral("Joined"), true}, {QStringLiteral("LastName"), true}});
    QCOMPARE(column(rs, QStringLiteral("LastName")), (QStringList{"Obi%", "o’neil", "Smith", "Adams", "O'Brien"}));
    rs.setSort({{QStringLiteral("lastname"), true}}); // text is compared case-blind
    QCOMPARE(column(rs, QStringLiteral("LastName")), (QStringList{"Adams", "O'Brien", "Obi%", "o’neil", "Smith"}));
    // A filter set after a sort keeps that sort, so the three active rows stay in name order.
    rs.setFilter({{QStringLiteral("Active"), FilterTerm::NumberEquals, 1}});
    QCOMPARE(column(rs, QStringLiteral("LastName")), (QStringList{"O'Brien", "Obi%", "o’neil"}));
    // Sorting on an unknown column throws.
    QVERIFY_THROWS_EXCEPTION(AppError, rs.setSort({{QStringLiteral("Nope"), true}}));
}

void TestRecordset::findForward()
{
    ShooterDatabase fx;
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Shooter ORDER BY rowid"));
    const FilterTerm age31{QStringLiteral("Age"), FilterTerm::NumberEquals, 31};
    // The search starts at the current row, {S1}, aged 40, and stops at {S2}.
    QVERIFY(rs.find(age31));
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Smith"));
    QVERIFY(rs.find(age31)); // the current row matches: it stays
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Smith"));
    // skip moves past the current row first, reaching {S4}. No later row matches, so the next find
    // fails and leaves the set at EOF.
    QVERIFY(rs.find(age31, true));
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Adams"));
    QVERIFY(!rs.find(age31, true));
    QVERIFY(rs.eof());
    rs.moveFirst();
    rs.moveNext();
    rs.moveNext();
    // Forward only: O'Brien lies behind the current row.
    QVERIFY(rs.find({QStringLiteral("LastName"), FilterTerm::TextPrefix, QStringLiteral("o'")}));
    QCOMPARE(rs.text(QStringLiteral("gShooterKey")), QStringLiteral("{S5}"));
}

// The comparison agrees with the database's name order on every pair of
// values: Null, whole and real numbers, text that differs in case, accents
// or outside ASCII, digits as text, punctuation.
void TestRecordset::orderAsTheDatabaseSorts()
{
    Fixture fx;
    // Column v has no declared type, so each value keeps its own storage class, mixing integers,
    // reals and text.
    fx.run("CREATE TABLE T (v)");
    fx.run("INSERT INTO T VALUES (NULL), (3), (2.5), (-1), (10), ('10'), ('9'), ('abc'), ('ABD'), ('Abc'), ('b'), "
           "('É'), ('e'), ('é'), ('E'), ('Z'), ('_x'), ('['), (''), ('ab'), ('Ab c'), ('o''neil'), ('O’Neil'), "
           "('ǅ'), ('日本')");
    Recordset rs;
    rs.open(QStringLiteral("SELECT rowid, v FROM T"));
    QHash<qlonglong, QVariant> values;
    for (; !rs.eof(); rs.moveNext())
        values.insert(rs.value(0).toLongLong(), rs.value(1));
    // Row 2 holds 3, which must come back as qlonglong, not double.
    QVERIFY(values.value(2).typeId() == QMetaType::LongLong);
    Recordset pairs;
    // The query ranks every ordered pair as -1, 0 or 1. Identical values (IS) give 0, Null sorts
    // first, and otherwise the NAMEORDER collation decides.
    pairs.open(QStringLiteral("SELECT x.rowid, y.rowid, CASE WHEN x.v IS y.v THEN 0 WHEN x.v IS NULL THEN -1 "
                              "WHEN y.v IS NULL THEN 1 WHEN x.v < y.v COLLATE NAMEORDER THEN -1 ELSE 1 END "
                              "FROM T AS x, T AS y"));
    // The 25 values give 25 × 25 = 625 pairs.
    QCOMPARE(pairs.recordCount(), values.size() * values.size());
    for (; !pairs.eof(); pairs.moveNext()) {
        const QVariant a = values.value(pairs.value(0).toLongLong()), b = values.value(pairs.value(1).toLongLong());
        const int c = CompareAsDatabaseSorts(a, b);
        // The sign of CompareAsDatabaseSorts is reduced to -1, 0 or 1 and must equal the
        // database's answer; the failure message names the pair that differs.
        QVERIFY2((c > 0) - (c < 0) == pairs.value(2).toInt(),
                 qPrintable(a.toString() + QStringLiteral(" against ") + b.toString()));
    }
}

// Rows put in and taken out in memory: the place asked for, or the sort's;
// the current row; nothing written; refused from another shape.
void TestRecordset::rowsHeldInMemory()
{
    ShooterDatabase fx;
    fx.run("INSERT INTO Shooter (gShooterKey, LastName) VALUES ('{S6}', 'Baker'), ('{S7}', 'Zane')");
    Recordset from;
    // from holds {S6} then {S7}. rs holds {S1} to {S5}, because '{S1}' to '{S5}' sort below '{S6}'
    // as text.
    from.open(QStringLiteral("SELECT gShooterKey, LastName FROM Shooter WHERE gShooterKey IN ('{S6}', '{S7}') "
                             "ORDER BY LastName"));
    Recordset rs;
    rs.open(QStringLiteral("SELECT gShooterKey, LastName FROM Shooter WHERE gShooterKey < '{S6}' "
                            "ORDER BY LastName COLLATE NOCASE"));
    // This pass leaves rs at EOF, which is why moveLast comes before the bookmark.
    const QStringList before = column(rs, QStringLiteral("LastName"));
    QCOMPARE(before, (QStringList{"Adams", "O'Brien", "Obi%", "o’neil", "Smith"}));
    rs.moveLast();
    // This bookmark is taken before the inserts and must still find its row after other rows move
    // around it.
    const Bookmark smith = rs.bookmark();

    // insertRowFrom copies from's current row into the set at the 1-based place asked for and
    // makes it current; the database is not written.
    rs.insertRowFrom(2, from); // Baker before the second row
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Baker"));
    QCOMPARE(rs.absolutePosition(), 2);
    const Bookmark baker = rs.bookmark();
    from.moveNext();
    // A place past the end clamps to the end: six rows plus this one put it at position 7.
    rs.insertRowFrom(99, from); // Zane past the last: at the end
    QCOMPARE(rs.absolutePosition(), 7);
    QCOMPARE(column(rs, QStringLiteral("LastName")),
             (QStringList{"Adams", "Baker", "O'Brien", "Obi%", "o’neil", "Smith", "Zane"}));
    QCOMPARE(rs.recordCount(), 7);
    rs.setBookmark(baker);
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Baker"));
    rs.setBookmark(smith);
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Smith"));

    // forgetCurrent drops the row from the set only, and the row after it becomes current.
    rs.forgetCurrent(); // Smith: Zane is current
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Zane"));
    rs.forgetCurrent(); // the last row: EOF
    QVERIFY(rs.eof());
    // At EOF there is no row to forget.
    QVERIFY_THROWS_EXCEPTION(AppError, rs.forgetCurrent());
    QCOMPARE(column(rs, QStringLiteral("LastName")), (QStringList{"Adams", "Baker", "O'Brien", "Obi%", "o’neil"}));
    // The table still holds all seven rows, so forgetting deleted nothing.
    QCOMPARE(countOf("SELECT count(*) FROM Shooter"), 7);

    // Under a sort the row goes where the sort puts it.
    rs.setSort({{QStringLiteral("LastName"), false}});
    // moveFirst and moveNext put from back on its second row, {S7}.
    from.moveFirst();
    from.moveNext();
    // The sort is descending by name and case-blind, so {S7} goes first. The position asked for
    // and the position given are both 1 here only because the sort puts the row there.
    rs.insertRowFrom(1, from);
    QCOMPARE(rs.absolutePosition(), 1);
    QCOMPARE(column(rs, QStringLiteral("LastName")), (QStringList{"Zane", "o’neil", "Obi%", "O'Brien", "Baker", "Adams"}));

    // A source whose column list differs from the set's is refused.
    Recordset other;
    other.open(QStringLiteral("SELECT LastName FROM Shooter"));
    QVERIFY_THROWS_EXCEPTION(AppError, rs.insertRowFrom(1, other));
    from.moveLast();
    from.moveNext();
    QVERIFY_THROWS_EXCEPTION(AppError, rs.insertRowFrom(1, from)); // no current row
}

// Texts that repeat from row to row, blank beside missing, letters outside
// the first plane: each row holds what is stored, and a change to one row
// leaves the row that held the same text as it was.
void TestRecordset::repeatedTextsReadAsStored()
{
    ShooterDatabase fx;
    fx.run("DELETE FROM Shooter");
    fx.run("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES "
           "('{R1}', 'Müller', ''), ('{R2}', 'Müller', NULL), ('{R3}', 'Müller', ''), ('{R4}', 'Müllerin', NULL), "
           "('{R5}', 'Øster 𝔸', NULL), ('{R6}', 'Øster 𝔸', 'Åsa'), ('{R7}', 'X', 'Åsa')");
    Recordset rs;
    // Opened as a keyset with an optimistic lock, so update writes the changed row back.
    rs.open(QStringLiteral("SELECT LastName, FirstName FROM Shooter ORDER BY gShooterKey"), {}, CursorType::Keyset,
            LockType::Optimistic);
    QCOMPARE(column(rs, QStringLiteral("LastName")),
             (QStringList{"Müller", "Müller", "Müller", "Müllerin", "Øster 𝔸", "Øster 𝔸", "X"}));
    // Empty strings and Null stay apart: {R1} and {R3} are blank, while {R2}, {R4} and {R5} are
    // Null.
    QCOMPARE(column(rs, QStringLiteral("FirstName")),
             (QStringList{"", "<null>", "", "<null>", "<null>", "Åsa", "Åsa"}));
    rs.moveFirst();
    // An empty QString is not a null QString, so this value is blank text.
    QVERIFY(!rs.value(QStringLiteral("FirstName")).toString().isNull()); // blank, not missing

    rs.moveFirst();
    // Only {R1} changes. {R2}, which held the same text, must still read as before, and the table
    // keeps two rows with the old name.
    rs.setValue(QStringLiteral("LastName"), QStringLiteral("Moller"));
    rs.update();
    rs.moveNext();
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("Müller"));
    QCOMPARE(column(rs, QStringLiteral("LastName")),
             (QStringList{"Moller", "Müller", "Müller", "Müllerin", "Øster 𝔸", "Øster 𝔸", "X"}));
    QCOMPARE(countOf("SELECT count(*) FROM Shooter WHERE LastName = 'Müller'"), 2);

    // A filter over the repeated texts answers each row for its own text.
    const auto filtered = [&](const QString& prefix) {
        rs.setFilter({{QStringLiteral("LastName"), FilterTerm::TextPrefix, prefix}});
        const int n = rs.recordCount();
        rs.clearFilter();
        return n;
    };
    // As a case-blind prefix, mül matches the two unchanged rows with the old name and {R4}, but
    // not the changed row.
    QCOMPARE(filtered(QStringLiteral("mül")), 3);
    QCOMPARE(filtered(QStringLiteral("müllerin")), 1);
    QCOMPARE(filtered(QStringLiteral("mo")), 1);
    // The wanted text holds a letter outside the first plane and a lower-case ø, and both {R5} and
    // {R6} match it.
    QCOMPARE(filtered(QStringLiteral("øster 𝔸")), 2);
}

void TestRecordset::bookmarksSurviveRequery()
{
    ShooterDatabase fx;
    Recordset rs;
    // In this order, position 4 is {S5}.
    rs.open(QStringLiteral("SELECT LastName, Age FROM Shooter ORDER BY LastName COLLATE NOCASE"), {}, CursorType::Keyset,
            LockType::Optimistic);
    rs.setAbsolutePosition(4); // o’neil
    const Bookmark b = rs.bookmark();
    // A new sort reorders the rows, yet the bookmark still leads to the same row.
    rs.setSort({{QStringLiteral("Age"), true}});
    rs.setBookmark(b);
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("o’neil"));
    db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName) VALUES ('{S0}', 'Aaron')"));
    // requery reads the rows again, now six, and keeps the row that was current.
    rs.requery();
    QCOMPARE(rs.recordCount(), 6);
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("o’neil")); // kept as current row
    rs.moveFirst();
    rs.setBookmark(b);
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("o’neil"));
    // A read-only snapshot keeps bookmarks by row order.
    Recordset ro;
    ro.open(QStringLiteral("SELECT LastName FROM Shooter ORDER BY LastName COLLATE NOCASE"));
    ro.setAbsolutePosition(2);
    const Bookmark b2 = ro.bookmark();
    ro.requery();
    ro.setBookmark(b2);
    // The snapshot's bookmark names a place, so after requery it leads back to position 2,
    // whatever row now sits there.
    QCOMPARE(ro.absolutePosition(), 2);
}

void TestRecordset::snapshotLeavesNoStatement()
{
    ShooterDatabase fx;
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Club"));
    Recordset ks;
    ks.open(QStringLiteral("SELECT * FROM Club"), {}, CursorType::Keyset, LockType::Optimistic);
    // SQLite refuses to drop a table while a statement still reads it. Both calls succeeding shows
    // that neither recordset holds a statement open, so the counts come from rows held in memory.
    QVERIFY(db::probe(QStringLiteral("ALTER TABLE Club ADD COLUMN Extra TEXT(5)")));
    db::exec(QStringLiteral("DROP TABLE Club"));
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(ks.recordCount(), 2);
}

void TestRecordset::keysetUpdateWithoutKeyColumn()
{
    ShooterDatabase fx;
    Recordset rs;
    // The select leaves out gShooterKey, yet the row is still written back through the rowid.
    rs.open(QStringLiteral("SELECT s.FirstName, s.Age AS Years FROM Shooter AS s WHERE s.LastName = ?"), {QStringLiteral("Smith")},
            CursorType::Keyset, LockType::Optimistic);
    QCOMPARE(rs.fieldCount(), 2); // the rowid stays hidden
    QVERIFY(rs.field(QStringLiteral("Years")).attributes & fieldattr::Updatable);
    rs.setValue(QStringLiteral("FirstName"), QStringLiteral("Jo"));
    QCOMPARE(rs.editMode(), EditMode::InProgress);
    // The alias is matched case-blind, and the text 45 is converted to the column's integer type
    // at once, before update.
    rs.setValue(QStringLiteral("years"), QStringLiteral("45"));
    QCOMPARE(rs.value(QStringLiteral("Years")), QVariant(qlonglong(45)));
    rs.update();
    QCOMPARE(rs.editMode(), EditMode::None);
    // FirstName concatenated with Age shows that both columns were written on {S2}.
    QCOMPARE(db::scalar(QStringLiteral("SELECT FirstName || Age FROM Shooter WHERE gShooterKey = '{S2}'")).toString(),
             QStringLiteral("Jo45"));
    QCOMPARE(countOf("SELECT count(*) FROM Shooter WHERE FirstName = 'Jo'"), 1);

    // Moving off an edited row writes it, as the data-access layer does.
    Recordset all;
    all.open(QStringLiteral("SELECT LastName, Active FROM Shooter ORDER BY LastName COLLATE NOCASE"), {}, CursorType::Keyset,
             LockType::Optimistic);
    // The first row in this order is {S4}, whose Active was 0; moving on writes the change without
    // an update call.
    all.setValue(QStringLiteral("Active"), true);
    all.moveNext();
    // Here countOf reads back Active itself, which must now be 1.
    QCOMPARE(countOf("SELECT Active FROM Shooter WHERE LastName = 'Adams'"), 1);

    // Rows that cannot carry a base row are read-only.
    Recordset grouped;
    grouped.open(QStringLiteral("SELECT Age, count(*) AS n FROM Shooter GROUP BY Age"), {}, CursorType::Keyset,
                 LockType::Optimistic);
    // Grouped rows map to no single table row, so the write is refused at setValue.
    QVERIFY_THROWS_EXCEPTION(AppError, grouped.setValue(QStringLiteral("Age"), 1));
}

void TestRecordset::joinUpdateAndDelete()
{
    ShooterDatabase fx;
    Recordset rs;
    rs.open(QStringLiteral("SELECT Shooter.LastName, c.ClubName FROM Shooter INNER JOIN Club c ON c.gClubKey = "
                           "Shooter.gClubKey ORDER BY Shooter.LastName"),
            {}, CursorType::Keyset, LockType::Optimistic);
    // The inner join drops {S4}, which has no club, leaving four rows.
    QCOMPARE(rs.recordCount(), 4);
    // In binary LastName order {S1} comes first. Its ClubName and LastName live in two tables, and
    // update writes each to its own table: club {C1} and shooter {S1}.
    rs.setValue(QStringLiteral("ClubName"), QStringLiteral("Nord"));
    rs.setValue(QStringLiteral("LastName"), QStringLiteral("O'Brian"));
    rs.update();
    QCOMPARE(db::scalar(QStringLiteral("SELECT ClubName FROM Club WHERE gClubKey = '{C1}'")).toString(), QStringLiteral("Nord"));
    QCOMPARE(countOf("SELECT count(*) FROM Shooter WHERE LastName = 'O''Brian'"), 1);

    // The missing side of an outer join has no row to update.
    Recordset outer;
    outer.open(QStringLiteral("SELECT s.LastName, c.ClubName FROM Shooter s LEFT JOIN Club c ON c.gClubKey = s.gClubKey "
                              "WHERE s.gClubKey IS NULL"),
               {}, CursorType::Keyset, LockType::Optimistic);
    QCOMPARE(outer.recordCount(), 1);
    // The Club side of {S4} is missing, so the change is accepted at setValue but refused at
    // update; cancelUpdate then drops it so that no change stays pending.
    outer.setValue(QStringLiteral("ClubName"), QStringLiteral("East"));
    QVERIFY_THROWS_EXCEPTION(AppError, outer.update());
    outer.cancelUpdate();

    // Deleting while walking: each delete leaves the next row for moveNext.
    Recordset del;
    // The active rows are {S1}, {S3} and {S5}.
    del.open(QStringLiteral("SELECT LastName FROM Shooter WHERE Active = 1"), {}, CursorType::Keyset, LockType::Optimistic);
    int n = 0;
    while (!del.eof()) {
        del.deleteCurrent();
        // The deleted row has no values left to read until the set moves on.
        QVERIFY_THROWS_EXCEPTION(AppError, del.value(0));
        del.moveNext();
        ++n;
    }
    QCOMPARE(n, 3);
    QCOMPARE(countOf("SELECT count(*) FROM Shooter"), 2);
    // Deleted rows also leave the set, so its count falls to 0 while the table keeps the two
    // inactive rows.
    QCOMPARE(del.recordCount(), 0);
}

void TestRecordset::insertReadsBackDefaultsAndKeys()
{
    Fixture fx;
    // The key default builds '{', 8 hex digits, '-', 4 hex digits and '}': 1 + 8 + 1 + 4 + 1 = 15
    // characters, which is the length checked after the insert.
    fx.run("CREATE TABLE Match (gMatchKey TEXT(38) PRIMARY KEY NOT NULL DEFAULT ('{' || upper(hex(randomblob(4))) || '-"
           "' || upper(hex(randomblob(2))) || '}'), MatchName TEXT(30) NOT NULL, Relays SMALLINT NOT NULL DEFAULT 3, "
           "Created DATE DEFAULT (date('now')))");
    fx.run("CREATE TABLE Counter (ID INTEGER PRIMARY KEY AUTOINCREMENT, Label TEXT(10))");
    Recordset rs;
    // Opened on no rows, the usual way to add one.
    rs.open(QStringLiteral("SELECT MatchName, gMatchKey, Relays, Created FROM Match WHERE 1 = 0"), {}, CursorType::Keyset,
            LockType::Optimistic);
    QVERIFY(rs.eof());
    // addNew starts an Add even on a set opened on no rows.
    rs.addNew();
    QCOMPARE(rs.editMode(), EditMode::Add);
    rs.setValue(QStringLiteral("MatchName"), QStringLiteral("Spring"));
    // After the insert the new row is read back, so the key, Relays 3 and Created come from the
    // database defaults.
    rs.update();
    QCOMPARE(rs.recordCount(), 1);
    QVERIFY(!rs.eof());
    const QString key = rs.text(QStringLiteral("gMatchKey"));
    QCOMPARE(key.size(), 15);
    QCOMPARE(rs.value(QStringLiteral("Relays")), QVariant(qlonglong(3)));
    QCOMPARE(rs.value(QStringLiteral("Created")).toDateTime().date(), QDate::currentDate());
    QCOMPARE(db::scalar(QStringLiteral("SELECT MatchName FROM Match WHERE gMatchKey = ?"), {key}).toString(),
             QStringLiteral("Spring"));

    Recordset c;
    // A static set opened with an optimistic lock also accepts addNew.
    c.open(QStringLiteral("SELECT * FROM Counter"), {}, CursorType::Static, LockType::Optimistic);
    c.addNew();
    // With no values given at all, the insert uses only the table's defaults and takes ID 1.
    c.update(); // no value given: the database's defaults only
    c.addNew();
    c.setValue(QStringLiteral("Label"), QStringLiteral("b"));
    c.update();
    // The row just added stays current, so ID is 2, and the row before it is the first one.
    QCOMPARE(c.value(QStringLiteral("ID")), QVariant(qlonglong(2)));
    c.movePrevious();
    QCOMPARE(c.value(QStringLiteral("ID")), QVariant(qlonglong(1)));
    QVERIFY(c.isNull(QStringLiteral("Label")));
    c.addNew();
    // A cancelled addNew stores nothing, so the table still has two rows.
    c.cancelUpdate();
    QCOMPARE(countOf("SELECT count(*) FROM Counter"), 2);
}

void TestRecordset::refusedValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("number");
    // 21 characters against TEXT(20).
    QTest::newRow("text over defined size") << "LastName" << QVariant(QString(21, QLatin1Char('x'))) << err::FieldTooLong;
    QTest::newRow("text in a number column") << "Age" << QVariant(QStringLiteral("forty")) << err::TypeMismatch;
    // Empty text is not Null, and a number column refuses it.
    QTest::newRow("empty text in a number column") << "Age" << QVariant(QString()) << err::TypeMismatch;
    // 40000 lies outside the small integer range of -32768 to 32767.
    QTest::newRow("small integer out of range") << "Age" << QVariant(40000) << err::Overflow;
    QTest::newRow("not a date") << "Joined" << QVariant(QStringLiteral("13/45/2020")) << err::TypeMismatch;
    QTest::newRow("not a truth value") << "Active" << QVariant(QStringLiteral("maybe")) << err::TypeMismatch;
}

void TestRecordset::refusedValues()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, number);
    ShooterDatabase fx;
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Shooter ORDER BY rowid"), {}, CursorType::Keyset, LockType::Optimistic);
    const QVariant before = rs.value(field);
    try {
        rs.setValue(field, value);
        QFAIL("value accepted");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), number);
    }
    // A refused value starts no edit and leaves the current row's value as it was.
    QCOMPARE(rs.editMode(), EditMode::None);
    QCOMPARE(rs.value(field), before);
    // What the column can take is converted to its type.
    rs.setValue(QStringLiteral("LastName"), QString(20, QLatin1Char('y')));
    rs.setValue(QStringLiteral("Age"), 31.5); // rounds half to even
    rs.setValue(QStringLiteral("Joined"), QStringLiteral("3/7/2024"));
    rs.setValue(QStringLiteral("Active"), QStringLiteral("False"));
    rs.update();
    // 31.5 rounds to the even 32, the month-first text is stored in year-month-day form, and False
    // is stored as 0.
    QCOMPARE(db::scalar(QStringLiteral("SELECT Age || '|' || Joined || '|' || Active FROM Shooter WHERE gShooterKey = '{S1}'"))
                 .toString(),
             QStringLiteral("32|2024-03-07|0"));
    // Read back, a BOOLEAN column gives a bool, not the stored 0.
    QCOMPARE(rs.value(QStringLiteral("Active")), QVariant(false));
}

void TestRecordset::keyColumnTakesTheBracedText()
{
    // A GUID column is 16 bytes, but keys are written as 38-character text.
    Fixture fx;
    fx.run("CREATE TABLE Region (gRegionKey GUID PRIMARY KEY NOT NULL, gOrgKey GUID, RegionCode TEXT(10))");
    const QString key = QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Region"), {}, CursorType::Keyset, LockType::Optimistic);
    // A column declared GUID is reported as DataType::Guid, yet it takes the 38-character braced
    // text.
    QCOMPARE(rs.field(QStringLiteral("gOrgKey")).type, DataType::Guid);
    rs.addNew();
    rs.setValue(QStringLiteral("gRegionKey"), key);
    rs.setValue(QStringLiteral("gOrgKey"), key);
    rs.update();
    QCOMPARE(db::scalar(QStringLiteral("SELECT gOrgKey FROM Region")).toString(), key);
    try {
        // One character past 38 is refused as too long.
        rs.setValue(QStringLiteral("gOrgKey"), key + QLatin1Char('X'));
        QFAIL("a 39-character key was accepted");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), err::FieldTooLong);
    }
}

void TestRecordset::failedInsertThenCorrectedStoresOneRow()
{
    Fixture fx;
    fx.run("CREATE TABLE Entry (ID INTEGER PRIMARY KEY, Name TEXT(20) NOT NULL, Score DOUBLE)");
    fx.run("CREATE TRIGGER EntryCheck BEFORE INSERT ON Entry WHEN NEW.Score < 0 BEGIN "
           "SELECT RAISE(ABORT, 'Score may not be negative'); END");
    Recordset rs;
    rs.open(QStringLiteral("SELECT Name, Score FROM Entry"), {}, CursorType::Keyset, LockType::Optimistic);
    rs.addNew();
    rs.setValue(QStringLiteral("Name"), QStringLiteral("Ann"));
    rs.setValue(QStringLiteral("Score"), -1);
    try {
        rs.update();
        QFAIL("trigger did not refuse");
    } catch (const AppError& e) {
        // The low byte of an extended SQLite result code is its primary code, so a trigger abort
        // shows as SQLITE_CONSTRAINT.
        QCOMPARE(e.number() & 0xff, SQLITE_CONSTRAINT); // extended codes
        QVERIFY(e.description().contains(QStringLiteral("Score may not be negative")));
    }
    // The refused insert stays pending with its values, so correcting Score alone and updating
    // again stores exactly one row.
    QCOMPARE(rs.editMode(), EditMode::Add);
    QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("Ann"));
    rs.setValue(QStringLiteral("Score"), 2.5);
    rs.update();
    QCOMPARE(countOf("SELECT count(*) FROM Entry"), 1);
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.value(QStringLiteral("Score")), QVariant(2.5));
    // A Null in a NOT NULL column is refused by the database, and the row stays pending.
    rs.addNew();
    rs.setValue(QStringLiteral("Score"), 1);
    // Name was never set, so the NOT NULL column refuses the insert; setting it and updating again
    // succeeds.
    QVERIFY_THROWS_EXCEPTION(AppError, rs.update());
    rs.setValue(QStringLiteral("Name"), QStringLiteral("Bo"));
    rs.update();
    QCOMPARE(countOf("SELECT count(*) FROM Entry"), 2);
}

void TestRecordset::failedUpdateKeepsPending()
{
    Fixture fx;
    fx.run("CREATE TABLE Entry (ID INTEGER PRIMARY KEY, Name TEXT(20), Score DOUBLE)");
    fx.run("INSERT INTO Entry VALUES (1, 'Ann', 1)");
    fx.run("CREATE TRIGGER EntryCheck BEFORE UPDATE ON Entry WHEN NEW.Score < 0 BEGIN "
           "SELECT RAISE(ABORT, 'Score may not be negative'); END");
    Recordset rs;
    rs.open(QStringLiteral("SELECT Name, Score FROM Entry"), {}, CursorType::Keyset, LockType::Optimistic);
    rs.setValue(QStringLiteral("Name"), QStringLiteral("Anna"));
    rs.setValue(QStringLiteral("Score"), -3);
    // The refused update leaves both pending changes in place and the stored row unchanged.
    QVERIFY_THROWS_EXCEPTION(AppError, rs.update());
    QCOMPARE(rs.editMode(), EditMode::InProgress);
    QCOMPARE(db::scalar(QStringLiteral("SELECT Name FROM Entry")).toString(), QStringLiteral("Ann"));
    rs.setValue(QStringLiteral("Score"), 3);
    rs.update();
    // Both changes land together. Score is DOUBLE, so 3 is stored as a real and concatenates as
    // 3.0.
    QCOMPARE(db::scalar(QStringLiteral("SELECT Name || Score FROM Entry")).toString(), QStringLiteral("Anna3.0"));
    QCOMPARE(countOf("SELECT count(*) FROM Entry"), 1);
}

void TestRecordset::metadata_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("nullable");
    // Each row names a column of Kinds with the type, defined size and nullability the recordset
    // must report. INTEGER and LONG both read as 4-byte Integer, BOOLEAN and BIT as 2-byte
    // Boolean, and DATETIME and DATE as 8-byte Date. TEXT without a size and BLOB report size 0,
    // and NOT NULL columns and the primary key report not nullable.
    QTest::newRow("text(n)") << "cText" << int(DataType::VarWChar) << 50 << false;
    QTest::newRow("memo") << "cMemo" << int(DataType::LongVarWChar) << 0 << true;
    QTest::newRow("integer") << "cInteger" << int(DataType::Integer) << 4 << true;
    QTest::newRow("long") << "cLong" << int(DataType::Integer) << 4 << true;
    QTest::newRow("smallint") << "cSmall" << int(DataType::SmallInt) << 2 << false;
    QTest::newRow("byte") << "cByte" << int(DataType::UnsignedTinyInt) << 1 << true;
    QTest::newRow("double") << "cDouble" << int(DataType::Double) << 8 << true;
    QTest::newRow("single") << "cSingle" << int(DataType::Single) << 4 << true;
    QTest::newRow("currency") << "cMoney" << int(DataType::Currency) << 8 << true;
    QTest::newRow("boolean") << "cBool" << int(DataType::Boolean) << 2 << true;
    QTest::newRow("bit") << "cBit" << int(DataType::Boolean) << 2 << false;
    QTest::newRow("datetime") << "cDateTime" << int(DataType::Date) << 8 << true;
    QTest::newRow("date") << "cDate" << int(DataType::Date) << 8 << true;
    QTest::newRow("blob") << "cBlob" << int(DataType::LongVarBinary) << 0 << true;
    QTest::newRow("key") << "cKey" << int(DataType::VarWChar) << 38 << false;
}

void TestRecordset::metadata()
{
    QFETCH(QString, column);
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(bool, nullable);
    Fixture fx;
    fx.run("CREATE TABLE Kinds (cKey TEXT(38) PRIMARY KEY, cText TEXT(50) NOT NULL CHECK (length(cText) <= 50), "
           "cMemo TEXT, cInteger INTEGER, cLong LONG, cSmall SMALLINT NOT NULL, cByte BYTE, cDouble DOUBLE, cSingle REAL, "
           "cMoney CURRENCY, cBool BOOLEAN, cBit BIT NOT NULL DEFAULT 0, cDateTime DATETIME, cDate DATE, cBlob BLOB)");
    Recordset rs;
    rs.open(QStringLiteral("SELECT k.* FROM Kinds k"));
    // The name comes back as declared, even though it was looked up in upper case.
    const FieldInfo& f = rs.field(column.toUpper()); // lookup is case-blind
    QCOMPARE(f.name, column);
    QCOMPARE(int(f.type), type);
    QCOMPARE(f.definedSize, size);
    QCOMPARE(f.isNullable(), nullable);
    // Even selected as k.* through an alias, each field still resolves to table Kinds and its own
    // column.
    QCOMPARE(f.baseTable, QStringLiteral("Kinds"));
    QCOMPARE(f.baseColumn, column);
    // field throws for an unknown name, whereas fieldIndex returns -1.
    QVERIFY_THROWS_EXCEPTION(AppError, rs.field(QStringLiteral("cMissing")));
    QCOMPARE(rs.fieldIndex(QStringLiteral("cMissing")), -1);
}

void TestRecordset::duplicateJoinNames()
{
    ShooterDatabase fx;
    Recordset rs;
    rs.open(QStringLiteral("SELECT s.gShooterKey, s.LastName, s.gClubKey, c.gClubKey, c.ClubName FROM Shooter s "
                           "JOIN Club c ON c.gClubKey = s.gClubKey ORDER BY s.LastName"));
    QStringList names;
    for (const FieldInfo& f : rs.fields())
        names << f.name;
    // The two gClubKey columns take their table's name as a prefix, not the alias; names that
    // occur once stay plain.
    QCOMPARE(names, (QStringList{"gShooterKey", "LastName", "Shooter.gClubKey", "Club.gClubKey", "ClubName"}));
    // Qualified lookups are case-blind, and in LastName order the first row belongs to club {C1}.
    QCOMPARE(rs.text(QStringLiteral("club.gclubkey")), QStringLiteral("{C1}"));
    // The bare name is ambiguous, so it matches no field.
    QCOMPARE(rs.fieldIndex(QStringLiteral("gClubKey")), -1);
    QCOMPARE(rs.fieldIndex(QStringLiteral("Shooter.LastName")), 1); // qualified lookup of a single name
}

void TestRecordset::expressionTypes()
{
    ShooterDatabase fx;
    Recordset rs;
    rs.open(QStringLiteral("SELECT count(*) AS n, avg(Age) AS a, max(LastName) AS m FROM Shooter"));
    // Aggregates take their type from what they produce: a count is Integer, an average Double and
    // a max of text VarWChar, and none of them has a base table.
    QCOMPARE(rs.field(QStringLiteral("n")).type, DataType::Integer);
    QCOMPARE(rs.field(QStringLiteral("a")).type, DataType::Double);
    QCOMPARE(rs.field(QStringLiteral("m")).type, DataType::VarWChar);
    QVERIFY(rs.field(QStringLiteral("n")).baseTable.isEmpty());
    QCOMPARE(rs.value(QStringLiteral("n")), QVariant(qlonglong(5)));
    // Stored values come back typed by their column.
    rs.open(QStringLiteral("SELECT Joined, Active, Age FROM Shooter WHERE gShooterKey = '{S2}'"));
    // Values come back in the column's type: DATETIME text becomes a QDateTime and BOOLEAN 0
    // becomes false. text() formats the date month first with a 12-hour clock.
    QCOMPARE(rs.value(QStringLiteral("Joined")), QVariant(QDateTime(QDate(2023, 1, 2), QTime(10, 30))));
    QCOMPARE(rs.value(QStringLiteral("Active")), QVariant(false));
    QCOMPARE(rs.text(QStringLiteral("Joined")), QStringLiteral("1/2/2023 10:30:00 AM"));
}

void TestRecordset::disconnected()
{
    FieldInfo name{QStringLiteral("Name"), {}, {}, DataType::VarWChar, 5, fieldattr::IsNullable};
    FieldInfo score{QStringLiteral("Score"), {}, {}, DataType::Integer, 4, 0};
    // A disconnected set has only the given fields and no database behind it, so its rows live in
    // memory.
    Recordset rs = Recordset::createDisconnected({name, score});
    QVERIFY(rs.bof() && rs.eof());
    rs.addNew();
    rs.setValue(QStringLiteral("name"), QStringLiteral("Ann"));
    // The text 12 is converted to the Integer field's type.
    rs.setValue(QStringLiteral("Score"), QStringLiteral("12"));
    rs.update();
    rs.addNew();
    rs.setValue(QStringLiteral("Name"), QStringLiteral("Bo"));
    rs.setValue(QStringLiteral("Score"), 7);
    rs.update();
    // Seven characters overflow the defined size of 5.
    QVERIFY_THROWS_EXCEPTION(AppError, rs.setValue(QStringLiteral("Name"), QStringLiteral("Toolong")));
    QCOMPARE(rs.recordCount(), 2);
    // The row added last is current, so Score is 7.
    QCOMPARE(rs.value(QStringLiteral("Score")), QVariant(qlonglong(7)));
    QVERIFY(rs.field(QStringLiteral("Name")).isNullable());

    ShooterDatabase fx;
    Recordset src;
    src.open(QStringLiteral("SELECT LastName, Age FROM Shooter"));
    src.setFilter({{QStringLiteral("Age"), FilterTerm::NumberEquals, 31}});
    src.setSort({{QStringLiteral("LastName"), true}});
    // The copy keeps only the filtered rows, in sorted order, along with each field's defined
    // size. Edits to the copy never reach the table.
    Recordset copy = src.disconnectedCopy();
    QCOMPARE(column(copy, QStringLiteral("LastName")), (QStringList{"Adams", "Smith"}));
    QCOMPARE(copy.field(QStringLiteral("LastName")).definedSize, 20);
    copy.moveFirst();
    copy.setValue(QStringLiteral("Age"), 50);
    copy.update();
    QCOMPARE(copy.value(QStringLiteral("Age")), QVariant(qlonglong(50)));
    QCOMPARE(countOf("SELECT count(*) FROM Shooter WHERE Age = 50"), 0);
}

void TestRecordset::errorsCarryNoSqlOrValues()
{
    ShooterDatabase fx;
    Recordset rs;
    try {
        // The bound value and the statement must stay out of the description, while the database's
        // reason stays in.
        rs.open(QStringLiteral("SELECT * FROM NoSuchTable WHERE Secret = ?"), {QStringLiteral("hunter2")});
        QFAIL("opened");
    } catch (const AppError& e) {
        QVERIFY(e.number() != 0);
        QVERIFY(e.description().contains(QStringLiteral("no such table")));
        QVERIFY(!e.description().contains(QStringLiteral("SELECT")));
    }
    // A failed open leaves the recordset closed, and it can be opened again.
    QVERIFY(!rs.isOpen());
    rs.open(QStringLiteral("SELECT * FROM Shooter"), {}, CursorType::Keyset, LockType::Optimistic);
    rs.setValue(QStringLiteral("gShooterKey"), QStringLiteral("{S2}"));
    try {
        rs.update();
        QFAIL("duplicate key stored");
    } catch (const AppError& e) {
        QCOMPARE(e.number() & 0xff, SQLITE_CONSTRAINT); // extended codes
        // The constraint error leaves out both the key written and the UPDATE statement.
        QVERIFY(!e.description().contains(QStringLiteral("{S2}")));
        QVERIFY(!e.description().contains(QStringLiteral("UPDATE")));
    }
    Recordset closed;
    try {
        closed.moveNext();
        QFAIL("closed recordset moved");
    } catch (const AppError& e) {
        // Any move on a recordset that was never opened throws ObjectClosed.
        QCOMPARE(e.number(), err::ObjectClosed);
    }
}

void TestRecordset::keptRecordsetDoesNotHoldTheFileOpen()
{
    ShooterDatabase fx;
    const QString path = db::path();
    Recordset rs;
    rs.open(QStringLiteral("SELECT Age FROM Shooter ORDER BY rowid"), {}, CursorType::Keyset, LockType::Optimistic);
    // setValue by index 0, the only column.
    rs.setValue(0, 1);
    rs.update();
    // close must succeed with no error although rs is still alive, so the kept recordset holds no
    // statement on the file.
    db::close();
    QVERIFY2(!db::connection().lastError().isValid(), qPrintable(db::connection().lastError().text()));
    QVERIFY(db::open(path));
    rs.moveNext();
    rs.setValue(0, 2); // the kept recordset writes on the new connection
    rs.update();
    // Rows 1 and 2 now read 1 and 2: one write before the close and one after.
    QCOMPARE(db::scalar(QStringLiteral("SELECT group_concat(Age) FROM (SELECT Age FROM Shooter ORDER BY rowid LIMIT 2)")).toString(),
             QStringLiteral("1,2"));
}

void TestRecordset::defaultText_data()
{
    // Null gives empty text, and a whole double prints without decimals. 0.1 + 0.2, slightly above
    // 0.3 in binary, prints as 0.3. Dates are month first without leading zeros. A midnight time
    // prints the date alone, and any other time prints as h:mm:ss with AM or PM.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QVariant() << "";
    QTest::newRow("true") << QVariant(true) << "True";
    QTest::newRow("false") << QVariant(false) << "False";
    QTest::newRow("whole") << QVariant(qlonglong(-42)) << "-42";
    QTest::newRow("whole double") << QVariant(3.0) << "3";
    QTest::newRow("fraction") << QVariant(2.5) << "2.5";
    QTest::newRow("binary fraction") << QVariant(0.1 + 0.2) << "0.3";
    QTest::newRow("date: month first") << QVariant(QDate(2024, 3, 7)) << "3/7/2024";
    QTest::newRow("midnight") << QVariant(QDateTime(QDate(2024, 12, 25), QTime(0, 0))) << "12/25/2024";
    QTest::newRow("afternoon") << QVariant(QDateTime(QDate(2024, 1, 5), QTime(13, 4, 9))) << "1/5/2024 1:04:09 PM";
    QTest::newRow("month is not minutes") << QVariant(QDateTime(QDate(2024, 11, 5), QTime(10, 7))) << "11/5/2024 10:07:00 AM";
    QTest::newRow("text") << QVariant(QStringLiteral("a b")) << "a b";
}

void TestRecordset::defaultText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(DefaultText(value), text);
}

void TestRecordset::datesReadTheSameInEveryZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    // The clocks went from 0:00 straight to 1:00 on 2018-11-04 there.
    QTest::newRow("a zone that skipped midnight") << QByteArray("America/Sao_Paulo");
    QTest::newRow("east of Greenwich") << QByteArray("Pacific/Auckland");
}

// A stored date is shown, found, sorted and written back as it is stored,
// whatever the local clock did on that day.
void TestRecordset::datesReadTheSameInEveryZone()
{
    QFETCH(QByteArray, zone);
    // The zone is this process's for the test only.
    struct Zone {
        // The earlier TZ is kept so the destructor can restore it, or unset TZ when there was
        // none.
        QByteArray before = qgetenv("TZ");
        // tzset makes the C library read TZ again; without it, local-time conversions would keep
        // the old zone.
        explicit Zone(const QByteArray& z) { qputenv("TZ", z); tzset(); }
        ~Zone()
        {
            if (before.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", before);
            tzset();
        }
    } inZone(zone);
    // An AppError becomes a test failure carrying its description, and the Zone object still
    // restores TZ as the stack unwinds.
    try {
        datesInZone();
    } catch (const AppError& e) {
        QFAIL(qPrintable(e.description()));
    }
}

void TestRecordset::datesInZone()
{
    Fixture fx;
    QVERIFY(fx.ok());
    fx.run("CREATE TABLE Agg (Id INTEGER PRIMARY KEY, AggDate DATETIME)");
    // Row 1 is a bare date on the day the zone skipped midnight, row 2 is half past midnight that
    // day, row 3 is a minute before that midnight, and row 4 is a date with a time.
    fx.run("INSERT INTO Agg VALUES (1, '2018-11-04'), (2, '2018-11-04 00:30:00'), (3, '2018-11-03 23:59:00'), "
           "(4, '2024-03-31 02:30:00')");
    {
        Recordset rs;
        // The recordset lives only in this block.
        rs.open(QStringLiteral("SELECT Id, AggDate FROM Agg ORDER BY Id"), {}, CursorType::Keyset, LockType::Optimistic);
        QCOMPARE(column(rs, QStringLiteral("AggDate")),
                 QStringList({"11/4/2018", "11/4/2018 12:30:00 AM", "11/3/2018 11:59:00 PM", "3/31/2024 2:30:00 AM"}));
        rs.moveFirst();
        // The bare date reads as midnight, even where local midnight never existed that day.
        QCOMPARE(rs.value(QStringLiteral("AggDate")).toDateTime().date(), QDate(2018, 11, 4));
        QCOMPARE(rs.value(QStringLiteral("AggDate")).toDateTime().time(), QTime(0, 0));
        rs.setFilter({{QStringLiteral("AggDate"), FilterTerm::DateEquals, QDate(2018, 11, 4)}});
        // Rows 1 and 2 fall on that day, and row 3 does not.
        QCOMPARE(rs.recordCount(), 2);
        rs.clearFilter();
        rs.setSort({{QStringLiteral("AggDate")}});
        // Ascending by value gives row 3, a day earlier, then the bare date, then half past
        // midnight, then row 4.
        QCOMPARE(column(rs, QStringLiteral("Id")), QStringList({"3", "1", "2", "4"}));
        // An empty sort list goes back to the query's Id order.
        rs.setSort({});
        // A date given by a window lands as the same clock reading.
        rs.moveFirst();
        QCOMPARE(rs.text(QStringLiteral("Id")), QStringLiteral("1"));
        rs.setValue(QStringLiteral("AggDate"), QDateTime(QDate(2018, 11, 4), QTime(1, 30)));
        // Row 1 gets 1:30 on the skipped day and is stored with that same clock reading, not
        // shifted by the zone.
        rs.update();
        rs.moveLast();
        // A date without a time on the last row is stored as the bare date, as the last stored
        // text shows.
        rs.setValue(QStringLiteral("AggDate"), QDate(2018, 11, 4));
        rs.update();
    }
    // The stored text is read straight from the table, bypassing the recordset's conversions.
    const QStringList stored = test::rowTexts(QStringLiteral("SELECT AggDate FROM Agg ORDER BY Id"), [](const QSqlQuery& q) { return q.value(0).toString(); });
    QCOMPARE(stored, QStringList({"2018-11-04 01:30:00", "2018-11-04 00:30:00", "2018-11-03 23:59:00", "2018-11-04"}));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
