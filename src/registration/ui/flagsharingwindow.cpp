#include "registration/ui/flagsharingwindow.h"

#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/recordsetutil.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/placement.h"
#include "platform/ui/recordpicker.h"
#include "registration/flagsharing.h"
#include "registration/registrationdata.h"
#include "registration/ui/listkeys.h"
#include "registration/ui/shootheader.h"
#include "setup/ui/shooterwindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

namespace {

const char* const kUnit = "frmFlagSharing";
QPointer<frmFlagSharing> g_instance;

} // namespace

frmFlagSharing::frmFlagSharing()
{
    setObjectName(QStringLiteral("frmFlagSharing"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Shoot Flag Sharing"));
    forms::add(this);

    lstFlagGrp = new QListWidget(this);
    lstFlagGrp->setObjectName(QStringLiteral("lstFlagGrp"));
    lstFlagGrp->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFlagGrp->setMaximumWidth(twips(1800));
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Flag Sharing Group"), this));
    left->addWidget(lstFlagGrp, 1);

    QGridLayout* top = shootHeaderRow(this, lblShootName, lblStartDate, lblEndDate);

    dbgFlagGrp = new DbGrid(this);
    dbgFlagGrp->setObjectName(QStringLiteral("dbgFlagGrp"));
    dbgFlagGrp->addColumn(QStringLiteral("ShooterName"), QStringLiteral("Shooter Name"));
    dbgFlagGrp->addColumn(QStringLiteral("LastName"), QStringLiteral("Last Name"));
    dbgFlagGrp->addColumn(QStringLiteral("FirstName"), QStringLiteral("First Name"));
    dbgFlagGrp->addColumn(QStringLiteral("MiddleName"), QStringLiteral("Middle Name"));
    dbgFlagGrp->addColumn(QStringLiteral("Suffix"), QStringLiteral("Suffix"));
    dbgFlagGrp->setColumnWidth(0, 2400);
    SetGridDefaults(dbgFlagGrp);

    auto* cmdAdd = editorkit::button(this, "cmdAddShooterToGrp", "Add Shooter");
    auto* cmdRemove = editorkit::button(this, "cmdRemoveShooterFromGrp", "Remove Shooter");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdRemove);

    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(dbgFlagGrp, 1);
    right->addLayout(buttons);
    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(left);
    all->addLayout(right, 1);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAddShooterToGrp_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemoveShooterFromGrp_Click(); });
    connect(lstFlagGrp, &QListWidget::currentRowChanged, this, [this](int) { RetrieveFlagGrp(); });
    PreviewKeys(this, [this](int key) { return HandleKeydown(key); });
    resize(twips(9600), twips(5400));
}

frmFlagSharing::~frmFlagSharing()
{
    dbgFlagGrp->setDataSource(nullptr);
}

frmFlagSharing* frmFlagSharing::instance()
{
    return g_instance.data();
}

void frmFlagSharing::ShowForm(const QString& gShootKey)
{
    if (!g_instance)
        g_instance = new frmFlagSharing;
    editorkit::showChild(g_instance);
    g_instance->load(gShootKey);
}

int frmFlagSharing::selectedGroup() const
{
    const QListWidgetItem* item = lstFlagGrp->currentItem();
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
            const QSignalBlocker block(lstFlagGrp);
            lstFlagGrp->clear();
        }
        m_shootKey = gShootKey;
        setWindowTitle(QStringLiteral("Shoot Flag Sharing"));
        lblShootName->clear();
        lblStartDate->clear();
        lblEndDate->clear();
        if (!OpenShootRow(m_shoot, gShootKey)) {
            m_shoot.close();
            m_shootKey.clear();
            ShowWarning(QStringLiteral("Shoot Record not found!"), QStringLiteral("Error Opening Shoot Record"));
            return;
        }
        const QString name = m_shoot.text(QStringLiteral("ShootName"));
        setWindowTitle(QStringLiteral("Flag Sharing - ") + name);
        lblShootName->setText(name);
        lblStartDate->setText(shootDateText(m_shoot.value(QStringLiteral("StartDate"))));
        lblEndDate->setText(shootDateText(m_shoot.value(QStringLiteral("EndDate"))));
        const int groups = FlagGroupCount(gShootKey);
        {
            const QSignalBlocker block(lstFlagGrp);
            for (int g = 1; g <= groups; ++g)
                lstFlagGrp->addItem(QString::number(g));
        }
        if (lstFlagGrp->count() > 0) {
            {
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
        if (m_shootKey.isEmpty() || group <= 0)
            return;
        OpenFlagGroup(m_members, m_shootKey, group);
        dbgFlagGrp->setDataSource(&m_members);
        dbgFlagGrp->syncFromRecordset();
    });
}

void frmFlagSharing::cmdAddShooterToGrp_Click()
{
    QPointer<frmFlagSharing> self(this);
    Trap(kUnit, "cmdAddShooterToGrp_Click", [&] {
        const int group = selectedGroup();
        if (m_shootKey.isEmpty() || group <= 0)
            return;
        const QString key = frmSelectList::SelectRecordFromQuery(
            [] { frmShooter::ShowForm(); }, QStringLiteral("Select a Shooter"), QStringLiteral("Shooters"),
            FlagSharingPickerQuery(), QStringLiteral("gShooterKey"),
            QStringLiteral("LastName|Last Name;FirstName|First Name;MiddleName|Middle Name;NickName|Nickname;"
                           "Suffix|Suffix;City|City;State|State"),
            false, false, {m_shootKey});
        if (!self || key.isEmpty())
            return;
        if (!FlagAssignmentOk(key, m_shootKey) || !self)
            return;
        // A failed write is reported; the list shows what the table holds.
        Trap(kUnit, "SetFlagRotation", [&] { SetFlagRotation(m_shootKey, key, group); });
        RetrieveFlagGrp();
    });
    if (self)
        lstFlagGrp->setFocus();
}

void frmFlagSharing::cmdRemoveShooterFromGrp_Click()
{
    Trap(kUnit, "cmdRemoveShooterFromGrp_Click", [&] {
        if (!m_members.isOpen() || m_members.bof() || m_members.eof())
            return;
        const QString key = m_members.text(QStringLiteral("gShooterKey"));
        Trap(kUnit, "SetFlagRotation", [&] { SetFlagRotation(m_shootKey, key, 0); });
        RetrieveFlagGrp();
    });
    lstFlagGrp->setFocus();
}

bool frmFlagSharing::HandleKeydown(int key)
{
    bool consumed = false;
    Trap(kUnit, "HandleKeydown", [&] {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
            consumed = true;
            const int n = lstFlagGrp->count();
            if (n == 0)
                return;
            const int at = lstFlagGrp->currentRow();
            const int to = key == Qt::Key_Up ? std::max(0, at - 1) : std::min(n - 1, at + 1);
            if (to != at || !lstFlagGrp->currentItem() || !lstFlagGrp->currentItem()->isSelected())
                lstFlagGrp->setCurrentRow(to);
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            consumed = true;
            cmdAddShooterToGrp_Click();
            return;
        default:
            return;
        }
    });
    return consumed;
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
