/*
 * Drives the assistant from typed command to stored row, then drives its widgets over the same
 * objects. Office builds the back end: a local database, preferences, a loopback model server, and
 * the service and notifiers that use them. Screen wraps an Office and hands its notifiers to a
 * provider container, so a change made through a widget can be read from the notifier state and
 * the reverse. The usual path is to send a text, wait for its future or for the event loop, then
 * check messages, counted rows or widget texts. Work that must outlive a run is checked by calling
 * restart(), which rebuilds the notifiers over the same preferences and database.
 */
#include "base/platform/clipboard.h"
#include "core/providers/preferences_provider.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/dictation_ports.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/scripted_dictation.h"
#include "features/assistant/data/agent_service.h"
#include "features/assistant/domain/local_assistant_engine.h"
#include "features/assistant/presentation/agent_message_bubble.h"
#include "features/assistant/presentation/agent_notifier.h"
#include "features/assistant/presentation/agent_sheet.h"
#include "features/assistant/presentation/agent_task_dialog.h"
#include "features/assistant/presentation/agent_task_notifier.h"
#include "features/assistant/presentation/floating_ai_fab.h"
#include "features/intentions/data/intention_db_fixture.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/registry.h"
#include "support/settle_events.h"
#include "wiring/program_shell_dialogs.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace {

// Carries its own acceptance, "terminy pasują", so the local engine books both numbered intentions
// on arrival instead of proposing them first. Tests that need an immediate booking attempt use it.
const QString savingCommand =
    QStringLiteral("1. Za śp. Jana Kowalskiego, 2. O zdrowie dla rodziny. Zamawia Rodzina Kowalskich, terminy pasują.");

// The second intention leaves out time, amount, orderer and payment, yet bookingOnce expects two
// rows, so an entry with just a description and a date must still be booked.
QByteArray modelAnswerWithTwoIntentions()
{
    const QString text = QStringLiteral(
        "Proponuję zapis.\n```sorvia_action\n{\"action\": \"create_intentions\", \"intentions\": [{\"description\": "
        "\"Za śp. Jana\", \"date\": \"2026-03-05\", \"time\": \"18:00\", \"amount\": 50.0, \"ordered_by\": \"Rodzina\", "
        "\"is_paid\": true}, {\"description\": \"O zdrowie\", \"date\": \"2026-03-06\"}]}\n```");
    // The answer text sits at choices[0].message.content, and the action is a fenced block inside
    // that text, so the service has to dig it out of prose.
    return QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", QJsonObject{{"content", text}}}}}}}).toJson();
}

// Appends instead of overwriting, so a test can look at the last copied text without touching the
// system clipboard.
struct RecordingClipboard : Clipboard {
    QStringList texts;
    void setText(const QString &text) override { texts << text; }
};

// One computer's assistant: a real local database, its preferences across restarts, and the
// language model on a loopback server when the test wants one.
struct Office {
    // Members are destroyed in reverse order, so the notifier goes first, then the service and
    // tasks it points to, and the database last. Keep that order when adding members.
    IntentionDb db;
    // Shared because Screen also gives it to the provider container. restart() leaves it alone,
    // which is what carries history and session over to the next run.
    std::shared_ptr<InMemoryPreferences> preferences = std::make_shared<InMemoryPreferences>();
    FakeHttpServer models;
    // Read through a callback rather than copied into the notifier, so a test can clear or set it
    // at any time without a restart. The value matches the parish_id used by schedule().
    std::optional<QString> parish = QStringLiteral("p1");
    std::unique_ptr<AgentTaskNotifier> tasks;
    std::unique_ptr<AgentService> service;
    std::unique_ptr<AgentNotifier> notifier;
    // Counts the calls to afterBooking, the hook through which the rest of the program learns that
    // new rows exist.
    int refreshes = 0;

    // With a model the server answers completions with two intentions. Without one the key is
    // empty and the local engine answers.
    explicit Office(bool withModel = false)
    {
        // Listening comes before the settings below, because they take their hosts from baseUrl().
        models.listen();
        if (withModel)
            models.respond("POST", "/api/v1/chat/completions", 200, modelAnswerWithTwoIntentions());
        DictationModelSettings s;
        s.openRouterKey = withModel ? QStringLiteral("or-key") : QString();
        s.openRouterHost = models.baseUrl();
        // Both hosts point at the loopback server, so a request to either stays on this computer.
        s.geminiHost = models.baseUrl();
        AgentService::Deps deps;
        deps.llm = std::make_shared<AssistantLlmService>(s);
        // Reports every variable as unset, so a key present in the environment of whoever runs the
        // tests can't reach the service this way and change which engine answers.
        deps.environmentValue = [](const QString &) { return std::optional<QString>(); };
        service = std::make_unique<AgentService>(deps);
        restart();
    }

