#pragma once

#include "base/error/failures.h"
#include "base/providers/provider_container.h"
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
    // The stored ticket with that status. Only the support team's accounts may change it: a
    // status the backend kept as it was is an error, not a success.
    virtual QFuture<void> updateSupportTicketStatus(SupportTicket ticket, TicketStatus status) = 0;
    // Removes the ticket for good; one the backend kept is an error.
    virtual QFuture<void> deleteSupportTicket(QString id) = 0;
};

class SupportTicketRemoteDatasourceImpl : public SupportTicketRemoteDatasource {
public:
    using ClientOf = std::function<SupabaseClient *()>;
    SupportTicketRemoteDatasourceImpl(PostgrestApi &api, ClientOf client) : m_api(api), m_client(std::move(client)) {}

    QFuture<void> createSupportTicket(SupportTicket ticket) override;
    QFuture<QList<SupportTicket>> listSupportTickets(std::optional<QString> parishId, QString userId) override;
    QFuture<void> updateSupportTicketStatus(SupportTicket ticket, TicketStatus status) override;
    QFuture<void> deleteSupportTicket(QString id) override;

    // The body of the support mail function, keys in the order the function reads them.
    static QJsonObject mailBody(const SupportTicket &ticket);

private:
    // Upserts the ticket's row; any error as ServerException.
    QFuture<void> storeRow(SupportTicket ticket);
    // The stored row of that id, if the account may read it.
    QFuture<std::optional<SupportTicket>> storedTicket(QString id);

    PostgrestApi &m_api;
    ClientOf m_client;
};

class SupportTicketRepository {
public:
    explicit SupportTicketRepository(SupportTicketRemoteDatasource &source) : m_source(source) {}
    QFuture<Result<Unit>> createSupportTicket(SupportTicket ticket);
    QFuture<Result<QList<SupportTicket>>> listSupportTickets(std::optional<QString> parishId, QString userId);
    QFuture<Result<Unit>> updateSupportTicketStatus(SupportTicket ticket, TicketStatus status);
    QFuture<Result<Unit>> deleteSupportTicket(QString id);

private:
    SupportTicketRemoteDatasource &m_source;
};

struct UpdateSupportTicketStatusParams {
    SupportTicket ticket;
    TicketStatus status = TicketStatus::nowy;
    bool operator==(const UpdateSupportTicketStatusParams &) const = default;
};

// The ticket use cases that the list's owner holds; no screen offers them yet.
class UpdateSupportTicketStatus {
public:
    explicit UpdateSupportTicketStatus(SupportTicketRepository &repository) : m_repository(repository) {}
    QFuture<Result<Unit>> operator()(const UpdateSupportTicketStatusParams &params) const;

private:
    SupportTicketRepository &m_repository;
};

class DeleteSupportTicket {
public:
    explicit DeleteSupportTicket(SupportTicketRepository &repository) : m_repository(repository) {}
    QFuture<Result<Unit>> operator()(const QString &id) const;

private:
    SupportTicketRepository &m_repository;
};

extern const Provider<SupportTicketRemoteDatasource> supportTicketRemoteDatasourceProvider;
extern const Provider<SupportTicketRepository> supportTicketRepositoryProvider;
extern const Provider<UpdateSupportTicketStatus> updateSupportTicketStatusProvider;
extern const Provider<DeleteSupportTicket> deleteSupportTicketProvider;

} // namespace support
