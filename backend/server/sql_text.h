#pragma once

#include "pg_client.h"
#include "table_catalogue.h"

#include <QJsonValue>
#include <QString>
#include <optional>

// Building blocks of the statements the gateway sends. Names used here always come from the
// catalogue; request values only ever travel as bound parameters.
namespace sql_text {

// A double-quoted identifier (catalogue names hold only letters, digits and "_").
QString ident(const QString &name);

// "$n" placeholders over a growing parameter list.
class Params {
public:
    QString add(std::optional<QByteArray> value)
    {
        m_values.append(std::move(value));
        return QStringLiteral("$%1").arg(m_values.size());
    }
    const PgParams &values() const { return m_values; }

private:
    PgParams m_values;
};

// A JSON value as the text a column of that type reads (null stays SQL NULL).
std::optional<QByteArray> fromJson(ColumnType type, const QJsonValue &value);
// The expression that writes a parameter into a column of that type.
QString writeExpression(ColumnType type, const QString &placeholder);
// The expression a column is read through when PostgreSQL writes the JSON (instants as "…Z",
// operator-only columns hidden).
QString readExpression(const ColumnInfo &column, const QString &alias);
// The same for an answer the gateway writes (page_json): instants stay timestamptz, which the
// writer puts in the "…Z" form itself.
QString answerExpression(const ColumnInfo &column, const QString &alias);
// An UTC instant, milliseconds, "Z".
QString isoMillis(qint64 epochMillis);

} // namespace sql_text
