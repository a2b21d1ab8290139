#pragma once
// The data-bound grid: one or two side-by-side table views over one model
// that reads the rows of a Recordset.
//
// The grid's current row is the recordset's current row both ways: a row
// the user or the program makes current in the grid becomes the recordset's
// current row, and syncFromRecordset() (also run at every bind and refresh)
// shows the recordset's current row in the grid.
//
// Columns are the grid's own: each has a data field (a field name of the
// recordset, matched without regard to case), a caption, a width in twips,
// a number format, a check-box display, a lock and a visible flag per split.
// Binding a recordset to a grid without columns makes one column per field.
//
// Editing (allowUpdate) writes a cell's new value into the recordset's
// pending edit of the current row, between beforeColUpdate (which can
// cancel) and afterColUpdate. The pending row is stored (Recordset::update)
// when another row becomes current, or by update(). A store that fails keeps
// the row current and reports through updateFailed, or through the shared
// error reporter when nothing is connected to it.
//
// Events are signals. Those with a cancel flag or a key code pass it by
// reference; a handler that sets a key code or character to 0 consumes the
// key.
#include "platform/recordset.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTableView;
class QModelIndex;
class QShowEvent;
class QItemSelectionModel;
class QAbstractItemDelegate;

namespace vl {

class DbGridModel;

class DbGrid : public QWidget {
    Q_OBJECT
public:
    // How the current row or cell is marked.
    enum MarqueeStyle {
        DottedCellBorder = 0,
        SolidCellBorder = 1,
        HighlightCell = 2,
        HighlightRow = 3,
        HighlightRowRaiseCell = 4,
        NoMarquee = 5,
        FloatingEditor = 6,
    };

    explicit DbGrid(QWidget* parent = nullptr);
    ~DbGrid() override;

    // Binding. The recordset is not owned; nullptr unbinds. The rows show in
    // the recordset's order (its filter and sort applied).
    void setDataSource(Recordset* rs);
    Recordset* dataSource() const { return m_rs; }
    // Re-reads the rows and the column bindings (after columns, filter or
    // sort changed). Keeps the recordset's current row.
    void rebind();
    void refresh() { rebind(); }
    // The recordset gained or lost one visible row at the 0-based place and
    // nothing else changed (Recordset::insertRowFrom, forgetCurrent): only
    // that row is read or forgotten. Call syncFromRecordset after.
    void rowInserted(int row);
    void rowRemoved(int row);

    // Grid settings.
    void setAllowUpdate(bool on);
    bool allowUpdate() const { return m_allowUpdate; }
    void setMarqueeUnique(bool on);
    bool marqueeUnique() const { return m_marqueeUnique; }
    void setCaption(const QString& caption); // a title line above the rows; empty hides it
    QString caption() const;
    // A header click sorts the recordset by the column's field (a second
    // click on the same column reverses the order). Off by default.
    void setHeaderSort(bool on) { m_headerSort = on; }
    bool headerSort() const { return m_headerSort; }

    // Columns.
    int columnCount() const { return m_columns.size(); }
    void insertColumn(int at, const QString& dataField = {}, const QString& caption = {});
    void addColumn(const QString& dataField, const QString& caption = {}) { insertColumn(columnCount(), dataField, caption); }
    void removeColumn(int at);
    void clearColumns();
    int columnIndex(const QString& dataField) const; // -1 when no column has the field
    void setDataField(int col, const QString& field);
    QString dataField(int col) const;
    void setColumnCaption(int col, const QString& caption);
    QString columnCaption(int col) const;
    // split -1 sets the flag in every split; reading split -1 reads split 0.
    void setColumnVisible(int col, bool visible, int split = -1);
    bool columnVisible(int col, int split = 0) const;
    void setColumnWidth(int col, double twips);
    double columnWidth(int col) const; // twips
    // "MM/DD/YYYY" style date patterns, "0.000" style fixed decimals,
    // "Fixed" (two decimals), "Percent"; empty: the default text.
    void setNumberFormat(int col, const QString& format);
    QString numberFormat(int col) const;
    void setCheckBox(int col, bool on); // a yes/no column shown as a check box
    bool checkBox(int col) const;
    void setColumnLocked(int col, bool locked); // a locked column is never edited in place
    // The current row's cell (the pending value while an edit is under way).
    QVariant cellValue(int col) const;
    QString cellText(int col) const; // as the grid shows it
    // Writes the cell of the current row through the same path as an edit
    // (before/after column update). Answers false when cancelled or refused.
    bool setCellValue(int col, const QVariant& value);
    // While beforeColUpdate runs: the value the edit is about to write (the
    // cell's text for a typed entry). A handler may replace it.
    QVariant editValue() const { return m_editValue; }
    void setEditValue(const QVariant& value) { m_editValue = value; }

    // Splits: 1 or 2. With 2, split 0 is a fixed left part showing the first
    // `leftColumns` columns and split 1 scrolls and shows the rest; both show
    // one current row. Per-split visibility can then be changed per column.
    void setSplits(int count, int leftColumns = 1);
    void setSplitSize(int leftColumns);
    void setMarqueeStyle(int split, MarqueeStyle style);
    MarqueeStyle marqueeStyle(int split) const;
    void setRecordSelectors(int split, bool on);
    bool recordSelectors(int split) const;
    void setPartialRightColumn(int split, bool on);
    bool partialRightColumn(int split) const;
    void setExtendRightColumn(int split, bool on);
    bool extendRightColumn(int split) const;
    void setAllowColSelect(int split, bool on);
    bool allowColSelect(int split) const;
    QTableView* view(int split = 0) const;

