/*
 * Reads, writes and deletes rows of the support_tickets table and hands the outcome to callers as
 * a Result. The data source's coroutines do the requests and throw through their futures; the
 * repository turns what they throw into failures, and the use cases pass their arguments on to the
 * repository. Updates and deletes are read back by id, because a request that ends without an
 * error does not prove that the row changed. Each layer holds a plain reference to the one
 * beneath, so the lower object must outlive the upper; the providers at the end build them in that
 * order.
 */
#include "features/support/data/support_ticket_repository.h"

#include "base/error/exceptions.h"
#include "base/error/error_guard.h"
#include "core/sync/postgrest_api.h"
#include "base/utils/future_coroutine.h"
#include "data/remote/supabase_client.h"

#include <QJsonDocument>

#include <algorithm>

namespace support {


QJsonObject SupportTicketRemoteDatasourceImpl::mailBody(const SupportTicket &t)
{
    // A missing name or parish goes out as an explicit null, so the body has the same eight keys
    // for every ticket.
    auto optional = [](const std::optional<QString> &v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); };
    return QJsonObject{
        {QStringLiteral("userEmail"), t.userEmail},   {QStringLiteral("userName"), optional(t.userName)},
        {QStringLiteral("userId"), t.userId},         {QStringLiteral("parishId"), optional(t.parishId)},
        {QStringLiteral("category"), t.category},     {QStringLiteral("subject"), t.subject},
        {QStringLiteral("message"), t.message},       {QStringLiteral("createdAt"), t.createdAtText()},
    };
}

// The ticket is taken by value because the coroutine may still need it after the caller's own copy
// is gone.
QFuture<void> SupportTicketRemoteDatasourceImpl::storeRow(SupportTicket ticket)
{
    try {
        QFuture<PostgrestUpsertOutcome> storing =
            m_api.upsert(QStringLiteral("support_tickets"), {ticket.toMap()});
        // An upsert can finish without throwing and still report rejected rows, so both lists are
        // checked. With entries in failures the first one's message is thrown; with failedIds
        // alone the fixed text is.
        const PostgrestUpsertOutcome outcome = co_await storing;
        if (!outcome.failedIds.isEmpty() || !outcome.failures.isEmpty())
            throw ServerException(outcome.failures.isEmpty() ? QStringLiteral("Nie zapisano zgłoszenia.")
                                                             : outcome.failures.first().message);
    } catch (const ServerException &) {
        // Rethrown as it is, so that the message chosen above does not go through
        // describeException() in the handler below.
        throw;
    } catch (...) {
        throw ServerException(describeException(std::current_exception()));
    }
}

QFuture<void> SupportTicketRemoteDatasourceImpl::createSupportTicket(SupportTicket ticket)
{
    // The row comes first and outside the try: when storing fails, the exception leaves here and
    // no mail is asked for. The ticket is copied into storeRow() since mailBody() still needs it.
    QFuture<void> storing = storeRow(ticket);
    co_await storing;
    // The mail is a courtesy: the ticket is stored whatever happens here.
    try {
        // An empty m_client and one that returns null both skip the mail. The awaited result is
        // discarded too, so an error it carries is dropped just like a thrown one.
        if (SupabaseClient *client = m_client ? m_client() : nullptr) {
            QFuture<SupabaseResult<QJsonValue>> mailing =
                client->functions().invoke(QStringLiteral("send_support_email"), mailBody(ticket));
            (void)co_await mailing;
        }
    } catch (...) {
    }
}

QFuture<QList<SupportTicket>> SupportTicketRemoteDatasourceImpl::listSupportTickets(std::optional<QString> parishId,
                                                                                    QString userId)
{
    QList<SupportTicket> tickets;
    try {
        PostgrestSelectOptions options;
        options.parishId = parishId;
        options.userId = userId;
        QFuture<QList<QJsonObject>> reading = m_api.select(QStringLiteral("support_tickets"), options);
        const QList<QJsonObject> rows = co_await reading;
        // toString() gives an empty string for a missing or non-string user_id, so such a row is
        // skipped whenever userId is not empty.
        for (const QJsonObject &row : rows) {
            // Kept on this side as well: another account's row is never listed.
            if (row.value(QStringLiteral("user_id")).toString() != userId)
                continue;
            tickets << SupportTicket::fromMap(row);
        }
    } catch (...) {
        throw ServerException(describeException(std::current_exception()));
    }
    // Newest first. The sort is stable, so tickets with the same createdAt stay in the order the
    // backend returned them.
    std::stable_sort(tickets.begin(), tickets.end(),
                     [](const SupportTicket &a, const SupportTicket &b) { return a.createdAt > b.createdAt; });
    co_return tickets;
}

namespace {

// A data source's exceptions as the repository's failures.
QFuture<Result<Unit>> asResult(QFuture<void> running)
{
    // Awaiting inside the try is what brings the running operation's exception here.
    // ServerException has to be caught before the catch-all, or its message would end up in an
    // UnknownFailure.
    try {
        co_await running;
        co_return Result<Unit>(Unit{});
    } catch (const ServerException &e) {
        co_return Result<Unit>(fail(ServerFailure(e.message())));
    } catch (...) {
        co_return Result<Unit>(fail(UnknownFailure(describeException(std::current_exception()))));
    }
}

} // namespace

// Looks the row up by id and compares the id again before accepting it. Unlike the other calls it
// lets exceptions through unchanged; its two callers convert them.
QFuture<std::optional<SupportTicket>> SupportTicketRemoteDatasourceImpl::storedTicket(QString id)
{
    PostgrestSelectOptions options;
    options.id = id;
    QFuture<QList<QJsonObject>> reading = m_api.select(QStringLiteral("support_tickets"), options);
    const QList<QJsonObject> rows = co_await reading;
    for (const QJsonObject &row : rows)
        if (row.value(QStringLiteral("id")).toString() == id)
            co_return SupportTicket::fromMap(row);
    co_return std::nullopt;
}

