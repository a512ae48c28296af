#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>

class QWidget;

// The dialogs of the settings, opened by name from the settings page and the shell:
// "logo", "signature", "account", "backups", "notifications", "priests".
class SettingsDialogs {
public:
    explicit SettingsDialogs(ProviderContainer &container) : m_container(container) {}

    static const QStringList &names();
    // Completes when the dialog closes; an unknown name opens nothing.
    QFuture<void> open(const QString &name, QWidget *context);

private:
    ProviderContainer &m_container;
};

extern const Provider<SettingsDialogs> settingsDialogsProvider;
