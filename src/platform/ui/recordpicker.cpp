/*
 * Runs the modal record picker. SelectRecord and SelectRecordFromQuery both go through run, which
 * first asks the dialog hook and builds a window only when the hook answers nothing. The window
 * opens a read-only static recordset on the table or query. SetColumns makes the grid columns from
 * the field list, and layoutColumns hides the return field, sizes the columns and window and gives
 * each shown column a caption and filter box. Typing in a box re-filters the recordset through
 * txtField_Change, and eventFilter sends the boxes' keys to grid movement and character filters.
 * After exec, m_buttonResult chooses the answer, and Form_Unload unbinds the grid before the
 * recordset is closed and the window deleted.
 */
#include "platform/ui/recordpicker.h"

#include "platform/datetext.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/keyfilters.h"
#include "platform/recordsetutil.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/forms.h"
#include "platform/ui/gridsetup.h"
#include "platform/ui/placement.h"
#include "platform/ui/textfit.h"
#include "platform/ui/widgetfont.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace vl {

namespace {
// Passed as the unit name to every Trap call in this file.
const char* Unit = "frmSelectList";

// Designed places and sizes, in twips.
constexpr int GridLeft = 120;
// Example: a column 1500 twips wide gets a caption 1440 twips wide, which is 96 pixels.
constexpr int CaptionGap = 60; // between a filter caption and the next
constexpr int MinFormWidth = 5295;
constexpr int FormHeight = 4455;
constexpr int CaptionHeight = 345; // the tool window's title bar
// The room inside the window: the designed height less the title bar, and at
// least down to the buttons' lower edge and a margin below them.
constexpr int ButtonTop = 3960;
constexpr int ButtonHeight = 375;
// 4455 - 345 is 4110 and 3960 + 375 + 120 is 4455, so the room is 4455 twips, which is 297 pixels.
constexpr int ClientHeight = std::max(FormHeight - CaptionHeight, ButtonTop + ButtonHeight + 120);

QRect twipRect(int left, int top, int width, int height)
{
    // Each value is truncated separately, so 255 twips becomes 17 pixels and 1095 becomes 73.
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

bool isDecimalBoxType(DataType t)
{
    // Selects DecimalKeyFilter for a box's typed characters; Single columns match neither this nor
    // isWholeBoxType and get no key filter.
    return t == DataType::SmallInt || t == DataType::Double || t == DataType::Decimal || t == DataType::Numeric;
}

bool isWholeBoxType(DataType t)
{
    return t == DataType::Integer;
}

// The column kinds a filter box can search.
bool isNumberTermType(DataType t)
{
    // Text in such a box is read as a double and compared for equality.
    return t == DataType::SmallInt || t == DataType::Integer || t == DataType::Single || t == DataType::Double ||
           t == DataType::Decimal || t == DataType::Numeric;
}

} // namespace

frmSelectList::frmSelectList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectList"));
    // A tool window with a title bar but no close box, so it is left by the buttons or Escape.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    forms::add(this);

    // Only box 0 and its caption are made here; layoutColumns makes one more pair for each further
    // shown column.
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setAlignment(Qt::AlignCenter);
    ui::SetBold(lblPrompt);
    lblPrompt->setGeometry(twipRect(120, 120, 4935, 255));

    auto* lbl = new QLabel(this);
    lbl->setObjectName(QStringLiteral("lblField0"));
    lbl->setGeometry(twipRect(120, 480, 1095, 255));
    lblField.append(lbl);
    auto* txt = new QLineEdit(this);
    txt->setObjectName(QStringLiteral("txtField0"));
    txt->setGeometry(twipRect(120, 720, 1215, 285));
    txtField.append(txt);

    dbg = new DbGrid(this);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setGeometry(twipRect(GridLeft, 1080, 4935, 2340));
    dbg->setHeaderSort(true);

    cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipRect(720, 3960, 1095, 375));
    // As the default button, OK also answers Enter pressed in a filter box.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdNew = new QPushButton(QStringLiteral("&New"), this);
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    cmdNew->setGeometry(twipRect(2040, 3960, 1095, 375));
    cmdNew->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(twipRect(3360, 3960, 1095, 375));
    cmdClose->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, &frmSelectList::cmdOK_Click);
    // Close leaves "CANCEL", which run turns into an empty answer.
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        m_buttonResult = QStringLiteral("CANCEL");
        reject();
    });
    connect(cmdNew, &QPushButton::clicked, this, [this] {
        m_buttonResult = QStringLiteral("NEW");
        accept();
    });
    // A double-click picks the row only while there are rows, as OK would.
    connect(dbg, &DbGrid::dblClick, this, [this] {
        if (cmdOK->isEnabled())
            cmdOK_Click();
    });

    // The designed size, 353 by 297 pixels, until layoutColumns sets the real width.
    setFixedSize(twips(MinFormWidth), twips(ClientHeight));
}

frmSelectList::~frmSelectList() = default;

void frmSelectList::cmdOK_Click()
{
    // The grid's double-click also calls here; with OK disabled there is no row to answer.
    if (!cmdOK->isEnabled())
        return;
    m_buttonResult = QStringLiteral("OK");
    accept();
}

QString frmSelectList::SelectRecord(const EditorForm& frm, const QString& sPrompt, const QString& sTitle,
                                    const QString& sTableName, const QString& sRetField, const QString& sDispFields,
                                    const QString& sSortFields, bool bShowNewButton, bool bReturnNewFlag)
{
    // A table: all its rows ordered by sSortFields, with no bound values.
    return run(false, frm, sPrompt, sTitle, sTableName, sRetField, sDispFields, sSortFields, bShowNewButton,
               bReturnNewFlag, {});
}

QString frmSelectList::SelectRecordFromQuery(const EditorForm& frm, const QString& sPrompt, const QString& sTitle,
                                             const QString& sSql, const QString& sRetField,
                                             const QString& sDispFields, bool bShowNewButton, bool bReturnNewFlag,
                                             QVariantList params)
{
    // A query: its own order, no sort list, with params bound to its placeholders.
    return run(true, frm, sPrompt, sTitle, sSql, sRetField, sDispFields, {}, bShowNewButton, bReturnNewFlag,
               params);
}

