#pragma once

#include <QString>
#include <QStringList>

// One diagnostic line as a compact JSON object whose keys keep the order they were added in.
// Every text is escaped, so the line stays valid JSON whatever an error message carries.
class JsonLine {
public:
    JsonLine(const QString &firstKey, const QString &value) { add(firstKey, value); }

    JsonLine &add(const QString &key, const QString &value);
    JsonLine &add(const QString &key, const char *value) { return add(key, QString::fromUtf8(value)); }
    JsonLine &add(const QString &key, qint64 value);
    JsonLine &add(const QString &key, int value) { return add(key, qint64(value)); }
    JsonLine &add(const QString &key, bool value);
    JsonLine &add(const QString &key, const QStringList &values);
    // A value that already is JSON text.
    JsonLine &addJson(const QString &key, const QString &json);

    QString text() const { return m_body + QLatin1Char('}'); }
    operator QString() const { return text(); }

private:
    void key(const QString &key);
    QString m_body;
};

// The text as a JSON string literal: quotes, backslash, line feed, carriage return and tab as
// their two-character escapes, every other control character as \u00XX.
QString escapeJson(const QString &text);
