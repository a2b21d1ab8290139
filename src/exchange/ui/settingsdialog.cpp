/*
 * Edits the result e-mail addresses and the outgoing mail account. Form_Load fills the boxes from
 * the settings and clears the five changed flags. Only a user edit sets a flag, and OK validates
 * and saves only the flagged boxes. An invalid entry is warned about and skipped while the others
 * are still saved. When anything changed, the saves run inside one transaction that is opened and
 * probed before the first write. The password box is emptied on every way out.
 */
#include "exchange/ui/settingsdialog.h"

#include "common/settings.h"
#include "db/opendatabase.h"
#include "exchange/databaserefusal.h"
#include "exchange/mailaddress.h"
#include "exchange/mailsender.h"
#include "exchange/shootmail.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/messages.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/placement.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace vl {

namespace {

// Unit name under which Trap and HandleError report errors from this dialog.
const char* const kUnit = "frmSettings";

// Typing limit: the width of a stored setting.
const int kSettingWidth = SettingValueWidth();

} // namespace

frmSettings::frmSettings() : QDialog(mainWindow())
{
    beginChildWindow(this, "frmSettings", "Vorlane Settings");
    // A fixed dialog border, no minimise or maximise box, no task-bar entry.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    txtTargetEmail = editorkit::lineEdit(this, "txtTargetEmail");
    txtArchiveEmail = editorkit::lineEdit(this, "txtArchiveEmail");
    txtSmtpServer = editorkit::lineEdit(this, "txtSmtpServer");
    txtSmtpSender = editorkit::lineEdit(this, "txtSmtpSender");
    // Built apart from the other boxes so its text can be masked.
    txtSmtpPassword = editorkit::named(new QLineEdit(this), "txtSmtpPassword");
    txtSmtpPassword->setEchoMode(QLineEdit::Password);
    // The same limit applies to all five boxes, including the password.
    for (QLineEdit* box : {txtTargetEmail, txtArchiveEmail, txtSmtpServer, txtSmtpSender, txtSmtpPassword})
        box->setMaxLength(kSettingWidth);

    auto* addresses = new QFormLayout;
    addresses->addRow(editorkit::caption(this, "Target Email Address", txtTargetEmail), txtTargetEmail);
    addresses->addRow(editorkit::caption(this, "Archive Email Address", txtArchiveEmail), txtArchiveEmail);

    auto* account = editorkit::named(new QGroupBox(QStringLiteral("Outgoing Mail Account"), this), "fraMailAccount");
    auto* accountRows = new QFormLayout(account);
    accountRows->addRow(editorkit::caption(account, "Mail Server (SMTP)", txtSmtpServer), txtSmtpServer);
    accountRows->addRow(editorkit::caption(account, "Sender Email Address", txtSmtpSender), txtSmtpSender);
    accountRows->addRow(editorkit::caption(account, "Password", txtSmtpPassword), txtSmtpPassword);

    OKButton = editorkit::button(this, "OKButton", "OK");
    CancelButton = editorkit::button(this, "CancelButton", "Cancel");
    auto* all = new QVBoxLayout(this);
    all->addLayout(addresses);
    all->addWidget(account);
    all->addLayout(buttonRow({OKButton, CancelButton}));

    // textEdited fires only on user typing, not on Form_Load's setText, so each flag means
    // "changed by the user".
    connect(txtTargetEmail, &QLineEdit::textEdited, this, [this] { m_targetChanged = true; });
    connect(txtArchiveEmail, &QLineEdit::textEdited, this, [this] { m_archiveChanged = true; });
    connect(txtSmtpServer, &QLineEdit::textEdited, this, [this] { m_serverChanged = true; });
    connect(txtSmtpSender, &QLineEdit::textEdited, this, [this] { m_senderChanged = true; });
    connect(txtSmtpPassword, &QLineEdit::textEdited, this, [this] { m_passwordChanged = true; });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    OKButton->setDefault(true);
    // A fixed dialog border: the window cannot be resized.
    setFixedSize(twips(6600), sizeHint().height());
}

void frmSettings::Show()
{
    broughtForward([](frmSettings* window) {
        // Runs at each Show, so a reopened dialog shows the stored values with every flag cleared.
        window->Form_Load();
        CenterForm(window);
    });
}

