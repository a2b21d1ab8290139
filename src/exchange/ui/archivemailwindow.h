#pragma once
// frmEmailArchiveResults: e-mails the files of the chosen shoots, one
// message per shoot, to the archive address, and lists its progress. A
// modal dialog that closes through its Close button or Escape, neither of
// which works while a run is under way.
#include "platform/ui/childwindow.h"

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace vl {

class frmEmailArchiveResults : public QDialog, public SingleWindow<frmEmailArchiveResults> {
    Q_OBJECT
    friend class SingleWindow<frmEmailArchiveResults>;

public:
    // Fills the shoot list, centres the dialog and shows it modally;
    // returns when it is closed.
    static void ShowForm();

    void cmdExport_Click();
    void cmdClose_Click();
    // Escape does what Close does, and nothing while Close is off.
    void reject() override;

private:
    frmEmailArchiveResults();
    void loadShoots();
    void addMessage(const QString& line);

    QListWidget* lstShoot = nullptr;
    QListWidget* lstMessage = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;
    QStringList m_keys;
    bool m_running = false;
};

} // namespace vl
