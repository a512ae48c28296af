/*
 * Scripts answers on a loopback HTTP server, runs scans, service queries and address choice
 * against it, and checks both the request sent and the outcome reported. A test sets its route on
 * OcrFixture first, then starts a call through f.source() or a repository built on it, and waits
 * with awaitFuture or failureOf before it looks at the result and the recorded requests. The
 * source reports trouble by exceptions, while OcrRepositoryImpl turns it into a failed Result with
 * a kind and a message. Each test builds its own fixture.
 */
#include "features/ocr/data/repositories/ocr_repository_impl.h"
#include "ocr_fixture.h"
#include "support/registry.h"

#include <QTest>

// Lets std::optional<QString> serve as a column type in refusedScan. The macro specialises a Qt
// template, so it must stay outside the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The parts of a multipart body: (headers, content).
QList<std::pair<QByteArray, QByteArray>> partsOf(const FakeHttpRequest &r)
{
    const QByteArray type = r.header("content-type");
    const qsizetype at = type.indexOf("boundary=");
    // The 9 is the length of "boundary=". All that follows is taken as the value, so the boundary
    // has to be the header's last parameter.
    QByteArray boundary = type.mid(at + 9);
    // The header may put the boundary in quotes, but the body repeats it without them. Left in,
    // the quotes would keep the marker from ever matching.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    QList<std::pair<QByteArray, QByteArray>> parts;
    // In a multipart body each delimiter is two dashes and the boundary; the closing one has two
    // more dashes behind it, so this marker finds it too.
    const QByteArray marker = "--" + boundary;
    qsizetype from = r.body.indexOf(marker);
    while (from >= 0) {
        // The search starts behind the current marker, or it would find that same one again and
        // the loop would not move on.
        const qsizetype next = r.body.indexOf(marker, from + marker.size());
        // The closing marker has no successor, so the loop ends there and nothing after it is
        // taken for a part.
        if (next < 0)
            break;
        const QByteArray chunk = r.body.mid(from + marker.size(), next - from - marker.size());
        // The first blank line divides the headers from the content. A chunk without one is passed
        // over.
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        if (split >= 0) {
            QByteArray content = chunk.mid(split + 4);
            // The line break before a marker belongs to the delimiter, not to the content. One
            // pair is cut, so a break that ends the content itself survives.
            if (content.endsWith("\r\n"))
                content.chop(2);
            parts.append({chunk.left(split), content});
        }
        from = next;
    }
    return parts;
}

} // namespace

