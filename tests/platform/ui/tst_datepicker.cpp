#include "platform/ui/datepicker.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace vl;

class TestShootDatePicker : public QObject {
    Q_OBJECT
private slots:
    void programWritesAreNotUserChanges()
    {
        DatePicker p;
        QSignalSpy spy(&p, &DatePicker::userChanged);
        p.setDate(QDate(2024, 6, 5));
        p.setDateTime(QDateTime(QDate(2024, 6, 9), QTime(13, 5)));
        // A bound that moves the date is the program's doing too.
        p.setMinimumDate(QDate(2024, 7, 1));
        QCOMPARE(p.date(), QDate(2024, 7, 1));
        p.setMaximumDate(QDate(2024, 6, 30));
        p.setDateRange(QDate(2024, 1, 1), QDate(2024, 12, 31));
        p.clearMinimumDate();
        p.clearMaximumDate();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(p.displayFormat(), QStringLiteral("MM/dd/yyyy"));
    }

    void keyboardChangesAreUserChanges()
    {
        DatePicker p;
        p.setDate(QDate(2024, 6, 5));
        p.show();
        p.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QSignalSpy spy(&p, &DatePicker::userChanged);
        p.setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(&p, Qt::Key_Up);
        QCOMPARE(p.date(), QDate(2024, 6, 6));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDate(), QDate(2024, 6, 6));
        p.setSelectedSection(QDateTimeEdit::MonthSection);
        QTest::keyClicks(&p, "09");
        QCOMPARE(p.date(), QDate(2024, 9, 6));
        QVERIFY(spy.count() >= 2);
        QCOMPARE(spy.last().at(0).toDate(), QDate(2024, 9, 6));
    }

    // A click on a part of the date, then digits typed over it, as in any
    // date box: the date changes and the change is the user's.
    void typedDigitsAfterAClick_data()
    {
        QTest::addColumn<int>("charAt"); // where the click lands in "06/05/2024"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("month") << 0 << "09" << QDate(2024, 9, 5);
        QTest::newRow("day") << 4 << "17" << QDate(2024, 6, 17);
        QTest::newRow("year") << 8 << "2025" << QDate(2025, 6, 5);
    }
    void typedDigitsAfterAClick()
    {
        QFETCH(int, charAt);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        DatePicker p;
        p.setDate(QDate(2024, 6, 5));
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        auto* edit = p.findChild<QLineEdit*>();
        QVERIFY(edit);
        QSignalSpy spy(&p, &DatePicker::userChanged);
        const QString text = edit->text();
        QCOMPARE(text, QStringLiteral("06/05/2024"));
        const QFontMetrics fm(edit->font());
        const QRect r = edit->rect();
        const int x = edit->contentsRect().left() + 2 + fm.horizontalAdvance(text.left(charAt)) +
                      fm.horizontalAdvance(text.at(charAt)) / 2;
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, r.center().y()));
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QCOMPARE(p.date(), expected);
        QVERIFY(spy.count() >= 1);
        QCOMPARE(spy.last().at(0).toDate(), expected);
    }

    void calendarPickIsUserChange()
    {
        DatePicker p;
        p.setDate(QDate(2024, 6, 5));
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QSignalSpy spy(&p, &DatePicker::userChanged);
        QCalendarWidget* cal = p.calendarWidget();
        QVERIFY(cal);
        // What a click on a day does: the calendar reports the day it was clicked on.
        emit cal->clicked(QDate(2024, 6, 20));
        QCOMPARE(p.date(), QDate(2024, 6, 20));
        QCOMPARE(spy.count(), 1);
    }
    // Every date a date column holds (years 1 to 9999) stands in the box as
    // it was set, and the box shows it with four-digit years.
    void everyStoredDateStaysAsSet_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("first day of year 1") << QDate(1, 1, 1) << "01/01/0001";
        QTest::newRow("before the calendar change") << QDate(1700, 1, 1) << "01/01/1700";
        QTest::newRow("the day before the old first box date") << QDate(1752, 9, 13) << "09/13/1752";
        QTest::newRow("last day of year 9999") << QDate(9999, 12, 31) << "12/31/9999";
    }
    void everyStoredDateStaysAsSet()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        DatePicker p;
        p.setDate(date);
        QCOMPARE(p.date(), date);
        QCOMPARE(p.findChild<QLineEdit*>()->text(), text);
        // Bounds cleared go back to what every box takes: the date stays.
        p.setDateRange(QDate(2024, 1, 1), QDate(2024, 12, 31));
        p.clearMinimumDate();
        p.clearMaximumDate();
        p.setDate(date);
        QCOMPARE(p.date(), date);
    }
};

QTEST_MAIN(TestShootDatePicker)
#include "tst_datepicker.moc"
