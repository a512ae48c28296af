#pragma once

#include "base/providers/provider_container.h"
#include "core/domain/parish_configuration.h"
#include "features/parish_setup/domain/entities/priest.h"

#include <QFuture>
#include <QList>
#include <QTimer>

#include <optional>

// The parish being set up or edited, its priests and the wizard's step (0 welcome, 1 parish
// details, 2 logo, 3 signature, 4 Mass hours, 5 priests, 6 summary).
struct ParishSetupState {
    std::optional<ParishConfiguration> parishConfiguration;
    QList<Priest> priests;
    bool isLoading = false;
    std::optional<QString> error;
    int currentStep = 0;
    bool operator==(const ParishSetupState &) const = default;
};

// Holds the parish being set up: loads it (local first, then the backend) or creates a new
// account's default, keeps its mirror row in the local "parishes" table, saves it with the
// bookkeeping that marks the setup done and makes it the current parish, and moves the
// wizard between its steps; the current-parish resolution sees its configuration through
// parishSetupSourceProvider. Its published value is loading, data or an error; an error keeps
// the last data, so that the next edit or step change carries on from it.
class ParishSetupNotifier : public QObject {
    Q_OBJECT
public:
    enum class Status { Loading, Data, Error };
    static constexpr int lastStep = 6;

    // autoLoad false: stays loading until reload() (tests of screens that only need the object).
    explicit ParishSetupNotifier(ProviderContainer &container, bool autoLoad = true, QObject *parent = nullptr);
    ~ParishSetupNotifier() override;

    Status status() const { return m_status; }
    bool isLoading() const { return m_status == Status::Loading; }
    bool hasError() const { return m_status == Status::Error; }
    const QString &errorMessage() const { return m_errorMessage; }
    // The data value (also the last one kept by an error).
    const std::optional<ParishSetupState> &data() const { return m_data; }

    QFuture<void> reload();
    QFuture<void> saveParishConfiguration();
    // Replaces the configuration without saving; an established id is kept.
    void updateParishConfiguration(const ParishConfiguration &configuration);
    // Sets the path and saves 400 ms after the last such call; none clears it.
    void updateLogoPath(const std::optional<QString> &path);
    void updateSignaturePath(const std::optional<QString> &path);
    void setStep(int step);
    void nextStep();
    void previousStep();

    // A new account's configuration: empty name, "Polska", printout style "classic", all
    // modules on; the id derived from the signed-in user (random without one).
    ParishConfiguration createDefaultParishConfiguration() const;

    // The configuration of the data value, if any.
    std::optional<ParishConfiguration> parishConfiguration() const;

    static QString setupCompletedKey(const QString &userId) { return QStringLiteral("parish_setup_completed_") + userId; }
    static QString setupSkippedKey(const QString &userId) { return QStringLiteral("parish_setup_skipped_") + userId; }

Q_SIGNALS:
    void stateChanged();

private:
    // None when another load is already running (its result will be published).
    QFuture<std::optional<ParishSetupState>> loadInitialData();
    // A stored configuration with its priests, its mirror row written.
    QFuture<ParishSetupState> storedState(ParishConfiguration found);
    QFuture<void> ensureParishMirror(const ParishConfiguration &configuration);
    void publishData(ParishSetupState state);
    void publishError(const QString &message);
    void publishLoading();
    void scheduleRebuild();
    void scheduleImageSave(QTimer &timer);

    ProviderContainer &m_container;
    Status m_status = Status::Loading;
    std::optional<ParishSetupState> m_data;
    QString m_errorMessage;
    bool m_loadInProgress = false;
    // A reload was asked for while a load ran: that load's outcome is stale.
    bool m_reloadAgain = false;
    bool m_rebuildQueued = false;
    QTimer m_logoTimer;
    QTimer m_signatureTimer;
};

extern const Provider<ParishSetupNotifier> parishSetupNotifierProvider;

// The parish configuration the screens work on: the current parish's.
std::optional<ParishConfiguration> parishConfiguration(ProviderContainer &container);
