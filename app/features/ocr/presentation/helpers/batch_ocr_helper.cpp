/*
 * Takes a batch of scans from the file picker to the review dialog. The first pick is checked
 * against the limits, a few workers send the files to the recognition service, and the entries
 * found are joined in file order for review. The workers, the stop button and the modal work on
 * one RunState without a lock, so they must all run on one thread. Stopping is cooperative: the
 * flag is read between files, and the run still waits for pages already sent. A failure of the
 * whole run reaches the caller as an empty list.
 */
#include "features/ocr/presentation/helpers/batch_ocr_helper.h"

#include "base/async/future_utils.h"
#include "base/error/error_guard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "base/logging/secure_logger.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/ocr/domain/services/handwritten_parish_record_segmenter.h"
#include "features/ocr/presentation/helpers/scan_files.h"
#include "features/ocr/presentation/providers/ocr_providers.h"
#include "features/ocr/presentation/widgets/batch_ocr_review_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace batch_ocr {

// None means the batch is accepted; otherwise the text is ready to show. A size exactly at a limit
// passes. The numbers are written out in the messages, so a change to one of the constants needs
// the matching text changed too.
std::optional<QString> validateBatchSecurity(const QList<OcrRequest> &files)
{
    if (files.size() > maxFiles)
        return QStringLiteral("Możesz dodać maksymalnie 50 plików w jednej partii.");
    qint64 total = 0;
    for (const OcrRequest &file : files) {
        if (file.bytes.size() > maxFileBytes)
            return QStringLiteral("Plik \"") + file.fileName + QStringLiteral("\" przekracza dopuszczalny limit 25 MB.");
        total += file.bytes.size();
    }
    // Files that each pass can still be too much together: seven of 24 MB make 168 MB, over the
    // 150 MB named in the message.
    if (total > maxBatchBytes)
        return QStringLiteral("Łączny rozmiar załączników przekracza bezpieczny limit 150 MB.");
    return std::nullopt;
}

// Several workers report here, so the name shown is that of the file started last, not of the only
// one under way.
void BatchRunProgress::setCurrentFile(const QString &name)
{
    if (name == m_currentFile)
        return;
    m_currentFile = name;
    Q_EMIT changed();
}

void BatchRunProgress::fileDone(int entries)
{
    ++m_processed;
    m_actsFound += entries;
    // An empty batch has a total of zero and stays at 0.0 instead of dividing by it.
    m_progress = m_total > 0 ? double(m_processed) / double(m_total) : 0.0;
    Q_EMIT changed();
}

// With 3 of 8 files done the progress is 0.375 and the line reads "Strona: 3 / 8 (37%)".
QString BatchRunProgress::pageLine() const
{
    const int percent = int(m_progress * 100); // cut, never raised
    return QStringLiteral("Strona: ") + QString::number(m_processed) + QStringLiteral(" / ") + QString::number(m_total) +
           QStringLiteral(" (") + QString::number(percent) + QStringLiteral("%)");
}

