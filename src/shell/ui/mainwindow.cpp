#include "shell/ui/mainwindow.h"

#include "common/activeshoot.h"
#include "platform/appenv.h"
#include "platform/ui/accesskeys.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/version.h"
#include "shell/ui/entries.h"
#include "shell/ui/maincommands.h"
#include "shell/ui/startup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

namespace vl {
namespace {

struct ToolbarEntry {
    const char* caption;
    const char* key;
};
// Left to right.
constexpr ToolbarEntry kToolbar[] = {
    {"Shoo&t...", "SHOOT"},           {"&Registration...", "REGISTRATION"}, {"&Flag Sharing...", "FLAGSHARING"},
    {"Bench Assign...", "ASSIGN"},    {"Scoring...", "SCORING"},            {"Reports...", "REPORTS"},
    {"Shooter...", "SHOOTER"},
};

// The image list: one 64 x 64 picture per key ("EXPORT" has no button).
QIcon imageFor(const QString& key)
{
    static const QSet<QString> keys{QStringLiteral("SHOOT"),   QStringLiteral("REPORTS"),
                                    QStringLiteral("FLAGSHARING"), QStringLiteral("ASSIGN"),
                                    QStringLiteral("SCORING"), QStringLiteral("EXPORT"),
                                    QStringLiteral("SHOOTER"), QStringLiteral("REGISTRATION")};
    if (!keys.contains(key))
        return {};
    return QIcon(QStringLiteral(":/images/") + key.toLower() + QStringLiteral(".png"));
}

// The style of toolbar buttons whose access key the menus took: a caption
// whose access key does nothing shows no underline.
class NoUnderlineStyle : public QProxyStyle {
public:
    explicit NoUnderlineStyle(QObject* owner) : QProxyStyle(QApplication::style()->name()) { setParent(owner); }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_UnderlineShortcut)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// F10: the menu bar opens its first menu; the arrow keys walk the menus.
void openMenuBar(QMenuBar* bar)
{
    for (QAction* a : bar->actions())
        if (a->isVisible() && a->isEnabled()) {
            bar->setActiveAction(a);
            return;
        }
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(imageFor(QStringLiteral("SHOOT")));
    forms::add(this);
    setMainWindow(this);

    m_area = editorkit::named(new QMdiArea(this), "mdiClient");
    // A child window standing past an edge of the client area can still be
    // reached whole: the area scrolls.
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    // The active child window's access keys win over the menu bar's.
    accesskeys::ChildKeysFirst(m_area);
    buildMenus();
    buildToolbar();
    connectCommands();
    // The focus is drawn wherever it stands, also before Tab was first used.
    setAttribute(Qt::WA_KeyboardFocusChange);
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] { openMenuBar(menuBar()); });
    connect(&activeShootSignal(), &ActiveShootSignal::changed, this, &frmMain::activeShootChanged);
    MDIForm_Load();
}

frmMain::~frmMain() = default;

QAction* frmMain::addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    m_items.insert(a->objectName(), a);
    return a;
}

void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    auto menu = [&](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(m->objectName());
        m_items.insert(m->objectName(), m->menuAction());
        return m;
    };

    QMenu* file = menu("mnuFile", QStringLiteral("&File"));
    QAction* closeShoot = addItem(file, "mnuFileCloseShoot", QStringLiteral("&Close Shoot"));
    closeShoot->setEnabled(false);
    QAction* exitItem = addItem(file, "mnuFileExit", QStringLiteral("E&xit"));
    connect(closeShoot, &QAction::triggered, this, [this] { mnuFileCloseShoot_Click(); });
    connect(exitItem, &QAction::triggered, this, [this] { mnuFileExit_Click(); });

    QMenu* data = menu("mnuData", QStringLiteral("Data"));
    addItem(data, "mnuExportShoot", QStringLiteral("Export Shoot"));
    addItem(data, "mnuImportShoot", QStringLiteral("Import Shoot"));
    addItem(data, "mnuExportShooters", QStringLiteral("Export Shooters"));
    addItem(data, "mnuImportShooterUpdate", QStringLiteral("Import Shooter Update"));
    addItem(data, "mnuEmailArchiveResults", QStringLiteral("Email Archive Results"));
    addItem(data, "mnuDataPurgeShootData", QStringLiteral("&Purge Shoot Data"));

    QMenu* edit = menu("mnuEdit", QStringLiteral("&Edit"));
    addItem(edit, "mnuEditOrganization", QStringLiteral("&Organization..."));
    addItem(edit, "mnuEditRange", QStringLiteral("&Range..."));
    addItem(edit, "mnuEditShooter", QStringLiteral("&Shooter..."));
    addItem(edit, "mnuSettings", QStringLiteral("Se&ttings"));

    QMenu* tools = menu("mnuTools", QStringLiteral("&Tools"));
    addItem(tools, "mnuEquipmentList", QStringLiteral("Equipment List"));
    addItem(tools, "mnuToolsTargetLabels", QStringLiteral("&Target Labels..."));
    addItem(tools, "mnuToolsSynchronize", QStringLiteral("&Synchronize Database"))->setVisible(false);

    QMenu* games = menu("mnuGames", QStringLiteral("&Games"));
    addItem(games, "mnuCashOption", QStringLiteral("&Cash Option"));
    addItem(games, "mnuTeams", QStringLiteral("&Teams"));
    addItem(games, "mnuGamesGenerateShooterPoints", QStringLiteral("&Generate Shooter Points"));

    // A top-level item that is itself a command.
    QAction* scoring = bar->addAction(QStringLiteral("&Scoring for Old Farts"));
    scoring->setObjectName(QStringLiteral("mnuScoring1"));
    m_items.insert(scoring->objectName(), scoring);

    QMenu* help = menu("mnuHelp", QStringLiteral("&Help"));
    addItem(help, "mnuShootSetup", QStringLiteral("Shoot &Setup Instructions"))->setVisible(false);
    addItem(help, "mnuHelpAbout", QStringLiteral("&About"));
}

