/*
 * Creates, lists, fetches, deletes and restores backup archives. Each operation is a heap object
 * that runs its steps as a chain of callbacks, settles one promise and then deletes itself.
 * Database work goes to the database's worker and ZIP work to a pool thread. The operations share
 * a Core with the service, and a process-wide map keeps the archives made here, bytes included. A
 * restore reads and checks the archive first, takes a safety backup before replacing tables, then
 * writes rows, uploads images and finally applies the image paths.
 */
#include "core/services/parish_backup_service.h"

#include "base/error/exceptions.h"
#include "base/async/future_utils.h"
#include "core/services/parish_backup_archive.h"
#include "core/services/parish_backup_backend.h"
#include "core/services/parish_backup_tables.h"
#include "base/async/async_task.h"
#include "base/utils/cross_platform_file_saver.h"
#include "base/logging/secure_logger.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"

#include <QCoreApplication>
#include <QHash>
#include <QMimeDatabase>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

using namespace parish_backup_naming;

namespace {

// Archives made in this process, newest first under each key. Their full bytes stay in memory
// until they are deleted or the map is cleared. There is no lock, so the operations that use it
// have to run on one thread.
QHash<QString, QList<ParishBackupListItem>> &localBackups()
{
    static QHash<QString, QList<ParishBackupListItem>> cache;
    return cache;
}

// The control character keeps the two parts apart: scope "a" with parish "bc" and scope "ab" with
// parish "c" would otherwise give the same key.
QString cacheKey(const QString &scope, const QString &parishId) { return scope + QChar(0x1f) + parishId; }

// "logos/p1/a.png" gives "a.png", a text without a slash gives itself, and "logos/" gives an empty
// text.
QString lastSegment(const QString &path) { return path.section(QLatin1Char('/'), -1); }

// Takes the size as a JSON number, cut to a whole one, or as text holding an integer: 12.9 gives
// 12, "12" gives 12, "12.9" gives nothing.
std::optional<qint64> sizeOf(const QJsonValue &v)
{
    if (v.isDouble())
        return static_cast<qint64>(std::trunc(v.toDouble()));
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// One asynchronous operation: lives on the caller's thread until it has settled its promise.
template <typename T>
class Run : public QObject {
public:
    // Started at construction, so the future handed out before start() already belongs to a
    // running promise.
    Run() { m_promise.start(); }
    QFuture<T> future() { return m_promise.future(); }

protected:
    // Each path through a run has to end here exactly once; a path that does not leaves the future
    // pending and the object alive. deleteLater() waits for the event loop, so the callback that
    // called finish() can still return through this object's code.
    void finish(T value)
    {
        m_promise.addResult(std::move(value));
        m_promise.finish();
        deleteLater();
    }
    // next(Result<X>) once the future has settled; its error becomes a failure.
    template <typename X, typename F>
    void after(QFuture<X> future, F next)
    {
        whenFinished(future, this, [next = std::move(next)](QFuture<X> done) mutable { next(resultOf(done)); });
    }
    // The same for a future that already carries a Result.
    template <typename X, typename F>
    void afterResult(QFuture<Result<X>> future, F next)
    {
        whenFinished(future, this, [next = std::move(next)](QFuture<Result<X>> done) mutable {
            // Two errors can arrive: an exception held by the future and a failure inside its
            // value. They are folded into one Result, so a throw on the pool thread and a returned
            // fail() look the same to next.
            Result<Result<X>> outer = resultOf(done);
            next(outer ? std::move(*outer) : Result<X>(fail(outer.error())));
        });
    }

private:
    QPromise<T> m_promise;
};

// Carries the decoded archive from the pool thread to RestoreRun, so the later steps need not open
// the ZIP again.
struct PreparedRestore {
    ParishBackupManifest manifest;
    QList<BackupRestoreTable> tables;
    QList<ParishBackupEntry> assets;
};

// Everything a restore reads from the archive, checked before anything changes.
Result<PreparedRestore> prepareRestore(const QByteArray &bytes, const QList<BackupTableLayout> &layouts)
{
    // Works on its arguments alone and touches neither database nor bucket, which lets RestoreRun
    // call it on a pool thread.
    auto entries = ParishBackupArchive::decode(bytes);
    if (!entries)
        return fail(entries.error());
    // Names are checked before any content is read, including those of folders and of files the
    // restore would ignore. A single bad name refuses the whole archive.
    for (const ParishBackupEntry &entry : *entries) {
        if (auto why = ParishBackupArchive::unsafeNameReason(entry.name)) {
            return fail(LocalFailure(QStringLiteral("Kopia zapasowa zawiera niedozwoloną ścieżkę \"%1\" (%2). "
                                                    "Operacja przerwana.")
                                         .arg(entry.name, *why)));
        }
    }
    // Points into the decoded list, which therefore has to stay unchanged while the pointer is
    // used. With two entries of this name, the first counts.
    const ParishBackupEntry *manifestEntry = nullptr;
    for (const ParishBackupEntry &entry : *entries) {
        if (!entry.isDirectory && entry.name == QLatin1String("manifest.json")) {
            manifestEntry = &entry;
            break;
        }
    }
    if (!manifestEntry)
        return fail(LocalFailure(QStringLiteral("Brak manifest.json w kopii zapasowej")));
    PreparedRestore prepared;
    auto manifest = ParishBackupManifest::fromJson(manifestEntry->data);
    if (!manifest)
        return fail(manifest.error());
    prepared.manifest = *manifest;
    auto tables = ParishBackupTables::parseDataEntries(*entries, layouts);
    if (!tables)
        return fail(tables.error());
    prepared.tables = std::move(*tables);
    // Images are only collected here; whether and where each one goes is decided in
    // uploadAssets().
    for (const ParishBackupEntry &entry : *entries)
        if (!entry.isDirectory && entry.name.startsWith(QLatin1String("assets/")))
            prepared.assets.append(entry);
    return prepared;
}

} // namespace

// State shared by the service and its running operations through a shared pointer. The database is
// held weakly and may close meanwhile, while scope and layouts are copies taken at construction
// and stay usable.
struct ParishBackupServiceImpl::Core {
    QPointer<db::AppDatabase> database;
    QString scope;
    QList<BackupTableLayout> layouts;
    std::shared_ptr<ParishBackupBackend> backend;
    Clock utcNow;

