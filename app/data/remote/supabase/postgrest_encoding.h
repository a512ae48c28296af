#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// A filter value as PostgREST reads it: always text on the wire.
class PostgrestValue {
public:
    PostgrestValue(const QString &text) : m_text(text) {}
    PostgrestValue(const char *text) : m_text(QString::fromUtf8(text)) {}
    PostgrestValue(QLatin1String text) : m_text(text) {}
    PostgrestValue(bool v) : m_text(v ? QStringLiteral("true") : QStringLiteral("false")) {}
    PostgrestValue(int v) : m_text(QString::number(v)) {}
    PostgrestValue(qint64 v) : m_text(QString::number(v)) {}
    PostgrestValue(double v) : m_text(QString::number(v, 'g', QLocale::FloatingPointShortest)) {}
    // Instants go out in UTC with milliseconds and "Z".
    PostgrestValue(const QDateTime &v) : m_text(v.toUTC().toString(Qt::ISODateWithMs)) {}
    PostgrestValue(const QDate &v) : m_text(v.toString(Qt::ISODate)) {}

    const QString &text() const { return m_text; }

private:
    QString m_text;
};

enum class PostgrestOperator { Eq, Neq, Gt, Gte, Lt, Lte, Like, Ilike, In, Is };

// The right side of `is`: PostgREST takes only these keywords.
enum class PostgrestIs { Null, True, False };

QString postgrestOperatorName(PostgrestOperator op);
QString postgrestIsKeyword(PostgrestIs value);

// One condition inside or=(…)/and=(…): every value is double-quoted there, so commas,
// dots, colons, parentheses and quotes in user text stay one literal value.
struct PostgrestCondition {
    QString column;
    PostgrestOperator op = PostgrestOperator::Eq;
    QList<QString> values;   // one value, or the list of `in`
    PostgrestIs isValue = PostgrestIs::Null;
    bool negate = false;

    static PostgrestCondition make(const QString &column, PostgrestOperator op, const PostgrestValue &value);
    static PostgrestCondition eq(const QString &c, const PostgrestValue &v) { return make(c, PostgrestOperator::Eq, v); }
    static PostgrestCondition neq(const QString &c, const PostgrestValue &v) { return make(c, PostgrestOperator::Neq, v); }
    static PostgrestCondition gt(const QString &c, const PostgrestValue &v) { return make(c, PostgrestOperator::Gt, v); }
    static PostgrestCondition gte(const QString &c, const PostgrestValue &v) { return make(c, PostgrestOperator::Gte, v); }
    static PostgrestCondition lt(const QString &c, const PostgrestValue &v) { return make(c, PostgrestOperator::Lt, v); }
    static PostgrestCondition lte(const QString &c, const PostgrestValue &v) { return make(c, PostgrestOperator::Lte, v); }
    static PostgrestCondition like(const QString &c, const QString &pattern) { return make(c, PostgrestOperator::Like, pattern); }
    static PostgrestCondition ilike(const QString &c, const QString &pattern) { return make(c, PostgrestOperator::Ilike, pattern); }
    static PostgrestCondition in(const QString &c, const QList<PostgrestValue> &values);
    static PostgrestCondition is(const QString &c, PostgrestIs v);
    PostgrestCondition negated() const;

    // "name.ilike.\"*x*\"" — the PostgREST text before URL encoding.
    QString toPostgrest() const;
};

namespace postgrest {

// A value inside a PostgREST list, in double quotes with `\` and `"` escaped.
QString quote(const QString &value);
// "(\"a\",\"b\")"
QString quotedList(const QList<QString> &values);

// Escapes the pattern characters of like/ilike (`\`, `%`, `_`, `*`) in user text, so that it
// matches only itself; the caller then adds its own `*` around it.
QString escapeLikePattern(const QString &text);

// Percent-encodes one query key or value: everything but the unreserved characters and the
// PostgREST punctuation ,()*: is encoded, so "&", "=", "+", "#", "%", quotes and non-ASCII
// text can never change the query's structure.
QByteArray encodeQueryComponent(const QString &text);

// Removes whitespace outside double quotes from a select list (as PostgREST expects).
QString cleanSelect(const QString &columns);

} // namespace postgrest
