// Paged pull of 100 000 register rows through the stand-in's REST gateway (500 rows a page,
// as the program's sync pull asks for them) beside COPY … TO STDOUT of the same rows straight
// from PostgreSQL. Starts its own throw-away stand-in; prints the ratio of the two.
#include "pg_client.h"
#include "standin_bench_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>

namespace {
constexpr int kRows = 100000;
constexpr int kPage = 500;

bench::BenchStandin *g_standin = nullptr;
QByteArray g_token;
const QString kParish = QStringLiteral("bench-parish");
double g_pagedSeconds = 0;
double g_copySeconds = 0;

// Rows of a page by its Content-Range ("0-499/*").
qsizetype rowsIn(const QByteArray &range)
{
    const QByteArray span = range.left(range.indexOf('/'));
    const qsizetype dash = span.indexOf('-');
    return dash > 0 ? span.mid(dash + 1).toLongLong() - span.left(dash).toLongLong() + 1 : 0;
}

// The last row of a page, for the key of the next one: what is measured is the gateway serving
// the pages, not this client turning every row into objects. A row starts with its first key;
// that text cannot occur unescaped inside a string, so the last occurrence starts the last row
// (or a nested object, when the whole page is read instead).
QJsonObject lastRow(const QByteArray &body)
{
    const qsizetype firstKeyEnd = body.indexOf(':');
    const qsizetype start = firstKeyEnd > 1 ? body.lastIndexOf(body.mid(1, firstKeyEnd)) : -1;
    if (start > 0 && body.endsWith(']')) {
        const QJsonDocument row = QJsonDocument::fromJson(body.mid(start, body.size() - 1 - start));
        if (row.isObject())
            return row.object();
    }
    return QJsonDocument::fromJson(body).array().last().toObject();
}

void pagedPull(benchmark::State &state)
{
    QNetworkAccessManager net;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        qint64 rows = 0;
        // Key paging, as the program pulls: each page asks for the rows after the last one.
        QString after;
        for (;;) {
            QString path = QStringLiteral("/rest/v1/baptisms?select=*&parish_id=eq.%1").arg(kParish);
            path += after;
            path += QStringLiteral("&order=updated_at.asc.nullslast,id.asc.nullslast&limit=%1").arg(kPage);
            QNetworkRequest request(QUrl(g_standin->url + path));
            request.setRawHeader("apikey", g_standin->anonKey);
            request.setRawHeader("Authorization", "Bearer " + g_token);
            QNetworkReply *reply = net.get(request);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            const QByteArray body = reply->readAll();
            const qsizetype count = rowsIn(reply->rawHeader("Content-Range"));
            reply->deleteLater();
            rows += count;
            if (count < kPage)
                break;
            const QJsonObject last = lastRow(body);
            const QString at = QString::fromLatin1(QUrl::toPercentEncoding(last.value("updated_at").toString()));
            const QString id = QString::fromLatin1(QUrl::toPercentEncoding(last.value("id").toString()));
            after = QStringLiteral("&updated_at=gte.%1&or=(updated_at.gt.%1,id.gt.%2)").arg(at, id);
        }
        if (rows != kRows)
            state.SkipWithError("the pull did not return every row");
        g_pagedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["rows"] = double(rows);
    }
}

void copyToStdout(benchmark::State &state)
{
    auto conn = PgConnection::open(g_standin->pgconn);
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
    bench::BenchStandin standin;
    if (!standin.start("bench_backend_pull"))
        return 1;
    g_standin = &standin;
    g_token = standin.signUpWithParish(QStringLiteral("bench@example.com"));
    if (!standin.seedBaptisms(kRows)) {
        std::fprintf(stderr, "bench_backend_pull: seeding failed\n");
        return 1;
    }
    benchmark::RegisterBenchmark("PagedPull/100k_rows_500_per_page", pagedPull)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark("CopyToStdout/100k_rows", copyToStdout)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    if (g_copySeconds > 0)
        std::printf("paged pull %.3f s, COPY %.3f s, ratio %.1fx\n", g_pagedSeconds, g_copySeconds,
                    g_pagedSeconds / g_copySeconds);
    benchmark::Shutdown();
    return 0;
}
