// The column rules that the editors and both file readers share.
#include "common/columnrules.h"
#include "db/catalog.h"
#include "platform/apperror.h"
#include "platform/connection.h"
#include "platform/recordset.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QTest>

#include <limits>

using namespace vl;

class TestColumnRules : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the text, whether the column is long text, and the expected fault; an empty
    // fault means the text passes.
    void text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("longText");
        QTest::addColumn<QString>("fault");
        const QString control = QStringLiteral("holds a control character (code %1)");
        QTest::newRow("plain") << QStringLiteral("O'Brien") << false << QString();
        QTest::newRow("code page letters") << QStringLiteral("Zoë ’ €") << false << QString();
        // Only NUL is refused, and the fault names its code, 0, through control.arg(0).
        QTest::newRow("NUL") << QStringLiteral("Sm") + QChar(0) + QStringLiteral("ith") << false << control.arg(0);
        // Every character but NUL is text: what a box may hold (a pasted tab, a
        // description on two lines, the DEL of Ctrl+Backspace) a file brings.
        QTest::newRow("tab in one line") << QStringLiteral("a\tb") << false << QString();
        QTest::newRow("line break in one line") << QStringLiteral("a\r\nb") << false << QString();
        QTest::newRow("DEL") << QStringLiteral("a\x7F") << false << QString();
        // A C1 control character such as U+0081 passes like any other non-NUL character.
        QTest::newRow("C1 control") << QStringLiteral("a") + QChar(0x81) << false << QString();
        QTest::newRow("tab and line breaks in long text") << QStringLiteral("North\r\n\tthen left") << true << QString();
        QTest::newRow("NUL in long text") << QStringLiteral("a") + QChar(0) << true << control.arg(0);
        // The accented row shows that the limit counts characters, not encoded bytes:
        // kLongTextLength copies of U+00E9 still pass.
        QTest::newRow("long text at its limit") << QString(rules::kLongTextLength, QLatin1Char('x')) << true << QString();
        QTest::newRow("long text of accented letters at its limit")
            << QString(rules::kLongTextLength, QChar(0xE9)) << true << QString();
        // One character past the limit fails with the message that states 65,535.
        QTest::newRow("long text one over") << QString(rules::kLongTextLength + 1, QChar(0xE9)) << true
                                            << QStringLiteral("is longer than 65,535 characters");
        // Counted in characters: one beyond the first plane is one, not two.
        QString astral;
        // Each U+1F600 takes two UTF-16 units, so this string's QString size is twice the limit,
        // yet it must still pass.
        for (int i = 0; i < rules::kLongTextLength; ++i)
            astral += QString::fromUcs4(U"\U0001F600", 1);
        QTest::newRow("long text of characters beyond the first plane at its limit") << astral << true << QString();
        QTest::newRow("one beyond the first plane over the limit")
            << astral + QString::fromUcs4(U"\U0001F600", 1) << true << QStringLiteral("is longer than 65,535 characters");
    }
    void text()
    {
        // QFETCH reads the current row's columns by the names given in text_data.
        QFETCH(QString, text);
        QFETCH(bool, longText);
        QFETCH(QString, fault);
        QCOMPARE(rules::TextFault(text, longText), fault);
    }

    void characters()
    {
        const QString face = QString::fromUcs4(U"\U0001F600", 1);
        // CharacterCount counts code points: face + "ab" + face is 4 although its QString length
        // is 6.
        QCOMPARE(rules::CharacterCount(QString()), 0);
        QCOMPARE(rules::CharacterCount(QStringLiteral("Zoë")), 3);
        QCOMPARE(rules::CharacterCount(face + QStringLiteral("ab") + face), 4);
        // LeftCharacters never splits a surrogate pair, and a count past the end returns the whole
        // string.
        QCOMPARE(rules::LeftCharacters(face + face + QStringLiteral("x"), 1), face);
        QCOMPARE(rules::LeftCharacters(face + QStringLiteral("xy"), 2), face + QStringLiteral("x"));
        QCOMPARE(rules::LeftCharacters(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    }

    void values()
    {
        // Only whole numbers from 1 to 8 pass; 5.5 and -5 fail with the same message as 0 and 9.
        for (double count : {1.0, 5.0, 8.0})
            QVERIFY2(rules::MatchCountFault(count).isEmpty(), qPrintable(QString::number(count)));
        for (double count : {0.0, 9.0, 99.0, -5.0, 5.5})
            QCOMPARE(rules::MatchCountFault(count), QStringLiteral("must be a whole number from 1 to 8"));
        // Groups from a file: any size, never below 0.
        for (double g : {0.0, 0.187, 999.999, 1250.0, 1234567.125, 1e308})
            QVERIFY2(rules::FileGroupFault(g).isEmpty(), qPrintable(QString::number(g)));
        QCOMPARE(rules::FileGroupFault(-0.187), QStringLiteral("may not be below 0"));
        QCOMPARE(rules::FileGroupFault(std::numeric_limits<double>::infinity()), QStringLiteral("is not a number"));
    }

    void aggValues_data()
    {
        QTest::addColumn<double>("agg");
        QTest::addColumn<QList<double>>("groups"); // Match0 to Match8, -1 for an empty one
        QTest::addColumn<bool>("passes");
        // All nine matches empty.
        const QList<double> none{-1, -1, -1, -1, -1, -1, -1, -1, -1};
        QTest::newRow("nothing shot") << 0.0 << none << true;
        QTest::newRow("a value without groups") << 0.25 << none << false;
        QTest::newRow("warm-up only") << 0.5 << QList<double>{0.25, -1, -1, -1, -1, -1, -1, -1, -1} << true;
        QTest::newRow("beyond the warm-up") << 26.0 << QList<double>{0.25, -1, -1, -1, -1, -1, -1, -1, -1} << false;
        // 0.21875 is the average of Match1 and Match2, (0.1875 + 0.25) / 2; the Match0 value of
        // 0.25 does not enter it.
        QTest::newRow("the average") << 0.21875 << QList<double>{0.25, 0.1875, 0.25, -1, -1, -1, -1, -1, -1} << true;
        // 18.75 is 100 times the only group, 0.1875, and passes.
        QTest::newRow("a short distance") << 18.75 << QList<double>{-1, 0.1875, -1, -1, -1, -1, -1, -1, -1} << true;
        QTest::newRow("negative") << -0.1 << QList<double>{-1, 0.1875, -1, -1, -1, -1, -1, -1, -1} << false;
        // The same 1e300 fails beside small groups but passes beside groups of 1e300, so the check
        // depends on the groups.
        QTest::newRow("1e300 beside small groups") << 1e300 << QList<double>{-1, 0.25, 0.3, -1, -1, -1, -1, -1, -1} << false;
        QTest::newRow("large groups") << 1e300 << QList<double>{-1, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300}
                                      << true;
    }
    void aggValues()
    {
        QFETCH(double, agg);
        QFETCH(QList<double>, groups);
        QFETCH(bool, passes);
        // Entries of -1 become empty optionals; index i stands for Match i.
        std::array<std::optional<double>, 9> g;
        for (int i = 0; i < 9; ++i)
            if (groups.at(i) >= 0)
                g[size_t(i)] = groups.at(i);
        QCOMPARE(rules::AggValueFault(agg, g).isEmpty(), passes);
    }

    // The rows the program ships are those the starting database holds.
    void builtInRowsAreTheStartingOnes()
    {
        // The folder supplies the starting database that test::rowTexts reads below.
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        QStringList shipped;
        for (const catalog::BuiltInRow& r : catalog::aggTypeRows()) {
            QStringList cells;
            for (const QVariant& v : r.values)
                cells << v.toString();
            // Cells are joined with '|' in the same way as the stored rows, so every cell and the
            // row order must match.
            shipped << cells.join(QLatin1Char('|'));
            // The key is lowercased here, and the row still counts as built in.
            QVERIFY(rules::IsBuiltInRow(QStringLiteral("AggType"), r.values.first().toString().toLower()));
        }
        // Rows are read in rowid order, the order in which the starting database holds them.
        const QStringList stored = test::rowTexts(
            QStringLiteral("SELECT gAggTypeKey, Abbrev, Description, Distance, Shots FROM AggType ORDER BY rowid"),
            [](const QSqlQuery& q) {
                QStringList cells;
                for (int i = 0; i < 5; ++i)
                    cells << q.value(i).toString();
                return cells.join(QLatin1Char('|'));
            });
        QCOMPARE(stored, shipped);
        for (const catalog::BuiltInRow& r : catalog::teamTypeRows())
            QVERIFY(rules::IsBuiltInRow(QStringLiteral("TeamType"), r.values.first().toString()));
        // A key that is not among the shipped rows is not built in.
        QVERIFY(!rules::IsBuiltInRow(QStringLiteral("AggType"), QStringLiteral("{0E000000-0000-0000-0000-000000000001}")));
        // A known key checked against a table with no built-in rows is not built in.
        QVERIFY(!rules::IsBuiltInRow(QStringLiteral("Shooter"), catalog::kFourManTeamsKey));
    }

    void checksOfColumns()
    {
        using rules::Check;
        // CheckOf maps a table and column to the check that the editors and file readers apply.
        QCOMPARE(rules::CheckOf("Agg", "MatchCount"), Check::MatchCount);
        // A user agg type's distance and shots are stored as a file has them.
        QCOMPARE(rules::CheckOf("AggType", "Distance"), Check::None);
        QCOMPARE(rules::CheckOf("AggType", "Shots"), Check::None);
        // Both ends of Match0 to Match8 are tested.
        QCOMPARE(rules::CheckOf("Matches", "Match0"), Check::Group);
        QCOMPARE(rules::CheckOf("Matches", "Match8"), Check::Group);
        QCOMPARE(rules::CheckOf("Matches", "Agg"), Check::AggValue);
        QCOMPARE(rules::CheckOf("Matches", "CompetitorNumber"), Check::None);
        QCOMPARE(rules::CheckOf("Range", "Directions"), Check::LongText);
        QCOMPARE(rules::CheckOf("Shooter", "LastName"), Check::Text);
        // Any date the column holds.
        QCOMPARE(rules::CheckOf("Shoot", "EndDate"), Check::None);
        QCOMPARE(rules::CheckOf("Shooter_Org", "ExpirationDate"), Check::None);
    }

    // Widths and ranges come from the catalog: a widened column reaches
    // every box and check that asks.
    void widthsAndRangesOfColumns()
    {
        // The width is read from the catalog, so changing the catalog size changes what TextWidth
        // returns.
        QCOMPARE(rules::TextWidth("Region", "RegionName"), catalog::column("Region", "RegionName")->size);
        QCOMPARE(rules::TextWidth("Region", "RegionName"), 30);
        // Lowercase table and column names still resolve.
        QCOMPARE(rules::TextWidth("settings", "settingvalue"), 50); // names without regard to case
        QCOMPARE(rules::TextWidth("Range", "Directions"), rules::kLongTextLength);
        QCOMPARE(rules::TextWidth("Team", "gTeamKey"), rules::kKeyLength);
        // Benches is not text, so its width is 0; its five whole digits are the length of 32767.
        QCOMPARE(rules::TextWidth("Range", "Benches"), 0);
        QCOMPARE(rules::WholeDigits("Range", "Benches"), 5);  // 32767
        QCOMPARE(rules::WholeDigits("Shooter", "SSId"), 10);  // 2147483647
        // An unknown column, an unknown table and a text column each must raise AppError with
        // DatabaseFailure; any other error number leaves raised false.
        for (const auto& [table, column] : {std::pair{"Region", "NoSuchColumn"}, std::pair{"NoSuchTable", "Name"},
                                            std::pair{"Shoot", "ShootName"}}) {
            bool raised = false;
            try {
                rules::WholeDigits(table, column);
            } catch (const AppError& e) {
                raised = e.number() == err::DatabaseFailure;
            }
            QVERIFY2(raised, column);
        }
        using catalog::Kind;
        // Whole-number kinds have a range; Text, Memo, Guid, Boolean, Single and Date have none
        // (an empty result).
        QCOMPARE(catalog::wholeRange(Kind::Byte)->lo, qint64(0));
        QCOMPARE(catalog::wholeRange(Kind::Byte)->hi, qint64(255));
        QCOMPARE(catalog::wholeRange(Kind::Integer)->lo, qint64(-32768));
        QCOMPARE(catalog::wholeRange(Kind::Integer)->hi, qint64(32767));
        QCOMPARE(catalog::wholeRange(Kind::Long)->lo, qint64(std::numeric_limits<qint32>::min()));
        QCOMPARE(catalog::wholeRange(Kind::AutoIncrement)->hi, qint64(std::numeric_limits<qint32>::max()));
        for (Kind k : {Kind::Text, Kind::Memo, Kind::Guid, Kind::Boolean, Kind::Single, Kind::Date})
            QVERIFY(!catalog::wholeRange(k));
        // holds checks the bounds exactly: 32767 fits SmallInt, 32768 does not, and -1 does not
        // fit UnsignedTinyInt.
        QVERIFY(rules::WholeRangeOf(DataType::SmallInt)->holds(32767));
        QVERIFY(!rules::WholeRangeOf(DataType::SmallInt)->holds(32768));
        QVERIFY(!rules::WholeRangeOf(DataType::UnsignedTinyInt)->holds(-1));
        QVERIFY(!rules::WholeRangeOf(DataType::VarWChar));
    }

    // The keys a file must name a row for are the database's own relations,
    // each child column once; a shoot's range, organisation and region and a
    // membership's organisation have none.
    void referencesAreTheRelations()
    {
        // Both sides are built as "table.column->parent" strings, the relations only from
        // exchanged tables, and compared as ordered lists, so the order must match too.
        QStringList refs;
        for (const rules::Reference& r : rules::References())
            refs << r.table + QLatin1Char('.') + r.column + QStringLiteral("->") + r.parent;
        QStringList relations;
        for (const catalog::Table& t : catalog::tables())
            for (const catalog::Relation& r : t.relations)
                if (t.exchanged)
                    relations << t.name + QLatin1Char('.') + r.column + QStringLiteral("->") + r.parentTable;
        QCOMPARE(refs, relations);
        // These child columns must not appear with any parent at all.
        for (const char* free : {"Shoot.gRangeKey", "Shoot.gOrgKey", "Shoot.gRegionKey", "Shooter_Org.gOrgKey",
                                 "ShooterAddress.gShooterKey"})
            QVERIFY2(refs.filter(QLatin1String(free) + QLatin1String("->")).isEmpty(), free);
        QVERIFY(refs.contains("Shooter_Org.gShooterKey->Shooter"));
        QVERIFY(refs.contains("Region.gOrgKey->Org"));
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestColumnRules)
#include "tst_columnrules.moc"
