#pragma once

#include "base/async/future_utils.h"
#include "core/services/import_progress.h"
#include "core/services/worker_future.h"
#include "base/utils/csv_file_chunks.h"
#include "base/utils/csv_import_report.h"
#include "base/utils/database_error_handler.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QSemaphore>
#include <QString>
#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

// The account of an import: what the store did and what reading the file made of its rows.
struct ImportOutcome {
    int created = 0;
    int updated = 0;
    int skipped = 0;        // rows without values and rows the store left alone
    int failed = 0;         // rows the store could not write
    CsvImportReport report; // the rows refused on reading, with their lines

    int refusedCount() const { return int(report.refused.size()); }
    // "Zaimportowano …: nowe …" with every count and the encoding read.
    QString summaryText(const QString &label) const;
    // The dialog's text: the refused lines with their reasons.
    UserFriendlyDatabaseError refusedLinesError(const QString &label) const;
};

// What the import flow needs from the screen that started it and from the application.
class ImportFlowHost {
public:
    virtual ~ImportFlowHost() = default;
    // Test mode or the test runner: no dialogs, toasts, snapshot or synchronisation.
    virtual bool isQuietMode() const = 0;
    virtual bool isScreenShown() const = 0;
    // The parish configuration's id, else the current parish's, else the setup state's.
    virtual std::optional<QString> activeParishId() = 0;
    virtual void openProgressDialog(const QString &label, std::shared_ptr<ImportProgress> progress) = 0;
    virtual void closeProgressDialog() = 0;
    // A copy of the database file under the label; its failure does not stop the import.
    virtual QFuture<void> takeSnapshot(const QString &label) = 0;
    virtual void startSynchronizeAll() = 0;
    virtual void showImportSummary(const QString &label, int created, int updated, int failed) = 0;
    virtual void showImportErrorDialog(const QString &label, const UserFriendlyDatabaseError &error,
                                       std::function<void()> templateDownload) = 0;
    // The end of an import that read a file: the summary with the whole account of its rows,
    // then, when rows were refused or failed, the dialog that lists their lines.
    virtual void showImportOutcome(const QString &label, const ImportOutcome &outcome);
};

// One part of a file read part by part: its items, the file rows it covers and the file's rows.
template <typename Item>
struct ImportPart {
    QList<Item> items;
    int rows = 0;
    int totalRows = 0;
};
// Called on the reading worker for each part as it is read. It waits while enough parts wait to
// be stored, and answers false once the import has stopped: the reading then ends.
template <typename Item>
using ImportPartSink = std::function<bool(ImportPart<Item>)>;

// What a register brings to the import: how to read its file, make its records and store them.
template <typename Item, typename Record, typename Stats>
struct ImportCallbacks {
    std::function<QFuture<QList<Item>>()> pickAndRead;
    // In place of pickAndRead: picks the file (throwing when none is chosen) and reads it on a
    // worker part by part, handing each part to the sink as it is read.
    std::function<QFuture<void>(ImportPartSink<Item>)> pickAndStream;
    std::function<void()> templateDownload;
    // Called on a worker: it touches nothing but the item.
    std::function<Record(const Item &, const QString &parishId)> toRecord;
    std::function<QFuture<Stats>(const QList<Record> &)> storeBatch;
    // Each batch as the store has taken it. The flow keeps no stored record: what the screen
    // needs of them afterwards (the ids its undo finds them by, say) it keeps itself.
    std::function<void(const QList<Record> &)> onBatchStored;
    // The end of an import: after every finished one, and after a failure once a batch is stored.
    std::function<void()> onAfterImport;
    // Filled while the file is read; with it the end shows the whole account of its rows.
    std::shared_ptr<CsvImportReport> report;
    // Records one storeBatch takes at most, parts joined up to it; 0 keeps one part a batch.
    // A store whose every commit rewrites its indexes' pages wants few, large commits.
    int storeRows = 0;
};

// The one CSV import flow of every register: parish check, snapshot, progress, batches of 250,
// summary, synchronisation, and a Polish error dialog. Batches stored before a failure stay,
// and `onAfterImport` is called for them as for a finished import.
class UniversalImportHandler {
public:
    static constexpr int batchSize = 250;
    // Batches handed to the store before the one before them has been answered: the store
    // never waits on this thread between batches.
    static constexpr int batchesAhead = 2;
    // Parts read ahead of the store; what is read further waits, so memory stays small.
    static constexpr int partsAhead = 4;

