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

void closeWaitWindow()
{
    if (IsFormLoaded(QStringLiteral("frmUserMsg")))
        forms::unload(forms::find(QStringLiteral("frmUserMsg")));
}

// The readers' work with the wait window "Importing " and the path showing;
// the reader closes it before its closing box.
bool withImportWindow(const QString& path, const std::function<bool(const std::function<void()>&)>& work)
{
    frmUserMsg::ShowForm(QStringLiteral("Importing ") + path, QString());
    const bool ok = work(&closeWaitWindow);
    closeWaitWindow();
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
        return withImportWindow(path, [&](const std::function<void()>& done) {
            return exchange::bImportShoot(path, errorText, done);
        });
    };
    e.bExportShooterData = [](const QString& path, QString& errorText) {
        return exchange::bExportShooterData(path, errorText);
    };
    e.bImportShooterData = [](const QString& path, QString& errorText) {
        return withImportWindow(path, [&](const std::function<void()>& done) {
            return exchange::bImportShooterData(path, errorText, done);
        });
    };
}

} // namespace vl
