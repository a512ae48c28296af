/*
 * Checks the mass schedule page on two levels. The tile texts are pure functions of a row, so they
 * are fed rows built in memory and need no database. The page test fills a fixture database, lets
 * the page load it, then switches off and deletes rows through the page, comparing both the page's
 * model and the stored flags after each step. Those steps build on each other: each one shortens
 * the list that the next one starts from.
 */
#include "kit/widgets/liquid_hover_expand_button.h"
#include "data/local/app_database.h"
#include "data/local/tables/mass_schedules.h"
#include "features/intentions/presentation/pages/masses_list_page.h"
#include "intention_parish.h"
#include "support/registry.h"

#include <QListView>
#include <QMenu>
#include <QTest>

using namespace intentions;

namespace {

const QString pageParish = QStringLiteral("test-parish-id"); // the page's parish under the test flag

// Builds a row in memory only. Every row starts on 1 January 2024, which the expected subtitles
// rely on, and validTo stays unset unless a date is passed.
db::MassSchedule row(const QString &days, std::optional<QDate> to = std::nullopt)
{
    db::MassSchedule r;
    r.time = QStringLiteral("07:00");
    r.daysOfWeek = days;
    r.validFrom = db::DateTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    if (to)
        r.validTo = db::DateTime(QDateTime(*to, QTime(0, 0)));
    return r;
}

// Snapshot of the stored flags of one schedule plus its number of outbox entries. QVariant keeps
// an SQL NULL apart from 0, which the deletedAt check needs.
struct ScheduleRow {
    QVariant isEnabled, isDeleted, isSynced, deletedAt, revision;
    qint64 outbox = 0;
};

} // namespace

class TestMassesListPage : public QObject {
    Q_OBJECT
private slots:
    void tileTexts_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("title");
        QTest::newRow("Monday, Wednesday, Friday") << "[0,2,4]" << "07:00  •  Pn, Śr, Pt";
        // Days count from Monday as 0, so the highest is 6. Both 7s are lowered to 6 and merge
        // into one Nd, and 1 (Wt) is listed before it although it was stored last.
        QTest::newRow("clamped and without doubles") << "[7,7,1]" << "07:00  •  Wt, Nd";
        // The lower end is clamped too: -3 becomes 0, shown as Pn.
        QTest::newRow("below zero") << "[-3,6]" << "07:00  •  Pn, Nd";
        QTest::newRow("not JSON is shown as stored") << "pon-pt" << "07:00  •  pon-pt";
        QTest::newRow("not an array") << "{\"a\":1}" << "07:00  •  {\"a\":1}";
    }
    void tileTexts()
    {
        QFETCH(QString, days);
        QFETCH(QString, title);
        QCOMPARE(MassScheduleTilesModel::title(row(days)), title);
    }

    void subtitleShowsTheEndOnlyWhenThereIsOne()
    {
        QCOMPARE(MassScheduleTilesModel::subtitle(row("[0]")), QStringLiteral("Od 1 sty 2024"));
        QCOMPARE(MassScheduleTilesModel::subtitle(row("[0]", QDate(2024, 10, 31))), QStringLiteral("Od 1 sty 2024  do 31 paź 2024"));
    }

    void listsEnabledRowsAndMarksSwitchOffAndDeleteForTheSync()
    {
        IntentionParish f;
        // Rows start with is_synced at 1, so a 0 read later proves that the page's action cleared
        // it.
        auto insert = [&](const QString &id, const QString &parish, bool enabled, const QString &time) {
            f.insertRow(QStringLiteral("mass_schedules"),
                        {{"id", id}, {"parish_id", parish}, {"time", time}, {"days_of_week", "[6]"},
                         {"valid_from", QDateTime(QDate(2024, 1, 1), QTime(0, 0))}, {"is_enabled", enabled}, {"is_synced", 1}});
        };
        insert("a", pageParish, true, "07:00");
        insert("b", pageParish, true, "10:00");
        insert("c", pageParish, true, "12:00");
        // This row and the next must stay out of the list: one is disabled, the other belongs to
        // another parish.
        insert("off", pageParish, false, "18:00");
        insert("other", QStringLiteral("another-parish"), true, "09:00");
        auto *page = new MassesListPage(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page));
        // The rows arrive asynchronously, so wait for the list view before reading the model
        // without a retry below.
        QTRY_COMPARE(page->shownView(), QStringLiteral("list"));
        auto ids = [&] {
            QStringList out;
            for (const auto &r : page->model()->rows())
                out << r.id;
            return out;
        };
        QCOMPARE(ids(), (QStringList{"a", "b", "c"}));
        QVERIFY(page->addButton()->hasAction());
        QMenu *menu = page->menuFor("a");
        QStringList entries;
        for (QAction *a : menu->actions())
            entries << a->text();
        QCOMPARE(entries, (QStringList{"Edytuj", "Wyłącz", "Usuń"}));
        // The menu is handed over to the caller, so it is deleted here.
        delete menu;

        // Reads the table directly, because a switched-off or deleted row is gone from the page's
        // model but must still exist in storage.
        auto read = [&](const QString &id) {
            return f.database().run([&](db::Connection &c) {
                ScheduleRow r;
                const auto rows = c.query(QStringLiteral("SELECT is_enabled, is_deleted, is_synced, deleted_at, revision FROM "
                                                         "mass_schedules WHERE id = ?"),
                                          {id});
                if (!rows.isEmpty()) {
                    r.isEnabled = rows[0].value("is_enabled");
                    r.isDeleted = rows[0].value("is_deleted");
                    r.isSynced = rows[0].value("is_synced");
                    r.deletedAt = rows[0].value("deleted_at");
                    r.revision = rows[0].value("revision");
                }
                // COUNT(*) yields one row even when nothing matches, so taking element 0 holds for
                // an empty outbox.
                r.outbox = c.query(QStringLiteral("SELECT COUNT(*) AS n FROM sync_outbox WHERE table_name = 'mass_schedules' AND "
                                                  "record_id = ?"),
                                   {id})[0]
                               .value("n")
                               .toLongLong();
                return r;
            });
        };
        // Taken before the action, since the revision is checked as a step of one and not as a
        // fixed number.
        const ScheduleRow before = read("a");
        awaitFuture(page->switchOff("a"));
        // The write is finished here, but the list may refresh a little later, hence the retry.
        QTRY_COMPARE(ids(), (QStringList{"b", "c"}));
        const ScheduleRow off = read("a");
        QCOMPARE(off.isEnabled.toInt(), 0);
        QCOMPARE(off.isSynced.toInt(), 0);
        QCOMPARE(off.revision.toInt(), before.revision.toInt() + 1);
        QCOMPARE(off.outbox, 1);

        awaitFuture(page->deleteMass("b"));
        QTRY_COMPARE(ids(), QStringList{"c"});
        const ScheduleRow gone = read("b");
        // Deleting keeps the row: it is flagged, stamped with a time and queued once for the sync.
        QCOMPARE(gone.isDeleted.toInt(), 1);
        QCOMPARE(gone.isSynced.toInt(), 0);
        QVERIFY(!gone.deletedAt.isNull());
        QCOMPARE(gone.outbox, 1);

        // This removes the last listed row. The disabled row and the other parish's row are still
        // in the table, yet the page has to show its empty view.
        awaitFuture(page->deleteMass("c"));
        QTRY_COMPARE(page->shownView(), QStringLiteral("empty"));
    }
};

SORVIA_TEST(TestMassesListPage)
#include "test_masses_list_page.moc"