void frmMain::buildToolbar()
{
    m_toolbar = editorkit::named(new QToolBar(this), "Toolbar1");
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->toggleViewAction()->setVisible(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    // The access keys of the top-level menus win over a toolbar caption
    // that names the same letter.
    QSet<QChar> menuKeys;
    for (QAction* a : menuBar()->actions())
        if (QChar k = accesskeys::of(a->text()); !k.isNull())
            menuKeys.insert(k);

    int number = 0;
    for (const ToolbarEntry& e : kToolbar) {
        auto* b = new QToolButton(m_toolbar);
        const QString key = QString::fromLatin1(e.key);
        b->setObjectName(key);
        b->setText(QString::fromLatin1(e.caption));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        const QChar accessKey = accesskeys::of(b->text());
        const bool accessKeyWorks = !accessKey.isNull() && !menuKeys.contains(accessKey);
        if (!accessKeyWorks) {
            b->setShortcut(QKeySequence());
            b->setStyle(new NoUnderlineStyle(b));
        }
        // Every command also has Ctrl and its place on the toolbar, shown in
        // its tip, and Tab reaches the buttons.
        const QKeySequence command(Qt::CTRL | (Qt::Key_1 + number++));
        auto* shortcut = new QShortcut(command, this);
        connect(shortcut, &QShortcut::activated, b, [b] { b->click(); });
        QString tip = QString::fromLatin1(e.caption).remove(QLatin1Char('&')) + QStringLiteral(" (");
        if (accessKeyWorks)
            tip += QKeySequence(Qt::ALT | accessKey.unicode()).toString(QKeySequence::NativeText) +
                   QStringLiteral(" or ");
        b->setToolTip(tip + command.toString(QKeySequence::NativeText) + QStringLiteral(")"));
        connect(b, &QToolButton::clicked, this, [this, key] { emit toolbarCommand(key); });
        m_toolbar->addWidget(b);
        b->setFocusPolicy(Qt::TabFocus);
        m_buttons.insert(key, b);
    }

    // The file-transfer button at the right end; never shown.
    auto* spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);
    m_cmdFtp = editorkit::named(new QPushButton(QStringLiteral("Ftp"), m_toolbar), "cmdFtp");
    connect(m_cmdFtp, &QPushButton::clicked, this, [this] { cmdFTP_Click(); });
    m_toolbar->addWidget(m_cmdFtp)->setVisible(false);
}

