/*
 * Stands in for the console service by answering from public fields that the test fills. Each
 * asynchronous operation goes through value(), directly or by way of map(), which records the name
 * and arguments and then completes a promise at once or parks its completion under the operation's
 * name. A parked operation completes when release() is called. Whether it succeeds is decided at
 * completion, from operatorSignedIn, the error passed in and the failures map, so those may still
 * change while it waits.
 */
#pragma once

#include "features/superadmin/data/superadmin_service.h"

#include <QFuture>
#include <QMap>
#include <QPromise>
#include <QStringList>

#include <memory>

// The console service without a backend: the test puts the records in, every call is
// recorded, an operation can be made to fail or to wait until the test lets it finish.
class FakeSuperadminService : public SuperadminService {
public:
    FakeSuperadminService() : SuperadminService(nullptr, {}) {}

    // Checked when an operation completes, not when it is called: a refused operation still
    // appears in calls and args.
    bool operatorSignedIn = true;
    bool cacheValid = true;
    QList<SuperadminParishOverview> parishes;
    QList<SuperadminDioceseOverview> dioceses;
    QList<UserAccountEntry> accounts;
    SuperadminFinancialSummary finances;
    SystemTelemetry telemetry{12, QStringLiteral("connected"), true};
    QList<SystemIncidentEntry> incidents;
    QMap<QString, QList<ParishBackupSnapshot>> backups;
    QMap<QString, QList<QJsonObject>> auditLogs;
    std::optional<QJsonObject> configuration;

    QStringList calls;                 // operation names, in order
    QMap<QString, QVariantList> args;  // the last arguments of each operation
    QMap<QString, QString> failures;   // operation → message of a plain failure
    // Read by map(), where an operation without an entry answers with an empty object.
    // purgeExpiredBackups() also looks here, for "count".
    QMap<QString, QJsonObject> answers; // operation → map answer
    // Consulted at the moment of the call, so the name must be in the list before the test
    // triggers the operation.
    QStringList held;                  // operations that wait for release()

    int count(const QString &op) const { return int(calls.count(op)); }

    // Finishes a held operation with its answer, or with a failure when `error` is given.
    void release(const QString &op, const QString &error = {})
    {
        // An operation that isn't waiting is ignored, so releasing twice does nothing the second
        // time.
        auto it = m_pending.find(op);
        if (it == m_pending.end())
            return;
        // Copied out and erased before it runs. Completing the future can start continuations that
        // call the same operation again, and erasing afterwards could then remove the newly parked
        // entry.
        auto finish = it.value();
        m_pending.erase(it);
        finish(error);
    }

    bool isSuperadmin() const override { return operatorSignedIn; }
    void clearParishesCache() override { calls << QStringLiteral("clearParishesCache"); }
    QVariantMap getStatsVerificationStatus() const override { return {{QStringLiteral("isCacheValid"), cacheValid}}; }

    QFuture<QList<SuperadminParishOverview>> getParishesOverview() override { return value("getParishesOverview", {}, parishes); }
    QFuture<QList<SuperadminDioceseOverview>> getDiocesesOverview() override { return value("getDiocesesOverview", {}, dioceses); }
    QFuture<QList<UserAccountEntry>> getUsersDirectory() override { return value("getUsersDirectory", {}, accounts); }
    QFuture<SuperadminFinancialSummary> getFinancialSummary() override { return value("getFinancialSummary", {}, finances); }
    QFuture<SystemTelemetry> getSystemTelemetry() override { return value("getSystemTelemetry", {}, telemetry); }
    QFuture<QList<SystemIncidentEntry>> getParishIncidents(std::optional<QString> parishId) override
    {
        // Without a parish id the full list is returned, and the call is recorded with an empty
        // string as its argument.
        QList<SystemIncidentEntry> list;
        for (const auto &i : incidents)
            if (!parishId || i.parishId == parishId)
                list << i;
        return value("getParishIncidents", {parishId.value_or(QString())}, list);
    }
    QFuture<QList<ParishBackupSnapshot>> getParishBackups(QString parishId) override
    {
        // A parish with no entry gets an empty list, not a failure.
        return value("getParishBackups", {parishId}, backups.value(parishId));
    }
    QFuture<QList<QJsonObject>> getParishAuditLogs(QString parishId) override
    {
        return value("getParishAuditLogs", {parishId}, auditLogs.value(parishId));
    }
    QFuture<std::optional<QJsonObject>> getParishConfiguration(QString parishId) override
    {
        return value("getParishConfiguration", {parishId}, configuration);
    }

