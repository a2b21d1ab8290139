/*
 * Shows a shoot's combination aggs in one list and, for the selected one, its member aggs and the
 * aggs it may still take in two lists beside it, each list paired entry for entry with a key list.
 * load stores the shoot key and LoadComboAggs refills the top list; selecting its first row runs
 * lstComboAggs_Click, which reads both side lists for that combination agg. New, rename and delete
 * write through the shoot data functions and then read every list again, while the arrow buttons
 * write one membership and move just that item between the side lists. Each handler runs inside
 * Trap under the editor's unit name.
 */
#include "setup/ui/shootcomboaggtab.h"

#include "common/columnrules.h"
#include "platform/errorlog.h"
#include "platform/messages.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/inputprompt.h"
#include "platform/ui/widgetfont.h"
#include "setup/shootdata.h"
#include "setup/ui/shootkeyedboxes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <optional>

namespace vl {
namespace {

using editorkit::named;

// Errors are reported under the editor's name, whichever tab raised them.
const char* const kUnit = "frmShoot";

using shootboxes::selectedItem;

// The typing limit of a combination agg's name: its column's width.
qint16 nameWidth()
{
    // Read from the column rules on each call and narrowed to qint16 for the prompt's length
    // argument.
    return qint16(rules::TextWidth(QStringLiteral("ComboAgg"), QStringLiteral("Name")));
}

} // namespace

// Lays the tab out on a three-column grid: the combination aggs across rows 0 to 2, then the
// selected members in column 0 and the available aggs in column 2, with the arrow buttons in
// column 1 between them. Only columns 0 and 2 stretch, so the arrow column keeps its buttons'
// width.
ShootComboAggTab::ShootComboAggTab(QWidget* parent) : QWidget(parent)
{
    auto* c = new QGridLayout(this);
    auto label = [](const QString& text) { return new QLabel(text); };
    lstComboAggs = named(new QListWidget, "lstComboAggs");
    lstComboAggComponents = named(new QListWidget, "lstComboAggComponents");
    lstAggs = named(new QListWidget, "lstAggs");
    cmdNewComboAgg = named(new QPushButton(QStringLiteral("New Combination Agg")), "cmdNewComboAgg");
    cmdDeleteComboAgg = named(new QPushButton(QStringLiteral("Delete Combination Agg")), "cmdDeleteComboAgg");
    cmdRenameComboAgg = named(new QPushButton(QStringLiteral("Rename Combination Agg")), "cmdRenameComboAgg");
    cmdAddComboAggComponent = named(new QPushButton(QStringLiteral("<--")), "cmdAddComboAggComponent");
    cmdRemoveComboAggComponent = named(new QPushButton(QStringLiteral("-->")), "cmdRemoveComboAggComponent");
    ui::SetBold(cmdAddComboAggComponent);
    ui::SetBold(cmdRemoveComboAggComponent);
    c->addWidget(label(QStringLiteral("Combination Aggs")), 0, 0, 1, 3);
    c->addWidget(lstComboAggs, 1, 0, 1, 3);
    auto* comboButtons = new QHBoxLayout;
    comboButtons->addWidget(cmdNewComboAgg);
    comboButtons->addWidget(cmdDeleteComboAgg);
    comboButtons->addWidget(cmdRenameComboAgg);
    c->addLayout(comboButtons, 2, 0, 1, 3);
    c->addWidget(label(QStringLiteral("Selected Components")), 3, 0);
    c->addWidget(label(QStringLiteral("Available Components")), 3, 2);
    c->addWidget(lstComboAggComponents, 4, 0, 2, 1);
    // The add arrow hugs the bottom of row 4 and the remove arrow the top of row 5, so the pair
    // sits together at the middle of the two lists, which span both rows.
    c->addWidget(cmdAddComboAggComponent, 4, 1, Qt::AlignBottom);
    c->addWidget(cmdRemoveComboAggComponent, 5, 1, Qt::AlignTop);
    c->addWidget(lstAggs, 4, 2, 2, 1);
    c->setColumnStretch(0, 1);
    c->setColumnStretch(2, 1);

    // Every change of selection in the top list, including one made in code, reads both side lists
    // again.
    connect(lstComboAggs, &QListWidget::itemSelectionChanged, this, [this] { lstComboAggs_Click(); });
    connect(cmdNewComboAgg, &QPushButton::clicked, this, [this] { cmdNewComboAgg_Click(); });
    connect(cmdRenameComboAgg, &QPushButton::clicked, this, [this] { cmdRenameComboAgg_Click(); });
    connect(cmdDeleteComboAgg, &QPushButton::clicked, this, [this] { cmdDeleteComboAgg_Click(); });
    connect(cmdAddComboAggComponent, &QPushButton::clicked, this, [this] { cmdAddComboAggComponent_Click(); });
    connect(cmdRemoveComboAggComponent, &QPushButton::clicked, this, [this] { cmdRemoveComboAggComponent_Click(); });
}

// Clears the shoot key and all three lists with their keys; rename and delete go off because
// nothing is selected any more.
void ShootComboAggTab::reset()
{
    m_shootKey.clear();
    shootboxes::clearList(lstComboAggs, m_comboAggKeys);
    shootboxes::clearList(lstComboAggComponents, m_componentKeys);
    shootboxes::clearList(lstAggs, m_availableKeys);
    cmdDeleteComboAgg->setEnabled(false);
    cmdRenameComboAgg->setEnabled(false);
}

void ShootComboAggTab::load(const QString& gShootKey)
{
    // The key must be stored before LoadComboAggs, since the list reads and the selection handler
    // it triggers all take m_shootKey.
    m_shootKey = gShootKey;
    LoadComboAggs();
}

QString ShootComboAggTab::selectedComboAggKey() const
{
    QListWidgetItem* item = selectedItem(lstComboAggs);
    // The item's row indexes the key list, which stays aligned with the entries; value() answers
    // an empty string if the row falls outside it.
    return item ? m_comboAggKeys.value(lstComboAggs->row(item)) : QString();
}

void ShootComboAggTab::enableComboAggButtons()
{
    // Rename and delete act on the selected combination agg, so both need one.
    const bool selected = selectedItem(lstComboAggs) != nullptr;
    cmdDeleteComboAgg->setEnabled(selected);
    cmdRenameComboAgg->setEnabled(selected);
}

void ShootComboAggTab::LoadComboAggs()
{
    Trap(kUnit, "LoadComboAggs", [&] {
        // The side lists are emptied first so that, when the shoot has no combination aggs and no
        // row gets selected below, none of the previous selection's aggs stay shown.
        shootboxes::clearList(lstComboAggComponents, m_componentKeys);
        shootboxes::clearList(lstAggs, m_availableKeys);
        shootboxes::loadList(lstComboAggs, m_comboAggKeys, [&] { return ComboAggsOfShoot(m_shootKey); });
        if (lstComboAggs->count() > 0)
            lstComboAggs->setCurrentRow(0); // runs the selection handler
        // Called here too because with an empty list no selection handler runs to turn the buttons
        // off.
        enableComboAggButtons();
    });
}

void ShootComboAggTab::lstComboAggs_Click()
{
    Trap(kUnit, "lstComboAggs_Click", [&] {
        LoadComboAggComponents();
        LoadAvailableAggs();
        enableComboAggButtons();
    });
}

void ShootComboAggTab::LoadComboAggComponents()
{
    loadAggList("LoadComboAggComponents", lstComboAggComponents, m_componentKeys, ComboAggMembers);
}

void ShootComboAggTab::LoadAvailableAggs()
{
    loadAggList("LoadAvailableAggs", lstAggs, m_availableKeys, AvailableComboAggComponents);
}

void ShootComboAggTab::loadAggList(const char* procedure, QListWidget* list, QStringList& keys,
                                   QList<KeyedRow> (*read)(const QString&, const QString&))
{
    Trap(kUnit, procedure, [&] {
        shootboxes::clearList(list, keys);
        // With no combination agg selected the list stays empty, as after reset or for a shoot
        // that has none.
        const QString combo = selectedComboAggKey();
        if (!combo.isEmpty())
            shootboxes::loadList(list, keys, [&] { return read(m_shootKey, combo); });
    });
}

void ShootComboAggTab::cmdNewComboAgg_Click()
{
    Trap(kUnit, "cmdNewComboAgg_Click", [&] {
        const auto name = frmGetInput::GetName(QStringLiteral("S"), QStringLiteral("Enter Combination Agg Name"),
                                               QString(), QStringLiteral("New Combination Agg"), nameWidth());
        // An empty answer from the prompt ends the click without writing anything.
        if (!name)
            return;
        CreateComboAgg(m_shootKey, *name);
        // Reading the lists again selects the first combination agg, not necessarily the new one.
        LoadComboAggs();
    });
}

void ShootComboAggTab::cmdRenameComboAgg_Click()
{
    changeChosenComboAgg("cmdRenameComboAgg_Click", [&](const QListWidgetItem* item) {
        // The prompt starts from the current name.
        const auto name = frmGetInput::GetName(QStringLiteral("S"), QStringLiteral("Enter New Combination Agg Name"),
                                               item->text(), QStringLiteral("Rename Combination Agg"), nameWidth());
        if (!name)
            return false;
        RenameComboAgg(selectedComboAggKey(), *name);
        // Answering true makes changeChosenComboAgg read every list again.
        return true;
    });
}

void ShootComboAggTab::cmdDeleteComboAgg_Click()
{
    changeChosenComboAgg("cmdDeleteComboAgg_Click", [&](const QListWidgetItem* item) {
        if (!AskDeleteYesNo(QStringLiteral("Are you sure you want to delete Combination Agg ") + item->text() +
                                QStringLiteral("?"),
                            QStringLiteral("Confirm Record Delete")))
            return false;
        DeleteComboAgg(selectedComboAggKey());
        return true;
    });
}

void ShootComboAggTab::changeChosenComboAgg(const char* procedure,
                                            const std::function<bool(const QListWidgetItem* item)>& change)
{
    Trap(kUnit, procedure, [&] {
        const QListWidgetItem* item = selectedItem(lstComboAggs);
        // change answers false when the user backed out, so the lists are read again only after a
        // write; that reload then selects the first row.
        if (!item || !change(item))
            return;
        LoadComboAggs();
    });
}

// The member lists change only after the write succeeded, so they never
// show what is not stored.
void ShootComboAggTab::cmdAddComboAggComponent_Click()
{
    moveAgg("cmdAddComboAggComponent_Click", lstAggs, m_availableKeys, lstComboAggComponents, m_componentKeys,
            AddComboAggMember);
}

void ShootComboAggTab::cmdRemoveComboAggComponent_Click()
{
    moveAgg("cmdRemoveComboAggComponent_Click", lstComboAggComponents, m_componentKeys, lstAggs, m_availableKeys,
            RemoveComboAggMember);
}

void ShootComboAggTab::moveAgg(const char* procedure, QListWidget* from, QStringList& fromKeys, QListWidget* to,
                               QStringList& toKeys, void (*write)(const QString&, const QString&))
{
    Trap(kUnit, procedure, [&] {
        QListWidgetItem* item = selectedItem(from);
        const QString combo = selectedComboAggKey();
        // Both a selected agg and a selected combination agg are needed; otherwise the click does
        // nothing.
        if (!item || combo.isEmpty())
            return;
        // Item and key are paired by position: the third item of lstAggs is written with the third
        // entry of m_availableKeys, and moveItem takes the same index.
        const int index = from->row(item);
        write(combo, fromKeys.value(index));
        shootboxes::moveItem(from, fromKeys, index, to, toKeys);
    });
}

} // namespace vl
