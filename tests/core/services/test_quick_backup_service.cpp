/*
 * Runs the snapshot service against a real SQLite database in a temporary documents folder and
 * judges it by the files it leaves, the rows in them and its log lines. The service gets the
 * database through a callback and, where the order of names matters, a clock that moves on one
 * second per call, so that names sort by age. Each snapshot is awaited before the next step. The
 * current user scope is shared by the whole process, so it is put back after every test.
 */
#include "backup_test_support.h"
#include "core/services/quick_backup_service.h"
#include "data/local/user_scope_controller.h"
#include "support/await_future.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

namespace {
// Counts with plain SQLite calls, so the copy is not judged by the code that wrote it. Gives -1
// when the file cannot be opened or the table cannot be read, which keeps a failure apart from an
// empty table. The table name goes into the SQL as it stands: pass fixed names only.
qint64 rowsInFile(const QString &path, const QString &table)
{
    sqlite3 *handle = nullptr;
    qint64 count = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = ("SELECT COUNT(*) FROM " + table).toUtf8();
        if (sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int64(stmt, 0);
        // Finalizing a null statement does nothing, so a failed prepare needs no branch of its
        // own.
        sqlite3_finalize(stmt);
    }
    // Stands outside the branch because a failed open usually leaves a handle that has to be
    // closed too.
    sqlite3_close_v2(handle);
    return count;
}

QStringList filesIn(const QString &folder)
{
    // QDir::Files leaves folders out, so sub.db does not appear in these lists. Sorting by name
    // puts the oldest snapshot first.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}
} // namespace

class QuickBackupServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Also runs after a test that failed half way, so a signed-in scope does not leak into the
    // next test.
    void cleanup() { UserScopeController::instance().updateUserId(std::nullopt); }

    void fileName()
    {
        const QDateTime t(QDate(2025, 3, 1), QTime(14, 5, 9, 123));
        QCOMPARE(QuickBackupService::snapshotFileName(t, "pre_sync"), QString("sorvia_2025-03-01T14-05-09.123_pre_sync.db"));
        // Both dots and the slash become underscores, which with the separator makes four before
        // the x.
        QCOMPARE(QuickBackupService::snapshotFileName(t, "../x"), QString("sorvia_2025-03-01T14-05-09.123____x.db"));
    }

    void keepsFiveNewestPerScope()
    {
        TestDatabase database("guest");
        putRow(*database, "parishes", {{"id", "p1"}});
        const QString folder = QDir(database.documents.path()).filePath("quick_backups/guest");
        // A folder with the ending of a database: the cleanup has to tell it from a file.
        QVERIFY(QDir().mkpath(folder + "/sub.db"));
        QFile(folder + "/notes.txt").open(QIODevice::WriteOnly);
        // Sorts before every name that begins with "sorvia_", so the cleanup takes it for the
        // oldest snapshot.
        QFile(folder + "/a_hand_placed.db").open(QIODevice::WriteOnly);

        QDateTime clock(QDate(2025, 3, 1), QTime(10, 0));
        // Assigning inside the lambda moves the shared clock on, so no two snapshots get the same
        // name.
        QuickBackupService service([&] { return database.database.get(); }, [&] { return clock = clock.addSecs(1); });
        LogCapture log;
        QStringList made;
        for (int i = 0; i < 6; ++i) {
            const auto path = awaitFuture(service.createSnapshot("pre_import"));
            QVERIFY(path);
            made << QFileInfo(*path).fileName();
        }
        // Six snapshots and a hand-placed file: the two names that sort first are gone.
        QCOMPARE(filesIn(folder), QStringList{"notes.txt"} + made.mid(1));
        QVERIFY(QDir(folder + "/sub.db").exists());
        QVERIFY(log.lines().contains(R"({"quick_backup":"cleanup","deleted":")" + folder + R"(/a_hand_placed.db"})"));
        QVERIFY(log.lines().contains(R"({"quick_backup":"ok","path":")" + folder + "/" + made.last() + R"("})"));

        // The copy holds what is still in the write-ahead log, not only the main file.
        QVERIFY(QFile::exists(database.filePath() + "-wal"));
        QCOMPARE(rowsInFile(folder + "/" + made.last(), "parishes"), 1);
    }

