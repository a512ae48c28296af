/*
 * Maps offerings and their categories between database rows, entities, the local write and the
 * outbox JSON. Rows come in through the fromRow functions, and an offering leaves twice for one
 * write: as a companion for the local table and as a payload for the outbox. One small table of
 * payment methods serves the conversions in both directions, so the stored names and the shown
 * labels stay together. The system categories get ids computed from the parish and the name, so
 * nothing has to be looked up to know them.
 */
#include "features/offerings/domain/entities/offering.h"

#include <QUuid>

namespace offerings {

namespace {

// The name is what the database and the outbox hold, so changing one orphans the rows already
// stored; the label is only for display and may change freely.
struct MethodInfo {
    PaymentMethod method;
    const char *name;
    const char *label;
};

const MethodInfo methods[] = {
    {PaymentMethod::cash, "cash", "Gotówka"},        {PaymentMethod::stripe, "stripe", "Stripe"},
    {PaymentMethod::transfer, "transfer", "Przelew"}, {PaymentMethod::blik, "blik", "BLIK"},
    {PaymentMethod::other, "other", "Inna"},
};

// Keeps an absent value apart from an empty text: no donor becomes JSON null, while an empty donor
// name stays an empty string.
db::JsonValue textOrNull(const std::optional<QString> &v) { return v ? db::JsonValue(*v) : db::JsonValue(nullptr); }
// Goes through db::DateTime, as toCompanion does, so the payload and the local row start from the
// same conversion of a date.
QString iso(const QDateTime &dt) { return db::DateTime(dt).toIso8601(); }

// Fixed namespace of the system category ids.
const QUuid categoryNamespace(QStringLiteral("{3b8e1f52-9a4c-5d07-b6e2-7c41d0a95f18}"));

} // namespace

// The final return is reached only by a value outside the table, for example a new enumerator that
// was not added to methods.
QString paymentMethodName(PaymentMethod method)
{
    for (const MethodInfo &m : methods)
        if (m.method == method)
            return QString::fromLatin1(m.name);
    return QStringLiteral("cash");
}

PaymentMethod paymentMethodFromName(const QString &name)
{
    for (const MethodInfo &m : methods)
        if (name == QLatin1String(m.name))
            return m.method;
    return PaymentMethod::cash;
}

QString paymentMethodLabel(PaymentMethod method)
{
    for (const MethodInfo &m : methods)
        if (m.method == method)
            return QString::fromUtf8(m.label);
    return QString();
}

// Works on the stored text without going through the enum, which would turn an unknown name into
// cash: "voucher" is shown as "voucher", not as "Gotówka".
QString paymentMethodLabel(const QString &storedName)
{
    for (const MethodInfo &m : methods)
        if (storedName == QLatin1String(m.name))
            return QString::fromUtf8(m.label);
    return storedName;
}

// An empty patch field means "keep", so a patch can replace a value but not clear one. Nothing is
// stamped on its own: updatedAt changes only when the patch carries it.
OfferingEntity OfferingEntity::copyWith(const Patch &patch) const
{
    OfferingEntity o = *this;
    if (patch.parishId)
        o.parishId = *patch.parishId;
    if (patch.isSynced)
        o.isSynced = *patch.isSynced;
    if (patch.isDeleted)
        o.isDeleted = *patch.isDeleted;
    if (patch.updatedAt)
        o.updatedAt = *patch.updatedAt;
    return o;
}

OfferingEntity OfferingEntity::fromRow(const db::OfferingRow &row)
{
    OfferingEntity o;
    o.id = row.id;
    o.parishId = row.parishId;
    o.categoryId = row.categoryId;
    o.intentionId = row.intentionId;
    o.campaignId = row.campaignId;
    o.amount = row.amount;
    o.currency = row.currency;
    // The method is narrowed to the enum here, so a stored name outside the table is no longer
    // known to the entity.
    o.paymentMethod = paymentMethodFromName(row.paymentMethod);
    o.paymentReference = row.paymentReference;
    o.description = row.description;
    o.donorName = row.donorName;
    o.offeringDate = row.offeringDate.toQDateTime();
    o.recordedBy = row.recordedBy;
    o.createdAt = row.createdAt.toQDateTime();
    o.updatedAt = row.updatedAt.toQDateTime();
    o.isSynced = row.isSynced;
    o.isDeleted = row.isDeleted;
    o.revision = int(row.revision);
    return o;
}

db::OfferingsCompanion OfferingEntity::toCompanion() const
{
    db::OfferingsCompanion c;
    c.id = id;
    c.parishId = parishId;
    c.categoryId = categoryId;
    c.intentionId = intentionId;
    c.campaignId = campaignId;
    c.amount = amount;
    c.currency = currency;
    c.paymentMethod = paymentMethodName(paymentMethod);
    c.paymentReference = paymentReference;
    c.description = description;
    c.donorName = donorName;
    c.offeringDate = db::DateTime(offeringDate);
    c.recordedBy = recordedBy;
    c.createdAt = db::DateTime(createdAt);
    c.updatedAt = db::DateTime(updatedAt);
    c.isSynced = isSynced;
    c.isDeleted = isDeleted;
    return c;
}

db::JsonObject OfferingEntity::toOutboxPayload() const
{
    db::JsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("parish_id"), parishId);
    o.insert(QStringLiteral("category_id"), textOrNull(categoryId));
    o.insert(QStringLiteral("intention_id"), textOrNull(intentionId));
    o.insert(QStringLiteral("campaign_id"), textOrNull(campaignId));
    o.insert(QStringLiteral("amount"), amount);
    o.insert(QStringLiteral("currency"), currency);
    o.insert(QStringLiteral("payment_method"), paymentMethodName(paymentMethod));
    o.insert(QStringLiteral("payment_reference"), textOrNull(paymentReference));
    o.insert(QStringLiteral("description"), textOrNull(description));
    o.insert(QStringLiteral("donor_name"), textOrNull(donorName));
    o.insert(QStringLiteral("offering_date"), iso(offeringDate));
    o.insert(QStringLiteral("recorded_by"), textOrNull(recordedBy));
    o.insert(QStringLiteral("created_at"), iso(createdAt));
    o.insert(QStringLiteral("updated_at"), iso(updatedAt));
    o.insert(QStringLiteral("is_deleted"), isDeleted);
    // Fixed to false whatever the entity says, unlike toCompanion, which passes the entity's own
    // flag on.
    o.insert(QStringLiteral("is_synced"), false);
    return o;
}

