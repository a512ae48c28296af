/*
 * Simulates several computers in one test process. A test changes rows through write() or
 * remove(), which also queue an outbox entry; sync() then runs the engine, and value(), query()
 * and pendingOutbox() read the outcome from the local database. The two computers of a lab share
 * an account and a parish and exchange rows through the backend. The documents directory is set
 * before they are built and reset after both are gone.
 */
#pragma once

// Computers of one parish against the local backend stand-in: each has its own database scope,
// backend client, device id and state container, and runs the real engine.

#include "../sync_test_fixture.h"
#include "support/fixed_device_id.h"
#include "data/local/schema.h"
#include "data/remote/supabase_client.h"
#include "own_gateway.h"
#include "standin_fixture.h"

struct Computer {
    QString name;
    std::shared_ptr<db::AppDatabase> database;
    std::shared_ptr<SupabaseClient> client;
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();

    Computer(const QString &computerName, const QString &url)
        : name(computerName)
    {
        // The name picks the database: "A" opens the scope user_A, so two computers in one
        // documents directory need different names.
        database = std::make_shared<db::AppDatabase>(db::connect(QStringLiteral("user_") + computerName));
        SupabaseClientOptions options;
        options.testMode = true;
        options.requestTimeoutMs = 15000;
        options.realtime.reconnectDelaysMs = {200, 500, 1000};
        client = std::make_shared<SupabaseClient>(url, QString::fromUtf8(StandinEnv::get().anonKey), options);
        // Put in place before engine() first reads a provider, so that the engine is built on this
        // computer's own database, client and device id.
        container->overrideWithValue(appDatabaseProvider, database);
        container->overrideWithValue(supabaseProvider, client);
        container->overrideWithValue<DeviceIdService>(deviceIdServiceProvider,
                                                      std::make_shared<FixedDeviceId>(QStringLiteral("device-") + name));
        container->overrideWith(testModeProvider, [](ProviderContainer &) { return std::make_shared<bool>(true); });
    }
    ~Computer()
    {
        // The container goes first because its services use the client and the database. The close
        // is waited for, so the database is finished before its directory can be removed.
        container.reset();
        client.reset();
        database->close().waitForFinished();
    }

    ImprovedSyncService &engine()
    {
        // The cast is unchecked: it holds while postgrestApiProvider yields a
        // SupabasePostgrestApi, so overriding that provider with another type means changing this
        // line too.
        auto &api = static_cast<SupabasePostgrestApi &>(postgrestApiProvider(*container));
        api.setRequestTimeoutMs(15000);
        auto &e = improvedSyncServiceProvider(*container);
        // Retry waits are kept short: the test must not wait for real seconds.
        e.setSleeper([](std::chrono::milliseconds) { return async::delay(std::chrono::milliseconds(5)); });
        return e;
    }
    SyncResult sync(int timeoutMs = 60000) { return await(engine().synchronizeAll(), timeoutMs); }

    void signIn(const QString &email)
    {
        const auto r = await(client->auth().signInWithEmail(email, QStringLiteral("secret123")));
        if (!r)
            qFatal("sign-in failed: %s", qPrintable(r.error().toString()));
    }