    // A new run of the program over the same preferences and database.
    void restart()
    {
        // The old notifier holds a raw pointer to the task notifier replaced on the next line, so
        // it has to go first.
        notifier.reset();
        tasks = std::make_unique<AgentTaskNotifier>(*preferences);
        AgentNotifier::Deps deps;
        deps.service = service.get();
        deps.preferences = preferences.get();
        deps.tasks = tasks.get();
        // This callback and those below capture the Office itself, so an Office must stay at one
        // address as long as its notifier lives.
        deps.intentions = [this] { return db.repository; };
        deps.parishId = [this] { return parish; };
        deps.afterBooking = [this](const QList<QDate> &) { ++refreshes; };
        deps.massDays = [this](const QString &parishId, const QDate &from, const QDate &to) {
            return AgentNotifier::readMassDays(*db.database, parishId, from, to);
        };
        notifier = std::make_unique<AgentNotifier>(deps);
    }

    // A weekly Mass of the parish "p1".
    void schedule(const QString &id, const QString &time, const QString &days)
    {
        // The weekdays are a JSON list in text form, such as "[6]". The start lies in 2020, so the
        // schedule is already in force on the dates the tests ask for.
        db.insert(QStringLiteral("mass_schedules"), {{"id", id}, {"parish_id", "p1"}, {"time", time}, {"days_of_week", days},
                                                     {"valid_from", QDateTime(QDate(2020, 1, 1), QTime(0, 0))},
                                                     {"is_enabled", 1}});
    }
    QList<QVariantMap> intentions()
    {
        // Sorted by day, not by the order of the request. A test that cares about the request
        // order must sort again.
        return db.rows(QStringLiteral("SELECT description, ordered_by, amount, is_paid, time, intention_date FROM intentions "
                                      "ORDER BY intention_date"));
    }

    // Waits for the whole exchange, then checks that the notifier has left the thinking state. A
    // failed check here returns from this helper alone, so the calling test runs on with the
    // failure recorded.
    void send(const QString &text)
    {
        awaitFuture(notifier->sendMessage(text));
        QCOMPARE_NE(notifier->state().status, AgentStatus::thinking);
    }
    AgentAction bookingAction() const
    {
        // Searches from the newest message back, so after several requests the latest booking
        // wins. It also finds actions in history reloaded by restart(). With none found it gives
        // an empty action.
        for (auto it = notifier->state().messages.crbegin(); it != notifier->state().messages.crend(); ++it)
            for (const AgentAction &a : it->actions)
                if (a.type == QLatin1String("create_intentions"))
                    return a;
        return {};
    }
    int intentionRows() { return db.value(QStringLiteral("SELECT count(*) FROM intentions")).toInt(); }
    // Entries queued for synchronisation. Tests compare it with intentionRows(), so a row written
    // without its queue entry, or queued twice, fails them.
    int outboxRows()
    {
        return db.value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE table_name = 'intentions'")).toInt();
    }
};

} // namespace

// Cases about state and storage, without widgets. Each test function builds its own Office, so
// rows and preferences don't leak from one to the next.
class AssistantStateTest : public QObject {
    Q_OBJECT
private slots:
    // An action's intentions are booked once: the local engine's on arrival, a model's on the press.
    void bookingOnce_data()
    {
        QTest::addColumn<bool>("model");
        QTest::addColumn<int>("stage"); // 0 arrival, 1 press, 2 second press, 3 restart then press
        QTest::addColumn<int>("rows");
        // Already booked when the answer arrives, so later presses must add nothing: two rows at
        // each stage.
        const int localRows[] = {2, 2, 2, 2};
        // A model's answer waits for the press, hence 0 on arrival and 2 from the first press on.
        const int modelRows[] = {0, 2, 2, 2};
        const char *stages[] = {"arrival", "press", "second press", "restart then press"};
        for (int stage = 0; stage < 4; ++stage) {
            QTest::addRow("local engine, %s", stages[stage]) << false << stage << localRows[stage];
            QTest::addRow("model, %s", stages[stage]) << true << stage << modelRows[stage];
        }
    }
    void bookingOnce()
    {
        QFETCH(bool, model);
        QFETCH(int, stage);
        QFETCH(int, rows);
        Office office(model);
        office.send(savingCommand);
        // The stages add up. Stage 3 runs all three blocks: two presses, a restart and a third
        // press, and still expects two rows. The fact that an action was booked must therefore
        // outlast the notifier that booked it.
        if (stage >= 1)
            awaitFuture(office.notifier->executeAction(office.bookingAction()));
        if (stage >= 2)
            awaitFuture(office.notifier->executeAction(office.bookingAction()));
        if (stage >= 3) {
            office.restart();
            awaitFuture(office.notifier->executeAction(office.bookingAction()));
        }
        QCOMPARE(office.intentionRows(), rows);
        QCOMPARE(office.outboxRows(), rows);
        // A model's answer that has just arrived has booked nothing, so there are no notes to
        // check and no refresh to expect.
        if (rows > 0) {
            QCOMPARE(office.db.value(QStringLiteral("SELECT count(*) FROM intentions WHERE parish_id = 'p1' AND notes = "
                                                    "'Zarejestrowano przez Asystenta Kancelarii Sorvia'"))
                         .toInt(),
                     rows);
            QVERIFY(office.refreshes >= 1);
        }
        // A repeated press is not a failure: it adds no rows and must not show an error either.
        QVERIFY(!office.notifier->state().errorMessage);
    }

