/*
 * Runs the assistant's language model client, and the agent service built on it, against fake HTTP
 * servers. In the network tests a server listens first, replies are scripted by path, and the
 * service gets settings pointing at that server; the returned future is then settled and both the
 * answer and the recorded requests are checked. Other tests call the parsing helpers directly with
 * literal text. The second class leaves out model keys and a backend client, so the answer has to
 * come from the local engine while analytics and monitoring still report to fake servers of their
 * own.
 */
#include "core/services/monitoring_service.h"
#include "core/services/open_panel_analytics_service.h"
#include "features/assistant/data/agent_service.h"
#include "features/assistant/data/assistant_llm_service.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// The two keys differ so that a header check, or a search through the logs, tells which provider's
// key turned up.
const QString geminiKey = QStringLiteral("gm-secret-key-1234");
const QString openRouterKey = QStringLiteral("or-secret-key-5678");

// An empty key is how a test switches a provider off. The server's base URL is read here, so
// listen() has to come before this call.
DictationModelSettings settingsFor(const FakeHttpServer &server, bool gemini, bool openRouter)
{
    DictationModelSettings s;
    s.geminiKey = gemini ? geminiKey : QString();
    s.openRouterKey = openRouter ? openRouterKey : QString();
    s.geminiModel = QStringLiteral("gemini-flash-latest");
    s.openRouterModel = QStringLiteral("nvidia/nemotron-3.5-lightning:free");
    // Both providers share one server and are told apart by path alone, so server.requests holds a
    // single sequence across the two.
    s.geminiHost = server.baseUrl();
    s.openRouterHost = server.baseUrl();
    s.referer = QStringLiteral("https://sorvia.example");
    return s;
}

// The model name is part of the path, which is what lets a test script a reply per model and read
// the order of tries from the paths.
QString geminiPath(const QString &model) { return QStringLiteral("/v1beta/models/") + model + QStringLiteral(":generateContent"); }

// The token counts 11 and 7 are fixed because geminiWindowAndTurns expects them back as input and
// output usage.
QByteArray geminiAnswer(const QString &text)
{
    return QJsonDocument(QJsonObject{{"candidates", QJsonArray{QJsonObject{
                                                        {"content", QJsonObject{{"parts", QJsonArray{QJsonObject{{"text", text}}}}}}}}},
                                     {"usageMetadata", QJsonObject{{"promptTokenCount", 11}, {"candidatesTokenCount", 7}}}})
        .toJson();
}

// A null reasoning leaves the field out of the message instead of sending a JSON null. The usage
// adds up to 150 tokens, the figure behind the cost check in openRouterBodyAndHeaders.
QByteArray openRouterAnswer(const QString &content, const QJsonValue &reasoning = QJsonValue())
{
    QJsonObject message{{"content", content}};
    if (!reasoning.isNull())
        message.insert("reasoning", reasoning);
    return QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", message}}}},
                                     {"usage", QJsonObject{{"prompt_tokens", 100}, {"completion_tokens", 50}}}})
        .toJson();
}

// Even numbers are the user's and odd ones the assistant's, so roles alternate starting with the
// user. The number in the text shows which messages survived a cut: conversation(3) gives user 0,
// assistant 1, user 2.
QList<AgentMessage> conversation(int count)
{
    QList<AgentMessage> history;
    for (int i = 0; i < count; ++i)
        history << AgentMessage::local(QStringLiteral("wiadomość %1").arg(i),
                                       i % 2 ? AgentMessageRole::assistant : AgentMessageRole::user, "s", QString::number(i));
    return history;
}

// Keeps the order in which requests were recorded and does not remove repeats, so a model asked
// twice would show up twice.
QStringList paths(const FakeHttpServer &server)
{
    QStringList out;
    for (const FakeHttpRequest &r : server.requests)
        out << r.path;
    return out;
}