    QVariant value(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.queryValue(sql, args); });
    }
    QList<QVariantMap> query(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.query(sql, args); });
    }

    // A local write as the data sources make it: the row (unsynced, one revision up) and its
    // outbox row in one transaction. New rows get every required column.
    void write(const QString &table, const QString &id, const QVariantMap &values)
    {
        database->run([&](db::Connection &c) {
            // One transaction, so that a failure can't leave a changed row with no outbox entry to
            // carry it.
            c.transaction([&] {
                const db::TableInfo info(*db::schemaTable(table), nullptr, {});
                QVariantMap row = values;
                row.insert(QStringLiteral("is_synced"), 0);
                row.insert(QStringLiteral("updated_at"), QVariant::fromValue(db::DateTime::nowUtc()));
                // The check ignores is_deleted: a row marked as deleted still counts as existing
                // and is updated.
                const bool exists =
                    c.queryValue(QStringLiteral("SELECT 1 FROM %1 WHERE id = ?").arg(db::quoteIdentifier(table)), {id})
                        .isValid();
                if (exists) {
                    c.update(info, row, {QStringLiteral("id = ?"), {id}});
                    c.execute(QStringLiteral("UPDATE %1 SET revision = revision + 1 WHERE id = ?")
                                  .arg(db::quoteIdentifier(table)),
                              {id});
                } else {
                    // Required columns the caller left out get "x" for text and 1 for other types,
                    // date-times included.
                    for (const auto &col : info.columnList())
                        if (col.isRequiredOnInsert() && !row.contains(col.sqlName()))
                            row.insert(col.sqlName(), col.type() == db::ValueType::Text ? QVariant(QStringLiteral("x"))
                                                                                        : QVariant(1));
                    // Replaces the "x" that the loop above puts here if id is itself a required
                    // column.
                    row.insert(QStringLiteral("id"), id);
                    c.insert(info, row);
                }
                // Read back after the write, so the payload is the full row with its new revision,
                // even when the caller passed a single field.
                OutboxWriter::enqueueOutbox(c, payloadOf(c, table, id), id, table);
            });
        });
    }
    // A local delete: the row is only marked, the next run sends it.
    void remove(const QString &table, const QString &id)
    {
        // The id should exist: write() would insert an unknown one as a new row that is already
        // deleted.
        write(table, id, {{QStringLiteral("is_deleted"), 1}, {QStringLiteral("deleted_at"), QVariant::fromValue(db::DateTime::nowUtc())}});
    }

    // The record in its outgoing form: SQL names, date-times as epoch milliseconds.
    static db::JsonObject payloadOf(db::Connection &c, const QString &table, const QString &id)
    {
        const db::TableDef &def = *db::schemaTable(table);
        const QVariantMap row = c.query(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(db::quoteIdentifier(table)), {id})
                                    .value(0);
        db::JsonObject out;
        for (const auto &col : def.columns) {
            const QVariant v = row.value(QLatin1String(col.sqlName));
            // Nulls are sent as explicit nulls instead of being left out, so a cleared field is
            // part of the payload too.
            if (!v.isValid() || v.isNull()) {
                out.insert(QLatin1String(col.sqlName), db::JsonValue(nullptr));
                continue;
            }
            switch (col.type) {
            // The local column holds seconds: 1700000000 goes out as 1700000000000.
            case db::ValueType::DateTime: out.insert(QLatin1String(col.sqlName), v.toLongLong() * 1000); break;
            case db::ValueType::Boolean: out.insert(QLatin1String(col.sqlName), v.toLongLong() != 0); break;
            case db::ValueType::Integer: out.insert(QLatin1String(col.sqlName), v.toLongLong()); break;
            case db::ValueType::Real: out.insert(QLatin1String(col.sqlName), v.toDouble()); break;
            case db::ValueType::Text: out.insert(QLatin1String(col.sqlName), v.toString()); break;
            }
        }
        return out;
    }

    // Refused entries count as pending too, so a test that expects 0 also fails on a row left in
    // 'error'.
    int pendingOutbox()
    {
        return value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE status IN ('queued', 'error')")).toInt();
    }
};

// One account signed in on two computers; A sets the parish up and its first run creates it on
// the backend.
struct TwoComputerLab {
    QTemporaryDir documents;
    StandinHttp http;
    Account account;
    QString parish = uniqueId(QStringLiteral("parish-"));
    std::unique_ptr<Computer> a;
    std::unique_ptr<Computer> b;

    explicit TwoComputerLab(const QString &url = StandinEnv::get().url)
    {
        db::setDocumentsDirectoryOverride(documents.path());
        account = http.signUp(QStringLiteral("sync"));
        a = std::make_unique<Computer>(QStringLiteral("A"), url);
        b = std::make_unique<Computer>(QStringLiteral("B"), url);
        a->signIn(account.email);
        b->signIn(account.email);
        // This only queues the parish. It reaches the backend with A's first sync(), which has to
        // come before B can pull it.
        a->write(QStringLiteral("parish_configurations"), parish,
                 {{QStringLiteral("name"), QStringLiteral("Parafia św. Anny")}, {QStringLiteral("parish_id"), parish}});
    }
    ~TwoComputerLab()
    {
        a.reset();
        b.reset();
        db::setDocumentsDirectoryOverride({});
    }

    // Record ids are global on the backend: every test makes its own.
    QString id(const QString &local) const { return local + QLatin1Char('-') + parish; }

    // Give each act its own number unless a clash is wanted: a pulled act whose number a local act
    // already holds is held aside.
    QVariantMap baptism(const QString &number, const QString &notes)
    {
        return {{QStringLiteral("parish_id"), parish},
                {QStringLiteral("baptism_number"), number},
                {QStringLiteral("baptized_first_name"), QStringLiteral("Jan")},
                {QStringLiteral("baptized_last_name"), QStringLiteral("Kowalski")},
                {QStringLiteral("priest_first_name"), QStringLiteral("Adam")},
                {QStringLiteral("priest_last_name"), QStringLiteral("Nowak")},
                {QStringLiteral("notes"), notes}};
    }
};
