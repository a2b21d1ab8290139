/*
 * Tests the name helpers of common/names.h. FormatName builds a display name in C++ from its parts
 * and a spec code; GetShooterNameSql and BuildNameSqlExpression build SQL that makes a name inside
 * the database; ReplaceApostrophe swaps straight apostrophes. nameTable writes each shooter row to
 * the Shooter table and selects each SQL form on it, so every producer is checked against the same
 * parts. The later tests check that CompareNames and CompareNameTexts, in UTF-16 and UTF-8, and
 * the database sort from db::NameOrder all agree in sign with CompareNamesByKeys over
 * test::mixedNames.
 */
#include "common/names.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/text.h"
#include "testsupport.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>

using namespace vl;

namespace {
// An invalid QVariant, passed wherever a name part is absent.
const QVariant Null;
// The two spec codes used throughout. The expected outputs show that LN|FS gives "Last,
// Nick-or-First Suffix" and N|FLS gives "Nick-or-First Last Suffix".
const QString LNFS = QStringLiteral("LN|FS");
const QString NFLS = QStringLiteral("N|FLS");

// One shooter row written to the real table, the name expression run on it.
QString runOnShooter(const QString& selectItem, const QString& from, const QVariantList& parts)
{
    db::exec(QStringLiteral("DELETE FROM Shooter"));
    db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, FirstName, MiddleName, LastName, Suffix, NickName) "
                            "VALUES ('{00000000-0000-0000-0000-000000000001}', ?, ?, ?, ?, ?)"),
             parts);
    // The expression and FROM text are pasted into the statement unchanged, which also lets a test
    // pass an aliased table such as "Shooter s".
    QSqlQuery q = db::exec(QStringLiteral("SELECT ") + selectItem + QStringLiteral(" FROM ") + from);
    // The markers keep "no row" and SQL NULL apart from empty text in the expected columns.
    if (!q.next())
        return QStringLiteral("<no row>");
    const QVariant v = q.value(0);
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

int signOf(int c)
{
    // Reduces any comparer result to -1, 0 or 1, so comparers that return different magnitudes
    // compare equal in sign. For example, -7 gives 0 - 1 = -1.
    return (c > 0) - (c < 0);
}

// The mixed names in the order of their keys built whole.
QStringList inFullOrder()
{
    // The reference order: the mixed names sorted by CompareNamesByKeys, which the other comparers
    // and the database must match.
    QStringList names = test::mixedNames();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return CompareNamesByKeys(a, b) < 0; });
    return names;
}

// The names as the database orders them in its name order, in a file that
// keeps its texts in the encoding given.
QStringList orderedByDatabase(const char* encoding)
{
    // A scratch database keeps the encoding check apart from the program's own database.
    test::ScratchDatabase scratch;
    if (!scratch.ok())
        return {QStringLiteral("<no database>")};
    db::exec(QStringLiteral("PRAGMA encoding = '%1'").arg(QLatin1String(encoding)));
    db::exec(QStringLiteral("CREATE TABLE N (v TEXT)"));
    // If the file did not take the requested encoding, a one-item marker list is returned. It can
    // never equal the reference order, so the row fails.
    if (db::scalar(QStringLiteral("PRAGMA encoding")).toString() != QLatin1String(encoding))
        return {QStringLiteral("<not in ") + QLatin1String(encoding) + QLatin1Char('>')};
    for (const QString& n : test::mixedNames())
        db::exec(QStringLiteral("INSERT INTO N VALUES (?)"), {n});
    QStringList out;
    // db::NameOrder builds the ORDER BY terms from the column list. The rows come back in that
    // order.
    QSqlQuery q = db::exec(QStringLiteral("SELECT v FROM N ORDER BY ") + db::NameOrder({QStringLiteral("v")}));
    while (q.next())
        out << q.value(0).toString();
    return out;
}
} // namespace

