// The column rules that the editors and both file readers share.
#include "common/columnrules.h"
#include "db/catalog.h"
#include "platform/connection.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QTest>

#include <limits>

using namespace vl;

class TestColumnRules : public QObject {
    Q_OBJECT
private slots:
    void text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("longText");
        QTest::addColumn<QString>("fault");
        const QString control = QStringLiteral("holds a control character (code %1)");
        QTest::newRow("plain") << QStringLiteral("O'Brien") << false << QString();
        QTest::newRow("code page letters") << QStringLiteral("Zoë ’ €") << false << QString();
        QTest::newRow("NUL") << QStringLiteral("Sm") + QChar(0) + QStringLiteral("ith") << false << control.arg(0);
        QTest::newRow("tab in one line") << QStringLiteral("a\tb") << false << control.arg(9);
        QTest::newRow("line break in one line") << QStringLiteral("a\nb") << false << control.arg(10);
        QTest::newRow("DEL") << QStringLiteral("a\x7F") << false << control.arg(127);
        QTest::newRow("C1 control") << QStringLiteral("a") + QChar(0x81) << false << control.arg(129);
        QTest::newRow("tab and line breaks in long text") << QStringLiteral("North\r\n\tthen left") << true << QString();
        QTest::newRow("NUL in long text") << QStringLiteral("a") + QChar(0) << true << control.arg(0);
        QTest::newRow("long text at its limit") << QString(rules::kLongTextLength, QLatin1Char('x')) << true << QString();
        QTest::newRow("long text of accented letters at its limit")
            << QString(rules::kLongTextLength, QChar(0xE9)) << true << QString();
        QTest::newRow("long text one over") << QString(rules::kLongTextLength + 1, QChar(0xE9)) << true
                                            << QStringLiteral("is longer than 65,535 characters");
    }
    void text()
    {
        QFETCH(QString, text);
        QFETCH(bool, longText);
        QFETCH(QString, fault);
        QCOMPARE(rules::TextFault(text, longText), fault);
    }

    void values()
    {
        QCOMPARE(rules::DateFault(QDate(1752, 9, 14)), QString());
        QCOMPARE(rules::DateFault(QDate(9999, 12, 31)), QString());
        QCOMPARE(rules::DateFault(QDate(1752, 9, 13)), QStringLiteral("is not a date from 09/14/1752 to 12/31/9999"));
        QCOMPARE(rules::DateFault(QDate(-44, 1, 1)), rules::DateFault(QDate()));
        QVERIFY(!rules::DateFault(QDate()).isEmpty());

        for (double count : {1.0, 5.0, 8.0})
            QVERIFY2(rules::MatchCountFault(count).isEmpty(), qPrintable(QString::number(count)));
        for (double count : {0.0, 9.0, 99.0, -5.0, 5.5})
            QCOMPARE(rules::MatchCountFault(count), QStringLiteral("must be a whole number from 1 to 8"));
        QCOMPARE(rules::AboveZeroFault(1), QString());
        QCOMPARE(rules::AboveZeroFault(300), QString());
        QCOMPARE(rules::AboveZeroFault(0), QStringLiteral("must be a whole number above 0"));
        QCOMPARE(rules::AboveZeroFault(-100), QStringLiteral("must be a whole number above 0"));

        QCOMPARE(rules::ShootDatesFault(QDate(2024, 6, 5), QDate(2024, 6, 5)), QString());
        QCOMPARE(rules::ShootDatesFault(QDate(2024, 6, 5), QDate()), QString());
        QCOMPARE(rules::ShootDatesFault(QDate(2024, 6, 5), QDate(2024, 6, 4)),
                 QStringLiteral("is before the start date (06/04/2024 before 06/05/2024)"));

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
        const QList<double> none{-1, -1, -1, -1, -1, -1, -1, -1, -1};
        QTest::newRow("nothing shot") << 0.0 << none << true;
        QTest::newRow("a value without groups") << 0.25 << none << false;
        QTest::newRow("warm-up only") << 0.5 << QList<double>{0.25, -1, -1, -1, -1, -1, -1, -1, -1} << true;
        QTest::newRow("beyond the warm-up") << 26.0 << QList<double>{0.25, -1, -1, -1, -1, -1, -1, -1, -1} << false;
        QTest::newRow("the average") << 0.21875 << QList<double>{0.25, 0.1875, 0.25, -1, -1, -1, -1, -1, -1} << true;
        QTest::newRow("a short distance") << 18.75 << QList<double>{-1, 0.1875, -1, -1, -1, -1, -1, -1, -1} << true;
        QTest::newRow("negative") << -0.1 << QList<double>{-1, 0.1875, -1, -1, -1, -1, -1, -1, -1} << false;
        QTest::newRow("1e300 beside small groups") << 1e300 << QList<double>{-1, 0.25, 0.3, -1, -1, -1, -1, -1, -1} << false;
        QTest::newRow("large groups") << 1e300 << QList<double>{-1, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, 1e300}
                                      << true;
    }
    void aggValues()
    {
        QFETCH(double, agg);
        QFETCH(QList<double>, groups);
        QFETCH(bool, passes);
        std::array<std::optional<double>, 9> g;
        for (int i = 0; i < 9; ++i)
            if (groups.at(i) >= 0)
                g[size_t(i)] = groups.at(i);
        QCOMPARE(rules::AggValueFault(agg, g).isEmpty(), passes);
    }

    // The rows the program ships are those the starting database holds.
    void builtInRowsAreTheStartingOnes()
    {
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        QStringList shipped;
        for (const catalog::BuiltInRow& r : catalog::aggTypeRows()) {
            QStringList cells;
            for (const QVariant& v : r.values)
                cells << v.toString();
            shipped << cells.join(QLatin1Char('|'));
            QVERIFY(rules::IsBuiltInRow(QStringLiteral("AggType"), r.values.first().toString().toLower()));
        }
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
        QVERIFY(!rules::IsBuiltInRow(QStringLiteral("AggType"), QStringLiteral("{0E000000-0000-0000-0000-000000000001}")));
        QVERIFY(!rules::IsBuiltInRow(QStringLiteral("Shooter"), catalog::kFourManTeamsKey));
    }

    void checksOfColumns()
    {
        using rules::Check;
        QCOMPARE(rules::CheckOf("Agg", "MatchCount"), Check::MatchCount);
        QCOMPARE(rules::CheckOf("AggType", "Distance"), Check::AboveZero);
        QCOMPARE(rules::CheckOf("AggType", "Shots"), Check::AboveZero);
        QCOMPARE(rules::CheckOf("Matches", "Match0"), Check::Group);
        QCOMPARE(rules::CheckOf("Matches", "Match8"), Check::Group);
        QCOMPARE(rules::CheckOf("Matches", "Agg"), Check::AggValue);
        QCOMPARE(rules::CheckOf("Matches", "CompetitorNumber"), Check::None);
        QCOMPARE(rules::CheckOf("Range", "Directions"), Check::LongText);
        QCOMPARE(rules::CheckOf("Shooter", "LastName"), Check::Text);
        QCOMPARE(rules::CheckOf("Shoot", "EndDate"), Check::Date);
        QCOMPARE(rules::CheckOf("Shooter_Org", "ExpirationDate"), Check::Date);
    }
};

QTEST_GUILESS_MAIN(TestColumnRules)
#include "tst_columnrules.moc"
