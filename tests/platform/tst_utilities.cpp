// Key filters, paths, the wait cursor, number entry, record keys and keyed lists.
#include "common/decimals.h"
#include "common/recordkeys.h"
#include "platform/connection.h"
#include "platform/datetext.h"
#include "platform/files.h"
#include "platform/hourglass.h"
#include "platform/keyfilters.h"
#include "platform/recordsetutil.h"
#include "platform/statement.h"
#include "platform/text.h"
#include "testsupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vl;

namespace {

using Fixture = test::RangeTableDatabase;

} // namespace

// A QtTest class whose private slots run one after another. Each slot that has a _data partner
// runs once per row added there, and reads the row's columns by name with QFETCH.
class TestUtilities : public QObject {
    Q_OBJECT
private slots:
    void nameOrder_data();
    void nameOrder();
    void keyFilters_data();
    void keyFilters();
    void splitPath_data();
    void splitPath();
    void splitPathRefusesOtherParts();
    void hourglassNests();
    void validPathName_data();
    void validPathName();
    void safeFileNameComponent_data();
    void safeFileNameComponent();
    void impliedDecimals_data();
    void impliedDecimals();
    void decimalRounding_data();
    void decimalRounding();
    void padRight();
    void fileAndDirExists();
    void guidKeyByteOrder();
    void newGuidKeyShape();
    void recordKeyForm_data();
    void recordKeyForm();
    void quotingAndCompare();
    void compareRefusesBadValues();
    void recordsetTests();
    void statementRunsAndColumnsByName();
    void readDate_data();
    void readDate();
};

// Accented, stroked and ligature letters sort with their base letter, ahead of later letters, and
// case is ignored for order. Accent or case decide only when the names are otherwise equal, so
// "Muller" sorts before its accented form and "DeGroot" before "degroot". A prefix sorts first.
void TestUtilities::nameOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("sign"); // of CompareNames(first, second)
    // Turns the escaped bytes into a QString read as UTF-8, so the non-ASCII names do not depend
    // on how a plain literal is converted.
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    QTest::newRow("accent with its base letter") << u("\xC3\x85ngstr\xC3\xB6m") << "Baker" << -1;
    QTest::newRow("accent before a later letter") << u("\xC3\x89mile") << "Evans" << -1;
    QTest::newRow("case ignored") << "de Groot" << "Davis" << 1;
    QTest::newRow("case ignored before Z") << "de Groot" << "Zimmer" << -1;
    QTest::newRow("stroke letter") << u("\xC3\x98vergaard") << "Owens" << -1;
    QTest::newRow("ligature as two letters") << u("\xC3\x86sop") << "Afton" << -1;
    // The literal is split after the escape because a hex escape runs on through every following
    // hex digit, and "e" is one; joined, the two would form a single escape.
    QTest::newRow("sharp s") << u("Stra\xC3\x9F" "e") << "Strasse" << 1;
    QTest::newRow("equal but for the accent") << "Muller" << u("M\xC3\xBCller") << -1;
    QTest::newRow("equal but for case") << "DeGroot" << "degroot" << -1;
    QTest::newRow("the same") << u("M\xC3\xBCller") << u("M\xC3\xBCller") << 0;
    QTest::newRow("a prefix first") << "Lee" << "Leeds" << -1;
}

// Both argument orders are checked, so the comparison must be antisymmetric. signOf folds whatever
// magnitude CompareNames returns into -1, 0 or 1 before comparing.
void TestUtilities::nameOrder()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, sign);
    const auto signOf = [](int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
    QCOMPARE(signOf(CompareNames(first, second)), sign);
    // For the "the same" row the sign is 0, and -0 is still 0, so one expectation serves both
    // orders.
    QCOMPARE(signOf(CompareNames(second, first)), -sign);
}

