#pragma once
// "Purge Shoot Data": the user selects one or more shoots and, after a
// question, each is deleted with everything that belongs to it. A modeless
// top-level window (not a child of the main window); one instance at a time.
#include "platform/ui/childwindow.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace vl {

class frmPurgeShootData : public QWidget, public SingleWindow<frmPurgeShootData> {
    Q_OBJECT
    friend class SingleWindow<frmPurgeShootData>;

public:
    static void Show();

    void cmdPurge_Click();
    void LoadShootList();

private:
    frmPurgeShootData();
    void lstShoot_Click();
    void PurgeShootData();

    QListWidget* lstShoot = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdPurge = nullptr;
    QPushButton* cmdClose = nullptr;
    QStringList m_keys;
};

} // namespace vl
