#pragma once
// What the window benchmarks share: waiting until a window has settled, and
// acting on a modal window from inside its own event loop.
#include "platform/connection.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace vl::bench {

// The window is shown, exposed and has handled what its showing or a change
// queued (layout, paint).
inline void settle(QWidget* window)
{
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("a window was never shown");
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Runs act on the modal window once it is shown (checked at every turn of
// the event loop, so nothing waits on a timer).
inline void whenModalShown(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act = std::move(act)]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            whenModalShown(std::move(act));
            return;
        }
        act(modal);
    });
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Types text into the widget key by key, letters outside ASCII too (as a
// keyboard layout that has them sends them: a key event with their text).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// The barest table of rows: the texts of a statement's columns, read once
// with the driver's own query, held in a list and shown by a QTableView.
class BareRows : public QAbstractTableModel {
public:
    BareRows(const QString& sql, const QStringList& fields) : m_columns(int(fields.size()))
    {
        QSqlQuery q(db::connection());
        q.setForwardOnly(true);
        q.exec(sql);
        QList<int> at;
        for (const QString& f : fields)
            at << q.record().indexOf(f);
        while (q.next()) {
            QStringList row;
            row.reserve(m_columns);
            for (int i : at)
                row << q.value(i).toString();
            m_rows << row;
        }
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_rows[index.row()][index.column()];
    }

private:
    int m_columns;
    QList<QStringList> m_rows;
};

// The rows of sql in a bare table of the given size, shown and painted.
inline int paintBareRows(const QString& sql, const QStringList& fields, QSize size)
{
    BareRows rows(sql, fields);
    QTableView view;
    view.setModel(&rows);
    view.resize(size);
    view.show();
    settle(&view);
    return rows.rowCount();
}

} // namespace vl::bench
