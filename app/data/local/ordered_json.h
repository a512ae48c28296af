#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace db {

class JsonValue;
class JsonObject;
using JsonArray = QList<JsonValue>;

// A JSON value whose objects keep their members in insertion order. QJsonObject sorts its
// keys; the row JSON form and the stored converter texts are defined in column (or map) order.
class JsonValue {
public:
    enum class Type { Null, Bool, Integer, Double, String, Array, Object };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : m_type(Type::Bool), m_bool(b) {}
    JsonValue(int i) : m_type(Type::Integer), m_int(i) {}
    JsonValue(qint64 i) : m_type(Type::Integer), m_int(i) {}
    JsonValue(double d) : m_type(Type::Double), m_double(d) {}
    JsonValue(const QString &s) : m_type(Type::String), m_string(s) {}
    JsonValue(const char *s) : m_type(Type::String), m_string(QString::fromUtf8(s)) {}
    JsonValue(const JsonArray &a);
    JsonValue(const JsonObject &o);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isInteger() const { return m_type == Type::Integer; }
    bool isDouble() const { return m_type == Type::Double; }
    bool isNumber() const { return isInteger() || isDouble(); }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }

    bool toBool() const { return m_bool; }
    qint64 toInteger() const { return m_type == Type::Double ? static_cast<qint64>(m_double) : m_int; }
    double toDouble() const { return m_type == Type::Integer ? static_cast<double>(m_int) : m_double; }
    const QString &toString() const { return m_string; }
    JsonArray toArray() const;
    JsonObject toObject() const;

    // Compact text: no blanks, members in order.
    QByteArray toJson() const;
    QJsonValue toQJsonValue() const;
    static JsonValue fromQJsonValue(const QJsonValue &v);
    // Strict JSON text to a value; on failure nullopt and a reason in `error`.
    static std::optional<JsonValue> parse(QByteArrayView text, QString *error = nullptr);

    bool operator==(const JsonValue &o) const;

private:
    void write(QByteArray &out) const;
    friend class JsonObject;

    Type m_type = Type::Null;
    bool m_bool = false;
    qint64 m_int = 0;
    double m_double = 0;
    QString m_string;
    std::shared_ptr<const JsonArray> m_array;
    std::shared_ptr<const JsonObject> m_object;
};

class JsonObject {
public:
    using Member = std::pair<QString, JsonValue>;

    JsonObject() = default;
    JsonObject(std::initializer_list<Member> members);

    // A new key goes last; an existing key keeps its place and takes the new value.
    void insert(const QString &key, const JsonValue &value);
    bool remove(const QString &key);
    bool contains(const QString &key) const;
    JsonValue value(const QString &key) const;
    QStringList keys() const;
    qsizetype size() const { return m_members.size(); }
    bool isEmpty() const { return m_members.isEmpty(); }
    const QList<Member> &members() const { return m_members; }
    auto begin() const { return m_members.cbegin(); }
    auto end() const { return m_members.cend(); }

    QByteArray toJson() const;
    QJsonObject toQJsonObject() const;

    bool operator==(const JsonObject &o) const { return m_members == o.m_members; }

private:
    friend class JsonValue;
    void write(QByteArray &out) const;
    QList<Member> m_members;
};

} // namespace db
