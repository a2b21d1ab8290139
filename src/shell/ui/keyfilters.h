#pragma once
// Key filters on line edits: the filter function sees every typed
// character and every character of pasted text; Enter, Escape and Tab pass
// through untouched, so a dialog's default button still answers Enter.
#include <QObject>
#include <functional>

class QLineEdit;

namespace vl::ui {

using KeyFilterFunction = std::function<int(int keyCode)>;

class KeyFilter : public QObject {
    Q_OBJECT
public:
    KeyFilter(QLineEdit* edit, KeyFilterFunction filter);
    // The text with every character put through the filter (dropped ones left out).
    QString filtered(const QString& text) const;
    void pasteFiltered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    KeyFilterFunction m_filter;
};

// Attaches the filter to the edit (owned by it) and answers it.
KeyFilter* AttachKeyFilter(QLineEdit* edit, KeyFilterFunction filter);

} // namespace vl::ui
