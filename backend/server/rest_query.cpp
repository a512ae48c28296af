/*
 * Turns the text of select, filter, logic and order parameters into node trees and term lists,
 * without touching the database. A column filter goes straight to parseOperation; an or/and key
 * enters parseLogicList, which hands its items to parseLogicItem, and that leads either to a
 * nested list or to parseOperation. splitTopLevel cuts lists apart with quotes and escapes still
 * in place and unquote decodes the single values afterwards, so that order must hold. No mutable
 * state is shared, and the first error ends a parse with a QueryParseError instead of a partial
 * result.
 */
#include "rest_query.h"

namespace {
const QStringList kOperators{"eq", "neq", "gt", "gte", "lt", "lte", "like", "ilike", "is", "in"};

QueryParseError failure(const QString &message, const QString &details = {})
{
    return QueryParseError{message, details};
}

// Splits at commas outside parentheses and quotes.
std::expected<QStringList, QueryParseError> splitTopLevel(const QString &text)
{
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (quoted) {
            current.append(c);
            // The escaped character is copied unseen, so \" does not end the quoted stretch.
            // Backslashes and quotes stay in the part because unquote needs them.
            if (c == '\\' && i + 1 < text.size())
                current.append(text[++i]);
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // Checked at each step, not just at the end: "a)(b" finishes at depth 0 and would
            // otherwise pass.
            if (--depth < 0)
                return std::unexpected(failure("unbalanced parentheses", text));
        } else if (c == ',' && depth == 0) {
            parts.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    if (quoted || depth != 0)
        return std::unexpected(failure("unbalanced parentheses or quotes", text));
    // The last part has no comma after it. Empty text therefore gives one empty part, never an
    // empty list, and "a," gives "a" and "".
    parts.append(current);
    return parts;
}

// Reads one value of a list: a quoted string (\" and \\ escape) or bare text.
std::expected<QString, QueryParseError> unquote(const QString &raw)
{
    QString text = raw;
    if (!text.startsWith('"'))
        return text;
    // The size test is for a lone quote, which is both the first and the last character.
    if (text.size() < 2 || !text.endsWith('"'))
        return std::unexpected(failure("unterminated quoted value", raw));
    QString out;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        QChar c = text[i];
        if (c == '\\') {
            // The character after this backslash would be the closing quote itself, as in "a\", so
            // there is nothing left to escape.
            if (i + 1 >= text.size() - 1)
                return std::unexpected(failure("dangling escape in quoted value", raw));
            out.append(text[++i]);
        } else if (c == '"') {
            return std::unexpected(failure("unexpected quote inside value", raw));
        } else {
            out.append(c);
        }
    }
    return out;
}

// Checks form only, not whether the column or relation exists. Letters and digits of any script
// pass, also in first place; dots, spaces, quotes and parentheses do not. The length counts UTF-16
// units.
bool isName(const QString &name)
{
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == '_'))
            return false;
    return true;
}

