#pragma once

#include "base/providers/provider_container.h"
#include "core/domain/parish_configuration.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

struct ParishSetupState;

// Watches over the signed-in shell (its child): for parish staff whose parish has no usable
// name yet, or no Mass hours or priests yet (a parish just signed up for is named by sign-up),
// opens the setup wizard once, unless the office skipped it: closed it before those were in.
// Once per guard it also asks the backend to provision the account, runs a first full
// synchronisation and repairs a configuration that lacks its owner or its module switches.
class ParishGuard : public QObject {
    Q_OBJECT
public:
    // Opens the wizard over a context and completes when it closed.
    using WizardOpener = std::function<QFuture<void>(ProviderContainer &, QWidget *context)>;

    struct Options {
        int wizardDelayMs = 1500;
        int contextRetryMs = 500;
        WizardOpener openWizard = {};
    };

    // The shell's guard: inert in test mode, where no timer runs and no dialog opens.

    ParishGuard(ProviderContainer &container, QWidget *child);
    // A guard that acts also in test mode.
    ParishGuard(ProviderContainer &container, QWidget *child, Options options);
    ~ParishGuard() override;

    QWidget *child() const { return m_child; }

    // The rule: parish staff, a loaded setup state whose configuration has a blank name, and
    // no usable current parish.
    bool needsParishSetup(const std::optional<ParishSetupState> &state) const;

    bool wizardScheduled() const { return m_wizardScheduled; }
    bool wizardOpen() const { return m_wizardOpen; }
    bool wizardSettled() const { return m_wizardSettled; }
    bool provisioningRequested() const { return m_provisioningRequested; }
    bool bootstrapSyncStarted() const { return m_bootstrapSyncStarted; }
    bool healthCheckDone() const { return m_healthCheckDone; }
    int wizardOpenings() const { return m_wizardOpenings; }

Q_SIGNALS:
    void wizardAttemptFinished();

private:
    void start();
    void handleParishState();
    void ensureWizardScheduled();
    QFuture<void> attemptWizard();
    QFuture<void> runBootstrap();
    void runBootstrapHealthCheck();
    std::optional<QString> sessionUserId() const;
    bool isStaff() const;
    // Whether the parish has its Mass hours and priests (locally, else on the backend).
    QFuture<bool> stepsDone(QString parishId);
    void settle();
    void markCompleted(const QString &userId);

    ProviderContainer &m_container;
    QPointer<QWidget> m_child;
    Options m_options;
    bool m_wizardScheduled = false;
    bool m_wizardOpen = false;
    bool m_bootstrapSyncStarted = false;
    bool m_healthCheckDone = false;
    bool m_provisioningRequested = false;
    bool m_wizardSettled = false;
    int m_wizardOpenings = 0;
};
