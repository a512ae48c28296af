/*
 * Starts the test executable a second time as a writer process, kills it at a random moment and
 * examines what is left in the database folder. runAndKill hands the child a mode and a folder
 * through two environment variables; KillWriterChild::write picks its endless loop from the mode
 * and prints an ACK number once the awaited writes of a round are done. The parent then opens the
 * same folder and compares the stored version with the last number it read. A test keeps one
 * folder for all its rounds, so a child carries on from what the killed one before it stored.
 */
#include "core/services/quick_backup_service.h"
#include "data/local/user_scope_controller.h"
#include "data/local/app_database.h"
#include "features/families/data/datasources/family_card_local_datasource.h"
#include "features/families/data/datasources/family_local_datasource.h"
#include "features/parish_setup/data/datasources/local/priests_local_data_source.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sqlite3.h>

#include <cstdio>

namespace {

// The mode is also the guard: when it is empty the child class skips, so an ordinary run of all
// tests does not enter a loop that has no end.
const char *childVariable = "SORVIA_KILL_CHILD";
const char *folderVariable = "SORVIA_KILL_FOLDER";
// The SQL texts in this file spell out 'k1' themselves, so a new id has to be changed there too.
const QString priestId = QStringLiteral("k1");

// The version travels in the first name: version 17 is stored as "v17", and substr(first_name, 2)
// in SQL or mid(1) in Qt gives 17 back.
Priest priest(int version)
{
    Priest p;
    p.id = priestId;
    p.parishId = QStringLiteral("p1");
    p.firstName = QStringLiteral("v%1").arg(version);
    p.lastName = QStringLiteral("Nowak");
    p.createdAt = db::DateTime::nowUtc();
    p.updatedAt = p.createdAt;
    return p;
}

// The flush is needed because stdout is a pipe here and is buffered in blocks. Without it a kill
// would throw away numbers already printed, and the stored version would seem too far ahead.
void acknowledge(int n)
{
    std::printf("ACK %d\n", n);
    std::fflush(stdout);
}

// The checks find notes by their description, so the texts passed in must fit the LIKE patterns in
// familyWritesSurviveKills. "member " has 7 characters, which is why substr(description, 8) there
// yields the bare id, such as m-12.
families::FamilyAuditNote note(const QString &description)
{
    families::FamilyAuditNote n;
    n.description = description;
    n.familyId = QStringLiteral("f1");
    n.parishId = QStringLiteral("p1");
    return n;
}

families::Family family(int version)
{
    families::Family f = families::Family::initial(QStringLiteral("p1"));
    f.id = QStringLiteral("f1");
    f.familyName = QStringLiteral("v%1").arg(version);
    return f;
}

// Writes to the card file until killed: the family's update, a new member and, every fourth
// round, a recorded visit; each with its history note.
[[noreturn]] void writeFamilies(db::AppDatabase &database)
{
    families::FamilyLocalDatasourceImpl source(database);
    families::FamilyCardLocalDatasourceImpl cards(database);
    // Reads back where the killed child stopped: "v12" gives 12 and the loop goes on with 13.
    int version = database.run([](db::Connection &c) {
        return c.queryValue(QStringLiteral("SELECT substr(family_name, 2) FROM families WHERE id = 'f1'")).toInt();
    });
    // Version 0 has two meanings: no family yet, or a family added as v0 whose child died before
    // the first update. The count tells them apart, so f1 is not added twice.
    if (version == 0 && !database.run([](db::Connection &c) {
            return c.queryValue(QStringLiteral("SELECT count(*) FROM families WHERE id = 'f1'")).toInt() > 0;
        }))
        awaitFuture(source.addFamily(family(0)));
    // A kill between the family's update and the member's insert leaves version n stored without
    // member m-n, and the next child starts at n + 1. Gaps in the member ids are therefore normal,
    // and the test compares the member tables with each other, not with the version.
    for (int n = version + 1;; ++n) {
        awaitFuture(source.updateFamily(family(n), note(QStringLiteral("family v%1").arg(n))));
        families::FamilyMember member = families::FamilyMember::initial(QStringLiteral("f1"));
        member.id = QStringLiteral("m-%1").arg(n);
        member.firstName = member.id;
        member.lastName = QStringLiteral("Nowak");
        awaitFuture(source.addMember(member, note(QStringLiteral("member ") + member.id)));
        // 2000 + n gives a different value for each card: 2004, 2008 and so on.
        if (n % 4 == 0)
            awaitFuture(cards.createVersionCopyPrevious(QStringLiteral("f1"), 2000 + n, std::nullopt, std::nullopt,
                                                        note(QStringLiteral("card"))));
        // Comes after all writes of the round. A kill just before it leaves the family one version
        // ahead of the last number the parent saw, which the test allows.
        acknowledge(n);
    }
}


// Starts this executable as a writer child, lets it write for a random moment and kills it
// with SIGKILL; the number of the last write it acknowledged (-1: none).
int runAndKill(const QString &child, const QString &folder, QRandomGenerator &rng)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(childVariable), child);
    env.insert(QString::fromLatin1(folderVariable), folder);
    process.setProcessEnvironment(env);
    // Keeps the child's error output out of the bytes that are searched for ACK lines.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-class"), QStringLiteral("KillWriterChild")});
    if (!process.waitForStarted(10000))
        qFatal("the writer did not start");
    QByteArray out;
    // Until it writes, then a random moment more: one that never acknowledges is killed all the same.
    (void)QTest::qWaitFor([&] {
        // Reading empties the process's buffer, so the pieces are appended: an earlier ACK must
        // still be in out when the last one is looked for.
        out += process.readAllStandardOutput();
        return out.contains("ACK ");
    }, 20000);
    // Gives 0 to 119 ms. The seed is fixed, so the delays repeat from run to run, but the write
    // they hit still depends on the child's speed.
    QTest::qWait(int(rng.bounded(120)));
    process.kill();
    process.waitForFinished(10000);
    // Numbers printed between the previous read and the kill are still in the pipe. Leaving them
    // there would make the result too low.
    out += process.readAllStandardOutput();
    // The last matching line wins: "ACK 17" gives 17 through mid(4), and the test runner's own
    // output is passed over because of its different start.
    int last = -1;
    for (const QByteArray &line : out.split('\n'))
        if (line.startsWith("ACK "))
            last = line.mid(4).toInt();
    return last;
}

