/*
 * The registration window of one shoot: the registered shooters in dbgRegistration, sorted by a
 * clicked column, and the current shooter's agg detail rows in dbgMatches beside the shoot header.
 * Moving to another row calls showCurrentShooter, which takes the shooter key from m_list and
 * reopens m_matches through MatchesGridRefresh. storeMatches writes a changed details row before a
 * row change, a reload, an add, closing and a shoot import; removing a shooter cancels the edit
 * instead. Adding and removing change m_list in place through RegGridAdd and RegGridDrop. Both
 * fall back to RegGridRefresh, which reads the whole list again, when no list is open.
 */
#include "registration/ui/registrationwindow.h"

#include "common/lookups.h"
#include "common/shootreplaced.h"
#include "platform/errorlog.h"
#include "platform/gridformats.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/recordsetutil.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editorkit.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/listkeys.h"
#include "platform/ui/placement.h"
#include "platform/ui/recordpicker.h"
#include "platform/ui/textfit.h"
#include "platform/ui/widgetfont.h"
#include "registration/registrationdata.h"
#include "registration/ui/aggdetailsgrid.h"
#include "registration/ui/shootheader.h"
#include "registration/ui/shootshooters.h"
#include "setup/ui/shooterpopup.h"
#include "setup/ui/shooterwindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {

namespace {

const char* const kUnit = "frmRegistration";

// A value label at least wide enough for a date.
QLabel* wideValueLabel(QWidget* parent, const char* name)
{
    QLabel* l = editorkit::valueLabel(parent, name);
    l->setMinimumWidth(twips(1800));
    return l;
}

} // namespace

frmRegistration::frmRegistration()
{
    beginChildWindow(this, "frmRegistration", "Shoot Registration");

    dbgRegistration = editorkit::named(new DbGrid(this), "dbgRegistration");
    lblShooterCount = editorkit::named(new QLabel(this), "lblShooterCount");
    ui::SetBold(lblShooterCount);

    QGridLayout* shootBox = shootHeaderRow(this, m_header, ShootNamePlace::OverDates);
    // The header's name and date labels keep a fixed minimum width, so the header does not shrink
    // when they are empty.
    for (QLabel* l : {m_header.shootName, m_header.startDate, m_header.endDate})
        l->setMinimumWidth(twips(1800));

    auto* frame = editorkit::named(new QGroupBox(QStringLiteral("Agg Details"), this), "Frame1");
    lblShooterName = wideValueLabel(frame, "lblShooterName");
    dbgMatches = editorkit::named(new DbGrid(frame), "dbgMatches");
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(new QLabel(QStringLiteral("Shooter"), frame));
    frameLayout->addWidget(lblShooterName);
    frameLayout->addWidget(dbgMatches, 1);

    auto* cmdAdd = editorkit::button(this, "cmdAdd", "Add Shooter");
    auto* cmdEdit = editorkit::button(this, "cmdEditRegistration", "&Edit Registration");
    auto* cmdRemove = editorkit::button(this, "cmdRemoveShooter", "Remove Shooter");

    auto* left = new QVBoxLayout;
    left->addWidget(dbgRegistration, 1);
    left->addWidget(lblShooterCount);
    auto* right = new QVBoxLayout;
    right->addLayout(shootBox);
    right->addWidget(frame, 1);
    right->addLayout(buttonRow({cmdAdd, cmdEdit, cmdRemove}));
    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(left, 3);
    all->addLayout(right, 2);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEditRegistration_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemoveShooter_Click(); });
    connect(dbgRegistration, &DbGrid::headClick, this, [this](int col) { dbgRegistration_HeadClick(col); });
    connect(dbgRegistration, &DbGrid::rowColChange, this, [this](const QVariant& lastRow, int) {
        // The grid reports the bookmark of the row it left. Only a change of row, not of column,
        // reads the details again.
        if (dbgRegistration->bookmark() != lastRow)
            Trap(kUnit, "dbgRegistration_RowColChange", [&] { showCurrentShooter(); });
    });
    // The add callback is cmdAdd_Click, and the list keys move dbgRegistration.
    PreviewListKeys(this, kUnit, [this] { cmdAdd_Click(); },
                    [this](int key) { return MoveListByKey(dbgRegistration, key); });

    // A Comp No still being typed is stored before an import.
    connect(&shootReplacedSignal(), &ShootReplacedSignal::importing, this, [this] {
        // The open cell editor is closed first, so its text reaches the recordset before
        // storeMatches writes it.
        dbgMatches->commitEditor();
        storeMatches();
    });

    RegGridSetup();
    MatchesGridSetup();
    // Loading places the window at the top left of the client area.
    resize(twips(11400), twips(6360));
}