// "op.value" or "not.op.value" applied to column; inList: the value came from inside or=(…).
std::expected<FilterNode, QueryParseError> parseOperation(const QString &column, QString expression, bool inList)
{
    FilterNode node;
    // Stored as given: parseLogicItem has checked the name by now, parseColumnFilter leaves that
    // to its caller.
    node.column = column;
    // Stripped once only: "not.not.eq.1" leaves "not" as the operator, which is unknown.
    if (expression.startsWith(QLatin1String("not."))) {
        node.negated = true;
        expression = expression.mid(4);
    }
    // Only the first dot separates, so "eq.1.5" gives operator "eq" and value "1.5".
    qsizetype dot = expression.indexOf('.');
    if (dot < 0)
        return std::unexpected(failure("failed to parse filter (" + expression + ")", "missing operator"));
    node.op = expression.left(dot);
    const QString value = expression.mid(dot + 1);
    if (!kOperators.contains(node.op))
        return std::unexpected(failure("failed to parse filter (" + node.op + ")", "unknown operator"));
    if (node.op == QLatin1String("in")) {
        if (!value.startsWith('(') || !value.endsWith(')'))
            return std::unexpected(failure("failed to parse filter (in)", "expected a list in parentheses"));
        const QString inner = value.mid(1, value.size() - 2);
        // splitTopLevel would turn empty text into one empty item. With this test "in.()" succeeds
        // with no values, and whoever reads the node must cope with an empty list.
        if (!inner.isEmpty()) {
            auto items = splitTopLevel(inner);
            if (!items)
                return std::unexpected(items.error());
            for (const QString &item : *items) {
                // Balanced bare parentheses get through splitTopLevel, so they are refused here.
                // In (1,"a(b)") the quoted item is fine and becomes a(b).
                if (!item.startsWith('"') && (item.contains('(') || item.contains(')')))
                    return std::unexpected(failure("failed to parse filter (in)", "parentheses need quotes"));
                auto v = unquote(item);
                if (!v)
                    return std::unexpected(v.error());
                node.values.append(*v);
            }
        }
        return node;
    }
    if (inList) {
        // The item was split with its quotes on, so name.eq."a,b" arrives whole and yields a,b
        // here. Outside a logic list quotes are ordinary characters and stay in the value.
        auto v = unquote(value);
        if (!v)
            return std::unexpected(v.error());
        if (!value.startsWith('"') && (value.contains('(') || value.contains(')')))
            return std::unexpected(failure("failed to parse logic tree", "parentheses in a value need quotes"));
        node.value = *v;
    } else {
        node.value = value;
    }
    if (node.op == QLatin1String("is")) {
        const QString v = node.value.toLower();
        if (v != QLatin1String("null") && v != QLatin1String("true") && v != QLatin1String("false")
            && v != QLatin1String("unknown"))
            return std::unexpected(failure("failed to parse filter (is)", "expected null, true, false or unknown"));
        // Kept in lower case, so readers of the node compare against four spellings only.
        node.value = v;
    }
    return node;
}

// Declared ahead because it and parseLogicList call each other.
std::expected<FilterNode, QueryParseError> parseLogicItem(QString item, int depth);

std::expected<FilterNode, QueryParseError> parseLogicList(FilterNode::Kind kind, bool negated, const QString &body,
                                                          int depth)
{
    // The outermost list has depth 0 and each nested one adds 1, so nine lists inside one another
    // pass and the tenth is refused. This bounds the recursion on request text.
    if (depth > 8)
        return std::unexpected(failure("failed to parse logic tree", "nested too deeply"));
    if (!body.startsWith('(') || !body.endsWith(')'))
        return std::unexpected(failure("failed to parse logic tree", "expected a list in parentheses"));
    auto items = splitTopLevel(body.mid(1, body.size() - 2));
    if (!items)
        return std::unexpected(items.error());
    FilterNode node;
    node.kind = kind;
    node.negated = negated;
    for (const QString &item : *items) {
        // Items are not trimmed: in "(a.eq.1, b.eq.2)" the second column would be " b", which
        // isName refuses. An empty item, as after a trailing comma, fails as well for want of a
        // dot.
        auto child = parseLogicItem(item, depth + 1);
        if (!child)
            return std::unexpected(child.error());
        node.children.push_back(std::move(*child));
    }
    if (node.children.empty())
        return std::unexpected(failure("failed to parse logic tree", "empty list"));
    return node;
}

std::expected<FilterNode, QueryParseError> parseLogicItem(QString item, int depth)
{
    bool negated = false;
    // Only a list takes "not." in front. A single condition is negated after its column, as in
    // a.not.eq.1, which parseOperation handles.
    if (item.startsWith(QLatin1String("not.and(")) || item.startsWith(QLatin1String("not.or("))) {
        negated = true;
        item = item.mid(4);
    }
    // The parenthesis is part of the test, so a column named "and" still works in and.eq.1. mid(3)
    // keeps that parenthesis because parseLogicList expects it.
    if (item.startsWith(QLatin1String("and(")))
        return parseLogicList(FilterNode::Kind::And, negated, item.mid(3), depth);
    if (item.startsWith(QLatin1String("or(")))
        return parseLogicList(FilterNode::Kind::Or, negated, item.mid(2), depth);
    qsizetype dot = item.indexOf('.');
    if (dot <= 0)
        return std::unexpected(failure("failed to parse logic tree", item));
    const QString column = item.left(dot);
    if (!isName(column))
        return std::unexpected(failure("failed to parse logic tree", "invalid column name"));
    return parseOperation(column, item.mid(dot + 1), true);
}
} // namespace