    // Work on the scope's database worker; fails once that database is closed.
    template <typename F>
    auto onDatabase(F &&work) -> QFuture<std::invoke_result_t<std::decay_t<F> &, db::Connection &>>
    {
        using R = std::invoke_result_t<std::decay_t<F> &, db::Connection &>;
        // Returned as a failed future and not thrown, so after() hands it to the run as a failure,
        // like an error from the worker.
        if (!database)
            return async::failed<R>(std::make_exception_ptr(CacheException(QStringLiteral("Baza danych została zamknięta."))));
        return database->submit(std::forward<F>(work));
    }

    QFuture<QString> parishId()
    {
        return onDatabase([](db::Connection &c) { return ParishBackupTables::parishIdSafe(c); });
    }
};

namespace {

using Core = ParishBackupServiceImpl::Core;

// Makes one archive: read the tables, fetch the logo, fetch the signature, pack, upload, remember.
// RestoreRun also uses it for its safety copy. A failed read or packing ends it with an error; a
// missing image or a failed upload does not.
class CreateRun : public Run<Result<ParishBackupListItem>> {
public:
    explicit CreateRun(std::shared_ptr<Core> core) : m_core(std::move(core)) {}

    void start()
    {
        // Read once and used for the file name, the manifest, the ZIP entries and the list item,
        // so they agree on the time.
        m_now = m_core->utcNow();
        after(m_core->onDatabase([layouts = m_core->layouts](db::Connection &c) { return ParishBackupTables::readAll(c, layouts); }),
              [this](Result<BackupDatabaseSnapshot> read) {
                  if (!read)
                      return finish(fail(read.error()));
                  m_snapshot = std::move(*read);
                  m_path = buildStoragePath(m_snapshot.parishId, buildFileName(m_snapshot.parishId, m_now));
                  // Nested so that the images are fetched one after the other and packing starts
                  // only when both have been dealt with.
                  fetchAsset(QStringLiteral("logo"), m_snapshot.logoPath, [this] {
                      fetchAsset(QStringLiteral("signature"), m_snapshot.signaturePath, [this] { encode(); });
                  });
              });
    }

private:
    // An image that cannot be fetched is left out; the manifest still names its path.
    void fetchAsset(const QString &kind, const std::optional<QString> &path, std::function<void()> next)
    {
        // Only the last segment is kept: a logo at "logos/p1/a.png" is stored as
        // "assets/logo/a.png". A name of ".." has to be left out, since prepareRestore() would
        // later refuse the whole archive because of it.
        const QString name = path ? lastSegment(*path) : QString();
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
            next();
            return;
        }
        afterResult(m_core->backend->download(assetsBucket, *path), [this, kind, name, next](Result<QByteArray> bytes) {
            if (bytes)
                m_assets.append({QStringLiteral("assets/%1/%2").arg(kind, name), *bytes});
            next();
        });
    }

