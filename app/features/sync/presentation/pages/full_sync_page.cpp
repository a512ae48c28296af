/*
 * Drives one blocking full synchronisation from the first show of the page and paints its
 * progress. All state reaches the widgets through refresh, which reads the sync status and the
 * metrics from their notifiers, and the error and elapsed time from members. It is called when
 * either notifier changes, when a sort or filter control changes, and by run before and after the
 * work. run clears the last outcome, starts the service, and ends by either storing an error text
 * or asking for navigation. Once the container is gone, run, refresh and saving do nothing.
 */
#include "features/sync/presentation/pages/full_sync_page.h"

#include "core/providers/background_sync_metrics_provider.h"
#include "base/providers/provider_container.h"
#include "base/async/future_utils.h"
#include "base/error/error_guard.h"
#include "base/async/async_task.h"
#include "base/utils/cross_platform_file_saver.h"
#include "features/sync/data/services/background_sync_controller.h"
#include "features/sync/data/services/full_sync_service.h"
#include "features/sync/data/services/sync_collaborators.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

FullSyncPage::FullSyncPage(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(&container)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setAlignment(Qt::AlignHCenter);

    auto *progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progressIndicator"));
    // An equal minimum and maximum turns the bar into a busy indicator, as no percentage is known
    // here.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(320);
    layout->addWidget(progress, 0, Qt::AlignHCenter);

    auto *wait = new QLabel(QStringLiteral("Prosimy o chwilę cierpliwości, trwa ładowanie danych"), this);
    wait->setAlignment(Qt::AlignCenter);
    layout->addWidget(wait);

    m_lastRun = new QLabel(this);
    m_lastRun->setAlignment(Qt::AlignCenter);
    m_elapsed = new QLabel(this);
    m_elapsed->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_lastRun);
    layout->addWidget(m_elapsed);

    auto *controls = new QHBoxLayout();
    m_sort = new QComboBox(this);
    // The second argument is the item data that sortKey compares, so a key changed here must be
    // changed there too; the visible text can change freely.
    m_sort->addItem(QStringLiteral("Sortuj po pobranych"), QStringLiteral("pulled"));
    m_sort->addItem(QStringLiteral("Sortuj po upsertach"), QStringLiteral("pushed"));
    m_sort->addItem(QStringLiteral("Sortuj po czasie"), QStringLiteral("duration"));
    m_descending = new QCheckBox(QStringLiteral("Malejąco"), this);
    m_descending->setChecked(true);
    m_onlyChanged = new QCheckBox(QStringLiteral("Tylko zmienione"), this);
    m_onlyChanged->setChecked(true);
    controls->addWidget(m_sort);
    controls->addWidget(m_descending);
    controls->addWidget(m_onlyChanged);
    layout->addLayout(controls);

    m_outbox = new QLabel(this);
    layout->addWidget(m_outbox);
    m_pushRefusals = new QLabel(this);
    m_pushRefusals->setObjectName(QStringLiteral("pushRefusals"));
    m_pushRefusals->setWordWrap(true);
    m_pushRefusals->setStyleSheet(QStringLiteral("color: #B91C1C;"));
    layout->addWidget(m_pushRefusals);
    m_conflicts = new QLabel(this);
    m_conflicts->setObjectName(QStringLiteral("pullConflicts"));
    m_conflicts->setWordWrap(true);
    m_conflicts->setStyleSheet(QStringLiteral("color: #B45309;"));
    layout->addWidget(m_conflicts);
    m_empty = new QLabel(QStringLiteral("Brak danych metryk"), this);
    layout->addWidget(m_empty);
    m_model = new SyncTableMetricsModel(this);
    m_tables = new QListView(this);
    m_tables->setModel(m_model);
    m_tables->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_tables, 1);

    auto *buttons = new QHBoxLayout();
    auto *again = new QPushButton(QStringLiteral("Synchronizuj ponownie"), this);
    auto *save = new QPushButton(QStringLiteral("Zapisz raport CSV"), this);
    buttons->addWidget(again);
    buttons->addWidget(save);
    layout->addLayout(buttons);

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("syncError"));
    m_errorLabel->setStyleSheet(QStringLiteral("color: #EF4444; font-size: 11px;"));
    m_errorLabel->setWordWrap(true);
    m_retry = new QPushButton(QStringLiteral("Spróbuj ponownie"), this);
    layout->addWidget(m_errorLabel);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);

    // Connected only now because adding the first combo box item and checking a box emit change
    // signals, and refresh touches widgets that are created after those controls.
    connect(m_sort, &QComboBox::currentIndexChanged, this, &FullSyncPage::refresh);
    connect(m_descending, &QCheckBox::toggled, this, &FullSyncPage::refresh);
    connect(m_onlyChanged, &QCheckBox::toggled, this, &FullSyncPage::refresh);
    // This goes through the background controller and not through run, so it neither measures the
    // time nor leaves the page when it ends.
    connect(again, &QPushButton::clicked, this, [this] {
        if (m_container)
            (void)backgroundSyncControllerProvider(*m_container).triggerImmediateSync();
    });
    connect(save, &QPushButton::clicked, this, &FullSyncPage::saveCsvReport);
    connect(m_retry, &QPushButton::clicked, this, &FullSyncPage::run);
    connect(&syncStatusProvider(container), &SyncStatusNotifier::stateChanged, this, &FullSyncPage::refresh);
    connect(&backgroundSyncMetricsProvider(container), &BackgroundSyncMetricsNotifier::stateChanged, this,
            &FullSyncPage::refresh);
    // The notifiers only signal later changes, so the first figures are drawn here. It also hides
    // the error label, the retry button and the other parts that have nothing to show yet.
    refresh();
}

void FullSyncPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times, for example after being hidden. The exchange returns false
    // on the first show only, so later ones do not start another run.
    if (std::exchange(m_started, true))
        return;
    run();
}

SyncMetricSort FullSyncPage::sortKey() const
{
    const QString key = m_sort->currentData().toString();
    if (key == QLatin1String("pushed"))
        return SyncMetricSort::pushed;
    if (key == QLatin1String("duration"))
        return SyncMetricSort::duration;
    // Covers both the "pulled" item and a combo box without a current item.
    return SyncMetricSort::pulled;
}

void FullSyncPage::run()
{
    if (!m_container)
        return;
    // Forgetting the last outcome before the redraw hides the old error, the old duration and the
    // retry button while the new run is going.
    m_error.reset();
    m_elapsedMs.reset();
    refresh();
    // Shared with the callback, because the run ends after this function has returned and its
    // locals are gone.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    QFuture<void> blocking = fullSyncServiceProvider(*m_container).runBlocking();
    whenFinished(blocking, this, [this, timer](const QFuture<void> &done) {
        // A failed run leaves the elapsed time unset, so no duration is shown beside the error,
        // and the page stays open for a retry.
        if (const auto error = async::errorOf(done)) {
            m_error = describeException(error);
            refresh();
            return;
        }
        m_elapsedMs = timer->elapsed();
        refresh();
        // Sent last, after the members and labels hold the final state, since a receiver may
        // replace the page.
        Q_EMIT navigateRequested(QStringLiteral("/"));
    });
}

// Redraws everything from the current state and keeps nothing between calls, so it may be called
// at any time once the constructor has created the widgets.
void FullSyncPage::refresh()
{
    if (!m_container)
        return;
    const BackgroundSyncMetrics &metrics = backgroundSyncMetricsProvider(*m_container).state();
    m_lastRun->setText(
        QStringLiteral("Ostatnia synchronizacja: upserts=%1, rows=%2").arg(metrics.lastPushed).arg(metrics.lastPulled));
    m_elapsed->setVisible(m_elapsedMs.has_value());
    if (m_elapsedMs)
        m_elapsed->setText(QStringLiteral("Czas pełnej synchronizacji: %1 ms").arg(*m_elapsedMs));

    const SyncStatus &status = syncStatusProvider(*m_container).state();
    m_outbox->setText(QStringLiteral("Outbox: queued=%1 sent=%2 errors=%3")
                          .arg(status.outboxQueued)
                          .arg(status.outboxProcessed)
                          .arg(status.outboxErrors));
    QStringList refusedPushes;
    for (const auto &[table, reason] : status.pushRefusals)
        refusedPushes << QStringLiteral("• %1: %2").arg(table, reason);
    // The heading is set even when the list is empty; hiding the label is what keeps a heading
    // without entries off the screen. The conflicts label below works the same way.
    m_pushRefusals->setVisible(!refusedPushes.isEmpty());
    m_pushRefusals->setText(QStringLiteral("Serwer odrzucił wysłanie zmian:\n") + refusedPushes.join(QLatin1Char('\n')));
    QStringList conflicts;
    for (const PulledRowRefusal &r : status.pullRefusals)
        conflicts << QStringLiteral("• %1: %2").arg(r.table, r.reason);
    m_conflicts->setVisible(!conflicts.isEmpty());
    m_conflicts->setText(QStringLiteral("Nie zapisano wpisów pobranych z serwera:\n") + conflicts.join(QLatin1Char('\n')));
    m_model->setMetrics(
        shownSyncTableMetrics(status, sortKey(), m_descending->isChecked(), m_onlyChanged->isChecked()));
    // Read after setMetrics so that it counts the filtered rows: when the filter leaves none, the
    // notice takes the place of the list.
    const bool none = m_model->rowCount() == 0;
    m_empty->setVisible(none);
    m_tables->setVisible(!none);

    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_retry->setVisible(m_error.has_value());
}

QString FullSyncPage::csvReport() const
{
    return m_container ? syncCsvReport(syncStatusProvider(*m_container).state()) : QString();
}

void FullSyncPage::saveCsvReport()
{
    if (!m_container)
        return;
    // Built from the sync status alone, so the sort order and the check boxes do not affect the
    // saved figures.
    const QString report = csvReport();
    std::optional<QString> parishName;
    // The entry may be empty, and calling an empty std::function throws. Without it the file name
    // is made without a parish name.
    if (auto &collaborators = syncCollaboratorsProvider(*m_container); collaborators.currentParishName)
        parishName = collaborators.currentParishName();
    const auto saved = CrossPlatformFileSaver::saveBytes(report.toUtf8(), syncReportFileName(parishName),
                                                         {QStringLiteral("csv")}, QStringLiteral("text/csv"));
    if (!saved)
        handleZoneError(saved.error().message());
}