void frmMain::connectCommands()
{
    using namespace maincmd;
    const QList<QPair<const char*, void (*)()>> handlers{
        {"mnuExportShoot", mnuExportShoot_Click},
        {"mnuImportShoot", mnuImportShoot_Click},
        {"mnuExportShooters", mnuExportShooters_Click},
        {"mnuImportShooterUpdate", mnuImportShooterUpdate_Click},
        {"mnuEmailArchiveResults", mnuEmailArchiveResults_Click},
        {"mnuDataPurgeShootData", mnuDataPurgeShootData_Click},
        {"mnuEditOrganization", mnuEditOrganization_Click},
        {"mnuEditRange", mnuEditRange_Click},
        {"mnuEditShooter", mnuEditShooter_Click},
        {"mnuSettings", mnuSettings_Click},
        {"mnuEquipmentList", mnuEquipmentList_Click},
        {"mnuToolsTargetLabels", mnuToolsTargetLabels_Click},
        {"mnuToolsSynchronize", mnuToolsSynchronize_Click},
        {"mnuCashOption", mnuCashOption_Click},
        {"mnuTeams", mnuTeams_Click},
        {"mnuGamesGenerateShooterPoints", mnuGamesGenerateShooterPoints_Click},
        {"mnuScoring1", mnuScoring1_Click},
        {"mnuHelpAbout", mnuHelpAbout_Click},
        // "Shoot &Setup Instructions" opens a help file in a program this
        // platform does not have; the item is never shown and runs nothing.
    };
    for (const auto& [name, handler] : handlers)
        connect(m_items.value(QString::fromLatin1(name)), &QAction::triggered, this, handler);

    // A toolbar command starts once the click itself is done: its pickers run
    // modal loops of their own. A command still running when this window
    // closes leaves the toolbar alone (the dispatch guards it).
    connect(
        this, &frmMain::toolbarCommand, this,
        [this](const QString& key) {
            // A click that got in before the toolbar was disabled starts nothing.
            if (!m_toolbar->isEnabled())
                return;
            if (QToolButton* b = m_buttons.value(key))
                Toolbar1_ButtonClick(m_toolbar, b->text());
        },
        Qt::QueuedConnection);
}

QAction* frmMain::menuItem(const QString& name) const
{
    return m_items.value(name);
}

QToolButton* frmMain::toolbarButton(const QString& key) const
{
    return m_buttons.value(key);
}

QStringList frmMain::toolbarKeys()
{
    QStringList keys;
    for (const ToolbarEntry& e : kToolbar)
        keys << QString::fromLatin1(e.key);
    return keys;
}

void frmMain::SetMainTitle()
{
    QString title = QStringLiteral("Vorlane ") + version::displayText();
    if (!gsActiveShootKey.isEmpty())
        title += QStringLiteral(" - Shoot : ") + gsActiveShootName;
    setWindowTitle(title);
}

void frmMain::activeShootChanged(bool becameActive)
{
    SetMainTitle();
    m_items.value(QStringLiteral("mnuFileCloseShoot"))->setEnabled(!gsActiveShootKey.isEmpty());
    if (becameActive) {
        m_buttons.value(QStringLiteral("REGISTRATION"))->setEnabled(true);
        m_buttons.value(QStringLiteral("SCORING"))->setEnabled(true);
    }
}

void frmMain::MDIForm_Load()
{
    SetMainTitle();
    SetToolbarImages();
    move(0, 0);
    resize(twips(12075), twips(8610));
    const bool admin = appenv::hasSwitch(QStringLiteral("/ADMIN"));
    QAction* points = m_items.value(QStringLiteral("mnuGamesGenerateShooterPoints"));
    points->setVisible(admin);
    points->setEnabled(admin);
}

void frmMain::SetToolbarImages()
{
    // Every step on its own: a picture that cannot be set leaves its button without one.
    if (appenv::hasSwitch(QStringLiteral("/NOPICTURES")))
        return;
    try {
        m_toolbar->setIconSize(QSize(64, 64));
    } catch (...) {
    }
    for (const ToolbarEntry& e : kToolbar) {
        try {
            const QString key = QString::fromLatin1(e.key);
            m_buttons.value(key)->setIcon(imageFor(key));
        } catch (...) {
        }
    }
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!m_unloaded) {
        // Every other window is asked once, in the order it was loaded; the
        // first that stays (its changes kept) keeps the program running.
        for (const QPointer<QWidget>& w : [this] {
                 QList<QPointer<QWidget>> others;
                 for (QWidget* f : forms::loaded())
                     if (f != this)
                         others << f;
                 return others;
             }()) {
            if (w && !forms::unload(w)) {
                event->ignore();
                return;
            }
        }
        m_unloaded = true;
        MDIForm_Unload();
    }
    event->accept();
}

void frmMain::MDIForm_Unload()
{
    CloseApp();
}

void frmMain::mnuFileCloseShoot_Click()
{
    // A window that stays open (the score window with a typed box that is
    // no group) keeps the shoot it works on active.
    for (const QString& name : {QStringLiteral("frmScoring"), QStringLiteral("frmRegistration")})
        if (IsFormLoaded(name) && !forms::unload(forms::find(name)))
            return;
    CloseActiveShoot();
}

void frmMain::mnuFileExit_Click()
{
    close();
}

void frmMain::cmdFTP_Click()
{
    // The button is never shown, so no user reaches the file-transfer window this way.
    if (entries().frmFtp_Show)
        entries().frmFtp_Show();
}

} // namespace vl
