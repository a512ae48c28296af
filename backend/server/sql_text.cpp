/*
 * Produces the SQL fragments and parameter texts that statements are assembled from. For a write,
 * fromJson gives the text to bind and writeExpression the cast around its placeholder, so the two
 * must agree on the column type. For a read, columnExpression serves both public variants, which
 * differ only in how a timestamptz column comes out.
 */
#include "sql_text.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <cmath>

namespace sql_text {

QString ident(const QString &name)
{
    // The name is quoted but not escaped, so it must hold no quote; the assertion is active only
    // in builds that keep assertions.
    Q_ASSERT(!name.contains('"'));
    return '"' + name + '"';
}

QString isoMillis(qint64 epochMillis)
{
    return QDateTime::fromMSecsSinceEpoch(epochMillis, Qt::UTC).toString(Qt::ISODateWithMs);
}

std::optional<QByteArray> fromJson(ColumnType type, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return std::nullopt;
    case QJsonValue::Bool:
        return value.toBool() ? QByteArray("true") : QByteArray("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Tested before the general number case, which would write the milliseconds as bare
        // digits.
        if (type == ColumnType::Timestamptz || type == ColumnType::Timestamp)
            return isoMillis(qint64(std::floor(d))).toUtf8(); // epoch milliseconds
        if (type == ColumnType::Boolean && (d == 0 || d == 1))
            return d == 1 ? QByteArray("true") : QByteArray("false");
        // Below 9e15 a double holds whole numbers exactly, so 3.0 is written as "3".
        if (std::floor(d) == d && std::fabs(d) < 9e15)
            return QByteArray::number(qint64(d));
        // Seventeen significant digits are enough to read the same double back.
        return QByteArray::number(d, 'g', 17);
    }
    case QJsonValue::String:
        return value.toString().toUtf8();
    case QJsonValue::Array:
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    case QJsonValue::Object:
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }
    return std::nullopt;
}

QString writeExpression(ColumnType type, const QString &placeholder)
{
    if (type == ColumnType::Timestamptz)
        return QStringLiteral("date_trunc('milliseconds', %1::timestamptz)").arg(placeholder);
    return placeholder + QStringLiteral("::") + TableCatalogue::castOf(type);
}

namespace {
QString columnExpression(const ColumnInfo &column, const QString &alias, bool instantsAsText)
{
    const QString ref = alias + '.' + ident(column.name);
    QString expr = ref;
    if (column.type == ColumnType::Timestamptz && instantsAsText)
        expr = QStringLiteral("app.iso(%1)").arg(ref);
    else if (column.type == ColumnType::Timestamp || column.type == ColumnType::Date)
        expr = QStringLiteral("to_json(%1)").arg(ref); // JSON's own form of these, not their text
    // Wrapped last, around any conversion. CASE without ELSE gives NULL to callers who are not
    // operators.
    if (column.operatorOnly)
        expr = QStringLiteral("CASE WHEN (SELECT app.is_operator()) THEN %1 END").arg(expr);
    return expr;
}
} // namespace

QString readExpression(const ColumnInfo &column, const QString &alias)
{
    return columnExpression(column, alias, true);
}

QString answerExpression(const ColumnInfo &column, const QString &alias)
{
    return columnExpression(column, alias, false);
}

} // namespace sql_text
