#pragma once
// What the window benchmarks share: waiting until a window has settled,
// acting on a modal window from inside its own event loop, and
// the bare sides the windows are measured against (the SQLite C API into a
// plainly painted table).
#include "benchturns.h"
#include "platform/connection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <sqlite3.h>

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

// The texts of a statement's columns as the SQLite C API gives them, read
// once over the program's connection; params are bound as text, in turn.
inline QList<QStringList> readBare(const QString& sql, const QStringList& params = {})
{
    QList<QStringList> rows;
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db::handle(), text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        qFatal("a bare statement does not prepare: %s", sqlite3_errmsg(db::handle()));
    for (int i = 0; i < params.size(); ++i)
        sqlite3_bind_text16(st, i + 1, params[i].utf16(), int(params[i].size() * 2), SQLITE_TRANSIENT);
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(st, c)),
                                      sqlite3_column_bytes16(st, c) / 2);
        rows << row;
    }
    sqlite3_finalize(st);
    return rows;
}

// The plainest table that shows rows: a header line and the rows in view,
// painted as text in columns of one width. With a filter, only the rows
// whose first column begins with it (letter case aside) are shown.
class BareTable : public QWidget {
public:
    explicit BareTable(QList<QStringList> rows, QWidget* parent = nullptr) : QWidget(parent), m_rows(std::move(rows))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFilter({});
    }
    int shownRows() const { return int(m_shown.size()); }
    void setFilter(const QString& prefix)
    {
        m_shown.clear();
        for (int r = 0; r < m_rows.size(); ++r)
            if (prefix.isEmpty() || (!m_rows[r].isEmpty() && m_rows[r][0].startsWith(prefix, Qt::CaseInsensitive)))
                m_shown << r;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        const int line = fontMetrics().height() + 2;
        const int columns = m_rows.isEmpty() ? 1 : int(m_rows[0].size());
        const int width = std::max(1, this->width() / columns);
        p.drawLine(0, line, this->width(), line);
        for (int i = 0; i < m_shown.size() && (i + 1) * line < height(); ++i) {
            const QStringList& row = m_rows[m_shown[i]];
            for (int c = 0; c < row.size(); ++c)
                p.drawText(QRect(c * width + 2, (i + 1) * line, width - 4, line), Qt::AlignVCenter, row[c]);
        }
    }

private:
    QList<QStringList> m_rows;
    QList<int> m_shown;
};

// The rows of sql read through the C API into a bare table of the given
// size, shown and painted; answers the rows read.
inline int paintBareRows(const QString& sql, const QStringList& params, QSize size)
{
    BareTable table(readBare(sql, params));
    table.resize(size);
    table.show();
    settle(&table);
    return int(table.shownRows());
}

} // namespace vl::bench