// Keeps a reference to the progress object, which therefore has to outlive the connection made
// below.
BatchProgressModal::BatchProgressModal(BatchRunProgress &progress, std::function<void()> onStop, QWidget *parent)
    : QWidget(parent), m_progress(progress)
{
    setObjectName(QStringLiteral("batchProgressModal"));
    setMaximumWidth(500);
    setMinimumWidth(420);
    setAutoFillBackground(true);
    const SorviaTheme theme = themeOf(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(28, 28, 28, 24);
    v->setSpacing(12);
    auto *badge = new QLabel(this);
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(sorviaIcon(QStringLiteral("document_scanner"), theme.colors.primary, 32));
    // A radius of half the 64 pixel side turns the square label into a circle.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 32px;").arg(theme.colors.primaryContainer.name()));
    v->addWidget(badge, 0, Qt::AlignHCenter);
    auto *title = new QLabel(QStringLiteral("Przetwarzanie księgi parafialnej"), this);
    title->setFont(theme.font(TextRole::titleLarge));
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto *subtitle = new QLabel(QStringLiteral("Wielowątkowa analiza OCR i segmentacja odręcznych wpisów"), this);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    v->addWidget(subtitle);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("batchProgressBar"));
    // The page line under the bar already gives the percentage.
    m_bar->setTextVisible(false);
    v->addWidget(m_bar);
    auto *counts = new QHBoxLayout();
    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("pageLine"));
    m_found = new QLabel(this);
    m_found->setObjectName(QStringLiteral("foundBadge"));
    m_found->setStyleSheet(QStringLiteral("QLabel { color: white; background: #10B981; border-radius: 10px; padding: 2px 10px; }"));
    counts->addWidget(m_page);
    counts->addStretch();
    counts->addWidget(m_found);
    v->addLayout(counts);
    // A widget of its own rather than a bare layout, so that icon and name can be hidden together
    // when there is no current file.
    m_fileRow = new QWidget(this);
    auto *fileRow = new QHBoxLayout(m_fileRow);
    fileRow->setContentsMargins(0, 0, 0, 0);
    auto *fileIcon = new QLabel(m_fileRow);
    fileIcon->setPixmap(sorviaIcon(QStringLiteral("description"), theme.colors.muted, 16));
    fileRow->addWidget(fileIcon);
    m_file = new ElidedLabel(QString(), m_fileRow);
    m_file->setObjectName(QStringLiteral("currentFile"));
    fileRow->addWidget(m_file, 1);
    v->addWidget(m_fileRow);
    LiquidHoverExpandButton::Options stop;
    stop.icon = QStringLiteral("stop");
    stop.label = QStringLiteral("Zatrzymaj i zobacz dotychczasowe");
    stop.tooltip = QStringLiteral("Zakończ partię i przejdź do weryfikacji");
    stop.onPressed = std::move(onStop);
    stop.alwaysExpanded = true;
    auto *stopButton = new LiquidHoverExpandButton(stop, this);
    stopButton->setObjectName(QStringLiteral("stopButton"));
    v->addWidget(stopButton, 0, Qt::AlignHCenter);
    // With the modal as receiver, Qt drops the connection when the modal is destroyed, so a run
    // that goes on cannot call into it. The direct refresh after it fills the labels before the
    // first signal comes.
    connect(&m_progress, &BatchRunProgress::changed, this, &BatchProgressModal::refresh);
    refresh();
}

void BatchProgressModal::refresh()
{
    const double p = std::clamp(m_progress.progress(), 0.0, 1.0);
    if (p == 0.0) {
        m_bar->setRange(0, 0); // runs without a value until the first page is done
    } else {
        // The range is set again each time to leave the busy state. A scale of 1000 moves the bar
        // in tenths of a percent: 3 of 8 files give 375.
        m_bar->setRange(0, 1000);
        m_bar->setValue(int(p * 1000));
    }
    m_page->setText(m_progress.pageLine());
    m_found->setText(QStringLiteral("Wykryto: ") + QString::number(m_progress.actsFound()) + QStringLiteral(" aktów"));
    m_file->setText(m_progress.currentFile());
    m_fileRow->setVisible(!m_progress.currentFile().isEmpty());
}

namespace {

struct RunState {
    QList<OcrRequest> files;
    QString sacramentType;
    bool cancelled = false;
    // Index of the next file to hand out. It may run past the end of the list, as each worker
    // raises it once more before it finds nothing left.
    int next = 0;
    // One slot per file, in the order picked. A slot without a value belongs to a file no worker
    // finished; a failed file has an empty list.
    QList<std::optional<QList<ParishRecordDto>>> results;
    std::unique_ptr<BatchRunProgress> progress;
    std::shared_ptr<OcrRemoteDataSource> source;
    SecureLoggerImpl logger{LogLevel::warning};
    QPointer<ModalDialogHost> modal;
    bool modalClosed = false;