    // Completes when the flow has ended; never fails towards its caller.
    template <typename Item, typename Record, typename Stats>
    static QFuture<void> importData(ImportFlowHost &host, const QString &label,
                                    ImportCallbacks<Item, Record, Stats> callbacks);

    // A CSV file's bytes read part by part on the calling worker: each part's text (the header
    // in front) through `readPart(text, partReport)`, its account merged into `report` with the
    // file's lines, its items handed to `sink`. Stops when the sink answers false.
    template <typename Item, typename ReadPart>
    static void readCsvInParts(QByteArray bytes, CsvImportReport &report, const ImportPartSink<Item> &sink,
                               ReadPart &&readPart);

    static bool isCancellation(const QString &errorText);
    static QString missingParishText()
    {
        return QStringLiteral("Brak aktywnej parafii. Zaloguj się lub uzupełnij konfigurację parafii.");
    }
    static QString errorTextOf(std::exception_ptr error);
    // The reason the CSV reader refused the whole file ("… nie jest plikiem CSV", "Wiersz 21:
    // niezamknięty cudzysłów …"); nothing for any other failure.
    static std::optional<QString> fileRefusalOf(std::exception_ptr error);
};

template <typename Item, typename ReadPart>
void UniversalImportHandler::readCsvInParts(QByteArray bytes, CsvImportReport &report, const ImportPartSink<Item> &sink,
                                            ReadPart &&readPart)
{
    const CsvFileChunks file(std::move(bytes), batchSize);
    report.encoding = file.encoding();
    for (qsizetype i = 0; i < file.partCount(); ++i) {
        CsvFileChunks::Part part = file.part(i);
        CsvImportReport partReport;
        QList<Item> items = readPart(part.text, &partReport);
        part.text.clear();
        CsvFileChunks::merge(report, partReport, part.lineShift);
        if (!sink(ImportPart<Item>{std::move(items), part.rows, file.dataRows()}))
            return;
    }
}

namespace import_detail {

// Between the reading worker and the flow: the parts read ahead, and the word to stop.
struct PartChannel {
    explicit PartChannel(int places = UniversalImportHandler::partsAhead) : places(places), free(places) {}
    const int places;
    QSemaphore free;
    std::atomic_bool stopped = false;
    std::atomic_int handed = 0; // parts sent to the flow
    void stop()
    {
        if (!stopped.exchange(true))
            free.release(places + 1);
    }
};

template <typename Item, typename Record, typename Stats>
class ImportRun : public std::enable_shared_from_this<ImportRun<Item, Record, Stats>> {
public:
    ImportRun(ImportFlowHost &host, QString label, ImportCallbacks<Item, Record, Stats> callbacks)
        : m_host(host), m_label(std::move(label)), m_cb(std::move(callbacks)), m_quiet(host.isQuietMode()),
          m_progress(std::make_shared<ImportProgress>()), m_channel(std::make_shared<PartChannel>(placesFor(m_cb.storeRows)))
    {
        m_done.start();
    }

    QFuture<void> future() { return m_done.future(); }

    void start()
    {
        auto self = this->shared_from_this();
        if (m_cb.pickAndStream) {
            QFuture<void> reading;
            try {
                reading = m_cb.pickAndStream(sink());
            } catch (...) {
                failed(std::current_exception(), false);
                return;
            }
            whenFinished(reading, m_progress.get(), [self](QFuture<void> f) { self->readingEnded(errorOf(f)); });
            return;
        }
        QFuture<QList<Item>> reading;
        try {
            reading = m_cb.pickAndRead();
        } catch (...) {
            failed(std::current_exception(), false);
            return;
        }
        whenFinished(reading, m_progress.get(), [self](QFuture<QList<Item>> f) { self->afterPick(f); });
    }

private:
    // Large batches: the next one is read while the store writes the one before. A batch's parts
    // hold their places until it is answered, so there is room for every batch handed to the
    // store and for those read ahead of them.
    static int placesFor(int storeRows)
    {
        const int partsPerBatch = (storeRows + UniversalImportHandler::batchSize - 1) / UniversalImportHandler::batchSize;
        return std::max(UniversalImportHandler::partsAhead,
                        partsPerBatch * UniversalImportHandler::batchesAhead + UniversalImportHandler::partsAhead);
    }