QString frmSelectList::run(bool fromQuery, const EditorForm& frm, const QString& sPrompt, const QString& sTitle,
                           const QString& source, const QString& sRetField, const QString& sDispFields,
                           const QString& sSortFields, bool bShowNewButton, bool bReturnNewFlag,
                           const QVariantList& params)
{
    // Names the entry in the hook's request and in the Trap report.
    const char* entry = fromQuery ? "SelectRecordFromQuery" : "SelectRecord";

    DialogRequest request;
    request.kind = QStringLiteral("SelectRecord");
    request.title = sTitle;
    request.prompt = sPrompt;
    request.args.insert(QStringLiteral("entry"), QString::fromLatin1(entry));
    if (fromQuery) {
        request.args.insert(QStringLiteral("sql"), source);
        request.args.insert(QStringLiteral("params"), params);
    } else {
        request.args.insert(QStringLiteral("tableName"), source);
        request.args.insert(QStringLiteral("sortFields"), sSortFields);
    }
    request.args.insert(QStringLiteral("retField"), sRetField);
    request.args.insert(QStringLiteral("dispFields"), sDispFields);
    request.args.insert(QStringLiteral("showNewButton"), bShowNewButton);
    request.args.insert(QStringLiteral("returnNewFlag"), bReturnNewFlag);
    // A hook answer replaces the window entirely, and any other answer, including empty text, is
    // returned as given.
    if (const auto answer = askDialogHook(request)) {
        // An answered New behaves as the button would.
        if (*answer == QLatin1String("NEW") && !bReturnNewFlag) {
            // As with the button, the editor is opened and the picker answers nothing.
            if (frm)
                Trap(Unit, "cmdNew_Click", [&] { frm(); });
            return {};
        }
        return *answer;
    }

    QString result;
    bool callEditor = false;
    // Parented on the main window, which may be null; it is deleted below once the answer is read.
    auto* form = new frmSelectList(mainWindow());
    {
        // The wait cursor for the opening of the window only.
        std::optional<HourglassScope> wait(std::in_place);
        Trap(Unit, entry, [&] {
            form->m_retField = sRetField;
            form->setWindowTitle(sTitle);
            form->lblPrompt->setText(sPrompt);
            SetGridDefaults(form->dbg);

            // The table, sort list and query come from program code, never
            // from what the user typed.
            if (fromQuery) {
                form->m_rs.open(source, params, CursorType::Static, LockType::ReadOnly);
            } else {
                form->m_rs.open(WholeTableQuery(source, sSortFields), {}, CursorType::Static, LockType::ReadOnly);
            }
            // A set that is both at BOF and EOF has no rows, and OK stays disabled so no row can
            // be answered.
            const bool empty = form->m_rs.bof() && form->m_rs.eof();
            if (empty)
                form->cmdOK->setEnabled(false);

            form->SetColumns(sDispFields);
            // Moving on an empty set is skipped; otherwise the set ends on its first row before
            // the grid is bound.
            if (!empty) {
                form->m_rs.moveLast();
                form->m_rs.moveFirst();
            }
            form->layoutColumns(fromQuery);
            // Bound once its columns are laid out: the rows are loaded once.
            form->dbg->setDataSource(&form->m_rs);

            form->cmdNew->setVisible(bShowNewButton);
            // Pending events are handled while the wait cursor is still shown.
            QApplication::processEvents();
            wait.reset();

            // Cleared so that a window left by Escape or any other way answers empty text.
            form->m_buttonResult.clear();
            PlaceAsPrompt(form);
            if (!form->txtField.isEmpty())
                form->txtField[0]->setFocus();
            form->exec();

            // OK answers the return field of the current row. New answers "NEW" when
            // bReturnNewFlag is set; otherwise the editor is opened after the picker is gone.
            if (form->m_buttonResult == QLatin1String("OK"))
                result = form->m_rs.text(sRetField);
            else if (form->m_buttonResult == QLatin1String("NEW"))
                bReturnNewFlag ? void(result = QStringLiteral("NEW")) : void(callEditor = true);
        });
    }
    // The grid is unbound before the recordset closes, then the window is deleted.
    form->Form_Unload();
    delete form;
    // Called only after the picker has been deleted, so the editor does not open under it.
    if (callEditor && frm)
        Trap(Unit, "cmdNew_Click", [&] { frm(); });
    return result;
}

void frmSelectList::SetColumns(const QString& sColumns)
{
    Trap(Unit, "SetColumns", [&] {
        // Example: "ID|No;Name|Client" gives column 0 on ID captioned "No" and column 1 on Name
        // captioned "Client". A part without "|" is captioned with its trimmed field name, and
        // empty parts such as ";;" are skipped.
        const QStringList pairs = sColumns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (int i = 0; i < pairs.size(); ++i) {
            const QStringList parts = pairs[i].split(QLatin1Char('|'));
            if (i >= dbg->columnCount())
                dbg->insertColumn(i);
            dbg->setDataField(i, parts.value(0).trimmed());
            dbg->setColumnCaption(i, parts.size() > 1 ? parts[1] : parts.value(0).trimmed());
        }
        // Columns beyond the list are removed from the end, so the grid has exactly one column per
        // part.
        for (int c = dbg->columnCount() - 1; c >= pairs.size(); --c)
            dbg->removeColumn(c);
    });
}