    void encode()
    {
        ParishBackupManifest manifest;
        manifest.createdAt = m_now;
        manifest.parishId = m_snapshot.parishId;
        manifest.createdByUserId = m_core->backend->sessionUserId();
        manifest.assets = {m_snapshot.logoPath, m_snapshot.signaturePath};
        // The manifest holds the first place with empty data and is filled in below, once the loop
        // has collected the row counts.
        QList<ParishBackupEntry> entries{{QStringLiteral("manifest.json"), {}}};
        for (const BackupTableExport &t : std::as_const(m_snapshot.tables)) {
            manifest.modules.append({t.table, t.rowCount});
            entries.append({QStringLiteral("data/%1.json").arg(t.table), t.json});
        }
        // A second loop keeps the order manifest, JSON files, CSV files, images.
        for (const BackupTableExport &t : std::as_const(m_snapshot.tables))
            entries.append({QStringLiteral("csv/%1.csv").arg(t.table), t.csv});
        entries.append(m_assets);
        entries.first().data = manifest.toJson();
        // The entries share the texts by now, so the snapshot can let go of its tables. The parish
        // id stays, because upload() needs it for the cache key.
        m_snapshot.tables.clear();
        // Copied to a local, so the pool thread works on its own values and not on members of this
        // object.
        const QDateTime now = m_now;
        afterResult(QtConcurrent::run([entries, now] { return ParishBackupArchive::encode(entries, now); }),
                    [this](Result<QByteArray> zip) {
                        if (!zip)
                            return finish(fail(zip.error()));
                        upload(*zip);
                    });
    }

    void upload(const QByteArray &zip)
    {
        // A failed upload is logged and the backup still succeeds, because the item carries the
        // bytes. This holds for the safety copy of a restore too, which may then exist only in
        // this process's memory.
        afterResult(m_core->backend->upload(bucket, m_path, zip, QStringLiteral("application/zip")),
                    [this, zip](Result<Unit> uploaded) {
                        if (!uploaded)
                            SecureLoggerImpl::write(QStringLiteral("Kopia chmurowa pominięta lub niedostępna: ") +
                                                    uploaded.error().message());
                        const ParishBackupListItem item{m_path, m_now, zip.size(), zip};
                        // Put in front to keep the newest first; the first backup under a key
                        // creates its list.
                        localBackups()[cacheKey(m_core->scope, m_snapshot.parishId)].prepend(item);
                        finish(item);
                    });
    }

