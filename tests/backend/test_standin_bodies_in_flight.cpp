#include "own_gateway.h"
#include "standin_fixture.h"
#include "support/registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTcpSocket>
#include <QTest>

// Request bodies being received at once are capped per client address and in all, and a
// backup's body goes to a file as it arrives instead of being held whole.
namespace {
// A connection that declares a large body, sends the start of it and then holds it.
std::unique_ptr<QTcpSocket> holdBody(const QString &url, const QString &from)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(from));
    const QUrl target(url);
    socket->connectToHost(target.host(), quint16(target.port()));
    if (!socket->waitForConnected(3000))
        return nullptr;
    socket->write(requestHead("POST", "/rest/v1/baptisms",
                              {"apikey: " + StandinEnv::get().anonKey, "Content-Type: application/json",
                               "Content-Length: 1048576"})
                  + QByteArray(1024, ' '));
    socket->waitForBytesWritten(3000);
    return socket;
}

// A small request with a body, answered at once when it is let in (401: no user token).
RawAnswer smallBody(const QString &url, const QString &from)
{
    return rawRequest(requestHead("POST", "/functions/v1/agent-message",
                                  {"apikey: " + StandinEnv::get().anonKey, "Content-Length: 2"}),
                      "{}", from, 2000, url);
}

RawAnswer settings(const QString &url, const QString &from)
{
    return rawRequest(requestHead("GET", "/auth/v1/settings", {"apikey: " + StandinEnv::get().anonKey}), {}, from, 0, url);
}

QByteArray bytesOfSize(qsizetype size, const QByteArray &tag)
{
    QByteArray bytes = tag;
    while (bytes.size() < size)
        bytes += QCryptographicHash::hash(bytes.right(64), QCryptographicHash::Sha256);
    bytes.truncate(size);
    return bytes;
}

QStringList spoolFiles()
{
    return QDir(StandinEnv::get().storageDir + "/.spool").entryList(QDir::Files | QDir::Hidden);
}
} // namespace

class StandinBodiesInFlightTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;
    Account owner;
    QString parish;

    QString backupPath(const QString &stamp) const
    {
        return QStringLiteral("parishes/%1/backups/sorvia_backup_%1_%2.zip").arg(parish, stamp);
    }
    // A length below 0: the body is sent in chunks.
    QByteArray backupHead(const QString &path, const QByteArray &type, qsizetype length) const
    {
        return requestHead("POST", "/storage/v1/object/sorvia-backups/" + path,
                           {"apikey: " + StandinEnv::get().anonKey, "Authorization: Bearer " + owner.accessToken,
                            "Content-Type: " + type,
                            length < 0 ? QByteArray("Transfer-Encoding: chunked")
                                       : "Content-Length: " + QByteArray::number(length)});
    }

