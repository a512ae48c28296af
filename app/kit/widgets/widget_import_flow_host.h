#pragma once

#include "base/providers/provider_container.h"
#include "core/services/universal_import_handler.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ModalDialogHost;

// What the import flow takes from the application rather than from the screen.
struct ImportFlowHooks {
    // Default: the current parish's id, else the parish setup's.
    std::function<std::optional<QString>()> activeParishId;
    // Default: QuickBackupService's snapshot of the scope's database (the flow goes on either way).
    std::function<QFuture<void>(const QString &label)> takeSnapshot;
    // Default: a full run of the synchronisation engine.
    std::function<void()> startSynchronizeAll;
};

// The import flow as a screen runs it: the progress card, the summary toast and the error
// dialog, with the parish, snapshot and synchronisation taken from the application.
class WidgetImportFlowHost : public ImportFlowHost {
public:
    using Hooks = ImportFlowHooks;

    WidgetImportFlowHost(ProviderContainer &container, QWidget *screen, Hooks hooks = Hooks());

    bool isQuietMode() const override;
    bool isScreenShown() const override;
    std::optional<QString> activeParishId() override;
    void openProgressDialog(const QString &label, std::shared_ptr<ImportProgress> progress) override;
    void closeProgressDialog() override;
    QFuture<void> takeSnapshot(const QString &label) override;
    void startSynchronizeAll() override;
    void showImportSummary(const QString &label, int created, int updated, int failed) override;
    void showImportErrorDialog(const QString &label, const UserFriendlyDatabaseError &error,
                               std::function<void()> templateDownload) override;
    void showImportOutcome(const QString &label, const ImportOutcome &outcome) override;

    ModalDialogHost *progressDialog() const { return m_progress; }

private:
    ProviderContainer &m_container;
    QPointer<QWidget> m_screen;
    Hooks m_hooks;
    QPointer<ModalDialogHost> m_progress;
};
