#pragma once

#include "core/services/future_utils.h"
#include "core/services/import_progress.h"
#include "core/utils/csv_import_report.h"
#include "core/utils/database_error_handler.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>
#include <QTimer>
#include <algorithm>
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

// What a register brings to the import: how to read its file, make its records and store them.
template <typename Item, typename Record, typename Stats>
struct ImportCallbacks {
    std::function<QFuture<QList<Item>>()> pickAndRead;
    std::function<void()> templateDownload;
    std::function<Record(const Item &, const QString &parishId)> toRecord;
    std::function<QFuture<Stats>(const QList<Record> &)> storeBatch;
    std::function<void(const QList<Record> &)> onAfterImport;
    // Filled while the file is read; with it the end shows the whole account of its rows.
    std::shared_ptr<CsvImportReport> report;
};

// The one CSV import flow of every register: parish check, snapshot, progress, batches of 250,
// summary, synchronisation, and a Polish error dialog. Batches stored before a failure stay,
// and `onAfterImport` is told of them as of a finished import.
class UniversalImportHandler {
public:
    static constexpr int batchSize = 250;

    // Completes when the flow has ended; never fails towards its caller.
    template <typename Item, typename Record, typename Stats>
    static QFuture<void> importData(ImportFlowHost &host, const QString &label,
                                    ImportCallbacks<Item, Record, Stats> callbacks);

    static bool isCancellation(const QString &errorText);
    static QString missingParishText()
    {
        return QStringLiteral("Brak aktywnej parafii. Zaloguj się lub uzupełnij konfigurację parafii.");
    }
    static QString errorTextOf(std::exception_ptr error);
};

namespace import_detail {

template <typename Item, typename Record, typename Stats>
class ImportRun : public std::enable_shared_from_this<ImportRun<Item, Record, Stats>> {
public:
    ImportRun(ImportFlowHost &host, QString label, ImportCallbacks<Item, Record, Stats> callbacks)
        : m_host(host), m_label(std::move(label)), m_cb(std::move(callbacks)), m_quiet(host.isQuietMode()),
          m_progress(std::make_shared<ImportProgress>())
    {
        m_done.start();
    }

    QFuture<void> future() { return m_done.future(); }

    void start()
    {
        QFuture<QList<Item>> reading;
        try {
            reading = m_cb.pickAndRead();
        } catch (...) {
            failed(std::current_exception(), false);
            return;
        }
        auto self = this->shared_from_this();
        whenFinished(reading, m_progress.get(), [self](QFuture<QList<Item>> f) { self->afterPick(f); });
    }

private:
    void afterPick(QFuture<QList<Item>> &f)
    {
        if (auto error = errorOf(f)) {
            failed(error, false);
            return;
        }
        if (!m_host.isScreenShown())
            return finish();
        m_items = f.result();
        if (m_items.isEmpty())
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

        m_progress->publish({0, int(m_items.size()), std::nullopt});
        if (!m_quiet && m_host.isScreenShown()) {
            m_host.openProgressDialog(m_label, m_progress);
            m_dialogOpen = true;
        }
        if (m_quiet)
            return nextBatch();
        QFuture<void> snapshot;
        try {
            snapshot = m_host.takeSnapshot(QStringLiteral("pre_import"));
        } catch (...) {
            return nextBatch(); // a failed snapshot does not stop the import
        }
        auto self = this->shared_from_this();
        whenFinished(snapshot, m_progress.get(), [self](QFuture<void>) { self->nextBatch(); });
    }

    void nextBatch()
    {
        if (m_next >= m_items.size())
            return completed();
        const qsizetype end = std::min<qsizetype>(m_next + UniversalImportHandler::batchSize, m_items.size());
        QList<Record> batch;
        QFuture<Stats> storing;
        try {
            for (qsizetype i = m_next; i < end; ++i)
                batch << m_cb.toRecord(m_items.at(i), m_parishId);
            storing = m_cb.storeBatch(batch);
        } catch (...) {
            failed(std::current_exception(), true);
            return;
        }
        auto self = this->shared_from_this();
        whenFinished(storing, m_progress.get(), [self, batch, end](QFuture<Stats> f) {
            if (auto error = errorOf(f)) {
                self->failed(error, true);
                return;
            }
            const Stats stats = f.result();
            self->noteBatch(stats, batch.size());
            self->m_totals = self->m_totals + stats;
            self->m_records << batch;
            self->m_next = end;
            self->m_progress->publish({int(end), int(self->m_items.size()), std::nullopt});
            // Through the event loop, so the progress is painted; no pause of its own.
            QTimer::singleShot(0, self->m_progress.get(), [self] { self->nextBatch(); });
        });
    }

    void completed()
    {
        const int total = int(m_items.size());
        if (!m_quiet) {
            m_progress->publish({total, total, QStringLiteral("Trwa synchronizacja chmurowa...")});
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
            m_cb.onAfterImport(m_records);
        finish();
    }

    void failed(std::exception_ptr error, bool duringStore)
    {
        if (duringStore && !m_quiet && m_host.isScreenShown())
            closeDialog();
        showError(UniversalImportHandler::errorTextOf(error));
        // The batches stored before the failure stay: their undo is offered as well.
        if (duringStore && m_cb.onAfterImport && !m_records.isEmpty())
            m_cb.onAfterImport(m_records);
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

    void showError(const QString &text)
    {
        if (m_quiet || !m_host.isScreenShown() || UniversalImportHandler::isCancellation(text))
            return;
        m_host.showImportErrorDialog(
            m_label, DatabaseErrorHandler::parse(text, QStringLiteral("Asystent importu: ") + m_label, m_label),
            m_cb.templateDownload);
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
            m_done.finish();
        }
    }

    ImportFlowHost &m_host;
    QString m_label;
    ImportCallbacks<Item, Record, Stats> m_cb;
    bool m_quiet;
    std::shared_ptr<ImportProgress> m_progress;
    QPromise<void> m_done;
    QList<Item> m_items;
    QString m_parishId;
    QList<Record> m_records;
    Stats m_totals{};
    qsizetype m_next = 0;
    int m_storeSkipped = 0;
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