class TestNames : public QObject {
    Q_OBJECT
private slots:
    // First and last names are always Amos and Kestrel; middle, suffix and nickname vary per row.
    // Each code gives its own join.
    void everyCodeJoinsItsParts_data()
    {
        QTest::addColumn<QVariant>("middle");
        QTest::addColumn<QVariant>("suffix");
        QTest::addColumn<QVariant>("nick");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        const QVariant m = QStringLiteral("Bram"), s = QStringLiteral("Jr."), n = QStringLiteral("Ace");
        QTest::newRow("LFMS") << m << s << n << "LFMS" << "Kestrel, Amos Bram Jr.";
        QTest::newRow("FMLS") << m << s << n << "FMLS" << "Amos Bram Kestrel Jr.";
        QTest::newRow("FL") << m << s << n << "FL" << "Amos Kestrel";
        QTest::newRow("LF") << m << s << n << "LF" << "Kestrel, Amos";
        QTest::newRow("LFNMS") << m << s << n << "LFNMS" << "Kestrel, Amos Ace Bram Jr.";
        QTest::newRow("FNMLS") << m << s << n << "FNMLS" << "Amos Ace Bram Kestrel Jr.";
        QTest::newRow("FNL") << m << s << n << "FNL" << "Amos Ace Kestrel";
        QTest::newRow("LFN") << m << s << n << "LFN" << "Kestrel, Amos Ace";
        QTest::newRow("LN|FS") << m << s << n << "LN|FS" << "Kestrel, Ace Jr.";
        QTest::newRow("N|FLS") << m << s << n << "N|FLS" << "Ace Kestrel Jr.";
        // Every separator is written, blanks are not merged, nothing trimmed.
        QTest::newRow("LFMS bare") << Null << Null << Null << "LFMS" << "Kestrel, Amos  ";
        QTest::newRow("FNMLS bare") << Null << Null << Null << "FNMLS" << "Amos   Kestrel ";
        QTest::newRow("LN|FS bare") << Null << Null << Null << "LN|FS" << "Kestrel, Amos ";
        QTest::newRow("N|FLS bare") << Null << Null << Null << "N|FLS" << "Amos Kestrel ";
        QTest::newRow("FL bare") << Null << Null << Null << "FL" << "Amos Kestrel";
        QTest::newRow("FNMLS no middle") << Null << s << n << "FNMLS" << "Amos Ace  Kestrel Jr.";
        // Empty texts, whether null or zero-length QString, give the same result as missing parts.
        QTest::newRow("LFNMS empty texts") << QVariant(QString()) << QVariant(QStringLiteral("")) << QVariant(QStringLiteral(""))
                                           << "LFNMS" << "Kestrel, Amos   ";
    }
    void everyCodeJoinsItsParts()
    {
        QFETCH(QVariant, middle);
        QFETCH(QVariant, suffix);
        QFETCH(QVariant, nick);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        test::MessageScope msgs;
        QCOMPARE(FormatName(QStringLiteral("Amos"), middle, QStringLiteral("Kestrel"), suffix, nick, code), expected);
        QVERIFY(msgs->shown.isEmpty());
    }

    // Lower case, an unlisted code and an empty code are all rejected. FormatName returns a null
    // QString and shows exactly one warning, and GetShooterNameSql returns empty.
    void unknownCodes()
    {
        test::ProgramFolder folder;
        test::MessageScope msgs;
        for (const QString& code : {QStringLiteral("ln|fs"), QStringLiteral("LFS"), QString()}) {
            msgs->clear();
            const QString r = FormatName(QStringLiteral("Amos"), Null, QStringLiteral("Kestrel"), Null, Null, code);
            QVERIFY(r.isNull());
            QCOMPARE(msgs->shown.size(), 1);
            QCOMPARE(msgs->shown[0].kind, MessageKind::Warning);
            QCOMPARE(msgs->shown[0].prompt, QStringLiteral("Error in function FormatName - Invalid Spec"));
            QCOMPARE(msgs->shown[0].title, QStringLiteral("Programming Error"));
            QCOMPARE(GetShooterNameSql(code), QString());
        }
        msgs->clear();
        // The table expression compares the code in upper case; the select
        // expression compares it exactly.
        QVERIFY(!BuildNameSqlExpression(QStringLiteral("Shooter"), QStringLiteral("ShooterName"),
                                        QStringLiteral("ln|fs")).isEmpty());
        // The lower-case code gives the same SQL as LNFS, since the table expression upper-cases
        // the code. Codes outside its set, such as FNMLS, give empty text with no message.
        QCOMPARE(BuildNameSqlExpression(QStringLiteral("Shooter"), QStringLiteral("ShooterName"),
                                        QStringLiteral("ln|fs")),
                 BuildNameSqlExpression(QStringLiteral("Shooter"), QStringLiteral("ShooterName"), LNFS));
        QCOMPARE(BuildNameSqlExpression(QStringLiteral("Shooter"), QStringLiteral("ShooterName"),
                                        QStringLiteral("FNMLS")),
                 QString());
        QVERIFY(msgs->shown.isEmpty());
    }

