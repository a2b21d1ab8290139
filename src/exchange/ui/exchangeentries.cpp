// Data exchange and maintenance.
#include "exchange/ui/exchangeentries.h"

#include "exchange/exchangefiles.h"
#include "exchange/ui/archivemailwindow.h"
#include "exchange/ui/exportwindow.h"
#include "exchange/ui/ftpwindow.h"
#include "exchange/ui/purgewindow.h"
#include "exchange/ui/settingsdialog.h"
#include "platform/ui/forms.h"
#include "platform/ui/waitmessage.h"

namespace vl {

namespace {

// The readers' work with the wait window "Importing " and the path showing.
bool withImportWindow(const QString& path, const std::function<bool()>& work)
{
    frmUserMsg::ShowForm(QStringLiteral("Importing ") + path, QString());
    const bool ok = work();
    if (IsFormLoaded(QStringLiteral("frmUserMsg")))
        forms::unload(forms::find(QStringLiteral("frmUserMsg")));
    return ok;
}

} // namespace

void fillExchangeEntries(Entries& e)
{
    e.frmExport_ShowForm = showFormOf<frmExport>();
    e.frmEmailArchiveResults_ShowForm = &frmEmailArchiveResults::ShowForm;
    e.frmPurgeShootData_Show = &frmPurgeShootData::Show;
    e.frmSettings_Show = &frmSettings::Show;
    e.frmFtp_Show = &frmFtp::Show;
    e.bImportShoot = [](const QString& path, QString& errorText) {
        return withImportWindow(path, [&] { return exchange::bImportShoot(path, errorText); });
    };
    e.bExportShooterData = [](const QString& path, QString& errorText) {
        return exchange::bExportShooterData(path, errorText);
    };
    e.bImportShooterData = [](const QString& path, QString& errorText) {
        return withImportWindow(path, [&] { return exchange::bImportShooterData(path, errorText); });
    };
}

} // namespace vl
