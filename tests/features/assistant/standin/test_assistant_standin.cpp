/*
 * Runs the assistant's service and notifier against a backend over HTTP, at the address and key
 * that StandinEnv supplies. Chain ties a client, a local analytics server and an AgentService
 * together, and a test learns who answered from the response's source or from the events the
 * analytics server recorded. functionLimits goes round the Chain and posts to the function
 * endpoints itself, to read plain status and error codes. The broadcast test puts an AgentNotifier
 * on top of the Chain and waits for its realtime channel before it sends.
 */
#include "core/services/open_panel_analytics_service.h"
#include "base/storage/preferences.h"
#include "data/remote/supabase/realtime_channel.h"
#include "data/remote/supabase_client.h"
#include "features/assistant/data/agent_service.h"
#include "features/assistant/presentation/agent_notifier.h"
#include "features/assistant/presentation/agent_task_notifier.h"
#include "standin_fixture.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QTest>
#include <QUuid>

namespace {

const QString serverReply = QStringLiteral("Szczęść Boże! Odpowiedź z serwera.");

// Without an account the client stays signed out, which is how the local path gets tested. A
// failed sign-in only logs a warning and still returns the client, so the failure shows up later,
// in the test's own checks.
std::shared_ptr<SupabaseClient> clientFor(const std::optional<Account> &account)
{
    SupabaseClientOptions options;
    options.testMode = true;
    options.autoRefreshToken = false;
    options.requestTimeoutMs = 15000;
    auto client = std::make_shared<SupabaseClient>(StandinEnv::get().url, QString::fromUtf8(StandinEnv::get().anonKey),
                                                   options);
    if (account) {
        auto signedIn = awaitFuture(client->auth().signInWithEmail(account->email, QStringLiteral("secret123")));
        if (!signedIn)
            qWarning() << "sign-in failed" << signedIn.error().toString();
    }
    return client;
}

// The chain of one computer: no model keys, the stand-in as its backend.
struct Chain {
    // Members are destroyed in reverse order, so the service goes first, then the panel, the
    // server and the client. The service holds raw pointers to the panel and the client; keep it
    // declared after both.
    std::shared_ptr<SupabaseClient> client;
    FakeHttpServer analytics;
    std::unique_ptr<OpenPanelAnalyticsService> panel;
    std::unique_ptr<AgentService> service;

    explicit Chain(const std::optional<Account> &account) : client(clientFor(account))
    {
        // The server listens and has its reply registered before the panel gets its address, so an
        // event finds an answer from the start.
        analytics.listen();
        analytics.respond("POST", "/event", 200, "{}");
        OpenPanelConfig config;
        config.baseUrl = analytics.baseUrl();
        config.clientSecret = QStringLiteral("secret");
        panel = std::make_unique<OpenPanelAnalyticsService>(config);
        AgentService::Deps deps;
        SupabaseClient *raw = client.get();
        // The lambda captures a plain pointer, valid as long as this Chain holds its client.
        deps.client = [raw] { return raw; };
        deps.llm = std::make_shared<AssistantLlmService>(DictationModelSettings{});
        deps.analytics = panel.get();
        // Answers "not set" for whatever name is asked, so variables on the machine that runs the
        // test cannot change which path replies.
        deps.environmentValue = [](const QString &) { return std::optional<QString>(); };
        service = std::make_unique<AgentService>(deps);
    }

    // Rebuilds the list from the recorded requests on each call, in order of arrival, so it can be
    // polled while events are still coming in. Events with another name are skipped.
    QStringList sources()
    {
        QStringList out;
        for (const FakeHttpRequest &r : analytics.requests) {
            const QJsonObject event = QJsonDocument::fromJson(r.body).object();
            if (event["name"].toString() == QLatin1String("assistant_response_received"))
                out << event["properties"]["source"].toString();
        }
        return out;
    }
};

} // namespace

class AssistantStandinTest : public QObject {
    Q_OBJECT
private slots:
    void signedInGetsTheFunctionsReply()
    {
        StandinHttp http;
        const Account priest = http.signUp(QStringLiteral("asystent"));
        // Created before the session starts, because the session is expected to carry this
        // parish's id.
        const QString parish = http.createParish(priest);
        Chain chain(priest);
        const AgentSession session = awaitFuture(chain.service->startSession());
        // A session from the server has a UUID as its id; the local one in the next test starts
        // with "session-" instead.
        QVERIFY(!QUuid::fromString(session.id).isNull());
        QCOMPARE(session.userId, priest.id);
        QCOMPARE(session.parishId, parish);
        QCOMPARE(session.realtimeChannels.agent, QStringLiteral("agent:") + session.id);

        const AgentResponse answer =
            awaitFuture(chain.service->sendMessage(QStringLiteral("Jak działa kancelaria?"), {}, session.id));
        QCOMPARE(answer.content, serverReply);
        QCOMPARE(answer.source, QStringLiteral("edge_function"));
        QVERIFY(answer.messageId);

        // A session of someone else is refused; the local engine answers.
        const AgentResponse refused =
            awaitFuture(chain.service->sendMessage(QStringLiteral("Otwórz księgę intencji"), {}, QStringLiteral("obca")));
        QCOMPARE(refused.source, QStringLiteral("local_engine"));
        QVERIFY(refused.content.startsWith(QStringLiteral("Otwieram **Księgę Intencji")));
        // The events are sent without waiting: their order on the wire is not the program's concern.
        QVERIFY(QTest::qWaitFor([&] { return chain.sources().size() == 2; }, 10000));
        QStringList sources = chain.sources();
        sources.sort();
        QCOMPARE(sources, (QStringList{"edge_function", "local_engine"}));
    }

