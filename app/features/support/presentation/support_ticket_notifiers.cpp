/*
 * Sends support tickets and keeps the signed-in account's ticket list for the screens. Both
 * notifiers work alike: a coroutine reads the session and the current parish, awaits the
 * repository, then replaces the whole state and emits stateChanged. Each looks at a weak pointer
 * to itself after the wait, because it may be destroyed meanwhile. The list notifier also numbers
 * its loads and remembers whose list it loaded.
 */
#include "features/support/presentation/support_ticket_notifiers.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/session_state.h"
#include "base/utils/future_coroutine.h"
#include "features/support/data/support_ticket_repository.h"

#include <QTimer>

namespace support {

namespace {

// Empty when no parish is chosen; the ticket or the query then goes out without a parish id.
std::optional<QString> currentParishId(ProviderContainer &c)
{
    const std::optional<ParishConfiguration> &parish = currentParishProvider(c).state();
    return parish ? std::optional<QString>(parish->id) : std::nullopt;
}

} // namespace

SupportTicketNotifier::SupportTicketNotifier(SupportTicketRepository &repository, SessionState &session,
                                             ProviderContainer &container, QObject *parent)
    : QObject(parent), m_repository(repository), m_session(&session), m_container(container)
{
}

void SupportTicketNotifier::set(SupportTicketState state)
{
    // Stored before the signal, so a listener that calls state() reads the new value.
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

// The texts come in as references, so they are copied into the ticket before the first co_await;
// the caller's strings need not live until the answer.
QFuture<void> SupportTicketNotifier::createTicket(const QString &category, const QString &subject,
                                                  const QString &message)
{
    QPointer<SupportTicketNotifier> self(this);
    set({SupportTicketState::Kind::loading, {}});
    // A session that is already destroyed reads as signed out and ends in the error state below.
    const AuthState auth = m_session ? m_session->auth() : AuthState::signedOut();
    if (!auth.user || auth.user->isEmpty()) {
        set({SupportTicketState::Kind::error, QStringLiteral("Użytkownik nie jest zalogowany.")});
        co_return;
    }
    const User user = *auth.user;
    SupportTicket ticket;
    ticket.userId = user.id;
    ticket.userEmail = user.email;
    ticket.userName = user.email.isEmpty() ? std::nullopt : std::optional<QString>(user.email);
    ticket.parishId = currentParishId(m_container);
    ticket.category = category;
    ticket.subject = subject;
    ticket.message = message;
    ticket.status = TicketStatus::nowy;
    ticket.createdAt = QDateTime::currentDateTime();
    QFuture<Result<Unit>> storing = m_repository.createSupportTicket(ticket);
    const Result<Unit> result = co_await storing;
    // Destroyed during the wait: no member may be touched, and nobody is left to tell.
    if (!self)
        co_return;
    if (result)
        set({SupportTicketState::Kind::success, {}});
    else
        set({SupportTicketState::Kind::error, result.error().message()});
}

SupportTicketsListNotifier::SupportTicketsListNotifier(SupportTicketRepository &repository, SessionState &session,
                                                       ProviderContainer &container, QObject *parent)
    : QObject(parent), m_repository(repository), m_session(&session), m_container(container)
{
    // Another account never sees this one's list: it is loaded again first.
    connect(&session, &SessionState::authChanged, this, [this] {
        // Compares accounts, not signals: a change that keeps the loaded id does nothing. After a
        // sign-out refresh clears m_loadedFor, so further signed-out signals match the empty id
        // and stop here too.
        const AuthState &auth = m_session->auth();
        const QString id = auth.user ? auth.user->id : QString();
        if (id == m_loadedFor)
            return;
        set({});
        (void)refresh();
    });
    // The first load waits for the event loop, so it runs after construction has finished; it is
    // dropped if the notifier is gone by then.
    QTimer::singleShot(0, this, [this] { (void)refresh(); });
}

void SupportTicketsListNotifier::set(SupportTicketsListState state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QFuture<void> SupportTicketsListNotifier::refresh()
{
    QPointer<SupportTicketsListNotifier> self(this);
    // Taken before the sign-in check, so even a signed-out refresh outdates a load under way. If
    // loads 1 and 2 overlap, the answer to 1 finds m_generation at 2 and is discarded.
    const int generation = ++m_generation;
    const AuthState auth = m_session ? m_session->auth() : AuthState::signedOut();
    if (auth.status != AuthState::Status::data || !auth.user || auth.user->isEmpty()) {
        m_loadedFor.clear();
        set({SupportTicketsListState::Kind::error, {}, QStringLiteral("Brak zalogowanego użytkownika")});
        co_return;
    }
    const QString userId = auth.user->id;
    QFuture<Result<QList<SupportTicket>>> reading = m_repository.listSupportTickets(currentParishId(m_container), userId);
    const Result<QList<SupportTicket>> result = co_await reading;
    // A later refresh (another account, or a newer send) has the last word.
    if (!self || generation != m_generation)
        co_return;
    // Set for a failed load as well, so another auth signal for the same account does not retry
    // it; an explicit refresh does.
    m_loadedFor = userId;
    if (result)
        set({SupportTicketsListState::Kind::data, *result, {}});
    else
        set({SupportTicketsListState::Kind::error, {}, result.error().message()});
}

const Provider<SupportTicketNotifier> supportTicketNotifierProvider{
    "supportTicketNotifierProvider", [](ProviderContainer &c) {
        return std::make_shared<SupportTicketNotifier>(c.watch(supportTicketRepositoryProvider),
                                                       c.watch(sessionStateProvider), c);
    }};

const Provider<SupportTicketsListNotifier> supportTicketsListProvider{
    "supportTicketsListProvider", [](ProviderContainer &c) {
        // Held with the list, for the status changes and removals of its tickets.
        (void)c.watch(updateSupportTicketStatusProvider);
        (void)c.watch(deleteSupportTicketProvider);
        return std::make_shared<SupportTicketsListNotifier>(c.watch(supportTicketRepositoryProvider),
                                                            c.watch(sessionStateProvider), c);
    }};

} // namespace support
