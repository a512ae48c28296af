// The gateway's memory while a backup arrives at the slowest pace it accepts: the body goes to
// a file as it comes, so the peak should stay near the idle size, not grow by the backup's size.
// Size and pace are settings (BENCH_UPLOAD_MIB, default 200; SORVIA_STANDIN_BODY_RATE in bytes
// a second, default 4 MiB/s here: the gateway's own 64 KiB/s makes 200 MiB take 53 minutes).
#include "standin_bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
bench::BenchStandin *g_standin = nullptr;
QByteArray g_token;
qint64 g_rate = 0;
qint64 g_size = 0;

// A line of /proc/<pid>/status in KiB ("VmRSS", "VmHWM").
qint64 statusKiB(qint64 pid, const QByteArray &key)
{
    // A line such as "VmRSS:   1234 kB" is cut after the colon, trimmed and split at the space,
    // giving 1234. A file that cannot be opened or a key that is not there gives -1.
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void spooledBackupAtMinimumRate(benchmark::State &state)
{
    const qint64 pid = g_standin->gatewayPid();
    const QUrl url(g_standin->url);
    int stamp = 0;
    for (auto _ : state) {
        // The counter fills the two seconds digits, so each round within one call uploads under a
        // different name.
        const QString path = QStringLiteral("parishes/bench-parish/backups/sorvia_backup_bench-parish_20240101T1000%1Z.zip")
                                 .arg(stamp++, 2, 10, QLatin1Char('0'));
        QTcpSocket socket;
        socket.connectToHost(url.host(), quint16(url.port()));
        if (!socket.waitForConnected(3000)) {
            state.SkipWithError("no connection");
            break;
        }
        // Taken once connected but before any byte of the request, as the base that the growth is
        // measured from.
        const qint64 before = statusKiB(pid, "VmRSS");
        qint64 peak = before;
        socket.write("POST /storage/v1/object/sorvia-backups/" + path.toUtf8() + " HTTP/1.1\r\nHost: " +
                     url.authority().toUtf8() + "\r\napikey: " + g_standin->anonKey + "\r\nAuthorization: Bearer " +
                     g_token + "\r\nContent-Type: application/zip\r\nContent-Length: " + QByteArray::number(g_size) +
                     "\r\n\r\n");
        const QByteArray piece(64 * 1024, 'z');
        QElapsedTimer clock;
        clock.start();
        qint64 sent = 0;
        QByteArray answer;
        // Exactly the rate: each piece leaves when the bytes before it are due.
        while (sent < g_size && socket.state() == QAbstractSocket::ConnectedState) {
            // Milliseconds from the start at which the bytes sent so far are used up. At 4 MiB/s
            // the second 64 KiB piece is due after 65536 * 1000 / 4194304 = 15 ms. Counting from
            // the start keeps small delays from adding up.
            const qint64 dueMs = sent * 1000 / g_rate;
            if (clock.elapsed() < dueMs) {
                // Waiting on the socket instead of sleeping picks up an early answer. The 100 ms
                // cap keeps memory samples coming at slow rates, where a single piece can take a
                // second.
                socket.waitForReadyRead(int(qMin<qint64>(dueMs - clock.elapsed(), 100)));
                answer += socket.readAll();
                peak = qMax(peak, statusKiB(pid, "VmRSS"));
                continue;
            }
            // The last piece is cut to what remains, so the body is exactly as long as the
            // Content-Length announced.
            const qint64 n = qMin<qint64>(piece.size(), g_size - sent);
            socket.write(piece.constData(), n);
            // No event loop runs here, so this wait is what moves the piece from Qt's buffer to
            // the system.
            socket.waitForBytesWritten(1000);
            sent += n;
        }
        // Only the status line is checked, so the end of the headers is enough. An answer already
        // read while sending skips the wait.
        while (!answer.contains("\r\n\r\n") && socket.waitForReadyRead(30000))
            answer += socket.readAll();
        peak = qMax(peak, statusKiB(pid, "VmRSS"));
        if (!answer.startsWith("HTTP/1.1 200")) {
            std::fprintf(stderr, "%s\n", answer.left(200).constData());
            state.SkipWithError("the upload was refused");
            break;
        }
        state.counters["rss_before_MiB"] = double(before) / 1024.0;
        state.counters["rss_peak_MiB"] = double(peak) / 1024.0;
        state.counters["rss_growth_MiB"] = double(peak - before) / 1024.0;
        // The kernel's own high-water mark catches peaks between two samples, but it covers the
        // process's whole life, including what came before this upload.
        state.counters["hwm_MiB"] = double(statusKiB(pid, "VmHWM")) / 1024.0;
        state.counters["upload_MiB"] = double(g_size) / (1024.0 * 1024.0);
        state.counters["rate_KiB_s"] = double(g_rate) / 1024.0;
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!qEnvironmentVariableIsSet("SORVIA_STANDIN_BODY_RATE"))
        qputenv("SORVIA_STANDIN_BODY_RATE", QByteArray::number(4 * 1024 * 1024));
    g_rate = qEnvironmentVariableIntValue("SORVIA_STANDIN_BODY_RATE");
    const int mib = qEnvironmentVariableIsSet("BENCH_UPLOAD_MIB") ? qEnvironmentVariableIntValue("BENCH_UPLOAD_MIB") : 200;
    g_size = qint64(mib) * 1024 * 1024;
    // A setting that is not a number reads as 0 and is turned away here too, which also keeps a
    // zero rate out of the division that times the pieces.
    if (g_rate <= 0 || mib <= 0 || mib > 200) {
        std::fprintf(stderr, "bench_backend_backup_upload: BENCH_UPLOAD_MIB 1..200 and a positive rate\n");
        return 1;
    }
    bench::BenchStandin standin;
    if (!standin.start("bench_backend_backup_upload"))
        return 1;
    g_standin = &standin;
    g_token = standin.signUpWithParish(QStringLiteral("bench@example.com"));
    // One iteration is one whole upload: 200 MiB at 4 MiB/s takes about 50 seconds.
    benchmark::RegisterBenchmark("SpooledBackupAtMinimumRate", spooledBackupAtMinimumRate)
        ->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
