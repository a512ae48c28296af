// Paged pull of 100 000 register rows through the stand-in's REST gateway (500 rows a page,
// as the program's sync pull asks for them) beside COPY … TO STDOUT of the same rows straight
// from PostgreSQL. Starts its own throw-away stand-in; prints the ratio of the two.
#include "pg_client.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>

namespace {
constexpr int kRows = 100000;
constexpr int kPage = 500;

struct Standin {
    QString url;
    QByteArray anonKey;
    QByteArray pgconn;
    QByteArray token;
    QString parish;
};
Standin g_standin;
double g_pagedSeconds = 0;
double g_copySeconds = 0;

QHash<QString, QString> readEnv(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (const qsizetype eq = line.indexOf('='); eq > 0)
                values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    return values;
}

bool runScript(const QString &state, const QString &command)
{
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SORVIA_STANDIN_STATE", state);
    env.insert("SORVIA_STANDIN_BIN", QStringLiteral(SORVIA_STANDIN_BIN));
    env.insert("SORVIA_STANDIN_LISTEN", "127.0.0.1:0");
    env.insert("SORVIA_STANDIN_SEED", "0");
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start("bash", {QStringLiteral(SORVIA_SOURCE_DIR) + "/scripts/backend.sh", command});
    return script.waitForFinished(120000) && script.exitCode() == 0;
}

QByteArray post(QNetworkAccessManager &net, const QString &path, const QByteArray &body, const QByteArray &token = {})
{
    QNetworkRequest request(QUrl(g_standin.url + path));
    request.setRawHeader("apikey", g_standin.anonKey);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply *reply = net.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return answer;
}

bool prepare(QNetworkAccessManager &net)
{
    const QJsonObject session = QJsonDocument::fromJson(post(net, "/auth/v1/signup",
                                                             R"({"email":"bench@example.com","password":"secret123"})"))
                                    .object();
    g_standin.token = session.value("access_token").toString().toUtf8();
    g_standin.parish = "bench-parish";
    post(net, "/rest/v1/parish_configurations", R"({"id":"bench-parish","name":"Parafia"})", g_standin.token);
    auto conn = PgConnection::open(g_standin.pgconn);
    if (!conn)
        return false;
    // Seeded directly (triggers off): distinct server times so the pull order is the real one.
    auto seeded = (*conn)->command(
        "SET session_replication_role = replica;"
        "INSERT INTO public.baptisms (id, parish_id, baptism_number, document_number, baptized_first_name, "
        "baptized_last_name, baptism_date, birth_date, birth_place, priest_first_name, priest_last_name, "
        "father_first_name, father_last_name, mother_first_name, mother_last_name, notes, created_at, updated_at, "
        "is_deleted, is_synced, revision) "
        "SELECT 'b-' || g, 'bench-parish', g || '/2024', g || '/2024', 'Jan', 'Kowalski ' || g, "
        "timestamptz '2024-01-01' + g * interval '1 minute', timestamptz '2023-06-01', 'Kraków', 'Adam', 'Nowak', "
        "'Piotr', 'Kowalski', 'Anna', 'Kowalska', repeat('uwagi ', 5), now(), "
        "timestamptz '2024-01-01' + g * interval '1 millisecond', false, true, 0 FROM generate_series(1, 100000) g;"
        "SET session_replication_role = origin; ANALYZE public.baptisms;");
    return seeded.has_value();
}

void pagedPull(benchmark::State &state)
{
    QNetworkAccessManager net;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        qint64 rows = 0;
        for (int offset = 0;; offset += kPage) {
            QNetworkRequest request(QUrl(g_standin.url
                                         + QStringLiteral("/rest/v1/baptisms?select=*&parish_id=eq.%1"
                                                          "&order=updated_at.asc.nullslast,id.asc.nullslast&offset=%2&limit=%3")
                                               .arg(g_standin.parish)
                                               .arg(offset)
                                               .arg(kPage)));
            request.setRawHeader("apikey", g_standin.anonKey);
            request.setRawHeader("Authorization", "Bearer " + g_standin.token);
            QNetworkReply *reply = net.get(request);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            const QJsonArray page = QJsonDocument::fromJson(reply->readAll()).array();
            reply->deleteLater();
            rows += page.size();
            if (page.size() < kPage)
                break;
        }
        if (rows != kRows)
            state.SkipWithError("the pull did not return every row");
        g_pagedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["rows"] = double(rows);
    }
}

void copyToStdout(benchmark::State &state)
{
    auto conn = PgConnection::open(g_standin.pgconn);
    if (!conn) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PGresult *begun = PQexec((*conn)->raw(), "COPY (SELECT * FROM public.baptisms WHERE parish_id = 'bench-parish' "
                                                 "ORDER BY updated_at, id) TO STDOUT");
        const bool copying = PQresultStatus(begun) == PGRES_COPY_OUT;
        PQclear(begun);
        qint64 rows = 0;
        char *buffer = nullptr;
        int length = 0;
        while (copying && (length = PQgetCopyData((*conn)->raw(), &buffer, 0)) > 0) {
            ++rows;
            PQfreemem(buffer);
        }
        while (PGresult *r = PQgetResult((*conn)->raw()))
            PQclear(r);
        if (rows != kRows)
            state.SkipWithError("COPY did not return every row");
        g_copySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["rows"] = double(rows);
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir state;
    if (!state.isValid() || !runScript(state.path(), "start")) {
        std::fprintf(stderr, "bench_backend_pull: the stand-in did not start\n");
        return 1;
    }
    const auto env = readEnv(state.path() + "/client.env");
    g_standin.url = env.value("SUPABASE_URL");
    g_standin.anonKey = env.value("SUPABASE_ANON_KEY").toUtf8();
    g_standin.pgconn = env.value("SORVIA_STANDIN_PGCONN").toUtf8();
    QNetworkAccessManager net;
    int rc = 0;
    if (prepare(net)) {
        benchmark::RegisterBenchmark("PagedPull/100k_rows_500_per_page", pagedPull)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark("CopyToStdout/100k_rows", copyToStdout)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();
        if (g_copySeconds > 0)
            std::printf("paged pull %.3f s, COPY %.3f s, ratio %.1fx\n", g_pagedSeconds, g_copySeconds,
                        g_pagedSeconds / g_copySeconds);
    } else {
        std::fprintf(stderr, "bench_backend_pull: seeding failed\n");
        rc = 1;
    }
    benchmark::Shutdown();
    runScript(state.path(), "stop");
    return rc;
}
