// Which captions the text fit measures: only controls placed by hand.
#include "platform/ui/textfit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

using namespace vl;

class TestTextFit : public QObject {
    Q_OBJECT
private slots:
    // A label too narrow for its caption counts when placed by hand, and not
    // when a layout manages it, directly or through a nested layout.
    void onlyHandPlacedCaptionsCount_data()
    {
        QTest::addColumn<int>("depth"); // 0: placed by hand; 1: in the top layout; 2: nested
        QTest::addColumn<bool>("grows");
        QTest::newRow("placed by hand") << 0 << true;
        QTest::newRow("in the window's layout") << 1 << false;
        QTest::newRow("in a nested layout") << 2 << false;
    }
    void onlyHandPlacedCaptionsCount()
    {
        QFETCH(int, depth);
        QFETCH(bool, grows);
        QWidget window;
        auto* label = new QLabel(QStringLiteral("A caption far wider than its box"), &window);
        label->setGeometry(0, 0, 20, 20);
        if (depth > 0) {
            auto* top = new QVBoxLayout(&window);
            if (depth == 1) {
                top->addWidget(label);
            } else {
                auto* row = new QHBoxLayout;
                top->addLayout(row);
                row->addWidget(label);
            }
        }
        QCOMPARE(ui::TextFitFactor(&window) > 1.0, grows);
    }

    // A laid-out window whose label got a longer text after it was sized
    // grows to what its layout asks, never past the room it is given, and
    // not at all when everything fits.
    void laidOutWindowGrowsToItsContents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("roomWidth");
        QTest::addColumn<bool>("grows");
        QTest::addColumn<bool>("toLayout"); // true: to the layout's width; false: to the room
        QTest::newRow("fits") << "Short" << 2000 << false << false;
        QTest::newRow("grows") << "Fredericksburg Winter Benchrest Championships 2024" << 2000 << true << true;
        QTest::newRow("bounded") << "Fredericksburg Winter Benchrest Championships 2024" << 150 << true << false;
    }
    void laidOutWindowGrowsToItsContents()
    {
        QFETCH(QString, text);
        QFETCH(int, roomWidth);
        QFETCH(bool, grows);
        QFETCH(bool, toLayout);
        // A window inside another, as a child window in its frame: the
        // layout alone does not resize it.
        QWidget holder;
        auto* window = new QWidget(&holder);
        auto* label = new QLabel(QStringLiteral("x"));
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(label);
        window->resize(120, 60);
        label->setText(text);
        QCOMPARE(ui::FitToLayout(window, QSize(roomWidth, 400)), grows);
        if (!grows)
            QCOMPARE(window->size(), QSize(120, 60));
        else if (toLayout)
            QCOMPARE(window->width(), layout->minimumSize().width());
        else
            QCOMPARE(window->width(), roomWidth);
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
