/*
 * Lays the shell's page above a strip and drives that strip from the status notifier: stateChanged
 * opens and closes it, pullProgress rewrites its text. Apart from that it asks for the first
 * synchronisation check, once when built and again after an invalidation while a user is signed
 * in.
 */
#include "features/sync/presentation/widgets/sync_overlay.h"

#include "data/local/user_scope_controller.h"
#include "features/sync/presentation/providers/initial_sync_complete_provider.h"
#include "features/sync/presentation/providers/sync_status_provider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

SyncOverlay::SyncOverlay(ProviderContainer &container, QWidget *child, QWidget *parent)
    : QWidget(parent), m_container(&container), m_child(child)
{
    initialSyncCompleteProvider(container);
    // A new account's first synchronisation is waited for again (its check is built anew);
    // the guest's is not.
    connect(&container, &ProviderContainer::invalidated, this, [this](const QString &name) {
        if (name != QLatin1String(initialSyncCompleteProvider.name) || !UserScopeController::instance().userId())
            return;
        // Queued, so the check is not asked for again while the container is still emitting the
        // signal. By the time it runs the container or the user may be gone, hence the second
        // test.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_container && UserScopeController::instance().userId())
                    initialSyncCompleteProvider(*m_container);
            },
            Qt::QueuedConnection);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child, 1);

    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("syncProgress"));
    auto *strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(8, 2, 8, 2);
    m_bar = new QProgressBar(m_strip);
    // An empty range makes QProgressBar a busy indicator without a percentage.
    m_bar->setRange(0, 0);
    m_bar->setTextVisible(false);
    m_bar->setFixedSize(120, 6);
    m_label = new QLabel(m_strip);
    strip->addWidget(m_bar);
    strip->addWidget(m_label, 1);
    layout->addWidget(m_strip);
    m_strip->hide();

    auto &status = syncStatusProvider(container);
    connect(&status, &SyncStatusNotifier::stateChanged, this, &SyncOverlay::statusChanged);
    connect(&status, &SyncStatusNotifier::pullProgress, this, &SyncOverlay::pullProgress);
}

// Visibility is asked relative to the overlay, so the answer holds even while the overlay itself
// is not on screen.
QString SyncOverlay::progressText() const { return m_strip->isVisibleTo(this) ? m_label->text() : QString(); }

void SyncOverlay::statusChanged()
{
    if (!m_container)
        return;
    const bool pulling = syncStatusProvider(*m_container).state().isPulling;
    // The text is set on opening only: stateChanged also comes for other changes during a pull and
    // would wipe the row count. isHidden tells whether the strip itself was hidden, whatever its
    // parents do.
    if (pulling && m_strip->isHidden()) {
        m_label->setText(QStringLiteral("Pobieranie zmian z serwera…"));
        m_strip->show();
    } else if (!pulling && !m_strip->isHidden()) {
        m_strip->hide();
    }
}

void SyncOverlay::pullProgress(const QString &table, int rows)
{
    m_label->setText(QStringLiteral("Pobieranie zmian z serwera: %1 — %2 wierszy").arg(table).arg(rows));
    // Progress may open the strip by itself; the next stateChanged without a running pull hides
    // it.
    if (m_strip->isHidden())
        m_strip->show();
}