    void closeModal()
    {
        // Both the stop button and the end of the run come here, and the second call must do
        // nothing. The flag is set before dismiss, so a call made from within it also returns at
        // once.
        if (modalClosed)
            return;
        modalClosed = true;
        if (modal)
            modal->dismiss();
    }
};

// Takes files until none is left or the run is stopped. A failed file counts as processed
// and gives no entries; a file already sent keeps its entries even after a stop.
QFuture<void> runWorker(std::shared_ptr<RunState> s)
{
    while (!s->cancelled) {
        // Taking the index and raising it happen with no co_await between them, so two workers on
        // the same thread cannot get the same file.
        const int index = s->next++;
        if (index >= s->files.size())
            break;
        const OcrRequest file = s->files.at(index);
        s->progress->setCurrentFile(file.fileName);
        QList<ParishRecordDto> entries;
        QString failure;
        try {
            QFuture<ProcessParishRecordResponseDto> call = s->source->processParishRecord(file, s->sacramentType);
            const ProcessParishRecordResponseDto response = co_await call;
            entries = response.extraction.records;
            // The local reading is a fallback: it runs only when the service returned no records
            // but did return some text.
            if (entries.isEmpty() && !response.rawOcr.text.trimmed().isEmpty())
                entries = HandwrittenParishRecordSegmenter::segmentAndParse(response.rawOcr.text, s->sacramentType);
        } catch (...) {
            // The failure is kept as text and dealt with after the handler, so one bad file does
            // not end the worker and the loop goes on to the next.
            failure = describeException(std::current_exception());
        }
        if (!failure.isEmpty()) {
            QVariantMap data;
            data.insert(QStringLiteral("file"), file.fileName);
            data.insert(QStringLiteral("error"), failure);
            s->logger.warning(QStringLiteral("batch_ocr.file_error"), data);
            entries.clear();
        }
        // Stored by index, not appended, because replies may come in any order. This also happens
        // after a stop, which is how pages already sent keep their entries.
        s->results[index] = entries;
        // After a stop the modal has been closed, so the counts are no longer moved on.
        if (!s->cancelled)
            s->progress->fileDone(int(entries.size()));
    }
}

} // namespace

QFuture<QList<ParishRecordDto>> processFilesWithProgress(QWidget *context, ProviderContainer &container,
                                                         QList<OcrRequest> files, QString sacramentType)
{
    auto s = std::make_shared<RunState>();
    s->files = std::move(files);
    s->sacramentType = std::move(sacramentType);
    s->results.resize(s->files.size());
    s->progress = std::make_unique<BatchRunProgress>(int(s->files.size()),
                                                     s->files.isEmpty() ? QString() : s->files.first().fileName);
    ProviderContainer *c = &container;
    if (context) {
        // A weak reference, so that the button's callback does not keep the run state alive once
        // the run is over.
        std::weak_ptr<RunState> weak = s;
        auto *modal = new BatchProgressModal(*s->progress, [weak] {
            if (auto state = weak.lock()) {
                state->cancelled = true;
                state->closeModal();
            }
        });
        ModalOptions options;
        options.barrierDismissible = false;
        (void)showModal(context, modal, options);
        s->modal = ModalDialogHost::of(modal);
        // Without a host there is nothing to show the modal in, so it is deleted here and the run
        // goes on without a display.
        if (!s->modal)
            delete modal;
    }

    QList<ParishRecordDto> gathered;
    QString fatal;
    try {
        OcrRemoteDataSourceFuture pending = ocrRemoteDataSourceProvider(*c);
        s->source = co_await pending;
        QList<QFuture<void>> workers;
        // No more workers than files; an empty batch starts none and ends with an empty list.
        const int count = std::min<int>(int(s->files.size()), maxConcurrentRequests);
        for (int i = 0; i < count; ++i)
            workers.append(runWorker(s));
        // The workers are all created before the first is awaited; awaiting inside the loop above
        // would handle the files one after another. After a stop this still waits for replies
        // under way, though the modal is gone.
        for (int i = 0; i < workers.size(); ++i) {
            QFuture<void> worker = workers.at(i);
            co_await worker;
        }
        // Walking the slots in order gives the entries in page order, whichever reply came first.
        // Slots left without a value after a stop are passed over.
        for (const auto &slot : s->results) {
            if (slot)
                gathered.append(*slot);
        }
    } catch (...) {
        fatal = describeException(std::current_exception());
    }
    if (!fatal.isEmpty()) {
        QVariantMap data;
        data.insert(QStringLiteral("error"), fatal);
        s->logger.error(QStringLiteral("batch_ocr.batch_fatal"), data);
        // A failure outside the single files drops the whole result, so the caller does not get
        // part of a batch as if it were complete.
        gathered.clear();
    }
    s->closeModal();
    co_return gathered;
}

} // namespace batch_ocr