void frmSelectList::layoutColumns(bool fromQuery)
{
    QList<int> shown;
    QList<int> widths;
    int sum = 0;
    for (int c = 0; c < dbg->columnCount(); ++c) {
        // The return field, matched ignoring case, is hidden and gets no filter box.
        if (dbg->dataField(c).compare(m_retField, Qt::CaseInsensitive) == 0) {
            dbg->setColumnVisible(c, false);
            continue;
        }
        const FieldInfo& f = m_rs.field(dbg->dataField(c));
        // Width of definedSize + 2 letters X; a field of size 10 is measured as 12 Xs.
        const int width = int(std::lround(TextWidthTwips(this, QString(f.definedSize + 2, QLatin1Char('X')))));
        shown << c;
        widths << width;
        sum += width;
    }

    // Example: columns summing to 3000 twips give a grid of 3240 and a window of max(3480, 5295) =
    // 5295.
    int gridWidth = sum + 2 * GridLeft;
    int formWidth = std::max(gridWidth + 2 * GridLeft, MinFormWidth);
    if (fromQuery) {
        QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        // A query window wider than the screen is cut to the screen width less 360 twips; with no
        // screen the width is kept.
        const int screenTwips = s ? toTwips(s->geometry().width()) : formWidth;
        if (formWidth > screenTwips)
            formWidth = screenTwips - 360;
    }
    // Never wider than the work area; the grid then takes the window's width.
    formWidth = std::min(formWidth, toTwips(ui::RoomFor(this).width()));
    // A query's grid, or one that no longer fits, takes the window's width less 240 twips.
    if (fromQuery || gridWidth + 2 * GridLeft > formWidth)
        gridWidth = formWidth - 2 * GridLeft;
    // Columns wider than the grid share its width in proportion, each box
    // staying above its column.
    const int usable = gridWidth - 2 * GridLeft;
    if (sum > usable && sum > 0) {
        for (int& w : widths)
            w = int(std::floor(double(w) * usable / sum));
    }

    int left = GridLeft;
    for (int box = 0; box < shown.size(); ++box) {
        const int c = shown[box];
        dbg->setColumnWidth(c, widths[box]);
        // New boxes are tabbed after the previous box; box 0 always exists, so box - 1 is a valid
        // index.
        if (box >= txtField.size()) {
            auto* lbl = new QLabel(this);
            lbl->setObjectName(QStringLiteral("lblField%1").arg(box));
            lblField.append(lbl);
            auto* txt = new QLineEdit(this);
            txt->setObjectName(QStringLiteral("txtField%1").arg(box));
            txtField.append(txt);
            setTabOrder(txtField[box - 1], txt);
        }
        lblField[box]->setText(dbg->columnCaption(c));
        // Each caption ends short of the next one, so that two never read
        // as one word (the window grows when a caption needs more).
        lblField[box]->setGeometry(twipRect(left, 480, widths[box] - CaptionGap, 255));
        txtField[box]->setGeometry(twipRect(left, 720, widths[box], 285));
        // Appended on each call, which assumes layoutColumns runs once per window.
        m_boxColumn.append(c);
        left += widths[box];
    }
    // The box count equals the number of shown columns; with none, box 0 and its caption are
    // hidden.
    const int box = int(shown.size());
    // A column list that shows only the return field leaves the designed box unused.
    for (int b = box; b < txtField.size(); ++b) {
        txtField[b]->hide();
        lblField[b]->hide();
    }
    for (int b = 0; b < box; ++b) {
        // Only shown boxes are watched and filter the rows; hidden ones stay inert.
        txtField[b]->installEventFilter(this);
        connect(txtField[b], &QLineEdit::textChanged, this, &frmSelectList::txtField_Change);
    }

    dbg->setGeometry(twipRect(GridLeft, 1080, gridWidth, 2340));
    setFixedSize(twips(formWidth), twips(ClientHeight));
    // The prompt spans the whole window width, centred by its alignment.
    lblPrompt->setGeometry(0, twips(120), twips(formWidth), twips(255));
    ui::FitToText(this);
}

int frmSelectList::boxColumnType(int index) const
{
    // Answers -1 for an index with no box, which neither key filter type matches.
    if (index < 0 || index >= m_boxColumn.size())
        return -1;
    return int(m_rs.field(dbg->dataField(m_boxColumn[index])).type);
}