    std::shared_ptr<Core> m_core;
    QDateTime m_now;
    BackupDatabaseSnapshot m_snapshot;
    QString m_path;
    QList<ParishBackupEntry> m_assets;
};

// The run is not owned by anyone here: it deletes itself when finished. The future is taken before
// start(), which may already finish the run.
QFuture<Result<ParishBackupListItem>> startCreate(const std::shared_ptr<Core> &core)
{
    auto *run = new CreateRun(core);
    auto future = run->future();
    run->start();
    return future;
}

// Lists the archives made here, followed by those found only in the bucket. It has no error
// result: if the bucket cannot be read, the local ones are the answer.
class ListRun : public Run<QList<ParishBackupListItem>> {
public:
    explicit ListRun(std::shared_ptr<Core> core) : m_core(std::move(core)) {}

    void start()
    {
        after(m_core->parishId(), [this](Result<QString> id) {
            // If the database cannot name the parish, the listing goes on with the default id.
            const QString parishId = id ? *id : defaultParishId;
            m_items = localBackups().value(cacheKey(m_core->scope, parishId));
            // Asks for a single page of at most 50 objects; the backend sorts names in descending
            // order, so these are the latest ones.
            afterResult(m_core->backend->list(bucket, folder(parishId), 50, 0),
                        [this, parishId](Result<QList<BackupStorageObject>> objects) {
                            if (!objects) {
                                SecureLoggerImpl::write(QStringLiteral("Lista chmurowa niedostępna: ") +
                                                        objects.error().message());
                                return finish(m_items);
                            }
                            for (const BackupStorageObject &object : *objects) {
                                const QString path = folder(parishId) + QLatin1Char('/') + object.name;
                                // An archive both uploaded and cached appears once, as the cached
                                // item, which saves a later download because it holds the bytes.
                                const bool known = std::any_of(m_items.cbegin(), m_items.cend(),
                                                               [&](const ParishBackupListItem &i) { return i.path == path; });
                                if (known)
                                    continue;
                                // The time comes from the name and is empty if the name has none.
                                // The bytes are left empty, which tells FetchRun to download them.
                                m_items.append({path, parseCreatedAt(object.name),
                                                sizeOf(object.metadata.value(QLatin1String("size"))), std::nullopt});
                            }
                            finish(m_items);
                        });
        });
    }

private:
    std::shared_ptr<Core> m_core;
    QList<ParishBackupListItem> m_items;
};

// The archive's bytes: those of the item, or downloaded from the bucket.
class FetchRun : public Run<Result<QByteArray>> {
public:
    FetchRun(std::shared_ptr<Core> core, ParishBackupListItem item) : m_core(std::move(core)), m_item(std::move(item)) {}

    void start()
    {
        // Bytes at hand avoid the network, and they are the only source for an archive whose
        // upload failed. This path finishes inside start(), before the caller has returned.
        if (m_item.bytes)
            return finish(*m_item.bytes);
        afterResult(m_core->backend->download(bucket, m_item.path), [this](Result<QByteArray> bytes) { finish(bytes); });
    }

private:
    std::shared_ptr<Core> m_core;
    ParishBackupListItem m_item;
};

QFuture<Result<QByteArray>> fetchArchive(const std::shared_ptr<Core> &core, const ParishBackupListItem &item)
{
    auto *run = new FetchRun(core, item);
    auto future = run->future();
    run->start();
    return future;
}

// Drops the local copy, then asks the bucket to remove the object. The bucket's answer is not
// reported, so an object it could not remove shows up again in the next listing.
class DeleteRun : public Run<Unit> {
public:
    DeleteRun(std::shared_ptr<Core> core, ParishBackupListItem item) : m_core(std::move(core)), m_item(std::move(item)) {}

