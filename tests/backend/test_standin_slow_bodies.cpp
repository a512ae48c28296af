#include "standin_fixture.h"
#include "support/registry.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>

// Request bodies have a deadline: a body trickled in to hold a connection is answered 408 and
// the connection ends, while one that keeps a reasonable pace passes however long it takes.
// The fixture's stand-in allows a body 2 s before it must keep up its rate.
namespace {
constexpr int kGraceMs = 2000;

struct Paced {
    int status = 0;
    qint64 answeredAfterMs = -1;
    bool closed = false;
};

// Sends the head, then the body in pieces of the given size at the given pace, reading as it
// goes; after an answer it keeps sending for up to 3 s to see whether the stand-in ends the
// connection. Gives up after 15 s without an answer.
Paced sendPaced(const QByteArray &head, const QByteArray &body, qsizetype piece, int everyMs)
{
    const QUrl url(StandinEnv::get().url);
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port()));
    Paced paced;
    if (!socket.waitForConnected(3000))
        return paced;
    socket.write(head);
    QElapsedTimer clock;
    clock.start();
    qsizetype sent = 0;
    qint64 nextAt = 0;
    QByteArray received;
    while (clock.elapsed() < (paced.status ? paced.answeredAfterMs + 3000 : 15000)) {
        received += socket.readAll();
        if (!paced.status && received.contains("\r\n\r\n")) {
            paced.status = received.mid(9, 3).toInt();
            paced.answeredAfterMs = clock.elapsed();
        }
        if (socket.state() != QAbstractSocket::ConnectedState) {
            paced.closed = true;
            break;
        }
        if (paced.status && sent >= body.size())
            break;
        if (sent < body.size() && clock.elapsed() >= nextAt) {
            socket.write(body.mid(sent, piece));
            socket.flush();
            sent += piece;
            nextAt += everyMs;
        }
        socket.waitForReadyRead(int(std::clamp<qint64>(nextAt - clock.elapsed(), 1, 50)));
    }
    return paced;
}
} // namespace

class StandinSlowBodyTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;
    Account owner;

private Q_SLOTS:
    void initTestCase()
    {
        owner = http.signUp("slow-body");
        http.createParish(owner); // uploads are for accounts that can write a parish
    }

    // The two ways seen holding connections: a large declared body at 20 KiB/s, and a chunked
    // one a byte at a time.
    void tricklingBodyIsCutOff_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("piece");
        QTest::addColumn<int>("everyMs");
        const QByteArray key = "apikey: " + StandinEnv::get().anonKey;
        // Only the start of each body is ever sent: the deadline comes long before the rest.
        const QByteArray declared(512 * 1024, 'a');
        QTest::newRow("5 MB at 1 KiB per 50 ms")
            << requestHead("POST", "/rest/v1/baptisms", {key, "Content-Type: application/json", "Content-Length: 5242880"})
            << declared << 1024 << 50;
        QTest::newRow("chunked, a byte every 500 ms")
            << requestHead("POST", "/functions/v1/agent-message", {key, "Transfer-Encoding: chunked"})
            << "a00000\r\n" + QByteArray(4096, 'b') << 1 << 500;
    }
    void tricklingBodyIsCutOff()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(int, piece);
        QFETCH(int, everyMs);
        const Paced paced = sendPaced(head, body, piece, everyMs);
        QCOMPARE(paced.status, 408);
        QVERIFY2(paced.answeredAfterMs >= kGraceMs, qPrintable(QString::number(paced.answeredAfterMs)));
        QVERIFY(paced.closed);
        // The stand-in serves others as before.
        QCOMPARE(http.send("GET", "/auth/v1/settings").status, 200);
    }

    // An upload that takes longer than the grace but keeps a steady pace is stored.
    void steadyUploadPasses()
    {
        const QByteArray logo = tinyPng(uniqueId().toUtf8() + QByteArray(3 * 1024 * 1024, 'p'));
        const QString key = "logos/parish_logo_" + contentHash(logo) + ".png";
        const QByteArray head = requestHead("POST", "/storage/v1/object/parish-assets/" + key,
                                            {"apikey: " + StandinEnv::get().anonKey, "Authorization: Bearer " + owner.accessToken,
                                             "Content-Type: image/png", "Content-Length: " + QByteArray::number(logo.size())});
        const Paced paced = sendPaced(head, logo, 128 * 1024, 100);
        QCOMPARE(paced.status, 200);
        QVERIFY(paced.answeredAfterMs > kGraceMs);
        QCOMPARE(http.send("GET", "/storage/v1/object/parish-assets/" + key, {}, owner.accessToken).body, logo);
    }
};
SORVIA_TEST(StandinSlowBodyTest)
#include "test_standin_slow_bodies.moc"
