#include "core/services/universal_import_handler.h"
#include "core/services/worker_future.h"
#include "data/local/app_database.h"
#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "features/baptisms/presentation/baptism_ui_fixture.h"
#include "features/baptisms/presentation/pages/baptisms_list_page.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QTest>

#include <stdexcept>

using baptisms::Baptism;

namespace {

// The flow's host as a screen in test mode: no dialogs, snapshot or synchronisation.
struct QuietHost : ImportFlowHost {
    bool isQuietMode() const override { return true; }
    bool isScreenShown() const override { return true; }
    std::optional<QString> activeParishId() override { return QStringLiteral("test_parish"); }
    void openProgressDialog(const QString &, std::shared_ptr<ImportProgress>) override {}
    void closeProgressDialog() override {}
    QFuture<void> takeSnapshot(const QString &) override { return QtFuture::makeReadyFuture(); }
    void startSynchronizeAll() override {}
    void showImportSummary(const QString &, int, int, int) override {}
    void showImportErrorDialog(const QString &, const UserFriendlyDatabaseError &, std::function<void()>) override {}
};

// The page over the register's real store, its list loaded (empty).
struct ImportFixture : SetupFixture {
    UiKitWindow window{1280, 800};
    BaptismsListPage *page = nullptr;

    ImportFixture()
    {
        ParishConfiguration parish = configuration();
        parish.id = QStringLiteral("test_parish");
        parish.name = QStringLiteral("Parafia testowa");
        currentParishProvider(c).selectParish(parish);
        settle();
        page = window.show(new BaptismsListPage(c, nullptr));
        if (!QTest::qWaitFor([&] { return list().state().status == RegisterListStatus::loaded; }, 30000))
            qFatal("the list did not load");
    }
    baptisms::BaptismNotifier &list() { return baptisms::baptismNotifierProvider(c); }
    // The acts stored with an outbox row and an audit row each.
    QList<int> storedCounts()
    {
        return appDatabaseProvider(c)
            .submit([](db::Connection &k) {
                const QVariantMap n =
                    k.query(QStringLiteral("SELECT (SELECT COUNT(*) FROM baptisms) AS acts, (SELECT COUNT(DISTINCT "
                                           "record_id) FROM sync_outbox WHERE table_name = 'baptisms') AS queued, "
                                           "(SELECT COUNT(DISTINCT record_id) FROM audit_logs WHERE affected_table = "
                                           "'baptisms') AS audited"))
                        .value(0);
                return QList<int>{n.value(QStringLiteral("acts")).toInt(), n.value(QStringLiteral("queued")).toInt(),
                                  n.value(QStringLiteral("audited")).toInt()};
            })
            .result();
    }
};

QByteArray fileOf(int n)
{
    QList<Baptism> acts;
    for (int i = 0; i < n; ++i)
        acts << makeBaptism(QStringLiteral("act-%1").arg(i), QStringLiteral("%1/2024").arg(i + 1), QStringLiteral("Jan"),
                            QStringLiteral("Kowalski"), {2024, 1 + i % 12, 1 + i % 28});
    return baptisms::BaptismCsvDataSource::buildCsvString(acts).toUtf8();
}

} // namespace

class BaptismsListImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // While the file is stored batch by batch the open list is not read again after each one:
    // it shows the book as the import leaves it, every act with its outbox and audit rows, also
    // when the reading breaks after a part was stored.
    void theOpenListShowsTheBookAsTheImportLeftIt_data()
    {
        QTest::addColumn<int>("acts");
        QTest::addColumn<int>("partsBeforeBreak"); // -1: the whole file is read
        QTest::addColumn<int>("shown");
        QTest::newRow("whole file of three batches") << 600 << -1 << 600;
        QTest::newRow("reading breaks after the first part") << 600 << 1 << 250;
    }
    void theOpenListShowsTheBookAsTheImportLeftIt()
    {
        QFETCH(int, acts);
        QFETCH(int, partsBeforeBreak);
        QFETCH(int, shown);
        ImportFixture f;
        // The size of the book each delivery shows: the import lets the list go as it ends, so
        // the one delivery may come before or after the import's future is seen finished.
        QList<qsizetype> delivered;
        QObject::connect(&f.list(), &RegisterListNotifierBase::stateChanged, &f.list(),
                         [&] { delivered << f.list().state().items.size(); });
        const QByteArray bytes = fileOf(acts);
        auto stream = [&bytes, partsBeforeBreak](ImportPartSink<Baptism> sink) {
            return onWorker([&bytes, sink, partsBeforeBreak] {
                CsvImportReport report;
                int parts = 0;
                UniversalImportHandler::readCsvInParts<Baptism>(
                    bytes, report,
                    [&](ImportPart<Baptism> part) {
                        if (partsBeforeBreak >= 0 && parts++ == partsBeforeBreak)
                            throw std::runtime_error("odczyt przerwany");
                        return sink(std::move(part));
                    },
                    [](const QString &text, CsvImportReport *part) {
                        return baptisms::BaptismCsvDataSource::parseCsvString(text, QStringLiteral("test_parish"), part);
                    });
            });
        };
        QuietHost host;
        QFuture<void> done = f.page->importParts(host, std::make_shared<CsvImportReport>(), stream);
        QVERIFY(QTest::qWaitFor([&] { return done.isFinished(); }, 60000));
        QVERIFY(QTest::qWaitFor([&] { return f.page->shown().size() == shown; }, 30000));
        QCOMPARE(delivered, (QList<qsizetype>{shown}));
        QCOMPARE(f.storedCounts(), (QList<int>{shown, shown, shown}));
        QCOMPARE(f.page->shown().first().baptismNumber, QStringLiteral("%1/2024").arg(shown));

        // Let go, the list follows the table again.
        awaitFuture(f.list().deleteBaptism(QStringLiteral("act-0")));
        QVERIFY(QTest::qWaitFor([&] { return f.page->shown().size() == shown - 1; }, 30000));
    }
};
SORVIA_TEST(BaptismsListImportTest)
#include "test_baptisms_list_import.moc"
