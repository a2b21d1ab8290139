/*
 * Lists every window of the program with a call that opens it on one match's records, and reads
 * the program's own window classes out of its ui headers. windowOpeners builds one row per window,
 * using modal() or modeless() to set the row's fields, with each opening call held unrun in a
 * closure. windowClasses gives the class names found in the source, and windowClassOf gives the
 * same form of name for a live widget, so the two can be compared. Pickers opened through mainMenu
 * need the program's main window to exist and be a frmMain.
 */
#include "windowopeners.h"

#include "common/activeshoot.h"
#include "exchange/ui/archivemailwindow.h"
#include "exchange/ui/exportwindow.h"
#include "exchange/ui/ftpwindow.h"
#include "exchange/ui/purgewindow.h"
#include "exchange/ui/settingsdialog.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/ui/folderchooser.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputprompt.h"
#include "platform/ui/placement.h"
#include "platform/ui/reportpreview.h"
#include "platform/ui/waitmessage.h"
#include "registration/teams.h"
#include "registration/ui/benchassignwindow.h"
#include "registration/ui/cashoptionwindow.h"
#include "registration/ui/flagsharingwindow.h"
#include "registration/ui/registershooterdialog.h"
#include "registration/ui/registrationwindow.h"
#include "registration/ui/targetlabelswindow.h"
#include "registration/ui/teamswindow.h"
#include "scoring/ui/equipmentlistwindow.h"
#include "scoring/ui/reportwindow.h"
#include "scoring/ui/scoringgridwindow.h"
#include "scoring/ui/scoringwindow.h"
#include "setup/ui/membershipdialog.h"
#include "setup/ui/orgwindow.h"
#include "setup/ui/rangewindow.h"
#include "setup/ui/shooterpopup.h"
#include "setup/ui/shooterwindow.h"
#include "setup/ui/shootwindow.h"
#include "shell/ui/aboutbox.h"
#include "shell/ui/maincommands.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/splash.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QWidget>