// Turns a failed future into its error text. A future that succeeds gives an empty string, which
// then fails the comparison with the expected message.
QString failureOf(QFuture<AgentResponse> future)
{
    settledFuture(future);
    try {
        // waitForFinished rethrows the exception stored in the future. It also blocks this thread,
        // so the future is settled beforehand.
        future.waitForFinished();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs each as a test; a slot ending
// in _data only supplies rows for its namesake.
class LanguageModelClientTest : public QObject {
    Q_OBJECT
private slots:
    void geminiCandidatesWithConfiguredModel()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        DictationModelSettings s = settingsFor(server, true, false);
        // This model is also among the stock candidates: failuresPassOnAndNoKeyIsLogged meets it
        // while another one is configured. Here it must move to the front without being asked
        // again, so the total stays at four.
        s.geminiModel = QStringLiteral("gemini-3.6-flash");
        AssistantLlmService llm(s);
        // Every model refuses: each is asked once, in order, then the missing OpenRouter key ends it.
        QCOMPARE(failureOf(llm.generateResponse({}, QStringLiteral("pytanie"))),
                 QStringLiteral("Brak skonfigurowanego klucza API dla modelu LLM."));
        QCOMPARE(paths(server), (QStringList{geminiPath("gemini-3.6-flash"), geminiPath("gemini-flash-latest"),
                                             geminiPath("gemini-3.7-flash"), geminiPath("gemini-3.5-flash")}));
        // The key has to travel in the header and stay out of the URL, since URLs are easily
        // copied into logs and error texts.
        for (const FakeHttpRequest &r : server.requests) {
            QCOMPARE(r.header("x-goog-api-key"), geminiKey.toUtf8());
            QVERIFY(!r.query.contains(geminiKey));
        }
        // A blank model name must not become an empty candidate; the list then starts with the
        // default model. The service is built anew because llm was created from the earlier
        // settings.
        s.geminiModel.clear();
        QCOMPARE(AssistantLlmService(s).geminiCandidates().first(), QStringLiteral("gemini-flash-latest"));
    }

    void noKeysFailAtOnce()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        AssistantLlmService llm(settingsFor(server, false, false));
        QCOMPARE(failureOf(llm.generateResponse({}, QStringLiteral("pytanie"))),
                 QStringLiteral("Brak skonfigurowanego klucza API dla modelu LLM."));
        // The message is the same as after four refused Gemini tries, so only the empty request
        // list shows that nothing was sent without a key.
        QVERIFY(server.requests.isEmpty());
    }

    void geminiWindowAndTurns()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.respond("POST", geminiPath("gemini-flash-latest"), 200, geminiAnswer(QStringLiteral("Szczęść Boże!")));
        AssistantLlmService llm(settingsFor(server, true, false));
        QList<AgentMessage> history = conversation(20);
        // The question is already the last history entry and is passed again as the second
        // argument, as a caller that stores the message first would do. It must reach the model
        // once.
        history << AgentMessage::local(QStringLiteral("pytanie"), AgentMessageRole::user, "s", "q");
        const AgentResponse r = awaitFuture(llm.generateResponse(history, QStringLiteral("pytanie")));
        QCOMPARE(r.content, QStringLiteral("Szczęść Boże!"));
        QCOMPARE(r.usage.inputTokens, 11);
        QCOMPARE(r.usage.outputTokens, 7);
        const QJsonObject body = QJsonDocument::fromJson(server.requests.first().body).object();
        const QJsonArray contents = body.value("contents").toArray();
        // The last 12: messages 9..19 and the question, once; the window's first turn is the
        // assistant's and is dropped.
        QCOMPARE(contents.size(), 11);
        QCOMPARE(contents.first()["parts"][0]["text"].toString(), QStringLiteral("wiadomość 10"));
        QCOMPARE(contents.last()["role"].toString(), QStringLiteral("user"));
        QCOMPARE(contents.last()["parts"][0]["text"].toString(), QStringLiteral("pytanie"));
        // The closing quote ties the search to a whole JSON string. Searching the raw body also
        // covers places outside contents where message 9 might have ended up.
        QVERIFY(!QString::fromUtf8(server.requests.first().body).contains(QStringLiteral("wiadomość 9\"")));
        QCOMPARE(body["generationConfig"]["temperature"].toDouble(), 0.35);
        QCOMPARE(body["generationConfig"]["maxOutputTokens"].toInt(), 2048);
        QVERIFY(body["system_instruction"]["parts"][0]["text"].toString().contains(QStringLiteral("sorvia.example")));
    }

    void turnMerging()
    {
        // The two leading assistant messages are dropped because a conversation must open with the
        // user. The blank one is skipped, which leaves u1 and u2 side by side; they are joined by
        // an empty line into one turn, and the question u2 is not added a second time.
        QList<AgentMessage> history{AgentMessage::local("a1", AgentMessageRole::assistant, "s", "1"),
                                    AgentMessage::local("a2", AgentMessageRole::assistant, "s", "2"),
                                    AgentMessage::local("u1", AgentMessageRole::user, "s", "3"),
                                    AgentMessage::local("  ", AgentMessageRole::assistant, "s", "4"),
                                    AgentMessage::local("u2", AgentMessageRole::user, "s", "5")};
        const auto turns = AssistantLlmService::geminiTurns(history, QStringLiteral("u2"));
        QCOMPARE(turns.size(), 1);
        QCOMPARE(turns.first().first, QStringLiteral("user"));
        QCOMPARE(turns.first().second, QStringLiteral("u1\n\nu2"));
    }

    void openRouterBodyAndHeaders()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.respond("POST", "/api/v1/chat/completions", 200, openRouterAnswer(QStringLiteral("Dzień dobry.")));
        AssistantLlmService llm(settingsFor(server, false, true));
        // This history ends with user message 2 and lacks the new question, so the question is
        // appended. The two user messages in a row stay separate here, unlike in the Gemini turns.
        QList<AgentMessage> history = conversation(3);
        const AgentResponse r = awaitFuture(llm.generateResponse(history, QStringLiteral("nowe pytanie")));
        QCOMPARE(r.content, QStringLiteral("Dzień dobry."));
        // Prompt and completion tokens are charged at one rate: 100 + 50 = 150 tokens at 0.000001
        // each gives 0.00015.
        QCOMPARE(r.usage.estimatedCostUsd, 150 * 0.000001);
        const FakeHttpRequest &request = server.requests.first();
        QCOMPARE(request.header("authorization"), "Bearer " + openRouterKey.toUtf8());
        QCOMPARE(request.header("http-referer"), QByteArray("https://sorvia.example"));
        QCOMPARE(request.header("x-title"), QByteArray("Sorvia Asystent Kancelarii"));
        QVERIFY(request.header("content-type").startsWith("application/json"));
        // Key order is checked on the raw text because QJsonObject sorts its keys, so a parsed
        // body no longer shows how it was written.
        const QString body = QString::fromUtf8(request.body);
        QStringList order;
        // The quotes in each pattern keep "model" from matching "models". A key that is absent
        // gives -1, which breaks the order as soon as a key before it was found.
        for (const char *key : {"\"model\"", "\"models\"", "\"route\"", "\"transforms\"", "\"provider\"", "\"messages\"",
                                "\"max_tokens\"", "\"temperature\""})
            order << QString::number(body.indexOf(QLatin1String(key)));
        QStringList sorted = order;
        // The positions are held as strings, so they are compared as numbers; as text, 100 would
        // sort before 20.
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        QCOMPARE(order, sorted);
        const QJsonObject json = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(json["model"].toString(), QStringLiteral("nvidia/nemotron-3.5-lightning:free"));
        QCOMPARE(json["models"].toArray().size(), 9);
        QCOMPARE(json["provider"]["zdr"].toBool(), true);
        const QJsonArray messages = json["messages"].toArray();
        QCOMPARE(messages.size(), 5); // system, three of history, the question
        QCOMPARE(messages.first()["role"].toString(), QStringLiteral("system"));
        QCOMPARE(messages.last()["content"].toString(), QStringLiteral("nowe pytanie"));
    }

    void thinkAndActionBlocks()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        // One reply carries all three parts: reasoning in the think tag, the visible text, and a
        // fenced action block. The second intention has only a description and must still be
        // counted.
        const QString text = QStringLiteral(
            "<think>plan</think>Szczęść Boże! Zapisuję.\n\n```sorvia_action\n{\"action\": \"create_intentions\", "
            "\"intentions\": [{\"description\": \"Za śp. Jana\", \"date\": \"2026-03-05\", \"time\": \"18:00\", "
            "\"amount\": 100.0, \"ordered_by\": \"Rodzina\", \"is_paid\": true}, {\"description\": \"O zdrowie\"}]}\n```");
        server.respond("POST", "/api/v1/chat/completions", 200, openRouterAnswer(text));
        AssistantLlmService llm(settingsFor(server, false, true));
        const AgentResponse r = awaitFuture(llm.generateResponse({}, QStringLiteral("dodaj dwie intencje")));
        QCOMPARE(r.reasoning, QStringLiteral("plan"));
        QCOMPARE(r.content, QStringLiteral("Szczęść Boże! Zapisuję."));
        // The action from the block comes first, then the ledger button, then the copy button. The
        // tests below rely on these positions.
        QCOMPARE(r.actions.size(), 3);
        QCOMPARE(r.actions[0].label, QStringLiteral("Zapisz 2 intencji w księdze"));
        QCOMPARE(r.actions[0].type, QStringLiteral("create_intentions"));
        QCOMPARE(r.actions[0].params->value("intentions").toArray().size(), 2);
        QCOMPARE(r.actions[1].label, QStringLiteral("Księga Intencji"));
        QCOMPARE(r.actions[2].label, QStringLiteral("Kopiuj odpowiedź"));
        QCOMPARE(r.toolExecutions.first().resultPreview.toObject(),
                 (QJsonObject{{"count", 2}, {"status", "ready_to_record"}}));

        // The array is closed by the wrong bracket, so the JSON cannot be parsed. The block then
        // stays in the visible text and yields no action, so the user still sees what the model
        // wrote.
        const auto broken = AssistantLlmService::parseStructuredActions(
            QStringLiteral("Tekst ```json {\"action\": \"create_intentions\", \"intentions\": [} ```"), QStringLiteral("x"));
        QVERIFY(broken.content.contains(QStringLiteral("```json")));
        QCOMPARE(broken.actions.size(), 1); // the copy button only
    }

    void reasoningAndPreambles_data()
    {
        // The column names must match the QFETCH names in reasoningAndPreambles, which runs once
        // for each row.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("content");
        // The opening tag is in capitals and the closing one is not, so tags have to be matched
        // without regard to case.
        QTest::newRow("think block") << "<THINK>plan</think>\nSzczęść Boże!" << "Szczęść Boże!";
        // A recognised preamble runs up to the first blank line, and the answer is what follows
        // it.
        QTest::newRow("preamble to a letter") << "Thinking Process:\n1. analiza\n\nOdpowiedź brzmi tak." << "Odpowiedź brzmi tak.";
        QTest::newRow("preamble with apostrophe") << "Here’s a thinking process\nkroki\n\n**Wynik**" << "**Wynik**";
        // With no blank line nothing marks where an answer starts, so the whole text counts as
        // preamble and the content is empty. The client treats such a reply as a failed try.
        QTest::newRow("no blank line") << "Analiza pytania: tylko analiza\n1. punkt" << "";
    }
    void reasoningAndPreambles()
    {
        QFETCH(QString, text);
        QFETCH(QString, content);
        // Despite the order in the method's name, the content is the first half of the returned
        // pair.
        QCOMPARE(AssistantLlmService::extractReasoningAndContent(text).first, content);
    }

    void topicButtons()
    {
        QStringList labels;
        // The text names the funeral before the baptism, yet the baptism button comes first: the
        // order is the service's own and does not follow the words. The copy button closes the
        // list.
        for (const AgentAction &a : AssistantLlmService::extractContextualActions(QStringLiteral("pogrzeb i chrzest"), {}))
            labels << a.label;
        QCOMPARE(labels, (QStringList{"Księga Chrztów", "Księga Zmarłych", "Kopiuj odpowiedź"}));
    }

    void failuresPassOnAndNoKeyIsLogged()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        LogCapture logs;
        // The first Gemini model echoes the key, the second answers only a preamble, the rest are absent.
        server.respond("POST", geminiPath("gemini-flash-latest"), 400,
                       QStringLiteral("{\"error\":\"bad key %1\"}").arg(geminiKey).toUtf8());
        server.respond("POST", geminiPath("gemini-3.6-flash"), 200, geminiAnswer(QStringLiteral("Analiza pytania: nic")));
        int calls = 0;
        // The first three replies fail in different ways: an HTTP error that echoes the key, a
        // valid body without choices, and a body that is not JSON. Each must lead to another try,
        // and the fourth call answers.
        server.route("POST", "/api/v1/chat/completions", [&calls](const FakeHttpRequest &) {
            ++calls;
            if (calls == 1)
                return FakeHttpResponse{500, QStringLiteral("{\"error\":\"%1\"}").arg(openRouterKey).toUtf8()};
            if (calls == 2)
                return FakeHttpResponse{200, "{\"choices\":[]}"};
            if (calls == 3)
                return FakeHttpResponse{200, "nie json"};
            return FakeHttpResponse{200, openRouterAnswer(QStringLiteral("Dzień dobry"))};
        });
        AssistantLlmService llm(settingsFor(server, true, true));
        const AgentResponse r = awaitFuture(llm.generateResponse({}, QStringLiteral("pytanie")));
        QCOMPARE(r.content, QStringLiteral("Dzień dobry"));
        QCOMPARE(calls, 4);
        // Four Gemini models and four OpenRouter calls make 8 requests, so no failed try was
        // repeated or left out.
        QCOMPARE(server.requests.size(), 8);
        const QString all = logs.lines().join(QLatin1Char('\n'));
        // These two checks prove that the failures were logged at all; without them, the checks
        // for absent keys would also pass on an empty log.
        QVERIFY(all.contains(QStringLiteral("Pusta odpowiedź modelu Gemini")));
        QVERIFY(all.contains(QStringLiteral("returned HTTP 500")));
        QVERIFY(!all.contains(geminiKey));
        QVERIFY(!all.contains(openRouterKey));
    }

    void lastErrorIsRemembered()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        // Every try gets this reply. The final error must carry the status and body, not the
        // missing-key message that ends a run with only a Gemini key.
        server.respond("POST", "/api/v1/chat/completions", 503, "{\"error\":\"przeciążenie\"}");
        AssistantLlmService llm(settingsFor(server, false, true));
        QCOMPARE(failureOf(llm.generateResponse({}, QStringLiteral("pytanie"))),
                 QStringLiteral("HTTP 503: {\"error\":\"przeciążenie\"}"));
    }
};