namespace rest_query {

bool isLogicKey(const QString &key)
{
    return key == QLatin1String("or") || key == QLatin1String("and") || key == QLatin1String("not.or")
        || key == QLatin1String("not.and");
}

// depth 0: the table's own items; depth 1: the items of one embedded relation, which may
// not embed again. The check comes before any recursion, so nesting costs nothing.
static std::expected<std::vector<SelectNode>, QueryParseError> parseSelectLevel(const QString &text, int depth)
{
    std::vector<SelectNode> nodes;
    auto items = splitTopLevel(text);
    if (!items)
        return std::unexpected(items.error());
    for (QString item : *items) {
        item = item.trimmed();
        SelectNode node;
        if (item == QLatin1String("*")) {
            node.star = true;
        } else if (qsizetype open = item.indexOf('('); open > 0) {
            // For "id,author(name,*)" the second item gives relation "author" with the children
            // "name" and the star. Empty parentheses fail, since their one empty item is not a
            // name.
            if (!item.endsWith(')'))
                return std::unexpected(failure("failed to parse select parameter (" + text + ")"));
            node.relation = item.left(open).trimmed();
            if (!isName(node.relation))
                return std::unexpected(failure("failed to parse select parameter (" + text + ")"));
            const QString inner = item.mid(open + 1, item.size() - open - 2);
            if (depth > 0 || inner.contains('('))
                return std::unexpected(failure("failed to parse select parameter (" + text + ")",
                                               "only one level of embedding"));
            auto children = parseSelectLevel(inner, depth + 1);
            if (!children)
                return std::unexpected(children.error());
            node.children = std::move(*children);
        } else if (isName(item)) {
            node.column = item;
        } else {
            return std::unexpected(failure("failed to parse select parameter (" + text + ")"));
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

std::expected<std::vector<SelectNode>, QueryParseError> parseSelect(const QString &text)
{
    // Tested before any splitting, so the work on one select is bounded.
    if (text.size() > kMaxSelectLength)
        return std::unexpected(failure("failed to parse select parameter", "select is too long"));
    return parseSelectLevel(text, 0);
}

std::expected<FilterNode, QueryParseError> parseColumnFilter(const QString &column, const QString &expression)
{
    return parseOperation(column, expression, false);
}

std::expected<FilterNode, QueryParseError> parseLogicFilter(const QString &key, const QString &expression)
{
    // Expects a key that isLogicKey accepts; any word other than "and" would be read as "or".
    const bool negated = key.startsWith(QLatin1String("not."));
    const QString word = negated ? key.mid(4) : key;
    return parseLogicList(word == QLatin1String("and") ? FilterNode::Kind::And : FilterNode::Kind::Or, negated,
                          expression, 0);
}

std::expected<std::vector<OrderTerm>, QueryParseError> parseOrder(const QString &text)
{
    std::vector<OrderTerm> terms;
    // A plain split is enough, as names and modifiers contain no quotes or parentheses. Empty text
    // gives one empty name and fails.
    for (const QString &item : text.split(',')) {
        const QStringList parts = item.trimmed().split('.');
        OrderTerm term;
        term.column = parts.value(0);
        if (!isName(term.column))
            return std::unexpected(failure("failed to parse order (" + text + ")"));
        // Modifiers may come in any order and the last of a kind wins: "a.asc.desc" sorts
        // descending. Without a nulls modifier the term keeps its default.
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString &p = parts[i];
            if (p == QLatin1String("asc"))
                term.descending = false;
            else if (p == QLatin1String("desc"))
                term.descending = true;
            else if (p == QLatin1String("nullsfirst"))
                term.nulls = OrderTerm::Nulls::First;
            else if (p == QLatin1String("nullslast"))
                term.nulls = OrderTerm::Nulls::Last;
            else
                return std::unexpected(failure("failed to parse order (" + text + ")"));
        }
        terms.push_back(term);
    }
    return terms;
}

// Turns * into the LIKE wildcard %, so "ab*" becomes "ab%". Characters % and _ pass unchanged and
// still act as wildcards unless escaped. The parsers above do not call this; they leave the
// pattern as received in node.value.
QString likePattern(const QString &pattern)
{
    // "\" escapes the next character for LIKE as well, so "\*" stays a literal star.
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        if (c == '\\') {
            out.append(c);
            if (i + 1 < pattern.size())
                out.append(pattern[++i]);
            else
                out.append('\\');
        } else if (c == '*') {
            out.append('%');
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace rest_query
