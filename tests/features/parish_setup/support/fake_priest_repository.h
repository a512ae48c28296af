/*
 * Keeps priests in one list that tests may fill or inspect directly. Each write first logs itself
 * in `calls`, then checks its failure flag and only then touches the list, so a failed write is
 * logged but changes nothing. Reads are neither logged nor made to fail.
 */
#pragma once

#include "base/utils/future_coroutine.h"
#include "features/parish_setup/domain/repositories/priest_repository.h"

#include <stdexcept>

// Priests in memory, in insertion order; each operation can be made to fail.
class FakePriestRepository : public PriestRepository {
public:
    QList<Priest> priests;
    QStringList calls;
    bool failWrites = false;
    bool failDeletes = false;

    QFuture<QList<Priest>> listPriests(const QString &parishId) override
    {
        QList<Priest> out;
        for (const Priest &p : priests)
            if (p.parishId == parishId && !p.isDeleted)
                out << p;
        return async::ready(out);
    }
    QFuture<void> addPriest(const Priest &priest) override
    {
        calls << QStringLiteral("add ") + priest.id;
        if (failWrites)
            return async::failed<void>(std::make_exception_ptr(std::runtime_error("disk full")));
        priests << priest;
        return async::ready();
    }
    QFuture<void> updatePriest(const Priest &priest) override
    {
        // The suffix tells apart an update that leaves the priest as main: `update p1 main`
        // against `update p1`.
        calls << QStringLiteral("update ") + priest.id + (priest.isMain ? QStringLiteral(" main") : QString());
        if (failWrites)
            return async::failed<void>(std::make_exception_ptr(std::runtime_error("disk full")));
        // An unknown id matches nothing, and the update still succeeds without adding a row.
        for (Priest &p : priests)
            if (p.id == priest.id)
                p = priest;
        return async::ready();
    }
    QFuture<void> deletePriest(const QString &id) override
    {
        calls << QStringLiteral("delete ") + id;
        if (failDeletes)
            return async::failed<void>(std::make_exception_ptr(std::runtime_error("database is locked")));
        // The priest stays in `priests` with the flag set; listPriests then leaves him out.
        for (Priest &p : priests)
            if (p.id == id)
                p.isDeleted = true;
        return async::ready();
    }
};