// Covers the agent service with no backend client among its dependencies, along with the session
// defaults and the unwrapping of replies.
class AssistantChainOfflineTest : public QObject {
    Q_OBJECT
private slots:
    // No keys and no backend client: the local engine answers, reported with its source.
    void localEngineWithoutAnything()
    {
        // Separate servers keep the traffic apart, so analytics and monitoring requests can be
        // counted without filtering.
        FakeHttpServer models, analytics, monitoringServer;
        QVERIFY(models.listen() && analytics.listen() && monitoringServer.listen());
        analytics.respond("POST", "/event", 200, "{}");
        monitoringServer.respond("POST", "/api/1/envelope/", 200, "{}");
        OpenPanelConfig config;
        config.baseUrl = analytics.baseUrl();
        config.clientSecret = QStringLiteral("secret");
        OpenPanelAnalyticsService panel(config);
        MonitoringService monitoring;
        MonitoringConfig monitoringConfig;
        // The DSN's last path segment is the project number 1, which is why the envelope route
        // above contains /api/1/.
        monitoringConfig.dsn = QStringLiteral("http://pub@127.0.0.1:%1/1").arg(monitoringServer.port());
        monitoring.init(monitoringConfig);

        // Analytics and monitoring are handed over as plain pointers. They are declared before the
        // service, so they are destroyed after it.
        AgentService::Deps deps;
        deps.llm = std::make_shared<AssistantLlmService>(settingsFor(models, false, false));
        deps.analytics = &panel;
        deps.monitoring = &monitoring;
        // Every variable reads as unset, so the machine's real environment cannot change the model
        // name expected below.
        deps.environmentValue = [](const QString &) { return std::optional<QString>(); };
        AgentService service(deps);

        const AgentSession session = awaitFuture(service.startSession());
        QVERIFY(session.id.startsWith(QStringLiteral("session-")));
        QCOMPARE(session.parishId, QStringLiteral("parish-active"));
        QCOMPARE(session.userId, QStringLiteral("user-active"));
        QCOMPARE(session.realtimeChannels.agent, QStringLiteral("local:agent"));
        QCOMPARE(session.model, QStringLiteral("gemini-flash-latest"));

        const AgentResponse r = awaitFuture(service.sendMessage(QStringLiteral("Otwórz księgę intencji"), {}, session.id));
        QCOMPARE(r.source, QStringLiteral("local_engine"));
        QVERIFY(r.content.startsWith(QStringLiteral("Otwieram **Księgę Intencji")));
        // The events may arrive after the answer is ready, so the test waits up to 10 seconds for
        // two of them before reading the list.
        QVERIFY(QTest::qWaitFor([&] { return analytics.requests.size() >= 2; }, 10000));
        QStringList sources;
        for (const FakeHttpRequest &req : analytics.requests) {
            const QJsonObject event = QJsonDocument::fromJson(req.body).object();
            // An event without a source ends in a bare slash. contains() compares whole entries,
            // so "assistant_query_sent/" also asserts that this event has no source.
            sources << event["name"].toString() + QLatin1Char('/') + event["properties"]["source"].toString();
        }
        QVERIFY(sources.contains(QStringLiteral("assistant_query_sent/")));
        QVERIFY(sources.contains(QStringLiteral("assistant_response_received/local_engine")));
        // The failed model try is reported as a warning.
        QVERIFY(QTest::qWaitFor([&] { return !monitoringServer.requests.isEmpty(); }, 10000));
        QVERIFY(monitoringServer.requests.first().body.contains("AgentService.DirectLLMNotice"));
    }

