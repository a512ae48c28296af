#include "core/services/universal_import_handler.h"
#include "core/sync/async_task.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QTest>

namespace {
struct Stats {
    int created = 0;
    int updated = 0;
    int failed = 0;
    Stats operator+(const Stats &o) const { return {created + o.created, updated + o.updated, failed + o.failed}; }
};

using async::ready;

template <typename T>
QFuture<T> failing(const QString &message)
{
    QPromise<T> p;
    p.start();
    p.setException(std::make_exception_ptr(std::runtime_error(message.toStdString())));
    p.finish();
    return p.future();
}

class FakeHost : public ImportFlowHost {
public:
    bool quiet = false;
    bool shown = true;
    std::optional<QString> parish = QStringLiteral("parafia-1");
    QStringList events;
    QList<ImportProgressState> progress;
    std::optional<UserFriendlyDatabaseError> error;

    bool isQuietMode() const override { return quiet; }
    bool isScreenShown() const override { return shown; }
    std::optional<QString> activeParishId() override { return parish; }
    void openProgressDialog(const QString &label, std::shared_ptr<ImportProgress> p) override
    {
        events << "open:" + label;
        progress << p->state();
        QObject::connect(p.get(), &ImportProgress::changed, [this](const ImportProgressState &s) { progress << s; });
    }
    void closeProgressDialog() override { events << "close"; }
    QFuture<void> takeSnapshot(const QString &label) override
    {
        events << "snapshot:" + label;
        QPromise<void> p;
        p.start();
        p.finish();
        return p.future();
    }
    void startSynchronizeAll() override { events << "sync"; }
    void showImportSummary(const QString &label, int c, int u, int f) override
    {
        events << QStringLiteral("summary:%1:%2/%3/%4").arg(label).arg(c).arg(u).arg(f);
    }
    void showImportErrorDialog(const QString &label, const UserFriendlyDatabaseError &e, std::function<void()>) override
    {
        events << "error:" + label;
        error = e;
    }
};

QList<int> items(int n)
{
    QList<int> out;
    for (int i = 0; i < n; ++i)
        out << i;
    return out;
}
} // namespace

class UniversalImportHandlerTest : public QObject {
    Q_OBJECT
    QList<QList<QString>> stored;
    QList<QString> afterImport;

    ImportCallbacks<int, QString, Stats> callbacks(int count, int failOnBatch = -1, const QString &failure = {})
    {
        ImportCallbacks<int, QString, Stats> cb;
        cb.pickAndRead = [count] { return ready(items(count)); };
        cb.templateDownload = [] {};
        cb.toRecord = [](const int &item, const QString &parish) { return parish + "/" + QString::number(item); };
        cb.storeBatch = [this, failOnBatch, failure](const QList<QString> &records) {
            if (stored.size() + 1 == failOnBatch)
                return failing<Stats>(failure);
            stored << records;
            return ready(Stats{int(records.size()) - 1, 1, 0});
        };
        cb.onAfterImport = [this](const QList<QString> &all) { afterImport = all; };
        return cb;
    }

private Q_SLOTS:
    void init()
    {
        stored.clear();
        afterImport.clear();
    }

