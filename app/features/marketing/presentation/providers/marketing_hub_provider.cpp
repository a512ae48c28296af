/*
 * Holds the hub's state: draft, chat, sent campaigns and subscribers, for one user and one parish
 * at a time. A change of either calls rebuild, which raises a generation number; coroutines that
 * wake up under an older number drop their results. List changes go through mutate, which applies
 * them, notifies listeners and queues one save for the turn of the event loop. While a sync runs,
 * mutate also records each change, so that syncLists can replay it on the lists the backend
 * returns. Draft and chat changes replace the state directly and are not part of the cache.
 */
#include "features/marketing/presentation/providers/marketing_hub_provider.h"

#include "core/data/mixins/audit_log_mixin.h"
#include "core/providers/current_parish_provider.h"
#include "core/providers/preferences_provider.h"
#include "core/services/listmonk_service.h"
#include "data/local/user_scope_controller.h"
#include "core/services/user_session_reset_service.h"
#include "base/async/async_task.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/product_info.h"
#include "features/marketing/domain/entities/marketing_assistant_rules.h"
#include "data/local/app_database.h"
#include "features/marketing/domain/entities/subscriber_list.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

#include <chrono>

namespace marketing {

namespace {

// Joins the prefix and the current time in milliseconds, for example "camp_1700000000000".
QString stamp(const char *prefix) { return QLatin1String(prefix) + QString::number(QDateTime::currentMSecsSinceEpoch()); }

QString localPart(const QString &email) { return email.section(QLatin1Char('@'), 0, 0); }

QString today() { return plainDate(QDate::currentDate()); }

MarketingChatMessage assistantMessage(const QString &text, std::optional<QString> badge)
{
    return {stamp("msg_"), text, MarketingMessageSender::assistant, QDateTime::currentDateTime(), std::move(badge)};
}

MarketingCampaign initialDraft()
{
    // Takes the first template unconditionally, so the curated list must never be empty.
    const MarketingTemplate &t = curatedMarketingTemplates().first();
    MarketingCampaign d;
    d.id = stamp("draft_");
    d.title = t.name;
    d.subject = t.subject;
    d.content = t.content;
    d.type = t.type;
    d.goalAmount = t.suggestedGoalAmount;
    d.status = MarketingCampaignStatus::draft;
    d.targetGoalName = QStringLiteral("Ogrzewanie kościoła na zimę");
    d.currentAmount = 0.0;
    d.donorsCount = 0;
    d.createdAt = QDateTime::currentDateTime();
    return d;
}

// Returns a copy of the first record whose address matches, blanks at the ends and letter case
// aside. Being a copy, it still holds the old values after the list is changed, which is what the
// journal's "before" needs.
std::optional<Subscriber> subscriberOf(const QList<Subscriber> &list, const QString &email)
{
    for (const Subscriber &s : list)
        if (s.value(QStringLiteral("email")).toString().trimmed().compare(email.trimmed(), Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

// A subscriber's change goes into the parish's journal as the registers' changes do: one row,
// the record before and after. A journal that cannot be written never stops the change.
void journalSubscriber(ProviderContainer &c, const std::optional<ParishConfiguration> &parish, const QString &action,
                       const QString &email, const std::optional<Subscriber> &before,
                       const std::optional<Subscriber> &after)
{
    // Without a parish id, or without a database in the container, there is no journal to write to
    // and the change goes unrecorded.
    if (!parish || parish->id.isEmpty() || !c.exists(appDatabaseProvider))
        return;
    // A missing side stays empty in the row: a creation has no "before" and a deletion has no
    // "after".
    const auto text = [](const std::optional<Subscriber> &s) -> std::optional<QString> {
        if (!s)
            return std::nullopt;
        return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(*s)).toJson(QJsonDocument::Compact));
    };
    // Read here and not inside the submitted job, so the row names the user and parish of the
    // moment of the change. The job captures everything by value, because it may run after this
    // function has returned; its future is dropped, so nobody waits for it.
    const AuditUser user = AuditUser::current();
    const QString parishId = parish->id;
    (void)appDatabaseProvider(c).submit([=](db::Connection &connection) {
        AuditLogMixin::logAudit(connection, user, QStringLiteral("newsletter_subscribers"), action, parishId,
                                email.trimmed().toLower(), text(before), text(after));
    });
}

} // namespace

// One key per parish, so each parish keeps its own mailing list number.
QString marketingListIdKey(const QString &parishId) { return QStringLiteral("sorvia_marketing_list_id_") + parishId; }

QStringList activeRecipients(const QList<Subscriber> &subscribers)
{
    QStringList out;
    QSet<QString> seen;
    for (const Subscriber &s : subscribers) {
        // Only the exact status "Aktywny" passes; pending ("Oczekujący") and unsubscribed
        // ("Wypisany") records get no mail.
        if (s.value(QStringLiteral("status")).toString() != QStringLiteral("Aktywny"))
            continue;
        const QString email = s.value(QStringLiteral("email")).toString().trimmed();
        if (email.isEmpty() || seen.contains(email.toLower()))
            continue;
        seen.insert(email.toLower());
        out << email;
    }
    return out;
}

MarketingHubNotifier::MarketingHubNotifier(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    // The signal alone is no reason to start over: only a different user id rebuilds, since a
    // rebuild discards the draft and the chat.
    connect(&UserScopeController::instance(), &UserScopeController::scopeChanged, this, [this] {
        if (UserScopeController::instance().userId() != m_userId)
            rebuild();
    });
    rebuild();
}

void MarketingHubNotifier::followParish()
{
    CurrentParishNotifier &parish = currentParishProvider(m_container);
    // Runs on each rebuild, so the former connection is cut first; otherwise they would pile up
    // and one parish change would rebuild several times.
    disconnect(m_parishConnection);
    m_parishConnection = connect(&parish, &CurrentParishNotifier::stateChanged, this, [this] {
        if (currentParishProvider(m_container).state() != m_parish)
            rebuild();
    });
}

// The queued save is dropped by Qt once its receiver is gone, so a pending one is written here.
MarketingHubNotifier::~MarketingHubNotifier() { flushSave(); }

// Starts over for the current user and parish. The order matters: the pending save needs the old
// m_state and m_backend, and the load is scheduled only after both have been replaced.
void MarketingHubNotifier::rebuild()
{
    // What the office changed last goes into the caches of the parish it was made in.
    flushSave();
    // Makes each coroutine still waiting from before see a different generation. Such syncs return
    // without lowering m_syncsRunning, which is why the counter is set to zero here and the
    // journal emptied with it.
    ++m_generation;
    m_syncsRunning = 0;
    m_journal.clear();
    followParish();
    m_parish = currentParishProvider(m_container).state();
    m_userId = UserScopeController::instance().userId();

    MarketingHubState s;
    if (m_parish && !m_parish->name.trimmed().isEmpty())
        s.parishName = m_parish->name;
    else
        s.parishName = QStringLiteral("Parafia");
    s.parishCity = m_parish ? m_parish->addressCity.value_or(QString()) : QString();
    // No made-up account number: an e-mail without one shows no account line.
    s.parishAccountNumber = m_parish ? m_parish->accountNumber.value_or(QString()) : QString();
    s.activeDraft = initialDraft();
    s.chatMessages = {{QStringLiteral("msg_welcome"),
                       QStringLiteral("Szczęść Boże! Wpisz polecenie (np. *„Biuletyn na niedzielę”* lub *„Zbiórka na "
                                      "ogrzewanie”*), aby przygotować treść wiadomości z gotowym wzorcem Sorvia."),
                       MarketingMessageSender::assistant, QDateTime::currentDateTime(), QStringLiteral("Gotowy")}};

    const QString parishId = m_parish ? m_parish->id : QString();
    Preferences &preferences = preferencesProvider(m_container);
    MailingContext context;
    context.webAddress = productWebAddress();
    bool ok = false;
    // A missing or non-numeric entry leaves ok false and the context without a list id: "12" gives
    // 12, "abc" gives none.
    const int listId = preferences.getString(marketingListIdKey(parishId)).value_or(QString()).trimmed().toInt(&ok);
    if (ok && !parishId.isEmpty())
        context.listId = listId;
    // Cached lists are kept apart by user and parish: user "u1" in parish "p7" gets the scope
    // "_u1_p7".
    context.cacheScope = QStringLiteral("_") + m_userId.value_or(QString())
        + QStringLiteral("_") + parishId;
    m_backend = std::make_shared<MarketingBackendService>(listmonkServiceProvider(m_container), preferences, context);
    // Until the load has taken them in, what is stored stays.
    const MarketingCacheEntries stored = m_backend->storedEntries();
    // The flags tell save which lists it may write. If campaigns are stored and subscribers are
    // not, this gives {false, true}: the empty starting list cannot overwrite the stored
    // campaigns, while subscribers may be written at once.
    m_written = {!stored.campaigns, !stored.subscribers};
    set(std::move(s));
    scheduleLoad();
}

// Replaces the state as a whole before emitting, so listeners see a complete state and never a
// half-made one. Methods here copy m_state, change the copy and pass it in.
void MarketingHubNotifier::set(MarketingHubState next)
{
    m_state = std::move(next);
    Q_EMIT stateChanged();
}

void MarketingHubNotifier::save()
{
    // With both lists still protected there is nothing to write; otherwise the flags go along, so
    // a protected list is left alone.
    if (m_written.campaigns || m_written.subscribers)
        m_backend->saveLocalCache(m_state.sentCampaigns, m_state.subscribers, m_written);
}

// The common path for changes to the two lists. The change is a function and not a finished list,
// because it may run a second time on a sync's result; it must therefore capture its data by value
// and work on whatever lists it is given.
void MarketingHubNotifier::mutate(List list, const Change &change, std::optional<MarketingChatMessage> message)
{
    (list == List::campaigns ? m_written.campaigns : m_written.subscribers) = true;
    MarketingHubState next = m_state;
    change(next.sentCampaigns, next.subscribers);
    if (message)
        next.chatMessages << *message;
    // Numbered so that each sync can tell which changes came after its own start. With no sync
    // running there is nothing to replay on, and the change is not kept.
    if (m_syncsRunning > 0)
        m_journal.emplace_back(++m_changeSeq, change);
    set(std::move(next));
    scheduleSave();
}

void MarketingHubNotifier::scheduleSave()
{
    // Saves asked for in one turn of the event loop write once, with the lists of that moment:
    // the latest lists always win.
    if (m_savePending)
        return;
    m_savePending = true;
    QMetaObject::invokeMethod(this, [this] { flushSave(); }, Qt::QueuedConnection);
}

void MarketingHubNotifier::flushSave()
{
    if (!m_savePending)
        return;
    // Cleared before writing. When rebuild or the destructor flushes early, the queued call later
    // finds the flag down and does nothing.
    m_savePending = false;
    save();
}

void MarketingHubNotifier::scheduleLoad()
{
    // The queued call carries the generation it was made for. After two rebuilds in one turn of
    // the event loop, the first load finds its number outdated and stops, so only the second one
    // runs.
    const int generation = m_generation;
    QMetaObject::invokeMethod(
        this, [this, generation] { loadAndSync(generation); }, Qt::QueuedConnection);
}

QFuture<void> MarketingHubNotifier::loadAndSync(int generation)
{
    if (generation != m_generation)
        co_return;
    QFuture<void> syncing = syncLists(generation, true);
    co_await syncing;
}

// Brings both lists up to date with the backend, first campaigns, then subscribers, on copies
// taken at the start. The office can go on working meanwhile: its changes are journaled by mutate
// and replayed on the result. With withCache the stored lists are loaded first and shown while the
// sync is under way.
QFuture<void> MarketingHubNotifier::syncLists(int generation, bool withCache)
{
    // The notifier may be destroyed or rebuilt during a wait. The weak pointer reveals the first,
    // and the local shared pointer keeps this sync's backend alive when m_backend is replaced.
    QPointer<MarketingHubNotifier> self(this);
    std::shared_ptr<MarketingBackendService> backend = m_backend;
    ++m_syncsRunning;
    MarketingHubState start = m_state;
    start.isSyncing = true;
    if (withCache) {
        const MarketingCacheEntries stored = backend->storedEntries();
        const std::optional<MarketingCache> cache = backend->loadLocalCache();
        if (cache && cache->campaigns)
            start.sentCampaigns = *cache->campaigns;
        if (cache && cache->subscribers)
            start.subscribers = *cache->subscribers;
        // A list the user changed before the load is theirs to save; an unread entry is kept.
        m_written.campaigns = m_written.campaigns || !stored.campaigns || (cache && cache->campaigns);
        // An entry becomes writable once it has been read or when none was stored. One that is
        // stored but could not be read gives false || !true || false = false, so save keeps its
        // hands off it.
        m_written.subscribers = m_written.subscribers || !stored.subscribers || (cache && cache->subscribers);
    }
    set(start);
    // Separates the changes already in the starting lists from later ones. With a mark of 4,
    // changes 5 and 6 are replayed; a second sync started after change 5 has the mark 5 and
    // replays only 6.
    const quint64 mark = m_changeSeq;
    // The pointer is tested first, because m_generation is itself a member and must not be read
    // once the notifier is gone.
    auto alive = [&] { return self && generation == m_generation; };
    try {
        QFuture<QList<MarketingCampaign>> rating = backend->syncCampaignAnalytics(start.sentCampaigns);
        QList<MarketingCampaign> campaigns = co_await rating;
        if (!alive())
            co_return;
        QFuture<QList<Subscriber>> merging = backend->syncSubscribers(start.subscribers);
        QList<Subscriber> subscribers = co_await merging;
        if (!alive())
            co_return;
        // What the office changed meanwhile lands on top of the result.
        for (const auto &[seq, change] : m_journal)
            if (seq > mark)
                change(campaigns, subscribers);
        // Built from the present state and not from start, so draft edits and chat messages that
        // arrived during the waits survive; only the two lists are replaced.
        MarketingHubState next = m_state;
        next.sentCampaigns = campaigns;
        next.subscribers = subscribers;
        // Syncs may overlap. Only the last to finish empties the journal and ends the syncing
        // display, since another one may still have to replay the same changes.
        if (--m_syncsRunning == 0) {
            m_journal.clear();
            next.isSyncing = false;
        }
        set(std::move(next));
        save();
    } catch (...) {
        // A failed sync leaves the lists as they are, the office's changes included, and only
        // settles the counter. The exception ends here, so callers see a normally completed
        // future.
        if (alive()) {
            MarketingHubState next = m_state;
            if (--m_syncsRunning == 0) {
                m_journal.clear();
                next.isSyncing = false;
            }
            set(std::move(next));
        }
    }
}

QFuture<void> MarketingHubNotifier::refreshAnalytics()
{
    // Starts from the lists in memory; reading the cache belongs to the first load after a
    // rebuild.
    QFuture<void> syncing = syncLists(m_generation, false);
    co_await syncing;
}

void MarketingHubNotifier::updateDraftContent(const QString &content)
{
    // Draft edits live in memory only: save writes the two lists, and a sync leaves the draft
    // untouched.
    MarketingHubState next = m_state;
    next.activeDraft.content = content;
    set(std::move(next));
}

void MarketingHubNotifier::updateDraftSubject(const QString &subject)
{
    MarketingHubState next = m_state;
    next.activeDraft.subject = subject;
    set(std::move(next));
}

void MarketingHubNotifier::applyTemplate(const MarketingTemplate &t)
{
    MarketingCampaign::Patch p{.title = t.name, .subject = t.subject, .content = t.content, .type = t.type};
    // A fundraising template lends its own name to the collection's goal; for other types the
    // patch carries the flag that clears the goal name of the previous draft.
    if (t.type == MarketingCampaignType::fundraising)
        p.targetGoalName = t.name;
    else
        p.clearTargetGoalName = true;
    p.goalAmount = t.suggestedGoalAmount;
    MarketingHubState next = m_state;
    next.activeDraft = m_state.activeDraft.copyWith(p);
    next.chatMessages << assistantMessage(QStringLiteral("Zastosowano wzorzec **„") + t.name
                                              + QStringLiteral("”**. Zaktualizowano treść wiadomości, temat i moduł "
                                                               "wpłat w podglądzie. Możesz teraz dostosować tekst lub "
                                                               "przejść do wysyłki."),
                                          QStringLiteral("Wzorzec załadowany"));
    set(std::move(next));
}

// Takes the prompt by value, because a coroutine may outlive the caller's string. The question
// appears in the chat at once, and the answer follows after the pause.
QFuture<void> MarketingHubNotifier::sendUserPrompt(QString prompt)
{
    const QString trimmed = prompt.trimmed();
    if (trimmed.isEmpty())
        co_return;
    QPointer<MarketingHubNotifier> self(this);
    const int generation = m_generation;
    MarketingHubState asked = m_state;
    asked.chatMessages << MarketingChatMessage{stamp("msg_"), trimmed, MarketingMessageSender::user,
                                               QDateTime::currentDateTime(), std::nullopt};
    asked.isAiThinking = true;
    set(std::move(asked));
    QFuture<void> pause = async::delay(std::chrono::milliseconds(500));
    co_await pause;
    // After a rebuild the chat belongs to another user or parish, so the answer is dropped.
    if (!self || generation != m_generation)
        co_return;
    // Applied to the draft as it stands after the half-second pause, so an edit made in between is
    // part of the rule's input.
    const AssistantAnswer answer = applyAssistantRule(trimmed, m_state.activeDraft);
    MarketingHubState next = m_state;
    next.activeDraft = answer.draft;
    next.chatMessages << assistantMessage(answer.reply, QStringLiteral("Zaktualizowano projekt"));
    next.isAiThinking = false;
    set(std::move(next));
    save();
}

void MarketingHubNotifier::beginSending(int delta)
{
    // A counter and not a flag, so that of two overlapping sends the first to finish does not end
    // the sending state for both.
    m_sending += delta;
    Q_EMIT sendingChanged();
}

QFuture<bool> MarketingHubNotifier::sendCampaign()
{
    QPointer<MarketingHubNotifier> self(this);
    const int generation = m_generation;
    std::shared_ptr<MarketingBackendService> backend = m_backend;
    // Recipients and draft are copied before the wait. What the office edits during the sending
    // changes neither the mail nor the history entry made from it afterwards.
    const QStringList recipients = activeRecipients(m_state.subscribers);
    const MarketingCampaign draft = m_state.activeDraft;
    beginSending(1);
    QFuture<QVariantMap> dispatching = backend->dispatchCampaign(draft, m_state.parishCity, m_state.parishAccountNumber,
                                                                 m_state.parishName, recipients);
    const QVariantMap result = co_await dispatching;
    if (!self)
        co_return false;
    // Lowered before the generation check, because rebuild does not reset this counter; returning
    // first would leave it raised for good.
    beginSending(-1);
    // The send was made for the former user or parish, so its result must not enter the history
    // now on screen.
    if (generation != m_generation)
        co_return false;
    // A result without a "success" entry reads as false and is treated as a failed send: the chat
    // gets a notice, and the draft stays as it was.
    if (!result.value(QStringLiteral("success")).toBool()) {
        MarketingHubState next = m_state;
        next.chatMessages << assistantMessage(notSentMessage(), std::nullopt);
        set(std::move(next));
        co_return false;
    }
    const int count = result.value(QStringLiteral("recipientsSent")).toInt();
    const QDateTime now = QDateTime::currentDateTime();
    // The history entry gets an id of its own and starts with zero rates; title, content and goal
    // come from the draft copied before the wait.
    const MarketingCampaign sent = draft.copyWith({.id = stamp("camp_"),
                                                   .status = MarketingCampaignStatus::completed,
                                                   .recipientsCount = count,
                                                   .openRatePercent = 0,
                                                   .clickRatePercent = 0,
                                                   .createdAt = now,
                                                   .sentAt = now});
    const QString text = QStringLiteral("🎉 **Biuletyn został pomyślnie wysłany do %1 odbiorców!**\n\nWiadomość trafiła do "
                                        "skrzynek parafian zgodnie ze standardem `%2` i linkami RODO. Statystyki otwarć "
                                        "i doręczeń są monitorowane w zakładce *Historia i Zbiórki*.")
                             .arg(count)
                             .arg(productWebDomain());
    // Newest first. The lambda holds its own copy of the campaign, so a replay after a running
    // sync can insert it again into the fresh list.
    mutate(List::campaigns, [sent](QList<MarketingCampaign> &campaigns, QList<Subscriber> &) { campaigns.prepend(sent); },
           assistantMessage(text, QStringLiteral("Wysłano")));
    // Written right away, without waiting for the save that mutate queued.
    save();
    co_return true;
}

// Mails the current draft to a single address and leaves history, chat and sending counter alone.
// No member is used after the wait, so no check is needed that the notifier still exists.
QFuture<bool> MarketingHubNotifier::sendTestEmail(QString address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    std::shared_ptr<MarketingBackendService> backend = m_backend;
    QFuture<QVariantMap> dispatching = backend->dispatchCampaign(m_state.activeDraft, m_state.parishCity,
                                                                 m_state.parishAccountNumber, m_state.parishName,
                                                                 QStringList{trimmed}, false);
    const QVariantMap result = co_await dispatching;
    co_return result.value(QStringLiteral("success")).toBool();
}

void MarketingHubNotifier::addSubscriber(const QString &email, const QString &name, const QString &group)
{
    const QString e = email.trimmed();
    const QString n = name.trimmed();
    const QString g = group.trimmed();
    const Subscriber record{{"email", e},
                            {"name", n.isEmpty() ? localPart(e) : n},
                            {"group", g.isEmpty() ? QStringLiteral("Parafianie") : g},
                            {"source", QStringLiteral("Dodano w kancelarii")},
                            {"date", today()},
                            {"status", QStringLiteral("Aktywny")},
                            {"rodoConsent", true}};
    mutate(List::subscribers,
           [record](QList<MarketingCampaign> &, QList<Subscriber> &subscribers) { subscribers.prepend(record); });
    journalSubscriber(m_container, m_parish, QStringLiteral("create"), e, std::nullopt, record);
}

void MarketingHubNotifier::updateSubscriber(const QString &email, const QString &group, const QString &name,
                                            bool confirmConsent)
{
    const QString n = name.trimmed();
    const QString g = group.trimmed();
    // Copied before mutate runs, since the journal needs the record as it was.
    const std::optional<Subscriber> before = subscriberOf(m_state.subscribers, email);
    mutate(List::subscribers, [email, n, g, confirmConsent](QList<MarketingCampaign> &, QList<Subscriber> &subscribers) {
        for (Subscriber &s : subscribers) {
            if (s.value(QStringLiteral("email")).toString() != email)
                continue;
            auto stored = [&s](const char *key) { return s.value(QLatin1String(key)).toString(); };
            const QVariant consent = s.value(QStringLiteral("rodoConsent"));
            // Consent is true when confirmed now, otherwise the stored value; a record with no
            // stored value counts as consented.
            const bool consented = confirmConsent || (consent.isValid() && !consent.isNull() ? consent.toBool() : true);
            // Pending outranks the consent value in the status below. An unconfirmed edit of an
            // "Oczekujący" record with consent false keeps both; with confirmConsent the same
            // record becomes "Aktywny" with consent true.
            const bool pending = !confirmConsent && stored("status") == QStringLiteral("Oczekujący");
            const QString oldName = stored("name");
            const QString oldGroup = stored("group");
            const QString oldSource = stored("source");
            const QString oldDate = stored("date");
            s = Subscriber{{"email", email},
                           {"name", !n.isEmpty() ? n : !oldName.isEmpty() ? oldName : localPart(email)},
                           {"group", !g.isEmpty() ? g : !oldGroup.isEmpty() ? oldGroup : QStringLiteral("Parafianie")},
                           {"source", !oldSource.isEmpty() ? oldSource : QStringLiteral("Zarządzanie kancelarii")},
                           {"date", !oldDate.isEmpty() ? oldDate : today()},
                           // Keeps a pending record pending until the office confirms its consent.
                           {"status", pending ? QStringLiteral("Oczekujący")
                                      : consented ? QStringLiteral("Aktywny")
                                                  : QStringLiteral("Wypisany")},
                           {"rodoConsent", consented}};
        }
    });
    // mutate has already replaced m_state, so the second lookup finds the record in its new form.
    if (before)
        journalSubscriber(m_container, m_parish, QStringLiteral("update"), email, before,
                          subscriberOf(m_state.subscribers, email));
}

void MarketingHubNotifier::removeSubscriber(const QString &email)
{
    // Every record of the address goes, whatever its letter case: a send counts and mails an
    // address once (activeRecipients), so a record left behind would still be mailed.
    const QString address = email.trimmed().toLower();
    // Looked up before the removal; with no such record nothing is journaled.
    const std::optional<Subscriber> before = subscriberOf(m_state.subscribers, address);
    mutate(List::subscribers, [address](QList<MarketingCampaign> &, QList<Subscriber> &subscribers) {
        subscribers.removeIf([&](const Subscriber &s) {
            return s.value(QStringLiteral("email")).toString().trimmed().toLower() == address;
        });
    });
    if (before)
        journalSubscriber(m_container, m_parish, QStringLiteral("delete"), address, before, std::nullopt);
}

// Gathers addresses from the families' notes and adds the unknown ones as pending subscribers.
// Returns how many were found new against the list at the time of the call.
int MarketingHubNotifier::importFromParishioners(const QList<families::Family> &families)
{
    const QString emailKey = QStringLiteral("email");
    QSet<QString> known;
    known.reserve(m_state.subscribers.size());
    for (const Subscriber &s : m_state.subscribers)
        known.insert(s.value(emailKey).toString().toLower().trimmed());
    // Every found record starts as this one; only the address and name differ.
    const QString nameKey = QStringLiteral("name");
    const Subscriber pending{{emailKey, QString()},
                             {nameKey, QString()},
                             {QStringLiteral("group"), QStringLiteral("Parafianie")},
                             {QStringLiteral("source"), QStringLiteral("Kartoteka Parafialna")},
                             {QStringLiteral("date"), today()},
                             // Found in a note, not given by the person: pending until the office confirms consent.
                             {QStringLiteral("status"), QStringLiteral("Oczekujący")},
                             {QStringLiteral("rodoConsent"), false}};
    QList<Subscriber> found;
    QStringList addresses;
    for (const families::Family &f : families) {
        if (f.isDeleted)
            continue;
        addresses.clear();
        // The three notes are optional; absent ones are skipped. Their addresses land in one list,
        // so an address repeated across them is added once.
        for (const std::optional<QString> *note : {&f.notes, &f.attentionNotes, &f.financialNotes})
            if (*note)
                collectAddresses(**note, addresses);
        for (const QString &email : std::as_const(addresses)) {
            // Comparing the size before and after answers "was it new?" with a single insertion.
            // Addresses already subscribed and those met earlier in this import both leave the
            // size unchanged, so the first family naming an address gives the record its name.
            const qsizetype before = known.size();
            known.insert(email);
            if (known.size() == before)
                continue;
            const QString family = f.familyName.value_or(QString());
            Subscriber record = pending;
            record[emailKey] = email;
            // A family "Nowak" gives "Rodzina Nowak"; without a family name the part before the at
            // sign is used.
            record[nameKey] = family.isEmpty() ? localPart(email) : QStringLiteral("Rodzina ") + family;
            found << std::move(record);
        }
    }
    // Nothing new means no state change, no signal and no save.
    if (found.isEmpty())
        return 0;
    // On top of a sync's result the addresses are checked again; otherwise they are new already.
    const bool recheck = m_syncsRunning > 0;
    mutate(List::subscribers, [found, recheck](QList<MarketingCampaign> &, QList<Subscriber> &subscribers) {
        if (!recheck) {
            subscribers = found + subscribers;
            return;
        }
        // Built from the list the change is applied to. In a replay that is the backend's result,
        // which may by now hold some of the found addresses.
        QSet<QString> present;
        for (const Subscriber &s : subscribers)
            present.insert(s.value(QStringLiteral("email")).toString().toLower().trimmed());
        QList<Subscriber> fresh;
        for (const Subscriber &s : found)
            if (!present.contains(s.value(QStringLiteral("email")).toString()))
                fresh << s;
        subscribers = fresh + subscribers;
    });
    return int(found.size());
}

void MarketingHubNotifier::duplicateCampaignAsDraft(const MarketingCampaign &c)
{
    MarketingHubState next = m_state;
    // Copies the campaign's contents onto the active draft and not the other way round, so id,
    // status and sending figures stay the draft's own.
    next.activeDraft = m_state.activeDraft.copyWith({.title = c.title,
                                                     .subject = c.subject,
                                                     .content = c.content,
                                                     .type = c.type,
                                                     .targetGoalName = c.targetGoalName,
                                                     .goalAmount = c.goalAmount});
    set(std::move(next));
}

void MarketingHubNotifier::deleteCampaign(const QString &id)
{
    // Matches by id and not by position, so a replay removes the same campaign from a synced list,
    // wherever it stands there.
    mutate(List::campaigns, [id](QList<MarketingCampaign> &campaigns, QList<Subscriber> &) {
        campaigns.removeIf([&](const MarketingCampaign &c) { return c.id == id; });
    });
}

const Provider<MarketingHubNotifier> marketingHubProvider{
    "marketing.marketingHubProvider",
    [](ProviderContainer &c) { return std::make_shared<MarketingHubNotifier>(c); }};

void registerMarketingSessionReset()
{
    UserSessionResetService::registerStep(QStringLiteral("marketingHubProvider"), [](ProviderContainer &c) {
        // Only a notifier the container already holds is rebuilt; one made later reads the new
        // session in its constructor.
        if (c.exists(marketingHubProvider))
            marketingHubProvider(c).rebuild();
    });
}

} // namespace marketing
