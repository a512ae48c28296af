/*
 * Runs the assistant's conversation: it restores cached messages, sends questions, and carries out
 * the actions that save tasks and Mass intentions. After construction the state changes through
 * set, which replaces it whole and signals the change. The asynchronous work sits in coroutines
 * that hold the notifier by a guarded pointer and test it after a wait before using it again. A
 * booking passes from send or execute through bookOnce to book and review, and intentions are
 * written when review has changed nothing. The sets of running and executed action ids, shared by
 * these steps, keep one action from being booked twice.
 */
#include "features/assistant/presentation/agent_notifier.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/preferences_provider.h"
#include "base/utils/future_coroutine.h"
#include "base/logging/secure_logger.h"
#include "data/remote/supabase/realtime_channel.h"
#include "data/remote/supabase_client.h"
#include "features/assistant/data/agent_service.h"
#include "features/assistant/domain/agent_task_parser.h"
#include "features/assistant/domain/local_assistant_engine.h"
#include "features/assistant/presentation/agent_task_notifier.h"
#include "data/local/app_database.h"
#include "features/intentions/data/datasources/mass_times.h"
#include "features/intentions/domain/entities/intention.h"
#include "features/intentions/domain/repositories/intention_repository.h"
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace {

// Builds an id from the clock: at 1700000000123 ms it is "local-1700000000123000". The factor adds
// digits, but the resolution stays one millisecond.
QString localId() { return QStringLiteral("local-%1").arg(QDateTime::currentMSecsSinceEpoch() * 1000); }

QString describe(const std::exception_ptr &error) { return describeAgentError(error); }

// Looks for fragments and not whole words, so "Zadaniem" matches through "zadanie". A match alone
// adds nothing; send uses it to decide whether the text is worth parsing for tasks.
bool mentionsTasks(const QString &text)
{
    const QString lower = text.toLower();
    for (const char *word : {"zadanie", "zadania", "podyktuj", "zanotuj"})
        if (lower.contains(QLatin1String(word)))
            return true;
    return false;
}

// Missing parameters, a missing key and a value that is not an array all give an empty list, which
// the callers take as nothing to do.
QJsonArray listParam(const AgentAction &action, const char *key)
{
    return action.params ? action.params->value(QLatin1String(key)).toArray() : QJsonArray();
}

// An element that is not an object is passed on as an empty object. Whatever a bad task throws is
// left to the callers, both of which call this inside a try block.
QList<AgentTask> tasksOf(const QJsonArray &list)
{
    QList<AgentTask> tasks;
    for (const QJsonValue &v : list)
        tasks << AgentTask::fromJson(v.toObject());
    return tasks;
}

// The type "dialog" with the target "tasks" is the pair the message bubble opens the task dialog
// for, and send searches for the same target to see whether such a button is already there.
AgentAction dialogAction(const QString &label)
{
    AgentAction a;
    a.id = QStringLiteral("dialog_tasks");
    a.label = label;
    a.type = QStringLiteral("dialog");
    a.target = QStringLiteral("tasks");
    a.icon = QStringLiteral("task_alt");
    return a;
}

// A session's parish when it came from the server function (the local one names none).
std::optional<QString> sessionParish(const AgentState &state)
{
    // Any one of these signs rejects the session's parish: no id, the fixed id "parish-active", or
    // a channel with the "local:" prefix, which subscribeToRealtime refuses as well.
    if (!state.session || state.session->parishId.isEmpty()
        || state.session->parishId == QLatin1String("parish-active")
        || state.session->realtimeChannels.agent.startsWith(QLatin1String("local:")))
        return std::nullopt;
    return state.session->parishId;
}

// One intention of an action's list; throws on a value of the wrong type.
intentions::Intention intentionOf(const QJsonObject &o, const QString &parishId, const QDateTime &now)
{
    intentions::Intention i;
    // Each conversion gives a new id, so the same list converted twice yields different
    // intentions. Protection against double booking therefore rests on the action ids, not on
    // these.
    i.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    i.parishId = parishId;
    QDateTime date;
    if (o.value("date").isString()) {
        date = QDateTime::fromString(o.value("date").toString(), Qt::ISODateWithMs);
        // Text that cannot be read as date and time gets a second try as a bare date, set to
        // midnight.
        if (!date.isValid())
            date = QDateTime(QDate::fromString(o.value("date").toString(), Qt::ISODate), QTime(0, 0));
    }
    // A date that is missing, not a string or unreadable in both forms becomes the moment 24 hours
    // after now.
    i.intentionDate = date.isValid() ? date : now.addSecs(24 * 3600);
    // The fallback stands in for an absent or null value alone: an empty string stays empty, and a
    // number is turned into text, so 18 becomes "18".
    const auto text = [&o](const char *key, const QString &fallback) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return fallback;
        return v.isString() ? v.toString() : v.toVariant().toString();
    };
    i.time = text("time", QStringLiteral("18:00"));
    i.description = text("description", QStringLiteral("Intencja mszalna"));
    i.orderedBy = text("ordered_by", QStringLiteral("Parafianin"));
    const QJsonValue amount = o.value("amount");
    if (!amount.isUndefined() && !amount.isNull() && !amount.isDouble())
        throw std::runtime_error("amount is not a number");
    i.amount = amount.toDouble(0);
    // Both flags are checked in the same way through pointers into the intention being built.
    // Absent or null means true; a string or number throws, because toBool would otherwise hide it
    // behind the default.
    for (const auto &[key, field] : {std::pair{"is_paid", &i.isPaid}, std::pair{"is_recorded", &i.isRecorded}}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull() && !v.isBool())
            throw std::runtime_error(std::string(key) + " is not a boolean");
        *field = v.toBool(true);
    }
    i.notes = QStringLiteral("Zarejestrowano przez Asystenta Kancelarii Sorvia");
    i.createdAt = now;
    i.updatedAt = now;
    return i;
}

} // namespace