// The recognition client against a fake service on loopback.
class OcrClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scanSendsOneFilePartAndReadsTheAnswer()
    {
        OcrFixture f;
        f.service.route("POST", "/ocr/process-parish-record", [](const FakeHttpRequest &) {
            return FakeHttpResponse{200, answerWith({entry("Jan", "Kowalski")}, "Akt 1 Jan Kowalski")};
        });
        // The path mixes both separators on purpose: "C:\Skany\2024/strona 1.png" has to shrink to
        // "strona 1.png", whichever system the test runs on.
        const OcrRequest request{QByteArray("PNGDATA"), QStringLiteral("C:\\Skany\\2024/strona 1.png"), QStringLiteral("image/png")};
        const auto r = awaitFuture(f.source()->processParishRecord(request, QStringLiteral("bierzmowanie")));
        QCOMPARE(r.extraction.records.size(), 1);
        QCOMPARE(r.rawOcr.text, QStringLiteral("Akt 1 Jan Kowalski"));

        const FakeHttpRequest sent = f.service.requests.last();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QStringLiteral("/ocr/process-parish-record"));
        // The register type travels in the address and not as a form field, which is why the body
        // below has a single part.
        QCOMPARE(sent.query, QStringLiteral("sacrament_type=bierzmowanie"));
        QCOMPARE(sent.header("accept"), QByteArray("application/json"));
        QVERIFY(sent.header("content-type").startsWith("multipart/form-data"));
        const auto parts = partsOf(sent);
        // Guards the parts[0] accesses that follow.
        QCOMPARE(parts.size(), 1);
        // The base name only, and never the picture's own type.
        QVERIFY2(parts[0].first.contains("name=\"file\"; filename=\"strona 1.png\""), parts[0].first.constData());
        QVERIFY(parts[0].first.toLower().contains("content-type: application/octet-stream"));
        QVERIFY(!parts[0].first.contains("image/png"));
        QCOMPARE(parts[0].second, QByteArray("PNGDATA"));
    }

    // An answer that floods, trickles or drops is cut off with a Polish error within its limit.
    void unrulyAnswersAreBounded_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("larger than the cap") << "flood" << "Odpowiedź serwisu OCR jest zbyt duża (ponad 1 MB).";
        QTest::newRow("a body that trickles") << "trickle" << "TimeoutException: serwis OCR nie odpowiedział w wyznaczonym czasie";
        QTest::newRow("connection dropped") << "reset" << "Błąd sieci: serwer zerwał połączenie.";
    }
    void unrulyAnswersAreBounded()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // The first limit, 5000 ms, lies above the 4000 ms that the test waits. The trickling row
        // can therefore pass only through the tighter body limit of 300 ms set below, not through
        // the limit for the whole scan.
        OcrTimeouts limits{std::chrono::milliseconds(5000), std::chrono::milliseconds(3000), std::chrono::milliseconds(3000)};
        limits.body = std::chrono::milliseconds(300);
        limits.maxBodyBytes = 1024 * 1024;
        OcrFixture f(limits);
        f.service.route("POST", "/ocr/process-parish-record", [kind](const FakeHttpRequest &) {
            // The flood sends 3 MB against a cap of 1 MB. The other two rows send ten characters,
            // so the cap can't be what ends them.
            const qsizetype text = kind == QLatin1String("flood") ? 3 * 1024 * 1024 : 10;
            FakeHttpResponse r{200, answerWith({entry("Jan", "Kowalski")}, QString(text, QLatin1Char('x')))};
            r.trickle = kind == QLatin1String("trickle");
            r.reset = kind == QLatin1String("reset");
            return r;
        });
        const OcrRequest request{QByteArray("PNGDATA"), QStringLiteral("strona.png"), QStringLiteral("image/png")};
        QFuture<ProcessParishRecordResponseDto> scan = f.source()->processParishRecord(request, QStringLiteral("chrzest"));
        // Waiting with a bound comes first, since waitForFinished alone would hang the test run if
        // the client never gave up.
        QVERIFY(QTest::qWaitFor([&] { return scan.isFinished(); }, 4000));
        try {
            // Rethrows here the exception stored in the future. A scan that succeeded falls
            // through to QFAIL.
            scan.waitForFinished();
            QFAIL("the scan should fail");
        } catch (const SorviaException &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void refusedScan_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<QString>("textForm");
        // The last column is put together from the status and the detail, the form in which a
        // refusal later reaches the user's message.
        QTest::newRow("422 with detail and code")
            << 422 << QByteArray(R"({"detail":"Nieczytelny plik","code":"bad_image"})") << "Nieczytelny plik"
            << std::optional<QString>("bad_image") << "OcrHttpException(422): Nieczytelny plik";
        // A body that is not JSON must not leak into the detail; "HTTP" and the status stand in
        // for it.
        QTest::newRow("500 with an HTML page") << 500 << QByteArray("<html>oops</html>") << "HTTP 500"
                                               << std::optional<QString>() << "OcrHttpException(500): HTTP 500";
        QTest::newRow("413 without a body") << 413 << QByteArray() << "HTTP 413" << std::optional<QString>()
                                            << "OcrHttpException(413): HTTP 413";
        // Detail and code are read independently: the detail falls back to "HTTP 400", while the
        // number 7 is still kept, as the text "7".
        QTest::newRow("JSON without detail") << 400 << QByteArray(R"({"code":7})") << "HTTP 400"
                                             << std::optional<QString>("7") << "OcrHttpException(400): HTTP 400";
    }
    void refusedScan()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, detail);
        QFETCH(std::optional<QString>, code);
        QFETCH(QString, textForm);
        OcrFixture f;
        f.service.respond("POST", "/ocr/process-parish-record", status, body);
        // The failure is kept as an exception pointer and thrown again below, so that the test can
        // read the members of the exception and not just its type.
        const std::exception_ptr error =
            failureOf(f.source()->processParishRecord({QByteArray("x"), "a.pdf", "application/pdf"}, "chrzest"));
        try {
            std::rethrow_exception(error);
        } catch (const OcrHttpException &e) {
            QCOMPARE(e.statusCode(), status);
            QCOMPARE(e.detail(), detail);
            QCOMPARE(e.code(), code);
            QCOMPARE(e.toString(), textForm);
        } catch (...) {
            QFAIL("not refused with OcrHttpException");
        }
    }

    void answerThatIsNotAnObjectIsAReadingError()
    {
        OcrFixture f;
        // The status is 200 and the body is valid JSON, so neither explains the failure: it is the
        // array at the top, where an object is required, that must raise OcrFormatException.
        f.service.respond("POST", "/ocr/process-parish-record", 200, "[1,2]");
        const auto error = failureOf(f.source()->processParishRecord({QByteArray("x"), "a.pdf", "application/pdf"}, "chrzest"));
        QVERIFY_THROWS_EXCEPTION(OcrFormatException, std::rethrow_exception(error));
    }

    void slowScanRunsIntoItsLimit()
    {
        // The first limit covers the scan: 150 ms against an answer delayed by 600 ms. The wide
        // gap keeps the outcome clear on a slow machine.
        OcrFixture f({std::chrono::milliseconds(150), std::chrono::milliseconds(3000), std::chrono::milliseconds(3000)});
        f.service.route("POST", "/ocr/process-parish-record", [](const FakeHttpRequest &) {
            FakeHttpResponse r{200, answerWith({})};
            r.delayMs = 600;
            return r;
        });
        const auto error = failureOf(f.source()->processParishRecord({QByteArray("x"), "a.pdf", "application/pdf"}, "chrzest"));
        QVERIFY_THROWS_EXCEPTION(OcrTimeoutException, std::rethrow_exception(error));
        // Within the limit the same answer reads.
        OcrFixture g({std::chrono::milliseconds(3000), std::chrono::milliseconds(3000), std::chrono::milliseconds(3000)});
        // The counter-check: a delay of 300 ms under a limit of 3000 ms must succeed, which shows
        // that it was the limit and not the delay that failed the first scan.
        g.service.route("POST", "/ocr/process-parish-record", [](const FakeHttpRequest &) {
            FakeHttpResponse r{200, answerWith({entry("A", "B")})};
            r.delayMs = 300;
            return r;
        });
        QCOMPARE(awaitFuture(g.source()->processParishRecord({QByteArray("x"), "a.pdf", "application/pdf"}, "chrzest"))
                     .extraction.records.size(),
                 1);
    }

    void configurationFailuresByKind_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("messageStart");
        // A refusal and a timeout count as server failures and keep their own message. Answers
        // that can't be read become unknown failures, with the message behind a fixed prefix.
        QTest::newRow("refused") << 503 << QByteArray() << false << int(FailureKind::ServerFailure)
                                 << "OcrHttpException(503): HTTP 503";
        // The status and body of this row play no part; the silent flag makes the query run into
        // the second limit, 200 ms in the fixture below.
        QTest::newRow("timed out") << 200 << QByteArray() << true << int(FailureKind::ServerFailure) << ocrTimeoutMessage;
        QTest::newRow("not an object") << 200 << QByteArray("[]") << false << int(FailureKind::UnknownFailure) << "Blad sieci: ";
        // The number sent as text is refused, not converted.
        QTest::newRow("wrong type") << 200 << QByteArray(R"({"max_upload_bytes":"20"})") << false
                                    << int(FailureKind::UnknownFailure) << "Blad sieci: ";
    }
    void configurationFailuresByKind()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        QFETCH(int, kind);
        QFETCH(QString, messageStart);
        OcrFixture f({std::chrono::milliseconds(3000), std::chrono::milliseconds(200), std::chrono::milliseconds(3000)});
        f.service.route("GET", "/info", [=](const FakeHttpRequest &) {
            FakeHttpResponse r{status, body};
            r.silent = silent;
            return r;
        });
        OcrRepositoryImpl repository(f.source());
        const Result<OcrServiceInfo> r = awaitFuture(repository.getServiceInfo());
        QVERIFY(!r);
        // Compared as integers, since the column holds int and the enum then needs no test support
        // of its own.
        QCOMPARE(int(r.error().kind()), kind);
        // Just the beginning is fixed, because what follows the prefix depends on the particular
        // error.
        QVERIFY2(r.error().message().startsWith(messageStart), qPrintable(r.error().message()));
        QCOMPARE(f.service.requestsTo("/info").last().header("accept"), QByteArray("application/json"));
    }

    void configurationAndHealthOfAService()
    {
        OcrFixture f;
        // The size is 10 × 1024 × 1024, half the default, so a value that was not read would show.
        f.service.respond("GET", "/info", 200, R"({"backend":"vllm","max_upload_bytes":10485760})");
        f.service.respond("GET", "/health", 200);
        OcrRepositoryImpl repository(f.source());
        const Result<OcrServiceInfo> info = awaitFuture(repository.getServiceInfo());
        QVERIFY(info);
        QCOMPARE(info->backend, QStringLiteral("vllm"));
        QCOMPARE(info->maxUploadBytes, 10485760);
        QVERIFY(awaitFuture(repository.isHealthy()));
        // The new answer replaces the one set above for the same path. 204 is a success in HTTP,
        // yet the service then counts as not healthy.
        f.service.respond("GET", "/health", 204);
        QVERIFY(!awaitFuture(repository.isHealthy()));
        // Nobody listening: no connection is a network failure, and not healthy.
        OcrRemoteDataSourceImpl nowhere(QStringLiteral("http://127.0.0.1:1"), &ocrHttpClientProvider(f.c));
        // The repository wants a shared pointer, so it gets a copy and the original stays usable
        // for ping below. The temporary repository lives until the end of the full expression,
        // that is until the future has been waited for.
        const Result<OcrServiceInfo> down = awaitFuture(OcrRepositoryImpl(std::make_shared<OcrRemoteDataSourceImpl>(nowhere)).getServiceInfo());
        QVERIFY(!down);
        QVERIFY(down.error().message().startsWith(QStringLiteral("Blad sieci: ")));
        // A failed connection makes ping answer false; it does not throw.
        QVERIFY(!awaitFuture(nowhere.ping()));
    }

    // Where the client goes: the saved address, else a local service found in time, else the hosted one.
    void endpointChoice_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("localStatus");
        QTest::addColumn<int>("localDelayMs");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("probed");
        // The local service would answer 200 at once, but a saved address wins without any
        // question being sent. The spaces around it are cut.
        QTest::newRow("saved address, trimmed, no probe") << "  http://saved.example:9000  " << 200 << 0
                                                          << "http://saved.example:9000" << false;
        // An address of spaces alone counts as none, so the choice goes on to the probe.
        QTest::newRow("blank saved address") << "   " << 200 << 0 << "local" << true;
        QTest::newRow("local answers 200 in time") << "" << 200 << 0 << "local" << true;
        // As with isHealthy, 204 is not enough, and the hosted address is taken.
        QTest::newRow("local answers 204") << "" << 204 << 0 << "hosted" << true;
        // The answer needs 500 ms and the resolver below waits 200 ms, so a good answer comes too
        // late to count.
        QTest::newRow("local answers too late") << "" << 200 << 500 << "hosted" << true;
    }
    void endpointChoice()
    {
        QFETCH(QString, saved);
        QFETCH(int, localStatus);
        QFETCH(int, localDelayMs);
        QFETCH(QString, chosen);
        QFETCH(bool, probed);
        FakeHttpServer local;
        QVERIFY(local.listen());
        local.route("GET", "/health", [=](const FakeHttpRequest &) {
            FakeHttpResponse r{localStatus, {}};
            r.delayMs = localDelayMs;
            return r;
        });
        auto preferences = std::make_shared<InMemoryPreferences>();
        // An empty column leaves the key out of the preferences altogether, while the row of
        // spaces does store it, so both forms of "no address" are covered.
        if (!saved.isEmpty())
            preferences->setString(OcrEndpointResolver::preferenceKey, saved);
        const QString hosted = QStringLiteral("https://ocr.hosted.example");
        OcrEndpointResolver resolver(preferences, hosted, local.baseUrl(), std::chrono::milliseconds(200));
        const QString url = awaitFuture(resolver.resolveWithProbe());
        const QString expected = chosen == QLatin1String("local") ? local.baseUrl()
                                 : chosen == QLatin1String("hosted") ? hosted
                                                                     : chosen;
        QCOMPARE(url, expected);
        // Checks the probe itself and not just its result: with a saved address the local server
        // must have seen no request.
        QCOMPARE(local.requestsTo("/health").isEmpty(), !probed);
    }

    void customAddressIsSavedTestedAndCleared()
    {
        OcrFixture f;
        // Testing an address typed by the user is more lenient than the probe: 204 passes here,
        // though it fails in isHealthy and in endpointChoice. 500 fails below.
        f.service.respond("GET", "/health", 204);
        QVERIFY(awaitFuture(OcrEndpointResolver::testEndpoint(f.service.baseUrl() + "/")));
        QVERIFY(awaitFuture(OcrEndpointResolver::testEndpoint(f.service.baseUrl())));
        const auto asked = f.service.requestsTo("/health");
        // With the slash kept, the first form would have asked for "//health" and this path would
        // count one request.
        QCOMPARE(asked.size(), 2); // both forms ask the same address
        f.service.respond("GET", "/health", 500);
        QVERIFY(!awaitFuture(OcrEndpointResolver::testEndpoint(f.service.baseUrl())));

        OcrCustomUrlNotifier &custom = ocrCustomUrlNotifierProvider(f.c);
        // The fixture starts with its own service as the saved address, so the notifier has a
        // value before the first update.
        QCOMPARE(custom.value(), std::optional<QString>(f.service.baseUrl()));
        QCOMPARE(awaitFuture(ocrActiveUrlProvider(f.c).future()), f.service.baseUrl());
        // One call trims the text, stores it in the preferences and moves the active address. The
        // active address is asked for anew below, since a future already finished keeps its old
        // value.
        custom.updateUrl(QStringLiteral("  http://other.example  "));
        QCOMPARE(f.preferences->getString(OcrEndpointResolver::preferenceKey), std::optional<QString>("http://other.example"));
        QCOMPARE(awaitFuture(ocrActiveUrlProvider(f.c).future()), QStringLiteral("http://other.example"));
        // An empty address removes the key rather than storing an empty string.
        ocrCustomUrlNotifierProvider(f.c).updateUrl(QString());
        QVERIFY(!f.preferences->contains(OcrEndpointResolver::preferenceKey));
    }
};

SORVIA_TEST(OcrClientTest)
#include "test_ocr_client.moc"
