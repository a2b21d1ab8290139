/*
 * The Export Shoot child window for one shoot, offering three outputs: the exchange file, the CSV
 * results files, or an e-mail that carries all of them. load fills the default folder and file
 * name from the shoot name made file-safe, and ApplyExportType keeps the extension and the CSV
 * item group in step with the chosen output. cmdExport_Click checks the path, makes the last
 * folder level when it is missing, then branches to exportByEmail, exportCsv or
 * ExportShootVorlaneFormat. The CSV and e-mail branches first snapshot any earlier results files,
 * so that an incomplete export can say which files were partly replaced and which were left as
 * they were.
 */
#include "exchange/ui/exportwindow.h"

#include "common/lookups.h"
#include "common/settings.h"
#include "exchange/mailsender.h"
#include "exchange/resultscsv.h"
#include "exchange/shootmail.h"
#include "exchange/ui/sendwait.h"
#include "platform/appenv.h"
#include "platform/errorlog.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/folderchooser.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/ui/waitmessage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vl {

namespace {

const char* const kUnit = "frmExport";

// Unloads the wait window only when it is loaded, so calling it twice does no harm; exportByEmail
// relies on this.
void closeWaitWindow()
{
    if (IsFormLoaded(QStringLiteral("frmUserMsg")))
        forms::unload(forms::find(QStringLiteral("frmUserMsg")));
}

// Keeps a button disabled while a command runs, enabled again on every way out.
class DisabledWhile {
public:
    // m_was records the state before disabling, so a button that was already off stays off when
    // the scope ends. When the e-mail export nests a second DisabledWhile on cmdExport, the inner
    // one restores "off" and the outer one restores "on".
    explicit DisabledWhile(QPushButton* b) : m_button(b), m_was(b->isEnabled()) { m_button->setEnabled(false); }
    ~DisabledWhile()
    {
        // The QPointer is null if the button was deleted during the command, and the button is
        // then left alone.
        if (m_button)
            m_button->setEnabled(m_was);
    }

private:
    QPointer<QPushButton> m_button;
    bool m_was;
};

QString crlf()
{
    return QStringLiteral("\r\n");
}

// A results file as it stood before an export: whether it stood, and its
// bytes, to tell afterwards whether the export replaced it.
struct EarlierFile {
    // The bytes are read only when the file stood and could be opened; an unreadable file leaves
    // bytes empty.
    explicit EarlierFile(const QString& p) : path(p), stood(QFileInfo(p).isFile())
    {
        QFile f(p);
        if (stood && f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    // Still the file that stood before.
    bool kept() const
    {
        QFile f(path);
        // True only when the file stood before, still stands, opens and holds exactly the earlier
        // bytes. A file that was absent before is never kept, and a file rewritten with identical
        // content counts as kept.
        return stood && QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
    }
    QString path;
    bool stood;
    QByteArray bytes;
};

// The results files of an earlier export that stood before this one.
struct EarlierFiles {
    // Only the three results files are snapshotted; the exchange file is not compared.
    explicit EarlierFiles(const exchange::ShootFiles& files)
        : resultsCsv(files.resultsCsv), kelvoCsv(files.kelvoCsv), equipmentCsv(files.equipmentCsv)
    {
    }
    EarlierFile resultsCsv;
    EarlierFile kelvoCsv;
    EarlierFile equipmentCsv;
};

// The closing words of an export that could not write every file whole:
// which files hold only the sections that could be written (they replaced
// the earlier files of their names), and which files of an earlier export
// were kept as they were (nothing new could be written to them, or a write
// failed). Empty when neither.
QString keptText(const EarlierFiles& earlier, const exchange::WrittenFiles& written, bool equipment)
{
    QStringList partial;
    QStringList kept;
    // A file written whole, or not on disk now, is not named. Otherwise it goes to kept when its
    // bytes match the snapshot and to partial when they differ. For example, an unchanged results
    // CSV that failed lands in kept, and a KELVO CSV that was partly rewritten lands in partial.
    const auto note = [&](const EarlierFile& file, bool whole) {
        if (whole || !QFileInfo(file.path).isFile())
            return;
        (file.kept() ? kept : partial) << QFileInfo(file.path).fileName();
    };
    note(earlier.resultsCsv, written.resultsCsv);
    note(earlier.kelvoCsv, written.kelvoCsv);
    if (equipment)
        note(earlier.equipmentCsv, written.equipmentCsv);
    QString text;
    // The wording switches between singular and plural on the count, so one name reads "This file
    // holds only…".
    if (!partial.isEmpty())
        text += crlf() + crlf()
                + (partial.size() == 1 ? QStringLiteral("This file holds only the sections that could be written: ")
                                       : QStringLiteral("These files hold only the sections that could be written: "))
                + partial.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!kept.isEmpty())
        text += crlf() + crlf()
                + (kept.size() == 1 ? QStringLiteral("The file of the earlier export was kept as it was: ")
                                    : QStringLiteral("The files of the earlier export were kept as they were: "))
                + kept.join(QStringLiteral(", ")) + QLatin1Char('.');
    return text;
}

} // namespace

frmExport::frmExport()
{
    beginChildWindow(this, "frmExport", "Export Shoot Data");

    lblShootName = editorkit::named(new QLabel(this), "lblShootName");
    txtDestination = editorkit::lineEdit(this, "txtDestination");
    cmdBrowse = editorkit::button(this, "cmdBrowse", "...");
    txtFilename = editorkit::lineEdit(this, "txtFilename");

    optVorlane = editorkit::radioButton(this, "optVorlane", "Export in Vorlane Import Format");
    optText = editorkit::radioButton(this, "optText", "Export in CSV Format");
    optSendEmail = editorkit::radioButton(this, "optSendEmail", "Email Results");
    lblEmail = editorkit::valueLabel(this, "lblEmail");

    fraExport = editorkit::named(new QGroupBox(QStringLiteral("Export Items"), this), "fraExport");
    auto box = [this](const char* name, const char* caption, bool checked) {
        QCheckBox* c = editorkit::checkBox(fraExport, name, caption);
        c->setChecked(checked);
        return c;
    };
    chkComboAggs = box("chkComboAggs", "Combination Aggs", true);
    chkAggs = box("chkAggs", "Aggs", true);
    chkEquipmentList = box("chkEquipmentList", "Equipment List", false);
    chkMailingList = box("chkMailingList", "Mailing List sorted by Zip Code", false);
    chkTeamReport = box("chkTeamReport", "Team Report", false);
    // Team Report stays in the layout but is hidden, so the user never sees it.
    chkTeamReport->setVisible(false);
    auto* items = new QVBoxLayout(fraExport);
    items->addWidget(chkComboAggs);
    items->addWidget(chkAggs);
    items->addWidget(chkEquipmentList);
    items->addWidget(chkMailingList);
    items->addWidget(chkTeamReport);
    items->addStretch(1);

    cmdExport = editorkit::button(this, "cmdExport", "&Export");
    cmdClose = editorkit::button(this, "cmdClose", "&Close");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Shoot Name:"), this), 0, 0);
    grid->addWidget(lblShootName, 0, 1, 1, 2);
    grid->addWidget(editorkit::caption(this, "Export Folder :", txtDestination), 1, 0);
    grid->addWidget(txtDestination, 1, 1);
    grid->addWidget(cmdBrowse, 1, 2);
    grid->addWidget(editorkit::caption(this, "Export File Name:", txtFilename), 2, 0);
    grid->addWidget(txtFilename, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* options = new QVBoxLayout;
    options->addWidget(optVorlane);
    options->addWidget(optText);
    options->addWidget(optSendEmail);
    auto* email = new QHBoxLayout;
    email->addWidget(new QLabel(QStringLiteral("Email"), this));
    email->addWidget(lblEmail, 1);
    options->addLayout(email);
    options->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(options, 1);
    middle->addWidget(fraExport);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(grid);
    all->addLayout(middle, 1);
    all->addLayout(buttonRow({cmdExport, cmdClose}));

    // setChecked does not emit clicked, so no handler runs for this default choice.
    optVorlane->setChecked(true);
    connect(optVorlane, &QRadioButton::clicked, this, [this] { ApplyExportType(); });
    connect(optText, &QRadioButton::clicked, this, [this] { ApplyExportType(); });
    connect(optSendEmail, &QRadioButton::clicked, this, [this] { optSendEmail_Click(); });
    connect(chkComboAggs, &QCheckBox::clicked, this, [this] { chkComboAggs_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { editorkit::closeWindow(this); });
    editorkit::makeDefaultAndCancel(this, nullptr, cmdClose);
    // The browse button is just wide enough for "..." plus 24 pixels.
    cmdBrowse->setFixedWidth(cmdBrowse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    fraExport->setMinimumWidth(fraExport->sizeHint().width());
    // The window takes its layout's natural size, but never less than the twips minimum.
    resize(sizeHint().expandedTo(QSize(twips(6855), twips(5850))));
    // The controls take their places now: the child-window set-up measures
    // their captions against the room they have before the window shows.
    layout()->activate();
}

void frmExport::ShowForm(const QString& gShootKey)
{
    // load runs on every call, so reopening the window refreshes its defaults. ApplyExportType
    // then sets the extension and item group from whichever option is checked.
    frmExport* window = standing(gShootKey);
    window->load(gShootKey);
    editorkit::showChild(window);
    window->ApplyExportType();
}

void frmExport::load(const QString& gShootKey)
{
    // Errors here are reported under the method name "ShowForm", as the caller sees it.
    Trap(kUnit, "ShowForm", [&] {
        m_shootKey = gShootKey;
        m_shootName = GetShootNameFromKey(gShootKey);
        lblShootName->setText(m_shootName);
        // A name read from an imported file names one folder and files in
        // it, never a path of its own.
        const QString fileName = exchange::ShootFileName(m_shootName);
        // The default is one folder and one file named after the safe name: "Spring Open" gives
        // the app path plus "Spring Open/" and "Spring Open.vnl".
        txtDestination->setText(GetAppPath() + fileName + QLatin1Char('/'));
        txtFilename->setText(fileName + QStringLiteral(".vnl"));
        lblEmail->setText(GetSetting(QStringLiteral("EmailTarget")));
    });
}

void frmExport::ApplyExportType()
{
    Trap(kUnit, "ApplyExportType", [&] {
        fraExport->setVisible(optText->isChecked());
        // The file name is rebuilt from the shoot name on every type change, so a hand-typed name
        // is replaced. The e-mail option gets ".vnl".
        txtFilename->setText(exchange::ShootFileName(m_shootName) +
                             (optText->isChecked() ? QStringLiteral(".csv") : QStringLiteral(".vnl")));
    });
}

void frmExport::optSendEmail_Click()
{
    Trap(kUnit, "optSendEmail_Click", [&] {
        ApplyExportType();
        // The option only stays on when a connection is found. Otherwise the warning names the
        // EmailTarget address and the choice falls back to Vorlane format.
        if (!optSendEmail->isChecked() || mail::IsInternetConnected())
            return;
        ShowWarning(QStringLiteral("You are not connected to the Internet. Vorlane cannot email match results "
                                   "without an internet connection") +
                        crlf() + crlf() + QStringLiteral("You can connect this computer to the internet, or copy the ") +
                        crlf() + QStringLiteral("export file to a thumb drive, then import into Vorlane on ") + crlf() +
                        QStringLiteral("another computer that is connected to the internet, then ") + crlf() +
                        QStringLiteral("export via email from that computer.") + crlf() + crlf() +
                        QStringLiteral("You can also send the file as an attachment using your ") + crlf() +
                        QStringLiteral("email application to ") + GetSetting(QStringLiteral("EmailTarget")),
                    QStringLiteral("No Internet Connection"));
        optVorlane->setChecked(true);
        ApplyExportType();
    });
}

void frmExport::chkComboAggs_Click()
{
    // The equipment list depends on combination aggs: unticking them clears the equipment box and
    // disables it.
    if (!chkComboAggs->isChecked())
        chkEquipmentList->setChecked(false);
    chkEquipmentList->setEnabled(chkComboAggs->isChecked());
}

void frmExport::cmdBrowse_Click()
{
    // The folder and file dialogs return control only after the user answers, so the window may be
    // gone by then; self is checked before any box is written.
    QPointer<frmExport> self(this);
    DisabledWhile busy(cmdBrowse);
    Trap(kUnit, "cmdBrowse_Click", [&] {
        if (optText->isChecked()) {
            const QString folder =
                frmSelectFolder::SelectFolder(txtDestination->text(), QStringLiteral("Select Export Destination"));
            if (self && !folder.isEmpty())
                txtDestination->setText(folder);
        } else if (optVorlane->isChecked()) {
            QString start = txtDestination->text();
            if (!start.isEmpty() && !start.endsWith(QLatin1Char('/')))
                start += QLatin1Char('/');
            const QString path = FileOpen(mainWindow(), start + txtFilename->text(),
                                          QStringLiteral("Vorlane (*.vnl)|*.vnl|All Files (*.*)|*.*"),
                                          QStringLiteral("Select Export File"), false, true);
            if (!self || path.isEmpty())
                return;
            // The chosen path is split back into the folder box and the file-name box.
            txtDestination->setText(SplitPath(path, 1) + SplitPath(path, 2));
            txtFilename->setText(SplitPath(path, 3) + SplitPath(path, 4));
        }
    });
}

bool frmExport::ExportShootVorlaneFormat(const QString& path)
{
    bool written = false;
    DisabledWhile busy(cmdExport);
    Trap(kUnit, "ExportShootVorlaneFormat", [&] {
        exchange::ShootFiles files;
        files.exchangeFile = path;
        exchange::WrittenFiles result;
        written = exchange::WriteExchangeFile(files, m_shootKey, result);
        // No "complete" box is shown while e-mailing, because exportByEmail reports once the send
        // is done.
        if (written) {
            if (!optSendEmail->isChecked())
                ShowInfo(QStringLiteral("Export of ") + m_shootName + QStringLiteral(" data complete!"),
                         QStringLiteral("Export Complete"));
        } else {
            ShowWarning(QStringLiteral("Error Exporting Shoot Data") + crlf() + crlf() + result.exchangeError,
                        QStringLiteral("Shoot Data Export Failed"));
        }
    });
    return written;
}

void frmExport::cmdExport_Click()
{
    DisabledWhile busy(cmdExport);
    Trap(kUnit, "cmdExport_Click", [&] {
        // With no shoot loaded, Export does nothing.
        if (m_shootKey.isEmpty())
            return;
        QString folder = txtDestination->text();
        // The slash is written back into the box because the CSV and e-mail branches build their
        // paths from txtDestination's text.
        if (!folder.endsWith(QLatin1Char('/'))) {
            folder += QLatin1Char('/');
            txtDestination->setText(folder);
        }
        // The folder and file name are checked together as one path before anything is written.
        if (!IsValidPathName(folder + txtFilename->text())) {
            ShowWarning(QStringLiteral("The export folder and/or filename contains invalid characters. Please edit "
                                       "the folder and/or name to remove invalid characters and try again."),
                        QStringLiteral("Illegal Export Filename"));
            return;
        }
        if (!DirExists(folder)) {
            // Only the last level is made: its parent must exist.
            QString last = folder;
            last.chop(1);
            // When mkdir fails, the raise leaves the trapped block, and Trap reports it as a
            // FileIo error.
            if (!QDir().mkdir(last))
                vl::raise(err::FileIo, QStringLiteral("Path not found: ") + folder);
        }
        // The e-mail option takes precedence over the other two.
        if (optSendEmail->isChecked())
            exportByEmail();
        else if (optText->isChecked())
            exportCsv();
        else
            ExportShootVorlaneFormat(exchange::ShootFilesIn(folder, m_shootName).exchangeFile);
    });
}

bool frmExport::resultsCanBePrepared()
{
    // A non-empty refusal stops the export before any file is touched, and the warning carries the
    // refusal text.
    const QString refusal = exchange::WorkTablesRefusal();
    if (refusal.isEmpty())
        return true;
    ShowWarning(exchange::ExportStoppedText(m_shootName, refusal), QStringLiteral("Export Error"));
    return false;
}

void frmExport::exportCsv()
{
    if (!resultsCanBePrepared())
        return;
    const exchange::ShootFiles files = exchange::ShootFilesIn(txtDestination->text(), m_shootName);
    // Equipment is written only together with combination aggs, matching the rule in
    // chkComboAggs_Click.
    const bool equipment = chkEquipmentList->isChecked() && chkComboAggs->isChecked();
    // The snapshot is taken before writing, so that kept() can later tell a replaced file from an
    // untouched one.
    const EarlierFiles earlier(files);
    exchange::WrittenFiles written;
    exchange::WriteResultsCsvFiles(files, m_shootKey, chkAggs->isChecked(), chkComboAggs->isChecked(), equipment,
                                   written);
    // The CSV export counts as complete when the results and KELVO files, and the equipment file
    // if asked for, were written whole; the exchange file plays no part here.
    const bool equipmentMissing = equipment && !written.equipmentCsv;
    if (written.resultsCsv && written.kelvoCsv && !equipmentMissing)
        ShowInfo(QStringLiteral("Export of ") + m_shootName + QStringLiteral(" data complete!"),
                 QStringLiteral("Export Complete"));
    else
        ShowWarning(exchange::IncompleteExportText(m_shootName, false) + keptText(earlier, written, equipment),
                    QStringLiteral("Export Incomplete"));
}

void frmExport::exportByEmail()
{
    // The guard's destructor closes the wait window on every return, including the refusal before
    // the window is even shown.
    struct WaitWindow {
        ~WaitWindow() { closeWaitWindow(); }
    } waitWindow;
    if (!resultsCanBePrepared())
        return;
    const exchange::ShootFiles files = exchange::ShootFilesIn(txtDestination->text(), m_shootName);
    const EarlierFiles earlier(files);
    frmUserMsg::ShowForm(QStringLiteral("Preparing Match Results"), QStringLiteral("Creating files..."));
    exchange::WrittenFiles written;
    // For e-mail, aggs and combination aggs are always included; equipment follows its checkbox
    // alone.
    exchange::WriteResultsCsvFiles(files, m_shootKey, true, true, chkEquipmentList->isChecked(), written);
    // The exchange file goes through ExportShootVorlaneFormat, which shows its own warning on
    // failure but skips the "complete" box because e-mail is chosen.
    written.exchangeFile = ExportShootVorlaneFormat(files.exchangeFile);

    const QString subject = exchange::ResultsMailSubject(m_shootName);
    const QString body = exchange::ResultsMailBody(m_shootName);
    const QStringList attachments = exchange::ResultsAttachments(files, written);

    // Files that were not written whole are not sent.
    if (!written.all()) {
        // The wait window is closed first so that the warning does not sit behind it.
        closeWaitWindow();
        ShowWarning(exchange::IncompleteExportText(m_shootName, true)
                        + keptText(earlier, written, chkEquipmentList->isChecked()),
                    QStringLiteral("Export Incomplete"));
        return;
    }
    bool sent = false;
    {
        // The send runs off the window thread behind the modal wait window.
        const QString sender = GetSetting(QStringLiteral("SmtpSender"));
        const QString password = GetSetting(QStringLiteral("SmtpPassword"));
        ui::ModalSendWait sending(QStringLiteral("Sending Match Results email"),
                                  QStringLiteral("Emailing Results in Progress..."));
        // The mail goes to the address shown in lblEmail, which load filled from the EmailTarget
        // setting.
        sent = mail::SendEmail(sender, password, lblEmail->text(), subject, body, QString(), QString(),
                               &attachments);
    }
    if (sent)
        ShowInfo(QStringLiteral("Results for ") + m_shootName + QStringLiteral(" sent via email"),
                 QStringLiteral("Success!"));
    else
        ShowWarning(QStringLiteral("Error sending Match Results email. Please send using your email application."),
                    QStringLiteral("Error Emailing Match Results"));
}

} // namespace vl