    QFuture<void> resolveIncident(QString incidentId) override
    {
        // value() needs a result type it can store, so a bool is carried and then dropped. A
        // failure skips the continuation and reaches the returned future as it is.
        auto f = value("resolveIncident", {incidentId}, true);
        return f.then([](bool) {});
    }
    QFuture<qint64> purgeExpiredBackups() override
    {
        // A missing or non-numeric count gives 0.
        return value("purgeExpiredBackups", {}, qint64(answers.value("purgeExpiredBackups").value("count").toInteger()));
    }
    QFuture<QJsonObject> createAllSnapshots() override { return map("createAllSnapshots", {}); }
    QFuture<QJsonObject> cleanupEmptyParishes() override { return map("cleanupEmptyParishes", {}); }
    QFuture<ParishBackupSnapshot> createParishSnapshot(QString parishId) override
    {
        // The answer is built here and not added to backups, so a later getParishBackups() doesn't
        // list it unless the test puts it there.
        ParishBackupSnapshot s;
        s.id = QStringLiteral("new");
        s.parishId = parishId;
        return value("createParishSnapshot", {parishId}, s);
    }
    QFuture<QJsonObject> restoreParishSnapshot(QString parishId, QString backupId) override
    {
        return map("restoreParishSnapshot", {parishId, backupId});
    }
    QFuture<QJsonObject> unlockParishClaim(QString directoryId) override { return map("unlockParishClaim", {directoryId}); }
    QFuture<QJsonObject> transferParishOwnership(QString parishId, QString email) override
    {
        return map("transferParishOwnership", {parishId, email});
    }
    ParishDetailsEdit lastEdit;
    QFuture<QJsonObject> updateParishDetails(QString parishId, QString name, ParishDetailsEdit fields) override
    {
        // Kept apart from args, which records just the id and the name for this operation.
        lastEdit = fields;
        return map("updateParishDetails", {parishId, name});
    }
    QFuture<QJsonObject> assignParishesToDiocese(QString diocese, QStringList ids) override
    {
        return map("assignParishesToDiocese", {diocese, ids});
    }
    db::JsonObject lastMetadata;
    QFuture<QJsonObject> createManualAccount(QString email, QString password, QString role, QString name,
                                             db::JsonObject metadata) override
    {
        // Kept in its own type, so a test can check the order of the keys as well as their values.
        lastMetadata = metadata;
        return map("createManualAccount", {email, password, role, name});
    }
    QJsonObject lastDump;
    QFuture<QJsonObject> importParishData(QString parishId, QJsonObject dump) override
    {
        // The dump as the caller passed it; args holds only the target parish.
        lastDump = dump;
        return map("importParishData", {parishId});
    }
    QFuture<QJsonObject> exportParishData(QString parishId) override { return map("exportParishData", {parishId}); }

private:
    // Records the call first and settles the outcome later. The result is taken by value, so a
    // held operation answers with the data as it stood at the call, even if the test changes the
    // fields before release().
    template <typename T>
    QFuture<T> value(const char *op, QVariantList arguments, T result)
    {
        const QString name = QString::fromLatin1(op);
        calls << name;
        args.insert(name, arguments);
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        QFuture<T> future = promise->future();
        // QPromise can't be copied but std::function needs a copyable callable, hence the shared
        // pointer. It also keeps the promise alive while the operation is parked.
        auto finish = [promise, result, name, this](const QString &error) {
            // An error given to release() takes precedence over the scripted failure.
            QString failure = error.isEmpty() ? failures.value(name) : error;
            // The operator guard comes first: when signed out, the caller gets the guard's message
            // even if another failure is scripted.
            if (!operatorSignedIn)
                promise->setException(std::make_exception_ptr(SuperadminException(SuperadminService::guardMessage)));
            else if (!failure.isEmpty())
                promise->setException(std::make_exception_ptr(std::runtime_error(failure.toStdString())));
            else
                promise->addResult(result);
            // Needed on all three paths; without it the future would never report that it has
            // finished.
            promise->finish();
        };
        // One call can wait per operation name, since insert() replaces an earlier entry. Release
        // a held operation before triggering it again.
        if (held.contains(name))
            m_pending.insert(name, finish);
        else
            finish({});
        return future;
    }
    QFuture<QJsonObject> map(const char *op, QVariantList arguments)
    {
        return value(op, arguments, answers.value(QString::fromLatin1(op)));
    }

    QMap<QString, std::function<void(const QString &)>> m_pending;
};
