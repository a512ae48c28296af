/*
 * Puts a whole provider container together for a test: the constructor points the database at a
 * temporary folder, sets up the loopback backend, makes a client for it and overrides the
 * providers with counting or in-memory objects. Tests then act through `c` and look at the results
 * in the local tables, in the outbox or in the requests the backend recorded. The destructor
 * closes the database before the container and the folder go.
 */
#pragma once

#include "core/providers/preferences_provider.h"
#include "base/providers/provider_container.h"
#include "core/providers/session_state.h"
#include "core/providers/sync_sources.h"
#include "data/local/app_database.h"
#include "data/remote/supabase/fake_backend.h"
#include "data/remote/supabase_client.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "features/parish_setup/support/signed_in_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

// A state container of the parish setup: a database of its own in a temporary Documents
// folder, preferences in memory, a counting synchronisation and a backend client of the
// loopback fake (signed in as `userId` unless that is empty).
struct ParishContainer {
    // Declared before `c`, so it is destroyed after it: the folder outlives the container that
    // uses the database inside.
    QTemporaryDir documents;
    FakeBackend backend;
    ProviderContainer c;
    std::shared_ptr<InMemoryPreferences> prefs = std::make_shared<InMemoryPreferences>();
    std::shared_ptr<CountingSynchronizer> sync = std::make_shared<CountingSynchronizer>();
    // The engine's prompt pushes asked for (the engine does not run here: rows stay queued).
    std::shared_ptr<CountingOutboxPusher> pusher = std::make_shared<CountingOutboxPusher>();
    std::shared_ptr<CountingTablePuller> puller = std::make_shared<CountingTablePuller>();
    std::shared_ptr<SupabaseClient> client;

    explicit ParishContainer(const QString &userId = QStringLiteral("u1"), const QString &email = QStringLiteral("biuro@parafia.pl"),
                             const QJsonObject &userMetadata = {})
    {
        // Set before a provider is read, so that a database created later lands in this folder.
        // The setting is not held in this object, so containers have to live one after another.
        db::setDocumentsDirectoryOverride(documents.path());
        // A GET finds no rows (200 with an empty array); any other method is accepted with 201 and
        // no body.
        backend.handler = [](const RecordedRequest &r) {
            return r.method == "GET" ? FakeResponse::json(200, QJsonArray()) : FakeResponse::empty(201);
        };
        client = userId.isEmpty()
                     ? std::shared_ptr<SupabaseClient>(std::make_unique<SupabaseClient>(
                           backend.url(), testAnonKey, testModeOptions()))
                     : std::shared_ptr<SupabaseClient>(signedInClient(backend.url(), testAnonKey, userId, email, QStringLiteral("user.jwt.token"), userMetadata));
        c.overrideWithValue<Preferences>(preferencesProvider, prefs);
        c.overrideWithValue<FullSynchronizer>(fullSynchronizerProvider, sync);
        // The provided value is itself a shared pointer, hence the pointer to a pointer; the inner
        // one is the same object as `pusher`, so a test can read its counts.
        c.overrideWithValue(outboxPusherProvider, std::make_shared<std::shared_ptr<OutboxPusher>>(pusher));
        c.overrideWithValue(tablePullerProvider, std::make_shared<std::shared_ptr<TablePuller>>(puller));
        c.overrideWithValue<SupabaseClient>(supabaseProvider, client);
        c.overrideWithValue<DeviceIdSource>(parishDeviceIdProvider,
                                            std::make_shared<DeviceIdSource>([] { return QStringLiteral("device-1"); }));
        // With an empty `userId` both the client and the session state stay signed out, so the two
        // agree.
        if (!userId.isEmpty())
            sessionStateProvider(c).setAuth(AuthState::signedIn(User{userId, email}));
    }
    ~ParishContainer()
    {
        // Asking first avoids creating a database only to close it. The wait lets the close end
        // before the container is disposed.
        if (c.exists(appDatabaseProvider))
            appDatabaseProvider(c).close().waitForFinished();
        c.disposeAll();
        db::setDocumentsDirectoryOverride({});
    }

    db::AppDatabase &database() { return appDatabaseProvider(c); }
    QList<QVariantMap> rows(const QString &sql, const QVariantList &args = {})
    {
        return database().run([&](db::Connection &conn) { return conn.query(sql, args); });
    }
    // The payload of the record's pending outbox row (empty when none is pending).
    QJsonObject queued(const QString &table, const QString &recordId)
    {
        // Both waiting and failed rows count as pending; a row in another status is not found.
        const auto found = rows(QStringLiteral("SELECT payload_json FROM sync_outbox WHERE table_name = ? AND record_id = ? "
                                               "AND status IN ('queued', 'error')"),
                                {table, recordId});
        // With no row, value(0) gives an empty map, the text is empty and the parsed object is
        // empty too.
        return QJsonDocument::fromJson(found.value(0).value(QStringLiteral("payload_json")).toString().toUtf8()).object();
    }
    QList<RecordedRequest> writesTo(const QString &table) const
    {
        // The slash makes the whole last path segment count: `priests` matches `/priests` but not
        // `/old_priests`.
        QList<RecordedRequest> out;
        for (const auto &r : backend.requests)
            if (r.method == "POST" && r.path.endsWith("/" + table.toUtf8()))
                out << r;
        return out;
    }
};