    // Sync runs with nothing written in between make no new snapshot, so sign-ins never rotate
    // the older ones out; a write, a change of a row or another label makes one again.
    void preSyncSnapshotOnlyAfterAWrite()
    {
        TestDatabase database("guest");
        putRow(*database, "parishes", {{"id", "p1"}});
        const QString folder = QDir(database.documents.path()).filePath("quick_backups/guest");
        QDateTime clock(QDate(2025, 3, 1), QTime(10, 0));
        QuickBackupService service([&] { return database.database.get(); }, [&] { return clock = clock.addSecs(1); });
        QVERIFY(awaitFuture(service.createSnapshot("pre_import")));
        // Nothing was written since the snapshot before, yet this label makes one: the check for
        // changes concerns pre_sync.
        QVERIFY(awaitFuture(service.createSnapshot("data_fix")));
        // The newest snapshot already holds all: no run makes another.
        LogCapture log;
        for (int run = 0; run < 3; ++run)
            QCOMPARE(awaitFuture(service.createSnapshot("pre_sync")), std::nullopt);
        QVERIFY(log.contains(R"({"quick_backup":"skip","reason":"unchanged"})"));
        QCOMPARE(filesIn(folder).size(), 2);
        // The synchronisation's own bookkeeping is no change of the records.
        database->run([](db::Connection &c) {
            c.execute(QStringLiteral("INSERT INTO sync_timestamps (table_name, last_sync) VALUES ('parishes', 5)"));
        });
        QCOMPARE(awaitFuture(service.createSnapshot("pre_sync")), std::nullopt);

        putRow(*database, "parishes", {{"id", "p2"}});
        QVERIFY(awaitFuture(service.createSnapshot("pre_sync")));
        QCOMPARE(awaitFuture(service.createSnapshot("pre_sync")), std::nullopt);
        // The number of rows stays the same here, so counting rows would not be enough to notice
        // this change.
        database->run([](db::Connection &c) { c.execute(QStringLiteral("UPDATE parishes SET updated_at = 99 WHERE id = 'p2'")); });
        QVERIFY(awaitFuture(service.createSnapshot("pre_sync")));
        // A deletion leaves no row with a newer time behind, and still has to count as a change.
        database->run([](db::Connection &c) { c.execute(QStringLiteral("DELETE FROM parishes WHERE id = 'p1'")); });
        QVERIFY(awaitFuture(service.createSnapshot("pre_sync")));
        // Other labels keep their rule: always a snapshot.
        QVERIFY(awaitFuture(service.createSnapshot("pre_import")));
        // Six were made: two at the start, three for pre_sync and the last pre_import. The limit
        // of five removed the oldest.
        QCOMPARE(filesIn(folder).size(), 5);
    }

    void scopesKeepTheirOwnSnapshots()
    {
        TestDatabase guest("guest");
        putRow(*guest, "parishes", {{"id", "p1"}});
        QuickBackupService guestService([&] { return guest.database.get(); });
        QVERIFY(awaitFuture(guestService.createSnapshot("pre_import")));

        // A signed-in user whose database file does not exist yet: no snapshot, no folder.
        UserScopeController::instance().updateUserId("u 1");
        db::AppDatabase user(db::connect());
        QuickBackupService userService([&] { return &user; });
        LogCapture log;
        QCOMPARE(awaitFuture(userService.createSnapshot("pre_sync")), std::nullopt);
        QVERIFY(log.contains(R"({"quick_backup":"skip","reason":"db_not_found"})"));
        const QString root = QDir(guest.documents.path()).filePath("quick_backups");
        QVERIFY(!QDir(root + "/user_u_1").exists());

        // The first write creates the user's database file, so from here on there is something to
        // copy.
        putRow(user, "parishes", {{"id", "p2"}});
        QVERIFY(awaitFuture(userService.createSnapshot("data_fix")));
        QCOMPARE(filesIn(root + "/user_u_1").size(), 1);
        // The user's snapshot went to its own folder and left the guest's count alone.
        QCOMPARE(filesIn(root + "/guest").size(), 1);
        // Waits for the close while the temporary documents folder still exists; guest, declared
        // first, is destroyed last.
        user.close().waitForFinished();
    }
};

SORVIA_TEST(QuickBackupServiceTest)
#include "test_quick_backup_service.moc"