namespace vl::test {

namespace {

QAction* mainMenu(const char* name)
{
    // The cast takes for granted that mainWindow() is the real frmMain, and the menu item is
    // looked up by its object name.
    return static_cast<frmMain*>(mainWindow())->menuItem(QString::fromLatin1(name));
}

WindowOpener modal(const char* row, const char* windowClass, std::function<void()> open)
{
    // A modal row leaves form and pages empty; only windowClass identifies the dialog to wait for.
    WindowOpener o;
    o.row = QString::fromLatin1(row);
    o.windowClass = QString::fromLatin1(windowClass);
    o.modal = true;
    o.open = std::move(open);
    return o;
}

WindowOpener modeless(const char* row, const char* form, std::function<void()> open, const char* pages = "")
{
    // A modeless row uses the same name as both the class and the form, and modal stays false.
    WindowOpener o;
    o.row = QString::fromLatin1(row);
    o.windowClass = QString::fromLatin1(form);
    o.open = std::move(open);
    o.form = QString::fromLatin1(form);
    o.pages = QString::fromLatin1(pages);
    return o;
}

} // namespace

QList<WindowOpener> windowOpeners(const MatchRecords& m)
{
    // Each lambda captures m by value, so the record keys are copied into the closure when the
    // list is built and stay usable when the opener runs later.
    QList<WindowOpener> out;
    // The frame and the shared dialogs.
    out << modeless("main window", "frmMain", [] {});
    out << modeless("splash", "frmSplash", [] { new frmSplash; });
    // The splash and the wait message go on their own, so tests have no control in them to work.
    out.last().worked = false;
    out << modeless("wait message", "frmUserMsg", [] {
        frmUserMsg::ShowForm(QStringLiteral("Please wait while the shoot is exported..."), QStringLiteral("Exporting"));
    });
    out.last().worked = false;
    out << modal("about box", "frmAbout", [] { frmAbout::ShowModal(); });
    out << modal("input prompt", "frmGetInput", [] {
        frmGetInput::GetInput(QStringLiteral("S"), 50, QStringLiteral("Enter the name of the combination agg:"),
                              QString(), QStringLiteral("Combination Agg"));
    });
    // In a folder of the program's own making: what else a system folder
    // holds, and how long its names are, is not the program's.
    out << modal("folder chooser", "frmSelectFolder", [] {
        // mkpath also creates the Exports root, so after these two calls the chooser opens on a
        // folder holding exactly the two subfolders the code made.
        const QString root = QDir(GetAppPath()).filePath(QStringLiteral("Exports"));
        QDir(root).mkpath(QStringLiteral("Spring Open"));
        QDir(root).mkpath(QStringLiteral("Fall Classic"));
        frmSelectFolder::SelectFolder(root, QStringLiteral("Export Folder"));
    });
    // The record pickers, as the commands open them.
    out << modal("shoot picker", "frmSelectList", [] { maincmd::PickShoot(QStringLiteral("Select a Shoot"), true); });
    // The organization, range and shooter pickers are reached only through the main menu, so these
    // rows need the main window to be open.
    out << modal("organization picker", "frmSelectList", [] { mainMenu("mnuEditOrganization")->trigger(); });
    out << modal("range picker", "frmSelectList", [] { mainMenu("mnuEditRange")->trigger(); });
    out << modal("shooter picker", "frmSelectList", [] { mainMenu("mnuEditShooter")->trigger(); });
    // The editors, on a new record and on one of the match's.
    out << modeless("organization editor", "frmOrg", [] { frmOrg::ShowForm(); });
    // Each editor is listed twice: once with no key, flagged as a new record, and once on the
    // match's own record.
    out.last().newRecord = true;
    out << modeless("organization editor on a record", "frmOrg", [m] { frmOrg::ShowForm(m.org); });
    out << modeless("range editor", "frmRange", [] { frmRange::ShowForm(); });
    out.last().newRecord = true;
    out << modeless("range editor on a record", "frmRange", [m] { frmRange::ShowForm(m.range); });
    out << modeless("shooter editor", "frmShooter", [] { frmShooter::ShowForm(); });
    out.last().newRecord = true;
    out << modeless("shooter editor on a record", "frmShooter", [m] { frmShooter::ShowForm(m.shooter); });
    out << modeless("shoot editor", "frmShoot", [] { frmShoot::ShowForm(); });
    out.last().newRecord = true;
    out << modeless("shoot editor on a shoot", "frmShoot", [m] { frmShoot::ShowForm(m.shoot); });
    out << modal("shooter pop-up", "frmShooterPopup", [] { frmShooterPopup::GetNewShooter(); });
    out << modal("membership dialog", "frmEditShooterOrg", [m] {
        // The membership dialog needs a shooter row to exist first, so one is inserted under a
        // fixed key before the dialog opens.
        const QString shooter = QStringLiteral("{5A1E0000-0000-4000-8000-000000000001}");
        db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, 'Kestrel', 'Ann')"),
                 {shooter});
        frmEditShooterOrg::ShowForm(shooter, m.org, 6840, 2775);
    });
    // The windows of a shoot.
    out << modeless("registration", "frmRegistration", [m] { frmRegistration::ShowForm(m.shoot); });
    out << modal("single-shooter registration", "frmRegisterShooter",
                 [m] { frmRegisterShooter::ShowForm(m.shoot, m.shooter); });
    out << modeless("flag sharing", "frmFlagSharing", [m] { frmFlagSharing::ShowForm(m.shoot); });
    out << modeless("bench assignment", "frmAssign2", [m] { frmAssign2::ShowForm(m.shoot); });
    out << modeless("target labels", "frmTargetLabels", [m] { frmTargetLabels::ShowForm(m.shoot); });
    out << modeless("cash option", "frmCashOption", [m] { frmCashOption::ShowForm(m.shoot); });
    // A team of four of the match's shooters under the first team type.
    out << modeless("teams", "frmTeams", [m] {
        // The team type is looked up by its name, and the team is created under it before the
        // window opens, so the window has a team to show.
        const QString type =
            db::scalar(QStringLiteral("SELECT gTeamTypeKey FROM TeamType WHERE TeamTypeName = '4 Man Teams'")).toString();
        const QString team = AddTeam(m.shoot, type, QStringLiteral("Pine Ridge Four"));
        QStringList shooters;
        QSqlQuery q = db::exec(QStringLiteral("SELECT gShooterKey FROM Matches JOIN Agg USING (gAggKey) "
                                              "WHERE gShootKey = ? ORDER BY CompetitorNumber"),
                               {m.shoot});
        // One shooter can appear in several match rows, one per agg, so repeats are skipped. For
        // example, keys A,A,B,C,B,D,E give A,B,C,D. With fewer than four distinct shooters, the
        // team gets fewer.
        while (q.next() && shooters.size() < 4)
            if (!shooters.contains(q.value(0).toString()))
                shooters << q.value(0).toString();
        for (const QString& s : std::as_const(shooters))
            AddShooterToTeam(team, s);
        frmTeams::ShowForm(m.shoot);
    });
    out << modeless("grid score window", "frmScoring2", [m] { frmScoring2::ShowForm(m.agg); });
    out << modeless("one-competitor score window", "frmScoring", [m] { frmScoring::ShowForm(m.agg); });
    out << modeless("equipment list", "frmEquipmentList", [m] { frmEquipmentList::ShowForm(m.shoot); });
    // The report chooser's list is named as the control whose choices show pages of their own.
    out << modeless("report chooser", "frmReport", [m] { frmReport::ShowForm(m.shoot); }, "lstReport");
    // The first report of the chooser, printed with preview from the
    // templates of the program folder, through the report front end the
    // program installs at start.
    out << modal("report preview", "ReportPreviewWindow", [m] {
        // The report templates are copied from the source tree into the program folder.
        // QFile::copy does not overwrite a file that is already there.
        const QDir templates(QStringLiteral(VORLANE_SOURCE_DIR "/resources/reports"));
        for (const QString& f : templates.entryList({QStringLiteral("*.rpt")}))
            QFile::copy(templates.filePath(f), QDir(GetAppPath()).filePath(f));
        installQtReportFrontEnd();
        frmReport::ShowForm(m.shoot);
        // The code relies on the chooser opened just above being found, and on both of its
        // controls being present. Ticking Preview before Print is what makes the modal preview
        // window appear.
        QWidget* w = forms::find(QStringLiteral("frmReport"));
        w->findChild<QCheckBox*>(QStringLiteral("chkPreview"))->setChecked(true);
        w->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
    });
    // The exchange of shoot data.
    out << modeless("export shoot", "frmExport", [m] { frmExport::ShowForm(m.shoot); });
    out << modeless("purge", "frmPurgeShootData", [] { frmPurgeShootData::Show(); });
    out << modeless("settings", "frmSettings", [] { frmSettings::Show(); });
    out << modeless("ftp", "frmFtp", [] { frmFtp::Show(); });
    out << modal("archive e-mail", "frmEmailArchiveResults", [] { frmEmailArchiveResults::ShowForm(); });
    return out;
}

