#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <optional>

// The one-line text form of the parish records: "Type(name: value, …)", absent values as
// "null", texts unquoted.
namespace record_text {

inline QString text(const QString &v) { return v; }
inline QString text(const std::optional<QString> &v) { return v ? *v : QStringLiteral("null"); }
inline QString flag(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

class Fields {
public:
    explicit Fields(QString type) : m_type(std::move(type)) {}
    void add(const char *name, const QString &value) { m_parts << QString::fromLatin1(name) + QStringLiteral(": ") + value; }
    QString result() const { return m_type + QLatin1Char('(') + m_parts.join(QStringLiteral(", ")) + QLatin1Char(')'); }

private:
    QString m_type;
    QStringList m_parts;
};

} // namespace record_text

// Hash of an optional text: none hashes apart from the empty text.
inline size_t qHash(const std::optional<QString> &v, size_t seed = 0)
{
    return v ? qHashMulti(seed, true, *v) : qHashMulti(seed, false);
}
