// The Export Shoot dialog, the e-mail settings dialog and the archive
// e-mail, the e-mails going to a real SMTP server on loopback.
#include "../../scoring/scoringfixture.h"
#include "../smtptestserver.h"
#include "../writetestsupport.h"
#include "common/settings.h"
#include "exchange/mailsender.h"
#include "exchange/shootmail.h"
#include "exchange/ui/archivemailwindow.h"
#include "exchange/ui/exportwindow.h"
#include "exchange/ui/settingsdialog.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "shell/ui/mainwindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace vl;

namespace {

// The login the loopback SMTP server built in initTestCase accepts together with kPassword;
// mailAccount stores both as the sending account, and several tests check that the password never
// shows in a message, a settings field or the raw mail.
const QString kUser = QStringLiteral("results@vorlane-test.com");
const QString kPassword = QStringLiteral("Tz9-heron-Quarry?");
// kTarget receives the results mail sent from the export dialog; kArchive receives each mail of
// the archive run, as archiveEmail checks on every received message.
const QString kTarget = QStringLiteral("director@club.org");
const QString kArchive = QStringLiteral("archive@club.org");

// The one export window, or null once it is closed; tests poll it until null after Escape.
frmExport* form()
{
    return frmExport::instance();
}

// Looks a child up by object name and type and warns with the name when none is found, so a later
// failure can be traced to the widget it wanted; returns null in that case.
template <class T>
T* in(QWidget* w, const char* name)
{
    T* c = test::child<T>(w, QString::fromLatin1(name));
    if (!c)
        qWarning("no child %s", name);
    return c;
}

// Tries a line edit first and then a label under the same name, so one helper reads both editable
// and fixed fields; an empty string when neither exists makes the caller's compare fail instead of
// crashing.
QString text(const char* name)
{
    if (auto* l = in<QLineEdit>(form(), name))
        return l->text();
    if (auto* l = in<QLabel>(form(), name))
        return l->text();
    return {};
}

// Every file below the folder, as paths relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList out;
    // Hidden and system files are listed too, so a stray temporary or dot file left by an export
    // is counted.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // Sorted so a list can be compared with a sorted expected list whatever order the iterator
    // walks in; for example, folder/A/B.vnl comes back as "A/B.vnl".
    out.sort();
    return out;
}

// Records whether Close of the archive dialog was enabled when a message
// was handed over, then sends it through the real sender. The send runs off
// the window thread: the dialog is looked at on the window thread, which is
// free to answer meanwhile.
class WatchingSender : public mail::MailSender {
public:
    // Takes shared ownership of the sender it passes each message on to.
    explicit WatchingSender(std::shared_ptr<mail::MailSender> real) : m_real(std::move(real)) {}
    mail::SendResult send(const mail::MailAccount& a, const mail::MailMessage& m) override
    {
        // Only records while the archive dialog exists, so sends from the export dialog leave
        // closeEnabled untouched.
        const auto look = [this] {
            if (auto* d = frmEmailArchiveResults::instance())
                closeEnabled << in<QPushButton>(d, "cmdClose")->isEnabled();
        };
        // Already on the window thread the lookup runs directly; a blocking queued call to an
        // object on the calling thread would deadlock.
        if (QThread::currentThread() == qApp->thread())
            look();
        else
            QMetaObject::invokeMethod(qApp, look, Qt::BlockingQueuedConnection);
        // Reads each attachment before the real send, writing "(missing)" for a file that cannot
        // be opened, so the bytes can still be checked after a run has deleted its scratch folder.
        for (const QString& path : m.attachments) {
            QFile f(path);
            attachments << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)"));
        }
        // The real sender's result is handed back unchanged, so dialogs see the true success or
        // failure.
        return m_real->send(a, m);
    }
    // One entry per send made while the archive dialog was open; archiveEmail expects one false
    // for each of its two sends.
    QList<bool> closeEnabled;
    QList<QByteArray> attachments;

private:
    std::shared_ptr<mail::MailSender> m_real;
};

// A loopback SMTP server that takes connections and never answers, with a
// sender of a short time-out installed for it while the object stands.
class SilentServer {
public:
    // The member server is built before this body runs, so its port is already known here; a
    // 2-second connect time-out keeps the failing send short.
    SilentServer()
    {
        mail::SmtpOptions o;
        o.port = m_server.port();
        o.connectTimeoutSeconds = 2;
        // Keeps whatever sender was installed before, in these tests the WatchingSender, to put it
        // back on destruction.
        m_previous = mail::installMailSender(std::make_shared<mail::CurlMailSender>(o));
    }
    ~SilentServer() { mail::installMailSender(m_previous); }
    // Callers check this before use; a server that failed to start would make the time-out tests
    // meaningless.
    bool ready() const { return m_server.ready(); }

private:
    test::SmtpTestServer m_server{test::SmtpTestServer::Silent};
    std::shared_ptr<mail::MailSender> m_previous;
};

} // namespace

// Each test function runs on a fresh folder that fillEach fills with one scored shoot, while one
// SMTP server and one WatchingSender serve the whole run, installed in initTestCase and removed in
// cleanupTestCase.
class TestExportWindow : public test::FreshFolderTest {
    Q_OBJECT

    std::unique_ptr<test::SmtpTestServer> m_server;
    // The sender that was installed before initTestCase, put back in cleanupTestCase.
    std::shared_ptr<mail::MailSender> m_previous;
    // Wraps the real sender to the test server; its records are cleared before each test in
    // fillEach.
    std::shared_ptr<WatchingSender> m_watch;

