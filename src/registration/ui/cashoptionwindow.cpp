#include "registration/ui/cashoptionwindow.h"

#include "common/lookups.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/recordsetutil.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/placement.h"
#include "platform/ui/recordpicker.h"
#include "registration/cashoption.h"
#include "registration/registrationdata.h"
#include "registration/ui/listkeys.h"
#include "registration/ui/shootheader.h"
#include "setup/ui/shooterwindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

namespace {

const char* const kUnit = "frmCashOption";

} // namespace

frmCashOption::frmCashOption()
{
    beginChildWindow(this, "frmCashOption", "Cash Option Shooters");

    QGridLayout* top = shootHeaderRow(this, lblShootName, lblStartDate, lblEndDate);

    dbgCashOption = new DbGrid(this);
    dbgCashOption->setObjectName(QStringLiteral("dbgCashOption"));
    dbgCashOption->addColumn(QStringLiteral("ShooterName"), QStringLiteral("Shooter Name"));
    dbgCashOption->addColumn(QStringLiteral("LastName"), QStringLiteral("Last Name"));
    dbgCashOption->addColumn(QStringLiteral("FirstName"), QStringLiteral("First Name"));
    dbgCashOption->addColumn(QStringLiteral("MiddleName"), QStringLiteral("Middle Name"));
    dbgCashOption->addColumn(QStringLiteral("Suffix"), QStringLiteral("Suffix"));
    dbgCashOption->setColumnWidth(0, 2400);
    SetGridDefaults(dbgCashOption);

    auto* cmdAdd = editorkit::button(this, "cmdAddShooter", "Add Shooter");
    auto* cmdRemove = editorkit::button(this, "cmdRemoveShooter", "Remove Shooter");
    cmdAdd->setDefault(true);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(top);
    all->addWidget(dbgCashOption, 1);
    all->addLayout(buttonRow({cmdAdd, cmdRemove}));

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAddShooter_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemoveShooter_Click(); });
    PreviewKeys(this, [this](int key) { return HandleKeydown(key); });
    resize(twips(8400), twips(5400));
}

frmCashOption::~frmCashOption()
{
    dbgCashOption->setDataSource(nullptr);
}

void frmCashOption::ShowForm(const QString& gShootKey)
{
    frmCashOption* window = standing();
    editorkit::showChild(window);
    window->load(gShootKey);
}

void frmCashOption::load(const QString& gShootKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        // The window names one shoot: nothing of the one shown before stays.
        dbgCashOption->setDataSource(nullptr);
        m_list.close();
        m_shootKey = gShootKey;
        setWindowTitle(QStringLiteral("Cash Option Shooters"));
        lblShootName->clear();
        lblStartDate->clear();
        lblEndDate->clear();
        if (!OpenShootRow(m_shoot, gShootKey)) {
            m_shootKey.clear();
            ShowWarning(QStringLiteral("Shoot Record not found!"), QStringLiteral("Error Opening Shoot Record"));
            return;
        }
        const QString name = m_shoot.text(QStringLiteral("ShootName"));
        setWindowTitle(QStringLiteral("Cash Option Shooters - ") + name);
        lblShootName->setText(name);
        lblStartDate->setText(shootDateText(m_shoot.value(QStringLiteral("StartDate"))));
        lblEndDate->setText(shootDateText(m_shoot.value(QStringLiteral("EndDate"))));
        requery();
    });
}

void frmCashOption::requery(const QString& currentShooterKey)
{
    dbgCashOption->setDataSource(nullptr);
    m_list.close();
    m_list.open(CashOptionQuery(), {m_shootKey});
    if (!currentShooterKey.isEmpty() && !IsRecordsetEmpty(m_list) &&
        !m_list.find({QStringLiteral("gShooterKey"), FilterTerm::TextEquals, currentShooterKey}))
        m_list.moveFirst();
    dbgCashOption->setDataSource(&m_list);
    dbgCashOption->syncFromRecordset();
}

void frmCashOption::cmdAddShooter_Click()
{
    QPointer<frmCashOption> self(this);
    Trap(kUnit, "cmdAddShooter_Click", [&] {
        if (m_shootKey.isEmpty())
            return;
        const QString key = frmSelectList::SelectRecordFromQuery(
            [] { frmShooter::ShowForm(); }, QStringLiteral("Select a Shooter"), QStringLiteral("Shooters"),
            CashOptionPickerQuery(), QStringLiteral("gShooterKey"),
            QStringLiteral("LastName|Last Name;FirstName|First Name;MiddleName|Middle Name;NickName|Nickname;"
                           "Suffix|Suffix;City|City;State|State"),
            false, false, {m_shootKey});
        if (!self || key.isEmpty())
            return;
        if (CashOptionShooterExists(key, m_shootKey)) {
            ShowWarning(GetShooterNameFromKey(key) + QStringLiteral(" is already in the Cash Option"),
                        QStringLiteral("Shooter Already in Cash Option"));
            return;
        }
        AddCashOptionShooter(m_shootKey, key);
        requery(key);
    });
}

void frmCashOption::cmdRemoveShooter_Click()
{
    Trap(kUnit, "cmdRemoveShooter_Click", [&] {
        // An empty list has no current row: nothing to remove.
        if (!m_list.isOpen() || m_list.bof() || m_list.eof())
            return;
        const QString key = m_list.text(QStringLiteral("gShooterKey"));
        const QString name = GetShooterNameFromKey(key);
        if (!AskYesNo(QStringLiteral("Are you sure you want to remove ") + name +
                          QStringLiteral(" from the Cash Option?"),
                      QStringLiteral("Confirm Remove Shooter")))
            return;
        DeleteCashOptionShooter(key, m_shootKey);
        requery();
    });
}

bool frmCashOption::HandleKeydown(int key)
{
    bool consumed = false;
    Trap(kUnit, "HandleKeydown", [&] {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            consumed = true;
            cmdAddShooter_Click();
            return;
        }
        consumed = MoveListByKey(dbgCashOption, key);
    });
    return consumed;
}

void frmCashOption::closeEvent(QCloseEvent* event)
{
    Trap(kUnit, "Form_Unload", [&] {
        dbgCashOption->setDataSource(nullptr);
        m_list.close();
        m_shoot.close();
    });
    event->accept();
}

} // namespace vl
