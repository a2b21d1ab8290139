#pragma once
// The date picker of every window: a date box with a drop-down calendar that
// tells apart what the user does from what the program does.
//
// userChanged is emitted for every date the user picks in the calendar or
// changes with the keyboard or the mouse wheel, and never for a date, a bound
// or a range that the program sets (a bound that moves the date included).
// Windows connect their "the user changed the date" handlers to it.
//
// A click on a part of the date (month, day, year) selects that part, so
// that digits typed next replace it, as in any date box.
#include <QDate>
#include <QDateEdit>

namespace vl {

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // The program's writes. They hide the base class's setters of the same
    // names so that program code cannot raise userChanged by accident.
    void setDate(const QDate& date);
    void setDateTime(const QDateTime& dateTime);
    void setMinimumDate(const QDate& date);
    void setMaximumDate(const QDate& date);
    void setDateRange(const QDate& min, const QDate& max);
    void clearMinimumDate();
    void clearMaximumDate();

signals:
    void userChanged(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class F>
    void programWrite(F&& write);
    int m_programWrites = 0;
};

} // namespace vl