frmRegistration::~frmRegistration()
{
    dbgMatches->setDataSource(nullptr);
    dbgRegistration->setDataSource(nullptr);
}

void frmRegistration::load(const QString& gShootKey)
{
    HourglassScope hourglass;
    Trap(kUnit, "ShowForm", [&] {
        // Whatever was shown before goes: a changed agg details row is stored.
        storeMatches();
        dbgMatches->setDataSource(nullptr);
        m_matches.close();
        dbgRegistration->setDataSource(nullptr);
        m_list.close();
        // The previous shoot's shooter is forgotten, so RegGridRefresh does not try to keep him
        // current.
        m_shooterKey.clear();
        lblShooterName->clear();
        lblShooterCount->clear();
        m_shootKey = gShootKey;
        if (!ShowShootHeader(this, m_header, m_shoot, gShootKey, QStringLiteral("Shoot Registration"),
                             QStringLiteral("Shoot Registration - "))) {
            m_shootKey.clear();
            ShowShootNotFound();
            return;
        }
        // Each load starts sorted by shooter name, whatever column was clicked for the shoot
        // before.
        m_sortField = QStringLiteral("ShooterName");
        m_sortCaption = QStringLiteral("Shooter Name");
        // The details columns are fitted to this shoot's agg dates and descriptions before any
        // shooter's rows are shown.
        fitMatchesToShoot();
        RegGridRefresh();
        dbgRegistration->setFocus();
        ui::FitToLayout(this); // the shoot's name whole
    });
}

void frmRegistration::RegGridSetup()
{
    struct Col {
        const char* field;
        const char* caption;
    };
    // Flag Rot is column 0 and is hidden below. Column 1, Shooter Name, is widened.
    static const Col cols[] = {{"FlagRotation", "Flag Rot"}, {"ShooterName", "Shooter Name"},
                               {"LastName", "Last Name"},    {"NickName", "Nickname"},
                               {"FirstName", "First Name"},  {"MiddleName", "Middle Name"},
                               {"Suffix", "Suffix"},         {"KelvoId", "KELVO Id"},
                               {"SSId", "SS Id"}};
    dbgRegistration->clearColumns();
    for (const Col& c : cols)
        dbgRegistration->addColumn(QString::fromLatin1(c.field), QString::fromLatin1(c.caption));
    dbgRegistration->setColumnVisible(0, false);
    dbgRegistration->setColumnWidth(1, 2400);
    SetGridDefaults(dbgRegistration);
}

void frmRegistration::MatchesGridSetup()
{
    dbgMatches->clearColumns();
    SetUpAggDetailsGrid(dbgMatches);
}

void frmRegistration::fitMatchesToShoot()
{
    Recordset aggs;
    OpenShootAggLines(aggs, m_shootKey);
    // Only the date and description columns get sample texts; the other visible columns are fitted
    // with an empty list.
    const int date = dbgMatches->columnIndex(QStringLiteral("AggDate"));
    const int description = dbgMatches->columnIndex(QStringLiteral("Description"));
    QStringList dates;
    QStringList descriptions;
    for (; !aggs.eof(); aggs.moveNext()) {
        // Dates are formatted with the grid's own number format, so the fitted width matches what
        // the grid will show.
        dates << FormattedText(aggs.value(QStringLiteral("AggDate")), dbgMatches->numberFormat(date));
        descriptions << aggs.text(QStringLiteral("Description"));
    }
    for (int c = 0; c < dbgMatches->columnCount(); ++c)
        if (dbgMatches->columnVisible(c))
            ui::FitColumnToTexts(dbgMatches, c, c == date ? dates : c == description ? descriptions : QStringList());
}

