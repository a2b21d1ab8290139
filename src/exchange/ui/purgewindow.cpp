/*
 * Lets the user pick shoots and delete all their data. LoadShootList fills the list and m_keys row
 * for row, and PurgeShootData relies on that pairing by index. A selection change enables Purge. A
 * click disables it, asks for confirmation, then passes the selected key and name pairs to
 * exchange::PurgeShootData. The status line shows each step as it is reported. Afterwards the list
 * is reloaded from the database.
 */
#include "exchange/ui/purgewindow.h"

#include "exchange/shootpurge.h"
#include "platform/messages.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/keyedlists.h"
#include "platform/ui/placement.h"
#include "platform/ui/widgetfont.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

frmPurgeShootData::frmPurgeShootData()
    : QWidget(nullptr, Qt::Window)
{
    beginChildWindow(this, "frmPurgeShootData", "Purge Shoot Data");

    auto* prompt = new QLabel(QStringLiteral("Select 1 or more shoots to purge"), this);
    lstShoot = editorkit::named(new QListWidget(this), "lstShoot");
    // Each click selects or deselects one line.
    lstShoot->setSelectionMode(QAbstractItemView::MultiSelection);
    prompt->setBuddy(lstShoot);
    lblStatus = editorkit::named(new QLabel(this), "lblStatus");
    lblStatus->setAlignment(Qt::AlignCenter);
    ui::SetBold(lblStatus);
    cmdPurge = editorkit::button(this, "cmdPurge", "&Purge");
    cmdClose = editorkit::button(this, "cmdClose", "&Close");
    // Stays disabled until lstShoot_Click sees a selected row.
    cmdPurge->setEnabled(false);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addWidget(prompt);
    all->addWidget(lstShoot, 1);
    all->addWidget(lblStatus);
    all->addLayout(buttonRow({cmdPurge, cmdClose}));

    connect(lstShoot, &QListWidget::itemSelectionChanged, this, [this] { lstShoot_Click(); });
    connect(cmdPurge, &QPushButton::clicked, this, [this] { cmdPurge_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    // Escape presses Close; Enter presses nothing, so a purge is always
    // asked for with the button.
    editorkit::makeDefaultAndCancel(this, nullptr, cmdClose);
    resize(twips(6510), twips(4350));
}

void frmPurgeShootData::Show()
{
    broughtForward([](frmPurgeShootData* window) {
        PlaceAsPrompt(window);
        // The list is loaded in the same callback that places the window.
        window->LoadShootList();
    });
}

void frmPurgeShootData::LoadShootList()
{
    // PurgeShootData takes row i's key from m_keys at index i, so this load must leave m_keys
    // parallel to the rows.
    lstShoot->clear();
    adoGuidLoadList(lstShoot, exchange::PurgeShootListQuery(), QStringLiteral("ShootInfo"),
                    QStringLiteral("gShootKey"), m_keys);
}

void frmPurgeShootData::lstShoot_Click()
{
    // Enabled exactly while at least one row is selected.
    cmdPurge->setEnabled(!lstShoot->selectedItems().isEmpty());
}

void frmPurgeShootData::cmdPurge_Click()
{
    // Disabled during the question and the purge, since the status callback pumps events and would
    // otherwise let a second click start another purge.
    cmdPurge->setEnabled(false);
    if (AskDeleteYesNo(QStringLiteral("Purging shoot data will remove ALL registration and scoring data for the "
                                      "selected shoots.\r\n\r\nAre you sure you want to purge data for the selected "
                                      "shoots?"),
                       QStringLiteral("Confirm Purge of Shoot Data")))
        PurgeShootData();
    // Re-enabled only while this object is still the current instance, because the window can be
    // closed while the purge pumps events.
    if (instance() == this)
        cmdPurge->setEnabled(true);
}

void frmPurgeShootData::PurgeShootData()
{
    QList<exchange::PurgeItem> items;
    // Rows are collected in list order, each paired with the key at the same index.
    for (int i = 0; i < lstShoot->count(); ++i)
        if (lstShoot->item(i)->isSelected())
            items.append({m_keys.value(i), lstShoot->item(i)->text()});
    const bool ok = exchange::PurgeShootData(items, [this](const QString& status) {
        lblStatus->setText(status);
        // Pumped so each status shows before the next step starts.
        QCoreApplication::processEvents();
    });
    if (ok)
        lblStatus->setText(QStringLiteral("Done!"));
    // The list shows what the database now holds, also after a failure
    // (the status line then keeps the shoot that failed).
    LoadShootList();
}

} // namespace vl
