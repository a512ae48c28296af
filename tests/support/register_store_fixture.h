#pragma once

#include "base/error/exceptions.h"
#include "data/local/database_fixture.h"
#include "data/local/ordered_json.h"

#include <QFuture>
#include <QTest>

// A register's local store over a fresh database, with the readers its tests look through.
template <typename Local>
struct RegisterStoreFixture {
    explicit RegisterStoreFixture(QString tableName) : table(std::move(tableName)) {}

    QString table;
    TestDatabase t;
    Local local{*t};

    QList<QVariantMap> rows(const QString &sql, const QVariantList &args = {})
    {
        return t->run([&](db::Connection &c) { return c.query(sql, args); });
    }
    QVariantMap row(const QString &id)
    {
        const auto found = rows(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE id = ?"), {id});
        return found.isEmpty() ? QVariantMap() : found.first();
    }
    QList<QVariantMap> outbox() { return rows(QStringLiteral("SELECT * FROM sync_outbox ORDER BY rowid")); }
    QList<QVariantMap> audit() { return rows(QStringLiteral("SELECT * FROM audit_logs ORDER BY rowid")); }
    // Waits, and gives the error text of a failed future ("" when it succeeded).
    template <typename T>
    QString errorOf(QFuture<T> f)
    {
        (void)QTest::qWaitFor([&] { return f.isFinished(); }, 30000);
        try {
            f.waitForFinished();
        } catch (const SorviaException &e) {
            return e.message();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

namespace register_store_test {

// The payload of an outbox row as it was written (the writer's markers included).
inline db::JsonObject payloadOf(const QVariantMap &outboxRow)
{
    return db::JsonValue::parse(outboxRow.value(QStringLiteral("payload_json")).toString().toUtf8())->toObject();
}

} // namespace register_store_test