    // Replaces the interface list the mail code asks for: loopback with every flag set, and eth0
    // whose first two flags follow on; online(false) is how offlineReturnsToExchangeFile makes the
    // export window see no connection.
    void online(bool on)
    {
        mail::setInterfaceSource([on] {
            return QList<mail::NetInterface>{{QStringLiteral("lo"), true, true, true, true},
                                             {QStringLiteral("eth0"), on, on, false, true}};
        });
    }
    // Points the account at the loopback server; the default password matches the server's, and
    // any other value makes its login fail.
    void mailAccount(const QString& password = kPassword)
    {
        SaveSetting(QStringLiteral("SmtpServer"), QStringLiteral("127.0.0.1"));
        SaveSetting(QStringLiteral("SmtpSender"), kUser);
        SaveSetting(QStringLiteral("SmtpPassword"), password);
        SaveSetting(QStringLiteral("EmailTarget"), kTarget);
        SaveSetting(QStringLiteral("ArchiveEmailTarget"), kArchive);
    }
    // Clicks the named option button; QVERIFY returns only from this helper, so the calling test
    // goes on and fails at its next check.
    void choose(const char* option)
    {
        auto* o = in<QRadioButton>(form(), option);
        QVERIFY(o);
        o->click();
    }
    // The export runs inside click(); checking the button again afterwards asserts that it is
    // enabled once the export has ended.
    void clickExport()
    {
        auto* b = in<QPushButton>(form(), "cmdExport");
        QVERIFY(b && b->isEnabled());
        b->click();
        QVERIFY(b->isEnabled());
    }
    // Archives the first shoot of the list in the archive window and closes
    // it again; gives the lines the run wrote.
    static QStringList archiveFirstShoot()
    {
        QStringList lines;
        test::onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<frmEmailArchiveResults*>(w);
            QVERIFY(d);
            // Selects only the first shoot; clicking Export runs the whole archive run before
            // click() returns, so the message list is final when read.
            in<QListWidget>(d, "lstShoot")->item(0)->setSelected(true);
            in<QPushButton>(d, "cmdExport")->click();
            auto* messages = in<QListWidget>(d, "lstMessage");
            for (int i = 0; i < messages->count(); ++i)
                lines << messages->item(i)->text();
            // Close must be enabled again once the run has ended, otherwise the dialog could not
            // be left.
            QVERIFY(in<QPushButton>(d, "cmdClose")->isEnabled());
            in<QPushButton>(d, "cmdClose")->click();
        });
        frmEmailArchiveResults::ShowForm();
        return lines;
    }
    // Renames the fixture shoot, which is how the hostile-name rows reach the export's file names.
    void renameShoot(const QString& name)
    {
        db::exec(QStringLiteral("UPDATE Shoot SET ShootName = ? WHERE gShootKey = ?"), {name, test::kShoot});
    }
    // Copies the fixture shoot with a new key and name, keeping its range, organisation and
    // region, so it appears in the archive list beside the original.
    void addSecondShoot(const QString& key, const QString& name)
    {
        db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, gRangeKey, gOrgKey, gRegionKey) SELECT ?, ?, "
                                "gRangeKey, gOrgKey, gRegionKey FROM Shoot WHERE gShootKey = ?"),
                 {key, name, test::kShoot});
        // An agg of its own with the same shooters and scores.
        const QString agg = QStringLiteral("{5B000000-0000-0000-0000-000000000009}");
        // The copied agg takes its type, date, match count and warm-up from the fixture agg.
        db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) "
                                "SELECT ?, ?, gAggTypeKey, AggDate, MatchCount, Warmup FROM Agg WHERE gAggKey = ?"),
                 {agg, key, test::kAgg});
        // Copies every shooter's match scores to the new agg, so the second shoot has results to
        // export.
        db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, Match1, Match2, Match3, "
                                "Match4, Match5, Agg) SELECT ?, gShooterKey, CompetitorNumber, Match1, Match2, Match3, "
                                "Match4, Match5, Agg FROM Matches WHERE gAggKey = ?"),
                 {agg, test::kAgg});
    }

    // Clears the server's inbox and the watcher's records so each test counts only its own mails,
    // and reports the network as up unless a test says otherwise.
    void fillEach() override
    {
        test::fillShoot(5, 100, false, {"101 - 0.2,0.3,0.25,0.2,0.3,0.2", "102 - 0.1,0.2,0.2,0.2,0.2,0.2"});
        m_server->clearReceived();
        m_watch->closeEnabled.clear();
        m_watch->attachments.clear();
        online(true);
    }
    // Windows are deleted before the interface source is reset and the base class cleans up, so no
    // open form still refers to either.
    void stopEach() override
    {
        test::deleteLoadedWindows();
        mail::setInterfaceSource(nullptr);
        FreshFolderTest::stopEach();
    }