// Opens the file with plain SQLite calls, apart from the application's database layer, and returns
// false for a file that cannot be opened, is damaged or lacks the priests table.
bool isSoundDatabase(const QString &path)
{
    sqlite3 *handle = nullptr;
    // Immutable: the check leaves no files of its own beside the snapshot.
    const QByteArray uri = "file:" + QUrl::fromLocalFile(path).path(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
    if (sqlite3_open_v2(uri.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, so it is closed on this path as
        // well; closing a null handle does nothing.
        sqlite3_close_v2(handle);
        return false;
    }
    sqlite3_stmt *stmt = nullptr;
    bool ok = sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK
              && sqlite3_step(stmt) == SQLITE_ROW
              && QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))) == "ok";
    sqlite3_finalize(stmt);
    // An empty file is a valid SQLite database and passes the integrity check. Counting the
    // priests shows that the schema arrived too.
    if (ok) {
        ok = sqlite3_prepare_v2(handle, "SELECT count(*) FROM priests", -1, &stmt, nullptr) == SQLITE_OK
             && sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(handle);
    return ok;
}

} // namespace

// The writer side: runs only when started by KillWriterTest, and writes until it is killed.
class KillWriterChild : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void write()
    {
        const QString child = qEnvironmentVariable(childVariable);
        if (child.isEmpty())
            QSKIP("started by KillWriterTest only");
        // Set before connect, so that the database is opened in the parent's temporary folder and
        // not in the usual documents directory.
        db::setDocumentsDirectoryOverride(qEnvironmentVariable(folderVariable));
        db::AppDatabase database(db::connect(QStringLiteral("guest")));
        // writeFamilies does not return; what follows serves the "priests" and "snapshots" modes.
        if (child == QLatin1String("families"))
            writeFamilies(database);
        PriestsLocalDataSourceImpl priests(database);
        int version = database.run([](db::Connection &c) {
            return c.queryValue(QStringLiteral("SELECT substr(first_name, 2) FROM priests WHERE id = 'k1'")).toInt();
        });
        // The snapshots mode never raises the version above 0, so each of its children passes
        // through here again. OR IGNORE then leaves the bulk rows that already exist as they are.
        if (version == 0) {
            awaitFuture(priests.addPriest(priest(0)));
            // Some bulk, so that a snapshot takes a moment.
            database.run([](db::Connection &c) {
                // One transaction makes the bulk all or nothing under a kill, and spares 3000
                // separate commits. The last names alone come to 600,000 characters.
                c.transaction([&] {
                    for (int i = 0; i < 3000; ++i)
                        c.execute(QStringLiteral("INSERT OR IGNORE INTO priests (id, parish_id, first_name, last_name, created_at, "
                                                 "updated_at) VALUES (?, 'p1', 'Jan', ?, 0, 0)"),
                                  {QStringLiteral("bulk-%1").arg(i), QString(200, QLatin1Char('x'))});
                });
            });
        }
        if (child == QLatin1String("snapshots")) {
            QuickBackupService backups([&database] { return &database; });
            for (int n = 1;; ++n) {
                // A snapshot without a result is not acknowledged. Since runAndKill waits for the
                // first ACK, the parent can normally count on one finished snapshot; the number
                // itself is not used.
                if (awaitFuture(backups.createSnapshot(QStringLiteral("kill")), 60000))
                    acknowledge(n);
            }
        }
        for (int n = version + 1;; ++n) {
            // Both marks are set in one transaction, so the parent cannot find a sent row beside
            // an unsynced record. With n = 6, a kill right after it leaves v5 in record and
            // payload, marked sent; the update that follows has to queue the row again.
            if (n % 3 == 0) {
                // What a push leaves behind: the row sent, the record synced.
                database.run([](db::Connection &c) {
                    c.transaction([&] {
                        c.execute(QStringLiteral("UPDATE sync_outbox SET status = 'sent'"));
                        c.execute(QStringLiteral("UPDATE priests SET is_synced = 1 WHERE id = 'k1'"));
                    });
                });
            }
            awaitFuture(priests.updatePriest(priest(n)));
            acknowledge(n);
        }
    }
};