// The notifier's asynchronous steps; each holds the notifier weakly.
struct AgentNotifierSteps {
    static QFuture<void> ensureSession(QPointer<AgentNotifier> self);
    // Checks and writes without any guard against a second call; bookOnce adds that guard, so
    // callers go through it.
    static QFuture<AgentNotifier::Booking> book(QPointer<AgentNotifier> self, QJsonArray intentions);
    // A booking of one action, carried out once however often it is asked for meanwhile.
    static QFuture<AgentNotifier::Booking> bookOnce(QPointer<AgentNotifier> self, QString actionId, QJsonArray intentions);
    // Returns the records as they can be booked. When its changed flag is unset, book may write
    // the list it was given.
    static QFuture<intention_booking::Review> review(QPointer<AgentNotifier> self, QString parishId, QJsonArray records);
    static std::optional<QString> parishOf(AgentNotifier &n);
    static std::optional<AgentAction> pendingBooking(const AgentNotifier &n);
    static QFuture<void> send(QPointer<AgentNotifier> self, QString text);
    static QFuture<void> execute(QPointer<AgentNotifier> self, AgentAction action);
    static AgentMessage answerMessage(const AgentState &state, const AgentResponse &answer, QList<AgentAction> actions);
    static void confirm(AgentNotifier &n, const QString &content, QList<AgentAction> actions);
    static void fail(AgentNotifier &n, const std::exception_ptr &error);
};

const QList<AgentPromptTemplate> &agentPromptTemplates()
{
    using C = AgentCategory;
    // Filled on the first call and kept to the end of the program, so the returned reference stays
    // valid. The order of the rows is the order in which getPromptTemplates hands them out.
    static const QList<AgentPromptTemplate> list{
        {"Jak dodać nowy chrzest / ślub?", "Jak zarejestrować nowy chrzest lub ślub w aplikacji Sorvia?", "help_outline", C::appGuide},
        {"Wyszukiwarka Spotlight ⌘+K", "Jak działa globalne wyszukiwanie Spotlight (Cmd+K / Ctrl+K)?", "search", C::appGuide},
        {"Praca offline i synchronizacja", "Jak działa tryb offline i synchronizacja danych w Sorvia?", "cloud_off", C::appGuide},
        {"Kopia zapasowa i bezpieczeństwo", "Jak utworzyć i przywrócić kopię zapasową bazy parafii?", "backup", C::appGuide},
        {"Wydruki i świadectwa A4", "Jak wygenerować i wydrukować oficjalne świadectwo chrztu lub ślubu?", "print", C::appGuide},
        {"Cyfryzacja i skanowanie OCR", "Jak działa moduł skanowania i cyfryzacji starych ksiąg metrykalnych?", "document_scanner", C::appGuide},
        {"Otwórz Księgę Intencji", "Otwórz intencje mszalne", "edit_calendar", C::shortcuts},
        {"Przejdź do Chrztów", "Pokaż księgę chrztów", "water_drop", C::shortcuts},
        {"Przejdź do Rodzin", "Pokaż kartotekę rodzin", "people", C::shortcuts},
        {"Drukuj oficjalne formularze", "Otwórz moduł wydruków A4", "print", C::shortcuts},
        {"Jak poprawnie sporządzić akt chrztu?", "Jakie dane są wymagane do sporządzenia aktu chrztu w księdze metrykalnej?", "water_drop", C::registry},
        {"Protokół przedślubny - dokumenty", "Jakie dokumenty narzeczeni muszą dostarczyć do spisania protokołu przedślubnego?", "assignment", C::registry},
        {"Wydawanie świadectwa chrztu (RODO)", "Komu i na jakich zasadach można wydać odpis lub świadectwo chrztu (RODO/KIODO)?", "security", C::registry},
        {"Ogłoszenia na najbliższą niedzielę", "Przygotuj wzór ogłoszeń duszpasterskich na najbliższą niedzielę z podziękowaniami.", "campaign", C::pastoral},
        {"Apel o ogrzewanie kościoła", "Napisz serdeczny apel duszpasterski o ofiary na ogrzewanie kościoła na zimę.", "local_fire_department", C::pastoral},
        {"Wizyta duszpasterska (Kolęda)", "Przygotuj zapowiedź i harmonogram wizyty duszpasterskiej (kolędy).", "home", C::pastoral},
        {"Paczka świąteczna Caritas", "Napisz zaproszenie do włączenia się w zbiórkę darów i paczek dla ubogich rodzin.", "favorite", C::pastoral},
        {"Wymogi dla rodziców chrzestnych", "Jakie są wymogi prawa kanonicznego (KPK) dla rodziców chrzestnych?", "gavel", C::canonicalKpk},
        {"Przeszkody małżeńskie", "Jakie są główne przeszkody zrywające małżeństwo według KPK?", "favorite", C::canonicalKpk},
        {"Zapowiedzi przedślubne", "Jakie są zasady głoszenia zapowiedzi przedślubnych i dyspensy?", "campaign", C::canonicalKpk},
        {"Pogrzeb kościelny a kremacja", "Co mówi prawo kanoniczne o pogrzebie kościelnym i kremacji ciał?", "brightness_3", C::canonicalKpk},
        {"Tłumacz: Copulati sunt", "Co oznacza łaciński wpis: \"Copulati sunt\" w księdze ślubów?", "translate", C::latinGlossary},
        {"Tłumacz: Filius legitimus", "Co oznacza w łacinie metrykalnej \"Filius legitimus\" i \"Patrini\"?", "translate", C::latinGlossary},
        {"Tłumacz: Sacramentis munitus", "Co oznacza \"Sacramentis munitus obiit\" w księdze zmarłych?", "translate", C::latinGlossary},
        {"Główne łacińskie terminy metrykalne", "Wypisz najważniejsze łacińskie skróty i słowa w księgach parafialnych.", "menu_book", C::latinGlossary},
    };
    return list;
}

