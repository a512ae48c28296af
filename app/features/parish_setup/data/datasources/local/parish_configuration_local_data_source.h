#pragma once

#include "data/local/ordered_json.h"
#include "core/domain/parish_configuration.h"

#include <QFuture>
#include <QJsonObject>
#include <QPointer>

#include <functional>
#include <optional>

class SupabaseClient;
namespace db {
class AppDatabase;
struct ParishConfigurationRow;
struct ParishConfigurationsCompanion;
} // namespace db

// The parish configuration in the local table of the signed-in user's database, with its
// logo and signature references. Every save also queues the configuration for the backend.
class ParishConfigurationLocalDataSource {
public:
    virtual ~ParishConfigurationLocalDataSource() = default;
    // The signed-in user's newest configuration not marked deleted; never fails.
    virtual QFuture<std::optional<ParishConfiguration>> getParishConfiguration() = 0;
    // Fails with "Błąd zapisu konfiguracji do bazy danych: …".
    virtual QFuture<void> saveParishConfiguration(const ParishConfiguration &configuration) = 0;
    virtual QFuture<std::optional<QString>> getLogoPath() = 0;
    virtual QFuture<void> saveLogoPath(const QString &path) = 0;
    virtual QFuture<void> removeLogo() = 0;
    virtual QFuture<std::optional<QString>> getSignaturePath() = 0;
    virtual QFuture<void> saveSignaturePath(const QString &path) = 0;
    virtual QFuture<void> removeSignature() = 0;
};

class ParishConfigurationLocalDataSourceImpl : public ParishConfigurationLocalDataSource {
public:
    using UuidGenerator = std::function<QString()>;

    // Without a generator, random version-4 UUIDs.
    ParishConfigurationLocalDataSourceImpl(db::AppDatabase &database, SupabaseClient *client,
                                           UuidGenerator uuidGenerator = {});

    QFuture<std::optional<ParishConfiguration>> getParishConfiguration() override;
    QFuture<void> saveParishConfiguration(const ParishConfiguration &configuration) override;
    QFuture<std::optional<QString>> getLogoPath() override;
    QFuture<void> saveLogoPath(const QString &path) override;
    QFuture<void> removeLogo() override;
    QFuture<std::optional<QString>> getSignaturePath() override;
    QFuture<void> saveSignaturePath(const QString &path) override;
    QFuture<void> removeSignature() override;

    // The local row as the record: no payment keys, finance access "pastor_only".
    static ParishConfiguration mapRowToConfig(const db::ParishConfigurationRow &row);
    // A backend row as the record (synced); throws std::invalid_argument for a row without a
    // text id or with a text field of another type.
    static ParishConfiguration mapRemoteRowToConfig(const QJsonObject &row);
    // The columns a save writes.
    static db::ParishConfigurationsCompanion companionFor(const ParishConfiguration &configuration);
    // What a save queues for the backend.
    static db::JsonObject outboxPayload(const ParishConfiguration &configuration);

private:
    QPointer<db::AppDatabase> m_database;
    QPointer<SupabaseClient> m_client;
    UuidGenerator m_uuid;
};
