#pragma once

#include "base/providers/provider_container.h"
#include "data/local/outbox_writer.h"
#include "data/local/connection.h"
#include "data/local/database_errors.h"
#include "data/local/database_worker.h"
#include "data/local/migration.h"
#include "data/local/tables/audit_logs.h"
#include "data/local/tables/baptisms.h"
#include "data/local/tables/confirmations.h"
#include "data/local/tables/families.h"
#include "data/local/tables/family_audit_logs.h"
#include "data/local/tables/family_card_children.h"
#include "data/local/tables/family_card_couples.h"
#include "data/local/tables/family_card_other_residents.h"
#include "data/local/tables/family_card_people.h"
#include "data/local/tables/family_card_versions.h"
#include "data/local/tables/family_members.h"
#include "data/local/tables/family_roles.h"
#include "data/local/tables/first_communions.h"
#include "data/local/tables/fundraising_campaigns.h"
#include "data/local/tables/funerals.h"
#include "data/local/tables/intention_types.h"
#include "data/local/tables/intentions.h"
#include "data/local/tables/marriages.h"
#include "data/local/tables/mass_schedules.h"
#include "data/local/tables/masses.h"
#include "data/local/tables/newsletter_campaigns.h"
#include "data/local/tables/offering_categories.h"
#include "data/local/tables/offerings.h"
#include "data/local/tables/parish_configurations.h"
#include "data/local/tables/parishes.h"
#include "data/local/tables/priests.h"
#include "data/local/tables/sync_outbox.h"
#include "data/local/tables/sync_timestamps.h"
#include "data/local/tables/two_factor_auth.h"
#include "data/local/tables/user_device_tokens.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QStringList>

#include <memory>
#include <optional>
#include <type_traits>

namespace db {

// Fires after every committed write to its table (the dashboards' change ticks hang on it).
class TableChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed();
};

// The local database of one scope: one SQLite file, opened lazily on the scope's worker
// thread, created or raised to the current schema version on first use. Its table objects are
// immutable and may be used from any thread; all SQL runs on the worker through submit()/run().
// It is its own outbox writer.
class AppDatabase : public QObject, public OutboxWriter {
    Q_OBJECT
public:
    static constexpr int schemaVersion = 63;

    // Takes the executor made by connect(); only appDatabaseProvider constructs one (tests too).
    explicit AppDatabase(DatabaseWorker *executor, QObject *parent = nullptr);
    // Starts closing the connection and does not wait for it.
    ~AppDatabase() override;

    const QString &scope() const { return m_scope; }
    const MigrationStrategy &migration() const { return m_migration; }
    AppDatabase &database() override { return *this; }

    // Deletes outbox rows sent more than seven days ago; the future carries how many.
    QFuture<int> cleanOldSentOutboxEntries();

    const ParishesTable &parishes() const { return m_parishes; }
    const ParishConfigurationsTable &parishConfigurations() const { return m_parishConfigurations; }
    const SyncOutboxTable &syncOutbox() const { return m_syncOutbox; }
    const PriestsTable &priests() const { return m_priests; }
    const FamiliesTable &families() const { return m_families; }
    const FamilyMembersTable &familyMembers() const { return m_familyMembers; }
    const FamilyCardVersionsTable &familyCardVersions() const { return m_familyCardVersions; }
    const FamilyCardPeopleTable &familyCardPeople() const { return m_familyCardPeople; }
    const FamilyCardCouplesTable &familyCardCouples() const { return m_familyCardCouples; }
    const FamilyCardChildrenTable &familyCardChildren() const { return m_familyCardChildren; }
    const FamilyCardOtherResidentsTable &familyCardOtherResidents() const { return m_familyCardOtherResidents; }
    const BaptismsTable &baptisms() const { return m_baptisms; }
    const FirstCommunionsTable &firstCommunions() const { return m_firstCommunions; }
    const FuneralsTable &funerals() const { return m_funerals; }
    const MarriagesTable &marriages() const { return m_marriages; }
    const ConfirmationsTable &confirmations() const { return m_confirmations; }
    const IntentionTypesTable &intentionTypes() const { return m_intentionTypes; }
    const MassesTable &masses() const { return m_masses; }
    const IntentionsTable &intentions() const { return m_intentions; }
    const SyncTimestampsTable &syncTimestamps() const { return m_syncTimestamps; }
    const MassSchedulesTable &massSchedules() const { return m_massSchedules; }
    const AuditLogsTable &auditLogs() const { return m_auditLogs; }
    const TwoFactorAuthTable &twoFactorAuth() const { return m_twoFactorAuth; }
    const FamilyRolesTable &familyRoles() const { return m_familyRoles; }
    const FamilyAuditLogsTable &familyAuditLogs() const { return m_familyAuditLogs; }
    const OfferingCategoriesTable &offeringCategories() const { return m_offeringCategories; }
    const OfferingsTable &offerings() const { return m_offerings; }
    const UserDeviceTokensTable &userDeviceTokens() const { return m_userDeviceTokens; }
    const FundraisingCampaignsTable &fundraisingCampaigns() const { return m_fundraisingCampaigns; }
    const NewsletterCampaignsTable &newsletterCampaigns() const { return m_newsletterCampaigns; }

