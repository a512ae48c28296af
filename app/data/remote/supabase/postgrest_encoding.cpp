/*
 * Turns filter values, conditions and select lists into PostgREST's text syntax, and
 * percent-encodes that text for a URL. A PostgrestCondition is built by a factory, optionally
 * negated, then rendered by toPostgrest() using the quoting helpers below. Quoting and
 * percent-encoding are separate layers: the first protects PostgREST's own grammar, the second the
 * query string, so encoding comes last.
 */
#include "data/remote/supabase/postgrest_encoding.h"

#include <QUrl>

QString postgrestOperatorName(PostgrestOperator op)
{
    switch (op) {
    case PostgrestOperator::Eq: return QStringLiteral("eq");
    case PostgrestOperator::Neq: return QStringLiteral("neq");
    case PostgrestOperator::Gt: return QStringLiteral("gt");
    case PostgrestOperator::Gte: return QStringLiteral("gte");
    case PostgrestOperator::Lt: return QStringLiteral("lt");
    case PostgrestOperator::Lte: return QStringLiteral("lte");
    case PostgrestOperator::Like: return QStringLiteral("like");
    case PostgrestOperator::Ilike: return QStringLiteral("ilike");
    case PostgrestOperator::In: return QStringLiteral("in");
    case PostgrestOperator::Is: return QStringLiteral("is");
    }
    return {};
}

QString postgrestIsKeyword(PostgrestIs value)
{
    switch (value) {
    case PostgrestIs::Null: return QStringLiteral("null");
    case PostgrestIs::True: return QStringLiteral("true");
    case PostgrestIs::False: return QStringLiteral("false");
    }
    return {};
}

PostgrestCondition PostgrestCondition::make(const QString &column, PostgrestOperator op, const PostgrestValue &value)
{
    PostgrestCondition c;
    c.column = column;
    c.op = op;
    c.values = {value.text()};
    return c;
}

// An empty list is accepted and renders as in.().
PostgrestCondition PostgrestCondition::in(const QString &column, const QList<PostgrestValue> &values)
{
    PostgrestCondition c;
    c.column = column;
    c.op = PostgrestOperator::In;
    for (const auto &v : values)
        c.values << v.text();
    return c;
}

// The keyword lives in isValue and `values` stays empty, so code rendering a condition must branch
// on the operator first.
PostgrestCondition PostgrestCondition::is(const QString &column, PostgrestIs v)
{
    PostgrestCondition c;
    c.column = column;
    c.op = PostgrestOperator::Is;
    c.isValue = v;
    return c;
}

// Works on a copy and flips the flag, so negating twice gives the original condition back.
PostgrestCondition PostgrestCondition::negated() const
{
    PostgrestCondition c = *this;
    c.negate = !negate;
    return c;
}

// The negation stands between column and operator: a negated gte on age with 18 gives
// age.not.gte."18". Keywords of `is` stay unquoted, since in quotes they would be read as text.
QString PostgrestCondition::toPostgrest() const
{
    QString s = column + QLatin1Char('.');
    if (negate)
        s += QStringLiteral("not.");
    s += postgrestOperatorName(op) + QLatin1Char('.');
    if (op == PostgrestOperator::Is)
        s += postgrestIsKeyword(isValue);
    else if (op == PostgrestOperator::In)
        s += postgrest::quotedList(values);
    else
        s += postgrest::quote(values.value(0));
    return s;
}

namespace postgrest {

QString quote(const QString &value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar ch : value) {
        // The backslash is escaped as well as the quote; otherwise a value ending in a backslash
        // would escape the closing quote. The value a"b becomes "a\"b".
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += ch;
    }
    out += QLatin1Char('"');
    return out;
}

QString quotedList(const QList<QString> &values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const auto &v : values)
        quoted << quote(v);
    return QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString escapeLikePattern(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        // The text 50%_x becomes 50\%\_x. `*` is included because PostgREST accepts it as an alias
        // of `%`.
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('*'))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

QByteArray encodeQueryComponent(const QString &text)
{
    return QUrl::toPercentEncoding(text, QByteArrayLiteral(",()*:"));
}

QString cleanSelect(const QString &columns)
{
    QString out;
    bool quoted = false;
    for (const QChar ch : columns) {
        // Each double quote toggles the state, so id, "first name" becomes id,"first name": the
        // space after the comma goes, the one inside the quoted identifier stays.
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        if (ch.isSpace() && !quoted)
            continue;
        out += ch;
    }
    return out;
}

} // namespace postgrest
