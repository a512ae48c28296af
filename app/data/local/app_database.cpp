/*
 * Opens and migrates one SQLite file per scope and reports which tables each commit touched. Work
 * goes through post() to the worker, whose first statement runs the opener set in the constructor.
 * Commits travel back as a bit mask through ChangeRelay to deliverChanges(), which runs on the
 * database object's own thread. The provider at the end ties the database's life to the current
 * scope.
 */
#include "data/local/app_database.h"

#include "data/local/user_scope_controller.h"
#include "base/async/async_task.h"
#include "base/logging/secure_logger.h"
#include "data/local/schema.h"
#include "data/local/sql_functions.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

#include <mutex>

#include <sqlite3.h>

namespace db {

namespace {

// Guards the override, which the opener reads on the worker thread while another thread may set
// it.
QMutex documentsMutex;
QString &documentsOverride()
{
    static QString path;
    return path;
}

// The scope names a folder: keep it to letters, digits, "_" and "-" whatever the caller hands in.
QString safeFolderName(const QString &scope)
{
    // An empty scope would otherwise name the "databases" folder itself.
    return scope.isEmpty() ? QStringLiteral("guest") : UserScopeController::replaceUnsafeCharacters(scope);
}

int readUserVersion(Connection &c) { return c.queryValue(QStringLiteral("PRAGMA user_version;")).toInt(); }

} // namespace

// The setter's path wins over the environment variable, and that over the system's Documents
// folder.
QString documentsDirectory()
{
    {
        QMutexLocker lock(&documentsMutex);
        if (!documentsOverride().isEmpty())
            return documentsOverride();
    }
    const QString env = qEnvironmentVariable("SORVIA_DOCUMENTS_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void setDocumentsDirectoryOverride(const QString &path)
{
    QMutexLocker lock(&documentsMutex);
    documentsOverride() = path;
}

QString resolveScopedDirectory(const std::optional<QString> &scope)
{
    const QString documents = documentsDirectory();
    if (documents.isEmpty())
        throw DatabaseOpenException(QStringLiteral("Nie można ustalić folderu Dokumenty dla bazy danych."));
    // No scope means the current one, but a scope given as an empty string means "guest".
    const QString name = safeFolderName(scope ? *scope : UserScopeController::instance().databaseScope());
    const QString folder = QDir(documents).filePath(QStringLiteral("databases/") + name);
    if (!QDir().mkpath(folder))
        throw DatabaseOpenException(QStringLiteral("Nie można utworzyć folderu bazy danych: %1").arg(folder));
    return folder;
}

QString getDatabasePath(const std::optional<QString> &scope)
{
    return QDir(resolveScopedDirectory(scope)).filePath(QString::fromLatin1(databaseFileName));
}

DatabaseWorker *connect(const std::optional<QString> &scope)
{
    return new DatabaseWorker(scope ? *scope : UserScopeController::instance().databaseScope());
}

// Hands committed changes from the worker to the database object while it lives.
struct AppDatabase::ChangeRelay {
    // Guards target: the worker reads it in post() while the destructor clears it.
    QMutex mutex;
    AppDatabase *target = nullptr;

    void post(quint64 tables)
    {
        QMutexLocker lock(&mutex);
        if (!target)
            return;
        AppDatabase *db = target;
        // Queued while the lock is held, so the object cannot go away between the check and the
        // call. Qt drops calls still queued for an object that is destroyed.
        QMetaObject::invokeMethod(db, [db, tables] { db->deliverChanges(tables); }, Qt::QueuedConnection);
    }
};

AppDatabase::AppDatabase(DatabaseWorker *executor, QObject *parent)
    : QObject(parent), m_scope(executor->scope()), m_worker(executor), m_migration(defaultMigrationStrategy()),
      m_relay(std::make_shared<ChangeRelay>())
{
    m_relay->target = this;
    // The position in this list is the table's bit in the change mask and its index in m_changes.
    // Reordering it would send signals to the wrong tables, and a 64-bit mask leaves room for no
    // more than 64.
    m_allTables = {&m_parishes,         &m_parishConfigurations,
                   &m_syncOutbox,       &m_priests,
                   &m_families,         &m_familyMembers,
                   &m_familyCardVersions, &m_familyCardPeople,
                   &m_familyCardCouples, &m_familyCardChildren,
                   &m_familyCardOtherResidents, &m_baptisms,
                   &m_firstCommunions,  &m_funerals,
                   &m_marriages,        &m_confirmations,
                   &m_intentionTypes,   &m_masses,
                   &m_intentions,       &m_syncTimestamps,
                   &m_massSchedules,    &m_auditLogs,
                   &m_twoFactorAuth,    &m_familyRoles,
                   &m_familyAuditLogs,  &m_offeringCategories,
                   &m_offerings,        &m_userDeviceTokens,
                   &m_fundraisingCampaigns, &m_newsletterCampaigns};
    for (int i = 0; i < m_allTables.size(); ++i)
        m_changes.append(new TableChanges(this));

    // The opening runs on the worker at the first statement.
    const QString scope = m_scope;
    // The opener captures copies and never `this`, because it runs later on another thread and the
    // destructor does not wait for the worker.
    const MigrationStrategy migration = m_migration;
    const std::shared_ptr<ChangeRelay> relay = m_relay;
    m_worker->setOpener([scope, migration, relay]() -> std::unique_ptr<Connection> {
        // SQLite's memory statistics take a global lock on every allocation; nothing reads them.
        // The switch works only before SQLite's first use in the process, else it is refused.
        static std::once_flag statisticsOff;
        std::call_once(statisticsOff, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
        const QString path = QDir(resolveScopedDirectory(scope)).filePath(QString::fromLatin1(databaseFileName));
        sqlite3 *handle = nullptr;
        // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use it at
        // the same time.
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            // The text belongs to the handle and is copied before the close. A failed open can
            // still leave a handle, which has to be closed as well.
            const QString message = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
            sqlite3_close_v2(handle);
            throw DatabaseOpenException(QStringLiteral("Nie można otworzyć bazy danych %1: %2").arg(path, message));
        }
        // The functions are registered before the migration, whose statements may then call them.
        if (const int fn = registerSqlFunctions(handle); fn != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errstr(fn));
            sqlite3_close_v2(handle);
            throw DatabaseOpenException(QStringLiteral("Nie można otworzyć bazy danych %1: %2").arg(path, message));
        }
        auto connection = std::make_unique<Connection>(handle, [relay](quint64 tables) { relay->post(tables); });
        // Creation and upgrade run statement by statement, outside any transaction.
        const int stored = readUserVersion(*connection);
        SchemaMigrator migrator(*connection);
        if (stored == 0)
            migration.onCreate(migrator);
        else if (stored != schemaVersion)
            migration.onUpgrade(migrator, stored, schemaVersion);
        migration.beforeOpen(*connection);
        // Written last: when an earlier step throws, the old number stays and the next opening
        // tries the migration again.
        if (stored != schemaVersion)
            connection->execute(QStringLiteral("PRAGMA user_version = %1;").arg(schemaVersion));
        // The schema statements above are not data changes.
        connection->flushChanges();
        return connection;
    });
}

AppDatabase::~AppDatabase()
{
    {
        // The relay is cut off before closing, since commits still queued on the worker can post
        // changes after this object is gone.
        QMutexLocker lock(&m_relay->mutex);
        m_relay->target = nullptr;
    }
    close();
}

QFuture<void> AppDatabase::close()
{
    if (!m_worker)
        return async::ready();
    // The pointer is cleared first, so isClosed() is true and new work is refused at once, even
    // while the worker is still finishing. A second close() gets a ready future.
    DatabaseWorker *worker = std::exchange(m_worker, nullptr);
    return worker->close();
}

void AppDatabase::post(DatabaseWorker::Job job)
{
    if (m_worker) {
        m_worker->post(std::move(job));
        return;
    }
    // After closing, the job runs right here on the caller's thread with a null connection;
    // submit() turns that into a failed future.
    job(nullptr, std::make_exception_ptr(DatabaseException(QStringLiteral("Baza danych została zamknięta."))));
}

QFuture<int> AppDatabase::cleanOldSentOutboxEntries()
{
    // The `::` picks the free function; the bare name would find this method.
    return submit([](Connection &c) { return ::cleanOldSentOutboxEntries(c); });
}

const TableInfo *AppDatabase::tableByName(QStringView sqlName) const
{
    for (const TableInfo *t : m_allTables)
        if (sqlName == QLatin1StringView(t->def().sqlName))
            return t;
    return nullptr;
}

TableChanges *AppDatabase::changes(QStringView sqlName) const
{
    // m_changes runs parallel to m_allTables, so the index found in one serves the other.
    for (int i = 0; i < m_allTables.size(); ++i)
        if (sqlName == QLatin1StringView(m_allTables[i]->def().sqlName))
            return m_changes[i];
    return nullptr;
}

// A mask of 5 has bits 0 and 2 set: the signals of m_parishes and m_syncOutbox fire in list order,
// then one tablesChanged with both names.
void AppDatabase::deliverChanges(quint64 tables)
{
    QStringList names;
    for (int i = 0; i < m_allTables.size(); ++i)
        if (tables & (quint64(1) << i))
            names << m_allTables[i]->tableName();
    // A mask without a known table's bit emits nothing.
    if (names.isEmpty())
        return;
    for (int i = 0; i < m_allTables.size(); ++i)
        if (tables & (quint64(1) << i))
            Q_EMIT m_changes[i]->changed();
    Q_EMIT tablesChanged(names);
}

} // namespace db

const Provider<db::AppDatabase> appDatabaseProvider{
    "appDatabaseProvider", [](ProviderContainer &container) {
        auto &scopeNotifier = container.watch(currentDatabaseScopeProvider);
        const QString scope = scopeNotifier.state();
        db::DatabaseWorker *executor = db::connect(scope);
        SecureLoggerImpl::write(QStringLiteral("[DB] AppDatabase initializing for scope: ") + scope);
        // The custom deleter logs the disposal when the last shared owner lets go, which may be
        // later than the invalidation.
        std::shared_ptr<db::AppDatabase> database(new db::AppDatabase(executor), [scope](db::AppDatabase *d) {
            SecureLoggerImpl::write(QStringLiteral("[DB] AppDatabase disposing for scope: ") + scope);
            delete d; // starts the close, which is not awaited
        });
        // A new scope replaces the database: dispose this one; the next read builds the next.
        ProviderContainer *c = &container;
        // With the database as context object, the connection ends with it, so a disposed database
        // no longer invalidates its successor.
        QObject::connect(&scopeNotifier, &CurrentDatabaseScopeNotifier::stateChanged, database.get(),
                         [c] { c->invalidate(appDatabaseProvider); });
        return database;
    }};