    // Asked for two intentions on named days at an hour with no Mass: the answer takes the
    // days, texts, orderers and offering as asked, proposes the day's real Mass instead of the
    // hour, and writes nothing until "terminy pasują"; then it writes exactly that, once.
    void aRequestIsBookedAsAskedAtRealMassesOnlyWhenAccepted()
    {
        Office office;
        // Day 6 has Masses at 10:00 and 18:00, the others just 18:00. For the 18:20 asked below
        // the nearest is 18:00 on any weekday, so the expected hour doesn't depend on the year the
        // test runs in.
        office.schedule(QStringLiteral("sun"), QStringLiteral("10:00"), QStringLiteral("[6]"));
        office.schedule(QStringLiteral("all"), QStringLiteral("18:00"), QStringLiteral("[0,1,2,3,4,5,6]"));
        office.send(QStringLiteral("Dodaj intencje 30.12 i 31.12 o 18:20: za śp. Mariana Kowala (Ewa Kowal, 100 zł) oraz "
                                   "w intencji rodziny Nowaków (Anna Nowak)"));
        // This request lacks the accepting phrase, so it must end as a proposal with no row
        // written.
        QCOMPARE(office.intentionRows(), 0);
        const QString proposed = office.notifier->state().messages.last().content;
        QVERIFY2(proposed.contains(QStringLiteral("o godz. 18:20 nie ma Mszy — proponuję godz. 18:00.")), qPrintable(proposed));
        QVERIFY(proposed.contains(QStringLiteral("nic nie zostało jeszcze zapisane")));
        // The prefix marks an action that still waits for acceptance. The next message is what
        // confirms it.
        QVERIFY(office.bookingAction().id.startsWith(intention_booking::confirmPrefix()));

        office.send(QStringLiteral("Terminy pasują"));
        // Each named day is its next coming: on 31 December the 30th is a year away.
        const QDate today = QDate::currentDate();
        // The comparison is strict, so today itself counts as coming. On 31 December, coming(31)
        // is that same day while coming(30) falls next year, which puts the second intention
        // before the first by date.
        auto coming = [&today](int day) {
            const QDate date(today.year(), 12, day);
            return date < today ? date.addYears(1) : date;
        };
        const QDate days[] = {coming(30), coming(31)};
        auto rows = office.intentions();
        QCOMPARE(rows.size(), 2);
        const QStringList texts{QStringLiteral("za śp. Mariana Kowala"), QStringLiteral("w intencji rodziny Nowaków")};
        const QStringList orderers{QStringLiteral("Ewa Kowal"), QStringLiteral("Anna Nowak")};
        // In the order asked, whichever of their days comes first.
        std::sort(rows.begin(), rows.end(), [&texts](const QVariantMap &a, const QVariantMap &b) {
            return texts.indexOf(a.value(QStringLiteral("description")).toString())
                   < texts.indexOf(b.value(QStringLiteral("description")).toString());
        });
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(rows[i]["description"].toString(), texts[i]);
            QCOMPARE(rows[i]["ordered_by"].toString(), orderers[i]);
            QCOMPARE(rows[i]["time"].toString(), QStringLiteral("18:00"));
            // The day is stored as seconds since the epoch and turned back in local time, so the
            // check is on the local calendar day.
            QCOMPARE(QDateTime::fromSecsSinceEpoch(rows[i]["intention_date"].toLongLong()).date(), days[i]);
            // Naming an offering does not mean it was paid: the first intention has 100 zł and is
            // still stored as unpaid.
            QCOMPARE(rows[i]["is_paid"].toInt(), 0);
        }
        QCOMPARE(rows[0]["amount"].toDouble(), 100.0);
        // No offering was named for the second intention, so it is stored as zero and does not
        // inherit the 100 of the first.
        QCOMPARE(rows[1]["amount"].toDouble(), 0.0);
        QVERIFY(office.notifier->state().messages.last().content.startsWith(QStringLiteral("✅ Zapisano pomyślnie 2 intencji")));
        // Said again, it books nothing more.
        office.send(QStringLiteral("terminy pasują"));
        QCOMPARE(office.intentionRows(), 2);
    }

    // The button of one answer pressed again before its booking finished books once.
    void pressesBeforeTheFirstBookingEndsWriteOnce_data()
    {
        QTest::addColumn<int>("presses");
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
    }
    void pressesBeforeTheFirstBookingEndsWriteOnce()
    {
        QFETCH(int, presses);
        Office office;
        office.schedule(QStringLiteral("all"), QStringLiteral("18:00"), QStringLiteral("[0,1,2,3,4,5,6]"));
        office.send(QStringLiteral("Za śp. Stefana 30.12 o 18:00, zamawia Zofia Nowak, ofiara 80 zł"));
        // The hour is a real Mass and nothing is missing from the request, yet it is still just
        // proposed until someone accepts.
        QCOMPARE(office.intentionRows(), 0);
        // Taken once and reused, so every press carries the same action id, as repeated clicks on
        // one button do.
        const AgentAction action = office.bookingAction();
        QList<QFuture<void>> running;
        // The calls are started back to back without waiting, so later ones can arrive while the
        // first booking is still under way.
        for (int i = 0; i < presses; ++i)
            running << office.notifier->executeAction(action);
        // All of them must end before the rows are counted, or a late second write would go
        // unseen.
        for (QFuture<void> &f : running)
            awaitFuture(f);
        QCOMPARE(office.intentionRows(), 1);
        QCOMPARE(office.outboxRows(), 1);
        // A press that books nothing must also stay silent, so the conversation holds one
        // confirmation however many presses there were.
        int confirmations = 0;
        for (const AgentMessage &m : office.notifier->state().messages)
            confirmations += m.content.startsWith(QStringLiteral("✅ Zapisano pomyślnie")) ? 1 : 0;
        QCOMPARE(confirmations, 1);
    }

    void withoutRealParishNothingIsBooked()
    {
        Office office;
        office.parish.reset();
        office.send(savingCommand);
        QCOMPARE(office.intentionRows(), 0);
        QCOMPARE(office.notifier->state().errorMessage, QStringLiteral("Nie wybrano aktywnej parafii."));
        // The answer is still shown; its button may book once a parish is chosen.
        QCOMPARE(office.notifier->state().messages.size(), 2);
        // The notifier asks for the parish again at the press, so no restart is needed. The failed
        // attempt must not have marked the action as booked, or this press would write nothing.
        office.parish = QStringLiteral("p1");
        awaitFuture(office.notifier->executeAction(office.bookingAction()));
        QCOMPARE(office.intentionRows(), 2);
    }

    void tooManyIntentionsAreNotBooked()
    {
        Office office;
        QJsonArray many;
        // One more than the limit. The whole action is refused: zero rows are expected, not a list
        // cut down to the maximum.
        for (int i = 0; i < LocalAssistantEngine::maxIntentionsPerCommand + 1; ++i)
            many.append(QJsonObject{{"description", "x"}});
        // Built by hand and passed straight to executeAction, so the limit has to hold there too
        // and not just where the local engine reads a command.
        AgentAction action;
        action.id = QStringLiteral("big");
        action.type = QStringLiteral("create_intentions");
        action.params = QJsonObject{{"intentions", many}};
        awaitFuture(office.notifier->executeAction(action));
        QCOMPARE(office.intentionRows(), 0);
    }

    void cacheKeepsTheNewest()
    {
        Office office;
        // Each round adds a question and an answer, so 30 rounds leave 60 messages in memory.
        for (int i = 0; i < 30; ++i)
            office.send(QStringLiteral("Pytanie numer %1").arg(i));
        QCOMPARE(office.notifier->state().messages.size(), 60);
        office.restart();
        const QList<AgentMessage> &kept = office.notifier->state().messages;
        // The stored history keeps 50. The ten oldest, questions 0 to 4 with their answers, are
        // dropped, so the first one left is question 5.
        QCOMPARE(kept.size(), 50);
        QCOMPARE(kept.at(0).content, QStringLiteral("Pytanie numer 5"));
        QCOMPARE(kept.last().role, AgentMessageRole::assistant);
        // The restart after this shows that clearing reaches the stored copy and not just the
        // messages in memory.
        office.notifier->clearHistory();
        office.restart();
        QVERIFY(office.notifier->state().messages.isEmpty());
    }

    void sendingRules()
    {
        Office office;
        // Text made of spaces alone is dropped before it becomes a message, so nothing is sent or
        // answered.
        awaitFuture(office.notifier->sendMessage(QStringLiteral("   ")));
        QVERIFY(office.notifier->state().messages.isEmpty());
        // The first message carries no session id; the answer carries the new session's.
        office.send(QStringLiteral("dzień dobry"));
        const auto &messages = office.notifier->state().messages;
        QCOMPARE(messages.at(0).sessionId, QString());
        QVERIFY(messages.at(1).sessionId.startsWith(QStringLiteral("session-")));
        // The same id is written to the preferences, where a later run can find it.
        QCOMPARE(office.preferences->getString(AgentNotifier::sessionKey), messages.at(1).sessionId);
    }

    void secondMessageWhileThinkingIsDropped()
    {
        Office office(true);
        office.models.route("POST", "/api/v1/chat/completions", [](const FakeHttpRequest &) {
            FakeHttpResponse r{200, modelAnswerWithTwoIntentions()};
            // Holds the first answer back for 300 ms, so the notifier is still busy when the
            // second message comes.
            r.delayMs = 300;
            return r;
        });
        QFuture<void> first = office.notifier->sendMessage(QStringLiteral("pierwsze"));
        // Sending the second text before this state is reached would not test the refusal.
        QVERIFY(QTest::qWaitFor([&] { return office.notifier->state().status == AgentStatus::thinking; }, 5000));
        awaitFuture(office.notifier->sendMessage(QStringLiteral("drugie")));
        awaitFuture(first);
        // The first question and its answer. The second text is not queued for later: it leaves no
        // message, and the server saw a single request.
        QCOMPARE(office.notifier->state().messages.size(), 2);
        QCOMPARE(office.models.requests.size(), 1);
    }

    void tasksFromAMessage()
    {
        Office office;
        // "oraz" separates two tasks within one sentence. The count then appears in the label of
        // the answer's last action, which leads to the task list.
        office.send(QStringLiteral("Zanotuj: kupić wino oraz naprawić dach"));
        QCOMPARE(office.tasks->state().tasks.size(), 2);
        const AgentMessage &answer = office.notifier->state().messages.last();
        QCOMPARE(answer.actions.last().label, QStringLiteral("Zadania duszpasterskie (2)"));
        QCOMPARE(answer.actions.last().target, QStringLiteral("tasks"));
    }

    void unreadCountOnlyWhileClosed()
    {
        Office office;
        office.notifier->onRealtimeMessage();
        office.notifier->onRealtimeMessage();
        QCOMPARE(office.notifier->state().unreadCount, 2);
        // Opening sets the count back to zero and messages that arrive while open are not counted,
        // so after closing the count starts again from one.
        awaitFuture(office.notifier->openSheet());
        office.notifier->onRealtimeMessage();
        QCOMPARE(office.notifier->state().unreadCount, 0);
        office.notifier->closeSheet();
        office.notifier->onRealtimeMessage();
        QCOMPARE(office.notifier->state().unreadCount, 1);
    }

    void templates()
    {
        Office office;
        // The panel shows one card per template and openedPanelAndEnterKeys expects the same 25,
        // so a new template changes both tests.
        QCOMPARE(office.notifier->getPromptTemplates(AgentCategory::all).size(), 25);
        const auto latin = office.notifier->getPromptTemplates(AgentCategory::latinGlossary);
        QCOMPARE(latin.size(), 4);
        QCOMPARE(latin.first().title, QStringLiteral("Tłumacz: Copulati sunt"));
        QCOMPARE(latin.first().prompt, QStringLiteral("Co oznacza łaciński wpis: \"Copulati sunt\" w księdze ślubów?"));
    }
};