QFuture<void> SupportTicketRemoteDatasourceImpl::updateSupportTicketStatus(SupportTicket ticket, TicketStatus status)
{
    try {
        // toMap() leaves out a missing id, and the upsert would then have nothing to match the
        // existing row by. An empty id is refused as well.
        if (!ticket.id || ticket.id->isEmpty())
            throw ServerException(QStringLiteral("Zgłoszenie nie ma identyfikatora."));
        const QString id = *ticket.id;
        // The whole ticket is sent, not just the status, so the other fields the caller passed are
        // written along with it.
        ticket.status = status;
        QFuture<void> storing = storeRow(ticket);
        co_await storing;
        // The backend keeps the status of a sender's own change: read what it holds.
        QFuture<std::optional<SupportTicket>> reading = storedTicket(id);
        const std::optional<SupportTicket> stored = co_await reading;
        // If zamkniety was asked for and the row still says "w trakcie", this throws. A row that
        // can't be found counts as unchanged too.
        if (!stored || stored->status != status)
            throw ServerException(QStringLiteral("Status zgłoszenia nie został zmieniony."));
    } catch (const ServerException &) {
        throw;
    } catch (...) {
        throw ServerException(describeException(std::current_exception()));
    }
}

QFuture<void> SupportTicketRemoteDatasourceImpl::deleteSupportTicket(QString id)
{
    try {
        QFuture<void> deleting = m_api.deleteByIds(QStringLiteral("support_tickets"), {id});
        co_await deleting;
        // A delete the backend's rules filter out removes nothing and says so by no error.
        QFuture<std::optional<SupportTicket>> reading = storedTicket(id);
        // Finding no row is the success case, so an id that matched nothing beforehand ends like a
        // removed one, provided the delete itself raised no error.
        if ((co_await reading).has_value())
            throw ServerException(QStringLiteral("Zgłoszenie nie zostało usunięte."));
    } catch (const ServerException &) {
        throw;
    } catch (...) {
        throw ServerException(describeException(std::current_exception()));
    }
}

QFuture<Result<Unit>> SupportTicketRepository::createSupportTicket(SupportTicket ticket)
{
    return asResult(m_source.createSupportTicket(std::move(ticket)));
}

QFuture<Result<Unit>> SupportTicketRepository::updateSupportTicketStatus(SupportTicket ticket, TicketStatus status)
{
    return asResult(m_source.updateSupportTicketStatus(std::move(ticket), status));
}

QFuture<Result<Unit>> SupportTicketRepository::deleteSupportTicket(QString id)
{
    return asResult(m_source.deleteSupportTicket(std::move(id)));
}

QFuture<Result<Unit>> UpdateSupportTicketStatus::operator()(const UpdateSupportTicketStatusParams &params) const
{
    // The parameters are copied into the by-value arguments during this call, so params need not
    // live until the future settles.
    return m_repository.updateSupportTicketStatus(params.ticket, params.status);
}

QFuture<Result<Unit>> DeleteSupportTicket::operator()(const QString &id) const
{
    return m_repository.deleteSupportTicket(id);
}

// Has its own copy of the exception mapping because asResult() takes only futures without a value.
// An empty list is a success, not a failure.
QFuture<Result<QList<SupportTicket>>> SupportTicketRepository::listSupportTickets(std::optional<QString> parishId,
                                                                                   QString userId)
{
    using R = Result<QList<SupportTicket>>;
    try {
        QFuture<QList<SupportTicket>> reading = m_source.listSupportTickets(std::move(parishId), std::move(userId));
        QList<SupportTicket> list = co_await reading;
        co_return R(std::move(list));
    } catch (const ServerException &e) {
        co_return R(fail(ServerFailure(e.message())));
    } catch (...) {
        co_return R(fail(UnknownFailure(describeException(std::current_exception()))));
    }
}

// The client is looked up anew for each mail rather than when the data source is built. If the
// lookup throws, the lambda returns null and only the mail is skipped; the table requests go
// through api and are unaffected. The lambda keeps a pointer to the container, which must
// therefore outlive the data source.
const Provider<SupportTicketRemoteDatasource> supportTicketRemoteDatasourceProvider{
    "supportTicketRemoteDatasourceProvider", [](ProviderContainer &c) -> std::shared_ptr<SupportTicketRemoteDatasource> {
        PostgrestApi &api = c.watch(postgrestApiProvider);
        ProviderContainer *container = &c;
        return std::make_shared<SupportTicketRemoteDatasourceImpl>(api, [container]() -> SupabaseClient * {
            try {
                return &supabaseProvider(*container);
            } catch (...) {
                return nullptr;
            }
        });
    }};

const Provider<SupportTicketRepository> supportTicketRepositoryProvider{
    "supportTicketRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<SupportTicketRepository>(c.watch(supportTicketRemoteDatasourceProvider));
    }};

const Provider<UpdateSupportTicketStatus> updateSupportTicketStatusProvider{
    "updateSupportTicketStatusProvider", [](ProviderContainer &c) {
        return std::make_shared<UpdateSupportTicketStatus>(c.watch(supportTicketRepositoryProvider));
    }};

const Provider<DeleteSupportTicket> deleteSupportTicketProvider{
    "deleteSupportTicketProvider", [](ProviderContainer &c) {
        return std::make_shared<DeleteSupportTicket>(c.watch(supportTicketRepositoryProvider));
    }};

} // namespace support