    void start()
    {
        after(m_core->parishId(), [this](Result<QString> id) {
            const QString key = cacheKey(m_core->scope, id ? *id : defaultParishId);
            // find() is used because operator[] would add an empty list for a parish that has
            // none.
            auto it = localBackups().find(key);
            if (it != localBackups().end())
                it->removeIf([this](const ParishBackupListItem &i) { return i.path == m_item.path; });
            afterResult(m_core->backend->remove(bucket, {m_item.path}), [this](Result<Unit>) { finish(Unit{}); });
        });
    }

private:
    std::shared_ptr<Core> m_core;
    ParishBackupListItem m_item;
};

// Restores one archive in a fixed order: prepare, compare parishes, safety copy if replacing,
// write rows, upload images, apply image paths. Up to the row writing, an error ends the run with
// the parish's tables untouched by it.
class RestoreRun : public Run<Result<Unit>> {
public:
    RestoreRun(std::shared_ptr<Core> core, ParishBackupRestoreMode mode) : m_core(std::move(core)), m_mode(mode) {}

    void start(const QByteArray &bytes)
    {
        // Decoding and parsing run on a pool thread and cover the whole archive, so a broken table
        // file is found before the first row is written.
        afterResult(QtConcurrent::run([bytes, layouts = m_core->layouts] { return prepareRestore(bytes, layouts); }),
                    [this](Result<PreparedRestore> prepared) {
                        if (!prepared)
                            return finish(fail(prepared.error()));
                        m_prepared = std::move(*prepared);
                        checkParish();
                    });
    }

private:
    void checkParish()
    {
        after(m_core->onDatabase([](db::Connection &c) { return ParishBackupTables::readParishCheck(c); }),
              [this](Result<BackupParishCheck> check) {
                  if (!check)
                      return finish(fail(check.error()));
                  const QString backupParish = m_prepared.manifest.parishId;
                  // Refuses only when all the conditions hold. With backup parish "A", current "B"
                  // and first configuration "B", the restore stops. It goes on if the current id
                  // is still the default, if there is no first configuration id or it is empty, or
                  // if that id is "A" itself.
                  if (backupParish != check->currentParishId && check->currentParishId != defaultParishId &&
                      check->firstConfigurationId && !check->firstConfigurationId->isEmpty() &&
                      *check->firstConfigurationId != backupParish) {
                      return finish(fail(LocalFailure(
                          ParishBackupServiceImpl::otherParishMessage(backupParish, check->currentParishId))));
                  }
                  // Upsert deletes no rows and goes straight to writing. For replaceAll, write()
                  // waits in the callback, so the safety copy has read the tables before they are
                  // emptied.
                  if (m_mode != ParishBackupRestoreMode::replaceAll)
                      return write();
                  // The safety copy: without it nothing is replaced.
                  afterResult(startCreate(m_core), [this](Result<ParishBackupListItem> safety) {
                      if (!safety)
                          return finish(fail(safety.error()));
                      write();
                  });
              });
    }

    void write()
    {
        // Layouts, mode and tables are captured by value, because the work runs on the database's
        // worker and must not reach into this object.
        after(m_core->onDatabase([layouts = m_core->layouts, mode = m_mode, tables = m_prepared.tables](db::Connection &c) {
                  return ParishBackupTables::restore(c, layouts, mode, tables);
              }),
              [this](Result<int> skipped) {
                  if (!skipped)
                      return finish(fail(skipped.error()));
                  // Skipped rows do not fail the restore; their number is only logged.
                  if (*skipped > 0)
                      logWarning(QStringLiteral("Przywracanie kopii: pominięto %1 wierszy bez lokalnego sekretu "
                                                "weryfikacji dwuetapowej.")
                                     .arg(*skipped));
                  // The rows are no longer needed. The manifest and the images are kept for the
                  // next steps.
                  m_prepared.tables.clear();
                  uploadAssets(0);
              });
    }