// Each filter takes a key code and returns it unchanged, returns it changed, or returns 0 to drop
// it. Backspace (8) survives the digit and decimal filters while Enter (13) and code 22 are
// dropped.
void TestUtilities::keyFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("digit keeps 7") << "digit" << int('7') << int('7');
    QTest::newRow("digit drops point") << "digit" << int('.') << 0;
    QTest::newRow("digit drops paste code") << "digit" << 22 << 0;
    QTest::newRow("digit drops Enter") << "digit" << 13 << 0;
    QTest::newRow("digit keeps Backspace") << "digit" << 8 << 8;
    QTest::newRow("digit drops letter") << "digit" << int('a') << 0;
    QTest::newRow("decimal keeps point") << "decimal" << int('.') << int('.');
    QTest::newRow("decimal keeps 0") << "decimal" << int('0') << int('0');
    QTest::newRow("decimal drops comma") << "decimal" << int(',') << 0;
    QTest::newRow("decimal keeps Backspace") << "decimal" << 8 << 8;
    // Walking a QByteArray made from a literal visits each character but not the terminating NUL,
    // so each listed character adds exactly one row, named with %c.
    for (char c : QByteArray("\\/?%*:|\"<>.,="))
        QTest::addRow("file name drops %c", c) << "filename" << int(c) << 0;
    for (char c : QByteArray("-_()' aZ9"))
        QTest::addRow("file name keeps %c", c) << "filename" << int(c) << int(c);
    // Only the ASCII letters a to z are raised. Capitals, digits and 0xE9 come back as they went
    // in.
    QTest::newRow("upper a") << "upper" << int('a') << int('A');
    QTest::newRow("upper z") << "upper" << int('z') << int('Z');
    QTest::newRow("upper keeps B") << "upper" << int('B') << int('B');
    QTest::newRow("upper keeps 5") << "upper" << int('5') << int('5');
    QTest::newRow("upper keeps e-acute") << "upper" << 0xE9 << 0xE9;
}

void TestUtilities::keyFilters()
{
    QFETCH(QString, filter);
    QFETCH(int, key);
    QFETCH(int, answer);
    int got = -1;
    // Any filter name other than the first three goes to UpperCaseKey, which is where the "upper"
    // rows land.
    if (filter == u"digit")
        got = DigitKeyFilter(key);
    else if (filter == u"decimal")
        got = DecimalKeyFilter(key);
    else if (filter == u"filename")
        got = FileNameKeyFilter(key);
    else
        got = UpperCaseKey(key);
    QCOMPARE(got, answer);
}

// SplitPath numbers its parts from 1. Part 1 is empty in every row here, part 2 is the folder with
// its trailing separator, part 3 is the name up to the first point, and part 4 runs from that
// point on, so "Results.2024.csv" gives "Results" and ".2024.csv". A colon inside a name is not
// split off into part 1.
void TestUtilities::splitPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("full") << "/data/shoots/Results.csv" << QStringList{"", "/data/shoots/", "Results", ".csv"};
    QTest::newRow("no extension") << "/data/readme" << QStringList{"", "/data/", "readme", ""};
    QTest::newRow("no folder") << "readme.txt" << QStringList{"", "", "readme", ".txt"};
    QTest::newRow("two points") << "/x/Results.2024.csv" << QStringList{"", "/x/", "Results", ".2024.csv"};
    QTest::newRow("relative") << "shoots/a.b" << QStringList{"", "shoots/", "a", ".b"};
    QTest::newRow("folder only") << "/data/" << QStringList{"", "/data/", "", ""};
    QTest::newRow("colon is a plain character") << "/d/C:x.csv" << QStringList{"", "/d/", "C:x", ".csv"};
}

void TestUtilities::splitPath()
{
    QFETCH(QString, path);
    QFETCH(QStringList, parts);
    // The parts are numbered from 1 while the list is indexed from 0, hence parts[i - 1].
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(SplitPath(path, i), parts[i - 1]);
    // Joining the four parts must give the path back exactly, so no character may fall between two
    // parts or appear in both.
    QCOMPARE(SplitPath(path, 1) + SplitPath(path, 2) + SplitPath(path, 3) + SplitPath(path, 4), path);
}

