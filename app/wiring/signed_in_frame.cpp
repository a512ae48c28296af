#include "wiring/signed_in_frame.h"

#include "core/services/session_recovery_manager.h"
#include "data/local/user_scope_controller.h"
#include "kit/ui/shell_dialogs.h"
#include "features/assistant/presentation/floating_ai_fab.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/sync/data/realtime/realtime_sync_manager.h"
#include "features/sync/data/services/background_sync_controller.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/sync/presentation/widgets/realtime_activator.h"
#include "features/sync/presentation/widgets/sync_overlay.h"

#include <QGuiApplication>
#include <QVBoxLayout>

SignedInFrame::SignedInFrame(ProviderContainer &container, ShellFrame *frame, QWidget *parent)
    : ShellFrame(parent), m_container(&container), m_frame(frame), m_lastState(QGuiApplication::applicationState())
{
    setObjectName(QStringLiteral("signedInFrame"));

    // Started with the frame, in this order.
    sessionRecoveryManagerProvider(container);
    realtimeSyncInitializerProvider(container);
    backgroundSyncInitializerProvider(container);
    backgroundTasksInitializerProvider(container);
    // Pulled acts held aside by an earlier session show in the status and lists at once.
    (void)improvedSyncServiceProvider(container).showHeldAside();

    relayCollaboratorSignals();

    // The realtime holder lies under the frame's pages and shows nothing.
    auto *stack = new QWidget;
    auto *stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->setSpacing(0);
    m_activator = new RealtimeActivator(container, stack);
    stackLayout->addWidget(frame);
    frame->raise();

    // Back in the foreground: the outbox goes out and a run follows.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        const bool resumed = state == Qt::ApplicationActive && m_lastState != Qt::ApplicationActive;
        m_lastState = state;
        if (resumed && m_container)
            (void)backgroundSyncControllerProvider(*m_container).onAppResume();
    });

    m_overlay = new SyncOverlay(container, stack, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_overlay);

    // The assistant's button lies over every signed-in page, in the lower right corner.
    ProviderContainer *c = &container;
    m_fab = new FloatingAIFab(
        container, [c](QWidget *context) { shellDialogsProvider(*c).showAgentSheet(context->window()); }, this);
    m_fab->place();
}

SignedInFrame::~SignedInFrame()
{
    if (!m_container)
        return;
    ProviderContainer &c = *m_container;
    // The realtime manager takes the global channel, the configuration channel and the
    // watchdog with it.
    c.invalidate(realtimeSyncInitializerProvider);
    c.invalidate(backgroundSyncControllerProvider);
    c.invalidate(backgroundTasksInitializerProvider);
    c.invalidate(sessionRecoveryManagerProvider);
}

void SignedInFrame::relayCollaboratorSignals()
{
    ProviderContainer &c = *m_container;
    SyncCollaborators &collaborators = syncCollaboratorsProvider(c);
    connect(&sessionRecoveryManagerProvider(c), &SessionRecoveryManager::onAppResumed, &collaborators,
            &SyncCollaborators::sessionRecovered);
    const auto followSetup = [this, &collaborators] {
        if (m_container)
            connect(&parishSetupNotifierProvider(*m_container), &ParishSetupNotifier::stateChanged, &collaborators,
                    &SyncCollaborators::setupChanged, Qt::UniqueConnection);
    };
    followSetup();
    // The setup is built anew within a session too (a new database): the new one is followed.
    // After a sign-out (the scope is the guest's) nothing is built for the guest.
    connect(&c, &ProviderContainer::invalidated, this, [this, followSetup](const QString &name) {
        if (name != QLatin1String(parishSetupNotifierProvider.name))
            return;
        QMetaObject::invokeMethod(
            this,
            [followSetup] {
                if (UserScopeController::instance().userId())
                    followSetup();
            },
            Qt::QueuedConnection);
    });
}

ShellFrame *SignedInFrame::wrap(ProviderContainer &container, ShellFrame *frame)
{
    return new SignedInFrame(container, frame);
}

void SignedInFrame::showPage(QWidget *page) { m_frame->showPage(page); }

void SignedInFrame::releasePage(QWidget *page) { m_frame->releasePage(page); }

void SignedInFrame::setCurrentLocation(const QString &location) { m_frame->setCurrentLocation(location); }
