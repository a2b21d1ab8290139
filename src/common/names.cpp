/*
 * Builds shooters' display names from their parts, either in C++ from stored values or as SQL
 * expressions that a query works out for each row, and replaces apostrophes in names. The three
 * builders treat suffixes differently: FormatName compares them without dots or letter case and
 * shows them as written; GetShooterNameSql tests their first letters and trims the whole result;
 * BuildNameSqlExpression matches the whole suffix and writes it in upper case. The nickname stands
 * in for the first name only in the LN|FS and N|FLS forms, and these are the only forms the SQL
 * builders take.
 */
#include "common/names.h"

#include "platform/apperror.h"
#include "platform/errorlog.h"
#include "platform/messages.h"

namespace vl {

namespace {
constexpr const char* kUnit = "modVorlane";
}

namespace {

constexpr int kInvalidUseOfNull = 94;

// Leading and trailing blanks only: tabs and other white space stay.
QString trimBlanks(const QString& s)
{
    // "\tAnn " gives "\tAnn": only the space character is removed.
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

bool missing(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

QString trimmedPart(const QVariant& v)
{
    if (missing(v))
        return {};
    const QString s = v.toString();
    return s.isEmpty() ? QString() : trimBlanks(s);
}

// The suffix shown by the formatter: only the generational suffixes, compared
// without dots and letter case, and shown as the user wrote them.
QString shownSuffix(const QString& trimmed)
{
    QString bare = trimmed;
    // "Jr." and "jr" both match JR and are shown as typed; "Esq." and "VI" give empty text.
    bare.remove(QLatin1Char('.'));
    bare = bare.toUpper();
    static const QStringList kept = {QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV"),
                                     QStringLiteral("V"),  QStringLiteral("JR"),  QStringLiteral("SR")};
    return kept.contains(bare) ? trimmed : QString();
}

// Database side: the nickname when it has more than blanks, else the first
// name; either as stored. Null joins as empty text.
QString nameChoiceSql(const QString& prefix)
{
    // The nickname is trimmed only for the test; the value chosen is returned as stored, leading
    // blanks included.
    return QStringLiteral("(CASE WHEN length(trim(ifnull(%1NickName, ''))) <> 0 THEN %1NickName "
                          "ELSE ifnull(%1FirstName, '') END)")
        .arg(prefix);
}

} // namespace

QString FormatName(const QVariant& firstName, const QVariant& middleName, const QVariant& lastName,
                   const QVariant& suffix, const QVariant& nickName, const QString& formatCode)
{
    const QString first = trimmedPart(firstName);
    const QString middle = trimmedPart(middleName);
    const QString last = trimmedPart(lastName);
    const QString suf = shownSuffix(trimmedPart(suffix));
    // The nickname is not trimmed, and any non-empty one, even one of blanks only, takes the first
    // name's place in LN|FS and N|FLS.
    const QString nick = missing(nickName) ? QString() : nickName.toString();
    const QString nickOrFirst = nick.size() > 0 ? nick : first;
    const QString comma = QStringLiteral(", ");
    const QChar sp = QLatin1Char(' ');

    // Empty parts keep their separators: "Smith" and "John" with no middle name or suffix give
    // "Smith, John  " in LFMS, with two blanks at the end.
    if (formatCode == QLatin1String("LFMS"))
        return last + comma + first + sp + middle + sp + suf;
    if (formatCode == QLatin1String("FMLS"))
        return first + sp + middle + sp + last + sp + suf;
    if (formatCode == QLatin1String("FL"))
        return first + sp + last;
    if (formatCode == QLatin1String("LF"))
        return last + comma + first;
    if (formatCode == QLatin1String("LFNMS"))
        return last + comma + first + sp + nick + sp + middle + sp + suf;
    if (formatCode == QLatin1String("FNMLS"))
        return first + sp + nick + sp + middle + sp + last + sp + suf;
    if (formatCode == QLatin1String("FNL"))
        return first + sp + nick + sp + last;
    if (formatCode == QLatin1String("LFN"))
        return last + comma + first + sp + nick;
    if (formatCode == QLatin1String("LN|FS"))
        return last + comma + nickOrFirst + sp + suf;
    if (formatCode == QLatin1String("N|FLS"))
        return nickOrFirst + sp + last + sp + suf;

    // An unknown code shows a warning box on every call and returns empty text.
    ShowWarning(QStringLiteral("Error in function FormatName - Invalid Spec"), QStringLiteral("Programming Error"));
    return QString();
}

QString GetShooterNameSql(const QString& formatCode)
{
    QString result;
    Trap(kUnit, "GetShooterNameSql", [&] {
        const QString name = nameChoiceSql(QString());
        // Any suffix that begins like a generational one, shown as stored.
        const QString suffix = QStringLiteral(
            "(CASE WHEN upper(substr(trim(Suffix), 1, 2)) IN ('JR', 'SR', 'II', 'IV') "
            "OR upper(substr(trim(Suffix), 1, 3)) = 'III' "
            "OR upper(substr(trim(Suffix), 1, 1)) = 'V' THEN Suffix ELSE '' END)");
        const QString last = QStringLiteral("ifnull(LastName, '')");
        // The result is a select-list item named ShooterName; the outer trim removes the blank
        // left before an empty suffix, and any other code leaves the result empty.
        if (formatCode == QLatin1String("LN|FS"))
            result = QStringLiteral("trim(%1 || ', ' || %2 || ' ' || %3) AS ShooterName").arg(last, name, suffix);
        else if (formatCode == QLatin1String("N|FLS"))
            result = QStringLiteral("trim(%1 || ' ' || %2 || ' ' || %3) AS ShooterName").arg(name, last, suffix);
    });
    return result;
}

QString BuildNameSqlExpression(const QString& tableAlias, const QString& columnAlias, const QString& formatCode)
{
    // The code is upper-cased, so "ln|fs" works; both aliases are pasted in as written and must be
    // usable in SQL.
    const QString code = formatCode.toUpper();
    const QString p = tableAlias + QLatin1Char('.');
    const QString name = nameChoiceSql(p);
    // Only the whole suffix, compared without regard to letter case, and
    // written in upper case.
    QString suffix = QStringLiteral("(CASE");
    // "V" is not in this list, and a suffix with a dot or blanks, such as "Jr.", equals no entry
    // and gives ''.
    for (const char* s : {"II", "III", "IV", "JR", "SR"})
        suffix += QStringLiteral(" WHEN %1Suffix = '%2' COLLATE NOCASE THEN '%2'").arg(p, QLatin1String(s));
    suffix += QStringLiteral(" ELSE '' END)");
    const QString last = QStringLiteral("ifnull(%1LastName, '')").arg(p);
    // Nothing trims here, so an empty suffix leaves a blank at the end of the column value; an
    // unknown code gives empty text with no warning.
    if (code == QLatin1String("N|FLS"))
        return QStringLiteral("%1 || ' ' || %2 || ' ' || %3 AS %4").arg(name, last, suffix, columnAlias);
    if (code == QLatin1String("LN|FS"))
        return QStringLiteral("%1 || ', ' || %2 || ' ' || %3 AS %4").arg(last, name, suffix, columnAlias);
    return QString();
}

QString ReplaceApostrophe(const QVariant& text)
{
    QString result;
    Trap(kUnit, "ReplaceApostrophe", [&] {
        // A NULL or invalid value raises inside Trap, so the caller gets empty text; otherwise
        // every straight apostrophe becomes a right single quotation mark, so "O'Neil" gets the
        // typographic form.
        if (missing(text))
            raise(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
        QString s = text.toString();
        s.replace(QLatin1Char('\''), QChar(0x2019));
        result = s;
    });
    return result;
}

} // namespace vl
