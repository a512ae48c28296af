/*
 * Gives offering tests a real repository on a test database, along with helpers that write and
 * read rows directly through that database. Rows written this way go past the repository and so
 * leave the push count alone, which lets a test set up its data first and then count only what the
 * repository does.
 */
#pragma once

#include "base/utils/future_coroutine.h"
#include "data/local/database_fixture.h"
#include "data/local/schema.h"
#include "features/offerings/data/repositories/offering_repository_impl.h"
#include "support/await_future.h"

#include <QJsonDocument>
#include <QJsonObject>

// A database of its own with the parish configuration "p1", and a repository over it whose
// outbox pushes are counted.
struct OfferingDb {
    // Declared before the repository, which is built on it: members are destroyed in reverse
    // order, so the repository goes first.
    TestDatabase database;
    int pushes = 0;
    std::shared_ptr<offerings::OfferingRepositoryImpl> repository;

    // Pass false to start without the parish row, for cases where no configuration exists.
    explicit OfferingDb(bool withParish = true)
    {
        if (withParish)
            insert(QStringLiteral("parish_configurations"), {{"id", "p1"}, {"name", "Parafia św. Anny"}});
        offerings::OfferingRepositoryImpl::Collaborators collaborators;
        // The lambda holds this object's address, so the fixture must stay where it was built; a
        // copy's repository would still count into the original.
        collaborators.pushOutbox = [this]() -> QFuture<void> {
            ++pushes;
            return async::ready();
        };
        collaborators.pushTimeoutMs = 200;
        repository = std::make_shared<offerings::OfferingRepositoryImpl>(*database, collaborators);
    }

    void insert(const QString &table, const QVariantMap &values)
    {
        // The name must be one that db::schemaTable knows, as its result is dereferenced at once.
        database->run([&](db::Connection &c) { c.insert(db::TableInfo(*db::schemaTable(table), nullptr, {}), values); });
    }
    QList<QVariantMap> rows(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.query(sql, args); });
    }
    QVariant value(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.queryValue(sql, args); });
    }

    // A stored offering row as another computer's pull could have left it.
    void offeringRow(const QString &id, const QString &parish, const QDateTime &date, double amount,
                     const QVariant &category = {}, const QString &method = QStringLiteral("cash"), bool deleted = false)
    {
        insert(QStringLiteral("offerings"), {{"id", id},
                                             {"parish_id", parish},
                                             {"category_id", category},
                                             {"amount", amount},
                                             {"payment_method", method},
                                             {"offering_date", date},
                                             {"is_deleted", deleted ? 1 : 0}});
    }
    void categoryRow(const QString &id, const QString &parish, const QString &name, bool deleted = false)
    {
        insert(QStringLiteral("offering_categories"),
               {{"id", id}, {"parish_id", parish}, {"name", name}, {"is_deleted", deleted ? 1 : 0}});
    }

    // Builds the entity in memory and stores nothing. Fields not set here, the parish among them,
    // keep the entity's defaults.
    static offerings::OfferingEntity offering(const QString &id, const QDateTime &date, double amount = 10)
    {
        offerings::OfferingEntity o;
        o.id = id;
        o.amount = amount;
        o.offeringDate = date;
        o.createdAt = QDateTime::currentDateTimeUtc();
        // Copied rather than read from the clock again, so both stamps are equal.
        o.updatedAt = o.createdAt;
        return o;
    }
};