AgentNotifier::AgentNotifier(Deps deps, QObject *parent) : QObject(parent), d(std::move(deps))
{
    // The preferences answer at once: the cached conversation is there from the start.
    if (d.preferences) {
        // Assigned directly and not through set, since nothing can be connected to the signal
        // while the object is still being constructed.
        m_state = loadFromCache(*d.preferences);
        // Buttons of cached messages come back with the conversation, so the ids already carried
        // out must come back too, or an old booking button could be pressed again after a restart.
        for (const QString &id : d.preferences->value(QLatin1String(executedKey)).value_or(QVariant()).toStringList())
            m_executed.insert(id);
    }
}

AgentNotifier::~AgentNotifier()
{
    // The channel is returned to the client that opened it, which need not be the one d.client
    // would give now.
    if (m_channel && m_channelClient)
        (void)m_channelClient->removeChannel(m_channel);
}

AgentState AgentNotifier::loadFromCache(Preferences &preferences)
{
    AgentState state;
    const QStringList cached = preferences.value(QLatin1String(messagesKey)).value_or(QVariant()).toStringList();
    for (const QString &text : cached) {
        // Each entry is read in its own try block, so one that is damaged is skipped and the rest
        // of the conversation still loads.
        try {
            const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
            if (doc.isObject())
                state.messages << AgentMessage::fromJson(doc.object());
        } catch (...) {
        }
    }
    return state;
}

