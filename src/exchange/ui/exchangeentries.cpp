// Data exchange and maintenance.
#include "exchange/ui/exchangeentries.h"

#include "common/activeshoot.h"
#include "common/shootreplaced.h"
#include "exchange/exchangefiles.h"
#include "exchange/ui/archivemailwindow.h"
#include "exchange/ui/exportwindow.h"
#include "exchange/ui/ftpwindow.h"
#include "exchange/ui/purgewindow.h"
#include "exchange/ui/settingsdialog.h"
#include "platform/messages.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/forms.h"
#include "platform/ui/waitmessage.h"
#include "platform/ui/windowfocus.h"

#include <QPointer>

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

// After an import replaced shoots: the windows that follow a shoot show
// the imported rows (or close when their record is gone), the other windows
// on a replaced shoot close, and one box names every window that closed.
// Windows on other shoots stay as they are.
void showReplacedShoots(const QStringList& keys)
{
    if (keys.isEmpty())
        return;
    // Each open window with its caption, to name the ones that close.
    struct Open {
        QPointer<QWidget> window;
        QString caption;
        bool shown;
    };
    QList<Open> before;
    for (QWidget* w : forms::loaded())
        before.append({QPointer<QWidget>(w), w->windowTitle(), w->isVisible()});
    for (const QString& key : keys) {
        emit shootReplacedSignal().replaced(key);
        // The main title shows the imported name.
        if (gsActiveShootKey.compare(key, Qt::CaseInsensitive) == 0)
            SetActiveShoot(key);
    }
    const auto replaced = [&](const QWidget* w) {
        const QString shoot = windowShoot(w);
        return !shoot.isEmpty() && keys.contains(shoot, Qt::CaseInsensitive);
    };
    for (QWidget* w : forms::loaded()) {
        if (replaced(w))
            forms::unload(w);
    }
    QStringList closed;
    for (const Open& o : before) {
        // A window that closed itself is deleted later: it is hidden now.
        if (!o.window || !forms::loaded().contains(o.window.data()) || (o.shown && !o.window->isVisible()))
            closed << o.caption;
    }
    if (!closed.isEmpty())
        ShowInfo(QStringLiteral("The import replaced the shoot in your database. These windows showed its data "
                                "from before the import and were closed:\r\n\r\n") +
                     closed.join(QStringLiteral("\r\n")) +
                     QStringLiteral("\r\n\r\nOpen them again to work on the imported shoot."),
                 QStringLiteral("Shoot Windows Closed"));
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
        // The scorer goes on where he was: the windows the import shows
        // again take the focus for a moment each.
        const KeepActiveChild keep;
        QStringList replaced;
        emit shootReplacedSignal().importing();
        const bool ok = withImportWindow(path, [&](const std::function<void()>& done) {
            const ShootDeletionWatch watch;
            const bool imported = exchange::bImportShoot(path, errorText, done);
            replaced = watch.replacedShoots();
            return imported;
        });
        showReplacedShoots(replaced);
        return ok;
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
