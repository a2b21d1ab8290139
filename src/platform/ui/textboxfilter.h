#pragma once
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <functional>

namespace vl {

// What a user may put into a line edit, the way the platform's text box
// limited typing: typed and pasted characters pass a character filter, and
// typing or pasting cannot make the text longer than the maximum length.
// Unlike QLineEdit::setMaxLength, text that the program sets is never cut: a
// stored value longer than the limit shows whole, and the user can shorten it
// but not lengthen it. The limit counts characters (platform/textrules.h), as
// the database's column sizes do.
class TextBoxFilter : public QObject {
    Q_OBJECT
public:
    // Answers the replacement of a typed character; a null QChar drops it.
    using CharFilter = std::function<QChar(QChar)>;

    // The filter of the box, made and installed when create is true.
    static TextBoxFilter* of(QLineEdit* box, bool create = true);

    void setMaxLength(int maxLength) { m_maxLength = maxLength; } // 0: no limit
    int maxLength() const { return m_maxLength; }
    void setCharFilter(CharFilter filter) { m_filter = std::move(filter); }
    // Pasted control characters (a TAB) stay in the text instead of being dropped.
    void setPassControls(bool pass) { m_passControls = pass; }

    // Inserts text at the cursor as a paste would: filtered and cut to fit.
    void insertFiltered(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TextBoxFilter(QLineEdit* box);
    QString filtered(const QString& text) const;
    QString fitted(const QString& text) const;
    QLineEdit* m_box;
    int m_maxLength = 0;
    bool m_passControls = false;
    CharFilter m_filter;
};

// The typing limit of a line edit (0: none).
void SetMaxLength(QLineEdit* box, int maxLength);
int MaxLength(QLineEdit* box);
// The typing limit alone: pasted text keeps every character but is cut to fit.
void LimitTyping(QLineEdit* box, int maxLength);

} // namespace vl
