/*
 * Finds, from a SELECT's text alone, where its select list ends and which tables its top-level
 * FROM clause names, without a full parser. tokenize() splits the text into words, quoted names,
 * string literals and single punctuation characters, drops whitespace and comments, and records
 * each token's start and parenthesis depth. readShape() then looks only at depth-0 tokens. A
 * statement that is not a plain SELECT, or whose FROM clause leads into grouping or a compound,
 * yields an empty shape with fromPos -1.
 */
#include "platform/sqlshape.h"

#include <QList>

namespace vl::sqlmeta {

namespace {

// depth counts the open parentheses around a token, and a parenthesis carries the inner depth: in
// "f(a)" the "(", a and ")" have depth 1, while f has 0.
struct Token {
    enum Type { Word, Quoted, Punct, Literal } type;
    QString text; // unquoted for Quoted
    int start;
    int depth;
};

// Unterminated comments, literals and quoted names run to the end of the text instead of failing;
// literals keep no text, since only their position is used.
QList<Token> tokenize(const QString& sql)
{
    QList<Token> out;
    int depth = 0;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int e = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = e < 0 ? n : e + 2;
        } else if (c == u'\'') {
            const int s = i++;
            while (i < n) {
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.append({Token::Literal, QString(), s, depth});
        } else if (c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const int s = i++;
            QString text;
            while (i < n) {
                if (sql[i] == close) {
                    if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                        text += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += sql[i++];
            }
            out.append({Token::Quoted, text, s, depth});
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'$') {
            const int s = i;
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_' || sql[i] == u'$'))
                ++i;
            out.append({Token::Word, sql.mid(s, i - s), s, depth});
        } else {
            if (c == u'(')
                ++depth;
            out.append({Token::Punct, QString(c), i, depth});
            if (c == u')')
                --depth;
            ++i;
        }
    }
    return out;
}

bool isWord(const Token& t, const char* w)
{
    return t.type == Token::Word && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

// Words that can follow a table name and so must not be taken for a table or its alias.
bool isClauseWord(const Token& t)
{
    static const char* const words[] = {"WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "WINDOW", "UNION", "INTERSECT",
                                        "EXCEPT", "ON", "USING", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER",
                                        "CROSS", "NATURAL", "AS", "INDEXED", "NOT"};
    if (t.type != Token::Word)
        return false;
    for (const char* w : words)
        if (isWord(t, w))
            return true;
    return false;
}

} // namespace

// Only a SELECT at the very start is read, and DISTINCT right after it gives an empty shape. The
// first depth-0 FROM ends the select list, so a FROM inside a subquery in the list is passed over.
SelectShape readShape(const QString& sql)
{
    SelectShape shape;
    const QList<Token> toks = tokenize(sql);
    int i = 0;
    if (i >= toks.size() || !isWord(toks[i], "SELECT") || toks[i].depth != 0)
        return shape;
    ++i;
    if (i < toks.size() && (isWord(toks[i], "DISTINCT")))
        return shape;
    int from = -1;
    for (; i < toks.size(); ++i) {
        if (toks[i].depth == 0 && isWord(toks[i], "FROM")) {
            from = i;
            break;
        }
    }
    if (from < 0)
        return shape;
    // Table references up to the end of the FROM clause.
    bool expectTable = true;
    for (i = from + 1; i < toks.size(); ++i) {
        const Token& t = toks[i];
        if (t.depth != 0)
            continue;
        if (isWord(t, "GROUP") || isWord(t, "UNION") || isWord(t, "INTERSECT") || isWord(t, "EXCEPT") ||
            isWord(t, "HAVING") || isWord(t, "WINDOW"))
            return SelectShape(); // aggregated or compound rows have no single base row
        if (isWord(t, "WHERE") || isWord(t, "ORDER") || isWord(t, "LIMIT"))
            break;
        if (isWord(t, "JOIN") || (t.type == Token::Punct && t.text == u",")) {
            expectTable = true;
            continue;
        }
        if (!expectTable || (t.type != Token::Word && t.type != Token::Quoted) || (t.type == Token::Word && isClauseWord(t)))
            continue;
        expectTable = false;
        QString table = t.text;
        int j = i + 1;
        // For schema.table the part after the dot is the table name, and the qualifier defaults to
        // it rather than to the schema.
        if (j + 1 < toks.size() && toks[j].type == Token::Punct && toks[j].text == u"." &&
            (toks[j + 1].type == Token::Word || toks[j + 1].type == Token::Quoted)) {
            table = toks[j + 1].text; // schema-qualified
            j += 2;
        }
        QString qualifier = table;
        if (j < toks.size() && isWord(toks[j], "AS"))
            ++j;
        if (j < toks.size() && toks[j].depth == 0 &&
            ((toks[j].type == Token::Word && !isClauseWord(toks[j])) || toks[j].type == Token::Quoted))
            qualifier = toks[j].text;
        const QString key = table.toLower();
        // The first mention of a table wins, so a self-join keeps the first alias.
        if (!shape.qual.contains(key))
            shape.qual.insert(key, qualifier);
    }
    // The character offset of FROM in the original text, where the caller can add columns to the
    // end of the select list.
    shape.fromPos = toks[from].start;
    return shape;
}

} // namespace vl::sqlmeta