// Callers copy m_state, change the copy and hand it in. Because the whole state is replaced, a
// copy taken before a wait would undo whatever happened meanwhile, so the coroutines take a new
// copy after each co_await.
void AgentNotifier::set(AgentState state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

// Touches the status and the error text; messages, session and unread count stay as they are.
void AgentNotifier::setError(const QString &text)
{
    AgentState s = m_state;
    s.status = AgentStatus::error;
    s.errorMessage = text;
    set(s);
}

void AgentNotifier::saveMessages()
{
    if (!d.preferences)
        return;
    // The newest are kept: after a restart the conversation goes on where it stopped.
    const qsizetype from = qMax<qsizetype>(0, m_state.messages.size() - cachedMessageLimit);
    QStringList cached;
    for (qsizetype i = from; i < m_state.messages.size(); ++i)
        cached << QString::fromUtf8(QJsonDocument(m_state.messages.at(i).toCachedJson()).toJson(QJsonDocument::Compact));
    // A failed write is ignored, because the conversation in memory is unaffected and the next
    // save writes the list again.
    try {
        d.preferences->setValue(QLatin1String(messagesKey), cached);
    } catch (...) {
    }
}

// Writes the executed ids that still belong to a button in m_state, so the stored list cannot grow
// without end. Messages must be in the state before this is called: an id whose answer has not
// been added yet would be left out.
void AgentNotifier::saveExecuted()
{
    if (!d.preferences)
        return;
    // Only ids of buttons still in the conversation matter.
    QSet<QString> shown;
    for (const AgentMessage &m : m_state.messages)
        for (const AgentAction &a : m.actions)
            shown.insert(a.id);
    QStringList kept;
    for (const QString &id : m_executed)
        if (shown.contains(id))
            kept << id;
    d.preferences->setValue(QLatin1String(executedKey), kept);
}

// Takes effect in memory at once; the id outlasts a restart only after saveExecuted has run.
void AgentNotifier::markExecuted(const QString &actionId)
{
    m_executed.insert(actionId);
}

void AgentNotifier::subscribeToRealtime()
{
    // This is called after a session starts and again each time the sheet opens with an active
    // one, so an existing channel ends it here and the handler is not registered twice.
    if (!m_state.session || m_channel)
        return;
    SupabaseClient *client = d.client ? d.client() : nullptr;
    if (!client || client->isPlaceholder())
        return;
    const QString name = m_state.session->realtimeChannels.agent;
    // A name with the "local:" prefix belongs to a session without a server channel, so there is
    // nothing to listen to.
    if (name.isEmpty() || name.startsWith(QLatin1String("local:")))
        return;
    RealtimeChannel *channel = client->channel(name);
    if (!channel)
        return;
    m_channel = channel;
    m_channelClient = client;
    // A broadcast may arrive after the notifier is gone; the handler holds a guarded pointer and
    // then does nothing.
    QPointer<AgentNotifier> self(this);
    channel->onBroadcast(QStringLiteral("message"), [self](const BroadcastMessage &) {
        if (self)
            self->onRealtimeMessage();
    });
    // Subscribing comes after the handler is registered, so that no broadcast can arrive without
    // anyone to receive it.
    channel->subscribe();
}

RealtimeChannel *AgentNotifier::realtimeChannel() const { return m_channel; }

// The broadcast's content is not read; it only moves the counter. With the sheet closed 2 becomes
// 3, with it open the count is set to 0.
void AgentNotifier::onRealtimeMessage()
{
    AgentState s = m_state;
    s.unreadCount = s.isOpen ? 0 : s.unreadCount + 1;
    set(s);
}

// Starts a session and reports the outcome through the notifier's state, since the future carries
// no value. The notifier must be alive at the call: it is used before the first wait without a
// check.
QFuture<void> AgentNotifierSteps::ensureSession(QPointer<AgentNotifier> self)
{
    AgentState s = self->m_state;
    s.status = AgentStatus::initializing;
    self->set(s);
    try {
        QFuture<AgentSession> starting = self->d.service->startSession();
        const AgentSession session = co_await starting;
        if (!self)
            co_return;
        // The state is copied again after the wait; the copy from above would bring back a sheet
        // closed or a message list cleared while the session was starting.
        AgentState next = self->m_state;
        next.session = session;
        next.status = AgentStatus::idle;
        self->set(next);
        if (self->d.preferences)
            self->d.preferences->setString(QLatin1String(AgentNotifier::sessionKey), session.id);
        // Subscribing reads the channel name from m_state.session, so it has to follow set.
        self->subscribeToRealtime();
    } catch (const AgentException &e) {
        // An AgentException brings a text meant for the user. Other errors are logged in detail
        // and shown with a general sentence.
        if (self)
            self->setError(e.displayMessage());
    } catch (...) {
        SecureLoggerImpl::write(QStringLiteral("Ensure session error: ") + describe(std::current_exception()));
        if (self)
            self->setError(QStringLiteral("Nie udało się połączyć z asystentem"));
    }
}

// With an active session the returned future is already finished; otherwise it finishes when the
// attempt to start one has ended, whether or not it succeeded.
QFuture<void> AgentNotifier::openSheet()
{
    AgentState s = m_state;
    s.isOpen = true;
    s.errorMessage.reset();
    set(s);
    if (m_state.hasActiveSession()) {
        // A session can exist without a channel, for instance when no client was available
        // earlier, so each opening tries again.
        subscribeToRealtime();
        return QtFuture::makeReadyFuture();
    }
    return AgentNotifierSteps::ensureSession(this);
}

void AgentNotifier::closeSheet()
{
    AgentState s = m_state;
    s.isOpen = false;
    set(s);
}

void AgentNotifier::markAsRead()
{
    AgentState s = m_state;
    s.unreadCount = 0;
    set(s);
}

void AgentNotifier::setSelectedCategory(AgentCategory category)
{
    AgentState s = m_state;
    s.selectedCategory = category;
    set(s);
}

// Empties the conversation in memory and in the preferences but keeps the session, so the next
// question continues in it. The executed ids go as well, since the buttons they guarded are gone.
void AgentNotifier::clearHistory()
{
    AgentState s = m_state;
    s.messages.clear();
    s.errorMessage.reset();
    set(s);
    m_executed.clear();
    if (d.preferences) {
        d.preferences->remove(QLatin1String(messagesKey));
        d.preferences->remove(QLatin1String(executedKey));
    }
}

QList<AgentPromptTemplate> AgentNotifier::getPromptTemplates(AgentCategory category) const
{
    // This value means no filter. No template carries it as its category, so comparing against it
    // below would give an empty list.
    if (category == AgentCategory::all)
        return agentPromptTemplates();
    QList<AgentPromptTemplate> out;
    for (const AgentPromptTemplate &t : agentPromptTemplates())
        if (t.category == category)
            out << t;
    return out;
}

QFuture<AgentNotifier::Booking> AgentNotifierSteps::bookOnce(QPointer<AgentNotifier> self, QString actionId,
                                                             QJsonArray intentions)
{
    // Marked before the first wait: a second press meanwhile books nothing.
    self->m_running.insert(actionId);
    QFuture<AgentNotifier::Booking> booking = book(self, intentions);
    const AgentNotifier::Booking booked = co_await booking;
    if (!self)
        co_return booked;
    // The id stops being marked as running whatever the outcome, so a booking that saved nothing
    // can be tried again.
    self->m_running.remove(actionId);
    // A partial booking counts as executed too. If the second of three intentions fails, saved is
    // 1 and ok is false; repeating the action would write the first one again. A booking turned
    // into a proposal has saved nothing and stays open.
    if (booked.ok || booked.saved > 0)
        self->markExecuted(actionId);
    co_return booked;
}

// The parish chosen in the program comes before the one named by the session, and an empty id
// counts as none. The result is empty when neither source has one.
std::optional<QString> AgentNotifierSteps::parishOf(AgentNotifier &n)
{
    std::optional<QString> parish = n.d.parishId ? n.d.parishId() : std::nullopt;
    if (!parish || parish->isEmpty())
        parish = sessionParish(n.m_state);
    return parish;
}

QFuture<intention_booking::Review> AgentNotifierSteps::review(QPointer<AgentNotifier> self, QString parishId,
                                                              QJsonArray records)
{
    intention_booking::Review unchanged;
    unchanged.records = records;
    // The span runs from the first to the last day the records touch, so one read covers them all.
    const auto [from, to] = intention_booking::reviewSpan(records);
    // Without a reader for the Masses or a valid first day there is nothing to compare with, and
    // the records go back as they came.
    if (!self->d.massDays || !from.isValid())
        co_return unchanged;
    QMap<QDate, intention_booking::MassDay> days;
    try {
        QFuture<QMap<QDate, intention_booking::MassDay>> reading = self->d.massDays(parishId, from, to);
        days = co_await reading;
    } catch (...) {
        // Without the parish's Masses no hour can be vouched for: nothing is written.
        SecureLoggerImpl::write(QStringLiteral("AgentNotifier: nie udało się odczytać porządku Mszy: ")
                                + describe(std::current_exception()));
        intention_booking::Review unread = unchanged;
        // The records themselves are the same; the flag is set because book writes nothing when a
        // review reports a change. The note carries the reason.
        unread.changed = true;
        unread.unresolved = true;
        unread.notes << QStringLiteral("Nie udało się odczytać porządku Mszy parafii; intencje nie zostały zapisane.");
        co_return unread;
    }
    // The namespace has to be written out: a bare review would find this coroutine itself.
    co_return intention_booking::review(records, days);
}

// Finds the proposal that a typed acceptance refers to. The search runs from the newest message
// back, skips the user's own messages and stops at the first answer. If that answer carries no
// open proposal the result is empty, even when an older one does, so a short "yes" cannot book
// something the conversation has moved past.
std::optional<AgentAction> AgentNotifierSteps::pendingBooking(const AgentNotifier &n)
{
    for (auto it = n.m_state.messages.crbegin(); it != n.m_state.messages.crend(); ++it) {
        if (it->role != AgentMessageRole::assistant)
            continue;
        // Only the latest answer's proposal is the one the user answers.
        for (const AgentAction &a : it->actions)
            if (a.type == QLatin1String("create_intentions") && a.id.startsWith(intention_booking::confirmPrefix())
                && !n.wasExecuted(a.id) && !n.isRunning(a.id))
                return a;
        return std::nullopt;
    }
    return std::nullopt;
}

// Writes a list of intentions in stages: limit, repository, parish, review, then one insert after
// another. An early return leaves ok false and saved at 0, which bookOnce reads as not executed.
QFuture<AgentNotifier::Booking> AgentNotifierSteps::book(QPointer<AgentNotifier> self, QJsonArray intentions)
{
    AgentNotifier::Booking outcome;
    // The size is checked before anything is read or written, so a list over the limit is refused
    // whole and not cut short.
    if (intentions.size() > LocalAssistantEngine::maxIntentionsPerCommand) {
        SecureLoggerImpl::write(QStringLiteral("AgentNotifier._executeIntentionAction błąd zapisu do repozytorium: "
                                               "za dużo intencji w jednym poleceniu (%1)")
                                    .arg(intentions.size()));
        co_return outcome;
    }
    const std::shared_ptr<intentions::IntentionRepository> repository = self->d.intentions ? self->d.intentions() : nullptr;
    if (!repository) {
        SecureLoggerImpl::write(QStringLiteral("AgentNotifier: IntentionRepository jest niedostępne."));
        co_return outcome;
    }
    const std::optional<QString> parish = parishOf(*self);
    if (!parish) {
        // This sets the error status, which send later recognises and leaves in place.
        self->setError(QStringLiteral("Nie wybrano aktywnej parafii."));
        co_return outcome;
    }
    // Every hour is held against the parish's Masses before anything is written.
    QFuture<intention_booking::Review> checking = review(self, *parish, intentions);
    const intention_booking::Review checked = co_await checking;
    if (!self)
        co_return outcome;
    // Any difference at all stops the writing. The corrected list goes back to the caller, which
    // shows it as a new proposal for the user to accept.
    if (checked.changed) {
        outcome.proposed = checked;
        co_return outcome;
    }
    // The time is taken once, so all intentions of one booking share the same creation time and
    // the same base for a missing date.
    const QDateTime now = QDateTime::currentDateTime();
    QList<QDate> days;
    // The inserts are separate and nothing is rolled back: when one fails, those before it stay
    // saved and the rest are not tried.
    try {
        for (const QJsonValue &element : intentions) {
            // An element that is not an object is passed over and not counted; it does not fail
            // the booking.
            if (!element.isObject())
                continue;
            const intentions::Intention intention = intentionOf(element.toObject(), *parish, now);
            // Each insert is awaited before the next begins, so saved is exact when one fails. The
            // repository, parish and list belong to the coroutine, which lets the loop finish even
            // if the notifier is destroyed meanwhile.
            QFuture<Result<Unit>> adding = repository->addIntention(intention);
            const Result<Unit> added = co_await adding;
            if (!added)
                throw std::runtime_error(added.error().message().toStdString());
            ++outcome.saved;
            days << intention.intentionDate.date();
        }
        // Reached only when no insert failed, so ok means the whole list was gone through.
        outcome.ok = true;
    } catch (...) {
        SecureLoggerImpl::write(QStringLiteral("AgentNotifier._executeIntentionAction błąd zapisu do repozytorium: ")
                                + describe(std::current_exception()));
    }
    // Runs after a partial booking as well, since the saved days must be read again. The list can
    // name a day more than once.
    if (self && self->d.afterBooking && outcome.saved > 0)
        self->d.afterBooking(days);
    co_return outcome;
}

// Turns an answer into a message of the conversation. The actions come as a separate argument
// because send may have added a button to the answer's own or replaced them all.
AgentMessage AgentNotifierSteps::answerMessage(const AgentState &state, const AgentResponse &answer,
                                               QList<AgentAction> actions)
{
    AgentMessage m = AgentMessage::local(answer.content, AgentMessageRole::assistant,
                                         state.session ? state.session->id : QString(),
                                         answer.messageId.value_or(localId()), actions);
    m.reasoning = answer.reasoning;
    m.inputTokens = answer.usage.inputTokens;
    m.outputTokens = answer.usage.outputTokens;
    m.latencyMs = answer.usage.totalLatencyMs;
    return m;
}

void AgentNotifierSteps::fail(AgentNotifier &n, const std::exception_ptr &error)
{
    try {
        // Rethrowing the stored exception is the way to sort it by type: an AgentException shows
        // its own text, anything else is logged and shown as a general sentence.
        std::rethrow_exception(error);
    } catch (const AgentException &e) {
        n.setError(e.displayMessage());
    } catch (...) {
        SecureLoggerImpl::write(QStringLiteral("Agent sendMessage unexpected error: ") + describe(error));
        n.setError(QStringLiteral("Nieoczekiwany błąd. Spróbuj ponownie."));
    }
}

// Takes one question through to its answer. A typed acceptance carries out the open proposal and
// ends there; otherwise a session is made sure of, the service is asked, local actions are carried
// out, and only then is the answer added.
QFuture<void> AgentNotifierSteps::send(QPointer<AgentNotifier> self, QString text)
{
    {
        AgentState s = self->m_state;
        const AgentMessage user = AgentMessage::local(text, AgentMessageRole::user,
                                                      s.session ? s.session->id : QString(), localId());
        // The question is added and saved before the first wait, so it is on screen at once and
        // stays when the answer fails. The thinking status set with it makes sendMessage refuse
        // another question meanwhile.
        s.messages << user;
        s.status = AgentStatus::thinking;
        s.errorMessage.reset();
        s.lastInteractionAt = QDateTime::currentDateTime();
        self->set(s);
        self->saveMessages();
    }
    // "Terminy pasują" answers the proposal on show: its booking is carried out, nothing asked.
    if (intention_booking::isAcceptance(text.toLower())
        && intention_booking::read(text, QDate::currentDate()).items.isEmpty()) {
        // The text has to sound like an acceptance and name no intentions of its own. When no
        // proposal is open it goes on as an ordinary question.
        if (const std::optional<AgentAction> pending = pendingBooking(*self)) {
            QFuture<void> carrying = execute(self, *pending);
            co_await carrying;
            if (!self)
                co_return;
            AgentState s = self->m_state;
            // Only thinking is turned back to idle. A booking may have set the error status, for
            // example when no parish is chosen, and that must stay visible.
            if (s.status == AgentStatus::thinking)
                s.status = AgentStatus::idle;
            self->set(s);
            co_return;
        }
    }
    if (!self->m_state.hasActiveSession()) {
        QFuture<void> starting = ensureSession(self);
        co_await starting;
        if (!self)
            co_return;
        // ensureSession gives no return value, so success is read from the state; the text set
        // here takes the place of the one it left.
        if (!self->m_state.hasActiveSession()) {
            self->setError(QStringLiteral("Nie udało się uruchomić sesji agenta"));
            co_return;
        }
        AgentState s = self->m_state;
        // Starting the session moved the status through initializing to idle, so thinking is set
        // again for the question still under way.
        s.status = AgentStatus::thinking;
        self->set(s);
    }
    std::exception_ptr failure;
    try {
        // The question was put into the message list above, so the service normally gets it twice:
        // as text and within the history.
        QFuture<AgentResponse> asking =
            self->d.service->sendMessage(text, self->m_state.messages, self->m_state.session->id);
        const AgentResponse answer = co_await asking;
        if (!self)
            co_return;
        AgentResponse shown = answer;
        // The loop below walks answer.actions while this copy may be replaced inside it; assigning
        // to the list being walked would break the iteration.
        QList<AgentAction> actions = answer.actions;
        // What the local engine reports as saved (the user accepted it in the request) is saved
        // now, once every hour is a free Mass; a proposal, a model's or the server's action
        // waits for the user's acceptance.
        const bool bookNow = answer.source == QLatin1String("local_engine");
        for (const AgentAction &action : answer.actions) {
            // Ids already carried out or under way are passed over, so an answer that repeats an
            // action does not book it again.
            if (!bookNow || self->wasExecuted(action.id) || self->isRunning(action.id))
                continue;
            const QJsonArray list = listParam(action, "intentions");
            if (action.type == QLatin1String("create_intentions") && !list.isEmpty()) {
                // The two branches differ in what they do: an action with the confirming prefix is
                // reviewed and left for the user, any other is booked at once. Both put a
                // corrected list here when an hour does not fit.
                std::optional<intention_booking::Review> proposed;
                if (action.id.startsWith(intention_booking::confirmPrefix())) {
                    const std::optional<QString> parish = parishOf(*self);
                    if (parish) {
                        QFuture<intention_booking::Review> checking = review(self, *parish, list);
                        const intention_booking::Review checked = co_await checking;
                        if (!self)
                            co_return;
                        // When the review finds nothing to change, the proposal is shown as the
                        // engine wrote it.
                        if (checked.changed)
                            proposed = checked;
                    }
                } else {
                    QFuture<AgentNotifier::Booking> booking = bookOnce(self, action.id, list);
                    const AgentNotifier::Booking booked = co_await booking;
                    if (!self)
                        co_return;
                    // This is set when the review held the booking back; it is empty when book got
                    // past the review or stopped before it.
                    proposed = booked.proposed;
                }
                if (proposed) {
                    // The answer becomes the booking as it can be made, to be accepted first.
                    const AgentResponse corrected = intention_booking::draft(*proposed, QDateTime::currentDateTime());
                    shown.content = corrected.content;
                    shown.toolExecutions.clear();
                    actions = corrected.actions;
                    // The answer has been replaced as a whole, buttons included, so its remaining
                    // actions are no longer looked at.
                    break;
                }
            } else if (action.type == QLatin1String("create_tasks") && !listParam(action, "tasks").isEmpty()) {
                self->d.tasks->addTasks(tasksOf(listParam(action, "tasks")));
                // Marked at once, so that execute ignores the button of an action whose tasks are
                // already added.
                self->markExecuted(action.id);
            }
        }
        // A second way to tasks, taken from the user's own words whatever the source of the
        // answer.
        if (mentionsTasks(text)) {
            const QList<AgentTask> tasks = AgentTaskParser::parseTasks(text);
            const bool hasDialog = std::any_of(actions.begin(), actions.end(), [](const AgentAction &a) {
                return a.target == QStringLiteral("tasks");
            });
            // An answer that already has a button for the tasks is left alone, so the same tasks
            // are not added a second time. Two tasks found here give a button "Zadania
            // duszpasterskie (2)".
            if (!tasks.isEmpty() && !hasDialog) {
                actions << dialogAction(QStringLiteral("Zadania duszpasterskie (%1)").arg(tasks.size()));
                self->d.tasks->addTasks(tasks);
            }
        }
        AgentState s = self->m_state;
        // The error status can come from the booking above, when no parish was found. The answer
        // is still added, but the status is not set back to idle, or the error would vanish at
        // once.
        const bool failedBooking = s.status == AgentStatus::error;
        s.messages << answerMessage(s, shown, actions);
        if (!failedBooking)
            s.status = AgentStatus::idle;
        self->set(s);
        self->saveMessages();
        // Has to follow the adding of the answer: saveExecuted keeps ids it finds on messages, and
        // those marked above belong to the answer just added.
        self->saveExecuted();
    } catch (...) {
        failure = std::current_exception();
    }
    // Reported once the try block is over, and only if the notifier still exists to show it.
    if (failure && self)
        fail(*self, failure);
}

QFuture<void> AgentNotifier::sendMessage(QString text)
{
    const QString trimmed = text.trimmed();
    // Blank text, and a question sent while another is being answered, are dropped without a
    // message; the caller gets a finished future.
    if (trimmed.isEmpty() || m_state.status == AgentStatus::thinking)
        return QtFuture::makeReadyFuture();
    return AgentNotifierSteps::send(this, trimmed);
}

// Adds a message of the assistant without touching the status. When execute runs inside send, it
// is send that ends the thinking status.
void AgentNotifierSteps::confirm(AgentNotifier &n, const QString &content, QList<AgentAction> actions)
{
    AgentState s = n.m_state;
    s.messages << AgentMessage::local(content, AgentMessageRole::assistant, s.session ? s.session->id : QString(),
                                      localId(), actions);
    n.set(s);
    n.saveMessages();
}

// Carries out an action that changes data; other types pass through without effect, as the bubble
// handles them. The action is taken by value because the coroutine may outlast the caller's copy.
QFuture<void> AgentNotifierSteps::execute(QPointer<AgentNotifier> self, AgentAction action)
{
    if (self->wasExecuted(action.id))
        co_return;
    if (action.type == QLatin1String("create_tasks") && action.params) {
        const QJsonArray list = listParam(action, "tasks");
        if (list.isEmpty())
            co_return;
        QList<AgentTask> tasks;
        try {
            // The whole list is converted before any task is added, so one bad entry means that
            // none is stored and the button stays usable.
            tasks = tasksOf(list);
        } catch (...) {
            SecureLoggerImpl::write(QStringLiteral("AgentNotifier: nieprawidłowe zadanie w akcji: ")
                                    + describe(std::current_exception()));
            co_return;
        }
        self->d.tasks->addTasks(tasks);
        // There is no wait between the check at the top and this mark, so tasks need no entry
        // among the running ids.
        self->markExecuted(action.id);
        QList<AgentAction> open;
        open << dialogAction(QStringLiteral("Otwórz Zadania"));
        confirm(*self, QStringLiteral("✅ Zapisano i skategoryzowano pomyślnie %1 zadań duszpasterskich.").arg(tasks.size()),
                open);
        self->saveExecuted();
        co_return;
    }
    if (action.type == QLatin1String("create_intentions") && !listParam(action, "intentions").isEmpty()) {
        const QJsonArray list = listParam(action, "intentions");
        // The first press has not been marked as executed while its booking is still being
        // written, so a second press is caught here.
        if (self->isRunning(action.id))
            co_return;
        QFuture<AgentNotifier::Booking> booking = bookOnce(self, action.id, list);
        const AgentNotifier::Booking booked = co_await booking;
        if (!self)
            co_return;
        // The corrected list appears as a new message with buttons of its own. It is then the
        // latest answer, the one pendingBooking looks at.
        if (booked.proposed) {
            const AgentResponse corrected = intention_booking::draft(*booked.proposed, QDateTime::currentDateTime());
            confirm(*self, corrected.content, corrected.actions);
            self->saveExecuted();
            co_return;
        }
        if (booked.ok) {
            QList<AgentAction> next;
            next << agent_actions::navigate(QStringLiteral("nav_intentions"), QStringLiteral("Otwórz Księgę Intencji"),
                                            QStringLiteral("/intentions"), QStringLiteral("calendar"));
            next << agent_actions::navigate(QStringLiteral("nav_printouts"), QStringLiteral("Drukuj Potwierdzenie A4"),
                                            QStringLiteral("/printouts"), QStringLiteral("print"));
            confirm(*self,
                    QStringLiteral("✅ Zapisano pomyślnie %1 intencji mszalnych w bazie danych systemu Sorvia.")
                        .arg(list.size()),
                    next);
        }
        // Runs without regard to ok, because a partial booking has been marked as executed by
        // bookOnce and that must outlast a restart.
        self->saveExecuted();
    }
}

QFuture<QMap<QDate, intention_booking::MassDay>> AgentNotifier::readMassDays(db::AppDatabase &database, const QString &parishId,
                                                                            const QDate &from, const QDate &to)
{
    // The parish and dates are captured by value, since the work may run after this method has
    // returned.
    return database.submit([parishId, from, to](db::Connection &c) {
        QMap<QDate, intention_booking::MassDay> days;
        // Both ends belong to the span and each day gets an entry, even one without Masses: 3 to 5
        // March gives three entries. A first day after the last gives an empty map.
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            intention_booking::MassDay day;
            day.masses = intentions::mass_times::massTimesOfDay(c, parishId, d);
            day.taken = intentions::mass_times::occupiedTimesForDate(c, parishId, intentions::startOfLocalDay(d));
            days.insert(d, day);
        }
        return days;
    });
}