void TestUtilities::splitPathRefusesOtherParts()
{
    // MessageScope collects the messages SplitPath shows instead of letting them appear, so the
    // test can count them and read their kind, prompt and title.
    test::MessageScope msgs;
    QCOMPARE(SplitPath(QStringLiteral("/a/b.c"), 5), QString());
    QCOMPARE(SplitPath(QStringLiteral("/a/b.c"), 0), QString());
    // Each refused part number, 5 and 0 alike, shows one plain message and returns an empty
    // string. No beep goes with it.
    QCOMPARE(msgs->shown.size(), 2);
    QCOMPARE(msgs->shown[0].kind, MessageKind::Plain);
    QCOMPARE(msgs->shown[0].prompt, QStringLiteral("Invalid Return Type"));
    QCOMPARE(msgs->shown[0].title, QStringLiteral("Function-SplitPath"));
    QCOMPARE(msgs->beeps, 0);
}

// HourglassOn and HourglassOff keep a nesting count in glHourglassCount. The hook is called with
// true on every On and with false once the count falls back to zero.
void TestUtilities::hourglassNests()
{
    QList<bool> calls;
    // The hook is swapped so that cursor changes are recorded in calls rather than shown. The
    // previous hook is put back at the end for the tests that follow.
    const HourglassHook previous = setHourglassHook([&](bool busy) { calls << busy; });
    // The count is a global that other code may have left raised, so it is reset before the
    // counting starts.
    glHourglassCount = 0;
    HourglassOn();
    HourglassOn();
    HourglassOff();
    QCOMPARE(glHourglassCount, 1);
    // Two Ons and one Off leave the count at 1. The hook has seen only the two true calls, because
    // an Off that leaves the count above zero does not call it.
    QCOMPARE(calls, (QList<bool>{true, true}));
    HourglassOff();
    QCOMPARE(glHourglassCount, 0);
    QCOMPARE(calls.last(), false);
    // An Off with the count already at zero leaves it at zero rather than going negative.
    HourglassOff();
    QCOMPARE(glHourglassCount, 0);
    {
        // HourglassScope raises the count for as long as it lives and lowers it again when the
        // block ends.
        HourglassScope scope;
        QCOMPARE(glHourglassCount, 1);
    }
    QCOMPARE(glHourglassCount, 0);
    setHourglassHook(previous);
}

// Empty text and "." are refused. Separators may be doubled or trailing, but ?, tab, NUL, colon,
// backslash, pipe and quote are refused anywhere, and each part between separators may be at most
// 255 long.
void TestUtilities::validPathName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("point") << "." << false;
    QTest::newRow("absolute") << "/home/shoots/x.csv" << true;
    QTest::newRow("relative with blank") << "Shoot/Day 1" << true;
    QTest::newRow("root") << "/" << true;
    QTest::newRow("doubled and trailing separator") << "a//b/" << true;
    QTest::newRow("question mark") << "a?b" << false;
    QTest::newRow("tab") << "a\tb" << false;
    // The NUL is added as a QChar because a literal holding it would end at that point when
    // converted from const char*.
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << false;
    QTest::newRow("colon") << "abc:d" << false;
    QTest::newRow("drive form") << "C:/x" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("pipe") << "a|b" << false;
    QTest::newRow("quote") << "a\"b" << false;
    QTest::newRow("255 characters") << QString(255, QLatin1Char('x')) << true;
    QTest::newRow("256 characters") << QString(256, QLatin1Char('x')) << false;
    QTest::newRow("256 in a later part") << QStringLiteral("/a/") + QString(256, QLatin1Char('x')) << false;
    // 128 characters that take two UTF-8 bytes each come to 256 bytes, one over the 255 limit,
    // although there are only 128 characters.
    QTest::newRow("255 bytes is more than 128 umlauts") << QString(128, QChar(0xE4)) << false;
}

void TestUtilities::validPathName()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(IsValidPathName(name), valid);
}