void frmSelectList::txtField_Change()
{
    Trap(Unit, "txtField_Change", [&] {
        // One term is built per non-empty box; the boxes are read again in full on each change.
        QList<FilterTerm> terms;
        for (int b = 0; b < m_boxColumn.size(); ++b) {
            const QString text = txtField[b]->text();
            if (text.isEmpty())
                continue;
            const FieldInfo& f = m_rs.field(dbg->dataField(m_boxColumn[b]));
            if (isNumberTermType(f.type)) {
                bool ok = false;
                // Text that does not read as a number adds no term, so "12a" leaves that column
                // unfiltered.
                const double number = text.trimmed().toDouble(&ok);
                if (ok)
                    terms.append({f.name, FilterTerm::NumberEquals, number});
            } else if (f.type == DataType::Date) {
                const QDate d = ReadDate(text);
                // A date that ReadDate cannot read adds no term either.
                if (d.isValid())
                    terms.append({f.name, FilterTerm::DateEquals, d});
            } else if (f.type == DataType::VarWChar) {
                // Typed text is matched as a prefix, letter case and the two
                // apostrophes alike, wildcard characters as themselves.
                terms.append({f.name, FilterTerm::TextPrefix, QString(text).replace(QLatin1Char('\''), QChar(0x2019))});
            }
        }
        // With no usable term the filter is removed, showing every row again.
        if (terms.isEmpty())
            m_rs.clearFilter();
        else
            m_rs.setFilter(terms);
        // Rows exist only when the set is not both at BOF and EOF and its count is above 0; OK
        // follows this.
        const bool rows = !(m_rs.bof() && m_rs.eof()) && m_rs.recordCount() > 0;
        if (rows)
            m_rs.moveFirst();
        dbg->rebind();
        // The rows are laid out now, not at the list's next paint: laid out
        // there, they would have the list painted a second time.
        for (int s = 0; s < 2; ++s)
            if (QTableView* view = dbg->view(s); view && view->isVisible())
                view->doItemsLayout();
        cmdOK->setEnabled(rows);
    });
}

bool frmSelectList::txtField_KeyDown(int index, int key)
{
    bool consumed = false;
    Trap(Unit, "txtField_KeyDown", [&] {
        const bool rows = dbg->rowCount() > 0;
        // Moves the grid's row; a move past the end stands on the last row
        // (forward) or the first.
        const auto moveRow = [&](const std::function<void()>& move, bool forward) {
            // Movement keys are taken even without rows, so they never move the text cursor.
            consumed = true;
            if (!rows)
                return;
            move();
            // Example: Down on the last row leaves no current row (-1), and the grid is put back
            // on the last row.
            if (dbg->row() < 0) {
                if (forward)
                    dbg->moveLast();
                else
                    dbg->moveFirst();
            }
        };
        switch (key) {
        case Qt::Key_Down:
            moveRow([&] { dbg->moveNext(); }, true);
            break;
        case Qt::Key_Up:
            moveRow([&] { dbg->movePrevious(); }, false);
            break;
        case Qt::Key_PageDown:
            moveRow([&] { dbg->moveRelative(dbg->visibleRows()); }, true);
            break;
        case Qt::Key_PageUp:
            moveRow([&] { dbg->moveRelative(-dbg->visibleRows()); }, false);
            break;
        case Qt::Key_Right:
            // At the last box Right is not taken, so it moves the cursor inside the text.
            if (index + 1 < m_boxColumn.size()) {
                txtField[index + 1]->setFocus();
                consumed = true;
            }
            break;
        case Qt::Key_Left:
            if (index > 0) {
                txtField[index - 1]->setFocus();
                consumed = true;
            }
            break;
        default:
            break;
        }
    });
    return consumed;
}

bool frmSelectList::txtField_KeyPress(int index, QChar ch)
{
    bool drop = false;
    Trap(Unit, "txtField_KeyPress", [&] {
        const auto t = DataType(boxColumnType(index));
        if (isDecimalBoxType(t))
            drop = DecimalKeyFilter(ch.unicode()) == 0;
        else if (isWholeBoxType(t))
            drop = DigitKeyFilter(ch.unicode()) == 0;
    });
    return drop;
}

bool frmSelectList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // indexOf compares pointers only, so watched objects that are not boxes give -1 and fall
        // through.
        const int index = txtField.indexOf(static_cast<QLineEdit*>(watched));
        if (index >= 0) {
            auto* ke = static_cast<QKeyEvent*>(event);
            // Movement keys are checked before the typed character; a key taken by either is
            // swallowed.
            if (txtField_KeyDown(index, ke->key()))
                return true;
            const QString text = ke->text();
            if (!text.isEmpty() && text[0].isPrint() && txtField_KeyPress(index, text[0]))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSelectList::Form_Unload()
{
    Trap(Unit, "Form_Unload", [&] {
        // Unbound first, so the grid stops reading before the recordset closes.
        dbg->setDataSource(nullptr);
        if (m_rs.isOpen())
            m_rs.close();
    });
}

} // namespace vl