// A writer killed at random moments never leaves a write half done: every acknowledged write
// is in the database with its outbox row, and a snapshot never stands half-written under its
// final name.
class KillWriterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void acknowledgedWritesSurviveKills()
    {
        QTemporaryDir folder;
        QRandomGenerator rng(20241218u);
        for (int kill = 0; kill < 24; ++kill) {
            const int acknowledged = runAndKill(QStringLiteral("priests"), folder.path(), rng);
            QVERIFY2(acknowledged >= 0, "the writer wrote nothing");
            db::setDocumentsDirectoryOverride(folder.path());
            db::AppDatabase database(db::connect(QStringLiteral("guest")));
            // The three values are read before anything is compared, so the database can be closed
            // first. A missing record gives an empty map and fails the comparisons below.
            const auto [record, outbox, integrity] = database.run([](db::Connection &c) {
                return std::tuple{c.query(QStringLiteral("SELECT first_name, is_synced FROM priests WHERE id = 'k1'")).value(0),
                                  c.query(QStringLiteral("SELECT status, payload_json FROM sync_outbox WHERE record_id = 'k1'")),
                                  c.queryValue(QStringLiteral("PRAGMA integrity_check")).toString()};
            });
            database.close().waitForFinished();
            // Reset before the checks: a failing QCOMPARE returns from the test function and would
            // leave the override in force for the tests after it.
            db::setDocumentsDirectoryOverride({});
            QCOMPARE(integrity, QStringLiteral("ok"));
            const int stored = record.value("first_name").toString().mid(1).toInt();
            // The write in flight may have committed before its acknowledgement was printed.
            QVERIFY2(stored == acknowledged || stored == acknowledged + 1,
                     qPrintable(QStringLiteral("stored v%1, acknowledged v%2").arg(stored).arg(acknowledged)));
            // However many updates a record has seen, they must share one outbox row.
            QCOMPARE(outbox.size(), 1);
            const QString payloadName =
                QJsonDocument::fromJson(outbox[0].value("payload_json").toString().toUtf8()).object().value("first_name").toString();
            // The outbox always holds what the record holds: pending, or sent with the record synced.
            QCOMPARE(payloadName, record.value("first_name").toString());
            if (outbox[0].value("status").toString() == QLatin1String("sent"))
                QCOMPARE(record.value("is_synced").toInt(), 1);
            else
                QCOMPARE(outbox[0].value("status").toString(), QStringLiteral("queued"));
        }
    }

    // The card file's writes are whole too: no record without its outbox and journal rows, no
    // history note without its change.
    void familyWritesSurviveKills()
    {
        QTemporaryDir folder;
        QRandomGenerator rng(20261219u);
        for (int kill = 0; kill < 20; ++kill) {
            const int acknowledged = runAndKill(QStringLiteral("families"), folder.path(), rng);
            QVERIFY2(acknowledged >= 0, "the writer wrote nothing");
            db::setDocumentsDirectoryOverride(folder.path());
            db::AppDatabase database(db::connect(QStringLiteral("guest")));
            const auto check = database.run([](db::Connection &c) {
                // Sorting makes the lists comparable whatever order the queries return. Duplicates
                // are kept, so a doubled outbox or journal row fails the comparison just as a
                // missing one does.
                const auto ids = [&c](const QString &sql) {
                    QStringList out;
                    for (const QVariantMap &row : c.query(sql))
                        out << row.value(QStringLiteral("v")).toString();
                    out.sort();
                    return out;
                };
                // The order here must match the names bound from check further down. Many elements
                // have the same type, so a swap would still compile.
                return std::tuple{
                    c.queryValue(QStringLiteral("SELECT substr(family_name, 2) FROM families WHERE id = 'f1'")).toInt(),
                    c.queryValue(QStringLiteral("SELECT json_extract(payload_json, '$.family_name') FROM sync_outbox "
                                                "WHERE record_id = 'f1' AND status = 'queued'")).toString(),
                    ids(QStringLiteral("SELECT id AS v FROM family_members")),
                    ids(QStringLiteral("SELECT record_id AS v FROM sync_outbox WHERE table_name = 'family_members'")),
                    ids(QStringLiteral("SELECT record_id AS v FROM audit_logs WHERE affected_table = 'family_members'")),
                    ids(QStringLiteral("SELECT substr(description, 8) AS v FROM family_audit_logs WHERE description LIKE 'member %'")),
                    c.queryValue(QStringLiteral("SELECT count(*) FROM family_audit_logs WHERE description LIKE 'family v%'")).toInt(),
                    ids(QStringLiteral("SELECT id AS v FROM family_card_versions")),
                    ids(QStringLiteral("SELECT record_id AS v FROM sync_outbox WHERE table_name = 'family_card_versions'")),
                    c.queryValue(QStringLiteral("SELECT count(*) FROM family_audit_logs WHERE description = 'card'")).toInt(),
                    c.queryValue(QStringLiteral("PRAGMA integrity_check")).toString()};
            });
            database.close().waitForFinished();
            db::setDocumentsDirectoryOverride({});
            const auto &[stored, queuedName, members, memberOutbox, memberJournal, memberNotes, familyNotes, versions,
                         versionOutbox, cardNotes, integrity] = check;
            QCOMPARE(integrity, QStringLiteral("ok"));
            QVERIFY2(stored == acknowledged || stored == acknowledged + 1,
                     qPrintable(QStringLiteral("stored v%1, acknowledged v%2").arg(stored).arg(acknowledged)));
            // Nothing is pushed in this mode, so the family's row must still be queued and carry
            // the stored name. A missing row gives an empty string and fails here.
            QCOMPARE(queuedName, QStringLiteral("v%1").arg(stored));
            // Adding v0 writes no note and each update writes one, so a family at v17 has exactly
            // 17 notes.
            QCOMPARE(familyNotes, stored);
            QCOMPARE(memberOutbox, members);
            QCOMPARE(memberJournal, members);
            QCOMPARE(memberNotes, members);
            QCOMPARE(versionOutbox, versions);
            QCOMPARE(cardNotes, versions.size());
        }
    }

    void snapshotsAreNeverHalfWritten()
    {
        QTemporaryDir folder;
        QRandomGenerator rng(20241219u);
        const QString snapshots =
            QDir(folder.path()).filePath(QStringLiteral("quick_backups/") + UserScopeController::instance().databaseScope());
        for (int kill = 0; kill < 20; ++kill) {
            (void)runAndKill(QStringLiteral("snapshots"), folder.path(), rng);
            const QStringList finished = QDir(snapshots).entryList({QStringLiteral("*.db")}, QDir::Files);
            QVERIFY(!finished.isEmpty());
            // One above the limit is accepted, which leaves room for a kill after a new snapshot
            // got its name and before an old one was removed.
            QVERIFY(finished.size() <= QuickBackupService::maxSnapshots + 1);
            for (const QString &name : finished)
                QVERIFY2(isSoundDatabase(QDir(snapshots).filePath(name)), qPrintable(name));
        }
        // The next snapshot clears what killed ones left behind and keeps five.
        db::setDocumentsDirectoryOverride(folder.path());
        {
            db::AppDatabase database(db::connect(QStringLiteral("guest")));
            QuickBackupService backups([&database] { return &database; });
            QVERIFY(awaitFuture(backups.createSnapshot(QStringLiteral("after"))).has_value());
            database.close().waitForFinished();
        }
        db::setDocumentsDirectoryOverride({});
        // Without the *.db filter, so unfinished files that a killed child left behind would be
        // counted and then fail the check of the name's ending.
        const QStringList left = QDir(snapshots).entryList(QDir::Files);
        QVERIFY2(left.size() == QuickBackupService::maxSnapshots, qPrintable(left.mid(0, 8).join(", ")));
        for (const QString &name : left)
            QVERIFY2(name.endsWith(QLatin1String(".db")), qPrintable(name));
    }
};

SORVIA_TEST(KillWriterChild)
SORVIA_TEST(KillWriterTest)
#include "test_kill_writer.moc"
