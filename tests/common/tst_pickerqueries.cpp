// The rows behind the main window's pickers, run on a real database.
#include "common/pickerqueries.h"
#include "platform/connection.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace vl;

namespace {

const QString kShoot = QStringLiteral("{O'NEIL-SHOOT}"); // a quote: the key must be bound
const QString kOther = QStringLiteral("{OTHER-SHOOT}");

// Thin wrapper so the inserts read short; the query result is discarded, and the helper checks
// nothing itself.
void run(const QString& sql, const QVariantList& params = {})
{
    db::exec(sql, params);
}

void addType(const char* key, const char* description, int distance, int shots)
{
    run(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Description, Distance, Shots) VALUES (?, ?, ?, ?)"),
        {QString::fromLatin1(key), QString::fromLatin1(description), distance, shots});
}

// The type is a QVariant so that a default, null one stores an agg with no type, as the untyped
// row below needs.
void addAgg(const char* key, const QString& shoot, const QVariant& type, const char* date)
{
    run(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate) VALUES (?, ?, ?, ?)"),
        {QString::fromLatin1(key), shoot, type, QString::fromLatin1(date)});
}

// Every row of the source, its columns joined by "|", and the column names.
QStringList rows(const QueryPickSource& source, QStringList* columns = nullptr)
{
    QStringList out;
    // Runs the picker's own SQL with its own bound params, so the test sees exactly what the
    // picker would list.
    QSqlQuery q = db::exec(source.sql, source.params);
    if (columns) {
        columns->clear();
        // Column names come from the result's record, which is known before any row is fetched.
        for (int i = 0; i < q.record().count(); ++i)
            *columns << q.record().fieldName(i);
    }
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class TestPickerQueries : public QObject {
    Q_OBJECT
private slots:
    // Expected order for kShoot: both 2024-06-05 aggs come first, Heavy Varmint before Light
    // Varmint, then {A-LATE} on 2024-06-06, although {A-LATE} was inserted first.
    void shootAggsByDateThenDescription()
    {
        // Kept alive until the test ends; the rows below go into the database the test runs on.
        test::ProgramFolder folder;
        run(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName) VALUES (?, 'Spring'), (?, 'Fall')"),
            {kShoot, kOther});
        addType("{T-HV}", "Heavy Varmint", 100, 5);
        addType("{T-LV}", "Light Varmint", 200, 5);
        addType("{T-SP}", "Sporter", 100, 10);
        addAgg("{A-LATE}", kShoot, QStringLiteral("{T-HV}"), "2024-06-06");
        addAgg("{A-LV}", kShoot, QStringLiteral("{T-LV}"), "2024-06-05");
        addAgg("{A-HV}", kShoot, QStringLiteral("{T-HV}"), "2024-06-05");
        // Dated 2024-06-01, earlier than every kShoot row, yet missing from the expected list, so
        // aggs without a type are left out rather than sorted last.
        addAgg("{A-UNTYPED}", kShoot, QVariant(), "2024-06-01");
        addAgg("{A-OTHER}", kOther, QStringLiteral("{T-SP}"), "2024-06-01");

        const QueryPickSource source = ShootAggsPickSource(kShoot);
        // Fails if the key was spliced into the SQL text instead of being passed in params.
        QVERIFY(!source.sql.contains(kShoot));
        QStringList columns;
        QCOMPARE(rows(source, &columns), (QStringList{QStringLiteral("Heavy Varmint|100|5|{A-HV}"),
                                                       QStringLiteral("Light Varmint|200|5|{A-LV}"),
                                                       QStringLiteral("Heavy Varmint|100|5|{A-LATE}")}));
        QCOMPARE(columns, (QStringList{QStringLiteral("Description"), QStringLiteral("Distance"),
                                       QStringLiteral("Shots"), QStringLiteral("gAggKey")}));
        // The picker's key field must be one of the returned columns, here gAggKey.
        QVERIFY(columns.contains(source.keyField));

        QCOMPARE(rows(ShootAggsPickSource(kOther)), QStringList{QStringLiteral("Sporter|100|10|{A-OTHER}")});
        // A shoot with no aggs gives an empty list.
        QVERIFY(rows(ShootAggsPickSource(QStringLiteral("{NO-SHOOT}"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPickerQueries)
#include "tst_pickerqueries.moc"
