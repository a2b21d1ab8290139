/*
 * A modal dialog for one shooter's registration in one shoot. It shows his name, his flag-rotation
 * group number and his agg detail rows in dbgMatches. ShowForm builds the dialog on the stack,
 * fills in the keys and texts, refreshes the rows and runs exec. MatchesGridRefresh creates the
 * rows when he has none and records that in m_new. Ok writes a pending grid edit and, when the
 * group text changed, the group. Cancel goes through UnloadOk, which undoes a new registration
 * after asking. release detaches the grid and closes m_matches, and runs both after exec and in
 * the destructor.
 */
#include "registration/ui/registershooterdialog.h"

#include "common/lookups.h"
#include "platform/errorlog.h"
#include "platform/keyfilters.h"
#include "platform/messages.h"
#include "platform/recordsetutil.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/keyfilterattach.h"
#include "platform/ui/placement.h"
#include "platform/ui/textfit.h"
#include "platform/ui/textboxfilter.h"
#include "registration/registrationdata.h"
#include "registration/ui/aggdetailsgrid.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vl {

namespace {
const char* const kUnit = "frmRegisterShooter";
// The group column holds small whole numbers.
constexpr int kGroupDigits = 4;
} // namespace

frmRegisterShooter::frmRegisterShooter()
{
    setObjectName(QStringLiteral("frmRegisterShooter"));
    setWindowTitle(QStringLiteral("Register Shooter"));
    setModal(true);
    forms::add(this);

    lblShooterName = editorkit::valueLabel(this, "lblShooterName");
    txtFlagRotation = editorkit::lineEdit(this, "txtFlagRotation");
    // The group is limited to kGroupDigits digits, so at most 9999 can be typed.
    SetMaxLength(txtFlagRotation, kGroupDigits);
    txtFlagRotation->setMaximumWidth(twips(900));
    dbgMatches = editorkit::named(new DbGrid(this), "dbgMatches");
    cmdOk = editorkit::button(this, "cmdOk", "&Ok");
    cmdCancel = editorkit::button(this, "cmdCancel", "Cancel");
    cmdOk->setDefault(true);
    cmdOk->setAutoDefault(true);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Shooter"), this), 0, 0);
    top->addWidget(new QLabel(QStringLiteral("Flag Rotation"), this), 0, 1);
    top->addWidget(lblShooterName, 1, 0);
    top->addWidget(txtFlagRotation, 1, 1);
    top->setColumnStretch(0, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(dbgMatches, 1);
    all->addLayout(buttonRow({cmdOk, cmdCancel}));

    // Digits and Backspace only; the whole text is selected on entry.
    ui::AttachKeyFilter(txtFlagRotation, [](int key) { return DigitKeyFilter(key); });
    txtFlagRotation->installEventFilter(this);
    // Every text change sets the flag, including the setText in ShowForm, which is why ShowForm
    // resets it afterwards.
    connect(txtFlagRotation, &QLineEdit::textChanged, this, [this] { m_groupChanged = true; });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    MatchesGridSetup();
    resize(twips(6600), twips(4200));
}

bool frmRegisterShooter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFlagRotation && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtFlagRotation, [box = txtFlagRotation] { box->selectAll(); });
    // The filter never consumes the event; it only adds the selection.
    return QDialog::eventFilter(watched, event);
}

frmRegisterShooter::~frmRegisterShooter()
{
    release();
}

void frmRegisterShooter::release()
{
    dbgMatches->setDataSource(nullptr);
    m_matches.close();
}

void frmRegisterShooter::ShowForm(const QString& gShootKey, const QString& gShooterKey)
{
    // The dialog lives on the stack and is destroyed when ShowForm returns, after exec has ended.
    frmRegisterShooter dlg;
    Trap(kUnit, "ShowForm", [&] {
        dlg.m_shootKey = gShootKey;
        dlg.m_shooterKey = gShooterKey;
        dlg.setWindowTitle(QStringLiteral("Register Shooter - ") + GetShootNameFromKey(gShootKey));
        dlg.lblShooterName->setText(GetShooterNameFromKey(gShooterKey));
        dlg.txtFlagRotation->setText(QString::number(GetFlagRotation(gShootKey, gShooterKey)));
        // Reset after the setText above, so only the user's own typing counts as a change.
        dlg.m_groupChanged = false;
        dlg.MatchesGridRefresh();
        PlaceAsPrompt(&dlg);
        dlg.exec();
    });
    // Runs even when the Trap body failed, so the grid never outlives an open m_matches.
    dlg.release();
}

void frmRegisterShooter::MatchesGridSetup()
{
    SetUpAggDetailsGrid(dbgMatches);
}

void frmRegisterShooter::MatchesGridRefresh()
{
    Trap(kUnit, "MatchesGridRefresh", [&] {
        dbgMatches->setDataSource(nullptr);
        OpenAggDetails(m_matches, m_shootKey, m_shooterKey);
        // A shooter with no rows gets them created, then the recordset is opened again to show
        // them. m_new is true only when at least one row was created, so only then can Cancel undo
        // the registration.
        if (IsRecordsetEmpty(m_matches)) {
            m_new = CreateMatchesRecords(m_shootKey, m_shooterKey) > 0;
            OpenAggDetails(m_matches, m_shootKey, m_shooterKey);
        }
        dbgMatches->setDataSource(&m_matches);
        dbgMatches->rebind();
        PlaceAggDetailsCursor(dbgMatches);
        // Every column in view and every cell whole: the dialog grows to them.
        ui::FitColumnsToCells(dbgMatches, true);
        ui::FitToLayout(this);
    });
}

void frmRegisterShooter::cmdOk_Click()
{
    Trap(kUnit, "cmdOk_Click", [&] {
        // A cell still being edited is written to the recordset before the dialog closes.
        if (dbgMatches->dataChanged())
            dbgMatches->update();
        if (m_groupChanged) {
            // An empty group box is stored as group 0, and the box shows that 0.
            if (txtFlagRotation->text().isEmpty())
                txtFlagRotation->setText(QStringLiteral("0"));
            SetFlagRotation(m_shootKey, m_shooterKey, txtFlagRotation->text().toInt());
            m_groupChanged = false;
        }
        hide();
        accept();
    });
}

void frmRegisterShooter::cmdCancel_Click()
{
    // m_cancelling tells UnloadOk that the request comes from Cancel. It is reset afterwards
    // whatever the answer.
    m_cancelling = true;
    if (UnloadOk()) {
        hide();
        reject();
    }
    m_cancelling = false;
}

bool frmRegisterShooter::UnloadOk()
{
    bool ok = false;
    Trap(kUnit, "UnloadOk", [&] {
        // For a new registration, No keeps the dialog open. Yes drops a pending edit, releases the
        // recordset before his rows are removed, and then removes the registration.
        if (m_cancelling && m_new) {
            if (!AskYesNo(QStringLiteral("Cancel Registration of ") + lblShooterName->text() + QStringLiteral("?"),
                          QStringLiteral("Confirm Cancel Registration")))
                return;
            if (m_matches.isOpen() && m_matches.editPending())
                m_matches.cancelUpdate();
            release();
            RemoveShooterRegistration(m_shootKey, m_shooterKey);
            ok = true;
            return;
        }
        // A changed group asks before being abandoned; the answer decides whether the dialog
        // closes.
        if (m_groupChanged) {
            ok = AskYesNo(QStringLiteral("Shooter registration data has changed. Abandon Changes?"),
                          QStringLiteral("Confirm Abandoning Changes"));
            return;
        }
        ok = true;
    });
    return ok;
}

} // namespace vl
