/*
 * Builds a JSON object as growing text: each add writes the key through key() and then the value.
 * The closing brace is appended only by text(), so a line can be read and still be extended.
 */
#include "core/sync/json_line.h"

QString escapeJson(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

void JsonLine::key(const QString &key)
{
    // An empty body marks the first key: a with the text b, then n with 3, give {"a":"b","n":3}.
    m_body += m_body.isEmpty() ? QStringLiteral("{") : QStringLiteral(",");
    m_body += escapeJson(key);
    m_body += QLatin1Char(':');
}

JsonLine &JsonLine::add(const QString &k, const QString &value)
{
    key(k);
    m_body += escapeJson(value);
    return *this;
}

JsonLine &JsonLine::add(const QString &k, qint64 value)
{
    key(k);
    m_body += QString::number(value);
    return *this;
}

JsonLine &JsonLine::add(const QString &k, bool value)
{
    key(k);
    m_body += value ? QStringLiteral("true") : QStringLiteral("false");
    return *this;
}

JsonLine &JsonLine::add(const QString &k, const QStringList &values)
{
    key(k);
    m_body += QLatin1Char('[');
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            m_body += QLatin1Char(',');
        m_body += escapeJson(values[i]);
    }
    m_body += QLatin1Char(']');
    return *this;
}

JsonLine &JsonLine::addJson(const QString &k, const QString &json)
{
    key(k);
    // Goes in unescaped, so the caller must pass one complete, valid JSON value.
    m_body += json;
    return *this;
}