    // Position.
    int rowCount() const;
    int visibleRows() const; // rows that fit in the view
    // The current row's place among the rows shown (0 = first), -1 when none.
    int row() const;
    void setRow(int row);
    int col() const; // current column, -1 when none
    void setCol(int col);
    int split() const { return m_currentSplit; }
    void setSplit(int split);
    QVariant bookmark() const; // the current row's bookmark; invalid when none
    int firstRow() const;      // the topmost row in view (scroll position)
    void setFirstRow(int row);
    // Moves by rows (negative moves up). Past either end no row is current.
    void moveRelative(int rows);
    void moveFirst();
    void moveLast();
    void moveNext() { moveRelative(1); }
    void movePrevious() { moveRelative(-1); }
    // Shows the recordset's current row as the grid's current row.
    void syncFromRecordset();

    // Editing.
    // An open cell editor hands its text over now, through the view that
    // owns it (before and after column update as for any entry); it stays
    // open with nothing left to write when it closes. Nothing without one.
    void commitEditor();
    // An open cell editor's text is dropped: closing it writes nothing.
    void discardEditor();
    bool dataChanged() const; // the current row holds a change not yet stored
    // The row's cells show anew from the recordset, after the program wrote
    // the row there itself (row as row() counts them); an open cell editor
    // the user has typed into keeps his text, to be handed over as before.
    void refreshRow(int row);
    // Stores the pending change of the current row. Throws AppError when the
    // database refuses it (the change stays pending).
    void update();

    // Widths and texts in twips for layout code.
    int widthTwips() const;
    void setWidthTwips(int twips);

signals:
    void dblClick();
    void headClick(int col);
    void beforeRowColChange(bool& cancel);
    void rowColChange(const QVariant& lastRowBookmark, int lastCol);
    void beforeColUpdate(int col, const QVariant& oldValue, bool& cancel);
    void afterColUpdate(int col);
    void keyDown(int& keyCode, int shift);
    void keyPress(int& keyAscii);
    void lostFocus();
    void updateFailed(int number, const QString& description);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class DbGridModel;
    // Paints the row of the view again, when it is in view.
    static void updateRow(QTableView* view, int row);
    struct Column {
        QString dataField;
        QString caption;
        bool visible[2] = {true, true};
        double widthTwips = 1215;
        QString numberFormat;
        bool checkBox = false;
        bool locked = false;
        int fieldIndex = -1; // resolved at bind
    };
    struct SplitSettings {
        MarqueeStyle marquee = DottedCellBorder;
        bool recordSelectors = true;
        bool partialRightColumn = true;
        bool extendRightColumn = false;
        bool allowColSelect = true;
    };

    // The column at col; raises ItemNotFound for one the grid has not.
    Column& column(int col);
    const Column& column(int col) const;
    // Every cell of the column shows anew.
    void columnDataChanged(int col);
    // The current row; raises NoCurrentRecord when there is none.
    int requireRow() const;
    void resolveFields();
    void applyColumns();
    void applySplitSettings(int split);
    void layoutSplits();
    // Both parts show the same rows at the same heights: the rows start and
    // end at one height in both, and one vertical position drives them.
    void alignSplits();
    // Split s shows a column whose cells are edited.
    bool editsIn(int s) const;
    // The column split s showed current last, else its first shown; -1 when
    // it shows none.
    int shownColumn(int s) const;
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    // Moves the current row to `row` (-1: none) the way a user move does:
    // before-change, storing the pending row, the recordset, row-change.
    bool goToRow(int row, int col, bool fromView);
    bool storePending();
    void setViewCurrent(int row, int col);
    void sortBy(int col);
    void onFocusChanged(QWidget* old, QWidget* now);
    void reportUpdateError(int number, const QString& description);
    bool writeCell(int row, int col, const QVariant& value);
    // The cell editor open in a split (one closed and waiting for its
    // deletion is no longer the view's); nullptr when there is none.
    QLineEdit* openEditor(int split) const;
    // Before the current cell opens or changes in view v: both parts scroll
    // to its row, v to its column, and the cell is brought on the screen
    // (bringOnScreen, where the window is cut off by the area around it).
    void revealCurrent(QTableView* v);
    // The parts scroll so that the current row stands within what the screen
    // shows of them. False when the parts' scroll range did not reach.
    bool keepRowShown();
    // keepRowShown once the resizes under way are done.
    void keepRowShownLater();
    // The viewport of a part or of its headers, when its colours are the
    // same in an active and an inactive window, is not painted again when
    // its window becomes active or inactive: nothing of it changes (the rows
    // of every grid under a closing box would be painted again). The widgets
    // on it (an open cell editor) still learn of the change. True when the
    // event was taken.
    static bool keepPaintOnActivation(QWidget* viewport, QEvent* event);

    Recordset* m_rs = nullptr;
    DbGridModel* m_model = nullptr;
    QAbstractItemDelegate* m_delegate[2] = {nullptr, nullptr};
    QItemSelectionModel* m_selection = nullptr;
    QTableView* m_views[2] = {nullptr, nullptr};
    QLabel* m_caption = nullptr;
    QList<Column> m_columns;
    SplitSettings m_split[2];
    int m_splitCount = 1;
    int m_leftColumns = 1;
    int m_currentSplit = 0;
    bool m_allowUpdate = true;
    bool m_marqueeUnique = false;
    bool m_headerSort = false;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    int m_guard = 0;     // programmatic current-index changes
    int m_keyGuard = 0;  // re-sent key events
    int m_lastCol = -1;
    QVariant m_editValue;
    bool m_hasFocus = false;
    int m_splitCol[2] = {-1, -1};
    int m_aligning = 0;
    bool m_alignAgain = false;
    bool m_keepQueued = false;
    bool m_keepOnRange = false;
};

} // namespace vl
