#pragma once

#include "base/providers/provider_container.h"
#include "features/support/domain/support_ticket.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>

class CurrentParishNotifier;
class SessionState;

namespace support {

class SupportTicketRepository;

// The send's progress, shared by every screen that sends tickets.
struct SupportTicketState {
    enum class Kind { initial, loading, success, error };
    Kind kind = Kind::initial;
    QString message; // the error's
};

class SupportTicketNotifier : public QObject {
    Q_OBJECT
public:
    SupportTicketNotifier(SupportTicketRepository &repository, SessionState &session, ProviderContainer &container,
                          QObject *parent = nullptr);

    const SupportTicketState &state() const { return m_state; }
    // Stamps the ticket with the signed-in account and the current parish; texts as given.
    QFuture<void> createTicket(const QString &category, const QString &subject, const QString &message);

Q_SIGNALS:
    void stateChanged();

private:
    void set(SupportTicketState state);

    SupportTicketRepository &m_repository;
    QPointer<SessionState> m_session;
    ProviderContainer &m_container;
    SupportTicketState m_state;
};

// The signed-in account's tickets: loading, a list (newest first) or an error text.
struct SupportTicketsListState {
    enum class Kind { loading, data, error };
    Kind kind = Kind::loading;
    QList<SupportTicket> tickets;
    QString error;
};

class SupportTicketsListNotifier : public QObject {
    Q_OBJECT
public:
    SupportTicketsListNotifier(SupportTicketRepository &repository, SessionState &session, ProviderContainer &container,
                               QObject *parent = nullptr);

    const SupportTicketsListState &state() const { return m_state; }
    // The list stays shown until the new result replaces it.
    QFuture<void> refresh();

Q_SIGNALS:
    void stateChanged();

private:
    void set(SupportTicketsListState state);

    SupportTicketRepository &m_repository;
    QPointer<SessionState> m_session;
    ProviderContainer &m_container;
    SupportTicketsListState m_state;
    QString m_loadedFor;
    int m_generation = 0;
};

extern const Provider<SupportTicketNotifier> supportTicketNotifierProvider;
extern const Provider<SupportTicketsListNotifier> supportTicketsListProvider;

} // namespace support
