/*
 * Checks that a pull in several pages stays complete when the table changes between the pages. A
 * pushes 1500 acts, then a slot on B's pull progress edits and deletes some that B has already
 * read and pushes them before B goes on. After one more run on each side, B's live rows must equal
 * the backend's.
 */
#include "computer_fixture.h"
#include "support/registry.h"

#include <QSet>
#include <QTest>

// Computer B pulls a table of 1 500 rows page by page while computer A edits and deletes rows
// of pages B already has, between B's page requests: no row is skipped and none sticks.
class KeyPagingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changesBetweenPagesAreNeitherSkippedNorLost()
    {
        QTemporaryDir documents;
        db::setDocumentsDirectoryOverride(documents.path());
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("paging"));
        const QString parish = uniqueId(QStringLiteral("parish-"));
        {
            // The inner block closes both databases before the directory override is reset and the
            // directory removed.
            Computer a(QStringLiteral("A"), StandinEnv::get().url);
            Computer b(QStringLiteral("B"), StandinEnv::get().url);
            a.signIn(account.email);
            b.signIn(account.email);
            a.write("parish_configurations", parish, {{"name", "Parafia Stronicowa"}, {"parish_id", parish}});
            QStringList ids;
            for (int i = 0; i < 1500; ++i) {
                // Padding to four digits makes text order match number order, so ids[i] is the
                // i-th key; unpadded, "10" would sort before "9".
                const QString id = QStringLiteral("%1-%2").arg(parish).arg(i, 4, 10, QChar('0'));
                a.write("baptisms", id, {{"parish_id", parish}, {"baptism_number", id}, {"notes", "pierwsza"}});
                ids << id;
            }
            QVERIFY(a.sync(120000).success);

            // After each of B's first pages of baptisms, A changes rows of the pages B already has.
            int pagesSeen = 0;
            int changed = 0;
            bool busy = false;
            const auto watch = QObject::connect(&syncStatusProvider(*b.container), &SyncStatusNotifier::pullProgress,
                             [&](const QString &table, int rows) {
                                 // Acts at 500 and 1000 rows. At 1500 the whole table has been
                                 // read and no later page is left to disturb.
                                 if (table != QLatin1String("baptisms") || rows % 500 != 0 || rows >= 1500 || busy)
                                     return;
                                 busy = true;
                                 ++pagesSeen;
                                 for (int k = 0; k < 3; ++k) {
                                     // Stays inside the page just read: at 500 rows this edits ids
                                     // 10 to 12 and deletes 101, at 1000 rows it edits 520 to 522
                                     // and deletes 602.
                                     const QString id = ids[(rows - 500) + 10 * pagesSeen + k];
                                     a.write("baptisms", id, {{"notes", QStringLiteral("zmiana %1").arg(rows)}});
                                 }
                                 a.remove("baptisms", ids[(rows - 500) + 100 + pagesSeen]);
                                 // Pushed before the slot returns, so the backend has changed by
                                 // the time B's pull continues.
                                 await(a.engine().processOutbox(), 30000);
                                 changed += 4;
                                 busy = false;
                             });
            QVERIFY(b.sync(120000).success);
            QObject::disconnect(watch);
            QVERIFY(pagesSeen >= 2);
            QVERIFY(changed > 0);
            // Deletions come with the rows: one more run settles nothing left behind.
            QVERIFY(a.sync().success);
            QVERIFY(b.sync().success);

            StandinSql sql;
            const PgResult rows = sql.exec("SELECT id, notes FROM public.baptisms WHERE parish_id = $1 AND NOT is_deleted",
                                           PgParams{parish.toUtf8()});
            QHash<QString, QString> backend;
            for (int r = 0; r < rows.rows(); ++r)
                backend.insert(rows.text(r, 0), rows.text(r, 1));
            QHash<QString, QString> local;
            for (const auto &row : b.query(QStringLiteral("SELECT id, notes FROM baptisms WHERE is_deleted = 0")))
                local.insert(row.value("id").toString(), row.value("notes").toString());
            // One act is deleted per page seen, so two pages leave 1498.
            QCOMPARE(backend.size(), 1500 - pagesSeen);
            // Compares notes as well as ids, so an edited act still showing "pierwsza" on B fails
            // just like a skipped or leftover one.
            QCOMPARE(local, backend);
        }
        db::setDocumentsDirectoryOverride({});
    }
};

SORVIA_TEST(KeyPagingTest)
#include "test_key_paging.moc"
