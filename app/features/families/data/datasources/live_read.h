#pragma once

#include "base/error/exceptions.h"
#include "base/async/future_utils.h"
#include "core/services/serial_load.h"
#include "data/local/app_database.h"
#include "features/families/data/datasources/family_local_datasource.h"

#include <QFutureWatcher>
#include <QPointer>

namespace families {

// A read that runs again after every change of its table: one read at a time, a change during
// a read makes one more read afterwards. Results reach the sink on the UI thread, and nothing
// is delivered once the read is destroyed.
template <typename T>
class LiveRead : public QObject, public RegisterSubscription {
public:
    LiveRead(db::AppDatabase *database, db::TableChanges *changes, std::function<T(db::Connection &)> read, LiveSink<T> sink)
        : m_database(database), m_read(std::move(read)), m_sink(std::move(sink)), m_reads([this] { return readOnce(); })
    {
        if (changes)
            QObject::connect(changes, &db::TableChanges::changed, this, [this] { trigger(); });
    }

    void trigger() { m_reads.ask(); }

private:
    // Ends once its result is delivered.
    QFuture<void> readOnce()
    {
        if (!m_database || m_database->isClosed())
            return QtFuture::makeReadyFuture();
        auto delivered = std::make_shared<QPromise<void>>();
        delivered->start();
        whenFinished(m_database->submit(m_read), this, [this, delivered](QFuture<T> done) {
            deliver(done);
            delivered->finish();
        });
        return delivered->future();
    }

    void deliver(QFuture<T> done)
    {
        try {
            done.waitForFinished();
            if (done.resultCount() < 1)
                return;
            m_sink(Result<T>(done.result()));
        } catch (const SorviaException &e) {
            m_sink(fail(UnknownFailure(e.message())));
        } catch (const std::exception &e) {
            m_sink(fail(UnknownFailure(QString::fromUtf8(e.what()))));
        }
    }

    QPointer<db::AppDatabase> m_database;
    std::function<T(db::Connection &)> m_read;
    LiveSink<T> m_sink;
    SerialLoad m_reads;
};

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
    auto query = std::make_unique<LiveRead<T>>(database, database->changes(table), std::move(read), std::move(sink));
    query->trigger();
    return query;
}

} // namespace families
