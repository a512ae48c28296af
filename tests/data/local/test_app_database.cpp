/*
 * Checks how a database file is located, created, opened, written through the worker thread and
 * switched between user scopes, on SQLite files in temporary folders. Many tests build a
 * TestDatabase and pass lambdas to run or submit, which receive a Connection on the worker. The
 * first such lambda opens the file, not the constructor, so a test can plant its own file in
 * between. The Documents folder override and the UserScopeController instance are shared by the
 * whole process, so a test that sets either one puts it back at its end.
 */
#include "data/local/user_scope_controller.h"
#include "data/local/schema.h"
#include "database_fixture.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

using namespace db;

namespace {

// Sorting by rowid gives creation order, so callers compare the order as well as the names. The
// LIKE filter drops SQLite's own entries, such as the automatic indexes behind primary keys.
QStringList names(Connection &c, const QString &type)
{
    QStringList out;
    for (const auto &row : c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE "
                                                  "'sqlite_%' ORDER BY rowid"),
                                   {type}))
        out << row.value(QStringLiteral("name")).toString();
    return out;
}

// Prepares a database file by hand before the layer opens it.
void prepareFile(const QString &path, const QStringList &statements)
{
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3 *handle = nullptr;
    QVERIFY(sqlite3_open(path.toUtf8().constData(), &handle) == SQLITE_OK);
    for (const auto &sql : statements)
        QVERIFY2(sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK,
                 qPrintable(sql));
    sqlite3_close(handle);
}

// The id is left unset and filled in at the insert, so this one companion can go into the same
// database more than once.
const ParishesCompanion someParish = ParishesCompanion::insert(QStringLiteral("Parafia"), QStringLiteral("-"),
                                                               QStringLiteral("-"));

} // namespace

class AppDatabaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newFileHasTheWholeSchema()
    {
        TestDatabase t;
        t->run([&](Connection &c) {
            QCOMPARE(c.queryValue(QStringLiteral("PRAGMA user_version")).toInt(), 63);
            QStringList expectedTables;
            for (const TableDef *def : schemaTables())
                expectedTables << QString::fromLatin1(def->sqlName);
            QCOMPARE(expectedTables.size(), 30);
            // Besides the typed tables, the pull's store of rows kept back for a later pull.
            // and the journal of file imports.
            expectedTables << QStringLiteral("sync_pull_conflicts") << QStringLiteral("import_runs")
                           << QStringLiteral("import_run_rows");
            // 30 typed tables and 3 others make 33, compared in creation order; a table made at a
            // different point fails here too.
            QCOMPARE(names(c, QStringLiteral("table")), expectedTables);
            QStringList expectedIndexes;
            for (const IndexDef &index : creationIndexes())
                expectedIndexes << QString::fromLatin1(index.name);
            QCOMPARE(expectedIndexes.size(), 20);
            expectedIndexes << QStringLiteral("idx_import_runs_table") << QStringLiteral("idx_import_run_rows_run");
            QCOMPARE(names(c, QStringLiteral("index")), expectedIndexes);
            // The journal mode is kept in the file, whereas the settings below belong to one
            // connection and have to be applied at every opening.
            QCOMPARE(c.queryValue(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
            QCOMPARE(c.queryValue(QStringLiteral("PRAGMA busy_timeout")).toInt(), 15000);
            QCOMPARE(c.queryValue(QStringLiteral("PRAGMA synchronous")).toInt(), 1);
            QCOMPARE(c.queryValue(QStringLiteral("PRAGMA wal_autocheckpoint")).toInt(), 1000);
            QCOMPARE(c.queryValue(QStringLiteral("PRAGMA cache_size")).toInt(), -64000);
            QCOMPARE(c.queryValue(QStringLiteral("PRAGMA temp_store")).toInt(), 2);
            QCOMPARE(c.queryValue(QStringLiteral("PRAGMA foreign_keys")).toInt(), 0);
        });
        QVERIFY(QFile::exists(t.filePath()));
        // The accessors follow the same order.
        QCOMPARE(t->allTables().size(), 30);
        for (int i = 0; i < 30; ++i)
            QCOMPARE(t->allTables()[i]->tableName(), QString::fromLatin1(schemaTables()[i]->sqlName));
        // Comparing addresses shows that the lookup by name hands out the same table object as the
        // typed accessor, not a copy.
        QCOMPARE(t->tableByName(u"funerals"), &t->funerals());
    }

    void indexStatementsAreExact_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("sql");
        // The WHERE clause limits the uniqueness: 1/2024 can occur once among a parish's rows that
        // aren't deleted, while blank numbers and deleted rows may repeat.
        QTest::newRow("unique act number") << 0
                                           << "CREATE UNIQUE INDEX IF NOT EXISTS idx_baptisms_parish_number_unique ON "
                                              "baptisms (parish_id, baptism_number) WHERE baptism_number != '' AND "
                                              "is_deleted = 0";
        // The number is a position in creationIndexes(), so an index added ahead of this one would
        // move 16 to 17.
        QTest::newRow("plain") << 16
                               << "CREATE INDEX IF NOT EXISTS idx_intentions_parish_date ON intentions (parish_id, "
                                  "intention_date)";
    }
    void indexStatementsAreExact()
    {
        QFETCH(int, index);
        QFETCH(QString, sql);
        QCOMPARE(creationIndexes()[index].createSql(), sql);
    }

    void scopeFoldersAreSafe_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("folder");
        QTest::newRow("guest") << "guest"
                               << "guest";
        QTest::newRow("user") << UserScopeController::scopeForUserId(QStringLiteral("a.b c/d@e")) << "user_a_b_c_d_e";
        // Two dots and a slash become three underscores, which leaves one plain folder name under
        // databases instead of a step up the tree.
        QTest::newRow("traversal") << "../x"
                                   << "___x";
    }
    void scopeFoldersAreSafe()
    {
        QFETCH(QString, scope);
        QFETCH(QString, folder);
        QTemporaryDir documents;
        setDocumentsDirectoryOverride(documents.path());
        const QString path = getDatabasePath(scope);
        // Cleared ahead of the checks, since a failed QCOMPARE returns at once and would leave the
        // override to later tests.
        setDocumentsDirectoryOverride({});
        QCOMPARE(path, QDir(documents.path()).filePath(QStringLiteral("databases/%1/sorvia.sqlite").arg(folder)));
        // Asking for the path has a side effect: it makes the scope's folder, but not the database
        // file.
        QVERIFY(QDir(QFileInfo(path).absolutePath()).exists());
        QVERIFY(!QFile::exists(path));
    }

    void versionZeroWithTablesCountsAsNew()
    {
        TestDatabase t;
        // This has to come before the first run, which opens the file.
        prepareFile(t.filePath(), {QStringLiteral("CREATE TABLE baptisms (legacy TEXT)"),
                                   QStringLiteral("INSERT INTO baptisms VALUES ('kept')")});
        t->run([](Connection &c) {
            QCOMPARE(c.queryValue(QStringLiteral("PRAGMA user_version")).toInt(), 63);
            // The 33 include the old baptisms table; creation left it and its row alone and added
            // the other 32.
            QCOMPARE(names(c, QStringLiteral("table")).size(), 33);
            QCOMPARE(c.queryValue(QStringLiteral("SELECT legacy FROM baptisms")).toString(), QStringLiteral("kept"));
            // The unique index over columns that table lacks could not be made.
            QVERIFY(!names(c, QStringLiteral("index")).contains(QStringLiteral("idx_baptisms_parish_number_unique")));
        });
    }

    void newerFileIsOnlyMarkedCurrent()
    {
        LogCapture log;
        TestDatabase t;
        prepareFile(t.filePath(), {QStringLiteral("CREATE TABLE other (x)"), QStringLiteral("PRAGMA user_version = 99")});
        t->run([](Connection &c) {
            // 99 is above 63, so no table is created and the stored number is just set back to 63.
            QCOMPARE(c.queryValue(QStringLiteral("PRAGMA user_version")).toInt(), 63);
            QCOMPARE(names(c, QStringLiteral("table")), QStringList{QStringLiteral("other")});
        });
        QVERIFY(log.lines().contains(QStringLiteral("DATABASE MIGRATION: Upgrading from v99 to v63")));
    }

    void openingFailureFailsEveryStatement()
    {
        QTemporaryDir documents;
        // A file where the Documents folder should be: the scope folder cannot be made.
        const QString blocker = QDir(documents.path()).filePath(QStringLiteral("blocked"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        setDocumentsDirectoryOverride(blocker);
        AppDatabase database(db::connect(QStringLiteral("guest")));
        // Neither connect nor the constructor throws; the error comes with the first statement and
        // again with the second. SELECT 1 needs no table, which leaves the opening as the cause.
        for (int i = 0; i < 2; ++i)
            QVERIFY_THROWS_EXCEPTION(DatabaseOpenException, database.run([](Connection &c) { c.execute("SELECT 1"); }));
        database.close().waitForFinished();
        setDocumentsDirectoryOverride({});
    }

    // run waits for its lambda and returns the result, while submit returns a future. A nested run
    // can't wait in the queue, because the worker would then be waiting for itself.
    void workRunsOnTheWorkerAndReportsErrors()
    {
        TestDatabase t;
        QThread *worker = t->run([](Connection &) { return QThread::currentThread(); });
        QVERIFY(worker != QThread::currentThread());
        QFuture<qint64> count = t->submit([&](Connection &c) { return c.count(t->parishes()); });
        QCOMPARE(count.result(), 0);
        // The exception travels in the future and is rethrown on this thread by waitForFinished.
        QFuture<void> broken = t->submit([](Connection &c) { c.execute(QStringLiteral("SELECT * FROM nowhere")); });
        QVERIFY_THROWS_EXCEPTION(SqliteException, broken.waitForFinished());
        // Nested work runs at once on the worker.
        QCOMPARE(t->run([&](Connection &) { return t->run([](Connection &) { return 7; }); }), 7);
        // The fixture's destructor closes once more after this, so close() has to allow a second
        // call. Work given to a closed database is an error and doesn't reopen it.
        t->close().waitForFinished();
        QVERIFY_THROWS_EXCEPTION(DatabaseException, t->run([](Connection &) {}));
    }

    // The outer insert makes 1 row and the inner one 2; the inner throw rolls back to its
    // savepoint, so 1 is left and the outer transaction can still commit.
    void transactionsNestThroughSavepoints()
    {
        TestDatabase t;
        t->run([&](Connection &c) {
            c.transaction([&] {
                c.insert(t->parishes(), someParish);
                try {
                    c.transaction([&] {
                        c.insert(t->parishes(), someParish);
                        throw std::runtime_error("inner");
                    });
                } catch (const std::runtime_error &) {
                }
                QCOMPARE(c.count(t->parishes()), 1);
            });
            QCOMPARE(c.count(t->parishes()), 1);
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, c.transaction([&] {
                c.insert(t->parishes(), someParish);
                throw std::runtime_error("outer");
            }));
            QCOMPARE(c.count(t->parishes()), 1);
            // The depth has to return to 0 on the throwing path as well, or the next transaction
            // would count as a nested one.
            QCOMPARE(c.transactionDepth(), 0);
        });
    }

    void changeSignalsFollowCommits()
    {
        TestDatabase t;
        QSignalSpy all(&*t, &AppDatabase::tablesChanged);
        QSignalSpy parishes(t->changes(u"parishes"), &TableChanges::changed);
        QSignalSpy priests(t->changes(u"priests"), &TableChanges::changed);
        // Opening the file (creation) is not a data change.
        t->run([](Connection &c) { c.execute(QStringLiteral("SELECT 1")); });
        // Signals about the worker's writes arrive through this thread's event loop, so waiting
        // ones must be let in before a count of 0 means anything.
        QCoreApplication::processEvents();
        QCOMPARE(all.count(), 0);

        t->run([&](Connection &c) { c.insert(t->parishes(), someParish); });
        QTRY_COMPARE(parishes.count(), 1);
        QCOMPARE(all.first().first().toStringList(), QStringList{QStringLiteral("parishes")});
        QCOMPARE(priests.count(), 0);

        // A rolled-back transaction changes nothing and says nothing.
        t->run([&](Connection &c) {
            try {
                c.transaction([&] {
                    c.insert(t->parishes(), someParish);
                    throw std::runtime_error("stop");
                });
            } catch (const std::runtime_error &) {
            }
        });
        // An update that matches no row changes nothing either; a raw statement does.
        t->run([&](Connection &c) {
            PriestsCompanion change;
            change.title = QStringLiteral("ks.");
            QCOMPARE(c.updateById(t->priests(), change, QStringLiteral("none")), 0);
            c.execute(QStringLiteral("DELETE FROM parishes"));
        });
        // The count goes from 1 to 2 through the DELETE; the rollback and the update without a
        // match add nothing.
        QTRY_COMPARE(parishes.count(), 2);
        QCOMPARE(priests.count(), 0);
    }

    void providerMakesOneDatabasePerScope()
    {
        LogCapture log;
        QTemporaryDir documents;
        setDocumentsDirectoryOverride(documents.path());
        auto &scope = UserScopeController::instance();
        scope.updateUserId(QStringLiteral("A"));
        {
            // The inner block ends the container's life before the log is counted and while the
            // folder override still stands.
            ProviderContainer container;
            AppDatabase &first = appDatabaseProvider(container);
            QCOMPARE(&appDatabaseProvider(container), &first);
            QCOMPARE(first.scope(), QStringLiteral("user_A"));
            first.run([&](Connection &c) { c.insert(first.parishes(), someParish); });

            scope.updateUserId(std::nullopt);
            // A change of user drops the former scope's database, so the reference first isn't
            // used past this point.
            QVERIFY(!container.exists(appDatabaseProvider));
            AppDatabase &guest = appDatabaseProvider(container);
            QCOMPARE(guest.scope(), QStringLiteral("guest"));
            QCOMPARE(guest.run([&](Connection &c) { return c.count(guest.parishes()); }), 0);

            scope.updateUserId(QStringLiteral("A"));
            AppDatabase &again = appDatabaseProvider(container);
            QCOMPARE(again.scope(), QStringLiteral("user_A"));
            // The row comes from user A's file, which outlived the disposal of the database
            // object; the guest's file had none.
            QCOMPARE(again.run([&](Connection &c) { return c.count(again.parishes()); }), 1);
        }
        scope.updateUserId(std::nullopt);
        setDocumentsDirectoryOverride({});
        QCOMPARE(log.lines().filter(QStringLiteral("[DB] AppDatabase initializing for scope: ")),
                 (QStringList{QStringLiteral("[DB] AppDatabase initializing for scope: user_A"),
                              QStringLiteral("[DB] AppDatabase initializing for scope: guest"),
                              QStringLiteral("[DB] AppDatabase initializing for scope: user_A")}));
        // Two disposals come from the changes of user and the third from the end of the container,
        // one for each initialization.
        QCOMPARE(log.lines().filter(QStringLiteral("[DB] AppDatabase disposing for scope: ")).size(), 3);
    }
};

SORVIA_TEST(AppDatabaseTest)
#include "test_app_database.moc"