    // Images go back only to the paths the manifest names, and only to safe ones.
    void uploadAssets(qsizetype index)
    {
        const ParishBackupAssets &paths = m_prepared.manifest.assets;
        // Passes over entries that have no usable target, starts one upload and returns; its
        // callback comes back with the next index. With three images of which the second is
        // unusable, 0 is uploaded, 1 passed over, 2 uploaded, and index 3 ends the loop and moves
        // on to the paths.
        for (; index < m_prepared.assets.size(); ++index) {
            const ParishBackupEntry &entry = m_prepared.assets.at(index);
            // "assets/logo/a.png" leaves "logo/a.png". The entry's name only tells logo from
            // signature; the place it is written to comes from the manifest.
            const QString rest = entry.name.mid(QStringLiteral("assets/").size());
            std::optional<QString> target;
            if (rest.startsWith(QLatin1String("logo/")))
                target = paths.logoPath;
            else if (rest.startsWith(QLatin1String("signature/")))
                target = paths.signaturePath;
            if (!target || target->isEmpty() || !ParishBackupServiceImpl::isRestorableAssetPath(*target))
                continue;
            // Judged by the extension alone, as the target is a bucket path and not a local file:
            // ".png" gives "image/png", an unknown extension the generic
            // "application/octet-stream".
            const QString mime = QMimeDatabase().mimeTypeForFile(*target, QMimeDatabase::MatchExtension).name();
            // The result is ignored on purpose of the chain: an image still in the bucket makes
            // the upload fail, and the restore has to go on.
            afterResult(m_core->backend->upload(assetsBucket, *target, entry.data, mime),
                        [this, index](Result<Unit>) { uploadAssets(index + 1); });
            return;
        }
        applyAssetPaths();
    }

    void applyAssetPaths()
    {
        // Also runs when no image was uploaded. A failure here is returned as the restore's result
        // although the rows have been written by then.
        after(m_core->onDatabase([assets = m_prepared.manifest.assets](db::Connection &c) {
                  ParishBackupTables::applyAssetPaths(c, assets);
              }),
              [this](Result<void> applied) { finish(applied ? Result<Unit>(Unit{}) : Result<Unit>(fail(applied.error()))); });
    }

    std::shared_ptr<Core> m_core;
    ParishBackupRestoreMode m_mode;
    PreparedRestore m_prepared;
};

QFuture<Result<Unit>> startRestore(const std::shared_ptr<Core> &core, const QByteArray &bytes, ParishBackupRestoreMode mode)
{
    auto *run = new RestoreRun(core, mode);
    auto future = run->future();
    run->start(bytes);
    return future;
}

} // namespace

ParishBackupServiceImpl::ParishBackupServiceImpl(db::AppDatabase &database, std::shared_ptr<ParishBackupBackend> backend,
                                                 Clock utcNow)
    : m_core(std::make_shared<Core>())
{
    // Held weakly, so the service does not keep the database alive; scope and layouts are read
    // now, while it is certain to be open.
    m_core->database = &database;
    m_core->scope = database.scope();
    m_core->layouts = ParishBackupTables::layouts(database);
    m_core->backend = std::move(backend);
    // An empty clock falls back to the system's UTC time; passing one makes archive names and
    // times predictable.
    m_core->utcNow = utcNow ? std::move(utcNow) : Clock([] { return QDateTime::currentDateTimeUtc(); });
}

// Does not stop running operations: each holds its own reference to the core and finishes by
// itself.
ParishBackupServiceImpl::~ParishBackupServiceImpl() = default;

QFuture<Result<ParishBackupListItem>> ParishBackupServiceImpl::createBackup() { return startCreate(m_core); }

QFuture<QList<ParishBackupListItem>> ParishBackupServiceImpl::listBackups()
{
    auto *run = new ListRun(m_core);
    auto future = run->future();
    run->start();
    return future;
}