QFuture<void> OcrBatchScanCapture::pickAndProcessBatchOcr(QWidget *context, OnSave onSave, const QString &sacramentType)
{
    using namespace batch_ocr;
    // The page can be destroyed while files are picked or recognised, so it is tested again after
    // both steps.
    QPointer<QWidget> page(context);
    // The review's request for more pages captures this pointer, so the container has to live as
    // long as that dialog can ask.
    ProviderContainer *c = &m_container;
    // Copied because the parameter is a reference, which may no longer be valid once the coroutine
    // has been suspended; the value is also captured for later scans.
    const QString type = sacramentType;
    SnackBarMessenger &bar = snackBarMessengerProvider(*c);
    QList<OcrRequest> files;
    QString pickFailure;
    try {
        files = scan_files::pickMultipleScanFiles();
    } catch (...) {
        pickFailure = describeException(std::current_exception());
    }
    if (!pickFailure.isEmpty()) {
        bar.show(SnackBarMessenger::Message{pickFailure, std::chrono::seconds(4), SnackBarMessenger::Kind::Failure});
        co_return;
    }
    // Closing the picker without a choice is no error, so nothing is shown.
    if (files.isEmpty() || !page)
        co_return;
    if (const std::optional<QString> refused = validateBatchSecurity(files)) {
        bar.show(SnackBarMessenger::Message{*refused, std::chrono::seconds(4), SnackBarMessenger::Kind::Failure});
        co_return;
    }
    QFuture<QList<ParishRecordDto>> run = processFilesWithProgress(page, *c, files, type);
    const QList<ParishRecordDto> entries = co_await run;
    if (!page)
        co_return;
    // A run that failed as a whole, or was stopped before any page gave entries, also ends here
    // with the same message.
    if (entries.isEmpty()) {
        bar.show(SnackBarMessenger::Message{
            QStringLiteral("Nie rozpoznano żadnych pozycji na wgranych skanach. Upewnij się, że strony są doświetlone i czytelne."),
            std::chrono::seconds(4), SnackBarMessenger::Kind::Warning});
        co_return;
    }
    // Further pages for the same review: no limits test, nothing shown when they yield nothing.
    BatchOcrReviewDialog::ScanMore scanMore = [c, type](QWidget *review) -> QFuture<std::optional<QList<ParishRecordDto>>> {
        QPointer<QWidget> dialog(review);
        QList<OcrRequest> more;
        try {
            more = scan_files::pickMultipleScanFiles();
        } catch (...) {
            more.clear();
        }
        // None tells the review that no scan took place, unlike a held empty list, which means
        // that pages were read and gave nothing.
        if (more.isEmpty() || !dialog)
            return QtFuture::makeReadyFuture(std::optional<QList<ParishRecordDto>>());
        // The lambda is not a coroutine: it returns the chained future, and the continuation
        // captures nothing, so no capture is needed after it returns.
        return finishedHere(processFilesWithProgress(dialog, *c, more, type)).then([](const QList<ParishRecordDto> &found) {
            return std::optional<QList<ParishRecordDto>>(found);
        });
    };
    auto *review = new BatchOcrReviewDialog(*c, type, entries, std::move(onSave), std::move(scanMore));
    QFuture<bool> reviewed = review->present(page);
    // The future returned to the caller stays unfinished until the review's own future is done;
    // its yes or no is not used.
    co_await reviewed;
}