    // One table of shooters through each of the three producers. Each form
    // has its own expected column: they differ on purpose.
    void nameTable_data()
    {
        // The parts as bound into the Shooter row, then one expected column per producer and spec
        // code.
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("middle");
        QTest::addColumn<QVariant>("last");
        QTest::addColumn<QVariant>("suffix");
        QTest::addColumn<QVariant>("nick");
        QTest::addColumn<QString>("fmtLN");
        QTest::addColumn<QString>("fmtNF");
        QTest::addColumn<QString>("sqlLN");
        QTest::addColumn<QString>("sqlNF");
        QTest::addColumn<QString>("exprNF");
        QTest::addColumn<QString>("exprLN");
        const QVariant A = QStringLiteral("Amos"), K = QStringLiteral("Kestrel");
        // Builds a row from one stored suffix and how each form shows it. An empty rendering means
        // the suffix is dropped.
        auto suffixRow = [&](const char* tag, const char* suffix, const char* fmt, const char* sql,
                             const char* expr) {
            const QString f = QLatin1String(fmt), s = QLatin1String(sql), e = QLatin1String(expr);
            // The select expression trims the whole name, so a dropped suffix leaves no trailing
            // blank. The formatter and the table expression keep the blank: for "suffix Jr.", the
            // table expression is expected to give "Amos Kestrel ".
            QTest::newRow(tag) << A << Null << K << QVariant(QLatin1String(suffix)) << Null
                               << "Kestrel, Amos " + f << "Amos Kestrel " + f
                               << ("Kestrel, Amos " + s).trimmed() << ("Amos Kestrel " + s).trimmed()
                               << "Amos Kestrel " + e << "Kestrel, Amos " + e;
        };
        //            tag              stored     formatter  select expr  table expr
        suffixRow("suffix JR",        "JR",      "JR",      "JR",        "JR");
        suffixRow("suffix Jr.",       "Jr.",     "Jr.",     "Jr.",       "");
        // Lower-case jr is kept as stored by the formatter and the select expression. The table
        // expression shows it upper-cased as JR.
        suffixRow("suffix jr",        "jr",      "jr",      "jr",        "JR");
        suffixRow("suffix SR",        "SR",      "SR",      "SR",        "SR");
        suffixRow("suffix Sr.",       "Sr.",     "Sr.",     "Sr.",       "");
        suffixRow("suffix II",        "II",      "II",      "II",        "II");
        suffixRow("suffix III",       "III",     "III",     "III",       "III");
        suffixRow("suffix IV",        "IV",      "IV",      "IV",        "IV");
        suffixRow("suffix iv",        "iv",      "iv",      "iv",        "IV");
        suffixRow("suffix V",         "V",       "V",       "V",         "");
        suffixRow("suffix VI",        "VI",      "",        "VI",        "");
        suffixRow("suffix Junior",    "Junior",  "",        "",          "");
        suffixRow("suffix Esq",       "Esq",     "",        "",          "");
        suffixRow("suffix J.R.",      "J.R.",    "J.R.",    "",          "");
        suffixRow("suffix Jr Esq",    "Jr Esq",  "",        "Jr Esq",    "");
        suffixRow("suffix Vance",     "Vance",   "",        "Vance",     "");
        suffixRow("suffix 2nd",       "2nd",     "",        "",          "");
        suffixRow("suffix empty",     "",        "",        "",          "");
        // The select expression shows a blank-padded suffix as stored.
        QTest::newRow("suffix ' sr. '") << A << Null << K << QVariant(QStringLiteral(" sr. ")) << Null
                                        << "Kestrel, Amos sr." << "Amos Kestrel sr." << "Kestrel, Amos  sr."
                                        << "Amos Kestrel  sr." << "Amos Kestrel " << "Kestrel, Amos ";
        // Neither spec code includes the middle name, so Bram never appears.
        QTest::newRow("no suffix") << A << QVariant(QStringLiteral("Bram")) << K << Null << Null
                                   << "Kestrel, Amos " << "Amos Kestrel " << "Kestrel, Amos" << "Amos Kestrel"
                                   << "Amos Kestrel " << "Kestrel, Amos ";
        // A nickname replaces the first name in every form. The table expression drops "Jr." as in
        // the suffix rows.
        QTest::newRow("nickname") << A << Null << K << QVariant(QStringLiteral("Jr.")) << QVariant(QStringLiteral("Ace"))
                                  << "Kestrel, Ace Jr." << "Ace Kestrel Jr." << "Kestrel, Ace Jr."
                                  << "Ace Kestrel Jr." << "Ace Kestrel " << "Kestrel, Ace ";
        // Blanks count as a nickname for the formatter only.
        QTest::newRow("blank nickname") << A << Null << K << Null << QVariant(QStringLiteral("   "))
                                        << "Kestrel,     " << "    Kestrel " << "Kestrel, Amos" << "Amos Kestrel"
                                        << "Amos Kestrel " << "Kestrel, Amos ";
        // An empty nickname falls back to the first name in every form.
        QTest::newRow("empty nickname") << A << Null << K << Null << QVariant(QStringLiteral(""))
                                        << "Kestrel, Amos " << "Amos Kestrel " << "Kestrel, Amos" << "Amos Kestrel"
                                        << "Amos Kestrel " << "Kestrel, Amos ";
        // The padded nickname keeps its blanks in the formatter and in both database forms. Only
        // the select expression's outer trim removes any of them.
        QTest::newRow("padded nickname") << A << Null << K << Null << QVariant(QStringLiteral(" Ace "))
                                         << "Kestrel,  Ace  " << " Ace  Kestrel " << "Kestrel,  Ace"
                                         << "Ace  Kestrel" << " Ace  Kestrel " << "Kestrel,  Ace  ";
        // Missing parts join as empty text, never as a missing name.
        QTest::newRow("last name only") << Null << Null << K << Null << Null << "Kestrel,  " << " Kestrel "
                                        << "Kestrel," << "Kestrel" << " Kestrel " << "Kestrel,  ";
        // With no first name, the nickname still fills that slot. III is kept by all three forms.
        QTest::newRow("nickname, no first name") << Null << Null << K << QVariant(QStringLiteral("III"))
                                                 << QVariant(QStringLiteral("Ace")) << "Kestrel, Ace III"
                                                 << "Ace Kestrel III" << "Kestrel, Ace III" << "Ace Kestrel III"
                                                 << "Ace Kestrel III" << "Kestrel, Ace III";
        // Straight apostrophes pass through every form unchanged. Only ReplaceApostrophe changes
        // them.
        QTest::newRow("apostrophes") << QVariant(QStringLiteral("Pat")) << Null << QVariant(QStringLiteral("O'Neil"))
                                     << Null << QVariant(QStringLiteral("D'Arcy")) << "O'Neil, D'Arcy "
                                     << "D'Arcy O'Neil " << "O'Neil, D'Arcy" << "D'Arcy O'Neil"
                                     << "D'Arcy O'Neil " << "O'Neil, D'Arcy ";
        // The formatter trims each part; the database forms use them as
        // stored and the select expression trims only the whole.
        QTest::newRow("outer blanks") << QVariant(QStringLiteral(" Amos ")) << Null
                                      << QVariant(QStringLiteral("  Kestrel ")) << QVariant(QStringLiteral(" Jr "))
                                      << Null << "Kestrel, Amos Jr" << "Amos Kestrel Jr" << "Kestrel ,  Amos   Jr"
                                      << "Amos    Kestrel   Jr" << " Amos    Kestrel  " << "  Kestrel ,  Amos  ";
    }
    // Rows are written to Shooter, so a program folder with its database must exist. The test
    // stops if it is not valid.
    void nameTable()
    {
        QFETCH(QVariant, first);
        QFETCH(QVariant, middle);
        QFETCH(QVariant, last);
        QFETCH(QVariant, suffix);
        QFETCH(QVariant, nick);
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        test::MessageScope msgs;

        QTEST(FormatName(first, middle, last, suffix, nick, LNFS), "fmtLN");
        QTEST(FormatName(first, middle, last, suffix, nick, NFLS), "fmtNF");

        const QVariantList parts{first, middle, last, suffix, nick};
        const QString from = QStringLiteral("Shooter");
        // The select form is used as the column itself; the table form is given the column name
        // ShooterName.
        QTEST(runOnShooter(GetShooterNameSql(LNFS), from, parts), "sqlLN");
        QTEST(runOnShooter(GetShooterNameSql(NFLS), from, parts), "sqlNF");
        const QString col = QStringLiteral("ShooterName");
        QTEST(runOnShooter(BuildNameSqlExpression(QStringLiteral("Shooter"), col, NFLS), from, parts), "exprNF");
        QTEST(runOnShooter(BuildNameSqlExpression(QStringLiteral("Shooter"), col, LNFS), from, parts), "exprLN");
        // Qualified by another alias, the table expression reads the same.
        QTEST(runOnShooter(BuildNameSqlExpression(QStringLiteral("s"), col, NFLS), QStringLiteral("Shooter s"), parts),
              "exprNF");
        // No form may show a message for any of these rows.
        QVERIFY(msgs->shown.isEmpty());
    }

