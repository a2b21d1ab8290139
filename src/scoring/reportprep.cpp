/*
 * Serves the report chooser: it maps a report's description to a ReportKind, gives the chooser's
 * list queries, and fills the work tables that printed reports read. Each Prep function runs under
 * Trap with the unit name kUnit and the procedure's name. Inside it opens a db::Transaction,
 * deletes the table's old rows, selects the shoot's or agg's rows, inserts each through one
 * prepared db::Statement and commits last. The two competitor listings share refillCompetitorList
 * and competitorJoins and differ only in their select. CreateComboAggByNameQuery instead rebuilds
 * a view over ComboAggReport.
 */
#include "scoring/reportprep.h"

#include "common/names.h"
#include "db/catalog.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/statement.h"

#include <QSqlQuery>

namespace vl {

namespace {

constexpr const char* kUnit = "frmReport";

QString textOf(const QVariant& v)
{
    // Null and invalid values both become empty text, so later trimming and joining treat them as
    // missing.
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

// Parts joined by single blanks; a missing part adds nothing.
QString joinParts(const QStringList& parts)
{
    // Each part is trimmed and blank ones dropped; e.g. {"Pine Range", "", " TX "} gives "Pine
    // Range TX".
    QStringList kept;
    for (const QString& p : parts) {
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    }
    return kept.join(QLatin1Char(' '));
}

// Nine placeholders, in the order of the nine values refillCompetitorList passes to run.
const QString kInsertCompetitor = QStringLiteral(
    "INSERT INTO CompetitorListReport (OrgName, RegionName, RangeNameCityState, ShootName, AggAbbrev, "
    "AggDescription, AggDate, CompetitorNumber, ShooterName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");

QString listingName(const QSqlQuery& q)
{
    // The name format is passed to FormatName as it stands; missing name parts come through as
    // their raw values.
    return FormatName(q.value(QStringLiteral("FirstName")), q.value(QStringLiteral("MiddleName")),
                      q.value(QStringLiteral("LastName")), q.value(QStringLiteral("Suffix")),
                      q.value(QStringLiteral("NickName")), QStringLiteral("LN|FS"));
}

QString rangeText(const QSqlQuery& q)
{
    return joinParts({textOf(q.value(QStringLiteral("RangeName"))), textOf(q.value(QStringLiteral("City"))),
                      textOf(q.value(QStringLiteral("State")))});
}

// The joins of a competitor listing: each Matches row's shooter and agg, then
// aggJoins, then the agg's shoot with its organisation, region and range.
QString competitorJoins(const QString& aggJoins)
{
    // Range and Exclude are quoted elsewhere too, as both are SQLite keywords. aggJoins is placed
    // before the Shoot join with no separator, so it must end in a blank or be empty.
    return QStringLiteral("FROM Matches INNER JOIN Shooter ON Matches.gShooterKey = Shooter.gShooterKey "
                          "INNER JOIN Agg ON Matches.gAggKey = Agg.gAggKey ") +
           aggJoins +
           QStringLiteral("INNER JOIN Shoot ON Agg.gShootKey = Shoot.gShootKey "
                          "INNER JOIN Org ON Shoot.gOrgKey = Org.gOrgKey "
                          "INNER JOIN Region ON Shoot.gRegionKey = Region.gRegionKey "
                          "INNER JOIN \"Range\" ON Shoot.gRangeKey = \"Range\".gRangeKey ");
}

// Empties CompetitorListReport and fills it from select (bound: key) in one
// transaction; the select names the agg columns Abbrev, Description and
// AggDate.
bool refillCompetitorList(const char* procedure, const QString& select, const QString& key)
{
    // The returned bool is Trap's answer: true only when the lambda ran through to its commit.
    return Trap(kUnit, procedure, [&] {
        db::Transaction t;
        db::exec(QStringLiteral("DELETE FROM CompetitorListReport"));
        // The select must name its columns OrgName, RegionName, RangeName, City, State, ShootName,
        // Abbrev, Description, AggDate, CompetitorNumber and the five name parts, since rows are
        // read by those names.
        QSqlQuery q = db::exec(select, {key});
        // Prepared once and run for each selected row.
        db::Statement insert(kInsertCompetitor);
        while (q.next()) {
            insert.run({q.value(QStringLiteral("OrgName")), q.value(QStringLiteral("RegionName")), rangeText(q),
                        q.value(QStringLiteral("ShootName")), q.value(QStringLiteral("Abbrev")),
                        q.value(QStringLiteral("Description")), q.value(QStringLiteral("AggDate")),
                        q.value(QStringLiteral("CompetitorNumber")), listingName(q)});
        }
        // The commit is the last step, so nothing is committed until every row has been inserted.
        t.commit();
    });
}

} // namespace

ReportKind ReportKindOf(const QString& description)
{
    // Matched against the upper-cased description as a whole; e.g. "Team Report" maps to
    // TeamReport, while "Team Report " with a trailing blank maps to Other.
    static const QList<QPair<QString, ReportKind>> kinds{
        {QStringLiteral("COMBINATION AGG REPORT BY RANK"), ReportKind::ComboAggByRank},
        {QStringLiteral("COMBINATION AGG REPORT BY NAME"), ReportKind::ComboAggByName},
        {QStringLiteral("COMBINATION AGG REPORT BY COMPETITOR NUMBER"), ReportKind::ComboAggByCompNo},
        {QStringLiteral("COMPETITOR LISTING BY COMPETITOR NUMBER"), ReportKind::CompetitorListByNumber},
        {QStringLiteral("COMPETITOR LISTING BY NAME"), ReportKind::CompetitorListByName},
        {QStringLiteral("MAILING LABELS (AVERY 5160 2-5/8 X 1-3 ACROSS)"), ReportKind::MailingLabels},
        {QStringLiteral("FLAG SHARING SIGNUP LIST"), ReportKind::FlagSharingSignup},
        {QStringLiteral("TEAM REPORT"), ReportKind::TeamReport}};
    const QString upper = description.toUpper();
    for (const auto& k : kinds) {
        if (k.first == upper)
            return k.second;
    }
    return ReportKind::Other;
}

QString ReportListQuery()
{
    return QStringLiteral("SELECT * FROM Report ORDER BY Description");
}

QString ReportComboAggListQuery()
{
    // rowid order is the order the rows were inserted, not by name.
    return QStringLiteral("SELECT gComboAggKey, Name FROM ComboAgg WHERE gShootKey = ? ORDER BY rowid");
}

QString ReportAggListQuery()
{
    return QStringLiteral("SELECT Agg.gAggKey, AggType.Abbrev FROM Agg INNER JOIN AggType ON Agg.gAggTypeKey = "
                          "AggType.gAggTypeKey WHERE Agg.gShootKey = ? ORDER BY Agg.rowid");
}

QString ReportTeamTypeListQuery()
{
    return QStringLiteral("SELECT * FROM TeamType ORDER BY TeamTypeName");
}

QString SignupLine()
{
    // 43 characters in all.
    return QLatin1Char('.') + QString(41, QLatin1Char(' ')) + QLatin1Char('.');
}

bool ComboAggHasAggs(const QString& gComboAggKey)
{
    // Starts false, so a trapped error answers false.
    bool has = false;
    Trap(kUnit, "ComboAggHasAggs", [&] {
        // A count above zero means at least one member agg.
        has = db::scalar(QStringLiteral("SELECT count(*) FROM ComboAgg_Agg WHERE gComboAggKey = ?"), {gComboAggKey})
                  .toInt() > 0;
    });
    return has;
}

QString GetReportFileName(const QString& gReportKey)
{
    QString name;
    Trap(kUnit, "GetReportFileName", [&] {
        // A Null file name or a missing Report row both give empty text.
        name = textOf(db::scalar(QStringLiteral("SELECT FileName FROM Report WHERE gReportKey = ?"), {gReportKey}));
    });
    return name;
}

bool PrepCompetitorListByNumberReport(const QString& gAggKey)
{
    // Only the agg's rows that are neither disqualified nor excluded are listed; AggType supplies
    // the Abbrev and Description the insert reads.
    return refillCompetitorList(
        "PrepCompetitorListByNumberReport",
        QStringLiteral("SELECT Org.OrgName, Region.RegionName, \"Range\".RangeName, \"Range\".City, \"Range\".State, "
                       "Shoot.ShootName, AggType.Abbrev, AggType.Description, Agg.AggDate, Matches.CompetitorNumber, "
                       "Shooter.FirstName, Shooter.MiddleName, Shooter.LastName, Shooter.Suffix, Shooter.NickName ") +
            competitorJoins(QStringLiteral("INNER JOIN AggType ON Agg.gAggTypeKey = AggType.gAggTypeKey ")) +
            QStringLiteral("WHERE Matches.gAggKey = ? AND Matches.DQ = 0 AND Matches.\"Exclude\" = 0 "
                           "ORDER BY AggType.Description, Matches.CompetitorNumber"),
        gAggKey);
}

// The listing by name has no agg columns; its date is the shoot's start.
bool PrepCompetitorListByNameReport(const QString& gShootKey)
{
    // DISTINCT makes a shooter with the same number in several of the shoot's aggs appear once; a
    // shooter with different numbers appears once per number. Abbrev and Description are Null
    // columns so the shared insert finds every name it reads.
    return refillCompetitorList(
        "PrepCompetitorListByNameReport",
        QStringLiteral("SELECT DISTINCT Org.OrgName, Region.RegionName, \"Range\".RangeName, \"Range\".City, "
                       "\"Range\".State, Shoot.ShootName, NULL AS Abbrev, NULL AS Description, "
                       "Shoot.StartDate AS AggDate, Matches.CompetitorNumber, Shooter.FirstName, "
                       "Shooter.MiddleName, Shooter.LastName, Shooter.Suffix, Shooter.NickName ") +
            competitorJoins(QString()) +
            QStringLiteral("WHERE Agg.gShootKey = ? ORDER BY ") +
            db::NameOrder({QStringLiteral("Shooter.LastName"), QStringLiteral("Shooter.FirstName"),
                           QStringLiteral("Shooter.MiddleName")}) +
            QStringLiteral(", Matches.CompetitorNumber"),
        gShootKey);
}

bool PrepMailingList(const QString& gShootKey)
{
    return Trap(kUnit, "PrepMailingList", [&] {
        db::Transaction t;
        db::exec(QStringLiteral("DELETE FROM MailingLabels"));
        // ifnull turns missing parts into '' so that DISTINCT treats a Null and an empty part
        // alike; the LEFT JOIN keeps shooters without an address. The IN subquery lists a shooter
        // in several aggs once.
        QSqlQuery q = db::exec(
            QStringLiteral(
                "SELECT DISTINCT ifnull(Shooter.FirstName, '') AS FirstName, ifnull(Shooter.MiddleName, '') AS MiddleName, "
                "ifnull(Shooter.LastName, '') AS LastName, ifnull(Shooter.Suffix, '') AS Suffix, "
                "ifnull(Shooter.NickName, '') AS NickName, ifnull(ShooterAddress.Company, '') AS Company, "
                "ifnull(ShooterAddress.Address1, '') AS Address1, ifnull(ShooterAddress.Address2, '') AS Address2, "
                "ifnull(ShooterAddress.City, '') AS City, ifnull(ShooterAddress.State, '') AS State, "
                "ifnull(ShooterAddress.Zip, '') AS Zip "
                "FROM Shooter LEFT JOIN ShooterAddress ON Shooter.gShooterKey = ShooterAddress.gShooterKey "
                "WHERE Shooter.gShooterKey IN (SELECT Matches.gShooterKey FROM Matches INNER JOIN Agg ON "
                "Matches.gAggKey = Agg.gAggKey WHERE Agg.gShootKey = ?)"),
            {gShootKey});
        db::Statement insert(QStringLiteral("INSERT INTO MailingLabels (ShooterName, Company, Address1, "
                                            "Address2, CityStateZip, LastName, FirstName, Zip) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        while (q.next()) {
            const QString name = FormatName(q.value(QStringLiteral("FirstName")), q.value(QStringLiteral("MiddleName")),
                                            q.value(QStringLiteral("LastName")), q.value(QStringLiteral("Suffix")),
                                            q.value(QStringLiteral("NickName")), QStringLiteral("N|FLS"));
            // City, state and zip on one line, blanks dropped; the zip is also stored alone for
            // sorting.
            const QString cityStateZip =
                joinParts({textOf(q.value(QStringLiteral("City"))), textOf(q.value(QStringLiteral("State"))),
                           textOf(q.value(QStringLiteral("Zip")))});
            insert.run({name, textOf(q.value(QStringLiteral("Company"))), textOf(q.value(QStringLiteral("Address1"))),
                        textOf(q.value(QStringLiteral("Address2"))), cityStateZip,
                        textOf(q.value(QStringLiteral("LastName"))), textOf(q.value(QStringLiteral("FirstName"))),
                        textOf(q.value(QStringLiteral("Zip")))});
        }
        t.commit();
    });
}

bool PrepFlagSharingSignupList(const QString& gShootKey, int relayCount)
{
    return Trap(kUnit, "PrepFlagSharingSignupList", [&] {
        // The table is made outside the transaction, before any row is deleted from it.
        if (!catalog::liveTableExists(QStringLiteral("FlagSharingTemp")))
            catalog::createTable(catalog::requireTable(QStringLiteral("FlagSharingTemp")), true);
        db::Transaction t;
        db::exec(QStringLiteral("DELETE FROM FlagSharingTemp"));
        // Groups 1 to the shoot's bench count, and each higher group that
        // has members (a count lowered after the groups were formed, or a
        // group number from a file).
        const int benches =
            db::scalar(QStringLiteral("SELECT Benches FROM Shoot WHERE gShootKey = ?"), {gShootKey}).toInt();
        QList<int> groups;
        for (int g = 1; g <= benches; ++g)
            groups << g;
        {
            QSqlQuery q = db::exec(QStringLiteral("SELECT DISTINCT Matches.FlagRotation FROM Matches INNER JOIN Agg "
                                                  "ON Matches.gAggKey = Agg.gAggKey WHERE Agg.gShootKey = ? AND "
                                                  "Matches.FlagRotation > ? ORDER BY 1"),
                                   {gShootKey, qMax(benches, 0)});
            while (q.next())
                groups << q.value(0).toInt();
        }
        // The members of one group, first in the order of their competitor
        // numbers, so that slot 1 is relay 1's shooter.
        const QString members = QStringLiteral(
            "SELECT %1, min(Matches.CompetitorNumber) AS FirstNumber FROM Matches "
            "INNER JOIN Shooter ON Matches.gShooterKey = Shooter.gShooterKey "
            "INNER JOIN Agg ON Matches.gAggKey = Agg.gAggKey "
            "WHERE Agg.gShootKey = ? AND Matches.FlagRotation = ? GROUP BY 1 ORDER BY 2, 1")
                                    .arg(BuildNameSqlExpression(QStringLiteral("Shooter"), QStringLiteral("ShooterName"),
                                                                QStringLiteral("N|FLS")));
        db::Statement insert(QStringLiteral("INSERT INTO FlagSharingTemp (Bench, Shooter1, Shooter2, Shooter3, "
                                            "Shooter4, Shooter5, Shooter6, Shooter7, Shooter8) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Every group gets a row, even one without members, which then shows sign-up lines only.
        for (int g : groups) {
            QStringList names;
            QSqlQuery q = db::exec(members, {gShootKey, g});
            while (q.next())
                names << textOf(q.value(0));
            QVariantList row{QStringLiteral("Group %1").arg(g)};
            int next = 0;
            // Slots beyond the relay count show "N/A", free slots within it show a sign-up line;
            // e.g. relay count 5 with two members gives two names, three lines and three "N/A".
            for (int s = 1; s <= 8; ++s) {
                if (s > relayCount)
                    row << QStringLiteral("N/A");
                else if (next < names.size())
                    row << names[next];
                else
                    row << SignupLine();
                // next advances on each slot while names remain, so member n is offered only slot
                // n; names past the relay count are not shown.
                if (next < names.size())
                    ++next;
            }
            insert.run(row);
        }
        t.commit();
    });
}

void CreateComboAggByNameQuery()
{
    Trap(kUnit, "CreateComboAggByNameQuery", [] {
        // The view is dropped and remade on each call, so it always has the current definition.
        db::exec(QStringLiteral("DROP VIEW IF EXISTS ComboAggByNameQuery"));
        // The LEFT JOIN keeps report rows whose shooter is missing, with Null names.
        db::exec(QStringLiteral("CREATE VIEW ComboAggByNameQuery AS SELECT ComboAggReport.*, "
                                "Shooter.LastName AS LastName, Shooter.FirstName AS FirstName, "
                                "Shooter.NickName AS NickName FROM ComboAggReport LEFT JOIN Shooter "
                                "ON Shooter.gShooterKey = ComboAggReport.gShooterKey"));
    });
}

} // namespace vl
