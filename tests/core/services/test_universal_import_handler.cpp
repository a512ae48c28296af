/*
 * Runs whole imports through UniversalImportHandler with a fake screen and a store in memory: rows
 * are picked or streamed, made into records for a parish, stored batch by batch, and closed with a
 * summary or an error. FakeHost notes its calls as strings in one list, so a comparison fixes
 * their order as well. callbacks() gives the usual working import, and a test replaces the steps
 * it is about. The streaming tests read on a worker thread, where the sink both slows the reader
 * down and tells it to stop.
 */
#include "core/services/universal_import_handler.h"
#include "core/services/worker_future.h"
#include "base/async/async_task.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QTest>
#include <QThread>

#include <atomic>

namespace {
// The result of one batch. The handler adds batches up with operator+, and the order of the fields
// is the one in which the summary event shows them.
struct Stats {
    int created = 0;
    int updated = 0;
    int failed = 0;
    Stats operator+(const Stats &o) const { return {created + o.created, updated + o.updated, failed + o.failed}; }
};

using async::ready;

// Gives a future that has already failed. The exception has to be set before finish(), because a
// finished promise takes no more.
template <typename T>
QFuture<T> failing(const QString &message)
{
    QPromise<T> p;
    p.start();
    p.setException(std::make_exception_ptr(std::runtime_error(message.toStdString())));
    p.finish();
    return p.future();
}

// Plays the screen: it answers from plain fields that a test can set and records what it is asked
// to show. Nothing waits for a user, and the snapshot is ready at once.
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
        // The signal tells only of later changes, so the state at opening is put in by hand as the
        // first entry.
        progress << p->state();
        // The connection has no context object that would end it, so the host has to live as long
        // as the progress can still change.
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
    // The callback in the last parameter is not called, so a test ends with the error it has
    // noted.
    void showImportErrorDialog(const QString &label, const UserFriendlyDatabaseError &e, std::function<void()>) override
    {
        events << "error:" + label;
        error = e;
    }
};

// Each item equals its position in the file, which makes lost, doubled or swapped rows visible in
// the records.
QList<int> items(int n)
{
    QList<int> out;
    for (int i = 0; i < n; ++i)
        out << i;
    return out;
}

// A file read part by part on a worker: `parts` parts of 250 items; how many the sink took and
// whether it was told to stop.
struct Reader {
    int parts = 0;
    // Both are atomic because the worker writes them while the test's thread reads them.
    std::atomic_int handed = 0;
    std::atomic_bool toldToStop = false;

    // The function and its worker hold this, so the reader has to outlive the whole run, including
    // a worker that ends after the import.
    std::function<QFuture<void>(ImportPartSink<int>)> stream()
    {
        return [this](ImportPartSink<int> sink) {
            return onWorker([this, sink] {
                for (int p = 0; p < parts; ++p) {
                    QList<int> part;
                    // Numbers run on from part to part: with 250 items a part, part 3 begins at
                    // 750.
                    for (int i = 0; i < UniversalImportHandler::batchSize; ++i)
                        part << p * UniversalImportHandler::batchSize + i;
                    // The sink takes the items, the rows this part covers and the rows of the
                    // whole file. It holds the worker back while enough is waiting, as this loop
                    // has no wait of its own, and gives false once reading should end.
                    if (!sink({part, UniversalImportHandler::batchSize, parts * UniversalImportHandler::batchSize})) {
                        toldToStop = true;
                        return;
                    }
                    ++handed;
                }
            });
        };
    }
};
} // namespace

class UniversalImportHandlerTest : public QObject {
    Q_OBJECT
    QList<QList<QString>> stored;
    QList<QString> kept; // what the screen keeps of the stored batches
    QList<QString> afterImport;

    // Builds an import of count items. failOnBatch counts from 1; the default -1 matches no batch,
    // so all are stored.
    ImportCallbacks<int, QString, Stats> callbacks(int count, int failOnBatch = -1, const QString &failure = {})
    {
        ImportCallbacks<int, QString, Stats> cb;
        cb.pickAndRead = [count] { return ready(items(count)); };
        cb.templateDownload = [] {};
        // The record carries the parish and the item's number, for example "parafia-1/250", so a
        // test can read both from what was stored.
        cb.toRecord = [](const int &item, const QString &parish) { return parish + "/" + QString::number(item); };
        cb.storeBatch = [this, failOnBatch, failure](const QList<QString> &records) {
            // A failed batch is not added to stored, so the count stands still and a batch handed
            // on after it fails as well.
            if (stored.size() + 1 == failOnBatch)
                return failing<Stats>(failure);
            stored << records;
            // Counts one record of each batch as updated and the rest as new: 250 records give 249
            // and 1, a single record gives 0 and 1.
            return ready(Stats{int(records.size()) - 1, 1, 0});
        };
        cb.onBatchStored = [this](const QList<QString> &batch) { kept << batch; };
        // Copies what was kept up to this moment. If the handler left the call out, or made it
        // before the last batch was reported, afterImport would come out short.
        cb.onAfterImport = [this] { afterImport = kept; };
        return cb;
    }

private Q_SLOTS:
    // The test functions share one object, so its lists would otherwise carry over from one to the
    // next.
    void init()
    {
        stored.clear();
        kept.clear();
        afterImport.clear();
    }