// The check is stricter than for a path. One component only, so no separator of either kind, no
// point at all (which also refuses ".." and "a.b"), no percent, no newline, not blank, and at most
// 255 long. Letters beyond ASCII pass.
void TestUtilities::safeFileNameComponent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "Spring Open (2024) - O'Neil_1" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("separator") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("traversal") << "../etc" << false;
    QTest::newRow("point") << "a.b" << false;
    QTest::newRow("percent") << "100%" << false;
    QTest::newRow("newline") << "a\nb" << false;
    QTest::newRow("too long") << QString(256, QLatin1Char('x')) << false;
    QTest::newRow("letters beyond ASCII") << QStringLiteral("Zürich") << true;
}

void TestUtilities::safeFileNameComponent()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(IsSafeFileNameComponent(name), safe);
}

// Digits typed without a point count as the last places of the number: "25" with 3 decimals is
// 25/1000, shown as ".025". Typed with a point, the number is padded or rounded to 3 places. A
// zero whole part is dropped ("0.25" gives ".250", "-25" gives "-.025"), and text that is not a
// single number gives empty text.
void TestUtilities::impliedDecimals_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("not a number") << "abc" << 3 << "";
    QTest::newRow("empty") << "" << 3 << "";
    QTest::newRow("two points") << "1.2.3" << 3 << "";
    QTest::newRow("5") << "5" << 3 << ".005";
    QTest::newRow("25") << "25" << 3 << ".025";
    QTest::newRow("250") << "250" << 3 << ".250";
    QTest::newRow("1234") << "1234" << 3 << "1.234";
    QTest::newRow("2.5") << "2.5" << 3 << "2.500";
    QTest::newRow("0.25") << "0.25" << 3 << ".250";
    QTest::newRow("1.2") << "1.2" << 3 << "1.200";
    // Rounding is half away from zero on the decimal digits: 0.2345 becomes .235, and 0.9995
    // carries into the whole part as 1.000.
    QTest::newRow("half away from zero") << "0.2345" << 3 << ".235";
    QTest::newRow("binary would round down") << "2.0625" << 3 << "2.063";
    QTest::newRow("carry into whole") << "0.9995" << 3 << "1.000";
    QTest::newRow("leading zeros") << "0025" << 3 << ".025";
    QTest::newRow("point only typed") << ".5" << 3 << ".500";
    QTest::newRow("negative") << "-25" << 3 << "-.025";
    QTest::newRow("two decimals") << "1234" << 2 << "12.34";
}

void TestUtilities::impliedDecimals()
{
    QFETCH(QString, typed);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(FormatImpliedDecimals(typed, decimals), text);
}

// FormatDecimals keeps the "0." by default and rounds half away from zero. For example 1.005 to 2
// places gives "1.01", -2.0625 gives "-2.063", and 2.5 with no decimals gives "3".
void TestUtilities::decimalRounding_data()
{
    // Values whose binary form lies below the decimal half: printf("%.3f")
    // answers .234, 2.062, 1.004, 0.124.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.2345") << 0.2345 << 3 << "0.235";
    QTest::newRow("2.0625") << 2.0625 << 3 << "2.063";
    QTest::newRow("1.0045") << 1.0045 << 3 << "1.005";
    QTest::newRow("0.1245") << 0.1245 << 3 << "0.125";
    QTest::newRow("1.005 to 2") << 1.005 << 2 << "1.01";
    QTest::newRow("negative half") << -2.0625 << 3 << "-2.063";
    QTest::newRow("2.5 to whole") << 2.5 << 0 << "3";
    QTest::newRow("padding") << 1.5 << 3 << "1.500";
    QTest::newRow("tiny") << 0.0004 << 3 << "0.000";
    QTest::newRow("large") << 123456789.0125 << 3 << "123456789.013";
}

// Each row checks the text form and also that RoundDecimal gives the double the expected text
// parses to, so the two forms agree. QCOMPARE compares doubles with a fuzzy comparison.
void TestUtilities::decimalRounding()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(FormatDecimals(value, decimals), text);
    QCOMPARE(RoundDecimal(value, decimals), text.toDouble());
    // Passing false as the third argument drops the zero before the point. Only rows whose text
    // starts "0." can show this, for example "0.235" becomes ".235".
    if (text.startsWith(QLatin1String("0.")))
        QCOMPARE(FormatDecimals(value, decimals, false), text.mid(1));
    // Text that does not read as a number gives empty text. This check does not depend on the
    // row's data.
    QCOMPARE(FormatDecimals(QStringLiteral("x1"), 2), QString());
}

