/*
 * Builds a provider's value: a future of one parish's sorted records, in a shared pointer that
 * also owns the signal links. A change of either parish source invalidates `self`, and releasing
 * the value cuts its links.
 */
#pragma once

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/provider_container.h"
#include "core/sync/async_task.h"
#include "core/utils/act_number_sort_utils.h"
#include "features/sacraments/common/register_parish_follow.h"
#include "features/sacraments/common/register_repository.h"

#include <memory>

namespace register_providers {

// All records of the current parish (else the parish setup's), in act-number order, for
// choosers; empty without a parish or on a failure. Read again when either parish changes.
template <typename T>
std::shared_ptr<QFuture<QList<T>>> allRecordsOfParish(
    ProviderContainer &c, const Provider<QFuture<QList<T>>> &self,
    const std::function<std::shared_ptr<RegisterRepository<T>>(ProviderContainer &)> &repository,
    std::function<QString(const T &)> actNumberOf, std::function<db::DateTime(const T &)> dateOf)
{
    auto &parish = c.watch(currentParishProvider);
    auto &setup = c.watch(parishSetupSourceProvider);
    std::optional<QString> id = registerCurrentParishId(c);
    // A blank setup id is not taken, so it ends in the empty list rather than a query.
    if (!id && setup.parishConfiguration() && !setup.parishConfiguration()->id.isEmpty())
        id = setup.parishConfiguration()->id;
    QFuture<QList<T>> future;
    if (!id) {
        future = async::ready(QList<T>{});
    } else {
        // The accessors are captured by value because the read may finish after this function has
        // returned.
        future = repository(c)->getAll(*id).then([actNumberOf, dateOf](const Result<QList<T>> &r) {
            if (!r)
                return QList<T>{};
            return ActNumberSortUtils::sortList<T>(
                *r, [actNumberOf](const T &x) -> std::optional<QString> { return actNumberOf(x); },
                [dateOf](const T &x) -> std::optional<QDateTime> { return dateOf(x).toQDateTime(); });
        });
    }
    // The links keep bare pointers, so the container and the provider must outlive them.
    ProviderContainer *container = &c;
    const Provider<QFuture<QList<T>>> *provider = &self;
    auto again = [container, provider] { container->invalidate(*provider); };
    const QList<QMetaObject::Connection> links{
        QObject::connect(&parish, &CurrentParishNotifier::stateChanged, &parish, again),
        QObject::connect(&setup, &ParishSetupSource::stateChanged, &setup, again)};
    // The deleter holds the connections: without the disconnect, each rebuilt value would leave
    // its two links behind and later changes would invalidate the provider several times over.
    return std::shared_ptr<QFuture<QList<T>>>(new QFuture<QList<T>>(future), [links](auto *p) {
        for (const auto &link : links)
            QObject::disconnect(link);
        delete p;
    });
}

} // namespace register_providers
