#include "features/fundraising/data/datasources/fundraising_local_datasource.h"

#include "base/error/exceptions.h"
#include "data/local/outbox_writer.h"
#include "base/utils/future_coroutine.h"
#include "data/local/app_database.h"
#include "features/fundraising/data/models/fundraising_campaign_model.h"

namespace fundraising {

namespace {

const db::FundraisingCampaignsTable &table()
{
    static const db::FundraisingCampaignsTable t;
    return t;
}

template <typename T>
std::optional<QString> listJson(const QList<T> &items)
{
    if (items.isEmpty())
        return std::nullopt;
    db::JsonArray array;
    for (const T &item : items)
        array << db::JsonValue(item.toJson());
    return QString::fromUtf8(db::JsonValue(array).toJson());
}

// A broken column gives an empty list, never a broken row.
template <typename T>
QList<T> listOf(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return {};
    const auto parsed = db::JsonValue::parse(text->toUtf8());
    if (!parsed || !parsed->isArray())
        return {};
    QList<T> out;
    try {
        for (const db::JsonValue &element : parsed->toArray()) {
            if (!element.isObject())
                return {};
            out << T::fromJson(element.toObject());
        }
    } catch (const CampaignFormatError &) {
        return {};
    }
    return out;
}

} // namespace

FundraisingLocalDatasource::FundraisingLocalDatasource(db::AppDatabase &database) : m_database(&database) {}

template <typename F>
auto FundraisingLocalDatasource::submit(F &&work)
{
    using R = std::invoke_result_t<std::decay_t<F> &, db::Connection &>;
    if (!m_database)
        return async::failed<R>(std::make_exception_ptr(CacheException(QStringLiteral("Baza danych jest zamknięta"))));
    return m_database->submit(std::forward<F>(work));
}

CampaignStatus FundraisingLocalDatasource::statusOfColumn(const QString &text)
{
    if (text == QLatin1String("draft"))
        return CampaignStatus::draft;
    if (text == QLatin1String("completed"))
        return CampaignStatus::completed;
    if (text == QLatin1String("cancelled"))
        return CampaignStatus::cancelled;
    return CampaignStatus::active;
}

FundraisingCampaign FundraisingLocalDatasource::toEntity(const db::FundraisingCampaignEntry &row)
{
    FundraisingCampaign c;
    c.id = row.id;
    c.parishId = row.parishId;
    c.title = row.title;
    c.description = row.description;
    c.goalAmount = row.goalAmount;
    c.currentAmount = row.currentAmount;
    c.currency = row.currency;
    c.status = statusOfColumn(row.status);
    c.endDate = row.endDate;
    c.imageUrl = row.imageUrl;
    c.paymentLink = row.paymentLink;
    c.publicSlug = row.publicSlug;
    c.visualStyle = row.visualStyle;
    c.enableBlik = row.enableBlik;
    c.donorsCount = int(row.donorsCount);
    c.announcementScript = row.announcementScript;
    c.stripeAccountId = row.stripeAccountId;
    c.parishWebsiteUrl = row.parishWebsiteUrl;
    c.milestones = listOf<FundraisingMilestone>(row.milestonesJson);
    c.donorEntries = listOf<DonorWallEntry>(row.donorEntriesJson);
    c.createdAt = row.createdAt;
    c.updatedAt = row.updatedAt;
    return c;
}

db::FundraisingCampaignsCompanion FundraisingLocalDatasource::toCompanion(const FundraisingCampaign &c, bool synced)
{
    db::FundraisingCampaignsCompanion row;
    row.id = c.id;
    row.parishId = c.parishId;
    row.title = c.title;
    row.description = c.description;
    row.goalAmount = c.goalAmount;
    row.currentAmount = c.currentAmount;
    row.currency = c.currency;
    row.status = campaignStatusName(c.status);
    row.endDate = c.endDate;
    row.imageUrl = c.imageUrl;
    row.paymentLink = c.paymentLink;
    row.publicSlug = c.publicSlug;
    row.visualStyle = c.visualStyle;
    row.enableBlik = c.enableBlik;
    row.donorsCount = c.donorsCount;
    row.announcementScript = c.announcementScript;
    row.stripeAccountId = c.stripeAccountId;
    row.parishWebsiteUrl = c.parishWebsiteUrl;
    row.milestonesJson = listJson(c.milestones);
    row.donorEntriesJson = listJson(c.donorEntries);
    row.createdAt = c.createdAt;
    row.updatedAt = c.updatedAt;
    row.isSynced = synced;
    row.isDeleted = false;
    return row;
}

QFuture<QList<FundraisingCampaign>> FundraisingLocalDatasource::getCampaigns(const QString &parishId)
{
    return submit([parishId](db::Connection &c) {
        QList<FundraisingCampaign> out;
        for (const auto &row : c.select(table(), {QStringLiteral("parish_id = ? AND is_deleted = 0"), {parishId}},
                                        QStringLiteral("created_at DESC, rowid DESC")))
            out << toEntity(row);
        return out;
    });
}

QFuture<std::optional<FundraisingCampaign>> FundraisingLocalDatasource::getCampaignById(const QString &id)
{
    return submit([id](db::Connection &c) -> std::optional<FundraisingCampaign> {
        const auto row = c.selectOne(table(), {QStringLiteral("id = ? AND is_deleted = 0"), {id}});
        if (!row)
            return std::nullopt;
        return toEntity(*row);
    });
}

QFuture<void> FundraisingLocalDatasource::createCampaign(const FundraisingCampaign &campaign, const AuditUser &user)
{
    return submit([campaign, user](db::Connection &c) {
        const db::JsonObject payload = FundraisingCampaignModel::fromEntity(campaign).toJson();
        c.transaction([&] {
            c.upsert(table(), toCompanion(campaign, false));
            OutboxWriter::enqueueOutbox(c, payload, campaign.id, tableName);
            AuditLogMixin::logAudit(c, user, tableName, QStringLiteral("create"), campaign.parishId, campaign.id,
                                    std::nullopt, QString::fromUtf8(campaign.toJson().toJson()));
        });
    });
}

QFuture<void> FundraisingLocalDatasource::storeFromBackend(const QList<FundraisingCampaign> &campaigns)
{
    return submit([campaigns](db::Connection &c) {
        c.transaction([&] {
            for (const FundraisingCampaign &campaign : campaigns) {
                const QVariant synced =
                    c.queryValue(QStringLiteral("SELECT is_synced FROM fundraising_campaigns WHERE id = ?"), {campaign.id});
                if (synced.isValid() && !synced.toBool())
                    continue;
                c.upsert(table(), toCompanion(campaign, true));
            }
        });
    });
}

QFuture<bool> FundraisingLocalDatasource::isSynced(const QString &id)
{
    return submit([id](db::Connection &c) {
        return c.queryValue(QStringLiteral("SELECT is_synced FROM fundraising_campaigns WHERE id = ?"), {id}).toBool();
    });
}

} // namespace fundraising
