/*
 * Runs one of three commands: printing the anonymous key, granting the operator flag, or serving.
 * Serving loads the table catalogue, builds the services around one shared pool and token gate,
 * starts the realtime feed, and only then listens. The services are locals of main linked by
 * references and pointers, so the order of their declarations is also the order of their
 * dependencies. Startup failures go through fail and exit with 1, while a wrong command line exits
 * with 2.
 */
#include "auth_service.h"
#include "functions_service.h"
#include "gateway_server.h"
#include "jwt_codec.h"
#include "pg_client.h"
#include "realtime_hub.h"
#include "rest_service.h"
#include "standin_settings.h"
#include "storage_service.h"
#include "table_catalogue.h"
#include "token_gate.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTcpServer>
#include <csignal>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
int fail(const QString &message)
{
    std::fprintf(stderr, "sorvia_standin: %s\n", qPrintable(message));
    return 1;
}

void usage()
{
    std::fprintf(stderr, "usage: sorvia_standin [serve|anon-key|make-operator <email>] [--env-file FILE] "
                         "[--listen HOST:PORT] [--port N] [--pgconn CONNINFO] [--storage-dir DIR] "
                         "[--jwt-expiry S] [--lock-ttl S] [--ready-file FILE]\n");
}

// Grants the operator flag from the host; never reachable over HTTP.
int makeOperator(const StandinSettings &settings, const QString &email)
{
    auto conn = PgConnection::open(settings.pgconn);
    if (!conn)
        return fail(conn.error());
    // The jsonb || operator replaces "role" and keeps the other keys. The argument is trimmed and
    // lower-cased but the column is not, so only an address stored in lower case matches.
    auto result = (*conn)->exec("UPDATE auth.users SET raw_app_meta_data = raw_app_meta_data || "
                                "'{\"role\":\"superadmin\"}'::jsonb WHERE email = lower(btrim($1))",
                                {email.toUtf8()});
    if (!result)
        return fail(result.error().message);
    // An UPDATE that matches no row is still a success for the database; the row count is what
    // reveals an unknown account.
    if (result->affected() != 1)
        return fail(QStringLiteral("no account with that e-mail"));
    std::printf("%s is an operator now\n", qPrintable(email));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
#if defined(__GLIBC__)
    // A read page is a few large buffers (the database's rows, the answer, the socket's copy):
    // kept on the heap and not handed back after every request, they cost no fresh page faults.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    // The top of the heap goes back to the system only once more than 16 MiB of it is free.
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
#endif
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString command = QStringLiteral("serve");
    // A first argument starting with "--" is an option, so "--port 8000" alone still means serve.
    // The command and e-mail are taken out of args, leaving only options for the settings loader.
    if (!args.isEmpty() && !args.first().startsWith(QLatin1String("--")))
        command = args.takeFirst();
    QString operatorEmail;
    if (command == QLatin1String("make-operator")) {
        if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
            usage();
            return 2;
        }
        operatorEmail = args.takeFirst();
    } else if (command != QLatin1String("serve") && command != QLatin1String("anon-key")) {
        usage();
        return 2;
    }
    auto settings = StandinSettings::load(args);
    if (!settings)
        return fail(settings.error());
    JwtCodec jwt(settings->jwtSecret);
    // Needs only the secret from the settings, so it works without a running database.
    if (command == QLatin1String("anon-key")) {
        std::printf("%s\n", AuthService::anonKey(jwt).constData());
        return 0;
    }
    if (command == QLatin1String("make-operator"))
        return makeOperator(*settings, operatorEmail);

    // Writing to a connection the peer has closed then returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    PgPool pool(settings->pgconn);
    // Filled before any service is built, because services are given a reference to this object.
    // The inner block limits the connection to the loading step.
    TableCatalogue catalogue;
    {
        auto conn = pool.acquire();
        if (!conn)
            return fail(QStringLiteral("database: ") + conn.error());
        auto loaded = TableCatalogue::load(**conn);
        if (!loaded)
            return fail(loaded.error());
        catalogue = std::move(*loaded);
    }
    TokenGate gate(jwt, pool);
    AuthService auth(*settings, jwt, pool, gate);
    RestService rest(catalogue, pool, gate);
    StorageService storage(settings->storageDir.isEmpty() ? QStringLiteral("standin-storage") : settings->storageDir,
                           pool, gate, jwt);
    FunctionsService functions(*settings, catalogue, pool, gate);
    RealtimeHub realtime(catalogue, pool, gate);
    if (auto started = realtime.start(); !started)
        return fail(QStringLiteral("realtime feed: ") + started.error());
    // Hooks are set once both sides exist: an ended sign-in session is passed on to the hub, and
    // messages from the functions service go out on its channels. The lambdas hold realtime by
    // reference, so it must exist whenever they are called.
    auth.setSessionEndedHook([&realtime](const QString &sessionId) { realtime.endSession(sessionId); });
    functions.setBroadcaster([&realtime](const QString &channel, const QString &event, const QJsonObject &payload) {
        realtime.broadcastToChannel(channel, event, payload);
    });
    // Declared after the services, so it is destroyed before them and its pointers stay valid for
    // its whole life.
    GatewayServer server({&auth, &rest, &storage, &functions, &realtime, &gate});
    // Idle and body timeouts are multiplied by 1000, so a setting of 30 becomes 30000; the other
    // limits pass unchanged.
    const ConnectionLimits limits{settings->idleTimeout * 1000, settings->bodyTimeout * 1000, settings->bodyRate,
                                  settings->bodiesPerAddress, settings->bodiesTotal};
    const quint16 port = server.listenGuarded(settings->listenHost, settings->listenPort, limits);
    if (port == 0)
        return fail(QStringLiteral("cannot listen on %1:%2").arg(settings->listenHost.toString()).arg(settings->listenPort));
    // The port is known only after listening, since the configured one may be 0. Requests are not
    // handled until app.exec runs the event loop, so auth has the port before the first one.
    auth.setListenPort(port);
    const QString address = QStringLiteral("%1:%2").arg(settings->listenHost.toString()).arg(port);
    qInfo().noquote() << "sorvia_standin listening on" << address;
    if (!settings->readyFile.isEmpty()) {
        // QSaveFile puts the file in place only on commit, so a process waiting for it does not
        // read a half-written address. By then the port is already listening.
        QSaveFile ready(settings->readyFile);
        if (!ready.open(QIODevice::WriteOnly) || ready.write((address + '\n').toUtf8()) < 0 || !ready.commit())
            return fail(QStringLiteral("cannot write ") + settings->readyFile);
    }
    return app.exec();
}