void frmSettings::Form_Load()
{
    Trap(kUnit, "Form_Load", [&] {
        txtTargetEmail->setText(GetSetting(QStringLiteral("EmailTarget")));
        txtArchiveEmail->setText(GetSetting(QStringLiteral("ArchiveEmailTarget")));
        txtSmtpServer->setText(GetSetting(QStringLiteral("SmtpServer")));
        txtSmtpSender->setText(GetSetting(QStringLiteral("SmtpSender")));
        // The stored password is never read into the window. One that cannot
        // be opened here (the key file missing or another one) is asked for
        // again rather than offered as stored.
        txtSmtpPassword->clear();
        // Three placeholder cases: nothing stored, stored and readable, or stored but unreadable.
        // Only the last also raises a warning.
        const bool stored = exchange::IsSmtpPasswordStored();
        const QString problem = stored ? SecretSettingProblem(QStringLiteral("SmtpPassword")) : QString();
        txtSmtpPassword->setPlaceholderText(!stored             ? QStringLiteral("(none stored)")
                                            : problem.isEmpty() ? QStringLiteral("(stored - type a new one to replace it)")
                                                                : QStringLiteral("(cannot be opened - type it again)"));
        if (!problem.isEmpty())
            ShowWarning(problem, QStringLiteral("Stored Password"));
    });
    // Reset outside Trap, so the flags are cleared even when loading fails.
    m_targetChanged = m_archiveChanged = m_serverChanged = m_senderChanged = m_passwordChanged = false;
}

void frmSettings::OKButton_Click()
{
    // The settings are saved together: a database that cannot take them now
    // (locked, full, read-only) is said once, by the shared error report,
    // and the window closes with nothing stored, as after any other failure.
    std::optional<db::Transaction> together;
    try {
        // With no flag set, no transaction is opened and OK only closes the window.
        if (m_targetChanged || m_archiveChanged || m_serverChanged || m_senderChanged || m_passwordChanged) {
            // The transaction is opened and probed before any setting is written, so a refusing
            // database is met here, once, rather than at each save.
            together.emplace(db::Transaction::Begin::Immediate);
            ProbeWrite();
        }
    } catch (...) {
        ErrorInfo e = currentError();
        // The failed transaction is dropped before the error report is shown.
        together.reset();
        // Worked out before HandleError from the error itself. Any other error falls through to
        // Trap, and the settings are then saved one by one with no transaction.
        const bool unavailable = !exchange::DatabaseUnavailableText(e).isEmpty();
        HandleError(QString::fromLatin1(kUnit), QStringLiteral("OKButton_Click"), e);
        if (unavailable) {
            txtSmtpPassword->clear();
            close();
            return;
        }
    }
    Trap(kUnit, "OKButton_Click", [&] {
        const auto address = [](bool changed, QLineEdit* box, const char* name, const char* title) {
            // An unchanged box saves nothing. An invalid one shows its own text in the warning and
            // leaves the stored value as it was.
            if (!changed)
                return;
            const QString text = box->text();
            if (mail::IsValidEmailAddress(text))
                SaveSetting(QString::fromLatin1(name), text);
            else
                ShowWarning(text + QStringLiteral(" is not a valid email address!"), QString::fromLatin1(title));
        };
        address(m_targetChanged, txtTargetEmail, "EmailTarget", "Invalid Email Address");
        address(m_archiveChanged, txtArchiveEmail, "ArchiveEmailTarget", "Invalid Archive Email Address");

        if (m_serverChanged) {
            // The trimmed text is checked and saved, but the warning shows the text as typed.
            const QString server = txtSmtpServer->text().trimmed();
            if (mail::IsValidServerName(server))
                SaveSetting(QStringLiteral("SmtpServer"), server);
            else
                ShowWarning(txtSmtpServer->text() + QStringLiteral(" is not a valid mail server name!"),
                            QStringLiteral("Invalid Mail Server"));
        }
        if (m_senderChanged) {
            const QString sender = txtSmtpSender->text();
            // Checked with IsSendableAddress, not the test used for the target and archive
            // addresses.
            if (mail::IsSendableAddress(sender))
                SaveSetting(QStringLiteral("SmtpSender"), sender);
            else
                ShowWarning(sender + QStringLiteral(" is not a valid email address!"),
                            QStringLiteral("Invalid Sender Email Address"));
        }
        // An empty box keeps the stored password; its text is never shown
        // in a message.
        if (m_passwordChanged && !txtSmtpPassword->text().isEmpty()) {
            // A password holding control characters is refused, and the stored one is kept.
            if (mail::HasControlCharacters(txtSmtpPassword->text()))
                ShowWarning(QStringLiteral("The password holds characters that cannot be sent."),
                            QStringLiteral("Invalid Password"));
            else
                SaveSetting(QStringLiteral("SmtpPassword"), txtSmtpPassword->text());
        }
        // Reached only when every save before it ran without throwing.
        if (together)
            together->commit();
    });
    // Emptied after OK whatever was saved, so a typed password does not stay in the box.
    txtSmtpPassword->clear();
    close();
}

void frmSettings::CancelButton_Click()
{
    txtSmtpPassword->clear();
    close();
}

void frmSettings::closeEvent(QCloseEvent* event)
{
    // Closing by the title bar or Escape empties the box too.
    txtSmtpPassword->clear();
    event->accept();
}

} // namespace vl
