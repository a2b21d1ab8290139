#pragma once
// The words of a PDF file with their boxes, as pdftotext -bbox reads them,
// and long texts made to a length, for the tests that read reports back.
#include "testsupport.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QTest>

namespace vl::test {

// One word and its box in points, from the page's top-left corner.
struct PdfWord {
    QString text;
    double x0, y0, x1, y1;
};

// Every word of every page, in reading order; ligatures ("fl") read as
// their letters and "&apos;" as an apostrophe.
inline QList<PdfWord> pdfWordBoxes(const QString& path)
{
    const QString html = runPdfToText({QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString text =
            m.captured(5).replace(QStringLiteral("&apos;"), QStringLiteral("'")).normalized(QString::NormalizationForm_KC);
        words << PdfWord{text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()};
    }
    return words;
}

// The words on the line of mark (their boxes overlap its height) that stand
// to its left, joined by blanks; each must end more than gap points before
// mark starts, or the test fails.
inline QString wordsLeftOf(const QList<PdfWord>& words, const PdfWord& mark, double gap)
{
    QStringList left;
    for (const PdfWord& w : words) {
        if (w.x0 >= mark.x0 || w.y1 <= mark.y0 || w.y0 >= mark.y1)
            continue;
        left << w.text;
        if (w.x1 + gap >= mark.x0) {
            QTest::qFail(qPrintable(QStringLiteral("\"%1\" ends at %2, \"%3\" starts at %4")
                                        .arg(w.text).arg(w.x1).arg(mark.text).arg(mark.x0)),
                         __FILE__, __LINE__);
            return {};
        }
    }
    return left.join(QLatin1Char(' '));
}

// The text exactly length characters long: the words over and over, never
// ending in a blank.
inline QString textOfLength(const QString& words, int length)
{
    QString out;
    while (out.size() < length)
        out += words + QLatin1Char(' ');
    out = out.left(length);
    if (out.endsWith(QLatin1Char(' ')))
        out[length - 1] = QLatin1Char('x');
    return out;
}

} // namespace vl::test