// The panel, the bubble, the floating button and the task dialog over a scripted container.
struct Screen {
    // Declared first and so destroyed last: the container and the window both reach into it.
    Office office;
    ProviderContainer c;
    std::shared_ptr<ScriptedSpeech> speech = std::make_shared<ScriptedSpeech>();
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    QWidget window;

    Screen()
    {
        c.overrideWithValue<Preferences>(preferencesProvider, office.preferences);
        // The container gets a pointer with an empty deleter, because the Office stays the owner.
        // The notifier is looked up when the factory runs, not here, which lets
        // thinkingDisablesInput replace it before the panel opens.
        c.overrideWith(agentProvider, [this](ProviderContainer &) {
            return std::shared_ptr<AgentNotifier>(office.notifier.get(), [](AgentNotifier *) {});
        });
        c.overrideWith(agentTaskProvider, [this](ProviderContainer &) {
            return std::shared_ptr<AgentTaskNotifier>(office.tasks.get(), [](AgentTaskNotifier *) {});
        });
        c.overrideWithValue<DictationSpeechSource>(dictationSpeechSourceProvider, speech);
        c.overrideWithValue<Clipboard>(clipboardProvider, clipboard);
        c.overrideWithValue<SnackBarMessenger>(snackBarMessengerProvider, std::make_shared<SnackBarMessenger>(false));
        // At 1000 pixels the panel is 460 wide, the width openedPanelAndEnterKeys waits for.
        window.resize(1000, 700);
        window.show();
    }
    // Runs before any member is destroyed, so the providers are disposed while the notifiers
    // behind them still exist.
    ~Screen() { c.disposeAll(); }
    // The panel once it has reported its opening (which clears an earlier error).
    AgentSheet *openPanel()
    {
        (void)showAgentSheet(c, &window);
        // Gives up after five seconds with a null pointer, so callers check the result before
        // using it.
        if (!QTest::qWaitFor([this] { return office.notifier->state().isOpen; }, 5000))
            return nullptr;
        return window.findChild<AgentSheet *>();
    }
    // The text of the snack bar now showing, or an empty string when there is none.
    QString notice() { return snackBarMessengerProvider(c).current() ? snackBarMessengerProvider(c).current()->text : QString(); }
};

