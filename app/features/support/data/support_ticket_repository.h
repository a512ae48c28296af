#pragma once

#include "core/error/failures.h"
#include "core/providers/provider_container.h"
#include "features/support/domain/support_ticket.h"

#include <QFuture>
#include <QList>

#include <functional>
#include <optional>

class PostgrestApi;
class SupabaseClient;

namespace support {

// The tickets on the backend; errors arrive as ServerException through the futures.
class SupportTicketRemoteDatasource {
public:
    virtual ~SupportTicketRemoteDatasource() = default;
    // Stores the row, then asks for the support mail (best effort: its failure is dropped).
    virtual QFuture<void> createSupportTicket(SupportTicket ticket) = 0;
    // The account's own tickets, newest first; with a parish, only that parish's.
    virtual QFuture<QList<SupportTicket>> listSupportTickets(std::optional<QString> parishId, QString userId) = 0;
};

class SupportTicketRemoteDatasourceImpl : public SupportTicketRemoteDatasource {
public:
    using ClientOf = std::function<SupabaseClient *()>;
    SupportTicketRemoteDatasourceImpl(PostgrestApi &api, ClientOf client) : m_api(api), m_client(std::move(client)) {}

    QFuture<void> createSupportTicket(SupportTicket ticket) override;
    QFuture<QList<SupportTicket>> listSupportTickets(std::optional<QString> parishId, QString userId) override;

    // The body of the support mail function, keys in the order the function reads them.
    static QJsonObject mailBody(const SupportTicket &ticket);

private:
    PostgrestApi &m_api;
    ClientOf m_client;
};

class SupportTicketRepository {
public:
    explicit SupportTicketRepository(SupportTicketRemoteDatasource &source) : m_source(source) {}
    QFuture<Result<Unit>> createSupportTicket(SupportTicket ticket);
    QFuture<Result<QList<SupportTicket>>> listSupportTickets(std::optional<QString> parishId, QString userId);

private:
    SupportTicketRemoteDatasource &m_source;
};

extern const Provider<SupportTicketRemoteDatasource> supportTicketRemoteDatasourceProvider;
extern const Provider<SupportTicketRepository> supportTicketRepositoryProvider;

} // namespace support