    struct Part {
        QList<Item> items;
        int rows = 0;
        int places = 0; // of the channel's places, those it holds
    };

    ImportPartSink<Item> sink()
    {
        std::weak_ptr<ImportRun> weak = this->shared_from_this();
        // Delivered through the application object, which outlives every run; the run itself
        // is held weakly, so a part that comes after its end is only given back.
        return [weak, channel = m_channel](ImportPart<Item> part) {
            channel->free.acquire();
            QCoreApplication *app = QCoreApplication::instance();
            if (channel->stopped || !app)
                return false;
            ++channel->handed;
            QMetaObject::invokeMethod(
                app,
                [weak, channel, part = std::move(part)]() mutable {
                    if (auto self = weak.lock())
                        self->arrived(std::move(part));
                    else
                        channel->free.release();
                },
                Qt::QueuedConnection);
            return true;
        };
    }

    void afterPick(QFuture<QList<Item>> &f)
    {
        if (auto error = errorOf(f)) {
            failed(error, false);
            return;
        }
        const QList<Item> items = f.result();
        m_total = int(items.size());
        for (qsizetype at = 0; at < items.size(); at += UniversalImportHandler::batchSize) {
            QList<Item> batch = items.mid(at, UniversalImportHandler::batchSize);
            const int rows = int(batch.size());
            m_parts.push_back({std::move(batch), rows, 0});
        }
        readingEnded(nullptr);
    }

    void arrived(ImportPart<Item> part)
    {
        if (m_finished) {
            m_channel->free.release();
            return;
        }
        ++m_arrived;
        m_total = part.totalRows;
        if (!m_begun && part.items.isEmpty()) {
            // Nothing to store yet: the rows are accounted and the place is free for the next part.
            m_channel->free.release();
            m_rowsDone += part.rows;
            return afterRead();
        }
        m_parts.push_back({std::move(part.items), part.rows, 1});
        if (!m_begun)
            return begin();
        pump();
    }

    bool allArrived() const { return m_readDone && m_arrived == m_channel->handed.load(); }

    void afterRead()
    {
        if (!allArrived())
            return;
        if (!m_begun) {
            const bool anyItems = std::any_of(m_parts.cbegin(), m_parts.cend(), [](const Part &p) { return !p.items.isEmpty(); });
            if (!anyItems || !m_host.isScreenShown()) {
                // Every row refused: the account and the refused lines are still shown.
                if (!anyItems && m_cb.report && !m_cb.report->refused.isEmpty() && !m_quiet && m_host.isScreenShown())
                    m_host.showImportOutcome(m_label, outcome());
                return finish();
            }
            return begin();
        }
        pump();
    }

    void readingEnded(std::exception_ptr error)
    {
        if (m_finished)
            return;
        m_readDone = true;
        if (error) {
            // Before the first batch nothing is stored; after it, the stored batches stay, and
            // the parts read before the break are stored first.
            if (!m_begun)
                return failed(error, false);
            if (!m_readError)
                m_readError = error;
            m_channel->stop();
        }
        afterRead();
    }

    // The first items are there: the parish, the progress dialog, the snapshot, then the batches.
    void begin()
    {
        m_begun = true;
        if (!m_host.isScreenShown())
            return finish();
        std::optional<QString> parish = m_host.activeParishId();
        if (!parish || parish->isEmpty()) {
            if (!m_quiet) {
                showError(UniversalImportHandler::missingParishText());
                return finish();
            }
            parish = QStringLiteral("test_parish");
        }
        m_parishId = *parish;

        m_progress->publish({m_rowsDone, m_total, std::nullopt});
        if (!m_quiet && m_host.isScreenShown()) {
            m_host.openProgressDialog(m_label, m_progress);
            m_dialogOpen = true;
        }
        if (m_quiet)
            return storing();
        QFuture<void> snapshot;
        try {
            snapshot = m_host.takeSnapshot(QStringLiteral("pre_import"));
        } catch (...) {
            return storing(); // a failed snapshot does not stop the import
        }
        auto self = this->shared_from_this();
        whenFinished(snapshot, m_progress.get(), [self](QFuture<void>) { self->storing(); });
    }

