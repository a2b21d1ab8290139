#pragma once
// The tab "Combination Aggs" of the shoot editor: the shoot's combination
// aggs, and for the chosen one its member aggs beside the aggs it may take.
#include "setup/shootdata.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vl {

class ShootComboAggTab : public QWidget {
public:
    explicit ShootComboAggTab(QWidget* parent = nullptr);

    // Leaves nothing of the shoot shown before; sends no selection signal.
    void reset();
    // Fills the lists for the shoot and chooses its first combination agg.
    void load(const QString& gShootKey);

private:
    void LoadComboAggs();
    void lstComboAggs_Click();
    void LoadComboAggComponents();
    void LoadAvailableAggs();
    // Fills a list with the aggs read answers for the chosen combination agg
    // (nothing when none is chosen).
    void loadAggList(const char* procedure, QListWidget* list, QStringList& keys,
                     QList<KeyedRow> (*read)(const QString& gShootKey, const QString& gComboAggKey));
    // Moves the selected agg of one list to the other once write stored it
    // for the chosen combination agg.
    void moveAgg(const char* procedure, QListWidget* from, QStringList& fromKeys, QListWidget* to,
                 QStringList& toKeys, void (*write)(const QString& gComboAggKey, const QString& gAggKey));
    void enableComboAggButtons();
    QString selectedComboAggKey() const;
    // Runs change on the chosen combination agg (nothing when none is
    // chosen); when it changed the agg, the lists are read again.
    void changeChosenComboAgg(const char* procedure, const std::function<bool(const QListWidgetItem* item)>& change);
    void cmdNewComboAgg_Click();
    void cmdRenameComboAgg_Click();
    void cmdDeleteComboAgg_Click();
    void cmdAddComboAggComponent_Click();
    void cmdRemoveComboAggComponent_Click();

    QString m_shootKey;
    // Keys beside the items of the lists, entry for entry.
    QStringList m_comboAggKeys;
    QStringList m_componentKeys;
    QStringList m_availableKeys;

    QListWidget* lstComboAggs = nullptr;
    QListWidget* lstComboAggComponents = nullptr;
    QListWidget* lstAggs = nullptr;
    QPushButton* cmdNewComboAgg = nullptr;
    QPushButton* cmdDeleteComboAgg = nullptr;
    QPushButton* cmdRenameComboAgg = nullptr;
    QPushButton* cmdAddComboAggComponent = nullptr;
    QPushButton* cmdRemoveComboAggComponent = nullptr;
};

} // namespace vl