private slots:
    // The server demands the login kUser with kPassword, as mailAccount stores it by default.
    void initTestCase()
    {
        m_server = std::make_unique<test::SmtpTestServer>(test::SmtpTestServer::Smtp, kUser, kPassword);
        // A failure in initTestCase stops every test function, as none could send mail.
        QVERIFY(m_server->ready());
        mail::SmtpOptions o;
        o.port = m_server->port();
        o.connectTimeoutSeconds = 10;
        // The server's certificate file lets the client accept the loopback server's certificate.
        o.caFile = m_server->certificate();
        m_watch = std::make_shared<WatchingSender>(std::make_shared<mail::CurlMailSender>(o));
        // Every send from the dialogs now goes through m_watch to the test server; the sender it
        // replaced is kept for cleanupTestCase.
        m_previous = mail::installMailSender(m_watch);
    }
    void cleanupTestCase()
    {
        // The old sender is put back before the server is destroyed, so nothing still addresses
        // its port.
        mail::installMailSender(m_previous);
        m_server.reset();
    }

    // The fixture shoot is named "Spring Open": the folder proposed is the program path plus that
    // name and "/", and the file that name plus ".vnl", or ".csv" once the text option is chosen.
    void openingProposesFolderAndFile()
    {
        SaveSetting(QStringLiteral("EmailTarget"), kTarget);
        frmExport::ShowForm(test::kShoot);
        QVERIFY(form());
        QCOMPARE(form()->windowTitle(), QStringLiteral("Export Shoot Data"));
        QCOMPARE(text("lblShootName"), QStringLiteral("Spring Open"));
        QCOMPARE(text("txtDestination"), GetAppPath() + QStringLiteral("Spring Open/"));
        QCOMPARE(text("txtFilename"), QStringLiteral("Spring Open.vnl"));
        QCOMPARE(text("lblEmail"), kTarget);
        QVERIFY(in<QRadioButton>(form(), "optVorlane")->isChecked());
        // The export options frame is hidden for the exchange file and shown for CSV, without the
        // team report box.
        QVERIFY(!in<QGroupBox>(form(), "fraExport")->isVisible());
        choose("optText");
        QCOMPARE(text("txtFilename"), QStringLiteral("Spring Open.csv"));
        QVERIFY(in<QGroupBox>(form(), "fraExport")->isVisible());
        QVERIFY(!in<QCheckBox>(form(), "chkTeamReport")->isVisible());

        // Unchecking the combination aggs clears and disables the equipment list.
        auto* combo = in<QCheckBox>(form(), "chkComboAggs");
        // Unchecking the combination aggs both unchecks and disables the equipment list; checking
        // them again only enables it, leaving it unchecked.
        auto* equipment = in<QCheckBox>(form(), "chkEquipmentList");
        equipment->setChecked(true);
        combo->click();
        QVERIFY(!equipment->isChecked() && !equipment->isEnabled());
        combo->click();
        QVERIFY(!equipment->isChecked() && equipment->isEnabled());

        // Shown again for another shoot: the same window, names set anew,
        // the chosen option kept.
        addSecondShoot(QStringLiteral("{5A000000-0000-0000-0000-000000000009}"), QStringLiteral("Fall"));
        // ShowForm for another shoot reuses the open window: still one loaded form, the names
        // taken from the new shoot, and the CSV option chosen earlier kept.
        frmExport::ShowForm(QStringLiteral("{5A000000-0000-0000-0000-000000000009}"));
        QCOMPARE(forms::loaded().count(), 1);
        QCOMPARE(text("lblShootName"), QStringLiteral("Fall"));
        QCOMPARE(text("txtFilename"), QStringLiteral("Fall.csv"));
        QVERIFY(in<QRadioButton>(form(), "optText")->isChecked());

        // Escape closes the window.
        QTest::keyClick(form(), Qt::Key_Escape);
        // Closing may complete only on a later event-loop turn, so the check polls until the
        // instance is gone.
        QTRY_VERIFY(!form());
    }

    // Measures the export window inside a main window larger than it, so growth to the client area
    // would show.
    void opensAtItsOwnSizeInTheMainWindow()
    {
        auto* main = new frmMain;
        struct Gone {
            QPointer<QWidget> w;
            // Deletes the main window however the test leaves, a failed check included; the
            // QPointer goes null if it was already destroyed, so the delete is then skipped.
            ~Gone() { delete w.data(); }
        } gone{main};
        main->resize(1500, 950);
        main->show();
        frmExport::ShowForm(test::kShoot);
        QVERIFY(form());
        auto* frame = qobject_cast<QMdiSubWindow*>(form()->parentWidget());
        QVERIFY(frame);
        QCOMPARE(frame->pos(), QPoint(0, 0));
        // Laid out before it is measured: the captions fit, the window keeps
        // the size it was made at instead of growing to the client area.
        const QSize made = form()->sizeHint().expandedTo(QSize(twips(6855), twips(5850)));
        QVERIFY2(form()->width() <= made.width() + 2, qPrintable(QString::number(form()->width())));
        QVERIFY2(form()->height() <= made.height() + 2, qPrintable(QString::number(form()->height())));
        // The option's right edge within the window width shows the caption was not cut off.
        QVERIFY(in<QRadioButton>(form(), "optVorlane")->geometry().right() < form()->width());
    }

    // Whatever name is typed into the file box, the exchange file is named after the shoot.
    void exchangeFileExport()
    {
        test::MessageScope msgs;
        frmExport::ShowForm(test::kShoot);
        const QString folder = GetAppPath() + QStringLiteral("Out");
        in<QLineEdit>(form(), "txtDestination")->setText(folder);
        in<QLineEdit>(form(), "txtFilename")->setText(QStringLiteral("other.vnl"));
        clickExport();
        // The final "/" is added, and the file is named after the shoot.
        QCOMPARE(text("txtDestination"), folder + "/");
        QVERIFY(QFile::exists(folder + QStringLiteral("/Spring Open.vnl")));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/other.vnl")));
        QCOMPARE(msgs->titles(), QStringList{"Export Complete"});
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Export of Spring Open data complete!"));
    }

    // Every dialog request the program makes goes to the hook, which records it and replies with
    // the current answer; the answer is captured by reference, so setting it before a click
    // chooses that click's reply.
    void browse()
    {
        test::MessageScope msgs;
        QList<DialogRequest> asked;
        QString answer;
        const DialogHook previous = installDialogHook([&](const DialogRequest& r) -> std::optional<QString> {
            asked << r;
            return answer;
        });
        frmExport::ShowForm(test::kShoot);
        auto* browse = in<QPushButton>(form(), "cmdBrowse");
        // The exchange file: the chosen file's folder becomes the export
        // folder, but the file is still named after the shoot.
        answer = GetAppPath() + QStringLiteral("Chosen/renamed.vnl");
        // The chosen folder is made beforehand so the export into it can succeed.
        QVERIFY(QDir().mkdir(GetAppPath() + QStringLiteral("Chosen")));
        browse->click();
        QCOMPARE(asked.last().kind, QStringLiteral("OpenFile"));
        QCOMPARE(asked.last().title, QStringLiteral("Select Export File"));
        // The file dialog is offered the shoot's file name and a pipe-separated filter of name and
        // pattern pairs.
        QCOMPARE(asked.last().args.value("fileName").toString(), QStringLiteral("Spring Open.vnl"));
        QCOMPARE(asked.last().args.value("filter").toString(),
                 QStringLiteral("Vorlane (*.vnl)|*.vnl|All Files (*.*)|*.*"));
        QCOMPARE(text("txtDestination"), GetAppPath() + QStringLiteral("Chosen/"));
        QCOMPARE(text("txtFilename"), QStringLiteral("renamed.vnl"));
        QVERIFY(browse->isEnabled());
        clickExport();
        QVERIFY(QFile::exists(GetAppPath() + QStringLiteral("Chosen/Spring Open.vnl")));
        QVERIFY(!QFile::exists(GetAppPath() + QStringLiteral("Chosen/renamed.vnl")));

        // The CSV files: the folder chooser; an empty answer changes nothing.
        choose("optText");
        // An empty answer leaves the destination as it was.
        answer = QString();
        browse->click();
        QCOMPARE(asked.last().kind, QStringLiteral("SelectFolder"));
        QCOMPARE(asked.last().title, QStringLiteral("Select Export Destination"));
        QCOMPARE(text("txtDestination"), GetAppPath() + QStringLiteral("Chosen/"));
        answer = GetAppPath() + QStringLiteral("Other");
        browse->click();
        // A chosen folder is taken as returned, without a "/" added.
        QCOMPARE(text("txtDestination"), GetAppPath() + QStringLiteral("Other"));

        // Email: nothing happens.
        const int count = asked.size();
        // With the e-mail option there is nothing to browse for, so no further request is
        // recorded.
        choose("optSendEmail");
        browse->click();
        QCOMPARE(asked.size(), count);
        // Puts the earlier hook back for later tests.
        installDialogHook(previous);
    }

    void refusedDestinations()
    {
        test::MessageScope msgs;
        frmExport::ShowForm(test::kShoot);
        // A "|" in the destination is refused before anything is written.
        in<QLineEdit>(form(), "txtDestination")->setText(GetAppPath() + QStringLiteral("a|b"));
        clickExport();
        QCOMPARE(msgs->titles(), QStringList{"Illegal Export Filename"});
        msgs->clear();
        // Only the last level is made: a missing parent is an error.
        in<QLineEdit>(form(), "txtDestination")->setText(GetAppPath() + QStringLiteral("missing/deeper"));
        clickExport();
        QCOMPARE(msgs->titles(), QStringList{"Application Error"});
        QVERIFY(!QDir(GetAppPath() + QStringLiteral("missing")).exists());
    }

    // Each row pairs a hostile shoot name (parent steps, an absolute path, "." or "..",
    // backslashes with a line break) with the exchange-file or CSV option.
    void hostileShootNameStaysInItsFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("option");
        QTest::newRow("parent folders") << "../../escaped" << "optVorlane";
        QTest::newRow("parent folders, CSV") << "../../escaped" << "optText";
        QTest::newRow("absolute path") << "/tmp/vorlane-escaped" << "optVorlane";
        QTest::newRow("dot dot") << ".." << "optText";
        QTest::newRow("dot") << "." << "optVorlane";
        QTest::newRow("backslashes and line break") << "..\\..\\x\ny" << "optText";
    }
    void hostileShootNameStaysInItsFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, option);
        test::MessageScope msgs;
        renameShoot(name);
        // The folder that holds the test folder, where an escaping name would put files; the names
        // matching the patterns are listed before and after the export.
        const QString parent = QFileInfo(m_folder->path()).absolutePath();
        const QStringList hostileNames{"*escaped*", "Shoot*", "x*", "_*"};
        const QStringList outsideBefore = QDir(parent).entryList(hostileNames, QDir::AllEntries | QDir::NoDotAndDotDot);
        frmExport::ShowForm(test::kShoot);
        choose(option.toLatin1().constData());
        const QString destination = text("txtDestination");
        // The proposed destination, once cleaned, must sit directly inside the test folder.
        QVERIFY2(QFileInfo(QDir::cleanPath(destination)).absolutePath() == QFileInfo(m_folder->path()).absoluteFilePath(),
                 qPrintable(destination));
        clickExport();
        QVERIFY2(msgs->anyTitled("Export Complete"), qPrintable(msgs->titles().join(", ")));

        // Everything written is one folder below the program folder.
        const QString safe = exchange::ShootFileName(name);
        QVERIFY(!safe.contains('/') && safe != "." && safe != "..");
        QStringList expected;
        // An exchange export writes one file; a CSV export writes the results file and the
        // association file, each named after the cleaned name in a folder of that name.
        if (option == "optVorlane")
            expected << safe + "/" + safe + ".vnl";
        else
            expected << safe + "/" + safe + ".csv" << safe + "/" + safe + "_KELVO.csv";
        // Every file written below the test folder must be exactly the expected ones, nothing
        // more.
        QStringList written = filesBelow(m_folder->path());
        written.removeIf([](const QString& f) { return !f.contains('/'); }); // the database and the key
        expected.sort();
        QCOMPARE(written, expected);
        // Nothing new matching the patterns appeared beside the test folder, and nothing at the
        // absolute path of the hostile row.
        QCOMPARE(QDir(parent).entryList(hostileNames, QDir::AllEntries | QDir::NoDotAndDotDot), outsideBefore);
        QVERIFY(!QFile::exists("/tmp/vorlane-escaped.vnl"));
    }

    void csvExportTellsCompleteOnlyWhenAllWritten()
    {
        test::MessageScope msgs;
        frmExport::ShowForm(test::kShoot);
        choose("optText");
        clickExport();
        const QString folder = GetAppPath() + QStringLiteral("Spring Open/");
        QVERIFY(QFile::exists(folder + "Spring Open.csv"));
        QVERIFY(QFile::exists(folder + "Spring Open_KELVO.csv"));
        QCOMPARE(msgs->titles().last(), QStringLiteral("Export Complete"));

        // The association file cannot be put in place: no "Export Complete".
        msgs->clear();
        QVERIFY(QFile::remove(folder + "Spring Open_KELVO.csv"));
        // A folder put where the association file goes keeps that file from being written, so the
        // export must end with "Export Incomplete".
        QVERIFY(QDir().mkdir(folder + "Spring Open_KELVO.csv"));
        clickExport();
        QVERIFY(!msgs->anyTitled("Export Complete"));
        QCOMPARE(msgs->titles().last(), QStringLiteral("Export Incomplete"));
    }

    // An agg whose results cannot be prepared (a distance of 0): the
    // results files are not whole, so neither the dialog nor the archive
    // run mails them, and the dialog says so.
    void incompleteResultsAreNotMailed()
    {
        test::MessageScope msgs;
        mailAccount();
        // A distance of 0 on every agg type keeps the results from being prepared, which the CSV
        // export reports as an export error.
        db::exec(QStringLiteral("UPDATE AggType SET Distance = 0"));
        frmExport::ShowForm(test::kShoot);
        choose("optText");
        clickExport();
        QCOMPARE(msgs->titles().last(), QStringLiteral("Export Incomplete"));
        QVERIFY(msgs->anyTitled("Export Error"));

        msgs->clear();
        choose("optSendEmail");
        clickExport();
        // With the e-mail option the export stops before sending and shows no wait window.
        QCOMPARE(msgs->titles().last(), QStringLiteral("Export Incomplete"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Export of Spring Open data is not complete: not every file "
                                                      "could be written. The results were not emailed."));
        QVERIFY(!msgs->anyTitled("Success!"));
        QVERIFY(!msgs->anyTitled("Error Emailing Match Results"));
        QVERIFY(!IsFormLoaded(QStringLiteral("frmUserMsg")));

        const QStringList lines = archiveFirstShoot();
        // Index 2 is the line after "Preparing" and "Emailing"; its double space is compared as
        // the run writes it.
        QCOMPARE(lines.value(2), QStringLiteral("Error emailing results  for Spring Open"));
        QCOMPARE(lines.last(), QStringLiteral("Emailing files complete"));
        QVERIFY(m_server->received().isEmpty());
        // The archive run removes its scratch folder even though it mailed nothing.
        QVERIFY(!QFileInfo::exists(exchange::ArchiveScratchFolder()));
    }

    // The two results files of a CSV export into the folder (the shoot has
    // no combination agg: "Nothing to Export" tells it), their bytes read
    // back; the data then changes, so that a new export would differ.
    QList<QPair<QString, QByteArray>> earlierCsvExport(const QString& folder)
    {
        test::MessageScope msgs;
        in<QLineEdit>(form(), "txtDestination")->setText(folder);
        choose("optText");
        clickExport();
        if (msgs->titles().last() != QStringLiteral("Export Complete"))
            qWarning() << "the earlier export:" << msgs->titles();
        QList<QPair<QString, QByteArray>> files;
        for (const char* name : {"Spring Open.csv", "Spring Open_KELVO.csv"}) {
            QFile f(QDir(folder).filePath(QLatin1String(name)));
            files.append({f.fileName(), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()});
        }
        // Changing every first name makes any new export of the shooters differ from the bytes
        // kept.
        db::exec(QStringLiteral("UPDATE Shooter SET FirstName = 'Changed'"));
        return files;
    }
    // Empty recorded bytes count as changed, so a missing earlier file fails the check instead of
    // passing.
    static bool unchanged(const QList<QPair<QString, QByteArray>>& files)
    {
        for (const auto& [path, bytes] : files) {
            QFile f(path);
            // For example, a file that could not be opened, or whose bytes differ by a single
            // byte, returns false and names its path.
            if (bytes.isEmpty() || !f.open(QIODevice::ReadOnly) || f.readAll() != bytes) {
                qWarning() << "changed:" << path;
                return false;
            }
        }
        return true;
    }

    // A database that takes no write: the export says so once, in plain
    // words, and stops; the earlier files stay byte for byte and nothing is
    // mailed.
    void blockedDatabaseIsToldOnce_data()
    {
        // Two ways of blocking writes, each for the CSV and the e-mail option, with the words the
        // message must contain.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("words");
        const QString locked = "Another program is writing to the database (database is locked).";
        const QString readOnly = "The database cannot be written: the file, its folder or the files beside it are "
                                 "read-only (attempt to write a readonly database).";
        QTest::newRow("write lock, CSV") << int(test::DatabaseWriteBlock::WriteLock) << "optText" << locked;
        QTest::newRow("write lock, e-mail") << int(test::DatabaseWriteBlock::WriteLock) << "optSendEmail" << locked;
        QTest::newRow("read-only, CSV") << int(test::DatabaseWriteBlock::ReadOnly) << "optText" << readOnly;
        QTest::newRow("read-only, e-mail") << int(test::DatabaseWriteBlock::ReadOnly) << "optSendEmail" << readOnly;
    }
    void blockedDatabaseIsToldOnce()
    {
        QFETCH(int, kind);
        QFETCH(QString, option);
        QFETCH(QString, words);
        mailAccount();
        frmExport::ShowForm(test::kShoot);
        const QString folder = GetAppPath() + QStringLiteral("Spring Open/");
        const auto earlier = earlierCsvExport(folder);
        // Opened after the earlier export, so only the blocked export's messages are counted.
        test::MessageScope msgs;
        {
            // The block is lifted at the end of this scope, before the checks read files and
            // messages.
            test::DatabaseWriteBlock block{test::DatabaseWriteBlock::Kind(kind)};
            QVERIFY(block.ok());
            choose(option.toLatin1().constData());
            clickExport();
        }
        // Exactly one message: the blocked write is told once, not once per file or section.
        QCOMPARE(msgs->titles(), QStringList{"Export Error"});
        QVERIFY2(msgs->last()->prompt.contains(words), qPrintable(msgs->last()->prompt));
        QVERIFY(msgs->last()->prompt.contains("the files of an earlier export, if any, were kept as they were"));
        QVERIFY(unchanged(earlier));
        // Only the two earlier files remain in the folder, with no partial or temporary ones
        // beside them.
        QCOMPARE(filesBelow(folder).size(), 2);
        QVERIFY(m_server->received().isEmpty());
        QVERIFY(!IsFormLoaded(QStringLiteral("frmUserMsg")));
    }

    // A real full disk under the export folder: the files of the earlier
    // export stay byte for byte, and the closing box says they were kept,
    // after the row writer's report and the section's warning.
    void fullDiskKeepsEarlierFilesAndSaysSo()
    {
        // A small file system of its own; where it cannot be mounted the test is skipped with the
        // reason given.
        test::SmallFileSystem disk("512k");
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        frmExport::ShowForm(test::kShoot);
        const auto earlier = earlierCsvExport(disk.path());
        QVERIFY(disk.fill(0));
        test::MessageScope msgs;
        clickExport();
        // Space is given back before the earlier files are read again.
        disk.release();
        QVERIFY(unchanged(earlier));
        QCOMPARE(disk.files().size(), 2);
        const QStringList titles = msgs->titles();
        QCOMPARE(titles.last(), QStringLiteral("Export Incomplete"));
        QCOMPARE(msgs->last()->prompt,
                 QStringLiteral("Export of Spring Open data is not complete: not every file could be written.\r\n\r\n"
                                "The files of the earlier export were kept as they were: Spring Open.csv, "
                                "Spring Open_KELVO.csv."));
        // The row writer's "Application Error" report must be present and name the procedure and
        // the system's out-of-space error.
        const int report = int(titles.indexOf("Application Error"));
        QVERIFY2(report >= 0, qPrintable(titles.join(", ")));
        QVERIFY(msgs->shown[report].prompt.contains("Procedure ExportData"));
        QVERIFY(msgs->shown[report].prompt.contains("No space left on device"));
        // The section's warning comes right after the report, before the closing box.
        QCOMPARE(msgs->shown.value(report + 1).title, QStringLiteral("Export Error"));
        QCOMPARE(msgs->shown.value(report + 1).prompt, QStringLiteral("Error Exporting Agg Data"));
    }

    // A section that cannot be prepared: the files with the sections that
    // were written replace the earlier ones, and the closing box names them.
    void partialFilesReplaceEarlierAndSaySo()
    {
        // A combination agg named "Alpha" holding the fixture agg gives the export a combination
        // section to prepare.
        const QString combo = QStringLiteral("{5A100000-0000-0000-0000-000000000001}");
        db::exec(QStringLiteral("INSERT INTO ComboAgg (gComboAggKey, gShootKey, Name) VALUES (?, ?, 'Alpha')"),
                 {combo, test::kShoot});
        db::exec(QStringLiteral("INSERT INTO ComboAgg_Agg (gComboAggKey, gAggKey) VALUES (?, ?)"), {combo, test::kAgg});
        frmExport::ShowForm(test::kShoot);
        const QString folder = m_folder->file(QStringLiteral("partial"));
        QVERIFY(QDir().mkdir(folder));
        const auto earlier = earlierCsvExport(folder);
        // The trigger makes every insert into ComboAggReport fail, so only the combination section
        // cannot be prepared.
        db::exec(QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON ComboAggReport BEGIN SELECT RAISE(ABORT, "
                                "'refused'); END"));
        test::MessageScope msgs;
        clickExport();
        // Dropped right after the export so the later checks and tests see a normal database.
        db::exec(QStringLiteral("DROP TRIGGER Refuse"));
        QCOMPARE(msgs->titles().last(), QStringLiteral("Export Incomplete"));
        QCOMPARE(msgs->last()->prompt,
                 QStringLiteral("Export of Spring Open data is not complete: not every file could be written.\r\n\r\n"
                                "These files hold only the sections that could be written: Spring Open.csv, "
                                "Spring Open_KELVO.csv."));
        for (const auto& [path, bytes] : earlier) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray now = f.readAll();
            // The earlier files were replaced: the new bytes hold the changed first names but no
            // "Alpha" section.
            QVERIFY(now != bytes);
            QVERIFY(now.contains("Changed"));
            QVERIFY(!now.contains("Alpha"));
        }
        QCOMPARE(filesBelow(folder).size(), 2);
    }

    void emailResults()
    {
        test::MessageScope msgs;
        mailAccount();
        frmExport::ShowForm(test::kShoot);
        choose("optSendEmail");
        // When the network is up, choosing e-mail shows no message.
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(in<QRadioButton>(form(), "optSendEmail")->isChecked());
        clickExport();
        // The results writer tells that the shoot has no combination aggs.
        QCOMPARE(msgs->titles().last(), QStringLiteral("Success!"));
        QVERIFY(!msgs->anyTitled("Error Emailing Match Results"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Results for Spring Open sent via email"));
        QVERIFY(!IsFormLoaded(QStringLiteral("frmUserMsg")));

        const QList<test::ReceivedMail> mails = m_server->received();
        QCOMPARE(mails.size(), 1);
        const test::ReceivedMail& m = mails.first();
        QCOMPARE(m.login, kUser);
        QCOMPARE(m.recipients, QStringList{kTarget});
        QCOMPARE(m.headers.value("subject"), QStringLiteral("Match Results for Spring Open"));
        QVERIFY(m.bodyText.startsWith("This email was sent by Vorlane Benchrest Scoring System Version "));
        QVERIFY(m.bodyText.contains("Attached to this email are the match results for Spring Open"));
        QStringList names;
        for (const test::ReceivedAttachment& a : m.attachments)
            names << a.fileName;
        // The exchange file comes first, then the two CSV files.
        QCOMPARE(names, QStringList({"Spring Open.vnl", "Spring Open.csv", "Spring Open_KELVO.csv"}));
        const QString folder = GetAppPath() + QStringLiteral("Spring Open/");
        QFile vnl(folder + "Spring Open.vnl");
        QVERIFY(vnl.open(QIODevice::ReadOnly));
        // The first attachment matches the exchange file on disk byte for byte, so the mail
        // carries the files this export wrote.
        QCOMPARE(m.attachments[0].data, vnl.readAll());
        // The password used for the login does not appear anywhere in the message as sent.
        QVERIFY(!m.raw.contains(kPassword.toUtf8()));
    }

    void emailFailureIsTold()
    {
        test::MessageScope msgs;
        // A password the server rejects: the login fails and nothing is delivered.
        mailAccount(QStringLiteral("not-the-password"));
        frmExport::ShowForm(test::kShoot);
        choose("optSendEmail");
        clickExport();
        QCOMPARE(msgs->titles().last(), QStringLiteral("Error Emailing Match Results"));
        QVERIFY(!msgs->anyTitled("Success!"));
        QVERIFY(m_server->received().isEmpty());
        // No message shown repeats the password that was tried.
        for (const auto& shown : msgs->shown)
            QVERIFY(!shown.prompt.contains("not-the-password"));
    }

    // A server that takes the connection and never answers: while the send
    // waits, the window thread stays free (a timer keeps firing) and the
    // wait window stands, modal; the send ends with the failure message once
    // its time is up.
    void silentServerLeavesTheWindowThreadFree()
    {
        test::MessageScope msgs;
        mailAccount();
        // For its lifetime the silent server's sender replaces m_watch, so this send goes to the
        // server that never answers.
        SilentServer silent;
        QVERIFY(silent.ready());
        frmExport::ShowForm(test::kShoot);
        choose("optSendEmail");
        int ticks = 0;
        bool modal = true;
        QTimer ticker;
        // The timer can fire only while the window thread runs its event loop during the send;
        // ticks count only while the wait window with that title is up.
        connect(&ticker, &QTimer::timeout, this, [&] {
            QWidget* wait = forms::find(QStringLiteral("frmUserMsg"));
            if (!wait || wait->windowTitle() != QStringLiteral("Emailing Results in Progress..."))
                return;
            ++ticks;
            // Stays true only if every counted tick saw the wait window visible and the active
            // modal widget.
            modal = modal && wait->isVisible() && QApplication::activeModalWidget() == wait;
        });
        ticker.start(50);
        clickExport();
        ticker.stop();
        // At 50 ms per tick, 10 ticks mean at least half a second of free window thread; the
        // 2-second time-out leaves room for about 40.
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY(modal);
        QCOMPARE(msgs->titles().last(), QStringLiteral("Error Emailing Match Results"));
        QCOMPARE(msgs->last()->prompt,
                 QStringLiteral("Error sending Match Results email. Please send using your email application."));
        // The wait window is gone and no modal widget is left once the failure has been told.
        QVERIFY(!IsFormLoaded(QStringLiteral("frmUserMsg")));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The same in the archive run: the progress list stays live while the
    // send waits, and the run goes on to its error line.
    void archiveSendToASilentServer()
    {
        test::MessageScope msgs;
        mailAccount();
        SilentServer silent;
        QVERIFY(silent.ready());
        int ticks = 0;
        bool modal = true;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            auto* d = frmEmailArchiveResults::instance();
            QListWidget* list = d ? in<QListWidget>(d, "lstMessage") : nullptr;
            // Ticks count only while the last line is the "Emailing" line, that is, while the send
            // is waiting.
            if (!list || list->count() == 0 ||
                list->item(list->count() - 1)->text() != QStringLiteral("Emailing files for Spring Open"))
                return;
            ++ticks;
            // While the send waits, the archive dialog is the active modal widget and its Close
            // button is off.
            modal = modal && QApplication::activeModalWidget() == d && !in<QPushButton>(d, "cmdClose")->isEnabled();
            // Escape does nothing while Close is off.
            QTest::keyClick(d, Qt::Key_Escape);
            modal = modal && d->isVisible();
        });
        ticker.start(50);
        const QStringList lines = archiveFirstShoot();
        ticker.stop();
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY(modal);
        QCOMPARE(lines, QStringList({"Preparing files for Spring Open", "Emailing files for Spring Open",
                                     "Error emailing results  for Spring Open", "Emailing files complete"}));
        QVERIFY(!QFileInfo::exists(exchange::ArchiveScratchFolder()));
    }

    void offlineReturnsToExchangeFile()
    {
        test::MessageScope msgs;
        SaveSetting(QStringLiteral("EmailTarget"), kTarget);
        // eth0 is reported down, so choosing e-mail is refused.
        online(false);
        frmExport::ShowForm(test::kShoot);
        choose("optSendEmail");
        QCOMPARE(msgs->titles(), QStringList{"No Internet Connection"});
        QVERIFY(msgs->last()->prompt.startsWith("You are not connected to the Internet."));
        QVERIFY(msgs->last()->prompt.endsWith("email application to " + kTarget));
        // After the message the exchange-file option is chosen again and the file name follows it.
        QVERIFY(in<QRadioButton>(form(), "optVorlane")->isChecked());
        QCOMPARE(text("txtFilename"), QStringLiteral("Spring Open.vnl"));
    }

    void settingsNeverShowPassword()
    {
        test::MessageScope msgs;
        mailAccount();
        frmSettings::Show();
        frmSettings* d = frmSettings::instance();
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowTitle(), QStringLiteral("Vorlane Settings"));
        // Equal minimum and maximum sizes: the dialog cannot be resized.
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QVERIFY(in<QPushButton>(d, "OKButton")->isDefault());
        auto* password = in<QLineEdit>(d, "txtSmtpPassword");
        // The password box starts empty although a password is stored, and hides what is typed.
        QVERIFY(password->text().isEmpty());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(in<QLineEdit>(d, "txtSmtpServer")->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(in<QLineEdit>(d, "txtSmtpSender")->text(), kUser);
        // No line edit, placeholder or label holds the stored password.
        for (QLineEdit* box : d->findChildren<QLineEdit*>())
            QVERIFY(!box->text().contains(kPassword) && !box->placeholderText().contains(kPassword));
        for (QLabel* label : d->findChildren<QLabel*>())
            QVERIFY(!label->text().contains(kPassword));

        // OK without edits stores nothing, also not an empty password.
        in<QPushButton>(d, "OKButton")->click();
        QVERIFY(msgs->shown.isEmpty());
        // OK with an empty password box keeps the stored password.
        QCOMPARE(GetSetting(QStringLiteral("SmtpPassword")), kPassword);
        QTRY_VERIFY(!frmSettings::instance());

        // A new password replaces the stored one and leaves the box empty.
        frmSettings::Show();
        d = frmSettings::instance();
        password = in<QLineEdit>(d, "txtSmtpPassword");
        QTest::keyClicks(password, "N3w-pass");
        QTest::keyClicks(in<QLineEdit>(d, "txtSmtpServer"), "x");
        in<QPushButton>(d, "OKButton")->click();
        QCOMPARE(GetSetting(QStringLiteral("SmtpPassword")), QStringLiteral("N3w-pass"));
        QCOMPARE(GetSetting(QStringLiteral("SmtpServer")), QStringLiteral("127.0.0.1x"));
        QVERIFY(msgs->shown.isEmpty());
        // Joins every stored row whose name starts with SmtpPassword; none may hold the new
        // password as typed.
        const QVariant stored = db::scalar(
            QStringLiteral("SELECT group_concat(SettingValue, '') FROM Settings WHERE SettingName LIKE 'SmtpPassword%'"));
        QVERIFY(!stored.toString().contains("N3w-pass"));

        // Escape cancels: nothing typed is stored.
        frmSettings::Show();
        d = frmSettings::instance();
        QTest::keyClicks(in<QLineEdit>(d, "txtTargetEmail"), "x");
        // Escape in a field closes the dialog without saving, so the target address keeps no
        // trailing "x".
        QTest::keyClick(in<QLineEdit>(d, "txtTargetEmail"), Qt::Key_Escape);
        QTRY_VERIFY(!frmSettings::instance());
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(!GetSetting(QStringLiteral("EmailTarget")).endsWith(QLatin1Char('x')));
    }

    void settingsCheckAddresses()
    {
        test::MessageScope msgs;
        mailAccount();
        frmSettings::Show();
        frmSettings* d = frmSettings::instance();
        auto* target = in<QLineEdit>(d, "txtTargetEmail");
        auto* archive = in<QLineEdit>(d, "txtArchiveEmail");
        auto* sender = in<QLineEdit>(d, "txtSmtpSender");
        auto* server = in<QLineEdit>(d, "txtSmtpServer");
        QCOMPARE(target->text(), kTarget);
        // The target is emptied, the archive address has an apostrophe, the sender gets a line
        // break and the server a "/".
        target->selectAll();
        QTest::keyClick(target, Qt::Key_Delete);
        archive->selectAll();
        QTest::keyClicks(archive, "o'neil@range.tv");
        sender->selectAll();
        QTest::keyClicks(sender, "me@there.com");
        sender->insert("\n");
        server->selectAll();
        QTest::keyClicks(server, "mail.club.org/evil");
        in<QPushButton>(d, "OKButton")->click();
        // One message per refused field, in the order target, server, sender.
        QCOMPARE(msgs->titles(),
                 QStringList({"Invalid Email Address", "Invalid Mail Server", "Invalid Sender Email Address"}));
        // The empty address stands before the text, so the prompt begins with a space.
        QCOMPARE(msgs->shown.first().prompt, QStringLiteral(" is not a valid email address!"));
        QCOMPARE(GetSetting(QStringLiteral("EmailTarget")), kTarget);
        // The valid archive address is saved, the three refused fields keep their stored values,
        // and the dialog still closes.
        QCOMPARE(GetSetting(QStringLiteral("ArchiveEmailTarget")), QStringLiteral("o'neil@range.tv"));
        QCOMPARE(GetSetting(QStringLiteral("SmtpSender")), kUser);
        QCOMPARE(GetSetting(QStringLiteral("SmtpServer")), QStringLiteral("127.0.0.1"));
        QTRY_VERIFY(!frmSettings::instance());
    }

    // Addresses on the newer endings are taken as they are.
    void settingsTakeNewerEndings()
    {
        test::MessageScope msgs;
        mailAccount();
        frmSettings::Show();
        frmSettings* d = frmSettings::instance();
        auto* target = in<QLineEdit>(d, "txtTargetEmail");
        auto* sender = in<QLineEdit>(d, "txtSmtpSender");
        target->selectAll();
        // Address endings of more than three letters are accepted and saved as typed, with no
        // message.
        QTest::keyClicks(target, "scorer@club.info");
        sender->selectAll();
        QTest::keyClicks(sender, "results@range.app");
        in<QPushButton>(d, "OKButton")->click();
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(GetSetting(QStringLiteral("EmailTarget")), QStringLiteral("scorer@club.info"));
        QCOMPARE(GetSetting(QStringLiteral("SmtpSender")), QStringLiteral("results@range.app"));
        QTRY_VERIFY(!frmSettings::instance());
    }

    void archiveEmail()
    {
        test::MessageScope msgs;
        mailAccount();
        const QString second = QStringLiteral("{5A000000-0000-0000-0000-000000000009}");
        // The second shoot has the same name, so both runs write files of the same names and must
        // not mix them up.
        addSecondShoot(second, QStringLiteral("Spring Open"));
        // A folder left by an interrupted run, with an old file of the same name.
        const QString scratch = exchange::ArchiveScratchFolder();
        // A scratch folder left behind with an old file; the run must not mail the old bytes.
        QVERIFY(QDir().mkdir(scratch));
        {
            QFile stale(scratch + "/Spring Open.vnl");
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("stale");
        }
        QStringList lines;
        bool ran = false;
        bool escaped = false;
        test::onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<frmEmailArchiveResults*>(w);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Email Archive Results"));
            auto* shoots = in<QListWidget>(d, "lstShoot");
            // Both shoots are listed and both selected, so one Export click sends two mails.
            QCOMPARE(shoots->count(), 2);
            shoots->item(0)->setSelected(true);
            shoots->item(1)->setSelected(true);
            in<QPushButton>(d, "cmdExport")->click();
            auto* messages = in<QListWidget>(d, "lstMessage");
            for (int i = 0; i < messages->count(); ++i)
                lines << messages->item(i)->text();
            QVERIFY(in<QPushButton>(d, "cmdClose")->isEnabled());
            ran = true;
            // Escape closes it, as Close does.
            QTest::keyClick(d, Qt::Key_Escape);
            escaped = !d->isVisible();
            if (!escaped)
                in<QPushButton>(d, "cmdClose")->click();
        });
        frmEmailArchiveResults::ShowForm();
        QVERIFY(ran);
        QVERIFY(escaped);
        QCOMPARE(lines, QStringList({"Preparing files for Spring Open", "Emailing files for Spring Open",
                                     "Emailing files for Spring Open complete", "Preparing files for Spring Open",
                                     "Emailing files for Spring Open", "Emailing files for Spring Open complete",
                                     "Emailing files complete"}));
        // One record per send, and Close was off during each.
        QCOMPARE(m_watch->closeEnabled, QList<bool>({false, false}));
        const QList<test::ReceivedMail> mails = m_server->received();
        QCOMPARE(mails.size(), 2);
        for (const test::ReceivedMail& m : mails) {
            QCOMPARE(m.recipients, QStringList{kArchive});
            QCOMPARE(m.headers.value("subject"), QStringLiteral("Archive Match Results for Spring Open"));
            QCOMPARE(m.attachments.size(), 3);
            // Each message has three attachments, and none is the old file's "stale" bytes.
            QVERIFY(m.attachments[0].data != "stale");
        }
        // Each message carries its own shoot's file.
        QVERIFY(mails[0].attachments[0].data.contains(test::kShoot.toLatin1()));
        QVERIFY(mails[1].attachments[0].data.contains(second.toLatin1()));
        // The scratch folder is removed after the run.
        QVERIFY(!QFileInfo::exists(scratch));
    }

    void archiveFailureCleansUp()
    {
        test::MessageScope msgs;
        // A password the server rejects, so the archive send fails.
        mailAccount(QStringLiteral("wrong"));
        const QStringList lines = archiveFirstShoot();
        QCOMPARE(lines.value(2), QStringLiteral("Error emailing results  for Spring Open"));
        QCOMPARE(lines.last(), QStringLiteral("Emailing files complete"));
        QVERIFY(m_server->received().isEmpty());
        QVERIFY(!QFileInfo::exists(exchange::ArchiveScratchFolder()));
        // The failed run leaves no scratch folder and no exchange file in the program folder.
        QVERIFY(!QFile::exists(GetAppPath() + "Spring Open.vnl"));
    }

    void archiveRunEndedByAnErrorCleansUp()
    {
        // The program folder cannot take the scratch folder: the run ends at
        // once with the error report and leaves nothing behind.
        test::MessageScope msgs;
        mailAccount();
        // A plain file at the scratch folder's path keeps the folder from being made.
        QFile blocker(exchange::ArchiveScratchFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QStringList lines = archiveFirstShoot();
        // The run ends before any progress line, with the error report as its only message and no
        // mail sent.
        QVERIFY(lines.isEmpty());
        QCOMPARE(msgs->titles(), QStringList{"Application Error"});
        QVERIFY(m_server->received().isEmpty());
    }
};

// Creates the application object and runs each private slot in turn, with initTestCase first and
// cleanupTestCase last.
QTEST_MAIN(TestExportWindow)
#include "tst_exportwindow.moc"
