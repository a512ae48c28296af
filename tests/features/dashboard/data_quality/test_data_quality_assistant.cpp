/*
 * Runs the assistant service against a local HTTP server and checks the requests it sends, the
 * answers it accepts and the way a scan uses them. FakeGateway answers by model name and notes who
 * was asked, and the service goes through the models of its settings until one gives a usable
 * answer. The suggestions come back keyed by issue id, and the scan merges them into its own
 * findings. The last test covers two overlapping scans.
 */
#include "data_quality_fixture.h"
#include "features/dashboard/domain/services/open_router_data_quality_service.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

// Texts with many quotes live apart from the test class.
QString rawText(int index);

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace dq_rows;

namespace {

const QString chatPath = QStringLiteral("/api/v1/chat/completions");

// Wraps the text as the content of an assistant message inside the first choice. JSON passed in is
// therefore a string within JSON, and the service has to parse twice.
QByteArray answer(const QString &content)
{
    const QJsonObject message{{"role", "assistant"}, {"content", content}};
    return QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", message}}}}}).toJson();
}

// A gateway scripted per model; a model without a script answers 503.
struct FakeGateway {
    FakeHttpServer server;
    QHash<QString, FakeHttpResponse> byModel;
    // Models in the order their requests arrived, including those that were answered with a
    // failure.
    QStringList asked;
    FakeGateway()
    {
        server.listen();
        // The handler holds a pointer to this object, so a gateway must not be copied or moved
        // once it is built.
        server.route("POST", chatPath, [this](const FakeHttpRequest &r) {
            const QString model = QJsonDocument::fromJson(r.body).object().value("model").toString();
            asked << model;
            return byModel.value(model, FakeHttpResponse{503, "{}"});
        });
    }
    // The limits are deliberately low so that the failure cases end quickly: 300 ms for the
    // response head, 300 ms for the body and 1024 bytes of answer. Tests that need a slower reply
    // raise them on their own copy.
    OpenRouterDataQualitySettings settings(const QString &key = "sk-test") const
    {
        OpenRouterDataQualitySettings s;
        s.apiKey = key;
        s.baseUrl = server.baseUrl();
        s.models = {"m1", "m2", "m3"};
        s.referer = "https://sorvia.example";
        s.webDomain = "sorvia.example";
        s.exampleStreet = "Jana Pawła II";
        s.connectTimeoutMs = 2000;
        s.headTimeoutMs = 300;
        s.bodyTimeoutMs = 300;
        s.maxBodyBytes = 1024;
        return s;
    }
};

// The values are those of the item in text 3, which the request test expects at the end of the
// user message.
QList<AssistantBatchItem> oneItem() { return {{"family_city_f1", "address_city", "warszwa", "Warszawa"}}; }

// This is filled before main by a function from another source file. That works in either order of
// initialisation because the table there is a local static of constant pointers.
const QString usable = rawText(0);

} // namespace