void frmRegistration::RegGridRefresh()
{
    Trap(kUnit, "RegGridRefresh", [&] {
        // The top visible row is remembered and restored after rereading, so a refresh does not
        // scroll back to the start. A negative value means there was no row, and nothing is
        // restored.
        const int top = dbgRegistration->firstRow();
        dbgRegistration->setDataSource(nullptr);
        m_list.close();
        QString caption;
        // Fills caption, the grid's title, from the sort field and its caption.
        RegGridOrderBy(m_sortField, m_sortCaption, &caption);
        OpenRegistrationList(m_list, m_shootKey, m_sortField);
        dbgRegistration->setCaption(caption);
        lblShooterCount->setText(QString::number(m_list.recordCount()) + QStringLiteral(" Shooters Registered"));
        SetGridDefaults(dbgRegistration);
        // The shooter shown stays current when he is still listed.
        if (!m_shooterKey.isEmpty() && !IsRecordsetEmpty(m_list)) {
            m_list.moveFirst();
            // find runs from the first row. A shooter no longer listed leaves the first row
            // current.
            if (!m_list.find({QStringLiteral("gShooterKey"), FilterTerm::TextEquals, m_shooterKey}))
                m_list.moveFirst();
        }
        dbgRegistration->setDataSource(&m_list);
        // The cursor stands on a shown column: on the hidden Flag Rot the
        // current row would never be scrolled into view.
        if (!dbgRegistration->columnVisible(std::max(0, dbgRegistration->col())))
            dbgRegistration->setCol(dbgRegistration->columnIndex(QStringLiteral("ShooterName")));
        ui::FitColumnsToCells(dbgRegistration); // names whole; the list may scroll sideways
        if (top >= 0)
            dbgRegistration->setFirstRow(top);
        dbgRegistration->syncFromRecordset();
        // Reads the current shooter's details, which also stores any changed details row first.
        showCurrentShooter();
    });
}

void frmRegistration::RegGridAdd(const QString& gShooterKey)
{
    Trap(kUnit, "RegGridRefresh", [&] {
        if (!m_list.isOpen()) {
            RegGridRefresh();
            return;
        }
        // Each row that AddToRegistrationList inserted into m_list is announced to the grid at its
        // index, so the grid does not need to be bound again.
        const QList<int> rows = AddToRegistrationList(m_list, m_shootKey, gShooterKey, m_sortField);
        for (int r : rows) {
            dbgRegistration->rowInserted(r);
            ui::FitColumnsToRow(dbgRegistration, r); // his name whole
        }
        regGridFollowed();
    });
}

void frmRegistration::RegGridDrop(const QString& gShooterKey)
{
    Trap(kUnit, "RegGridRefresh", [&] {
        if (!m_list.isOpen()) {
            RegGridRefresh();
            return;
        }
        // The rows removed from m_list are announced by index in the order the call returned them.
        for (int r : DropFromRegistrationList(m_list, gShooterKey))
            dbgRegistration->rowRemoved(r);
        // As after reading the list again: the first shooter is current.
        if (!IsRecordsetEmpty(m_list))
            m_list.moveFirst();
        regGridFollowed();
    });
}

// After rows came or went: the count, the current row in view, its details.
void frmRegistration::regGridFollowed()
{
    lblShooterCount->setText(QString::number(m_list.recordCount()) + QStringLiteral(" Shooters Registered"));
    dbgRegistration->syncFromRecordset();
    showCurrentShooter();
}

bool frmRegistration::storeMatches()
{
    // stored is set to false inside the Trap and to true only at its end, so a failed update
    // answers false.
    bool stored = true;
    Trap(kUnit, "MatchesGridRefresh", [&] {
        stored = false;
        // Unsaved cell text goes into the recordset only while the grid is bound to it. Then any
        // pending recordset edit is written.
        if (m_matches.isOpen() && dbgMatches->dataSource() && dbgMatches->dataChanged())
            dbgMatches->update();
        if (m_matches.isOpen() && m_matches.editPending())
            m_matches.update();
        stored = true;
    });
    return stored;
}

void frmRegistration::showCurrentShooter()
{
    // With an empty list the key is empty, so the details are cleared.
    m_shooterKey = currentShooterKey(m_list);
    MatchesGridRefresh();
}

void frmRegistration::MatchesGridRefresh()
{
    Trap(kUnit, "MatchesGridRefresh", [&] {
        // If storing failed, the rows stay open and shown, so the unsaved edit is not thrown away
        // by closing them.
        if (!storeMatches())
            return;
        dbgMatches->setDataSource(nullptr);
        m_matches.close();
        lblShooterName->setText(m_shooterKey.isEmpty() ? QString() : GetShooterNameFromKey(m_shooterKey));
        if (!m_shooterKey.isEmpty()) {
            // The rows are shown as they are: a shooter without rows (removed
            // meanwhile) is never registered again from here.
            OpenAggDetails(m_matches, m_shootKey, m_shooterKey);
            dbgMatches->setDataSource(&m_matches);
            dbgMatches->rebind();
            PlaceAggDetailsCursor(dbgMatches);
        }
        // Every column in view, its caption whole also before the first
        // shooter: the window grows when its rows need more.
        ui::FitColumnsToCells(dbgMatches, true);
        ui::FitToLayout(this);
    });
}