private Q_SLOTS:
    void initTestCase()
    {
        owner = http.signUp("in-flight");
        parish = http.createParish(owner);
    }

    // Two bodies per address and three in all on a gateway of the test's own (with deadlines
    // long enough to hold bodies still): one address cannot take every place, and a place comes
    // back once a held body ends.
    void bodiesInFlightAreCapped()
    {
        OwnGateway gateway({"SORVIA_STANDIN_BODIES_PER_ADDRESS=2", "SORVIA_STANDIN_BODIES_TOTAL=3",
                            "SORVIA_STANDIN_BODY_TIMEOUT=60", "SORVIA_STANDIN_IDLE_TIMEOUT=60"});
        gateway.start();
        const QString a = freshLoopbackAddress(), b = freshLoopbackAddress(), c = freshLoopbackAddress();
        auto a1 = holdBody(gateway.url(), a);
        auto a2 = holdBody(gateway.url(), a);
        QVERIFY(a1 && a2);
        // Requests without a body are not held back.
        QCOMPARE(settings(gateway.url(), a).status, 200);
        const RawAnswer perAddress = smallBody(gateway.url(), a);
        QCOMPARE(perAddress.status, 429);
        QVERIFY(perAddress.closed);

        // An honest backup from another address passes beside them.
        const QByteArray zip = bytesOfSize(4 * 1024 * 1024, "beside");
        const QString path = backupPath("20240301T100000Z");
        QCOMPARE(rawRequest(backupHead(path, "application/zip", zip.size()), zip, b, 0, gateway.url()).status, 200);
        QCOMPARE(http.send("GET", "/storage/v1/object/sorvia-backups/" + path, {}, owner.accessToken).body, zip);

        auto b1 = holdBody(gateway.url(), b);
        QVERIFY(b1);
        QCOMPARE(settings(gateway.url(), c).status, 200);
        const RawAnswer total = smallBody(gateway.url(), c);
        QCOMPARE(total.status, 503);
        QVERIFY(total.closed);

        a1->abort();
        QVERIFY(QTest::qWaitFor([&] { return smallBody(gateway.url(), c).status == 401; }, 5000));
    }

    // The object is the body (whole or in chunks), or the file part of a form; either way it is
    // stored as sent and nothing stays behind in the spool.
    void backupBodyIsSpooled_data()
    {
        QTest::addColumn<bool>("form");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("body") << false << false << "20240302T100000Z";
        QTest::newRow("body in chunks") << false << true << "20240302T110000Z";
        QTest::newRow("form") << true << false << "20240302T120000Z";
    }
    void backupBodyIsSpooled()
    {
        QFETCH(bool, form);
        QFETCH(bool, chunked);
        QFETCH(QString, stamp);
        const QByteArray zip = bytesOfSize(6 * 1024 * 1024 + 7, stamp.toUtf8());
        const QString path = backupPath(stamp);
        QByteArray body = zip;
        QByteArray type = "application/zip";
        if (form) {
            type = "multipart/form-data; boundary=kopia";
            body = "--kopia\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n"
                   "--kopia\r\nContent-Disposition: form-data; name=\"\"; filename=\"kopia.zip\"\r\n"
                   "Content-Type: application/zip\r\n\r\n"
                + zip + "\r\n--kopia--\r\n";
        }
        if (chunked) {
            QByteArray framed;
            for (qsizetype at = 0; at < body.size(); at += 1000003)
                framed += QByteArray::number(qMin<qsizetype>(1000003, body.size() - at), 16) + "\r\n"
                    + body.mid(at, 1000003) + "\r\n";
            body = framed + "0\r\n\r\n";
        }
        const RawAnswer stored = rawRequest(backupHead(path, type, chunked ? -1 : body.size()), body);
        QCOMPARE(stored.status, 200);
        QCOMPARE(http.send("GET", "/storage/v1/object/sorvia-backups/" + path, {}, owner.accessToken).body, zip);
        const PgResult row = StandinSql().exec("SELECT size, etag, mimetype, cache_control FROM private.storage_objects "
                                               "WHERE bucket = 'sorvia-backups' AND name = $1",
                                               {path.toUtf8()});
        QCOMPARE(row.rows(), 1);
        QCOMPARE(row.value(0, 0).toLongLong(), qint64(zip.size()));
        QCOMPARE(row.value(0, 1), '"' + QCryptographicHash::hash(zip, QCryptographicHash::Md5).toHex() + '"');
        QCOMPARE(row.value(0, 2), QByteArray("application/zip"));
        if (form)
            QCOMPARE(row.value(0, 3), QByteArray("max-age=3600"));
        QCOMPARE(spoolFiles(), QStringList());
    }

    // A body cut off for its pace, or refused on its head, leaves no object and no spool file.
    void refusedBackupLeavesNothing_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<int>("status");
        QTest::newRow("too slow") << false << 408;
        QTest::newRow("not the caller's parish") << true << 403;
    }
    void refusedBackupLeavesNothing()
    {
        QFETCH(bool, foreign);
        QFETCH(int, status);
        const QString other = uniqueId("parish-");
        const QString path = foreign ? QStringLiteral("parishes/%1/backups/sorvia_backup_%1_20240304T100000Z.zip").arg(other)
                                     : backupPath("20240305T100000Z");
        // Only the start of a large body is sent: past the grace it falls behind the rate.
        const RawAnswer answer = rawRequest(backupHead(path, "application/zip", 50 * 1024 * 1024), QByteArray(64 * 1024, 'z'),
                                            {}, 2000);
        QCOMPARE(answer.status, status);
        QVERIFY(answer.closed);
        QCOMPARE(StandinSql().scalar("SELECT count(*) FROM private.storage_objects WHERE name = $1", {path.toUtf8()}),
                 QStringLiteral("0"));
        QVERIFY(!QFile::exists(StandinEnv::get().storageDir + "/sorvia-backups/" + path));
        QCOMPARE(spoolFiles(), QStringList());
    }
};
SORVIA_TEST(StandinBodiesInFlightTest)
#include "test_standin_bodies_in_flight.moc"
