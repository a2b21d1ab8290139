// The shared text-box filter: typed and pasted text that a box takes.
#include "platform/ui/textboxfilter.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using namespace vl;

namespace {
const QChar kHigh(char16_t(0xD83C)); // the first half of U+1F3AF
const QChar kLow(char16_t(0xDFAF));  // its second half
const QString kPair = QString(kHigh) + kLow;

// A key press that carries text, as a keyboard or an input method sends it.
void typeText(QLineEdit& box, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&box, &press);
}
} // namespace

class TestTextBoxFilter : public QObject {
    Q_OBJECT
private slots:
    // A lone half of a surrogate pair is no character: it is refused, and
    // the character typed after it arrives whole. A whole pair passes.
    void loneSurrogatesAreRefused_data()
    {
        QTest::addColumn<QStringList>("typed"); // one key press each
        QTest::addColumn<QString>("expected");
        QTest::newRow("high half, then a letter") << QStringList{QString(kHigh), "a"} << "a";
        QTest::newRow("low half, then a letter") << QStringList{QString(kLow), "b"} << "b";
        QTest::newRow("a pair in one press") << QStringList{kPair, "c"} << kPair + "c";
        QTest::newRow("halves inside text") << QStringList{"x" + QString(kHigh) + "y" + QString(kLow)} << "xy";
    }
    void loneSurrogatesAreRefused()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, expected);
        QLineEdit box;
        TextBoxFilter::of(&box);
        for (const QString& t : typed)
            typeText(box, t);
        QCOMPARE(box.text(), expected);
    }

    void pastedAndCommittedTextToo()
    {
        QLineEdit box;
        TextBoxFilter::of(&box)->insertFiltered(QStringLiteral("a") + kHigh + QStringLiteral("b"));
        QCOMPARE(box.text(), QStringLiteral("ab"));
        QInputMethodEvent commit;
        commit.setCommitString(QString(kLow) + QStringLiteral("c"));
        QApplication::sendEvent(&box, &commit);
        QCOMPARE(box.text(), QStringLiteral("abc"));
    }

    // The typing limit counts characters, a pair as one, and never keeps
    // half a pair.
    void limitNeverSplitsAPair()
    {
        QLineEdit box;
        SetMaxLength(&box, 1);
        TextBoxFilter::of(&box)->insertFiltered(QStringLiteral("a") + kPair);
        QCOMPARE(box.text(), QStringLiteral("a"));
        box.clear();
        TextBoxFilter::of(&box)->insertFiltered(kPair + QStringLiteral("a"));
        QCOMPARE(box.text(), kPair);
        SetMaxLength(&box, 2);
        box.clear();
        TextBoxFilter::of(&box)->insertFiltered(kPair + QStringLiteral("a") + kPair);
        QCOMPARE(box.text(), kPair + QStringLiteral("a"));
    }

    // The limit alone: a pasted tab stays, the text is cut to the limit, and
    // a longer text the program sets shows whole.
    void typingLimitAlone()
    {
        QLineEdit box;
        LimitTyping(&box, 4);
        TextBoxFilter::of(&box)->insertFiltered(QStringLiteral("a\tbcde"));
        QCOMPARE(box.text(), QStringLiteral("a\tbc"));
        box.setText(QStringLiteral("abcdefgh"));
        QCOMPARE(box.text(), QStringLiteral("abcdefgh"));
        TextBoxFilter::of(&box)->insertFiltered(QStringLiteral("x"));
        QCOMPARE(box.text(), QStringLiteral("abcdefgh"));
    }
};

QTEST_MAIN(TestTextBoxFilter)
#include "tst_textboxfilter.moc"
