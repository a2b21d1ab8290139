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
};

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