class DataQualityAssistantTest : public QObject {
    Q_OBJECT
private slots:
    void requestFormAndHeaders()
    {
        FakeGateway g;
        g.byModel["m1"] = {200, answer(usable)};
        OpenRouterDataQualityService service(g.settings());
        const auto result = awaitFuture(service.analyzeFieldsBatch(oneItem()));
        QCOMPARE(result.value("family_city_f1").suggestedValue.value_or(""), QStringLiteral("Warszawa"));
        // The first model gave a usable answer, so the others must not be asked.
        QCOMPARE(g.asked, QStringList{"m1"});
        const FakeHttpRequest &r = g.server.requests.first();
        QCOMPARE(r.header("authorization"), QByteArray("Bearer sk-test"));
        QCOMPARE(r.header("content-type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(r.header("http-referer"), QByteArray("https://sorvia.example"));
        QCOMPARE(r.header("x-title"), QByteArray("Sorvia Modul Jakosci Danych"));
        // The HTTP client adds headers of its own, so only these four are picked out before their
        // relative order is compared.
        QStringList ours;
        for (const QByteArray &h : r.headerOrder)
            if (QList<QByteArray>{"authorization", "content-type", "http-referer", "x-title"}.contains(h))
                ours << QString::fromLatin1(h);
        QCOMPARE(ours, (QStringList{"authorization", "content-type", "http-referer", "x-title"}));
        // Start and end are compared as bytes because the order of the keys matters here, and
        // QJsonObject does not keep it.
        QVERIFY(r.body.startsWith(rawText(1).toUtf8()));
        QVERIFY(r.body.endsWith(rawText(2).toUtf8()));
        const QJsonArray messages = QJsonDocument::fromJson(r.body).object().value("messages").toArray();
        const QString system = messages.at(0).toObject().value("content").toString();
        QCOMPARE(system.count('\n'), 10);
        QVERIFY(system.endsWith('\n'));
        // The street comes from exampleStreet in the settings, which shows that the prompt is
        // filled in from them.
        QVERIFY(system.contains("(np. \"ul. Jana Pawła II\"), imionach"));
        const QString user = messages.at(1).toObject().value("content").toString();
        QVERIFY(user.endsWith(rawText(3)));
    }

    // The number is an index into the failures array of the test below, so both lists have to stay
    // in step.
    void nextModelOnEveryFailure_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("server error") << 0;
        QTest::newRow("empty suggestions") << 1;
        QTest::newRow("no choices") << 2;
        QTest::newRow("body trickling past its limit") << 3;
        QTest::newRow("not json") << 4;
        QTest::newRow("no response head") << 5;
        QTest::newRow("answer over the size cap") << 6;
    }
    void nextModelOnEveryFailure()
    {
        QFETCH(int, failure);
        FakeGateway g;
        // The trickling and the oversized answers both carry usable content, so only the limits
        // can turn them down: the body time of 300 ms for the first, and 1024 bytes against 2048
        // added blanks for the second.
        const FakeHttpResponse failures[] = {
            {500, "{}"},
            {200, answer(rawText(4))},
            {200, rawText(5).toUtf8()},
            {.status = 200, .body = answer(usable), .trickle = true},
            {200, "<html>"},
            {.silent = true},
            {200, answer(usable + QString(2048, QChar(' ')))},
        };
        g.byModel["m1"] = failures[failure];
        // The second model wraps its JSON in a Markdown fence, so this also shows that the fence
        // is removed.
        g.byModel["m2"] = {200, answer("```json\n" + usable + "\n```\n")};
        OpenRouterDataQualityService service(g.settings());
        const auto result = awaitFuture(service.analyzeFieldsBatch(oneItem()), 20000);
        // A failed model is asked once and not again, and the third one is left alone after the
        // second succeeds.
        QCOMPARE(g.asked, (QStringList{"m1", "m2"}));
        QCOMPARE(result.value("family_city_f1").explanation, QStringLiteral("Oficjalna nazwa."));
    }

    void allModelsFailingOrNoKeyGivesNothing()
    {
        FakeGateway g;
        // No model has a script here, so each of the three gets a 503 and the result is empty
        // without an error reaching the caller.
        OpenRouterDataQualityService service(g.settings());
        QVERIFY(awaitFuture(service.analyzeFieldsBatch(oneItem())).isEmpty());
        QCOMPARE(g.asked, (QStringList{"m1", "m2", "m3"}));
        // A key made only of blanks counts as no key.
        OpenRouterDataQualityService keyless(g.settings("  "));
        QVERIFY(awaitFuture(keyless.analyzeFieldsBatch(oneItem())).isEmpty());
        QVERIFY(awaitFuture(service.analyzeFieldsBatch({})).isEmpty());
        // All three requests belong to the first call, so neither the missing key nor the empty
        // batch led to any traffic.
        QCOMPARE(g.server.requests.size(), 3);
    }

    // The ids must be listed in sorted order, since the test sorts what it gets. The last two
    // columns describe the first id, and "<absent>" stands for a suggestion without a value.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("firstValue");
        QTest::addColumn<QString>("firstExplanation");
        QTest::newRow("fenced") << "```json\n{\"suggestions\":[{\"id\":\"a\",\"suggested_value\":\"X\",\"explanation\":\"E\"}]}\n```"
                                << QStringList{"a"} << "X" << "E";
        // An entry without an explanation gets the default Polish text.
        QTest::newRow("bare array") << rawText(6) << QStringList{"a"} << "X"
                                    << "Sugerowana korekta standaryzacyjna";
        QTest::newRow("items key") << rawText(7) << QStringList{"a"} << "12"
                                   << "Sugerowana korekta standaryzacyjna";
        // Of the four entries only the one with the number 7 survives, with its id turned into
        // text. A missing id, an empty id and a bare number in the list are skipped.
        QTest::newRow("numeric id, skipped ids") << rawText(8)
                                                 << QStringList{"7"} << "<absent>" << "Sugerowana korekta standaryzacyjna";
        QTest::newRow("later replaces earlier") << rawText(9)
                                                << QStringList{"a"} << "2" << "Sugerowana korekta standaryzacyjna";
        // The suggestions are an object here and not a list, which gives an empty result and no
        // error.
        QTest::newRow("not a list") << rawText(10) << QStringList{} << "" << "";
        QTest::newRow("garbage") << "Nie wiem" << QStringList{} << "" << "";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        const auto result = OpenRouterDataQualityService::parseAssistantResponse(text);
        QStringList got = result.keys();
        got.sort();
        QCOMPARE(got, ids);
        // With nothing parsed there is no first entry to look at, and first() must not be called
        // on an empty list.
        if (ids.isEmpty())
            return;
        QFETCH(QString, firstValue);
        QFETCH(QString, firstExplanation);
        const auto &s = result.value(ids.first());
        QCOMPARE(s.suggestedValue.value_or("<absent>"), firstValue);
        QCOMPARE(s.explanation, firstExplanation);
    }

