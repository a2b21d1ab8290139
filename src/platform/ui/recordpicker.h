#pragma once
// The record picker: a modal window that lists the rows of a table or query
// in a read-only grid, narrows them with one filter box per shown column as
// the user types, and answers the chosen row's return field, "NEW", or
// nothing (empty text).
//
// Both entries first ask the dialog hook (kind "SelectRecord"); the window
// is shown only when the hook answers nothing.
#include "platform/recordset.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vl {

class DbGrid;

class frmSelectList : public QDialog {
    Q_OBJECT
public:
    // The caller's editor window, as far as New needs it: opens the editor
    // on a new record (its ShowForm with no key). May be empty when New is
    // hidden or answers "NEW".
    using EditorForm = std::function<void()>;

    // Every row of sTableName ordered by sSortFields (an order-by list given
    // by program code, e.g. "StartDate DESC"; empty: the table's order).
    // sDispFields: "Field|Caption;Field|Caption...".
    static QString SelectRecord(const EditorForm& frm, const QString& sPrompt, const QString& sTitle,
                                const QString& sTableName, const QString& sRetField, const QString& sDispFields,
                                const QString& sSortFields, bool bShowNewButton = true, bool bReturnNewFlag = false);
    // The rows of the program's query sSql in its own order; params are the
    // values bound to its "?" placeholders.
    static QString SelectRecordFromQuery(const EditorForm& frm, const QString& sPrompt, const QString& sTitle,
                                         const QString& sSql, const QString& sRetField, const QString& sDispFields,
                                         bool bShowNewButton = true, bool bReturnNewFlag = false,
                                         QVariantList params = {});

    ~frmSelectList() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmSelectList(QWidget* parent = nullptr);
    static QString run(bool fromQuery, const EditorForm& frm, const QString& sPrompt, const QString& sTitle,
                       const QString& source, const QString& sRetField, const QString& sDispFields,
                       const QString& sSortFields, bool bShowNewButton, bool bReturnNewFlag,
                       const QVariantList& params);

    void SetColumns(const QString& sColumns);
    void layoutColumns(bool fromQuery);
    void txtField_Change();
    bool txtField_KeyDown(int index, int key);
    bool txtField_KeyPress(int index, QChar ch);
    int boxColumnType(int index) const;
    void cmdOK_Click();
    void Form_Unload();

    QLabel* lblPrompt = nullptr;
    QList<QLabel*> lblField;
    QList<QLineEdit*> txtField;
    QList<int> m_boxColumn; // grid column of each filter box
    DbGrid* dbg = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdClose = nullptr;

    Recordset m_rs;
    QString m_retField;
    QString m_buttonResult;
};

} // namespace vl