    // The 30 tables in creation order.
    const QList<const TableInfo *> &allTables() const { return m_allTables; }
    const QList<const TableInfo *> &allSchemaEntities() const { return m_allTables; }
    const TableInfo *tableByName(QStringView sqlName) const;

    // Runs `work(Connection &)` on the worker thread; the future carries its result or error.
    template <typename F>
    auto submit(F &&work) -> QFuture<std::invoke_result_t<std::decay_t<F> &, Connection &>>
    {
        using R = std::invoke_result_t<std::decay_t<F> &, Connection &>;
        QPromise<R> promise;
        QFuture<R> future = promise.future();
        promise.start();
        post([p = std::move(promise), fn = std::forward<F>(work)](Connection *c, std::exception_ptr error) mutable {
            if (!c) {
                p.setException(error);
            } else {
                try {
                    if constexpr (std::is_void_v<R>)
                        fn(*c);
                    else
                        p.addResult(fn(*c));
                } catch (...) {
                    p.setException(std::current_exception());
                }
            }
            p.finish();
        });
        return future;
    }

    // As submit(), and waits for the result (rethrowing the error). For tests and for work
    // that already runs on the worker thread, where it runs at once.
    template <typename F>
    auto run(F &&work) -> std::invoke_result_t<std::decay_t<F> &, Connection &>
    {
        using R = std::invoke_result_t<std::decay_t<F> &, Connection &>;
        if (m_worker && m_worker->isWorkerThread())
            return work(m_worker->connection());
        QFuture<R> future = submit(std::forward<F>(work));
        future.waitForFinished();
        if constexpr (!std::is_void_v<R>)
            return future.takeResult();
    }

    // Closes the connection after the work queued so far. Later work fails.
    QFuture<void> close();
    bool isClosed() const { return m_worker == nullptr; }

    // The change signal of one table (nullptr for an unknown name).
    TableChanges *changes(QStringView sqlName) const;

Q_SIGNALS:
    // After a commit: the SQL names of the tables written.
    void tablesChanged(const QStringList &tables);

private:
    struct ChangeRelay;
    void post(DatabaseWorker::Job job);
    void deliverChanges(quint64 tables);

    QString m_scope;
    DatabaseWorker *m_worker;
    MigrationStrategy m_migration;
    std::shared_ptr<ChangeRelay> m_relay;
    QList<TableChanges *> m_changes;

    ParishesTable m_parishes{this};
    ParishConfigurationsTable m_parishConfigurations{this};
    SyncOutboxTable m_syncOutbox{this};
    PriestsTable m_priests{this};
    FamiliesTable m_families{this};
    FamilyMembersTable m_familyMembers{this};
    FamilyCardVersionsTable m_familyCardVersions{this};
    FamilyCardPeopleTable m_familyCardPeople{this};
    FamilyCardCouplesTable m_familyCardCouples{this};
    FamilyCardChildrenTable m_familyCardChildren{this};
    FamilyCardOtherResidentsTable m_familyCardOtherResidents{this};
    BaptismsTable m_baptisms{this};
    FirstCommunionsTable m_firstCommunions{this};
    FuneralsTable m_funerals{this};
    MarriagesTable m_marriages{this};
    ConfirmationsTable m_confirmations{this};
    IntentionTypesTable m_intentionTypes{this};
    MassesTable m_masses{this};
    IntentionsTable m_intentions{this};
    SyncTimestampsTable m_syncTimestamps{this};
    MassSchedulesTable m_massSchedules{this};
    AuditLogsTable m_auditLogs{this};
    TwoFactorAuthTable m_twoFactorAuth{this};
    FamilyRolesTable m_familyRoles{this};
    FamilyAuditLogsTable m_familyAuditLogs{this};
    OfferingCategoriesTable m_offeringCategories{this};
    OfferingsTable m_offerings{this};
    UserDeviceTokensTable m_userDeviceTokens{this};
    FundraisingCampaignsTable m_fundraisingCampaigns{this};
    NewsletterCampaignsTable m_newsletterCampaigns{this};
    QList<const TableInfo *> m_allTables;
};

// The Documents folder that holds "databases"; tests point it elsewhere with the setter or the
// SORVIA_DOCUMENTS_DIR environment variable. Empty when it cannot be determined.
QString documentsDirectory();
void setDocumentsDirectoryOverride(const QString &path);

// The folder of a scope's database (Documents/databases/<scope>), created with its parents.
// Without a scope, the current one of UserScopeController. Throws DatabaseOpenException.
QString resolveScopedDirectory(const std::optional<QString> &scope = std::nullopt);
// The full path of a scope's database file; creates the folder, never the file.
QString getDatabasePath(const std::optional<QString> &scope = std::nullopt);
// The lazy executor of a scope: nothing is opened until the first statement.
DatabaseWorker *connect(const std::optional<QString> &scope = std::nullopt);

inline constexpr const char *databaseFileName = "sorvia.sqlite";

} // namespace db

// One AppDatabase per database scope; a change of scope disposes it (closing its file) and the
// next read builds the new scope's database.
extern const Provider<db::AppDatabase> appDatabaseProvider;