    void storing()
    {
        m_storing = true;
        pump();
    }

    // Hands the next batches to the store, up to `batchesAhead` unanswered; ends the run when
    // everything read is answered.
    void pump()
    {
        if (m_finished || !m_storing)
            return;
        while (!m_storeError && !m_converting && m_inFlight < UniversalImportHandler::batchesAhead && !m_parts.empty()) {
            if (!batchReady())
                break;
            Part part = takeBatch();
            if (part.items.isEmpty()) {
                settled(part);
                m_rowsDone += part.rows;
                publishProgress();
                continue;
            }
            // The records are made, and the items freed, on a worker: their memory lives in its
            // arena, so the UI thread's stays small and quick to trim. One batch at a time, so the
            // store takes them in the file's order.
            ++m_inFlight;
            m_converting = true;
            auto converted = onWorker([items = std::move(part.items), toRecord = m_cb.toRecord, parish = m_parishId]() mutable {
                QList<Record> batch;
                batch.reserve(items.size());
                for (const Item &item : std::as_const(items))
                    batch << toRecord(item, parish);
                items = {};
                return batch;
            });
            auto self = this->shared_from_this();
            whenFinished(converted, m_progress.get(), [self, rows = part.rows, counted = part.places](QFuture<QList<Record>> f) {
                self->convertedBatch(f, rows, counted);
            });
        }
        if (m_inFlight > 0)
            return;
        if (m_storeError)
            return failed(m_storeError, true);
        if (allArrived() && m_parts.empty()) {
            if (m_readError)
                return failed(m_readError, true);
            completed();
        }
    }

    // One part a batch, or, with storeRows, the parts waiting while they hold fewer records and
    // once they hold enough or the file is read.
    bool batchReady() const
    {
        if (m_cb.storeRows <= 0 || allArrived())
            return true;
        int waiting = 0;
        for (const Part &p : m_parts)
            waiting += int(p.items.size());
        return waiting >= m_cb.storeRows;
    }

    Part takeBatch()
    {
        Part batch = std::move(m_parts.front());
        m_parts.pop_front();
        while (m_cb.storeRows > 0 && !m_parts.empty()
               && batch.items.size() + m_parts.front().items.size() <= m_cb.storeRows) {
            Part next = std::move(m_parts.front());
            m_parts.pop_front();
            batch.items += std::move(next.items);
            batch.rows += next.rows;
            batch.places += next.places;
        }
        return batch;
    }

