#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// What the synchronisation engine asks of neighbouring parts of the program that are wired in
// where they are built: the database snapshot before a run, the parish setup and its
// configuration, the logo and signature files, the parish-configuration channel, the printout
// image cache and the session recovery. An entry left empty does nothing.
class SyncCollaborators : public QObject {
    Q_OBJECT
public:
    explicit SyncCollaborators(QObject *parent = nullptr) : QObject(parent) {}

    // A copy of the current database file under the label ("pre_sync").
    std::function<QFuture<void>(const QString &label)> createSnapshot;
    // Pushes a parish configuration that is still unsynced; true when one went up.
    std::function<QFuture<bool>()> pushUnsyncedConfiguration;
    // Bring the local configuration, logo and signature files up to date.
    std::function<QFuture<void>()> reloadParishConfiguration;
    std::function<QFuture<void>()> reloadLogoPath;
    std::function<QFuture<void>()> reloadSignaturePath;
    // Loads the parish setup again (never fails towards the caller).
    std::function<QFuture<void>()> reloadParishSetup;
    // The id of the configuration the parish setup holds now, when it has one.
    std::function<std::optional<QString>()> setupParishId;
    // The same once the parish setup has finished loading.
    std::function<QFuture<std::optional<QString>>()> loadedSetupParishId;
    // The parish-configuration channel: started with the realtime services, restarted by the watchdog.
    std::function<void()> startParishConfigRealtime;
    std::function<void()> restartParishConfigRealtime;
    std::function<void()> stopParishConfigRealtime;
    // Drops a decoded printout image from its cache.
    std::function<void(const QString &path)> invalidatePrintoutAsset;
    // The name of the current parish's configuration (for file names).
    std::function<QString()> currentParishName;

Q_SIGNALS:
    // The session was restored after the program came back (channels are then rebuilt).
    void sessionRecovered();
    // The parish setup's configuration changed.
    void setupChanged();
};

extern const Provider<SyncCollaborators> syncCollaboratorsProvider;
