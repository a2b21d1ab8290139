/*
 * Puts a shoot's shooters into numbered flag-sharing groups and takes them out again. load fills
 * lstFlagGrp with the numbers 1 to FlagGroupCount for the shoot and selects the first. Each change
 * of its current row calls RetrieveFlagGrp, which reopens m_members for the selected group and
 * binds dbgFlagGrp to it. Adding writes the picked shooter's group with SetFlagRotation, removing
 * writes 0 for him, and both then read the members again. The list keys move the group list, not
 * the member grid.
 */
#include "registration/ui/flagsharingwindow.h"

#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/recordsetutil.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/listkeys.h"
#include "platform/ui/placement.h"
#include "platform/ui/textfit.h"
#include "registration/flagsharing.h"
#include "registration/registrationdata.h"
#include "registration/ui/shootheader.h"
#include "registration/ui/shootshooters.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

namespace {

const char* const kUnit = "frmFlagSharing";

} // namespace

frmFlagSharing::frmFlagSharing()
{
    beginChildWindow(this, "frmFlagSharing", "Shoot Flag Sharing");

    lstFlagGrp = editorkit::named(new QListWidget(this), "lstFlagGrp");
    lstFlagGrp->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFlagGrp->setMaximumWidth(twips(1800));
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Flag Sharing Group"), this));
    left->addWidget(lstFlagGrp, 1);

    dbgFlagGrp = shooterNameGrid(this, "dbgFlagGrp");
    auto* cmdAdd = editorkit::button(this, "cmdAddShooterToGrp", "Add Shooter");
    auto* cmdRemove = editorkit::button(this, "cmdRemoveShooterFromGrp", "Remove Shooter");

    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(left);
    all->addLayout(shooterListColumn(this, m_header, dbgFlagGrp, {cmdAdd, cmdRemove}), 1);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAddShooterToGrp_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemoveShooterFromGrp_Click(); });
    connect(lstFlagGrp, &QListWidget::currentRowChanged, this, [this](int) { RetrieveFlagGrp(); });
    // Enter-style adds go to cmdAddShooterToGrp_Click, and the list keys move rows of lstFlagGrp
    // through MoveListRowByKey.
    PreviewListKeys(this, kUnit, [this] { cmdAddShooterToGrp_Click(); },
                    [this](int key) { return MoveListRowByKey(lstFlagGrp, key); });
    resize(twips(9600), twips(5400));
}

frmFlagSharing::~frmFlagSharing()
{
    dbgFlagGrp->setDataSource(nullptr);
}

int frmFlagSharing::selectedGroup() const
{
    const QListWidgetItem* item = lstFlagGrp->currentItem();
    // The item's text is the group number. A current item that is not selected answers 0, the same
    // as no item, so Add and RetrieveFlagGrp do nothing. Example: row "3" selected gives 3.
    return item && item->isSelected() ? item->text().toInt() : 0;
}

void frmFlagSharing::load(const QString& gShootKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        // Nothing of the shoot shown before stays.
        dbgFlagGrp->setDataSource(nullptr);
        m_members.close();
        {
            // Signals are blocked so that clearing the list does not run RetrieveFlagGrp against a
            // half-reset window.
            const QSignalBlocker block(lstFlagGrp);
            lstFlagGrp->clear();
        }
        m_shootKey = gShootKey;
        if (!ShowShootHeader(this, m_header, m_shoot, gShootKey, QStringLiteral("Shoot Flag Sharing"),
                             QStringLiteral("Flag Sharing - "))) {
            m_shootKey.clear();
            ShowShootNotFound();
            return;
        }
        // With 0 groups the list stays empty, and the member grid stays detached.
        const int groups = FlagGroupCount(gShootKey);
        {
            const QSignalBlocker block(lstFlagGrp);
            for (int g = 1; g <= groups; ++g)
                lstFlagGrp->addItem(QString::number(g));
        }
        if (lstFlagGrp->count() > 0) {
            {
                // Row 0 is selected with signals blocked. The members are then read by the one
                // explicit call that follows.
                const QSignalBlocker block(lstFlagGrp);
                lstFlagGrp->setCurrentRow(0);
            }
            RetrieveFlagGrp();
        }
        lstFlagGrp->setFocus();
    });
}

void frmFlagSharing::RetrieveFlagGrp()
{
    Trap(kUnit, "RetrieveFlagGrp", [&] {
        dbgFlagGrp->setDataSource(nullptr);
        m_members.close();
        const int group = selectedGroup();
        // Without a shoot or a selected group the grid stays empty, after being detached above.
        if (m_shootKey.isEmpty() || group <= 0)
            return;
        OpenFlagGroup(m_members, m_shootKey, group);
        dbgFlagGrp->setDataSource(&m_members);
        dbgFlagGrp->syncFromRecordset();
        ui::FitColumnsToCells(dbgFlagGrp); // names whole; the list may scroll sideways
    });
}

void frmFlagSharing::cmdAddShooterToGrp_Click()
{
    // self turns null if the window is destroyed during the picker or the assignment check. It is
    // tested after each of them.
    QPointer<frmFlagSharing> self(this);
    Trap(kUnit, "cmdAddShooterToGrp_Click", [&] {
        const int group = selectedGroup();
        if (m_shootKey.isEmpty() || group <= 0)
            return;
        const QString key = pickShootShooter(FlagSharingPickerQuery(), m_shootKey);
        if (!self || key.isEmpty())
            return;
        // A false answer from FlagAssignmentOk leaves the groups unchanged.
        if (!FlagAssignmentOk(key, m_shootKey) || !self)
            return;
        // A failed write is reported; the list shows what the table holds.
        Trap(kUnit, "SetFlagRotation", [&] { SetFlagRotation(m_shootKey, key, group); });
        // The members are read again whether or not the write succeeded.
        RetrieveFlagGrp();
    });
    if (self)
        lstFlagGrp->setFocus();
}

void frmFlagSharing::cmdRemoveShooterFromGrp_Click()
{
    Trap(kUnit, "cmdRemoveShooterFromGrp_Click", [&] {
        const QString key = currentShooterKey(m_members);
        if (key.isEmpty())
            return;
        // Writing 0, a number the group list never shows, takes him out of the group.
        Trap(kUnit, "SetFlagRotation", [&] { SetFlagRotation(m_shootKey, key, 0); });
        RetrieveFlagGrp();
    });
    // Focus goes back to the group list, so the list keys keep working on it.
    lstFlagGrp->setFocus();
}

void frmFlagSharing::closeEvent(QCloseEvent* event)
{
    Trap(kUnit, "Form_Unload", [&] {
        dbgFlagGrp->setDataSource(nullptr);
        m_members.close();
        m_shoot.close();
    }, false);
    event->accept();
}

} // namespace vl