void frmRegistration::dbgRegistration_HeadClick(int col)
{
    Trap(kUnit, "dbgRegistration_HeadClick", [&] {
        // A header click outside the columns is ignored.
        if (col < 0 || col >= dbgRegistration->columnCount())
            return;
        // The list is re-sorted by the clicked column's field. RegGridRefresh keeps the shown
        // shooter current when he is still listed.
        m_sortField = dbgRegistration->dataField(col);
        m_sortCaption = dbgRegistration->columnCaption(col);
        RegGridRefresh();
    });
}

void frmRegistration::cmdAdd_Click()
{
    QPointer<frmRegistration> self(this);
    Trap(kUnit, "cmdAdd_Click", [&] {
        if (m_shootKey.isEmpty() || !m_shoot.isOpen())
            return;
        // The first callback opens the shooter window. The field list is pairs of field and
        // caption, with "|" between them and ";" after each pair.
        QString key = frmSelectList::SelectRecordFromQuery(
            [] { frmShooter::ShowForm(); }, QStringLiteral("Select a Shooter"), QStringLiteral("Shooters"),
            ShooterPickerQuery(), QStringLiteral("gShooterKey"),
            QStringLiteral("LastName|Last Name;FirstName|First Name;MiddleName|Middle Name;NickName|Nickname;"
                           "Suffix|Suffix;KelvoId|KELVO Id;City|City;State|State"),
            true, true);
        if (!self)
            return;
        // "NEW" asks for a shooter to be created through the popup. An empty answer from it
        // cancels the add.
        if (key == QLatin1String("NEW")) {
            key = frmShooterPopup::GetNewShooter();
            if (!self)
                return;
        }
        if (key.isEmpty())
            return;
        const QString name = GetShooterNameFromKey(key);
        // A shooter already registered gets only a warning, so he is never registered twice.
        if (ShooterIsRegistered(m_shootKey, key)) {
            ShowWarning(name + QStringLiteral(" has already been registered. Please select another shooter."),
                        QStringLiteral("Shooter Already Registered"));
            return;
        }
        if (!AskYesNo(QStringLiteral("Add ") + name + QStringLiteral("?"), QStringLiteral("Confirm Add Shooter")) ||
            !self)
            return;
        // The details of the shooter shown so far are written before the new registration changes
        // the list.
        storeMatches();
        if (!RegisterShooter(m_shootKey, key))
            return;
        // If no list is open, RegGridAdd reads the list again, and this key makes the new shooter
        // current there.
        m_shooterKey = key;
        RegGridAdd(key);
    });
    if (self)
        dbgRegistration->setFocus();
}

void frmRegistration::cmdRemoveShooter_Click()
{
    Trap(kUnit, "cmdRemoveShooter_Click", [&] {
        const QString key = currentShooterKey(m_list);
        if (key.isEmpty())
            return;
        // The name comes from the current list row, the same row that gave the key.
        if (!AskYesNo(QStringLiteral("Are you sure you want to remove ") + m_list.text(QStringLiteral("ShooterName")) +
                          QStringLiteral("?\r\n\r\nThis will remove all of the shooter's match data for this shoot."),
                      QStringLiteral("Confirm Removal of Shooter")))
            return;
        // His agg details go with his rows: nothing of them is stored.
        if (m_matches.isOpen() && m_matches.editPending())
            m_matches.cancelUpdate();
        // His rows are detached and closed before they are removed, so the grid holds none of
        // them.
        dbgMatches->setDataSource(nullptr);
        m_matches.close();
        RemoveShooterRegistration(m_shootKey, key);
        // Cleared so a fallback refresh does not look for him. RegGridDrop then makes the first
        // shooter current.
        m_shooterKey.clear();
        RegGridDrop(key);
    });
}

void frmRegistration::cmdEditRegistration_Click()
{
    QPointer<frmRegistration> self(this);
    Trap(kUnit, "cmdEditRegistration_Click", [&] {
        if (m_shooterKey.isEmpty())
            return;
        // The popup may change his name, so the label is read again when the window still stands.
        frmShooterPopup::EditShooter(m_shooterKey);
        if (self)
            lblShooterName->setText(GetShooterNameFromKey(m_shooterKey));
    });
}

void frmRegistration::closeEvent(QCloseEvent* event)
{
    // A changed agg details row is stored on the way out.
    storeMatches();
    // The grids are detached before their recordsets close. The close is accepted even when this
    // cleanup fails.
    Trap(kUnit, "Form_Unload", [&] {
        dbgMatches->setDataSource(nullptr);
        m_matches.close();
        dbgRegistration->setDataSource(nullptr);
        m_list.close();
        m_shoot.close();
    });
    event->accept();
}

} // namespace vl
