#pragma once
// The range editor: one Range row with its contact data, bench count,
// description, directions and liability disclaimer. A child window of the
// main window; one instance at a time.
#include "platform/recordset.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/editorkit.h"

#include <QWidget>

class QCloseEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vl {

class frmRange : public QWidget, public KeyedWindow<frmRange> {
    Q_OBJECT
    friend class SingleWindow<frmRange>;
    friend class KeyedWindow<frmRange>;

public:
    // Opens the range with this key, or a new range for an empty key, in the
    // one range window (made when none is open).
    // That is ShowForm(gRangeKey), from KeyedWindow.

    // True when the boxes hold a range that may be saved; warns otherwise.
    Q_INVOKABLE bool ValidateData();

    EditorMode editMode() const { return m_editor.mode; }
    Recordset& recordset() { return m_rs; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit frmRange(QWidget* parent = nullptr);
    ~frmRange() override;
    void load(const QString& gRangeKey);
    void Form_Load();
    void DataChanged();
    void cmdSave_Click();
    void applyTypingLimits();

    Recordset m_rs;
    editorkit::RecordEditor m_editor;
    QLineEdit* m_txtRangeName = nullptr;
    QLineEdit* m_txtCity = nullptr;
    QLineEdit* m_txtState = nullptr;
    QLineEdit* m_txtBenches = nullptr;
    QPushButton* m_cmdClose = nullptr;
};

} // namespace vl
