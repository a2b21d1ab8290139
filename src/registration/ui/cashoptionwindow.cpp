/*
 * Shows one shoot's cash-option shooters in a name grid, with Add Shooter and Remove Shooter. load
 * drops whatever shoot was shown, fills the shoot header from m_shoot and then calls requery,
 * which reopens m_list for m_shootKey and binds the grid to it again. Adding picks a shooter from
 * the shoot's pickable list, refuses one already in the option, and makes the new shooter current.
 * Removing asks first, deletes, and reads the list again. Each handler runs its body inside Trap
 * with kUnit and the handler's name.
 */
#include "registration/ui/cashoptionwindow.h"

#include "common/lookups.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/recordsetutil.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/listkeys.h"
#include "platform/ui/placement.h"
#include "platform/ui/textfit.h"
#include "registration/cashoption.h"
#include "registration/ui/shootheader.h"
#include "registration/ui/shootshooters.h"

#include <QCloseEvent>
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

    dbgCashOption = shooterNameGrid(this, "dbgCashOption");
    auto* cmdAdd = editorkit::button(this, "cmdAddShooter", "Add Shooter");
    auto* cmdRemove = editorkit::button(this, "cmdRemoveShooter", "Remove Shooter");
    cmdAdd->setDefault(true);
    QVBoxLayout* all = shooterListColumn(this, m_header, dbgCashOption, {cmdAdd, cmdRemove});
    all->setContentsMargins(8, 8, 8, 8);
    setLayout(all);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAddShooter_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemoveShooter_Click(); });
    // The first callback is the window's add action; the second hands list keys to MoveListByKey,
    // so they move dbgCashOption.
    PreviewListKeys(this, kUnit, [this] { cmdAddShooter_Click(); },
                    [this](int key) { return MoveListByKey(dbgCashOption, key); });
    resize(twips(8400), twips(5400));
}

frmCashOption::~frmCashOption()
{
    // The grid is a child widget and is destroyed after the m_list member, so it is detached here
    // and never points at a recordset that is gone.
    dbgCashOption->setDataSource(nullptr);
}

void frmCashOption::load(const QString& gShootKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        // The window names one shoot: nothing of the one shown before stays.
        dbgCashOption->setDataSource(nullptr);
        m_list.close();
        m_shootKey = gShootKey;
        // On failure the key is cleared, so cmdAddShooter_Click returns at once and the grid stays
        // detached.
        if (!ShowShootHeader(this, m_header, m_shoot, gShootKey, QStringLiteral("Cash Option Shooters"),
                             QStringLiteral("Cash Option Shooters - "))) {
            m_shootKey.clear();
            ShowShootNotFound();
            return;
        }
        requery();
    });
}

void frmCashOption::requery(const QString& currentShooterKey)
{
    // The grid is detached before m_list is closed and reopened, so it never reads a recordset in
    // between.
    dbgCashOption->setDataSource(nullptr);
    m_list.close();
    m_list.open(CashOptionQuery(), {m_shootKey});
    // The row is only repositioned when a key is given and the list has rows. If find misses, the
    // first row becomes current. After adding shooter K, requery(K) leaves the cursor on K.
    if (!currentShooterKey.isEmpty() && !IsRecordsetEmpty(m_list) &&
        !m_list.find({QStringLiteral("gShooterKey"), FilterTerm::TextEquals, currentShooterKey}))
        m_list.moveFirst();
    dbgCashOption->setDataSource(&m_list);
    dbgCashOption->syncFromRecordset();
    ui::FitColumnsToCells(dbgCashOption); // names whole; the list may scroll sideways
}

void frmCashOption::cmdAddShooter_Click()
{
    // self becomes null if the window is destroyed while the picker is open. Nothing of the window
    // is touched after that.
    QPointer<frmCashOption> self(this);
    Trap(kUnit, "cmdAddShooter_Click", [&] {
        if (m_shootKey.isEmpty())
            return;
        // An empty key means the picker was left without a choice.
        const QString key = pickShootShooter(CashOptionPickerQuery(), m_shootKey);
        if (!self || key.isEmpty())
            return;
        // A shooter already in the option only gets a warning, so the list never holds him twice.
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
        const QString key = currentShooterKey(m_list);
        if (key.isEmpty())
            return;
        const QString name = GetShooterNameFromKey(key);
        if (!AskYesNo(QStringLiteral("Are you sure you want to remove ") + name +
                          QStringLiteral(" from the Cash Option?"),
                      QStringLiteral("Confirm Remove Shooter")))
            return;
        // requery is called with no key, so the cursor stays wherever the freshly opened list puts
        // it.
        DeleteCashOptionShooter(key, m_shootKey);
        requery();
    });
}

void frmCashOption::closeEvent(QCloseEvent* event)
{
    // The grid is detached before both recordsets close. The close is accepted even when the
    // cleanup fails.
    Trap(kUnit, "Form_Unload", [&] {
        dbgCashOption->setDataSource(nullptr);
        m_list.close();
        m_shoot.close();
    });
    event->accept();
}

} // namespace vl