    void twoBatchesWithProgressSummaryAndSync()
    {
        FakeHost host;
        // One row more than a full batch, so the second batch holds just item 250.
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("chrztów"), callbacks(251)));
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(0).size(), 250);
        QCOMPARE(stored.at(1).size(), 1);
        QCOMPARE(stored.at(1).first(), QStringLiteral("parafia-1/250"));
        // Progress moves once per batch. The last entry keeps the numbers and adds the message, as
        // the synchronisation starts once everything is stored.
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
        // 600 rows would make batches of 250, 250 and 100; the second is refused.
        awaitFuture(UniversalImportHandler::importData(
            host, QStringLiteral("chrztów"),
            callbacks(600, 2, QStringLiteral("UNIQUE constraint failed: baptisms.baptism_number"))));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().size(), 250);
        // Neither a synchronisation nor a summary follows a failure; the progress dialog is closed
        // before the error is shown.
        QCOMPARE(host.events, (QStringList{"open:chrztów", "snapshot:pre_import", "close", "error:chrztów"}));
        QVERIFY(host.error);
        // The title shows that the database's own text was recognised and turned into words for
        // the user.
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
        // The lines the three items came from. With one empty row and one refused row they make up
        // the five data rows.
        cb.report->itemLines = {2, 3, 6};
        // The store leaves one of the three alone (a record deleted here).
        cb.storeBatch = [](const QList<QString> &) { return ready(Stats{1, 1, 0}); };
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("chrzty"), cb));
        // The refused row does not cancel the summary: it is shown first and the dialog with the
        // details follows.
        QCOMPARE(host.events.mid(host.events.size() - 2),
                 (QStringList{"summary:chrzty:1/1/0", "error:chrzty"}));
        QVERIFY(host.error);
        QCOMPARE(host.error->title, QStringLiteral("Nie wszystkie wiersze zostały zaimportowane"));
        // The two skipped rows are the empty one and the record the store left alone, 3 made less
        // 1 new and 1 updated. Together 1 + 1 + 2 + 1 + 0 gives the 5 rows of the file.
        QVERIFY2(host.error->message.contains(QStringLiteral("nowe 1, zaktualizowane 1, pominięte 2, odrzucone 1, "
                                                             "błędy zapisu 0 (wierszy w pliku: 5)")),
                 qPrintable(host.error->message));
        QVERIFY(host.error->message.contains(QStringLiteral("Kodowanie pliku: Windows-1250")));
        QCOMPARE(host.error->suggestions, QStringList{QStringLiteral("Wiersz 4: Nieprawidłowy format daty")});
    }

    // A file the reader refuses as a whole says why in the dialog's first lines, not only in
    // its diagnostics; nothing is stored.
    void aRefusedFileShowsItsReasonFirst_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // The length is given because the data holds zero bytes, at the first of which a plain C
        // string would end.
        QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
        png += QByteArray(200, '\0');
        QTest::newRow("a PNG renamed .csv") << png << "nie jest plikiem CSV";
        QByteArray quote("Data;Opis\n");
        for (int line = 2; line <= 20; ++line)
            quote += "01.03.2026;wpis\n";
        quote += "01.03.2026;\"bez końca\n01.03.2026;dalej\n";
        QTest::newRow("an unbalanced quote") << quote << "Wiersz 21: niezamknięty cudzysłów";
    }
    void aRefusedFileShowsItsReasonFirst()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        FakeHost host;
        auto cb = callbacks(0);
        cb.pickAndRead = nullptr;
        cb.report = std::make_shared<CsvImportReport>();
        // The bytes and the report are captured by value because the worker may still need them
        // after this function has returned.
        cb.pickAndStream = [bytes, report = cb.report](ImportPartSink<int> sink) {
            return onWorker([bytes, report, sink] {
                // The parser gives an item for whatever it gets, so a file that was let through
                // would leave a record in stored and fail the check.
                UniversalImportHandler::readCsvInParts<int>(bytes, *report, sink,
                                                            [](const QString &, CsvImportReport *) { return QList<int>{1}; });
            });
        };
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("intencji"), cb));
        QVERIFY(stored.isEmpty());
        QVERIFY(host.error);
        QVERIFY2(host.error->message.contains(reason), qPrintable(host.error->message));
        QCOMPARE(host.error->title, QStringLiteral("Nie zaimportowano pliku"));
    }

    // A record that cannot be made ends the import; the batches stored before it stay and are
    // offered for undo. The records are made off the calling thread.
    void aRecordThatCannotBeMadeEndsTheImport_data()
    {
        QTest::addColumn<int>("failing");
        QTest::addColumn<int>("storedBefore");
        // Batches hold items 0 to 249 and 250 to 499, so item 2 breaks the first, and item 260 the
        // second after 250 records were stored.
        QTest::newRow("in the first batch") << 2 << 0;
        QTest::newRow("in the second batch") << 260 << 250;
    }
    void aRecordThatCannotBeMadeEndsTheImport()
    {
        QFETCH(int, failing);
        QFETCH(int, storedBefore);
        FakeHost host;
        auto cb = callbacks(600);
        std::atomic_bool onCaller{false};
        QThread *caller = QThread::currentThread();
        // Notes when it runs on the thread that started the import. The flag is atomic because
        // this function is expected to run on another one.
        cb.toRecord = [failing, caller, &onCaller](const int &item, const QString &) -> QString {
            if (QThread::currentThread() == caller)
                onCaller = true;
            if (item == failing)
                throw std::runtime_error("Brak wymaganej daty w kolumnie \"Data Chrztu\".");
            return QString::number(item);
        };
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("chrztów"), cb));
        QCOMPARE(stored.size(), storedBefore > 0 ? 1 : 0);
        QCOMPARE(afterImport.size(), storedBefore);
        // The title follows from the text of the exception, which tells of a missing date.
        QCOMPARE(host.error->title, QStringLiteral("Niejednolity format daty w pliku"));
        QVERIFY(!onCaller);
    }

    void withoutParishNothingIsStored()
    {
        FakeHost host;
        host.parish.reset();
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("rodzin"), callbacks(5)));
        QVERIFY(stored.isEmpty());
        // The missing parish is noticed before the progress dialog and the snapshot, so there is
        // nothing to close.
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
        // The cancellation arrives as a failed future, like any other error; its text alone tells
        // it apart, in either language.
        cb.pickAndRead = [failure] { return failing<QList<int>>(failure); };
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("ofiar"), cb));
        QVERIFY(host.events.isEmpty());
        QVERIFY(stored.isEmpty());
    }

    // A file whose every row was refused stores nothing and still says why, line by line.
    void aFileOfRefusedRowsShowsItsLines()
    {
        FakeHost host;
        // No item is left to store, but the report makes this differ from an empty file, which
        // ends without any event.
        auto cb = callbacks(0);
        cb.report = std::make_shared<CsvImportReport>();
        cb.report->dataRows = 2;
        cb.report->refuse(2, QStringLiteral("Nieprawidłowy format daty"));
        cb.report->refuse(3, QStringLiteral("Brak nazwiska"));
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("chrztów"), cb));
        QVERIFY(stored.isEmpty());
        // With nothing to store, no progress dialog is opened and no snapshot taken; the summary
        // of zeros still comes before the error.
        QCOMPARE(host.events, (QStringList{"summary:chrztów:0/0/0", "error:chrztów"}));
        QCOMPARE(host.error->suggestions, (QStringList{QStringLiteral("Wiersz 2: Nieprawidłowy format daty"),
                                                       QStringLiteral("Wiersz 3: Brak nazwiska")}));
    }

    void emptyFileEndsWithoutMessage()
    {
        FakeHost host;
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("ofiar"), callbacks(0)));
        QVERIFY(host.events.isEmpty());
    }

    // The store gets the next batch before it has answered the one before (it never waits on
    // the screen's thread), the reading stays a few parts ahead of the batches handed on and no
    // further, and the batches are stored and accounted in the file's order. Batches joined from
    // many parts go ahead as single parts do: the whole next batch is read meanwhile.
    void streamedBatchesGoAheadInOrder_data()
    {
        QTest::addColumn<int>("partsPerBatch");
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("readAhead");
        QTest::newRow("a part a batch") << 1 << 6 << UniversalImportHandler::partsAhead;
        // 30 parts joined by tens make 3 batches of 2500 rows. The reader is expected to get as
        // far as ten parts for every batch ahead, and partsAhead more.
        QTest::newRow("ten parts a batch")
            << 10 << 30 << 10 * UniversalImportHandler::batchesAhead + UniversalImportHandler::partsAhead;
    }
    void streamedBatchesGoAheadInOrder()
    {
        QFETCH(int, partsPerBatch);
        QFETCH(int, parts);
        QFETCH(int, readAhead);
        const int rowsPerBatch = partsPerBatch * UniversalImportHandler::batchSize;
        FakeHost host;
        Reader reader;
        reader.parts = parts;
        auto cb = callbacks(0);
        // Emptied so that the rows come from the stream and not from the picked list.
        cb.pickAndRead = {};
        cb.pickAndStream = reader.stream();
        // Without storeRows a part is stored as a batch of its own.
        if (partsPerBatch > 1)
            cb.storeRows = rowsPerBatch;
        // The promises stay open until the test answers them, so it decides how long each batch
        // takes.
        QList<std::shared_ptr<QPromise<Stats>>> answers;
        cb.storeBatch = [this, &answers](const QList<QString> &records) {
            stored << records;
            auto p = std::make_shared<QPromise<Stats>>();
            p->start();
            answers << p;
            return p->future();
        };
        auto done = UniversalImportHandler::importData(host, QStringLiteral("chrztów"), cb);
        // The store has been asked this often without one answer: the handler does not wait for a
        // batch before it hands on the next.
        QVERIFY(QTest::qWaitFor([&] { return answers.size() == UniversalImportHandler::batchesAhead; }));
        QVERIFY(QTest::qWaitFor([&] { return reader.handed == readAhead; }));
        // Both limits are reached; the pause gives a handler that goes too far the time to show
        // it, and then neither count may have grown.
        QTest::qWait(30);
        QCOMPARE(answers.size(), qsizetype(UniversalImportHandler::batchesAhead));
        QCOMPARE(reader.handed.load(), readAhead);
        const int batches = parts / partsPerBatch;
        for (qsizetype i = 0; i < batches; ++i) {
            // Later batches are handed on only as earlier ones are answered, so the next promise
            // may not be there yet.
            QVERIFY(QTest::qWaitFor([&] { return answers.size() > i; }));
            answers.at(i)->addResult(Stats{rowsPerBatch, 0, 0});
            answers.at(i)->finish();
        }
        awaitFuture(done);
        QCOMPARE(stored.size(), batches);
        // The first record shows where a batch begins: with ten parts a batch, batch 1 has to
        // start at item 2500.
        for (qsizetype b = 0; b < stored.size(); ++b)
            QCOMPARE(stored.at(b).first(), QStringLiteral("parafia-1/%1").arg(b * rowsPerBatch));
        QList<int> processed, expected;
        // The entry with a message is the notice of the synchronisation and repeats the last
        // count, so it is left out.
        for (const ImportProgressState &p : std::as_const(host.progress))
            if (!p.message)
                processed << p.processed;
        // Starts at 0 for the state at opening, so there is one value more than there are batches:
        // 0, 250 and so on to 1500 for six single parts.
        for (int b = 0; b <= batches; ++b)
            expected << b * rowsPerBatch;
        QCOMPARE(processed, expected);
        const int rows = parts * UniversalImportHandler::batchSize;
        QCOMPARE(host.events.last(), QStringLiteral("summary:chrztów:%1/0/0").arg(rows));
        QCOMPARE(afterImport.size(), rows);
        QVERIFY(!reader.toldToStop);
    }

    // A batch that fails stops the reading and the import; what the store committed stays and
    // is offered for undo: every batch it answered as stored, and only those.
    void streamedFailurePartWayKeepsTheCommittedBatches()
    {
        FakeHost host;
        Reader reader;
        reader.parts = 12;
        // The third batch fails, so exactly two can be committed.
        auto cb = callbacks(0, 3, QStringLiteral("database is locked"));
        cb.pickAndRead = {};
        cb.pickAndStream = reader.stream();
        int asked = 0;
        // Taken out first, so that the counting version below calls the original and not itself.
        auto store = cb.storeBatch;
        cb.storeBatch = [&asked, store](const QList<QString> &records) {
            ++asked;
            return store(records);
        };
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("chrztów"), cb));
        // The reader learns of the stop at its next call of the sink, which may come after the
        // import has already ended.
        QVERIFY(QTest::qWaitFor([&] { return bool(reader.toldToStop); }));
        // Batches 1 to 3, and at most what was handed on while the third was being stored.
        QVERIFY2(asked >= 3 && asked <= 3 + UniversalImportHandler::batchesAhead - 1, qPrintable(QString::number(asked)));
        // Joins the batches the store accepted. The comparison below would fail if a batch that
        // was handed on but not stored were offered for undo.
        QList<QString> committed;
        for (const QList<QString> &batch : std::as_const(stored))
            committed << batch;
        QCOMPARE(afterImport, committed);
        QCOMPARE(stored.first().first(), QStringLiteral("parafia-1/0"));
        QCOMPARE(stored.at(1).first(), QStringLiteral("parafia-1/250"));
        // Reading ended early, so the rest of the file was not handed over after the failure.
        QVERIFY(reader.handed < reader.parts);
        QCOMPARE(host.events.last(), QStringLiteral("error:chrztów"));
    }

    // With storeRows the parts are joined into batches of at most that many records, in the
    // file's order, the last one shorter; a failing batch keeps the ones committed before it.
    void streamedPartsJoinIntoLargerBatches_data()
    {
        QTest::addColumn<int>("failOnBatch");
        QTest::addColumn<QList<int>>("sizes");
        // Nine parts of 250 are 2250 rows: four parts fill a batch of 1000, and the ninth is left
        // over for the last one.
        QTest::newRow("all stored") << -1 << QList<int>{1000, 1000, 250};
        QTest::newRow("the second fails") << 2 << QList<int>{1000};
    }
    void streamedPartsJoinIntoLargerBatches()
    {
        QFETCH(int, failOnBatch);
        QFETCH(QList<int>, sizes);
        FakeHost host;
        Reader reader;
        reader.parts = 9;
        auto cb = callbacks(0, failOnBatch, QStringLiteral("database is locked"));
        cb.pickAndRead = {};
        cb.pickAndStream = reader.stream();
        cb.storeRows = 1000;
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("chrztów"), cb));
        QList<int> storedSizes;
        QList<QString> committed;
        for (const QList<QString> &batch : std::as_const(stored)) {
            storedSizes << int(batch.size());
            committed << batch;
        }
        QCOMPARE(storedSizes, sizes);
        // Numbers without a gap show that no row was lost, doubled or moved where parts were
        // joined.
        for (qsizetype i = 0; i < committed.size(); ++i)
            QCOMPARE(committed.at(i), QStringLiteral("parafia-1/%1").arg(i));
        QCOMPARE(afterImport, committed);
        QList<int> processed;
        for (const ImportProgressState &p : std::as_const(host.progress))
            if (!p.message)
                processed << p.processed;
        // Progress counts what was stored, not what was read: when the second batch fails it stays
        // at 1000.
        QCOMPARE(processed, failOnBatch < 0 ? (QList<int>{0, 1000, 2000, 2250}) : (QList<int>{0, 1000}));
    }

    // Parts whose rows were all refused move the progress and store nothing.
    void streamedPartsWithoutItemsStoreNothing()
    {
        FakeHost host;
        auto cb = callbacks(0);
        cb.pickAndRead = {};
        cb.pickAndStream = [](ImportPartSink<int> sink) {
            return onWorker([sink] {
                // Six parts of 3 rows each, where only the last has an item. Nothing is meant to
                // stop this run, so the sink's answer is not looked at.
                for (int p = 0; p < 6; ++p)
                    sink({p == 5 ? QList<int>{7} : QList<int>{}, 3, 18});
            });
        };
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("chrztów"), cb));
        QCOMPARE(stored, (QList<QList<QString>>{{QStringLiteral("parafia-1/7")}}));
        // The dialog opens with the first batch that has records. By then the five parts without
        // items have been counted, 5 times 3 rows, so progress begins at 15 and not at 0.
        QCOMPARE(host.progress.first(), (ImportProgressState{15, 18, std::nullopt}));
        QCOMPARE(host.progress.at(1), (ImportProgressState{18, 18, std::nullopt}));
    }

    void quietModeStoresWithoutDialogsSnapshotOrSync()
    {
        FakeHost host;
        host.quiet = true;
        // In quiet mode a missing parish is no error: the records get "test_parish" in its place.
        host.parish.reset();
        awaitFuture(UniversalImportHandler::importData(host, QStringLiteral("intencji"), callbacks(260)));
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.first().first(), QStringLiteral("test_parish/0"));
        // An empty list covers every call that FakeHost notes: dialogs, snapshot, synchronisation,
        // summary and error.
        QVERIFY(host.events.isEmpty());
    }
};
SORVIA_TEST(UniversalImportHandlerTest)
#include "test_universal_import_handler.moc"
