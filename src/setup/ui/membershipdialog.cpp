/*
 * A modal dialog that edits one existing Shooter_Org row of a shooter in an organisation. ShowForm
 * builds the dialog, places it, fills it with load, fits it to its text and runs it. It answers
 * "Ok" or "Cancel" as set by the buttons. load lists the organisation's regions in m_cboRegion and
 * keeps their keys in m_regionKeys in the same order, then shows the stored values. cmdOk_Click
 * checks the date, maps the chosen index back to its region key and writes with SaveMembership. A
 * row that is missing raises NoCurrentRecord, which the trap reports.
 */
#include "setup/ui/membershipdialog.h"

#include "common/columnrules.h"
#include "common/lookups.h"
#include "platform/datetext.h"
#include "platform/errorlog.h"
#include "platform/messages.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/textboxfilter.h"
#include "platform/ui/forms.h"
#include "platform/ui/keyedlists.h"
#include "platform/ui/placement.h"
#include "setup/shooterdata.h"
#include "platform/ui/textfit.h"

#include <QComboBox>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vl {

namespace {
const char* const kUnit = "frmEditShooterOrg";

QLabel* label(QWidget* parent, const QString& caption, int top)
{
    auto* l = new QLabel(caption, parent);
    l->setGeometry(twips(120), twips(top), twips(1215), twips(285));
    return l;
}

// A box in the right-hand column, in line with its label.
QLineEdit* box(QWidget* parent, const QString& name, int top)
{
    return editorkit::placed(new QLineEdit(parent), name, 1440, top, 2895, 285);
}
} // namespace

frmEditShooterOrg::frmEditShooterOrg(const QString& gShooterKey, const QString& gOrgKey)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_shooterKey(gShooterKey), m_orgKey(gOrgKey)
{
    setObjectName(QStringLiteral("frmEditShooterOrg"));
    setWindowTitle(QStringLiteral("Select/Edit Shooter Org Info"));
    setFixedSize(twips(4455), twips(3045));
    setModal(true);
    forms::add(this);
    QFont f = font();
    f.setPointSizeF(8.25);
    setFont(f);

    label(this, QStringLiteral("Organization:"), 120);
    label(this, QStringLiteral("Region:"), 600);
    label(this, QStringLiteral("Id Number:"), 1080);
    label(this, QStringLiteral("Member Type:"), 1560);
    label(this, QStringLiteral("Expiration Date:"), 2040);

    m_lblOrgName = editorkit::placed(new QLabel(this), QStringLiteral("lblOrgName"), 1440, 120, 2895, 285);
    m_lblOrgName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_cboRegion = editorkit::placed(new QComboBox(this), QStringLiteral("cboRegion"), 1440, 600, 2895, 315);
    // Only listed regions can be chosen, so every index maps to a key in m_regionKeys.
    m_cboRegion->setEditable(false);
    m_txtIdNo = box(this, QStringLiteral("txtIdNo"), 1080);
    LimitTyping(m_txtIdNo, rules::TextWidth(QStringLiteral("Shooter_Org"), QStringLiteral("IdNo")));
    m_txtMemberType = box(this, QStringLiteral("txtMemberType"), 1560);
    LimitTyping(m_txtMemberType, rules::TextWidth(QStringLiteral("Shooter_Org"), QStringLiteral("MemberType")));
    m_txtExpirationDate = box(this, QStringLiteral("txtExpirationDate"), 2040);

    m_cmdOk = editorkit::placed(new QPushButton(QStringLiteral("&Ok"), this), QStringLiteral("cmdOk"), 1080, 2520,
                                975, 375);
    // Enter clicks Ok; Cancel is never the auto default, so Enter cannot reach it.
    m_cmdOk->setDefault(true);
    m_cmdCancel = editorkit::placed(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdCancel"),
                                    2400, 2520, 975, 375);
    m_cmdCancel->setAutoDefault(false);
    connect(m_cmdOk, &QPushButton::clicked, this, &frmEditShooterOrg::cmdOk_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmEditShooterOrg::cmdCancel_Click);
}

QString frmEditShooterOrg::ShowForm(const QString& gShooterKey, const QString& gOrgKey, int iLeft, int iTop)
{
    frmEditShooterOrg dlg(gShooterKey, gOrgKey);
    // Any error is reported by the trap, and the dialog's current m_result is still answered.
    Trap(kUnit, "ShowForm", [&] {
        PlaceAtTwips(&dlg, iLeft, iTop);
        dlg.load();
        ui::FitToText(&dlg);
        dlg.exec();
    });
    return dlg.m_result;
}

void frmEditShooterOrg::load()
{
    m_lblOrgName->setText(GetOrgNameFromKey(m_orgKey));

    // The organisation's regions as a keyed list.
    adoGuidLoadCombo(m_cboRegion, shooterdata::OrgRegionsSql(), QStringLiteral("Description"),
                     QStringLiteral("gRegionKey"), m_regionKeys, {m_orgKey});

    // With no membership row, the boxes stay blank.
    if (const auto m = shooterdata::LoadMembership(m_shooterKey, m_orgKey)) {
        // An empty stored region leaves the combo as the list loader left it.
        if (!m->regionKey.isEmpty())
            SelectComboKey(m_cboRegion, m->regionKey, m_regionKeys);
        m_txtIdNo->setText(m->idNo);
        m_txtMemberType->setText(m->memberType);
        m_txtExpirationDate->setText(shooterdata::ExpirationText(m->expirationDate));
    }
}

void frmEditShooterOrg::cmdOk_Click()
{
    Trap(kUnit, "cmdOk_Click", [&] {
        QDate date;
        // An empty box is allowed and keeps the date invalid, which SaveMembership stores as Null.
        if (!m_txtExpirationDate->text().isEmpty()) {
            date = ReadDate(m_txtExpirationDate->text());
            if (!date.isValid()) {
                ShowWarning(QStringLiteral("Expiration Date is Invalid"), QStringLiteral("Invalid Expiration Date"));
                m_txtExpirationDate->setFocus();
                SelectAllText(m_txtExpirationDate);
                // Returning here keeps the dialog open, with the focus on the bad date.
                return;
            }
        }
        shooterdata::Membership m;
        const int i = m_cboRegion->currentIndex();
        // An index of -1 leaves the region key empty, and that is stored as Null.
        if (i >= 0 && i < m_regionKeys.size())
            m.regionKey = m_regionKeys[i];
        m.idNo = m_txtIdNo->text();
        m.memberType = m_txtMemberType->text();
        m.expirationDate = date;
        // If this raises, accept is not reached and the dialog stays open after the trap's report.
        shooterdata::SaveMembership(m_shooterKey, m_orgKey, m);
        m_result = QStringLiteral("Ok");
        accept();
    });
}

void frmEditShooterOrg::cmdCancel_Click()
{
    m_result = QStringLiteral("Cancel");
    reject();
}

void frmEditShooterOrg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape is routed through the Cancel button so that m_result becomes "Cancel". QDialog's
        // own Escape handling would only reject.
        m_cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vl
