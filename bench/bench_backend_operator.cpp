// The operators' heavy procedures on a parish of 100 000 records: a snapshot and a restore,
// an export and an import into another parish, each beside the least plain SQL that leaves the
// same rows and documents.
// Run as the gateway runs them (an operator's claims, the signed-in role, one transaction each),
// straight on the database: a dump of this size is beyond the gateway's request body limit.
#include "pg_client.h"
#include "ratio_reporter.h"
#include "standin_bench_support.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {
constexpr int kRows = 100000;

bench::BenchStandin *g_standin = nullptr;
QByteArray g_claims;
QString g_backupId;

// One statement as the operator, in a transaction of its own; answers the first value.
std::optional<QByteArray> asOperator(PgConnection &conn, const QByteArray &sql, const PgParams &params = {})
{
    if (!conn.command("BEGIN"))
        return std::nullopt;
    auto claims = conn.exec("SELECT set_config('request.jwt.claims', $1, true), set_config('role', 'authenticated', true)",
                            {g_claims});
    if (!claims) {
        (void)conn.command("ROLLBACK");
        return std::nullopt;
    }
    auto result = conn.exec(sql, params);
    if (!result) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error().message));
        (void)conn.command("ROLLBACK");
        return std::nullopt;
    }
    if (auto committed = conn.command("COMMIT"); !committed) {
        std::fprintf(stderr, "%s\n", qPrintable(committed.error().message));
        return std::nullopt;
    }
    return result->rows() > 0 ? result->value(0, 0) : QByteArray();
}

// What an earlier run left is removed before the next one (not timed): each run restores,
// imports and copies into the same database, and an import into a parish that already holds the
// acts is refused for their numbers.
bool clearEarlierRuns(PgConnection &conn, benchmark::State &state)
{
    state.PauseTiming();
    auto cleared = conn.command(
        "SET session_replication_role = replica; "
        "DELETE FROM public.baptisms WHERE parish_id IN ('bench-target', 'bench-plain'); "
        "DELETE FROM private.parish_backup_payloads WHERE backup_id IN "
        "(SELECT id FROM public.parish_daily_backups WHERE parish_id = 'bench-parish'); "
        "DELETE FROM public.parish_daily_backups WHERE parish_id = 'bench-parish'; "
        "DELETE FROM public.audit_logs; DELETE FROM private.realtime_changes; DELETE FROM public.bench_plain_snapshots; "
        "SET session_replication_role = origin");
    if (cleared)
        cleared = conn.command("VACUUM ANALYZE public.baptisms");
    // What the run before left in the shared buffers and the log is written out here, not in
    // the next timed run: else a checkpoint falls into whichever run crosses its threshold.
    if (cleared)
        cleared = conn.command("CHECKPOINT");
    state.ResumeTiming();
    if (!cleared) {
        std::fprintf(stderr, "%s\n", qPrintable(cleared.error().message));
        state.SkipWithError("the earlier run was not cleared");
    }
    return cleared.has_value();
}

std::unique_ptr<PgConnection> connect(benchmark::State &state)
{
    auto conn = PgConnection::open(g_standin->pgconn);
    if (!conn) {
        state.SkipWithError("no database");
        return nullptr;
    }
    // The gateway's own limit for these procedures: a run past it ends with an error, not a stall.
    if (!(*conn)->command("SET statement_timeout = '300s'")) {
        state.SkipWithError("no database");
        return nullptr;
    }
    return std::move(*conn);
}

void snapshotThenRestore(benchmark::State &state)
{
    auto conn = connect(state);
    if (!conn)
        return;
    for (auto _ : state) {
        if (!clearEarlierRuns(*conn, state))
            break;
        auto made = asOperator(*conn, "SELECT public.create_parish_daily_backup('bench-parish', 'bench') ->> 'id'");
        auto restored = made ? asOperator(*conn, "SELECT public.restore_parish_from_snapshot('bench-parish', $1, 'bench')::text",
                                          {*made})
                             : std::nullopt;
        if (!restored)
            state.SkipWithError("snapshot or restore failed");
    }
}

