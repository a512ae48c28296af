#pragma once

#include "base/providers/provider_container.h"
#include "base/async/future_utils.h"
#include "features/sacraments/common/register_act_order.h"
#include "features/sacraments/common/register_descriptor.h"
#include "features/sacraments/common/register_repository.h"

#include <QFuture>

#include <functional>
#include <memory>
#include <optional>

namespace register_providers {

// The id of the current parish, else of the parish setup's configuration; none without one.
std::optional<QString> parishIdOrSetup(ProviderContainer &container);

// Watches the current parish and the parish setup: `again` (the provider's own invalidation)
// runs when either changes. The returned links are cut when the value is dropped.
std::shared_ptr<QList<QMetaObject::Connection>> remakeOnParishChange(ProviderContainer &container,
                                                                     std::function<void()> again);

// A sorted copy in the register lists' act-number order (the lists, the books and every
// printout of a whole register share it).
template <typename T, typename Row>
QList<T> inActNumberOrder(const QList<T> &records, const RegisterDescriptor<T, Row> &d)
{
    const std::vector<qsizetype> order = register_order::actOrder(
        records.size(), [&](qsizetype i) { return d.actNumberOf(records.at(i)); },
        [&](qsizetype i) { return d.dateOf(records.at(i)); });
    QList<T> sorted;
    sorted.reserve(records.size());
    for (const qsizetype i : order)
        sorted.append(records.at(i));
    return sorted;
}

// The records of a parish read once, in act-number order; empty on a failure.
template <typename T, typename Row>
QFuture<QList<T>> allInActNumberOrder(std::shared_ptr<RegisterRepository<T>> repository,
                                      const RegisterDescriptor<T, Row> &d, const QString &parishId)
{
    const RegisterDescriptor<T, Row> *desc = &d;
    return finishedHere(repository->getAll(parishId)).then([desc](const Result<QList<T>> &r) {
        if (!r)
            return QList<T>{};
        return inActNumberOrder(*r, *desc);
    });
}

} // namespace register_providers
