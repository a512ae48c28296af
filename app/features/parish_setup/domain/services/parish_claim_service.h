#pragma once

#include "base/providers/provider_container.h"
#include "data/local/date_time.h"

#include <QFuture>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <optional>

class SupabaseClient;

// Whether a directory parish is already managed by an account.
struct ParishClaimStatus {
    bool isClaimed = false;
    bool isOwnParish = false;
    std::optional<QString> parishName;
    std::optional<QString> city;
    std::optional<db::DateTime> claimedAt;

    static ParishClaimStatus available() { return {}; }
    static ParishClaimStatus claimed(const QString &parishName, const QString &city)
    {
        return {true, false, parishName, city, std::nullopt};
    }
    static ParishClaimStatus ownParish() { return {false, true, std::nullopt, std::nullopt, std::nullopt}; }
    static ParishClaimStatus fromJson(const QJsonObject &json);

    // Managed by another account.
    bool isClaimedByAnother() const { return isClaimed && !isOwnParish; }

    bool operator==(const ParishClaimStatus &) const = default;
};

class ParishClaimService {
public:
    explicit ParishClaimService(SupabaseClient &client);
    virtual ~ParishClaimService() = default;

    // Asks the backend's procedure; when that fails, looks for a configuration of the same
    // name and city. Never fails: what cannot be checked counts as free.
    virtual QFuture<ParishClaimStatus> checkClaimStatus(const QString &name, const QString &city, const QString &directoryId);

private:
    QPointer<SupabaseClient> m_client;
};

extern const Provider<ParishClaimService> parishClaimServiceProvider;
