// The width of a text column is written once, in the catalog: boxes, checks,
// readers and messages ask the catalog (common/columnrules.h). This test
// reads every source file outside the catalog and refuses a line that puts
// a column's width as a number beside the column's name (or, with a word
// of width beside it, beside its table's name), so that widening a column
// in the catalog cannot leave an editor or reader behind.
#include "db/catalog.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace vl;

namespace {

const QString kSources = QStringLiteral(VORLANE_TESTS_DIR "/../src");

// A name the scan looks for and the widths that may not stand beside it.
struct WidthName {
    QString name;
    QSet<int> widths;
    bool table = false; // a table's name: needs a word of width on the line
};

// Text columns of one character are left out: the number 1 is everywhere.
QList<WidthName> widthNames()
{
    QHash<QString, WidthName> byName;
    auto add = [&](const QString& name, int width, bool table) {
        WidthName& w = byName[name + (table ? QStringLiteral("#table") : QString())];
        w.name = name;
        w.table = table;
        w.widths.insert(width);
    };
    for (const catalog::Table& t : catalog::tables()) {
        for (const catalog::Column& c : t.columns) {
            if ((c.kind != catalog::Kind::Text && c.kind != catalog::Kind::Guid) || c.size < 2)
                continue;
            add(c.name, c.size, false);
            // Work tables take the widest text everywhere: their names say
            // nothing of a width.
            if (!t.workTable) {
                add(t.name, c.size, true);
                if (t.name.endsWith(QLatin1Char('s')))
                    add(t.name.chopped(1), c.size, true); // "kSettingWidth"
            }
        }
    }
    return byName.values();
}

bool isLower(QChar c)
{
    return c.isLetter() && c.isLower();
}

// The name as a word or a part of an identifier: "RegionName" in
// "kRegionNameLength", "Name" in "kNameSize", "shootName" for ShootName; not
// "Case" in "Cases". A name of one word counts only as written (capital
// first), so prose ("a name of 50 characters") is not the column.
bool occurs(const QString& line, const QString& name)
{
    QList<QPair<QString, bool>> forms{{name, false}};
    bool severalWords = false;
    for (qsizetype i = 1; i < name.size(); ++i)
        severalWords = severalWords || name.at(i).isUpper();
    if (severalWords)
        forms.append({name.at(0).toLower() + name.mid(1), true});
    for (const auto& [form, wordStart] : forms) {
        for (qsizetype at = line.indexOf(form); at >= 0; at = line.indexOf(form, at + 1)) {
            const QChar before = at > 0 ? line.at(at - 1) : QLatin1Char(' ');
            const qsizetype end = at + form.size();
            const QChar after = end < line.size() ? line.at(end) : QLatin1Char(' ');
            if (isLower(after))
                continue;
            if (wordStart ? before.isLetterOrNumber() : (before.isLetter() && before.isUpper()))
                continue;
            return true;
        }
    }
    return false;
}

// "Name 50" for each width that stands beside its name on the line.
QStringList findings(const QString& line, const QList<WidthName>& names)
{
    static const QRegularExpression number(QStringLiteral("(?<![\\w.%])(\\d+)(?![\\w.])"));
    static const QRegularExpression widthWord(
        QStringLiteral("(Width|Length|Size|Limit)(?![a-z])|\\bcharacters?\\b|\\bwide\\b"));
    QSet<int> numbers;
    for (auto m = number.globalMatch(line); m.hasNext();)
        numbers.insert(m.next().captured(1).toInt());
    QStringList out;
    if (numbers.isEmpty())
        return out;
    const bool saysWidth = widthWord.match(line).hasMatch();
    for (const WidthName& w : names) {
        if (w.table && !saysWidth)
            continue;
        QList<int> beside;
        for (int n : numbers)
            if (w.widths.contains(n))
                beside << n;
        if (beside.isEmpty() || !occurs(line, w.name))
            continue;
        std::sort(beside.begin(), beside.end());
        for (int n : beside)
            out << QStringLiteral("%1 %2").arg(w.name).arg(n);
    }
    out.sort();
    return out;
}

} // namespace

class TestSchemaWidths : public QObject {
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
    void noWidthOutsideTheCatalog();
};

void TestSchemaWidths::scan_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("found");
    // The forms the editors and readers once had.
    QTest::newRow("constant named after the column")
        << "constexpr int kRegionNameLength = 30;" << QStringList{"Region 30", "RegionName 30"};
    QTest::newRow("constant named after the table") << "constexpr int kSettingWidth = 50;" << QStringList{"Setting 50"};
    QTest::newRow("check of a member") << "if (rules::CharacterCount(s.shootName) > 50)"
                                       << QStringList{"Name 50", "ShootName 50"};
    QTest::newRow("typing limit of a box") << "LimitTyping(m_txtMemberType, 20);" << QStringList{"MemberType 20"};
    QTest::newRow("name of one word") << "constexpr int kNameSize = 50;" << QStringList{"Name 50"};
    QTest::newRow("message beside its field")
        << "QStringLiteral(\"Shoot Name must be no longer than 50 characters!\"), ShootField::ShootName};"
        << QStringList{"Name 50", "Shoot 50", "ShootName 50"};
    // What is not a width beside its column.
    QTest::newRow("width from the catalog")
        << "SetMaxLength(m_txtRegionName, rules::TextWidth(QStringLiteral(\"Region\"), QStringLiteral(\"RegionName\")));"
        << QStringList{};
    QTest::newRow("prose") << "// A name of at most 50 characters through GetInput" << QStringList{};
    QTest::newRow("keyword, not the column") << "case 15: return QString::number(x, 'g', 15);" << QStringList{};
    QTest::newRow("column numbers") << "Match5, Match8, 0.50, %20" << QStringList{};
    QTest::newRow("longer word") << "QStringList Names(20);" << QStringList{};
    QTest::newRow("table without a word of width") << "placedButton(this, \"cmdAddOrg\", \"Add Org\", 6960, 2520, 1095, 255);"
                                                   << QStringList{};
}

void TestSchemaWidths::scan()
{
    QFETCH(QString, line);
    QFETCH(QStringList, found);
    QCOMPARE(findings(line, widthNames()), found);
}

void TestSchemaWidths::noWidthOutsideTheCatalog()
{
    const QList<WidthName> names = widthNames();
    QVERIFY(names.size() > 50);
    QStringList offending;
    int files = 0;
    QDirIterator it(kSources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(kSources.size() + 1);
        if (relative.startsWith(QLatin1String("db/catalog.")))
            continue;
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        ++files;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            for (const QString& found : findings(lines.at(i), names))
                offending << QStringLiteral("src/%1:%2: %3").arg(relative).arg(i + 1).arg(found);
    }
    QVERIFY(files > 100);
    offending.sort();
    QVERIFY2(offending.isEmpty(), qPrintable(QStringLiteral("a width beside its column's name, outside the catalog "
                                                            "(ask common/columnrules.h):\n") +
                                             offending.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestSchemaWidths)
#include "tst_schemawidths.moc"
