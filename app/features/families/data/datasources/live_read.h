#pragma once

#include "core/error/exceptions.h"
#include "data/local/app_database.h"
#include "features/families/data/datasources/family_local_datasource.h"
#include "features/sacraments/common/register_local_store.h"

#include <QPointer>

namespace families {

// Runs `read` on the database worker at once and after every change of `table`, and hands each
// result (or the error's text) to `sink` on the UI thread until the subscription is destroyed.
template <typename T>
LiveSubscription liveRead(db::AppDatabase *database, const QString &table, std::function<T(db::Connection &)> read,
                          LiveSink<T> sink)
{
    if (!database || database->isClosed()) {
        sink(fail(UnknownFailure(QStringLiteral("Baza danych została zamknięta."))));
        return nullptr;
    }
    QPointer<db::AppDatabase> guard = database;
    auto query = std::make_unique<register_store::LiveQuery>(database->changes(table), nullptr);
    QObject *context = query.get();
    query->setRead([guard, read, sink, context]() -> QFuture<void> {
        if (!guard || guard->isClosed())
            return QtFuture::makeReadyFuture();
        return guard->submit(read)
            .then(context, [sink](const T &value) { sink(Result<T>(value)); })
            .onFailed(context, [sink](const std::exception &e) {
                const auto *own = dynamic_cast<const SorviaException *>(&e);
                sink(fail(UnknownFailure(own ? own->message() : QString::fromUtf8(e.what()))));
            });
    });
    query->start();
    return query;
}

} // namespace families
