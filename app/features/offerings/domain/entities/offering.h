#pragma once

#include "data/local/ordered_json.h"
#include "data/local/tables/offering_categories.h"
#include "data/local/tables/offerings.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace offerings {

enum class PaymentMethod { cash, stripe, transfer, blik, other };

// The stored name ("cash", "transfer", ...).
QString paymentMethodName(PaymentMethod method);
// Exact, case-sensitive; anything else is cash.
PaymentMethod paymentMethodFromName(const QString &name);
// "Gotówka", "Stripe", "Przelew", "BLIK", "Inna"; a stored name outside the five as it is.
QString paymentMethodLabel(PaymentMethod method);
QString paymentMethodLabel(const QString &storedName);

// One offering received by the parish office.
struct OfferingEntity {
    QString id;
    QString parishId;
    std::optional<QString> categoryId;
    std::optional<QString> intentionId;
    std::optional<QString> campaignId;
    double amount = 0;
    QString currency = QStringLiteral("PLN");
    PaymentMethod paymentMethod = PaymentMethod::cash;
    std::optional<QString> paymentReference;
    std::optional<QString> description;
    std::optional<QString> donorName;
    QDateTime offeringDate;
    std::optional<QString> recordedBy;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool isSynced = false;
    bool isDeleted = false;
    int revision = 0;

    bool operator==(const OfferingEntity &) const = default;

    struct Patch {
        std::optional<QString> parishId;
        std::optional<bool> isSynced;
        std::optional<bool> isDeleted;
        std::optional<QDateTime> updatedAt;
    };
    OfferingEntity copyWith(const Patch &patch) const;

    static OfferingEntity fromRow(const db::OfferingRow &row);
    // Every column the local write owns; revision, updated_by and deleted_at stay the table's.
    db::OfferingsCompanion toCompanion() const;
    // The backend's row (snake_case keys) as the outbox carries it.
    db::JsonObject toOutboxPayload() const;
};

struct OfferingCategoryEntity {
    QString id;
    QString parishId;
    QString name;
    std::optional<QString> description;
    std::optional<QString> icon;
    bool isSystem = false;
    int sortOrder = 0;
    bool isActive = true;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool isSynced = false;
    bool isDeleted = false;

    bool operator==(const OfferingCategoryEntity &) const = default;
    static OfferingCategoryEntity fromRow(const db::OfferingCategory &row);
};

struct SystemCategory {
    QString name;
    QString icon;
};
// The five categories every parish gets; a category's position is its sort order.
const QList<SystemCategory> &systemCategories();
// The same on every computer of a parish: a name-based UUID over the parish id and the name.
QString systemCategoryId(const QString &parishId, const QString &name);

} // namespace offerings