    void localModelName_data()
    {
        QTest::addColumn<QVariant>("gemini");
        QTest::addColumn<QVariant>("openRouter");
        QTest::addColumn<QString>("model");
        // An invalid QVariant means the variable is unset, while QVariant(QString()) is valid and
        // means set but empty. Unset picks that provider's default model, empty passes on to the
        // next provider, and two empties end at a fixed display name.
        QTest::newRow("unset") << QVariant() << QVariant() << "gemini-flash-latest";
        QTest::newRow("empty gemini") << QVariant(QString()) << QVariant() << "nvidia/nemotron-3.5-lightning:free";
        QTest::newRow("both empty") << QVariant(QString()) << QVariant(QString()) << "Google Gemini Flash";
    }
    void localModelName()
    {
        QFETCH(QVariant, gemini);
        QFETCH(QVariant, openRouter);
        QFETCH(QString, model);
        AgentService::Deps deps;
        deps.environmentValue = [gemini, openRouter](const QString &key) -> std::optional<QString> {
            // Any key other than GEMINI_MODEL gets the OpenRouter value, so the lambda does not
            // check which other name is asked for.
            const QVariant v = key == QLatin1String("GEMINI_MODEL") ? gemini : openRouter;
            return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        };
        const AgentSession s = AgentService(deps).localSession();
        QCOMPARE(s.model, model);
        // The session carries the model name in two places, and they have to agree.
        QCOMPARE(s.config.llmModel, model);
    }

    void unwrapResponse()
    {
        // A payload that is not an object has no error field to look for and comes back unchanged.
        QCOMPARE(AgentService::unwrapResponse(QJsonArray{1}), QJsonValue(QJsonArray{1}));
        try {
            // The error key counts by being present, even with a null value; message and code then
            // fall back to defaults. The retry delay is cut to whole seconds, so 12.7 becomes 12
            // and not 13.
            AgentService::unwrapResponse(QJsonObject{{"error", QJsonValue()}, {"retry_after_seconds", 12.7}});
            QFAIL("no exception");
        } catch (const AgentException &e) {
            QCOMPARE(e.message, QStringLiteral("Unknown error"));
            QCOMPARE(e.code, QStringLiteral("UNKNOWN"));
            QCOMPARE(e.retryAfterSeconds, 12);
        }
    }
};

// The classes use Q_OBJECT inside a .cpp file, so the generated moc source is included at the end,
// once both are fully defined.
SORVIA_TEST(LanguageModelClientTest)
SORVIA_TEST(AssistantChainOfflineTest)
#include "test_assistant_models.moc"