QFuture<void> AgentNotifier::executeAction(AgentAction action) { return AgentNotifierSteps::execute(this, action); }

const Provider<AgentNotifier> agentProvider{
    "agentProvider", [](ProviderContainer &c) {
        AgentNotifier::Deps deps;
        // The functions below look their services up through this pointer when called, not now, so
        // one that cannot be built yet does not stop the notifier from being created. The
        // container must outlive it.
        ProviderContainer *container = &c;
        deps.service = &agentServiceProvider(c);
        deps.preferences = &preferencesProvider(c);
        deps.tasks = &agentTaskProvider(c);
        deps.client = [container]() -> SupabaseClient * {
            try {
                return &supabaseProvider(*container);
            } catch (...) {
                // No client is a normal case: subscribeToRealtime then returns and the assistant
                // works without broadcasts.
                return nullptr;
            }
        };
        deps.intentions = [container]() -> std::shared_ptr<intentions::IntentionRepository> {
            try {
                return intentions::intentionRepositoryProvider(*container);
            } catch (const std::exception &e) {
                SecureLoggerImpl::write(QStringLiteral("AgentNotifier: IntentionRepository niedostępne (%1)")
                                            .arg(QString::fromUtf8(e.what())));
                // With no repository book stops before it reads or writes anything.
                return nullptr;
            }
        };
        deps.parishId = [container]() -> std::optional<QString> {
            try {
                // The parish from the setup comes first. If reading it throws or its id is empty,
                // the current parish is asked instead of giving up.
                if (const auto configuration = parishSetupNotifierProvider(*container).parishConfiguration();
                    configuration && !configuration->id.isEmpty())
                    return configuration->id;
            } catch (...) {
            }
            if (const auto &current = currentParishProvider(*container).state(); current && !current->id.isEmpty())
                return current->id;
            return std::nullopt;
        };
        // Refreshes what other parts of the program show after a booking. The intentions are
        // already saved at this point, so each step has its own try block and a failing one
        // neither stops the others nor affects the booking.
        deps.afterBooking = [container](const QList<QDate> &days) {
            ProviderContainer &k = *container;
            for (const auto &step : {std::function<void()>([&k] { k.invalidate(intentions::getIntentionsProvider); }),
                                     std::function<void()>([&k] { k.invalidate(intentions::getMonthlyIntentionsProvider); }),
                                     std::function<void()>([&k, days] {
                                         // Occupied hours are held per day, so the entry of each
                                         // booked day is dropped by its own key.
                                         for (const QDate &day : days)
                                             k.invalidate(intentions::occupiedMassTimesForDateProvider,
                                                          intentions::dayKey(day));
                                     }),
                                     std::function<void()>([&k] {
                                         // The calendar's pages hold it: read again, not rebuilt.
                                         if (k.exists(intentions::intentionsCalendarNotifierProvider))
                                             (void)intentions::intentionsCalendarNotifierProvider(k).refreshData();
                                     })}) {
                try {
                    step();
                } catch (...) {
                }
            }
        };
        deps.massDays = [container](const QString &parishId, const QDate &from, const QDate &to) {
            // An exception from opening the database here is caught in review, which calls this
            // function inside its try block and then refuses the booking.
            return AgentNotifier::readMassDays(appDatabaseProvider(*container), parishId, from, to);
        };
        return std::make_shared<AgentNotifier>(std::move(deps));
    }};
