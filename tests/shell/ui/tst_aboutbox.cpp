// The About box: its texts, its layout and the keys that close it.
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/version.h"
#include "shell/ui/aboutbox.h"
#include "uitestsupport.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>

using namespace vl;

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void textsAndLayout();
    void closesBy_data();
    void closesBy();
    void eachDisplayLoadsAfresh();
};

void TestAbout::textsAndLayout()
{
    frmAbout box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About Vorlane"));
    // Pins the version string so the label check below has a fixed expected value.
    QCOMPARE(version::displayText(), QStringLiteral("1.2.9"));
    auto* version = test::child<QLabel>(&box, "lblVersion");
    QVERIFY(version);
    QCOMPARE(version->text(), QStringLiteral("Version 1.2.9"));
    QCOMPARE(test::child<QLabel>(&box, "lblTitle")->text(), QStringLiteral("Vorlane"));
    QCOMPARE(test::child<QLabel>(&box, "lbl(0)")->text(), QStringLiteral("Vorlane"));
    QCOMPARE(test::child<QLabel>(&box, "lbl(1)")->text(), QStringLiteral("Benchrest Scoring System"));
    const QString description = test::child<QLabel>(&box, "lblDescription")->text();
    QVERIFY(description.startsWith(QStringLiteral("Benchrest Group Scoring System\n\n")));
    QVERIFY(description.endsWith(frmAbout::LegalNotice()));
    // An empty notice would make the endsWith check above pass trivially.
    QVERIFY(!frmAbout::LegalNotice().isEmpty());
    QCOMPARE(test::child<QLabel>(&box, "lblDisclaimer")->text(), frmAbout::DisclaimerText());
    QVERIFY(frmAbout::DisclaimerText().contains(QStringLiteral("without warranty")));

    // 11265 by 8700 twips, fixed.
    QCOMPARE(box.size(), QSize(twips(11265), twips(8700)));
    // Equal minimum and maximum sizes keep the box from being resized.
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QVERIFY(!(box.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(box.windowFlags() & Qt::WindowMaximizeButtonHint));
    auto* ok = test::child<QPushButton>(&box, "cmdOK");
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    // The button's designed place and size, converted from twips like the window size.
    QCOMPARE(ok->geometry(), QRect(twips(9120), twips(7320), twips(1260), twips(345)));
    QVERIFY(ok->isDefault());
    // The designed place and width; the height the text needs in this platform's font, at least the designed one.
    QCOMPARE(version->geometry(), QRect(twips(4770), twips(6840), twips(3885),
                                        std::max(twips(225), version->heightForWidth(twips(3885)))));
    QCOMPARE(version->font().bold(), true);

    // Centred on the screen.
    const QRect screen = box.screen()->geometry();
    // The box is centred using its frame geometry, title bar included; for example, a 1920-wide
    // screen with a 760-wide frame gives screen.left() + 580.
    QCOMPARE(box.pos(), QPoint(screen.left() + (screen.width() - box.frameGeometry().width()) / 2,
                               screen.top() + (screen.height() - box.frameGeometry().height()) / 2));
}

void TestAbout::closesBy_data()
{
    QTest::addColumn<int>("key");
    // Key 0 means clicking OK with the mouse instead of pressing a key; the handler below branches
    // on it.
    QTest::newRow("OK button") << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestAbout::closesBy()
{
    QFETCH(int, key);
    bool seen = false;
    QString title;
    // ShowModal blocks, so the box is checked and closed from this handler, which runs once it
    // appears; it records the name and title before closing.
    test::onNextModal([&](QWidget* w) {
        seen = w->objectName() == QStringLiteral("frmAbout");
        title = w->windowTitle();
        if (key == 0)
            QTest::mouseClick(test::child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
        else
            QTest::keyClick(w, Qt::Key(key));
    });
    frmAbout::ShowModal(); // returns only when the box has closed
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("About Vorlane"));
    // Closing the box also unloads the form.
    QVERIFY(!forms::IsFormLoaded(QStringLiteral("frmAbout")));
}

void TestAbout::eachDisplayLoadsAfresh()
{
    // The QPointer turns null when its widget is deleted, so the check after the first display
    // proves the box was destroyed on close.
    QPointer<QWidget> first;
    test::onNextModal([&](QWidget* w) {
        first = w;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    frmAbout::ShowModal();
    QVERIFY(first.isNull());
    QWidget* second = nullptr;
    test::onNextModal([&](QWidget* w) {
        second = w;
        // The second display builds a new box whose version label is filled again.
        QCOMPARE(test::child<QLabel>(w, "lblVersion")->text(), QStringLiteral("Version 1.2.9"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    frmAbout::ShowModal();
    QVERIFY(second);
}

QTEST_MAIN(TestAbout)
#include "tst_aboutbox.moc"