QFuture<Result<std::optional<QString>>> ParishBackupServiceImpl::downloadBackup(const ParishBackupListItem &item)
{
    // Taken before the fetch, because the item reference may be gone when the continuation runs.
    const QString name = lastSegment(item.path);
    return finishedHere(fetchArchive(m_core, item)).then([name](Result<QByteArray> bytes) -> Result<std::optional<QString>> {
        if (!bytes)
            return fail(bytes.error());
        return CrossPlatformFileSaver::saveBytes(*bytes, name, {QStringLiteral("zip")}, QStringLiteral("application/zip"));
    });
}

QFuture<void> ParishBackupServiceImpl::deleteBackup(const ParishBackupListItem &item)
{
    auto *run = new DeleteRun(m_core, item);
    auto future = run->future();
    run->start();
    return finishedHere(future).then([](Unit) {});
}

QFuture<Result<Unit>> ParishBackupServiceImpl::restoreBackup(const ParishBackupListItem &item, ParishBackupRestoreMode mode)
{
    // The callbacks capture the core and not this object, so the restore continues if the service
    // is destroyed during the download.
    auto core = m_core;
    auto promise = std::make_shared<QPromise<Result<Unit>>>();
    promise->start();
    // Fetch and restore are two runs with a future each; the shared promise joins them into the
    // one the caller holds. A failed fetch settles it at once and no restore starts.
    whenFinished(fetchArchive(core, item), QCoreApplication::instance(), [core, mode, promise](QFuture<Result<QByteArray>> f) {
        Result<QByteArray> bytes = f.result();
        if (!bytes) {
            promise->addResult(fail(bytes.error()));
            promise->finish();
            return;
        }
        whenFinished(startRestore(core, *bytes, mode), QCoreApplication::instance(), [promise](QFuture<Result<Unit>> done) {
            promise->addResult(done.result());
            promise->finish();
        });
    });
    return promise->future();
}

QFuture<Result<Unit>> ParishBackupServiceImpl::restoreBackupFromZipBytes(const QByteArray &bytes, ParishBackupRestoreMode mode)
{
    // The bytes are already here, so the fetch is left out; the checks are the same as for a
    // listed archive.
    return startRestore(m_core, bytes, mode);
}

QString ParishBackupServiceImpl::otherParishMessage(const QString &backupParishId, const QString &currentParishId)
{
    return QStringLiteral("Ostrzeżenie bezpieczeństwa Sorvia: Kopia zapasowa pochodzi z innej parafii (ID: %1) niż "
                          "aktualnie aktywna (ID: %2). Operacja przerwana w celu ochrony przed wymieszaniem danych.")
        .arg(backupParishId, currentParishId);
}

bool ParishBackupServiceImpl::isRestorableAssetPath(const QString &path)
{
    // "logos/p1/a.png" passes and "images/a.png" does not. Unlike the check on entry names, two
    // dots are refused anywhere below, so "logos/a..b.png" fails as well.
    if (!path.startsWith(QLatin1String("logos/")) && !path.startsWith(QLatin1String("signatures/")))
        return false;
    return !path.contains(QLatin1String("..")) && !path.contains(QLatin1Char('\\'));
}

// Affects this process only: objects in the bucket stay, while an archive that was never uploaded
// is lost from the list.
void ParishBackupServiceImpl::clearLocalBackupsCache() { localBackups().clear(); }

const Provider<ParishBackupService> parishBackupServiceProvider{
    "parishBackupServiceProvider", [](ProviderContainer &container) -> std::shared_ptr<ParishBackupService> {
        // Database and client are both held weakly behind the service, so it prolongs the life of
        // neither. No clock is passed, which selects the system time.
        auto &database = container.watch(appDatabaseProvider);
        auto &client = container.read(supabaseProvider);
        return std::make_shared<ParishBackupServiceImpl>(database,
                                                         std::make_shared<SupabaseParishBackupBackend>(client));
    }};
