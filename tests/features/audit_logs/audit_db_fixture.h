/*
 * Each call to log adds one journal row and waits for nothing else, so a test can shape ids, times
 * and JSON texts exactly; rows and value then read the tables back with plain SQL on the same
 * database.
 */
#pragma once

#include "data/local/database_fixture.h"
#include "support/await_future.h"

#include <QDateTime>

// A journal on a real database file, written row by row as the tests need it.
struct AuditDb : TestDatabase {
    void log(const QString &id, const QString &parish, const QString &table, const QString &action,
             const QDateTime &at, const std::optional<QString> &recordId = std::nullopt,
             const std::optional<QString> &oldValues = std::nullopt,
             const std::optional<QString> &newValues = std::nullopt, const std::optional<QString> &email = std::nullopt,
             const std::optional<QString> &metadata = std::nullopt, const QString &user = QStringLiteral("u1"))
    {
        // insert takes user, action, table, while log takes table before action, so the two swap
        // places here. Left out optionals stay nullopt.
        auto row = db::AuditLogsCompanion::insert(id, parish, user, action, table, db::DateTime(at));
        row.recordId = recordId;
        row.oldValues = oldValues;
        row.newValues = newValues;
        row.userEmail = email;
        row.metadata = metadata;
        database->run([&](db::Connection &c) { c.insert(database->auditLogs(), row); });
    }

    QList<QVariantMap> rows(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.query(sql, args); });
    }
    QVariant value(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.queryValue(sql, args); });
    }
};

// A moment in March 2024, in local time because the day filters and shown dates are checked by
// local day.
inline QDateTime localAt(int day, int h, int m = 0, int s = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(h, m, s), Qt::LocalTime);
}