    void convertedBatch(QFuture<QList<Record>> &f, int rows, int counted)
    {
        m_converting = false;
        std::exception_ptr error = errorOf(f);
        QFuture<Stats> stored;
        QList<Record> batch;
        if (!error && !m_storeError) {
            batch = f.takeResult();
            try {
                stored = m_cb.storeBatch(batch);
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (error || m_storeError) {
            --m_inFlight;
            if (counted > 0)
                m_channel->free.release(counted);
            if (error)
                stopWith(error);
            return pump();
        }
        auto self = this->shared_from_this();
        whenFinished(stored, m_progress.get(), [self, batch = std::move(batch), rows, counted](QFuture<Stats> f) mutable {
            self->answered(f, std::move(batch), rows, counted);
        });
        pump();
    }

    void answered(QFuture<Stats> &f, QList<Record> batch, int rows, int counted)
    {
        --m_inFlight;
        if (counted > 0)
            m_channel->free.release(counted);
        if (auto error = errorOf(f)) {
            stopWith(error);
        } else {
            const Stats stats = f.result();
            noteBatch(stats, batch.size());
            m_totals = m_totals + stats;
            m_storedAny = m_storedAny || !batch.isEmpty();
            if (m_cb.onBatchStored)
                m_cb.onBatchStored(batch);
            // Gone before the next batches are read, and freed on a worker: the UI thread would
            // wait for the lock of the arena they were made in.
            onWorker([batch = std::move(batch)]() mutable { batch = {}; });
            m_rowsDone += rows;
            publishProgress();
        }
        pump();
    }

    void stopWith(std::exception_ptr error)
    {
        if (!m_storeError)
            m_storeError = error;
        m_channel->stop();
        while (!m_parts.empty()) {
            settled(m_parts.front());
            m_parts.pop_front();
        }
    }

    void settled(const Part &part)
    {
        if (part.places > 0)
            m_channel->free.release(part.places);
    }

    void publishProgress() { m_progress->publish({m_rowsDone, m_total, std::nullopt}); }

    void completed()
    {
        if (!m_quiet) {
            m_progress->publish({m_total, m_total, QStringLiteral("Trwa synchronizacja chmurowa...")});
            try {
                m_host.startSynchronizeAll();
            } catch (...) {
                // The import stands whether or not the synchronisation could be started.
            }
        }
        if (m_host.isScreenShown() && !m_quiet) {
            closeDialog();
            if (m_cb.report)
                m_host.showImportOutcome(m_label, outcome());
            else
                m_host.showImportSummary(m_label, m_totals.created, m_totals.updated, m_totals.failed);
        }
        if (m_cb.onAfterImport)
            m_cb.onAfterImport();
        finish();
    }

    void failed(std::exception_ptr error, bool duringStore)
    {
        if (duringStore && !m_quiet && m_host.isScreenShown())
            closeDialog();
        showError(UniversalImportHandler::errorTextOf(error), UniversalImportHandler::fileRefusalOf(error));
        // The batches stored before the failure stay: their undo is offered as well.
        if (duringStore && m_cb.onAfterImport && m_storedAny)
            m_cb.onAfterImport();
        finish();
    }

    // What the store left alone (a record deleted here, say) is neither created, updated nor failed.
    void noteBatch(const Stats &stats, qsizetype size)
    {
        m_storeSkipped += std::max(0, int(size) - stats.created - stats.updated - stats.failed);
    }

    ImportOutcome outcome() const
    {
        ImportOutcome o;
        o.created = m_totals.created;
        o.updated = m_totals.updated;
        o.failed = m_totals.failed;
        o.report = *m_cb.report;
        o.skipped = o.report.skippedEmpty + m_storeSkipped;
        return o;
    }

    void showError(const QString &text, const std::optional<QString> &fileRefusal = std::nullopt)
    {
        if (m_quiet || !m_host.isScreenShown() || UniversalImportHandler::isCancellation(text))
            return;
        UserFriendlyDatabaseError e = DatabaseErrorHandler::parse(text, QStringLiteral("Asystent importu: ") + m_label, m_label);
        if (fileRefusal) {
            // The reader said what is wrong with the file: that is the dialog's first line.
            e.title = QStringLiteral("Nie zaimportowano pliku");
            e.message = *fileRefusal;
        }
        m_host.showImportErrorDialog(m_label, e, m_cb.templateDownload);
    }

    void closeDialog()
    {
        if (!m_dialogOpen)
            return;
        m_dialogOpen = false;
        m_host.closeProgressDialog();
    }

    void finish()
    {
        if (!m_finished) {
            m_finished = true;
            stopWith(nullptr);
            m_done.finish();
        }
    }

    ImportFlowHost &m_host;
    QString m_label;
    ImportCallbacks<Item, Record, Stats> m_cb;
    bool m_quiet;
    std::shared_ptr<ImportProgress> m_progress;
    std::shared_ptr<PartChannel> m_channel;
    QPromise<void> m_done;
    std::deque<Part> m_parts; // read, not yet handed to the store
    QString m_parishId;
    Stats m_totals{};
    std::exception_ptr m_storeError;
    std::exception_ptr m_readError; // the reading broke after the first part
    int m_total = 0;
    int m_rowsDone = 0;
    int m_inFlight = 0; // batches being made or stored, not yet answered
    int m_arrived = 0;
    int m_storeSkipped = 0;
    bool m_storedAny = false;
    bool m_readDone = false;
    bool m_begun = false;
    bool m_storing = false;
    bool m_converting = false;
    bool m_dialogOpen = false;
    bool m_finished = false;
};

} // namespace import_detail

template <typename Item, typename Record, typename Stats>
QFuture<void> UniversalImportHandler::importData(ImportFlowHost &host, const QString &label,
                                                 ImportCallbacks<Item, Record, Stats> callbacks)
{
    auto run = std::make_shared<import_detail::ImportRun<Item, Record, Stats>>(host, label, std::move(callbacks));
    QFuture<void> done = run->future();
    run->start();
    return done;
}