OfferingCategoryEntity OfferingCategoryEntity::fromRow(const db::OfferingCategory &row)
{
    OfferingCategoryEntity c;
    c.id = row.id;
    c.parishId = row.parishId;
    c.name = row.name;
    c.description = row.description;
    c.icon = row.icon;
    c.isSystem = row.isSystem;
    c.sortOrder = int(row.sortOrder);
    c.isActive = row.isActive;
    c.createdAt = row.createdAt.toQDateTime();
    c.updatedAt = row.updatedAt.toQDateTime();
    c.isSynced = row.isSynced;
    c.isDeleted = row.isDeleted;
    return c;
}

// Built once, at the first call, and shared by reference afterwards. The names are also part of
// the ids from systemCategoryId, so rewording one gives that category a new id, and moving an
// entry changes its sort order.
const QList<SystemCategory> &systemCategories()
{
    static const QList<SystemCategory> list{
        {QStringLiteral("Stypendium mszalne"), QStringLiteral("church")},
        {QStringLiteral("Taca niedzielna"), QStringLiteral("volunteer_activism")},
        {QStringLiteral("Opłata za sakrament"), QStringLiteral("assignment")},
        {QStringLiteral("Zbiórka celowa"), QStringLiteral("campaign")},
        {QStringLiteral("Inny przychód"), QStringLiteral("attach_money")},
    };
    return list;
}

QString systemCategoryId(const QString &parishId, const QString &name)
{
    // Parish "p1" and "Taca niedzielna" are hashed as "p1/Taca niedzielna" within the fixed
    // namespace. The same two texts give the same id, and changing the separator, the namespace or
    // the spelling gives another one.
    return QUuid::createUuidV5(categoryNamespace, parishId + QLatin1Char('/') + name).toString(QUuid::WithoutBraces);
}

} // namespace offerings