    void withoutSessionALocalOne()
    {
        Chain chain(std::nullopt);
        const AgentSession session = awaitFuture(chain.service->startSession());
        QVERIFY(session.id.startsWith(QStringLiteral("session-")));
        QCOMPARE(session.realtimeChannels.agent, QStringLiteral("local:agent"));
        const AgentResponse answer = awaitFuture(chain.service->sendMessage(QStringLiteral("dzień dobry"), {}, session.id));
        QCOMPARE(answer.source, QStringLiteral("local_engine"));
    }

    void functionLimits()
    {
        StandinHttp http;
        const Account priest = http.signUp(QStringLiteral("limity"));
        const Account other = http.signUp(QStringLiteral("inny"));
        const HttpResult started = http.json("POST", "/functions/v1/agent-session-start", QJsonObject(), priest.accessToken);
        QCOMPARE(started.status, 200);
        const QString id = started.object().value("id").toString();
        const HttpResult foreign = http.json("POST", "/functions/v1/agent-message",
                                             QJsonObject{{"session_id", id}, {"content", "x"}}, other.accessToken);
        QCOMPARE(foreign.status, 403);
        QCOMPARE(foreign.code(), QStringLiteral("INVALID_SESSION"));
        // The caller is the session's owner here, so the 400 comes from the length of 8001
        // characters and not from the session check above.
        const HttpResult tooLong = http.json("POST", "/functions/v1/agent-message",
                                             QJsonObject{{"session_id", id}, {"content", QString(8001, 'a')}},
                                             priest.accessToken);
        QCOMPARE(tooLong.status, 400);
        QCOMPARE(tooLong.code(), QStringLiteral("MESSAGE_TOO_LONG"));
        // Only the status of the last of 31 messages is kept. The check says that the limit is in
        // force by then, not at which message it began.
        int last = 0;
        for (int i = 0; i < 31; ++i)
            last = http.json("POST", "/functions/v1/agent-message", QJsonObject{{"session_id", id}, {"content", "x"}},
                             priest.accessToken)
                       .status;
        QCOMPARE(last, 429);
        const HttpResult anonymous = http.json("POST", "/functions/v1/agent-session-start", QJsonObject(), {});
        QCOMPARE(anonymous.status, 401);
    }

    // The server's broadcast on the session's channel counts as unread only while the panel is closed.
    void broadcastRaisesUnreadWhileClosed()
    {
        StandinHttp http;
        const Account priest = http.signUp(QStringLiteral("kanal"));
        Chain chain(priest);
        InMemoryPreferences preferences;
        AgentTaskNotifier tasks(preferences);
        AgentNotifier::Deps deps;
        deps.service = chain.service.get();
        deps.preferences = &preferences;
        deps.tasks = &tasks;
        SupabaseClient *raw = chain.client.get();
        deps.client = [raw] { return raw; };
        // Declared last, so it is destroyed before the tasks, the preferences and the Chain whose
        // addresses it was given.
        AgentNotifier notifier(deps);
        awaitFuture(notifier.openSheet());
        QVERIFY(notifier.state().hasActiveSession());
        // A broadcast sent before the channel has joined would not reach the notifier, and the
        // unread count below would stay at 0.
        QVERIFY(QTest::qWaitFor([&] {
            return notifier.realtimeChannel() && notifier.realtimeChannel()->state() == RealtimeChannel::State::Joined;
        }, 10000));
        notifier.closeSheet();
        awaitFuture(notifier.sendMessage(QStringLiteral("pierwsze")));
        QCOMPARE(notifier.state().messages.last().content, serverReply);
        // The reply arrives as the answer to the call and again as a broadcast. The second may
        // come later, hence the wait after the message is already in the list.
        QVERIFY(QTest::qWaitFor([&] { return notifier.state().unreadCount == 1; }, 10000));
        awaitFuture(notifier.openSheet());
        notifier.markAsRead();
        awaitFuture(notifier.sendMessage(QStringLiteral("drugie")));
        // Nothing can be waited for when a count should stay at 0, so a late broadcast gets 300 ms
        // to arrive before the check.
        QTest::qWait(300);
        QCOMPARE(notifier.state().unreadCount, 0);
    }
};

SORVIA_TEST(AssistantStandinTest)
#include "test_assistant_standin.moc"
