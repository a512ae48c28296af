/*
 * Gives the intention tests a database, direct SQL access beside the repository, and control over
 * its outbox push. Tests can write rows straight into tables, act through the repository or a
 * scheduler on the same database, and then check rows and queued payloads. The push is replaced by
 * a lambda that refers back to this object, so a fixture must stay where it was built and outlive
 * work that may still push.
 */
#pragma once

#include "base/utils/future_coroutine.h"
#include "data/local/database_fixture.h"
#include "data/local/schema.h"
#include "features/intentions/data/repositories/intention_repository_impl.h"
#include "support/await_future.h"

#include <QJsonDocument>
#include <QJsonObject>

// A database of its own with the parish "p1", and a repository over it whose outbox pushes
// are counted (or left hanging).
struct IntentionDb {
    TestDatabase database;
    int pushes = 0;
    // Looked at on every push, so a test can switch it between two saves.
    bool hangPushes = false;
    std::shared_ptr<intentions::IntentionRepositoryImpl> repository;

    explicit IntentionDb(bool withParish = true)
    {
        if (withParish)
            insert(QStringLiteral("parishes"), {{"id", "p1"}, {"name", "Parafia"}, {"city", "Kraków"}, {"postal_code", "30-001"}});
        intentions::IntentionRepositoryImpl::Collaborators collaborators;
        collaborators.pushOutbox = [this]() -> QFuture<void> {
            ++pushes;
            if (hangPushes) {
                auto promise = std::make_shared<QPromise<void>>();
                promise->start();
                // Kept because destroying an unfinished QPromise cancels and finishes its future,
                // which would end the hang.
                m_hanging << promise;
                return promise->future();
            }
            return async::ready();
        };
        collaborators.pushTimeoutMs = 200;
        repository = std::make_shared<intentions::IntentionRepositoryImpl>(*database, collaborators);
    }

    // A row with the table's client defaults for what `values` leaves out.
    void insert(const QString &table, const QVariantMap &values)
    {
        // The table has to be one the schema knows, since the lookup is dereferenced unchecked.
        database->run([&](db::Connection &c) { c.insert(db::TableInfo(*db::schemaTable(table), nullptr, {}), values); });
    }
    void exec(const QString &sql, const QVariantList &args = {})
    {
        database->run([&](db::Connection &c) { c.execute(sql, args); });
    }
    QList<QVariantMap> rows(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.query(sql, args); });
    }
    QVariant value(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.queryValue(sql, args); });
    }
    // A payload that does not parse as a JSON object comes back as an empty object.
    QJsonObject outboxPayload(const QString &id)
    {
        return QJsonDocument::fromJson(
                   value(QStringLiteral("SELECT payload_json FROM sync_outbox WHERE record_id = ?"), {id}).toString().toUtf8())
            .object();
    }

    // Builds the value without storing it. The date is local midnight, and an empty time leaves
    // the optional unset.
    static intentions::Intention intention(const QString &id, const QDate &day, const QString &time = {},
                                           const QString &parish = QStringLiteral("p1"))
    {
        intentions::Intention i;
        i.id = id;
        i.parishId = parish;
        i.intentionDate = QDateTime(day, QTime(0, 0));
        if (!time.isEmpty())
            i.time = time;
        i.description = QStringLiteral("Intencja ") + id;
        i.orderedBy = QStringLiteral("Rodzina");
        i.amount = 50;
        i.createdAt = QDateTime::currentDateTime();
        i.updatedAt = i.createdAt;
        return i;
    }

private:
    // Declared last and so destroyed first: hanging futures are cancelled before the repository
    // and database members go.
    QList<std::shared_ptr<QPromise<void>>> m_hanging;
};
