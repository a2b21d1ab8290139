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
    if (regionKey.isEmpty() || regions.recordCount() <= 0)
        return false;
    if (CurrentRegionKey(regions).compare(regionKey, Qt::CaseInsensitive) == 0)
        return true;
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
    return CurrentRegionKey(regions);
}

bool IsRefused(const AppError& e)
{
    return (e.number() & 0xff) == kConstraint;
}

bool DeleteCurrentRow(Recordset& rs, const QString& what)
{
    try {
        rs.deleteCurrent();
    } catch (const AppError& e) {
        if (!IsRefused(e))
            throw;
        ShowWarning(QStringLiteral("The %1 cannot be deleted: other records still depend on it.").arg(what),
                    QStringLiteral("Delete Not Allowed"));
        return false;
    }
    return true;
}

bool DeleteRegion(Recordset& regions)
{
    const QString what = QStringLiteral("region ") + regions.text(QStringLiteral("RegionName"));
    if (!DeleteCurrentRow(regions, what))
        return false;
    if (regions.recordCount() > 0)
        regions.moveFirst();
    return true;
}

bool DeleteOrg(Recordset& org)
{
    return DeleteCurrentRow(org, QStringLiteral("organization ") + org.text(QStringLiteral("OrgName")));
}

} // namespace vl::orgdata