// PadRight cuts the text to the width or adds blanks on the right up to it. "Smith" at width 3
// gives "Smi", at 8 gains three blanks, and at 0 gives empty text.
void TestUtilities::padRight()
{
    QCOMPARE(PadRight(QStringLiteral("Smith"), 3), QStringLiteral("Smi"));
    QCOMPARE(PadRight(QStringLiteral("Smith"), 8), QStringLiteral("Smith   "));
    QCOMPARE(PadRight(QStringLiteral("Smith"), 5), QStringLiteral("Smith"));
    QCOMPARE(PadRight(QStringLiteral("Smith"), 0), QString());
}

void TestUtilities::fileAndDirExists()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Results.csv"));
    QFile f(file);
    // The file is created empty and closed before the checks, so that it exists on disk when
    // FileExists looks for it.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(FileExists(file));
    // FileExists takes wildcard patterns: "*.csv" matches the one file made here, while "*.txt"
    // matches nothing.
    QVERIFY(FileExists(dir.filePath(QStringLiteral("*.csv"))));
    QVERIFY(!FileExists(dir.filePath(QStringLiteral("*.txt"))));
    QVERIFY(!FileExists(dir.filePath(QStringLiteral("missing.csv"))));
    QVERIFY(!FileExists(dir.path())); // a folder is not a file
    QVERIFY(!FileExists(QString()));
    QVERIFY(DirExists(dir.path()));
    QVERIFY(!DirExists(file));
    QVERIFY(!DirExists(dir.filePath(QStringLiteral("nope"))));
    QVERIFY(!DirExists(QString()));
}

// GuidMemoryBytes stores the first three groups byte-reversed, so 00112233 becomes 33 22 11 00 and
// 4455 becomes 55 44, and it keeps the last eight bytes in order. GuidKeyFromBytes reads its 16
// bytes straight through as upper-case hex in braces, with no reversal, as the second check shows.
void TestUtilities::guidKeyByteOrder()
{
    const QUuid uuid(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
    const QByteArray bytes = GuidMemoryBytes(uuid);
    QCOMPARE(bytes.toHex(), QByteArray("33221100554477668899aabbccddeeff"));
    QCOMPARE(GuidKeyFromBytes(bytes), QStringLiteral("{33221100-5544-7766-8899-AABBCCDDEEFF}"));
    QCOMPARE(GuidKeyFromBytes(QByteArray::fromHex("0a0b0c0d0e0f10111213141516171819")),
             QStringLiteral("{0A0B0C0D-0E0F-1011-1213-141516171819}"));
    // Fifteen bytes is one short of the 16 a key needs, and gives empty text.
    QCOMPARE(GuidKeyFromBytes(QByteArray(15, 'x')), QString());
}

// The 38 characters are 32 upper-case hex digits, four hyphens and two braces (32 + 4 + 2).
void TestUtilities::newGuidKeyShape()
{
    static const QRegularExpression shape(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString key = NewGuidKey();
        QCOMPARE(key.size(), 38);
        QVERIFY2(shape.match(key).hasMatch(), qPrintable(key));
        seen.insert(key);
    }
    // A set of 200 from 200 calls means no key came back twice.
    QCOMPARE(seen.size(), 200);
    QVERIFY(shape.match(NewRecordKey()).hasMatch());
}

// The one check of a key's text that the file reader, the team report views
// and the shooter data share.
void TestUtilities::recordKeyForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isKey");
    QTest::newRow("upper case") << "{33221100-5544-7766-8899-AABBCCDDEEFF}" << true;
    QTest::newRow("lower case") << "{33221100-5544-7766-8899-aabbccddeeff}" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no braces") << "33221100-5544-7766-8899-AABBCCDDEEFF" << false;
    QTest::newRow("one digit short") << "{33221100-5544-7766-8899-AABBCCDDEEF}" << false;
    QTest::newRow("one digit more") << "{33221100-5544-7766-8899-AABBCCDDEEFF0}" << false;
    QTest::newRow("hyphen moved") << "{3322110-05544-7766-8899-AABBCCDDEEFF}" << false;
    QTest::newRow("letter beyond F") << "{33221100-5544-7766-8899-AABBCCDDEEFG}" << false;
    QTest::newRow("quote inside") << "{33221100-5544-7766-8899-AABBCCDD'EFF}" << false;
    QTest::newRow("blank at the end") << "{33221100-5544-7766-8899-AABBCCDDEEFF} " << false;
    QTest::newRow("full-width digit") << QStringLiteral("{33221100-5544-7766-8899-AABBCCDDEEF\uFF11}") << false;
}