    void twoBatchesWithProgressSummaryAndSync()
    {
        FakeHost host;
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("chrztów"), callbacks(251)));
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(0).size(), 250);
        QCOMPARE(stored.at(1).size(), 1);
        QCOMPARE(stored.at(1).first(), QStringLiteral("parafia-1/250"));
        QCOMPARE(host.progress,
                 (QList<ImportProgressState>{{0, 251, std::nullopt},
                                             {250, 251, std::nullopt},
                                             {251, 251, std::nullopt},
                                             {251, 251, QStringLiteral("Trwa synchronizacja chmurowa...")}}));
        // Summary counts are the sums of the batches.
        QCOMPARE(host.events, (QStringList{"open:chrztów", "snapshot:pre_import", "sync", "close",
                                           "summary:chrztów:249/2/0"}));
        QCOMPARE(afterImport.size(), 251);
    }

    void failureInTheSecondBatchKeepsTheFirst()
    {
        FakeHost host;
        awaitFuture(UniversalImportHandler::importData(
            host, QStringLiteral("chrztów"),
            callbacks(600, 2, QStringLiteral("UNIQUE constraint failed: baptisms.baptism_number"))));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().size(), 250);
        QCOMPARE(host.events, (QStringList{"open:chrztów", "snapshot:pre_import", "close", "error:chrztów"}));
        QVERIFY(host.error);
        QCOMPARE(host.error->title, QStringLiteral("Wykryto powtórzony numer wpisu"));
        QVERIFY(host.error->message.contains(QStringLiteral("\"chrztów\"")));
        // The stored batch is offered for undo like a finished import.
        QCOMPARE(afterImport.size(), 250);
    }

    // With the file's report the end accounts for every data row: stored, refused with its
    // line, skipped; and the refused lines go to the dialog.
    void theOutcomeAccountsForEveryRow()
    {
        FakeHost host;
        auto cb = callbacks(3);
        cb.report = std::make_shared<CsvImportReport>();
        cb.report->encoding = QStringLiteral("Windows-1250");
        cb.report->dataRows = 5;
        cb.report->skippedEmpty = 1;
        cb.report->refuse(4, QStringLiteral("Nieprawidłowy format daty"));
        cb.report->itemLines = {2, 3, 6};
        // The store leaves one of the three alone (a record deleted here).
        cb.storeBatch = [](const QList<QString> &) { return ready(Stats{1, 1, 0}); };
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("chrzty"), cb));
        QCOMPARE(host.events.mid(host.events.size() - 2),
                 (QStringList{"summary:chrzty:1/1/0", "error:chrzty"}));
        QVERIFY(host.error);
        QCOMPARE(host.error->title, QStringLiteral("Nie wszystkie wiersze zostały zaimportowane"));
        QVERIFY2(host.error->message.contains(QStringLiteral("nowe 1, zaktualizowane 1, pominięte 2, odrzucone 1, "
                                                             "błędy zapisu 0 (wierszy w pliku: 5)")),
                 qPrintable(host.error->message));
        QVERIFY(host.error->message.contains(QStringLiteral("Kodowanie pliku: Windows-1250")));
        QCOMPARE(host.error->suggestions, QStringList{QStringLiteral("Wiersz 4: Nieprawidłowy format daty")});
    }

    void aRecordThatCannotBeMadeEndsTheImport()
    {
        FakeHost host;
        auto cb = callbacks(3);
        cb.toRecord = [](const int &item, const QString &) -> QString {
            if (item == 2)
                throw std::runtime_error("Brak wymaganej daty w kolumnie \"Data Chrztu\".");
            return QString::number(item);
        };
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("chrztów"), cb));
        QVERIFY(stored.isEmpty());
        QCOMPARE(host.error->title, QStringLiteral("Niejednolity format daty w pliku"));
    }

    void withoutParishNothingIsStored()
    {
        FakeHost host;
        host.parish.reset();
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("rodzin"), callbacks(5)));
        QVERIFY(stored.isEmpty());
        QCOMPARE(host.events, QStringList{"error:rodzin"});
        QCOMPARE(host.error->title, QStringLiteral("Asystent importu: rodzin"));
        QCOMPARE(host.error->technicalDetails, UniversalImportHandler::missingParishText());
    }

    void cancelledPickEndsSilently_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("polish") << "Nie wybrano pliku";
        QTest::newRow("english") << "Import cancelled by user";
    }
    void cancelledPickEndsSilently()
    {
        QFETCH(QString, failure);
        FakeHost host;
        auto cb = callbacks(5);
        cb.pickAndRead = [failure] { return failing<QList<int>>(failure); };
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("ofiar"), cb));
        QVERIFY(host.events.isEmpty());
        QVERIFY(stored.isEmpty());
    }

    void emptyFileEndsWithoutMessage()
    {
        FakeHost host;
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("ofiar"), callbacks(0)));
        QVERIFY(host.events.isEmpty());
    }

    void quietModeStoresWithoutDialogsSnapshotOrSync()
    {
        FakeHost host;
        host.quiet = true;
        host.parish.reset();
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("intencji"), callbacks(260)));
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.first().first(), QStringLiteral("test_parish/0"));
        QVERIFY(host.events.isEmpty());
    }
};
SORVIA_TEST(UniversalImportHandlerTest)
#include "test_universal_import_handler.moc"