    // Both SQL forms name their result column, the select form as ShooterName and the table form
    // as the name it was given, so a caller can read them by name.
    void expressionsNameTheirColumn()
    {
        test::ProgramFolder folder;
        // Any key text serves, since only one row is selected.
        db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, FirstName, LastName) VALUES ('{K}', 'Amos', 'Kestrel')"));
        QSqlQuery q = db::exec(QStringLiteral("SELECT gShooterKey, ") + GetShooterNameSql(LNFS) + QStringLiteral(", ") +
                               BuildNameSqlExpression(QStringLiteral("Shooter"), QStringLiteral("Flag"), NFLS) +
                               QStringLiteral(" FROM Shooter"));
        QVERIFY(q.next());
        // Expected: "Kestrel, Amos" from the trimmed select form and "Amos Kestrel " with a
        // trailing blank from the table form.
        QCOMPARE(q.value(QStringLiteral("ShooterName")).toString(), QStringLiteral("Kestrel, Amos"));
        QCOMPARE(q.value(QStringLiteral("Flag")).toString(), QStringLiteral("Amos Kestrel "));
    }

    void replaceApostrophe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Every straight apostrophe is replaced, including those at the start and end, and a
        // U+2019 already present stays as it is.
        QTest::newRow("two") << "O'Neil's" << QStringLiteral("O\u2019Neil\u2019s");
        QTest::newRow("first and last") << "'quoted'" << QStringLiteral("\u2019quoted\u2019");
        QTest::newRow("none") << "Kestrel, Amos" << "Kestrel, Amos";
        QTest::newRow("typographic stays") << QStringLiteral("O\u2019Neil") << QStringLiteral("O\u2019Neil");
        QTest::newRow("empty") << "" << "";
    }
    void replaceApostrophe()
    {
        QFETCH(QString, text);
        test::MessageScope msgs;
        QTEST(ReplaceApostrophe(text), "expected");
        QVERIFY(msgs->shown.isEmpty());
    }

    void replaceApostropheOfMissingValueIsReported()
    {
        // With an empty program folder, the error report must still be shown and the log file
        // created at ErrorLogPath.
        test::ProgramFolder folder(test::ProgramFolder::Empty);
        test::MessageScope msgs;
        QCOMPARE(ReplaceApostrophe(Null), QString());
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown[0].title, QStringLiteral("Application Error"));
        QVERIFY(msgs->shown[0].prompt.startsWith(
            QStringLiteral("Error in Module modVorlane Procedure ReplaceApostrophe\r\nError Number 94")));
        QVERIFY(QFile::exists(ErrorLogPath()));
    }


    // Names compared in place order every pair of the mixed names as their
    // keys built whole do, in UTF-16 and UTF-8 alike, either way round.
    void quickOrderIsTheFullOrder()
    {
        // Every ordered pair, including each name against itself, is checked in both UTF-16 and
        // UTF-8.
        const QStringList names = test::mixedNames();
        for (const QString& a : names) {
            const QByteArray a8 = a.toUtf8();
            for (const QString& b : names) {
                const QByteArray b8 = b.toUtf8();
                const int full = signOf(CompareNamesByKeys(a, b));
                const QString pair = a + QStringLiteral(" against ") + b;
                QVERIFY2(signOf(CompareNames(a, b)) == full, qPrintable(pair));
                QVERIFY2(signOf(CompareNameTexts(reinterpret_cast<const char16_t*>(a.utf16()), a.size(),
                                                 reinterpret_cast<const char16_t*>(b.utf16()), b.size())) == full,
                         qPrintable(pair));
                QVERIFY2(signOf(CompareNameTexts(a8.constData(), a8.size(), b8.constData(), b8.size())) == full,
                         qPrintable(pair));
                // The full order gives 0 only for identical texts, so no two distinct names tie.
                QVERIFY2((full == 0) == (a == b), qPrintable(pair));
            }
        }
    }

    // Every character up to the Cyrillic block, alone, at the head of a
    // name and inside one, orders against the mixed names and its neighbours
    // as the full order does, in UTF-16 and UTF-8 alike, either way round:
    // the accented letters are compared from their keys one character at a
    // time, the rest by the keys built whole.
    void everyLatinCharacterOrdersAsTheFullOrder()
    {
        QStringList probes;
        // Every code point from 1 to 0x3FF makes four probes, 4092 in all: the character alone,
        // leading a name, after a capital, and inside a name.
        for (char16_t c = 1; c < 0x400; ++c) {
            const QString ch(QChar{c});
            probes << ch << ch + QStringLiteral("ller") << QStringLiteral("M") + ch + QStringLiteral("ller")
                   << QStringLiteral("Garc") + ch + QStringLiteral("a");
        }
        const QStringList names = test::mixedNames();
        const auto check = [](const QString& a, const QString& b) {
            const QByteArray a8 = a.toUtf8();
            const QByteArray b8 = b.toUtf8();
            const int full = signOf(CompareNamesByKeys(a, b));
            const auto* a16 = reinterpret_cast<const char16_t*>(a.utf16());
            const auto* b16 = reinterpret_cast<const char16_t*>(b.utf16());
            // CompareNames and the UTF-8 comparer are checked in both directions, with the
            // reversed sign expected. UTF-16 is checked one way only.
            return signOf(CompareNames(a, b)) == full && signOf(CompareNames(b, a)) == -full &&
                   signOf(CompareNameTexts(a16, a.size(), b16, b.size())) == full &&
                   signOf(CompareNameTexts(a8.constData(), a8.size(), b8.constData(), b8.size())) == full &&
                   signOf(CompareNameTexts(b8.constData(), b8.size(), a8.constData(), a8.size())) == -full;
        };
        for (qsizetype i = 0; i < probes.size(); ++i) {
            const QString& a = probes[i];
            for (const QString& b : names)
                QVERIFY2(check(a, b), qPrintable(a + QStringLiteral(" against ") + b));
            // Each probe is also checked against up to eight probes before it and eight after it.
            // For i = 3, j runs from 0 to 11.
            for (qsizetype j = std::max<qsizetype>(0, i - 8); j < std::min(probes.size(), i + 9); ++j)
                QVERIFY2(check(a, probes[j]), qPrintable(a + QStringLiteral(" against ") + probes[j]));
        }
    }

    // The database sorts them so too, whichever encoding the file keeps.
    void databaseOrdersAsTheFullOrder_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::newRow("UTF-8") << "UTF-8";
        QTest::newRow("UTF-16le") << "UTF-16le";
        QTest::newRow("UTF-16be") << "UTF-16be";
    }
    void databaseOrdersAsTheFullOrder()
    {
        QFETCH(QString, encoding);
        // Each encoding row must give exactly the reference list, element for element.
        QCOMPARE(orderedByDatabase(encoding.toLatin1().constData()), inFullOrder());
    }

    // Some points of the order spelled out: accents and case beside their
    // base letters, the accent and then the case telling equal keys apart.
    void fullOrderKeepsItsPoints()
    {
        // Each check compares the positions of two names in the reference order.
        const QStringList order = inFullOrder();
        const auto before = [&](const char* a, const char* b) {
            return order.indexOf(QString::fromUtf8(a)) < order.indexOf(QString::fromUtf8(b));
        };
        // The empty name comes before a single blank.
        QVERIFY(before("", " "));
        QVERIFY(before("\u00c5ngstr\u00f6m", "Baker"));
        // Without and with the accent, Muller sorts first, and Müller does not sort ahead of
        // Muellers.
        QVERIFY(before("Muller", "M\u00fcller"));
        QVERIFY(before("M\u00fcller", "Muellers") == false);
        // Lower-case de Groot sorts after De Groot but before DeGroot, which has no blank.
        QVERIFY(before("de Groot", "DeGroot"));
        QVERIFY(before("De Groot", "de Groot"));
        QVERIFY(before("Smith", "Smith-Jones"));
        // Ø sorts before S rather than at the end of the alphabet.
        QVERIFY(before("\u00d8vergaard", "Smith"));
    }
};

QTEST_GUILESS_MAIN(TestNames)
#include "tst_names.moc"