void TestUtilities::recordKeyForm()
{
    QFETCH(QString, text);
    QFETCH(bool, isKey);
    // The same text is checked as a QString and as its UTF-8 bytes, and both answers must agree.
    // Lower-case hex is accepted, while anything outside the brace-and-hyphen shape is refused,
    // including a trailing blank or a full-width digit.
    QCOMPARE(IsRecordKey(text), isKey);
    const QByteArray bytes = text.toUtf8();
    QCOMPARE(IsRecordKey(QByteArrayView(bytes)), isKey);
}

// sReplaceSingleQuote doubles each ASCII apostrophe ("''" becomes "''''") and leaves the
// typographic quote alone. sBuildCompare returns "field op ?" and appends the value to params,
// converted by the field's type in rs.
void TestUtilities::quotingAndCompare()
{
    QCOMPARE(sReplaceSingleQuote(QStringLiteral("Smith")), QStringLiteral("Smith"));
    QCOMPARE(sReplaceSingleQuote(QStringLiteral("O'Brien")), QStringLiteral("O''Brien"));
    QCOMPARE(sReplaceSingleQuote(QStringLiteral("''")), QStringLiteral("''''"));
    QCOMPARE(sReplaceSingleQuote(QStringLiteral("’")), QStringLiteral("’"));

    test::ProgramFolder folder(test::ProgramFolder::Empty);
    Fixture fx;
    QVERIFY(fx.ok());
    Recordset rs;
    // The WHERE 1 = 0 yields no rows. sBuildCompare looks the fields up in rs, and the set's
    // columns are all these calls need.
    rs.open(QStringLiteral("SELECT * FROM Range WHERE 1 = 0"));
    QVariantList params;
    QStringList terms;
    terms << sBuildCompare(rs, QStringLiteral("RangeName"), QStringLiteral("="), QStringLiteral("O'Brien"), params);
    terms << sBuildCompare(rs, QStringLiteral("Benches"), QStringLiteral("="), QStringLiteral("101"), params);
    terms << sBuildCompare(rs, QStringLiteral("Opened"), QStringLiteral("="), QStringLiteral("5/1/2020"), params);
    terms << sBuildCompare(rs, QStringLiteral("Covered"), QStringLiteral("="), QStringLiteral("True"), params);
    QCOMPARE(terms, (QStringList{"RangeName = ?", "Benches = ?", "Opened = ?", "Covered = ?"}));
    // The typed values come back converted: "101" becomes qlonglong 101, "5/1/2020" is read month
    // first as "2020-05-01", and "True" becomes 1.
    QCOMPARE(params, (QVariantList{QStringLiteral("O'Brien"), qlonglong(101), QStringLiteral("2020-05-01"), 1}));
    // The condition finds the row it describes.
    db::exec(QStringLiteral("UPDATE Range SET RangeName = 'O''Brien', Benches = 101 WHERE gRangeKey = '{R1}'"));
    // The terms are joined with AND and params bound in the order the ?s appear, so the order of
    // the sBuildCompare calls must match the order of the terms.
    QCOMPARE(db::scalar(QStringLiteral("SELECT gRangeKey FROM Range WHERE ") + terms.join(QStringLiteral(" AND ")), params)
                 .toString(),
             QStringLiteral("{R1}"));
}

