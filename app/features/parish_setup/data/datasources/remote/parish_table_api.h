#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "base/providers/provider_container.h"

// The backend table access the parish stores go through: reads by parish, upserts with the
// common row preparation (this device's id as updated_by, local-only keys dropped) and deletes
// by id. Failures are thrown (SupabaseException for the backend's answers).
class ParishTableApi {
public:
    virtual ~ParishTableApi() = default;
    // "priests": the parish's rows not marked deleted. "parish_configurations": every row the
    // user may read; a failure gives no rows.
    virtual QFuture<QList<QJsonObject>> select(const QString &table, const QString &parishId = {}) = 0;
    // No conflict target: the primary key.
    virtual QFuture<void> upsert(const QString &table, const QList<QJsonObject> &rows, const QString &onConflict = {}) = 0;
    // Marks the rows deleted on the backend, removing them outright when that is refused.
    virtual QFuture<void> deleteByIds(const QString &table, const QStringList &ids) = 0;
};

// Over the synchronisation engine's table API of the container (read at every call, so that
// work still running outlives a change of scope).
class PostgrestApi;

class PostgrestParishTableApi : public ParishTableApi {
public:
    explicit PostgrestParishTableApi(ProviderContainer &container) : m_container(&container) {}

    QFuture<QList<QJsonObject>> select(const QString &table, const QString &parishId = {}) override;
    QFuture<void> upsert(const QString &table, const QList<QJsonObject> &rows, const QString &onConflict = {}) override;
    QFuture<void> deleteByIds(const QString &table, const QStringList &ids) override;

private:
    // The table API of the container, or an error once the container is gone.
    PostgrestApi &api() const;

    QPointer<ProviderContainer> m_container;
};
