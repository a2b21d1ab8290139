#include "platform/ui/datepicker.h"

#include "platform/datebounds.h"

#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>

namespace vl {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    // Shown the same way on every machine, whatever its locale.
    setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    QDateEdit::setDateRange(FirstBoxDate(), LastBoxDate());
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (m_programWrites == 0)
            emit userChanged(d);
    });
    lineEdit()->installEventFilter(this);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    // A plain click leaves the cursor inside a part that is already full,
    // where a typed digit fits nowhere: the click selects the whole part.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText()) {
        static_cast<QObject*>(lineEdit())->event(event);
        if (currentSection() != QDateTimeEdit::NoSection)
            setSelectedSection(currentSection());
        return true;
    }
    return QDateEdit::eventFilter(watched, event);
}

template <class F>
void DatePicker::programWrite(F&& write)
{
    ++m_programWrites;
    try {
        write();
    } catch (...) {
        --m_programWrites;
        throw;
    }
    --m_programWrites;
}

void DatePicker::setDate(const QDate& date)
{
    programWrite([&] { QDateEdit::setDate(date); });
}

void DatePicker::setDateTime(const QDateTime& dateTime)
{
    programWrite([&] { QDateEdit::setDateTime(dateTime); });
}

// The base class's single-bound setter ignores a bound before the year 100;
// the range setter takes every date.
void DatePicker::setMinimumDate(const QDate& date)
{
    if (date.isValid())
        programWrite([&] { QDateEdit::setDateRange(date, std::max(date, maximumDate())); });
}

void DatePicker::setMaximumDate(const QDate& date)
{
    if (date.isValid())
        programWrite([&] { QDateEdit::setDateRange(std::min(date, minimumDate()), date); });
}

void DatePicker::setDateRange(const QDate& min, const QDate& max)
{
    programWrite([&] { QDateEdit::setDateRange(min, max); });
}

// The bounds go back to what every date box takes.
void DatePicker::clearMinimumDate()
{
    programWrite([&] { QDateEdit::setDateRange(FirstBoxDate(), maximumDate()); });
}

void DatePicker::clearMaximumDate()
{
    programWrite([&] { QDateEdit::setDateRange(minimumDate(), LastBoxDate()); });
}

} // namespace vl
