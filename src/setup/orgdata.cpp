/*
 * Backs the organisation window with recordset and SQL work. OpenOrg and OpenRegions reopen keyset
 * recordsets on one organisation, the Current and Read functions read the current row, and
 * SaveRegion writes one region after FindRegion has put the cursor on it. Each delete goes through
 * DeleteUnlessInUse: an in-use query runs first, then DeleteCurrentRow, which turns a refusal the
 * database gives, told apart by IsRefused, into the same plain warning.
 */
#include "setup/orgdata.h"

#include "platform/connection.h"
#include "platform/messages.h"

namespace vl::orgdata {

namespace {
constexpr int kConstraint = 19; // the engine's primary code for a refused change

// Empty text stays text: a box left empty is written as '' and not Null.
QString asText(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}
} // namespace

void OpenOrg(Recordset& org, const QString& orgKey)
{
    org.close();
    org.open(QStringLiteral("SELECT gOrgKey, Abbrev, OrgName, Address1, Address2, City, State, Zip, Phone, Fax, "
                            "Email, Website FROM Org WHERE gOrgKey = ?"),
             {orgKey}, CursorType::Keyset, LockType::Optimistic);
}

QString CurrentOrgKey(const Recordset& org)
{
    // Checked in this order so that no column is read while the recordset is closed or stands
    // before the first or past the last row.
    if (!org.isOpen() || org.bof() || org.eof())
        return {};
    return org.text(QStringLiteral("gOrgKey"));
}

void OpenRegions(Recordset& regions, const QString& orgKey)
{
    regions.close();
    regions.open(QStringLiteral("SELECT * FROM Region WHERE gOrgKey = ?"), {orgKey}, CursorType::Keyset,
                 LockType::Optimistic);
}

RegionText ReadRegion(const Recordset& regions)
{
    RegionText t;
    t.code = regions.text(QStringLiteral("RegionCode"));
    t.name = regions.text(QStringLiteral("RegionName"));
    t.description = regions.text(QStringLiteral("Description"));
    return t;
}

QString CurrentRegionKey(const Recordset& regions)
{
    if (!regions.isOpen() || regions.bof() || regions.eof())
        return {};
    return regions.text(QStringLiteral("gRegionKey"));
}

bool FindRegion(Recordset& regions, const QString& regionKey)
{
    // An empty key or a recordset with no rows answers false at once, without moving the cursor.
    if (regionKey.isEmpty() || regions.recordCount() <= 0)
        return false;
    // When the cursor already stands on the region (the keys compared without regard to case), it
    // stays there and no search is made.
    if (CurrentRegionKey(regions).compare(regionKey, Qt::CaseInsensitive) == 0)
        return true;
    // The search starts from the first row, so the position is kept first. When the search fails
    // it is set back, and only a positive kept position is set back.
    const int kept = regions.absolutePosition();
    regions.moveFirst();
    if (regions.find({QStringLiteral("gRegionKey"), FilterTerm::TextEquals, regionKey}))
        return true;
    if (kept > 0)
        regions.setAbsolutePosition(kept);
    return false;
}

QString SaveRegion(Recordset& regions, bool adding, const QString& loadedKey, const QString& orgKey,
                   const RegionText& text)
{
    if (!adding && !FindRegion(regions, loadedKey))
        raise(err::NoCurrentRecord, QStringLiteral("The region being edited is no longer there."));
    try {
        if (adding) {
            // The database makes the key; the new row is current afterwards.
            regions.addNew();
            regions.setValue(QStringLiteral("gOrgKey"), orgKey);
        }
        // An edited region keeps its gOrgKey: a region never changes organisation.
        regions.setValue(QStringLiteral("RegionCode"), asText(text.code));
        regions.setValue(QStringLiteral("RegionName"), asText(text.name));
        regions.setValue(QStringLiteral("Description"), asText(text.description));
        regions.update();
    } catch (...) {
        if (regions.editPending())
            regions.cancelUpdate();
        throw;
    }
    // Read after update, so for a new row this is the key the database made.
    return CurrentRegionKey(regions);
}

bool IsRefused(const AppError& e)
{
    // Only the low byte is compared, so a code that carries the primary one in its low byte counts
    // too: 19 + 3 × 256 = 787, and 787 & 0xff = 19.
    return (e.number() & 0xff) == kConstraint;
}

namespace {
void warnNotAllowed(const QString& what)
{
    ShowWarning(QStringLiteral("The %1 cannot be deleted: other records still depend on it.").arg(what),
                QStringLiteral("Delete Not Allowed"));
}

bool anyRow(const char* sql, const QVariantList& params)
{
    // The EXISTS queries answer 0 or 1, so any count above zero means that some row names the key.
    return db::scalar(QString::fromLatin1(sql), params).toLongLong() > 0;
}
} // namespace

bool DeleteCurrentRow(Recordset& rs, const QString& what)
{
    try {
        // Only a refusal becomes the warning. Any other AppError, and any other exception, goes on
        // to the caller.
        rs.deleteCurrent();
    } catch (const AppError& e) {
        if (!IsRefused(e))
            throw;
        warnNotAllowed(what);
        return false;
    }
    return true;
}

bool OrgInUse(const QString& orgKey)
{
    // The key is bound four times, once for each placeholder: the organisation itself and the
    // regions it owns, first in memberships and then in shoots.
    return anyRow("SELECT EXISTS (SELECT 1 FROM Shooter_Org WHERE gOrgKey = ? OR gRegionKey IN "
                  "(SELECT gRegionKey FROM Region WHERE gOrgKey = ?)) "
                  "OR EXISTS (SELECT 1 FROM Shoot WHERE gOrgKey = ? OR gRegionKey IN "
                  "(SELECT gRegionKey FROM Region WHERE gOrgKey = ?))",
                  {orgKey, orgKey, orgKey, orgKey});
}

bool RegionInUse(const QString& regionKey)
{
    return anyRow("SELECT EXISTS (SELECT 1 FROM Shooter_Org WHERE gRegionKey = ?) "
                  "OR EXISTS (SELECT 1 FROM Shoot WHERE gRegionKey = ?)",
                  {regionKey, regionKey});
}

bool RangeInUse(const QString& rangeKey)
{
    return anyRow("SELECT EXISTS (SELECT 1 FROM Shoot WHERE gRangeKey = ?)", {rangeKey});
}

bool DeleteUnlessInUse(Recordset& rs, bool inUse, const QString& what)
{
    // The caller's in-use query has already run by now, so a row that is still named is never
    // deleted and the database is not asked.
    if (inUse) {
        warnNotAllowed(what);
        return false;
    }
    return DeleteCurrentRow(rs, what);
}

bool DeleteRegion(Recordset& regions)
{
    // The name is read before the delete, while the row is still current.
    const QString what = QStringLiteral("region ") + regions.text(QStringLiteral("RegionName"));
    if (!DeleteUnlessInUse(regions, RegionInUse(regions.text(QStringLiteral("gRegionKey"))), what))
        return false;
    // After a delete the first remaining region becomes current. With none left, the cursor is not
    // moved.
    if (regions.recordCount() > 0)
        regions.moveFirst();
    return true;
}

bool DeleteOrg(Recordset& org)
{
    const QString what = QStringLiteral("organization ") + org.text(QStringLiteral("OrgName"));
    return DeleteUnlessInUse(org, OrgInUse(org.text(QStringLiteral("gOrgKey"))), what);
}

} // namespace vl::orgdata