// A value that does not read as its column's type, a field rs lacks, or an operator that is not a
// plain comparison gets no placeholder and no parameter. The text comes back ending after the
// operator.
void TestUtilities::compareRefusesBadValues()
{
    test::ProgramFolder folder(test::ProgramFolder::Empty);
    test::MessageScope msgs;
    Fixture fx;
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Range WHERE 1 = 0"));
    QVariantList params;
    QCOMPARE(sBuildCompare(rs, QStringLiteral("Benches"), QStringLiteral("="), QStringLiteral("1 OR 1=1"), params),
             QStringLiteral("Benches = "));
    QCOMPARE(sBuildCompare(rs, QStringLiteral("Opened"), QStringLiteral("="), QStringLiteral("#1/1/2020# OR 1=1"), params),
             QStringLiteral("Opened = "));
    QCOMPARE(sBuildCompare(rs, QStringLiteral("Nope"), QStringLiteral("="), QStringLiteral("x"), params),
             QStringLiteral("Nope = "));
    QCOMPARE(sBuildCompare(rs, QStringLiteral("RangeName"), QStringLiteral("= 1 OR"), QStringLiteral("x"), params),
             QStringLiteral("RangeName = 1 OR "));
    QVERIFY(params.isEmpty());
    // Each of the four refusals shows one message. The message names the procedure but does not
    // repeat the refused value.
    QCOMPARE(msgs->shown.size(), 4);
    QCOMPARE(msgs->shown[0].title, QStringLiteral("Application Error"));
    QVERIFY(msgs->shown[0].prompt.contains(QStringLiteral("Procedure sBuildCompare")));
    QVERIFY(!msgs->shown[0].prompt.contains(QStringLiteral("OR 1=1")));
}

void TestUtilities::recordsetTests()
{
    test::ProgramFolder folder(test::ProgramFolder::Empty);
    test::MessageScope msgs;
    // This Recordset is never opened and is checked before the database fixture exists. It still
    // counts as empty.
    Recordset never;
    QVERIFY(IsRecordsetEmpty(never));
    Fixture fx;
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Range WHERE 1 = 0"));
    QVERIFY(IsRecordsetEmpty(rs));
    rs.open(QStringLiteral("SELECT * FROM Range"));
    QVERIFY(!IsRecordsetEmpty(rs));
    rs.moveLast();
    rs.moveNext();
    // Moving past the last row sets the end without making the set empty. Only a set with no rows
    // counts as empty.
    QVERIFY(!IsRecordsetEmpty(rs)); // at the end only
    QVERIFY(bADODBFieldIsNullable(rs.field(QStringLiteral("RangeName"))));
    QVERIFY(!bADODBFieldIsNullable(rs.field(QStringLiteral("Benches"))));
    QVERIFY(!bADODBFieldIsNullable(rs, QStringLiteral("gRangeKey")));
    // The lookups of known fields, by field or by name, show no message. Only the missing name
    // shows one, and it gives false.
    QVERIFY(msgs->shown.isEmpty());
    QVERIFY(!bADODBFieldIsNullable(rs, QStringLiteral("Missing")));
    QCOMPARE(msgs->shown.size(), 1);
    QVERIFY(msgs->shown[0].prompt.contains(QStringLiteral("Procedure bADODBFieldIsNullable")));
}