    // The assistant may add notes and values to spelling issues, but duplicates and amounts keep
    // the proposals of the scan itself. The scripted answer tries to change both kinds.
    void scanWithAssistantMergesSafeIssuesOnly()
    {
        FakeGateway g;
        DataQualityFixture f;
        auto &d = f.database();
        // Eleven misspelt cities are one more than the ten items expected in the request. The ids
        // run from f00 to f10, padded to two digits so that they also sort as text.
        for (int i = 0; i < 11; ++i) {
            auto fam = family(QString("f%1").arg(i, 2, 10, QChar('0')));
            fam.createdAt = db::DateTime::fromMSecs(1700000000000 + i * 1000, true);
            fam.addressCity = "warszwa";
            f.put(d.families(), fam);
        }
        // A negative amount and two baptisms whose numbers differ only by a trailing blank, "9"
        // and "9 ", give the issues that must stay out of the request.
        auto in = intention("i1");
        in.amount = -5;
        f.put(d.intentions(), in);
        f.put(d.baptisms(), baptism("b1", "9"));
        f.put(d.baptisms(), baptism("b2", "9 "));
        g.byModel["m1"] = {200, answer(rawText(11))};
        OpenRouterDataQualityService assistant(g.settings());
        DataQualityService service(d, &assistant);
        const auto report = awaitFuture(service.scanParishData("p1", true));
        QCOMPARE(g.server.requests.size(), 1);
        // Unpacks the request from the outside in: the body, the second message, its content after
        // the first line break, and the items of the JSON found there.
        const QJsonArray sent = QJsonDocument::fromJson(
                                    QJsonDocument::fromJson(g.server.requests.first().body)
                                        .object()["messages"].toArray()[1].toObject()["content"].toString()
                                        .section('\n', 1).toUtf8())
                                    .object()["items"].toArray();
        QCOMPARE(sent.size(), 10);
        for (const auto &item : sent)
            QVERIFY(item.toObject()["id"].toString().startsWith("family_city_f"));
        QCOMPARE(f.issue(report, "family_city_f00")->assistantNote.value_or(""), QStringLiteral("Pisownia urzędowa."));
        // The answer for this family had only blanks as its value, so the scan's own proposal
        // stays, while the explanation is still taken over as a note.
        QCOMPARE(f.issue(report, "family_city_f01")->proposedValue, QStringLiteral("Warszawa"));
        QCOMPARE(f.issue(report, "family_city_f01")->assistantNote.value_or(""), QStringLiteral("Bez zmiany."));
        // The answer has no entry for this id, so the issue is reported without a note.
        QVERIFY(!f.issue(report, "family_city_f10")->assistantNote);
        // The answer offered "zostaw" here and "500" for the amount, and neither may reach the
        // report.
        QCOMPARE(f.issue(report, "baptism_dup_num_b2")->proposedValue, QStringLiteral("Usunięcie zduplikowanego aktu"));
        QCOMPARE(f.issue(report, "intention_amount_negative_i1")->proposedValue, QStringLiteral("0.00"));
    }

    // Two scans overlap, and the one started first ends last with findings that are already out of
    // date. The report of the newer scan has to stay.
    void olderScanEndingLastKeepsNewerReport()
    {
        FakeGateway g;
        DataQualityFixture f;
        auto fam = family("f1");
        fam.addressCity = "warszwa";
        f.put(f.database().families(), fam);
        g.byModel["m1"] = {.status = 200, .body = answer(rawText(12)), .delayMs = 600};
        f.c.overrideWith(openRouterDataQualityServiceProvider, [&g](ProviderContainer &) {
            auto s = g.settings();
            // The reply takes 600 ms, longer than the usual limit of 300 ms. Without the higher
            // limit the service would move on to the next model and the request count below would
            // be wrong.
            s.headTimeoutMs = 5000;
            return std::make_shared<OpenRouterDataQualityService>(s);
        });
        auto &n = f.notifier();
        // Lets the first scan finish, so that only the two scans started below overlap.
        f.settledReport();
        auto older = n.refreshReport(true);
        // Gives the older scan time to read the misspelt city and reach the gateway before the row
        // is corrected.
        QTest::qWait(50);
        f.database().run([](db::Connection &c) { c.execute("UPDATE families SET address_city = 'Warszawa'"); });
        // This scan runs without the assistant, so it ends while the older one is still waiting
        // for its delayed answer.
        awaitFuture(n.refreshReport(false));
        QVERIFY(n.state().report->issues.isEmpty());
        awaitFuture(older);
        // The single request shows that the older scan really went through the assistant, and that
        // the other scans did not.
        QCOMPARE(g.server.requests.size(), 1);
        QVERIFY(n.state().report->issues.isEmpty());
    }
};

SORVIA_TEST(DataQualityAssistantTest)
#include "test_data_quality_assistant.moc"