class AssistantPanelTest : public QObject {
    Q_OBJECT
private slots:
    void panelWidth_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("panel");
        // The width does not simply follow the window: 600 gives 480, more than the 460 at 1000.
        // At 400 the panel takes 376, leaving 24, while at 300 it is 320 and so wider than its
        // window.
        QTest::newRow("wide") << 1000 << 460;
        QTest::newRow("medium") << 600 << 480;
        QTest::newRow("narrow") << 400 << 376;
        QTest::newRow("tiny") << 300 << 320;
    }
    void panelWidth()
    {
        QFETCH(int, window);
        QFETCH(int, panel);
        QCOMPARE(AgentSheet::panelWidth(window), panel);
    }

    void statusLine_data()
    {
        // Passed as int and cast back in the test, so the enum needs no metatype declaration for
        // the data table.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("idle, empty") << int(AgentStatus::idle) << 0 << "Gotowy do pomocy · Prawo kanoniczne i kartoteki";
        QTest::newRow("idle, one") << int(AgentStatus::idle) << 1 << "1 wiadomości w bieżącej rozmowie";
        // While starting or thinking, the state is shown in place of the message count, here 3.
        QTest::newRow("initializing") << int(AgentStatus::initializing) << 3 << "Inicjalizacja modułu asystenta…";
        QTest::newRow("thinking") << int(AgentStatus::thinking) << 3 << "Przetwarzanie zapytania…";
        QTest::newRow("error") << int(AgentStatus::error) << 0 << "Aktywny tryb asysty lokalnej";
    }
    void statusLine()
    {
        QFETCH(int, status);
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(AgentSheet::statusText(AgentStatus(status), count), text);
    }

    void openedPanelAndEnterKeys()
    {
        Screen s;
        (void)showAgentSheet(s.c, &s.window);
        AgentSheet *sheet = s.window.findChild<AgentSheet *>();
        QVERIFY(sheet);
        // Waits for both the final width and the reported opening, as neither has to hold when
        // showAgentSheet returns.
        QVERIFY(QTest::qWaitFor([&] { return sheet->width() == 460 && s.office.notifier->state().isOpen; }, 5000));
        QCOMPARE(sheet->findChild<QLabel *>("agentStatusLine")->text(),
                 QStringLiteral("Gotowy do pomocy · Prawo kanoniczne i kartoteki"));
        QVERIFY(!sheet->findChild<QToolButton *>("agentClearButton")->isVisibleTo(sheet));
        QCOMPARE(sheet->findChildren<QPushButton *>("agentTemplateCard").size(), 25);

        AgentInputField *input = sheet->input();
        // Return in an empty field must neither send a message nor leave a line break behind.
        QTest::keyClick(input, Qt::Key_Return);
        QVERIFY(s.office.notifier->state().messages.isEmpty());
        QCOMPARE(input->toPlainText(), QString());
        input->setPlainText(QStringLiteral("Otwórz księgę"));
        // setPlainText puts the cursor at the start, so without this the line break below would
        // land before the text.
        input->moveCursor(QTextCursor::End);
        QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(input->toPlainText(), QStringLiteral("Otwórz księgę\n"));
        QTest::keyClicks(input, QStringLiteral("intencji"));
        // Enter on the keypad arrives as a different key with its own modifier and must send just
        // as Return does.
        QTest::keyClick(input, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(QTest::qWaitFor([&] { return s.office.notifier->state().messages.size() == 2; }, 5000));
        QVERIFY(input->toPlainText().isEmpty());
        // The widgets may follow the state later, so the bubbles and the status line are waited
        // for separately.
        QVERIFY(QTest::qWaitFor([&] { return sheet->findChildren<AgentMessageBubble *>().size() == 2; }, 5000));
        QVERIFY(QTest::qWaitFor([&] {
            return sheet->findChild<QLabel *>("agentStatusLine")->text() == QStringLiteral("2 wiadomości w bieżącej rozmowie");
        }, 5000));
        sheet->close();
        QVERIFY(!s.office.notifier->state().isOpen);
    }

    void inputDisabledWhileThinkingAndErrorBanner()
    {
        Screen s;
        AgentSheet *sheet = s.openPanel();
        QVERIFY(sheet);
        s.office.parish.reset();
        // This command books on arrival, so without a parish the error appears with no button
        // pressed.
        sheet->sendText(savingCommand);
        QLabel *banner = sheet->findChild<QLabel *>("agentErrorBanner");
        QVERIFY(QTest::qWaitFor([&] { return banner->isVisibleTo(sheet); }, 5000));
        QCOMPARE(banner->text(), QStringLiteral("Nie wybrano aktywnej parafii."));
        sheet->close();
    }

    void thinkingDisablesInput()
    {
        Screen s;
        // The Screen's Office was built without a model, so this test sets up its own service with
        // a key and a slow answer.
        DictationModelSettings settings;
        settings.openRouterKey = QStringLiteral("k");
        settings.openRouterHost = s.office.models.baseUrl();
        s.office.models.route("POST", "/api/v1/chat/completions", [](const FakeHttpRequest &) {
            FakeHttpResponse r{200, modelAnswerWithTwoIntentions()};
            r.delayMs = 400;
            return r;
        });
        AgentService::Deps deps;
        deps.llm = std::make_shared<AssistantLlmService>(settings);
        // This destroys the previous service while the notifier still points to it, so restart()
        // must follow before the notifier is used.
        s.office.service = std::make_unique<AgentService>(deps);
        s.office.restart();
        AgentSheet *sheet = s.openPanel();
        QVERIFY(sheet);
        sheet->sendText(QStringLiteral("pytanie"));
        // The answer takes 400 ms, and the checks down to the typing indicator have to run within
        // that time.
        QVERIFY(QTest::qWaitFor([&] { return !sheet->input()->isEnabled(); }, 5000));
        QCOMPARE(s.office.notifier->state().status, AgentStatus::thinking);
        QVERIFY(!sheet->findChild<QToolButton *>("agentSendButton")->isEnabled());
        QVERIFY(!sheet->findChild<QToolButton *>("agentMicButton")->isEnabled());
        QVERIFY(sheet->findChild<QLabel *>("agentTypingIndicator"));
        QVERIFY(QTest::qWaitFor([&] { return sheet->input()->isEnabled(); }, 5000));
        QCOMPARE(s.office.notifier->state().status, AgentStatus::idle);
        sheet->close();
    }

    void dictationFillsTheField()
    {
        Screen s;
        AgentSheet *sheet = s.openPanel();
        QVERIFY(sheet);
        sheet->input()->setPlainText(QStringLiteral("wpisane"));
        sheet->toggleDictation();
        QVERIFY(sheet->isListening());
        s.speech->say(QStringLiteral("Otwórz księgę intencji"));
        // Dictated text replaces what was typed: "wpisane" is gone, not continued.
        QCOMPARE(sheet->input()->toPlainText(), QStringLiteral("Otwórz księgę intencji"));
        // An error ends listening and its message is shown to the user word for word.
        s.speech->onError(QStringLiteral("Rozpoznawanie mowy nie jest aktywne."));
        QVERIFY(!sheet->isListening());
        QCOMPARE(s.notice(), QStringLiteral("Rozpoznawanie mowy nie jest aktywne."));
        sheet->close();
    }

    void bubbleActions()
    {
        Screen s;
        s.office.send(QStringLiteral("Otwórz księgę intencji"));
        const AgentMessage answer = s.office.notifier->state().messages.last();
        QStringList sent;
        // Stands alone, without a sheet, and passes prompts to the callback. Being declared after
        // the Screen it is destroyed first, so its parent window doesn't try to delete it.
        AgentMessageBubble bubble(s.c, answer, [&sent](const QString &t) { sent << t; }, {}, &s.window);
        bubble.triggerAction(agent_actions::copy("c", "Kopiuj"));
        QCOMPARE(s.clipboard->texts.last(), answer.content);
        QCOMPARE(s.notice(), QStringLiteral("Skopiowano treść do schowka"));
        bubble.copyMessage();
        QCOMPARE(s.notice(), QStringLiteral("Skopiowano treść wiadomości"));
        // What is sent is the prompt, not the short label "P" shown on the button.
        bubble.triggerAction(agent_actions::prompt("p", "P", "Pokaż księgę chrztów", "search"));
        QCOMPARE(sent, QStringList{"Pokaż księgę chrztów"});
        QCOMPARE(AgentMessageBubble::metadataText(answer), QStringLiteral("0.0s · 75 tok"));
        AgentMessage bare = answer;
        // With no tokens and no latency the line is left empty instead of reading "0.0s". A
        // latency alone is enough to bring it back: 1234 ms reads as 1.2s.
        bare.inputTokens = bare.outputTokens = bare.latencyMs = 0;
        QVERIFY(AgentMessageBubble::metadataText(bare).isEmpty());
        bare.latencyMs = 1234;
        QVERIFY(AgentMessageBubble::metadataText(bare).startsWith(QStringLiteral("1.2s")));
    }

    void floatingButton()
    {
        Screen s;
        int opened = 0;
        // The callback just counts, so no sheet opens and the notifier stays closed. That is why
        // the messages sent below count as unread.
        auto *fab = new FloatingAIFab(s.c, [&opened](QWidget *) { ++opened; }, &s.window);
        QVERIFY(fab->isBubbleShown());
        QVERIFY(!fab->badge()->isVisibleTo(fab));
        QVERIFY(!fab->thinkingDot()->isVisibleTo(fab));
        fab->openPanel();
        QCOMPARE(opened, 1);
        // Opening the panel does not dismiss the welcome card. Its own close button does that,
        // further down.
        QVERIFY(fab->isBubbleShown());
        for (int i = 0; i < 9; ++i)
            s.office.notifier->onRealtimeMessage();
        QVERIFY(fab->badge()->isVisibleTo(fab));
        QCOMPARE(fab->badge()->text(), QStringLiteral("9"));
        // The tenth message crosses the limit of the badge: it shows the number up to 9 and "9+"
        // from there on.
        s.office.notifier->onRealtimeMessage();
        QCOMPARE(fab->badge()->text(), QStringLiteral("9+"));
        fab->findChild<QToolButton *>("agentWelcomeClose")->click();
        QVERIFY(!fab->isBubbleShown());
        delete fab;
        // A new button over the same container finds the card dismissed, so that choice has to be
        // kept outside the widget.
        FloatingAIFab later(s.c, {}, &s.window);
        QVERIFY(!later.isBubbleShown());
        QVERIFY(!later.bubble()->isVisibleTo(&later));
    }

    // Built before its frame shows, as the shell builds it: once laid out, its card and its
    // button are whole, in the corner, and take the pointer; the page beside the card does.
    void floatingButtonShowsWhole()
    {
        Screen s;
        auto *fab = new FloatingAIFab(s.c, {}, &s.window);
        // A child added to a window that is already visible stays hidden until it is shown
        // explicitly.
        fab->show();
        settleEvents(5);
        const QRegion mask = fab->mask();
        const QRect card = fab->bubble()->geometry();
        // The mask uses the coordinates of the whole widget, so the button's position is mapped
        // into them first.
        const QRect button(fab->button()->mapTo(fab, QPoint(0, 0)), fab->button()->size());
        QVERIFY2(mask.contains(card) && card.height() > 40, qPrintable(QStringLiteral("card %1,%2 %3x%4")
                                                                          .arg(card.x()).arg(card.y()).arg(card.width()).arg(card.height())));
        QVERIFY(mask.contains(button));
        // A QRect's right and bottom are the last pixels inside it, so adding 21 means a margin of
        // 20. In a window 1000 wide the right edge is at 979, and 979 + 21 = 1000.
        QCOMPARE(fab->geometry().bottomRight() + QPoint(21, 21), QPoint(s.window.width(), s.window.height()));
        // A point just outside the card's corner is left out of the mask, so a click there goes to
        // the page underneath.
        QVERIFY(!mask.contains(card.topLeft() - QPoint(2, 2)));
        // A taller text (a larger font) moves the button down; the mask goes with it.
        fab->bubble()->findChild<QLabel *>("agentWelcomeText")->setFont(QFont(QString(), 24));
        settleEvents(5);
        QVERIFY(fab->mask().contains(fab->bubble()->geometry()));
        QVERIFY(fab->mask().contains(QRect(fab->button()->mapTo(fab, QPoint(0, 0)), fab->button()->size())));
        // The larger text must make the widget grow upwards: the margin of 20 below it stays the
        // same.
        QCOMPARE(fab->geometry().bottom() + 21, s.window.height());
    }

    void taskDialogWithDictation()
    {
        Screen s;
        auto *dialog = new AgentTaskDialog(s.c, &s.window);
        // Qualified so that QWidget's show() is called, whatever the dialog class declares under
        // that name.
        dialog->QWidget::show();
        QCOMPARE(dialog->findChild<QLabel *>("agentTaskEmpty")->text(),
                 QStringLiteral("Brak bieżących zadań. Podyktuj nowe zadania Asystentowi!"));
        QVERIFY(!dialog->findChild<QWidget *>("agentTaskClearDone")->isVisibleTo(dialog));
        dialog->toggleDictation();
        QCOMPARE(s.speech->starts, 1);
        s.speech->onStatus(QStringLiteral("listening"));
        QVERIFY(dialog->isListening());
        s.speech->say(QStringLiteral("kupić wino oraz pilnie naprawić dach"));
        // Has to be set before the toggle below, which ends the dictation and turns the text into
        // tasks.
        s.speech->finalText = QStringLiteral("kupić wino oraz pilnie naprawić dach");
        dialog->toggleDictation(); // "Zatrzymaj"
        settleEvents();
        QCOMPARE(s.office.tasks->state().tasks.size(), 2);
        QCOMPARE(s.notice(), QStringLiteral("Utworzono i skategoryzowano 2 zadań duszpasterskich."));
        QVERIFY(dialog->input()->toPlainText().isEmpty());
        QCOMPARE(dialog->findChildren<QWidget *>("agentTaskCard").size(), 2);

        // Filters: upkeep holds both; the office category none.
        s.office.tasks->setCategoryFilter(AgentTaskCategory::kancelaria);
        settleEvents();
        // Counted through the widget tree, so cards that are filtered out must be gone and not
        // merely hidden. Events are settled first to let the list rebuild.
        QCOMPARE(dialog->findChildren<QWidget *>("agentTaskCard").size(), 0);
        s.office.tasks->setCategoryFilter(std::nullopt);
        settleEvents();
        QCOMPARE(dialog->findChildren<QWidget *>("agentTaskCard").size(), 2);

        // Done, then "Usuń zrobione" removes it also when hidden by the filter.
        const QString id = s.office.tasks->state().tasks.first().id;
        s.office.tasks->toggleCompleted(id);
        // The finished task belongs to another category, so the list below is empty while the
        // counter still reads 1: the counter ignores the filter.
        s.office.tasks->setCategoryFilter(AgentTaskCategory::liturgia);
        settleEvents();
        dialog->findChild<QCheckBox *>("agentTaskOnlyDone")->click();
        settleEvents();
        QCOMPARE(dialog->findChild<QLabel *>("agentTaskEmpty")->text(),
                 QStringLiteral("Brak zakończonych zadań w wybranej kategorii."));
        QCOMPARE(dialog->findChild<QLabel *>("agentTaskDone")->text(), QStringLiteral("<b>1</b> Zakończone"));
        auto *clear = dialog->findChild<LiquidHoverExpandButton *>("agentTaskClearDone");
        QVERIFY(clear->isVisibleTo(dialog));
        clear->click();
        settleEvents();
        // Clearing removed the finished task although the filter hid it, and left the unfinished
        // one.
        QCOMPARE(s.office.tasks->state().tasks.size(), 1);
        QCOMPARE(s.office.tasks->state().completedCount(), 0);

        // An empty box adds nothing.
        dialog->submitDictation();
        QCOMPARE(s.office.tasks->state().tasks.size(), 1);
        delete dialog;
    }

    // The program's shell opens the panel, once however often it is asked.
    void programShellOpensThePanel()
    {
        Screen s;
        ProgramShellDialogs dialogs(s.c);
        dialogs.showAgentSheet(&s.window);
        dialogs.showAgentSheet(&s.window);
        QCOMPARE(s.window.findChildren<AgentSheet *>().size(), 1);
        s.window.findChild<AgentSheet *>()->close();
    }

    void dueTexts()
    {
        // The day has no leading zero while the month has two digits, so 5 March reads 5.03. The
        // year and the hour are left out.
        QCOMPARE(AgentTaskDialog::dueText(QDateTime(QDate(2026, 3, 5), QTime(12, 0))), QStringLiteral("Termin: 5.03"));
        QCOMPARE(AgentTaskDialog::dueText(QDateTime(QDate(2026, 11, 12), QTime(12, 0))), QStringLiteral("Termin: 12.11"));
    }
};

// Both classes use Q_OBJECT inside a .cpp, so the generated .moc is included at the end, once
// their definitions are known.
SORVIA_TEST(AssistantStateTest)
SORVIA_TEST(AssistantPanelTest)
#include "test_assistant_panel.moc"