QStringList windowClasses()
{
    // Capture 1 is the class name and capture 2 is the base list up to the brace. A final
    // specifier is allowed, and a forward declaration ends in ';', so it does not match.
    static const QRegularExpression declared(
        QStringLiteral(R"(\bclass\s+(\w+)(?:\s+final)?\s*:\s*([^{;]+)\{)"));
    static const QRegularExpression windowBase(
        QStringLiteral(R"(\bpublic\s+(?:QDialog|QMainWindow|(?:Shown)?(?:Shoot)?KeyedWindow<|(?:Single|Shoot)Window<))"));
    QStringList out;
    QDirIterator it(QStringLiteral(VORLANE_SOURCE_DIR "/src"), {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString header = it.next();
        // Only headers whose immediate folder is named exactly "ui" are read.
        if (QFileInfo(header).dir().dirName() != QLatin1String("ui"))
            continue;
        QFile h(header);
        if (!h.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(h.readAll());
        QString source;
        // chopped(2) drops ".h" to find the matching .cpp. If that file is missing, source stays
        // empty, and a QWidget-derived class there is never counted as a window.
        QFile cpp(header.chopped(2) + QStringLiteral(".cpp"));
        if (cpp.open(QIODevice::ReadOnly))
            source = QString::fromUtf8(cpp.readAll());
        for (auto match = declared.globalMatch(text); match.hasNext();) {
            const auto c = match.next();
            // Templates (the child-window bases) are no windows of their own.
            if (QStringView(text).left(c.capturedStart()).trimmed().endsWith(QLatin1Char('>')))
                continue;
            const QString name = c.captured(1);
            const QString bases = c.captured(2);
            // This accepts a public base of QDialog, QMainWindow, or any of the KeyedWindow<,
            // SingleWindow< and ShootWindow< template bases, including their Shown and Shoot
            // variants.
            bool window = windowBase.match(bases).hasMatch();
            // A plain widget is a window when its constructor gives it
            // window flags.
            if (!window && bases.contains(QRegularExpression(QStringLiteral(R"(\bpublic\s+QWidget\b)")))) {
                // The constructor is searched for as Name::Name(...) : QWidget(... Qt::. For
                // example, "Foo::Foo(QWidget* p) : QWidget(p, Qt::Window)" matches, but a
                // constructor that passes no Qt flag does not.
                const QRegularExpression flags(QStringLiteral(R"(\b%1::%1\([^)]*\)\s*:\s*QWidget\([^;{]*Qt::)")
                                                   .arg(name));
                window = flags.match(source).hasMatch();
            }
            // A name declared in more than one header is listed once.
            if (window && !out.contains(name))
                out << name;
        }
    }
    // Sorting makes the result independent of the order in which the directory is walked.
    out.sort();
    return out;
}

QString windowClassOf(const QWidget* window)
{
    const QString name = QString::fromLatin1(window->metaObject()->className());
    // The class name from the meta-object includes its namespace. For "vl::frmOrg", lastIndexOf
    // finds the last colon at index 3, and mid(4) gives "frmOrg". With no colon, lastIndexOf is -1
    // and mid(0) keeps the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace vl::test