// The least SQL that leaves what a snapshot and a restore leave: the live rows as one JSON
// document (in the order of their ids, so its checksum is the same for the same rows) with its
// checksum and size, stored twice in a table of the database as the snapshots are (the
// snapshot, then the one taken before the restore; a temporary table would keep neither), and
// every row written again from the stored document. Left out: the operator's checks, the
// tombstoning of rows the snapshot lacks (none here), the incident and audit rows.
void plainCopyOutAndBack(benchmark::State &state)
{
    auto conn = connect(state);
    if (!conn)
        return;
    for (auto _ : state) {
        if (!clearEarlierRuns(*conn, state))
            break;
        const auto done = conn->command(
            "BEGIN; "
            "INSERT INTO public.bench_plain_snapshots SELECT j, octet_length(j::text), md5(j::text) FROM (SELECT jsonb_agg(to_jsonb(t) ORDER BY t.id) AS j "
            "FROM public.baptisms t WHERE parish_id = 'bench-parish' AND NOT is_deleted) d; "
            "INSERT INTO public.bench_plain_snapshots SELECT j, octet_length(j::text), md5(j::text) FROM (SELECT jsonb_agg(to_jsonb(t) ORDER BY t.id) AS j "
            "FROM public.baptisms t WHERE parish_id = 'bench-parish' AND NOT is_deleted) d; "
            "UPDATE public.baptisms b SET notes = r.notes, revision = b.revision + 1 "
            "FROM (SELECT rows FROM public.bench_plain_snapshots LIMIT 1) s, jsonb_populate_recordset(NULL::public.baptisms, s.rows) r "
            "WHERE b.id = r.id; COMMIT");
        if (!done) {
            std::fprintf(stderr, "%s\n", qPrintable(done.error().message));
            state.SkipWithError("plain copy failed");
        }
    }
}

void exportThenImport(benchmark::State &state)
{
    auto conn = connect(state);
    if (!conn)
        return;
    for (auto _ : state) {
        if (!clearEarlierRuns(*conn, state))
            break;
        auto imported = asOperator(*conn, "SELECT public.import_parish_data('bench-target', "
                                          "public.export_parish_data('bench-parish'))::text");
        if (!imported || !imported->contains("\"records_imported\": 100000"))
            state.SkipWithError("export or import failed");
    }
}

void plainJsonCopyToAnotherParish(benchmark::State &state)
{
    auto conn = connect(state);
    if (!conn)
        return;
    for (auto _ : state) {
        if (!clearEarlierRuns(*conn, state))
            break;
        const auto done = conn->command("BEGIN; CREATE TEMP TABLE dumped ON COMMIT DROP AS SELECT jsonb_agg(to_jsonb(t)) AS rows "
                                        "FROM public.baptisms t WHERE parish_id = 'bench-parish'; "
                                        // Each row made once (a "(f(r)).*" would call f once per column).
                                        "INSERT INTO public.baptisms SELECT p.* FROM dumped, jsonb_array_elements(dumped.rows) r, "
                                        "jsonb_populate_record(NULL::public.baptisms, r || jsonb_build_object('id', "
                                        "gen_random_uuid()::text, 'parish_id', 'bench-plain')) p; COMMIT")
                              ; 
        if (!done) {
            std::fprintf(stderr, "%s\n", qPrintable(done.error().message));
            state.SkipWithError("plain copy failed");
        }
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::BenchStandin standin;
    if (!standin.start("bench_backend_operator"))
        return 1;
    g_standin = &standin;
    standin.signUpWithParish(QStringLiteral("bench@example.com"));
    if (!standin.seedBaptisms(kRows)) {
        std::fprintf(stderr, "bench_backend_operator: seeding failed\n");
        return 1;
    }
    {
        auto conn = PgConnection::open(standin.pgconn);
        if (!conn)
            return 1;
        auto op = (*conn)->exec("UPDATE auth.users SET raw_app_meta_data = raw_app_meta_data || '{\"role\":\"superadmin\"}' "
                                "WHERE email = 'bench@example.com' RETURNING id::text");
        if (!op || op->rows() != 1)
            return 1;
        g_claims = QJsonDocument(QJsonObject{{"sub", QString::fromUtf8(op->value(0, 0))}, {"email", "bench@example.com"},
                                             {"role", "authenticated"}})
                       .toJson(QJsonDocument::Compact);
        if (!(*conn)->command("INSERT INTO public.parish_configurations (id, name) VALUES ('bench-target', 'Cel'), "
                              "('bench-plain', 'Kopia')"))
            return 1;
        // The floor's snapshots, stored as the program's are.
        if (!(*conn)->command("CREATE TABLE public.bench_plain_snapshots (rows jsonb, size bigint, sum text)"))
            return 1;
    }
    benchmark::RegisterBenchmark("SnapshotThenRestore/100k", snapshotThenRestore)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark("PlainCopyOutAndBack/100k", plainCopyOutAndBack)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark("ExportThenImport/100k", exportThenImport)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark("PlainJsonCopy/100k", plainJsonCopyToAnotherParish)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    RatioReporter reporter({{"SnapshotThenRestore/100k/iterations:1/real_time", "PlainCopyOutAndBack/100k/iterations:1/real_time"},
                            {"ExportThenImport/100k/iterations:1/real_time", "PlainJsonCopy/100k/iterations:1/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
