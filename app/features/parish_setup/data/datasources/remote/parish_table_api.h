#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class SupabaseClient;

// The backend table access the parish stores go through: reads by parish, upserts with the
// common row preparation (this device's id as updated_by, local-only keys dropped) and deletes
// by id. Failures are thrown as BackendException.
class ParishTableApi {
public:
    virtual ~ParishTableApi() = default;
    // "priests": the parish's rows not marked deleted, in pages of 500 ordered by updated_at
    // and id. "parish_configurations": every row the user may read, in one request; a backend
    // error is tried once more and then, like any failure, gives no rows.
    virtual QFuture<QList<QJsonObject>> select(const QString &table, const QString &parishId = {}) = 0;
    // No conflict target: the primary key.
    virtual QFuture<void> upsert(const QString &table, const QList<QJsonObject> &rows, const QString &onConflict = {}) = 0;
    // Marks the rows deleted on the backend (a tombstone upsert), removing them outright when
    // that is refused.
    virtual QFuture<void> deleteByIds(const QString &table, const QStringList &ids) = 0;
};

// The table access over the backend client.
class SupabaseParishTableApi : public ParishTableApi {
public:
    SupabaseParishTableApi(SupabaseClient &client, std::function<QString()> deviceId);

    QFuture<QList<QJsonObject>> select(const QString &table, const QString &parishId = {}) override;
    QFuture<void> upsert(const QString &table, const QList<QJsonObject> &rows, const QString &onConflict = {}) override;
    QFuture<void> deleteByIds(const QString &table, const QStringList &ids) override;

    // What is sent for one row: markers and local-only keys removed, updated_by set, and for
    // configurations the module map as JSON text and no short name or payment keys.
    QJsonObject prepareRow(const QString &table, const QJsonObject &row) const;

private:
    QPointer<SupabaseClient> m_client;
    std::function<QString()> m_deviceId;
};
