// What a grid paints: its cells' text as the style itself draws it (place,
// colour, elision), and nothing again when its window only becomes active
// or inactive while its colours are the same in both states.
#include "platform/connection.h"
#include "platform/recordset.h"
#include "platform/ui/dbgrid.h"
#include "uitestsupport.h"

#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace vl;

namespace {

// Counts the paints of a widget and the activation changes it is told of.
class Watch : public QObject {
public:
    explicit Watch(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;
    QRegion painted;
    int activations = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(e)->region();
        }
        else if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate)
            ++activations;
        return false;
    }
};

// The viewport as painted now.
QImage painted(QTableView* v)
{
    return v->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestGridPaint : public test::FreshFolderTest {
    Q_OBJECT

    Recordset rs;
    std::unique_ptr<DbGrid> grid;

    void fillEach() override
    {
        db::exec(QStringLiteral("CREATE TABLE Cell (Name TEXT(60), Score DOUBLE, Place INTEGER)"));
        db::exec(QStringLiteral("INSERT INTO Cell VALUES ('Miller', 0.1875, 1), "
                                "('Vandenberg-Delacroix, Jean-Christophe Maximilian', 12.5, 22), "
                                "('Øster Åsa 𝔸', NULL, 3), ('', 0, NULL), ('Müller', 250.0625, 4)"));
        rs.open(QStringLiteral("SELECT * FROM Cell"), {}, CursorType::Keyset, LockType::Optimistic);
        grid = std::make_unique<DbGrid>();
        grid->resize(420, 200);
        grid->setDataSource(&rs);
        grid->setColumnWidth(0, 1500); // the long name is cut short
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }

    void stopEach() override
    {
        grid.reset();
        rs.close();
        FreshFolderTest::stopEach();
    }

private slots:
    // Every cell, the current row's selection among them, the same to the
    // pixel as the style's own item painting draws it, in an active and an
    // inactive window.
    void cellsAsTheStyleDrawsThem_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("row");
        QTest::newRow("active window") << true << 1;
        QTest::newRow("inactive window") << false << 2;
    }
    void cellsAsTheStyleDrawsThem()
    {
        QFETCH(bool, active);
        QFETCH(int, row);
        QTableView* v = grid->view(0);
        grid->setRow(row);
        if (active) {
            QApplication::setActiveWindow(grid.get());
            QTRY_VERIFY(grid->isActiveWindow());
        }
        v->clearFocus(); // no focus frame: the style draws none
        QCoreApplication::processEvents();
        const QImage ours = painted(v);
        QStyledItemDelegate plain;
        QAbstractItemDelegate* own = v->itemDelegate();
        v->setItemDelegate(&plain);
        const QImage style = painted(v);
        v->setItemDelegate(own);
        QVERIFY(!ours.isNull());
        QCOMPARE(ours.size(), style.size());
        if (ours != style) {
            int differ = 0;
            for (int y = 0; y < ours.height(); ++y)
                for (int x = 0; x < ours.width(); ++x)
                    differ += ours.pixel(x, y) != style.pixel(x, y);
            QFAIL(qPrintable(QStringLiteral("%1 pixels differ from the style's painting").arg(differ)));
        }
        // And the cells show what they hold: the long name cut short.
        QCOMPARE(grid->cellText(0), rs.text(QStringLiteral("Name")));
    }

    // Becoming active or inactive paints no grid whose colours stay the
    // same, nor its headers; a widget shown on it still learns of the change. A grid whose
    // colours change is painted again whole. (The focus stays in a box of
    // the window: a view's own focus coming and going paints it.)
    void activationPaintsOnlyWhatChanges()
    {
        QWidget window;
        auto* box = new QLineEdit(&window);
        auto* g = new DbGrid(&window);
        g->setGeometry(0, 30, 420, 200);
        g->setDataSource(&rs);
        window.resize(420, 240);
        QTableView* v = g->view(0);
        auto* shownOn = new QLineEdit; // a widget the view shows in a cell
        v->setIndexWidget(v->model()->index(3, 1), shownOn);
        QWidget other;
        for (QWidget* w : {&other, &window}) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
        QApplication::setActiveWindow(&window);
        QTRY_VERIFY(window.isActiveWindow());
        box->setFocus();
        QCoreApplication::processEvents();

        Watch viewport(v->viewport());
        Watch header(v->horizontalHeader()->viewport());
        Watch cell(shownOn);
        for (QWidget* w : {&other, &window}) {
            QApplication::setActiveWindow(w);
            QTRY_VERIFY(w->isActiveWindow());
            QCoreApplication::processEvents();
        }
        QCOMPARE(viewport.paints, 0);
        QCOMPARE(header.paints, 0);
        QCOMPARE(cell.activations, 2);

        QPalette p = v->viewport()->palette();
        p.setColor(QPalette::Inactive, QPalette::Base, Qt::yellow);
        v->viewport()->setPalette(p);
        QCoreApplication::processEvents();
        viewport.painted = QRegion();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(other.isActiveWindow());
        QTRY_COMPARE(viewport.painted.boundingRect(), v->viewport()->rect());
        g->setDataSource(nullptr);
    }
};

QTEST_MAIN(TestGridPaint)
#include "tst_gridpaint.moc"