// One statement runs for row after row with its values as a list; columns
// are found by name, whatever their case, and a name not selected is an error.
void TestUtilities::statementRunsAndColumnsByName()
{
    test::ProgramFolder folder(test::ProgramFolder::Empty);
    Fixture fx;
    QVERIFY(fx.ok());
    // The statement is prepared once, and each run binds its list to the ?s in order.
    db::Statement insert(QStringLiteral("INSERT INTO Range (gRangeKey, RangeName, Benches) VALUES (?, ?, ?)"));
    insert.run({QStringLiteral("{R4}"), QStringLiteral("Delta"), 40});
    insert.run({QStringLiteral("{R5}"), QStringLiteral("Echo"), 5});
    // The third run repeats key {R5}. QFAIL is reached only if run returns instead of throwing
    // AppError.
    try {
        insert.run({QStringLiteral("{R5}"), QStringLiteral("Again"), 6});
        QFAIL("a second row with the same key was stored");
    } catch (const AppError&) {
    }

    QSqlQuery q = db::exec(QStringLiteral("SELECT Range.RangeName, Benches, gRangeKey FROM Range ORDER BY Benches"));
    // db::Columns maps the names the query selected to their indexes regardless of case. The
    // qualified "Range.RangeName" is found as "rangename" at 0.
    const db::Columns at(q);
    QCOMPARE(at(QStringLiteral("rangename")), 0);
    QCOMPARE(at(QStringLiteral("gRangeKey")), 2);
    QStringList rows;
    while (q.next())
        rows << q.value(at(QStringLiteral("RangeName"))).toString() + QLatin1Char('/')
                    + q.value(at(QStringLiteral("Benches"))).toString();
    // Ordered by Benches, the two inserted rows (Echo 5, Delta 40) fall around the three rows the
    // database already held.
    QCOMPARE(rows, (QStringList{"Echo/5", "Bravo/10", "Alpha/20", "Charlie/30", "Delta/40"}));
    try {
        at(QStringLiteral("Opened"));
        QFAIL("a column not selected was found");
    } catch (const AppError& e) {
        // A name the query did not select throws AppError with err::ItemNotFound instead of
        // returning an index.
        QCOMPARE(e.number(), err::ItemNotFound);
    }
}

// The one reading of a typed date; a two-digit year means 1930 to 2029.
void TestUtilities::readDate_data()
{
    // Slashes or hyphens are accepted with or without zero padding, as is ISO order and blanks
    // around the text. A day that does not exist, month 13, a year of 1 or 3 digits, mixed
    // separators and trailing text all give a null QDate, not a corrected date.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("short") << "3/5/2024" << QDate(2024, 3, 5);
    QTest::newRow("padded") << "03/05/2024" << QDate(2024, 3, 5);
    QTest::newRow("hyphens") << "3-5-2024" << QDate(2024, 3, 5);
    QTest::newRow("iso") << "2024-03-05" << QDate(2024, 3, 5);
    QTest::newRow("blanks around") << " 3/5/2024 " << QDate(2024, 3, 5);
    QTest::newRow("two-digit year 25") << "1/1/25" << QDate(2025, 1, 1);
    QTest::newRow("two-digit year 24") << "12/31/24" << QDate(2024, 12, 31);
    QTest::newRow("two-digit year 00") << "1/1/00" << QDate(2000, 1, 1);
    QTest::newRow("two-digit year 29") << "12/31/29" << QDate(2029, 12, 31);
    QTest::newRow("two-digit year 30") << "1/1/30" << QDate(1930, 1, 1);
    QTest::newRow("two-digit year 99") << "12/31/99" << QDate(1999, 12, 31);
    QTest::newRow("first box date") << "09/14/1752" << QDate(1752, 9, 14);
    QTest::newRow("last box date") << "12/31/9999" << QDate(9999, 12, 31);
    QTest::newRow("leap day") << "2/29/24" << QDate(2024, 2, 29);
    QTest::newRow("no leap day") << "2/29/2023" << QDate();
    QTest::newRow("no such day") << "2/30/2024" << QDate();
    QTest::newRow("month 13") << "13/1/2024" << QDate();
    QTest::newRow("three-digit year") << "12/31/202" << QDate();
    QTest::newRow("one-digit year") << "1/1/5" << QDate();
    QTest::newRow("mixed separators") << "1/1-2024" << QDate();
    QTest::newRow("day first iso-like") << "05-03-2024x" << QDate();
    QTest::newRow("words") << "soon" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestUtilities::readDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // Two null QDates compare equal, so every refused row expects QDate().
    QCOMPARE(ReadDate(text), expected);
}

// Runs the slots with a QCoreApplication and no widgets. The moc file included below exists
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestUtilities)
#include "tst_utilities.moc"
