/*
 * Exercises backup and restore of a parish database: rows and images go through createBackup into
 * a ZIP, and restoreBackupFromZipBytes brings them into a second database. Tests start from a
 * fresh source database and an in-memory storage backend, and the services take a fixed clock so
 * that names and timestamps compare exactly. Damaged archives come from editing decoded entries or
 * patching raw bytes. Backups made by this process are kept in state that outlives a service
 * instance, so init and cleanup clear it. The last test replaces the memory backend with the HTTP
 * client and a fake server.
 */
#include "backup_test_support.h"
#include "core/services/parish_backup_archive.h"
#include "core/services/parish_backup_service.h"
#include "core/services/user_session_reset_service.h"
#include "base/providers/provider_container.h"
#include "data/local/ordered_json.h"
#include "data/remote/supabase/supabase_client.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>

namespace {

// A UTC time on a whole second. The file name below carries it as 20250301T140509Z and the
// manifest as 2025-03-01T14:05:09.000Z, so changing it means changing the literals in several
// tests.
const QDateTime backupTime(QDate(2025, 3, 1), QTime(14, 5, 9), Qt::UTC);
const QString backupPath = "parishes/p1/backups/sorvia_backup_p1_20250301T140509Z.zip";
// Object keys in the memory backend are the bucket, a slash and the path inside the bucket. The
// configuration row holds only "logos/parish_logo_abc.png"; the "parish-assets" bucket is put in
// front of it.
const QString logoKey = "parish-assets/logos/parish_logo_abc.png";

// Keeps the order of allTables, because the archive's entry order is compared with it.
QStringList tableNames(db::AppDatabase &database)
{
    QStringList names;
    for (const db::TableInfo *t : database.allTables())
        names << t->tableName();
    return names;
}

// Gives the first entry of that name. An absent entry yields a text that is neither valid JSON nor
// empty, so a comparison with "[]" or with empty CSV data fails instead of passing by accident.
QByteArray entryData(const QList<ParishBackupEntry> &entries, const QString &name)
{
    for (const auto &e : entries)
        if (e.name == name)
            return e.data;
    return "<missing>";
}

// A parish "p1" with a configuration that holds payment secrets, a baptism whose texts need the
// CSV guard and quoting, two second-factor rows and an audit entry.
void seedParish(db::AppDatabase &d)
{
    // The id p1 decides the storage folder and the manifest's parishId, and restore compares it
    // with the target's parish.
    putRow(d, "parishes", {{"id", "p1"}, {"name", "Parafia św. Jana"}, {"is_synced", 1}});
    // The logo path matches the object that init stores, while no object exists for the signature
    // path. One backup thus covers both an image that can be fetched and one that cannot.
    putRow(d, "parish_configurations", {{"id", "p1"},
                                        {"parish_id", "p1"},
                                        {"name", "Parafia"},
                                        {"logo_path", "logos/parish_logo_abc.png"},
                                        {"signature_path", "signatures/missing.png"},
                                        {"stripe_secret_key", "sk_live_1"},
                                        {"stripe_webhook_secret", "whsec_1"},
                                        {"is_synced", 1}});
    // The first name begins with an equals sign and contains quotes, and the last name contains a
    // comma. The number 1/2025 is what a restore test later makes another act collide with.
    putRow(d, "baptisms", {{"id", "b1"},
                           {"parish_id", "p1"},
                           {"baptism_number", "1/2025"},
                           {"baptized_first_name", "=HYPERLINK(\"x\")"},
                           {"baptized_last_name", "Kowalski, Jan"},
                           {"baptism_date", 1700000000},
                           {"is_synced", 1}});
    // The two users differ on purpose: the restore target later has a local secret for u1 but none
    // for u2, which separates the row that is kept from the row that is skipped.
    putRow(d, "two_factor_auth", {{"user_id", "u1"}, {"secret_key", "TOTPSECRET1"}, {"backup_codes", "BACKUPCODES1"}, {"is_enabled", 1}});
    putRow(d, "two_factor_auth", {{"user_id", "u2"}, {"secret_key", "TOTPSECRET2"}, {"is_enabled", 1}});
    putRow(d, "audit_logs", {{"id", "a1"}, {"parish_id", "p1"}, {"user_id", "u1"}, {"action", "create"},
                             {"affected_table", "baptisms"}, {"created_at", 1700000000}});
}

// The lambda holds its own copy of the time, so a temporary such as backupTime.addSecs(60) may be
// passed in.
ParishBackupServiceImpl::Clock fixedClock(const QDateTime &t)
{
    return [t] { return t; };
}

} // namespace

// Lets the enum travel through QVariant, which is how Qt Test stores the values of a data column.
// The macro has to stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(ParishBackupRestoreMode)

class ParishBackupServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_source;
    // Shared with the services built on it, so a test can add objects, switch on failures or count
    // uploads while a service is in use.
    std::shared_ptr<MemoryBackupBackend> m_backend;

    // Stops the run when no archive came (a failure, or a wait that ran out): the callers read
    // the archive at once, and an absent one must never be read as one.
    ParishBackupListItem makeBackup()
    {
        // The first star unwraps the unique_ptr and the second asks TestDatabase for its database.
        ParishBackupServiceImpl service(**m_source, m_backend, fixedClock(backupTime));
        auto item = awaitFuture(service.createBackup());
        if (!item || !item->bytes)
            qFatal("the backup was not made: %s", item ? "no archive" : qPrintable(item.error().message()));
        return *item;
    }

    // Decodes an archive, lets the caller edit the entries and encodes them again. The result is a
    // well-formed ZIP whose sizes and checksums fit the edited data, so a refusal of it must come
    // from checks on the content, not on the container.
    static QByteArray rebuild(const QByteArray &zip, const std::function<void(QList<ParishBackupEntry> &)> &change)
    {
        auto entries = ParishBackupArchive::decode(zip);
        if (!entries)
            qFatal("the genuine archive was not read: %s", qPrintable(entries.error().message()));
        change(*entries);
        return *ParishBackupArchive::encode(*entries, backupTime);
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so rows of a
    // data-driven test do not see one another's uploads or databases.
    void init()
    {
        m_source = std::make_unique<TestDatabase>("user_source");
        m_backend = std::make_shared<MemoryBackupBackend>();
        m_backend->user = "u1";
        m_backend->objects.insert(logoKey, "PNGDATA");
        // A static call, because the local backups are not owned by one service object. Without
        // it, listings would also count backups left by an earlier test in the same process.
        ParishBackupServiceImpl::clearLocalBackupsCache();
    }
    void cleanup()
    {
        m_source.reset();
        ParishBackupServiceImpl::clearLocalBackupsCache();
    }

    // Checks the whole shape of one archive: location, entry order, manifest bytes, removal of
    // credentials, CSV quoting and ZIP attributes.
    void backupOfSmallDatabase()
    {
        seedParish(**m_source);
        const ParishBackupListItem item = makeBackup();
        QCOMPARE(item.path, backupPath);
        QCOMPARE(item.createdAt, backupTime);
        // The returned path leaves out the bucket, while the backend's key includes it.
        QVERIFY(m_backend->objects.contains("sorvia-backups/" + backupPath));
        QCOMPARE(item.size, qint64(item.bytes->size()));

        const auto entries = *ParishBackupArchive::decode(*item.bytes);
        QStringList expected{"manifest.json"};
        const QStringList tables = tableNames(**m_source);
        // Pins the number of tables, so adding one to the schema stops the test here. The entry
        // count of 61 and the module index 22 used in this class depend on it too.
        QCOMPARE(tables.size(), 30);
        for (const QString &t : tables)
            expected << "data/" + t + ".json";
        for (const QString &t : tables)
            expected << "csv/" + t + ".csv";
        expected << "assets/logo/parish_logo_abc.png"; // the signature could not be fetched
        QStringList names;
        for (const auto &e : entries)
            names << e.name;
        // Compares order as well as presence: the manifest first, then all JSON tables, all CSV
        // tables and the images. With the one logo that makes 1 + 30 + 30 + 1 = 62 entries.
        QCOMPARE(names, expected);
        QCOMPARE(entryData(entries, "assets/logo/parish_logo_abc.png"), QByteArray("PNGDATA"));

        const QByteArray manifest = entryData(entries, "manifest.json");
        // Compared as raw bytes, which fixes the key order, the absence of spaces and the three
        // millisecond digits. Parsing the JSON first would hide a change in any of these.
        QVERIFY2(manifest.startsWith("{\"backupVersion\":1,\"createdAt\":\"2025-03-01T14:05:09.000Z\",\"parishId\":\"p1\","
                                     "\"createdByUserId\":\"u1\",\"modules\":[{\"key\":\"parishes\",\"count\":1},"
                                     "{\"key\":\"parish_configurations\",\"count\":1},{\"key\":\"sync_outbox\",\"count\":0}"),
                 manifest.constData());
        // The signature path stays in the manifest although its image is not in the archive, so a
        // restore can still put the path back into the configuration.
        QVERIFY(manifest.endsWith(",\"assets\":{\"logo_path\":\"logos/parish_logo_abc.png\","
                                  "\"signature_path\":\"signatures/missing.png\"}}"));
        const auto parsed = ParishBackupManifest::fromJson(manifest);
        QVERIFY(parsed);
        QCOMPARE(parsed->modules.size(), 30);
        // The count is the number of rows, two here, even though the secret columns of those rows
        // are left out.
        QCOMPARE(parsed->modules.at(22), (ParishBackupModule{"two_factor_auth", 2}));

        // Credentials leave the database through no entry.
        for (const auto &e : entries)
            for (const char *secret : {"sk_live_1", "whsec_1", "TOTPSECRET", "BACKUPCODES1", "stripe_secret_key",
                                       "stripe_webhook_secret", "secret_key", "backup_codes"})
                QVERIFY2(!e.data.contains(secret), qPrintable(e.name + " holds " + secret));
        // The column after user_id is is_enabled: the credential columns are dropped altogether,
        // not written as null.
        QVERIFY(entryData(entries, "data/two_factor_auth.json").startsWith("[{\"user_id\":\"u1\",\"is_enabled\":1,"));

        // Rows keep column order and stored values; the CSV quotes and guards its text cells.
        const QByteArray baptisms = entryData(entries, "data/baptisms.json");
        // Columns the seed did not set appear with their stored values, such as is_deleted 0 and
        // deleted_at null.
        QVERIFY(baptisms.startsWith("[{\"parish_id\":\"p1\",\"is_synced\":1,\"is_deleted\":0,\"deleted_at\":null,"));
        const QList<QByteArray> csv = entryData(entries, "csv/baptisms.csv").split('\n');
        // Two line ends split into three parts, the last one empty. This works because no cell in
        // the seeded row contains a line break.
        QCOMPARE(csv.size(), 3); // header, one row, and the final line end
        QVERIFY(csv.at(0).startsWith("parish_id,is_synced,is_deleted,deleted_at,created_at,updated_at,revision,"));
        QVERIFY(csv.at(1).contains(",\"Kowalski, Jan\","));
        // Three rules meet in one cell. The apostrophe keeps a spreadsheet from running the text
        // as a formula, the inner quotes are doubled, and the cell is wrapped in quotes:
        // =HYPERLINK("x") becomes "'=HYPERLINK(""x"")".
        QVERIFY(csv.at(1).contains(",\"'=HYPERLINK(\"\"x\"\")\","));
        QVERIFY(csv.at(2).isEmpty());

        // Regular files, 0644, deflated.
        QByteArray zip = *item.bytes;
        QBuffer buffer(&zip);
        // Reads the ZIP directly with QuaZip, since the checks below need the compression method
        // and file attributes from the ZIP headers.
        QuaZip reader(&buffer);
        QVERIFY(reader.open(QuaZip::mdUnzip));
        for (bool more = reader.goToFirstFile(); more; more = reader.goToNextFile()) {
            QuaZipFileInfo64 info;
            reader.getCurrentFileInfo(&info);
            QCOMPARE(info.method, quint16(Z_DEFLATED));
            // The upper 16 bits of the external attributes hold the Unix mode, and the mask 0777
            // leaves its nine permission bits.
            QCOMPARE((info.externalAttr >> 16) & 0777, quint32(0644));
        }
    }

    void emptyDatabase()
    {
        (*m_source)->run([](db::Connection &c) { c.queryValue("SELECT 1"); });
        ParishBackupServiceImpl service(**m_source, m_backend, fixedClock(backupTime));
        const auto item = awaitFuture(service.createBackup());
        QVERIFY(item);
        // With no parish in the database the id falls back to parish_default, both in the folder
        // and in the file name.
        QCOMPARE(item->path, QString("parishes/parish_default/backups/sorvia_backup_parish_default_20250301T140509Z.zip"));
        const auto entries = *ParishBackupArchive::decode(*item->bytes);
        // One manifest, 30 JSON tables and 30 CSV tables; no configuration row exists, so there
        // are no image entries.
        QCOMPARE(entries.size(), 61);
        for (const auto &e : entries) {
            if (e.name.startsWith("data/"))
                QCOMPARE(e.data, QByteArray("[]"));
            // A table without rows gives an empty CSV entry, without even the header line, whereas
            // its JSON entry is an empty array.
            if (e.name.startsWith("csv/"))
                QCOMPARE(e.data, QByteArray());
        }
        const auto manifest = ParishBackupManifest::fromJson(entries.first().data);
        QVERIFY(std::all_of(manifest->modules.cbegin(), manifest->modules.cend(), [](const auto &m) { return m.count == 0; }));
        QCOMPARE(manifest->assets, ParishBackupAssets{});
    }

    // Covers how backups made by this process are merged with the storage listing, how reported
    // sizes are read, and what is left when storage cannot be reached.
    void listing()
    {
        seedParish(**m_source);
        LogCapture log;
        const QString folder = "sorvia-backups/parishes/p1/backups/";
        m_backend->objects.insert(folder + "sorvia_backup_p1_20240101T000000Z.zip", "zip-int");
        m_backend->objects.insert(folder + "sorvia_backup_p1_20240102T000000Z.zip", "zip-double");
        m_backend->objects.insert(folder + "sorvia_backup_p1_20240103T000000Z.zip", "zip-text");
        m_backend->objects.insert(folder + "notes.txt", "not an archive");
        // Overrides the size the backend reports. A fraction is cut to 12, the text "34" is read
        // as 34, and a boolean gives no size; the object without an override reports its length, 7
        // bytes for "zip-int".
        m_backend->sizes.insert(folder + "sorvia_backup_p1_20240102T000000Z.zip", 12.7);
        m_backend->sizes.insert(folder + "sorvia_backup_p1_20240103T000000Z.zip", "34");
        m_backend->sizes.insert(folder + "notes.txt", true);

        ParishBackupServiceImpl service(**m_source, m_backend, fixedClock(backupTime));
        const auto first = awaitFuture(service.createBackup());
        // The cloud refuses the second upload because the object exists. That is only logged, and
        // createBackup still succeeds with the bytes in hand.
        const auto second = awaitFuture(service.createBackup()); // same second: same name
        QVERIFY(first && second);
        QCOMPARE(second->path, first->path);
        QVERIFY(log.lines().contains("Kopia chmurowa pominięta lub niedostępna: The resource already exists"));
        QVERIFY(second->bytes);

        const auto items = awaitFuture(service.listBackups());
        QCOMPARE(m_backend->lastPrefix, QString("parishes/p1/backups"));
        QCOMPARE(m_backend->lastLimit, 50);
        QCOMPARE(m_backend->lastOffset, 0);
        QStringList paths;
        for (const auto &i : items)
            paths << i.path;
        // The two local backups share a path and both stay, while the uploaded object at that same
        // path is not listed a third time. The rest follow newest first, and the file whose name
        // holds no time comes last.
        QCOMPARE(paths, (QStringList{backupPath, backupPath, "parishes/p1/backups/sorvia_backup_p1_20240103T000000Z.zip",
                                     "parishes/p1/backups/sorvia_backup_p1_20240102T000000Z.zip",
                                     "parishes/p1/backups/sorvia_backup_p1_20240101T000000Z.zip",
                                     "parishes/p1/backups/notes.txt"}));
        QCOMPARE(items.at(0).bytes, second->bytes);
        QCOMPARE(items.at(2).size, qint64(34));
        QCOMPARE(items.at(3).size, qint64(12));
        QCOMPARE(items.at(4).size, qint64(7));
        // The creation time is taken from the file name: 20240101T000000Z becomes midnight UTC on
        // 1 January 2024.
        QCOMPARE(items.at(4).createdAt, QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
        // An entry known only from storage has no bytes; the local ones carry theirs.
        QVERIFY(!items.at(4).bytes);
        QCOMPARE(items.at(5).createdAt, std::nullopt);
        QCOMPARE(items.at(5).size, std::nullopt);

        // Storage unreachable: this process's backups only.
        m_backend->failList = true;
        QCOMPARE(awaitFuture(service.listBackups()).size(), 2);
        QVERIFY(log.lines().contains("Lista chmurowa niedostępna: storage offline"));

        // Deletion goes by path, so one call removes the stored object and both local backups that
        // share its name.
        awaitFuture(service.deleteBackup(items.at(0)));
        QVERIFY(!m_backend->objects.contains("sorvia-backups/" + backupPath));
        // Listing still fails at this point, so the empty result shows that the local backups
        // themselves are gone.
        QVERIFY(awaitFuture(service.listBackups()).isEmpty());
    }

    // Qt Test pairs this with the function of the same name without the suffix and runs that
    // function once for each row.
    void restoreIntoAnotherDatabase_data()
    {
        QTest::addColumn<ParishBackupRestoreMode>("mode");
        QTest::newRow("upsert") << ParishBackupRestoreMode::upsert;
        QTest::newRow("replaceAll") << ParishBackupRestoreMode::replaceAll;
    }
    // Restores the seeded backup over a target that already holds conflicting rows. Most checks
    // are common to both modes; they differ in whether local rows outside the archive survive and
    // in the safety copy.
    void restoreIntoAnotherDatabase()
    {
        QFETCH(ParishBackupRestoreMode, mode);
        seedParish(**m_source);
        const QByteArray zip = *makeBackup().bytes;
        m_backend->objects.remove(logoKey); // the image is put back from the archive

        db::AppDatabase target(db::connect(QStringLiteral("user_target")));
        // Both sides set the name and the logo path, where the archive must win, but only the
        // target has a Stripe key, which must stay because the archive carries none.
        putRow(target, "parish_configurations", {{"id", "p1"}, {"parish_id", "p1"}, {"name", "Lokalna"},
                                                 {"stripe_secret_key", "sk_local"}, {"logo_path", "old.png"}});
        // Same id as the archived act but different values, and already marked as synced, so the
        // overwrite and the cleared sync flag can both be seen.
        putRow(target, "baptisms", {{"id", "b1"}, {"parish_id", "p1"}, {"baptism_number", "7/2024"},
                                    {"baptized_last_name", "Stary"}, {"is_synced", 1}});
        // This act is not in the archive and collides with nothing there: upsert keeps it,
        // replaceAll removes it.
        putRow(target, "baptisms", {{"id", "b-local"}, {"parish_id", "p1"}, {"baptism_number", "9/2025"}});
        // Collides with the archived b1 on the parish's act number.
        putRow(target, "baptisms", {{"id", "b-collide"}, {"parish_id", "p1"}, {"baptism_number", "1/2025"}});
        putRow(target, "two_factor_auth", {{"user_id", "u1"}, {"secret_key", "LOCALSECRET"}, {"backup_codes", "LOCALCODES"}});

        LogCapture log;
        // Five minutes later, so the safety copy is named 20250301T141009Z and does not clash with
        // the first backup, which is still in storage.
        const QDateTime later = backupTime.addSecs(300);
        ParishBackupServiceImpl service(target, m_backend, fixedClock(later));
        const auto restored = awaitFuture(service.restoreBackupFromZipBytes(zip, mode));
        QVERIFY2(restored, qPrintable(restored ? QString() : restored.error().message()));

        QStringList ids;
        for (const auto &row : queryRows(target, "SELECT id FROM baptisms ORDER BY id"))
            ids << row.value("id").toString();
        // The colliding act is gone in both modes, as it would hold the same act number in the
        // same parish as the restored b1.
        QCOMPARE(ids, (mode == ParishBackupRestoreMode::upsert ? QStringList{"b-local", "b1"} : QStringList{"b1"}));
        const auto b1 = queryRows(target, "SELECT baptized_last_name, is_synced FROM baptisms WHERE id = 'b1'").first();
        QCOMPARE(b1.value("baptized_last_name").toString(), QString("Kowalski, Jan"));
        // The flag was 1 both in the archive and in the target, so a 0 shows that restore resets
        // it instead of copying it.
        QCOMPARE(b1.value("is_synced").toInt(), 0);

        // The configuration: archived values, local credentials, the manifest's image paths.
        const auto config = queryRows(target, "SELECT * FROM parish_configurations").first();
        QCOMPARE(config.value("name").toString(), QString("Parafia"));
        QCOMPARE(config.value("stripe_secret_key").toString(), QString("sk_local"));
        // Neither the target nor the archive supplies this secret, so it stays null.
        QVERIFY(config.value("stripe_webhook_secret").isNull());
        QCOMPARE(config.value("logo_path").toString(), QString("logos/parish_logo_abc.png"));
        QCOMPARE(config.value("signature_path").toString(), QString("signatures/missing.png"));
        QCOMPARE(config.value("is_synced").toInt(), 0);

        // Second factors keep the local secret; one without a local secret is left out.
        const auto factors = queryRows(target, "SELECT user_id, secret_key, backup_codes, is_enabled FROM two_factor_auth");
        // Only u1 is left. The archived row for u2 has no secret and the target has none to lend
        // it, so it is skipped and counted in the log as one row.
        QCOMPARE(factors.size(), 1);
        QCOMPARE(factors.first().value("secret_key").toString(), QString("LOCALSECRET"));
        QCOMPARE(factors.first().value("backup_codes").toString(), QString("LOCALCODES"));
        QCOMPARE(factors.first().value("is_enabled").toInt(), 1);
        QVERIFY(log.lines().join('\n').contains("pominięto 1 wierszy"));

        // A table without a sync flag comes back exactly as archived.
        QCOMPARE(queryRows(target, "SELECT * FROM audit_logs"), queryRows(**m_source, "SELECT * FROM audit_logs"));
        // The logo was removed from storage before the restore, so finding it here shows that it
        // was uploaded from the archive.
        QCOMPARE(m_backend->objects.value(logoKey), QByteArray("PNGDATA"));

        if (mode == ParishBackupRestoreMode::replaceAll) {
            // The safety copy made first holds what the database held before.
            const auto list = awaitFuture(service.listBackups());
            // The newest entry comes first in the listing, which here is the safety copy.
            QCOMPARE(list.first().path, QString("parishes/p1/backups/sorvia_backup_p1_20250301T141009Z.zip"));
            const auto safety = *ParishBackupArchive::decode(*list.first().bytes);
            QVERIFY(entryData(safety, "data/baptisms.json").contains("\"b-local\""));
        }
    }

    // A backup of p1 must not get into a database whose active parish is p2, and the refusal must
    // come before anything is written or uploaded.
    void otherParishIsRefused()
    {
        seedParish(**m_source);
        const QByteArray zip = *makeBackup().bytes;
        const QString expected = "Ostrzeżenie bezpieczeństwa Sorvia: Kopia zapasowa pochodzi z innej parafii (ID: p1) niż "
                                 "aktualnie aktywna (ID: p2). Operacja przerwana w celu ochrony przed wymieszaniem danych.";
        QCOMPARE(ParishBackupServiceImpl::otherParishMessage("p1", "p2"), expected);

        db::AppDatabase target(db::connect(QStringLiteral("user_other")));
        putRow(target, "parishes", {{"id", "p2"}});
        putRow(target, "parish_configurations", {{"id", "p2"}, {"parish_id", "p2"}});
        // Taken before the restore. As replaceAll starts with a safety copy, an unchanged count
        // shows that the parish check runs ahead of it.
        const int uploads = m_backend->uploads.size();
        ParishBackupServiceImpl service(target, m_backend, fixedClock(backupTime.addSecs(60)));
        const auto refused = awaitFuture(service.restoreBackupFromZipBytes(zip, ParishBackupRestoreMode::replaceAll));
        QVERIFY(!refused);
        QCOMPARE(refused.error().message(), expected);
        QCOMPARE(countRows(target, "baptisms"), 0);
        QCOMPARE(countRows(target, "parishes"), 1);
        QCOMPARE(m_backend->uploads.size(), uploads); // not even the safety copy

        // A configuration that carries the backup's id lets it in.
        target.run([](db::Connection &c) { c.execute("UPDATE parish_configurations SET id = 'p1'"); });
        // The parishes row still says p2; the matching configuration id alone is enough for the
        // check to pass.
        QVERIFY(awaitFuture(service.restoreBackupFromZipBytes(zip, ParishBackupRestoreMode::upsert)));
        QCOMPARE(countRows(target, "baptisms"), 1);
    }

    // The message column holds a fragment that the error must contain, so a row passes only when
    // the archive is refused for the intended reason.
    void tamperedArchiveIsRefused_data()
    {
        QTest::addColumn<QString>("tampering");
        QTest::addColumn<QString>("message");
        QTest::newRow("path traversal") << "traversal" << "niedozwoloną ścieżkę \"data/../../outside.json\"";
        QTest::newRow("absolute path") << "absolute" << "niedozwoloną ścieżkę \"/tmp/x.json\"";
        QTest::newRow("unknown column") << "column" << "tabela baptisms nie ma kolumny \"injected\"";
        QTest::newRow("nested value") << "nested" << "kolumna \"baptism_number\" ma wartość złożoną";
        QTest::newRow("broken data JSON") << "json" << "data/baptisms.json";
        QTest::newRow("data not UTF-8") << "utf8" << "to nie jest tekst UTF-8";
        QTest::newRow("no manifest") << "manifest" << "Brak manifest.json w kopii zapasowej";
        QTest::newRow("manifest type") << "manifestType" << "pola \"parishId\"";
        QTest::newRow("not a ZIP") << "zip" << "nie jest poprawnym archiwum ZIP";
        // The container itself forged: refused as a whole, never read past its end nor taken in part.
        QTest::newRow("cut short") << "cut" << "nie jest poprawnym archiwum ZIP";
        QTest::newRow("directory past the end") << "directoryOffset" << "nie jest poprawnym archiwum ZIP";
        QTest::newRow("entry count too high") << "entryCount" << "nie jest poprawnym archiwum ZIP";
        QTest::newRow("entry size forged") << "compressedSize" << "nie jest poprawnym archiwum ZIP";
        QTest::newRow("header length forged") << "extraLength" << "nie jest poprawnym archiwum ZIP";
    }
    // Builds one altered archive per row, tries to restore it with replaceAll, and checks that the
    // target's rows and the storage stayed as they were.
    void tamperedArchiveIsRefused()
    {
        QFETCH(QString, tampering);
        QFETCH(QString, message);
        seedParish(**m_source);
        const QByteArray genuine = *makeBackup().bytes;
        QByteArray zip;
        // Offsets in the end record and in the first entry's headers (little-endian fields).
        const qsizetype endRecord = genuine.lastIndexOf(QByteArray("PK\x05\x06", 4));
        // The end record stores the offset of the ZIP's central directory 16 bytes from its start.
        // The record is searched from the back because it closes the file.
        const qsizetype directory = qFromLittleEndian<quint32>(genuine.constData() + endRecord + 16);
        // Starts again from the genuine bytes and overwrites one field, whose width follows from
        // the type of the value: two bytes for quint16, four for quint32. A second call would
        // therefore undo the first.
        const auto patch = [&](qsizetype at, auto value) {
            zip = genuine;
            qToLittleEndian(value, zip.data() + at);
        };
        if (tampering == "zip") {
            zip = "PK\x03\x04 not really";
        } else if (tampering == "cut") {
            // Keeps the entries' data and ten bytes of the directory, so the end record is lost.
            zip = genuine.left(directory + 10);
        } else if (tampering == "directoryOffset") {
            // An offset equal to the file's size points just past its last byte.
            patch(endRecord + 16, quint32(genuine.size()));
        } else if (tampering == "entryCount") {
            // The end record holds the entry count twice, at offsets 8 and 10. Both get 65535,
            // where the genuine archive has 62, so that the two fields agree with each other. The
            // second is written directly, since another patch would restore the first.
            patch(endRecord + 8, quint16(0xffff));
            qToLittleEndian(quint16(0xffff), zip.data() + endRecord + 10);
        } else if (tampering == "compressedSize") {
            // Offset 20 of a directory header is the entry's compressed size, so the first entry
            // claims to hold no data.
            patch(directory + 20, quint32(0));
        } else if (tampering == "extraLength") {
            // The first local header starts at byte 0, and its extra field length stands at offset
            // 28. The value claims 65535 more bytes before the entry's data.
            patch(28, quint16(0xffff));
        } else {
            zip = rebuild(genuine, [&](QList<ParishBackupEntry> &entries) {
                for (auto &e : entries) {
                    if (e.name == "data/baptisms.json") {
                        // Puts an extra column into the row. It relies on parish_id being the
                        // first key of the exported object.
                        if (tampering == "column")
                            e.data.replace("{\"parish_id\"", "{\"injected\":1,\"parish_id\"");
                        if (tampering == "nested")
                            e.data.replace("\"1/2025\"", "{\"x\":1}");
                        // Drops the closing bracket of the array.
                        if (tampering == "json")
                            e.data.chop(1);
                        // The byte 0xFF cannot occur in UTF-8 at all, so the text fails to decode
                        // whatever stands around it.
                        if (tampering == "utf8")
                            e.data.replace("Kowalski", "Kowalski\xff");
                    }
                    // Turns the id into a number, which leaves valid JSON with a field of the
                    // wrong type.
                    if (e.name == "manifest.json" && tampering == "manifestType")
                        e.data.replace("\"parishId\":\"p1\"", "\"parishId\":5");
                }
                // The name starts with the expected data/ folder, so looking at the prefix alone
                // would not reject it.
                if (tampering == "traversal")
                    entries.append(ParishBackupEntry{"data/../../outside.json", "[]"});
                if (tampering == "absolute")
                    entries.append(ParishBackupEntry{"/tmp/x.json", "[]"});
                // The manifest is the first entry of a genuine archive, as the order check in
                // backupOfSmallDatabase shows.
                if (tampering == "manifest")
                    entries.removeFirst();
            });
        }

        db::AppDatabase target(db::connect(QStringLiteral("user_tampered")));
        putRow(target, "baptisms", {{"id", "keep"}, {"parish_id", "p1"}, {"baptism_number", "5/2025"}});
        const int uploads = m_backend->uploads.size();
        ParishBackupServiceImpl service(target, m_backend, fixedClock(backupTime.addSecs(60)));
        // Uses replaceAll because that mode deletes local rows; the surviving "keep" row shows
        // that the archive is checked before anything is removed.
        const auto refused = awaitFuture(service.restoreBackupFromZipBytes(zip, ParishBackupRestoreMode::replaceAll));
        QVERIFY(!refused);
        QVERIFY2(refused.error().message().contains(message), qPrintable(refused.error().message()));
        QCOMPARE(queryRows(target, "SELECT id FROM baptisms"), (QList<QVariantMap>{{{"id", "keep"}}}));
        QCOMPARE(countRows(target, "two_factor_auth"), 0);
        QCOMPARE(m_backend->uploads.size(), uploads);
    }

    // Shows what a restore tolerates: another manifest version, an empty module list, an unknown
    // table, a folder entry and image paths it will not upload to.
    void lenientManifestAndUnsafeAssetPaths()
    {
        seedParish(**m_source);
        const QByteArray zip = rebuild(*makeBackup().bytes, [](QList<ParishBackupEntry> &entries) {
            // Replaces the whole manifest. It names no logo and gives a signature path that climbs
            // out of its folder, while the archive still holds an image for both.
            entries.first().data = "{\"backupVersion\":2,\"createdAt\":\"2025-03-01T14:05:09.000Z\",\"parishId\":\"p1\","
                                   "\"modules\":[],\"assets\":{\"signature_path\":\"signatures/../../parishes/p1/x.png\"}}";
            for (auto &e : entries)
                if (e.name == "data/parish_configurations.json") // as an older archive may carry it
                    e.data.replace("{\"parish_id\"", "{\"stripe_secret_key\":\"sk_archived\",\"parish_id\"");
            // A table the schema does not know is passed over, unlike an unknown column in a known
            // table, which stops the restore.
            entries.append(ParishBackupEntry{"data/ghost_table.json", "[{\"a\":1}]"});
            entries.append(ParishBackupEntry{"assets/signature/x.png", "SIG"});
            entries.append(ParishBackupEntry{"data/", {}, true});
        });
        db::AppDatabase target(db::connect(QStringLiteral("user_lenient")));
        putRow(target, "parish_configurations", {{"id", "p1"}, {"logo_path", "logos/local.png"}});
        const int uploads = m_backend->uploads.size();
        ParishBackupServiceImpl service(target, m_backend, fixedClock(backupTime));
        const auto restored = awaitFuture(service.restoreBackupFromZipBytes(zip, ParishBackupRestoreMode::upsert));
        QVERIFY2(restored, qPrintable(restored ? QString() : restored.error().message()));
        QCOMPARE(countRows(target, "baptisms"), 1);
        const auto config = queryRows(target, "SELECT * FROM parish_configurations").first();
        QVERIFY(config.value("stripe_secret_key").isNull()); // an archived credential is never taken
        QVERIFY(config.value("logo_path").isNull()); // no logo in the manifest clears it
        // The path goes into the column as the manifest gives it; only the upload of the image is
        // held back.
        QCOMPARE(config.value("signature_path").toString(), QString("signatures/../../parishes/p1/x.png"));
        // The equal count also relies on upsert making no safety copy.
        QCOMPARE(m_backend->uploads.size(), uploads); // neither image had a usable path

        QVERIFY(ParishBackupServiceImpl::isRestorableAssetPath("logos/parish_logo_1.png"));
        QVERIFY(ParishBackupServiceImpl::isRestorableAssetPath("signatures/parish_signature_1.png"));
        // Covers a different folder, a leading slash, a backslash as separator and a path that
        // already names the bucket.
        for (const char *path : {"parishes/p1/backups/a.zip", "/logos/a.png", "logos\\a.png", "parish-assets/logos/a.png"})
            QVERIFY2(!ParishBackupServiceImpl::isRestorableAssetPath(path), path);
    }

    // Local backups must be visible only to the account whose database made them, and must
    // disappear when the session is reset.
    void localBackupsBelongToOneScopeUntilSignOut()
    {
        seedParish(**m_source);
        // With the storage listing failing, listBackups can return nothing but local backups, so
        // the counts below speak of those alone.
        m_backend->failList = true;
        ParishBackupServiceImpl mine(**m_source, m_backend, fixedClock(backupTime));
        QVERIFY(awaitFuture(mine.createBackup()));
        QCOMPARE(awaitFuture(mine.listBackups()).size(), 1);

        // Another account on this computer, with the same parish id.
        db::AppDatabase theirs(db::connect(QStringLiteral("user_someone_else")));
        // The parish id is the same in both databases, so separating the lists by parish id would
        // not be enough.
        seedParish(theirs);
        ParishBackupServiceImpl other(theirs, m_backend, fixedClock(backupTime));
        QVERIFY(awaitFuture(other.listBackups()).isEmpty());

        // The container is empty and knows nothing of the service in use, so the reset has to
        // reach the shared local backups themselves.
        ProviderContainer container;
        UserSessionResetService::resetWithRef(container);
        QVERIFY(awaitFuture(mine.listBackups()).isEmpty());
    }

    // Runs the service through the HTTP client to check the requests it sends. The source database
    // is empty, hence parish_default in the paths.
    void throughTheBackendClient()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        // The route has to match the name derived from backupTime and the fallback parish id
        // exactly.
        const QString object = "/storage/v1/object/sorvia-backups/parishes/parish_default/backups/"
                               "sorvia_backup_parish_default_20250301T140509Z.zip";
        server.route("POST", object, [](const FakeHttpRequest &) {
            return FakeHttpResponse{200, R"({"Key":"sorvia-backups/x","Id":"o1"})"};
        });
        server.route("POST", "/storage/v1/object/list/sorvia-backups", [](const FakeHttpRequest &) {
            return FakeHttpResponse{200, R"([{"name":"sorvia_backup_parish_default_20240101T000000Z.zip","id":"o2",
                                           "metadata":{"size":2048}}])"};
        });
        SupabaseClient client(server.baseUrl(), "anon-key");
        ParishBackupServiceImpl service(**m_source, std::make_shared<SupabaseParishBackupBackend>(client),
                                        fixedClock(backupTime));
        const auto item = awaitFuture(service.createBackup());
        QVERIFY(item);
        const auto uploads = server.requestsTo(object);
        QCOMPARE(uploads.size(), 1);
        // With this header set to false the storage service rejects an upload to an existing path
        // and leaves the stored object as it is.
        QCOMPARE(uploads.first().header("x-upsert"), QByteArray("false"));
        QCOMPARE(uploads.first().header("content-type"), QByteArray("application/zip"));
        QCOMPARE(uploads.first().body, *item->bytes);

        const auto items = awaitFuture(service.listBackups());
        // The backup just made is known locally and the server lists only the older one, which
        // gives two.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1).path, QString("parishes/parish_default/backups/sorvia_backup_parish_default_20240101T000000Z.zip"));
        QCOMPARE(items.at(1).size, qint64(2048));
        // Reads the body of the listing request, which carries the folder without a trailing slash
        // and the same limit of 50 that the memory backend recorded.
        const auto listing = QJsonDocument::fromJson(server.requestsTo("/storage/v1/object/list/sorvia-backups").first().body).object();
        QCOMPARE(listing.value("prefix").toString(), QString("parishes/parish_default/backups"));
        QCOMPARE(listing.value("limit").toInt(), 50);
        QCOMPARE(listing.value("sortBy").toObject().value("order").toString(), QString("desc"));
    }
};

// The class uses Q_OBJECT inside a source file, so its generated meta-object code has to be
// included after it; Qt Test finds the slots through that code.
SORVIA_TEST(ParishBackupServiceTest)
#include "test_parish_backup_service.moc"
