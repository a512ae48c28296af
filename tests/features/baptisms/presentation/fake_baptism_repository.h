/*
 * Keeps baptism acts in a list and stands in for the register's store in tests. The ordinary
 * writes share one path that logs the call, checks for a refusal, changes the list and then tells
 * the watchers. Reads and watchers get their acts through one filter by parish that leaves out
 * deleted ones. The futures are already finished when returned, so a caller never waits for the
 * store itself.
 */
#pragma once

#include "base/async/async_task.h"
#include "features/baptisms/domain/repositories/baptism_repository.h"

#include <QHash>
#include <QObject>

// Baptisms in memory. Watchers hear every change at once; writes can be refused with a
// message, as the store refuses them.
class FakeBaptismRepository : public baptisms::BaptismRepository {
public:
    QList<baptisms::Baptism> records;
    // Holds one entry for each write call, in order, such as "update b1". A refused write is
    // logged too, so an empty list means that no write was even tried.
    QStringList calls;
    // Set, it makes write() fail with this text and leave the records alone; reset it to let
    // writes through again.
    std::optional<QString> refuseWrites; // the store's message

    // Destroying the subscription removes its sink. The pointer to the repository is a bare one,
    // so the repository must outlive its subscriptions.
    struct Sub : RegisterSubscription {
        FakeBaptismRepository *repo;
        int id;
        ~Sub() override { repo->m_sinks.remove(id); }
    };

    RegisterSubscriptionPtr watch(const QString &parishId, ListSink sink) override
    {
        const int id = ++m_next;
        m_sinks.insert(id, {parishId, sink});
        // The sink runs before watch() returns, so whatever it touches must be ready before the
        // call.
        sink(of(parishId));
        auto sub = std::make_unique<Sub>();
        sub->repo = this;
        sub->id = id;
        return sub;
    }
    QFuture<Result<QList<baptisms::Baptism>>> getAll(const QString &parishId) override { return async::ready(of(parishId)); }
    QFuture<Result<baptisms::Baptism>> getById(const QString &id) override
    {
        // An act marked as deleted is still found here, unlike in the lists.
        for (const auto &b : std::as_const(records))
            if (b.id == id)
                return async::ready(Result<baptisms::Baptism>(b));
        return async::ready(Result<baptisms::Baptism>(fail(Failure(FailureKind::CacheFailure, "Baptism not found"))));
    }
    QFuture<Result<Unit>> add(const baptisms::Baptism &b) override { return write("add " + b.id, [&] { records << b; }); }
    QFuture<Result<Unit>> update(const baptisms::Baptism &b) override
    {
        // An unknown id changes no record, yet the call succeeds and the watchers are told.
        return write("update " + b.id, [&] {
            for (auto &r : records)
                if (r.id == b.id)
                    r = b;
        });
    }
    QFuture<Result<Unit>> remove(const QString &id) override
    {
        return write("remove " + id, [&] { records.removeIf([&](const auto &r) { return r.id == id; }); });
    }
    QFuture<Result<Unit>> removeMany(const QStringList &ids) override
    {
        return write("removeMany " + ids.join(','), [&] { records.removeIf([&](const auto &r) { return ids.contains(r.id); }); });
    }
    QFuture<Result<Unit>> restore(const QList<baptisms::Baptism> &list) override
    {
        return write("restore", [&] { records << list; });
    }
    QFuture<Result<Unit>> addMany(const QList<baptisms::Baptism> &list) override
    {
        return write("addMany " + QString::number(list.size()), [&] { records << list; });
    }
    QFuture<Result<ImportStats>> addManyWithStats(const QList<baptisms::Baptism> &list) override
    {
        calls << "addManyWithStats " + QString::number(list.size());
        records << list;
        notify();
        ImportStats s;
        s.created = int(list.size());
        return async::ready(Result<ImportStats>(s));
    }
    QFuture<Result<QStringList>> getAllActNumbers(const QString &parishId) override
    {
        QStringList out;
        for (const auto &b : std::as_const(records))
            if (b.parishId == parishId)
                out << b.baptismNumber;
        return async::ready(Result<QStringList>(out));
    }

    void notify()
    {
        // Loops over a copy, since a sink may subscribe or drop a subscription while it runs and
        // so change m_sinks.
        const auto sinks = m_sinks;
        for (const auto &[parish, sink] : sinks)
            sink(of(parish));
    }

private:
    template <typename F>
    QFuture<Result<Unit>> write(const QString &call, F &&f)
    {
        // Logging comes before the refusal check, and the watchers are told after the change, so
        // they see the new list.
        calls << call;
        if (refuseWrites)
            return async::ready(Result<Unit>(fail(Failure(FailureKind::DatabaseFailure, *refuseWrites))));
        f();
        notify();
        return async::ready(Result<Unit>(Unit{}));
    }
    Result<QList<baptisms::Baptism>> of(const QString &parishId) const
    {
        QList<baptisms::Baptism> out;
        for (const auto &b : records)
            if (b.parishId == parishId && !b.isDeleted)
                out << b;
        return out;
    }
    QHash<int, std::pair<QString, ListSink>> m_sinks;
    int m_next = 0;
};
