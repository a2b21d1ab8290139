#pragma once
// The main window: the MDI frame with the menu bar, the toolbar and the
// client area in which every working window opens.
#include "common/activeshoot.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QMdiArea;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace vl {

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Sets the caption from the program title, the version and the active shoot.
    void SetMainTitle();

    // A menu item or menu by its control name ("mnuFileExit", "mnuFile");
    // null when there is none.
    QAction* menuItem(const QString& name) const;
    // A toolbar button by its key ("SHOOT", "REGISTRATION"); null when none.
    QToolButton* toolbarButton(const QString& key) const;
    // The toolbar keys, left to right.
    static QStringList toolbarKeys();
    QToolBar* toolbar() const { return m_toolbar; }
    QMdiArea* clientArea() const { return m_area; }

    // Title and Close Shoot follow every change of the active shoot; the
    // toolbar buttons are enabled again only when a shoot became active.
    void activeShootChanged(bool becameActive);

signals:
    // A toolbar button was clicked; carries its key.
    void toolbarCommand(const QString& key);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void connectCommands();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    void MDIForm_Load();
    void MDIForm_Unload();
    void SetToolbarImages();
    void mnuFileCloseShoot_Click();
    void mnuFileExit_Click();
    void cmdFTP_Click();

    QMdiArea* m_area = nullptr;
    QToolBar* m_toolbar = nullptr;
    QPushButton* m_cmdFtp = nullptr;
    QHash<QString, QAction*> m_items;
    QHash<QString, QToolButton*> m_buttons;
    bool m_unloaded = false;
};

} // namespace vl
