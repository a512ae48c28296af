#include "kit/widgets/widget_import_flow_host.h"

#include "core/domain/import_stats.h"
#include "kit/feedback/feedback_functions.h"
#include "kit/feedback/toast_presenter.h"
#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/sync_sources.h"
#include "core/providers/test_switch.h"
#include "base/async/future_utils.h"
#include "core/services/import_progress.h"
#include "core/services/quick_backup_service.h"
#include "kit/widgets/import_error_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/unified_import_dialog.h"

WidgetImportFlowHost::WidgetImportFlowHost(ProviderContainer &container, QWidget *screen, Hooks hooks)
    : m_container(container), m_screen(screen), m_hooks(std::move(hooks))
{
}

bool WidgetImportFlowHost::isQuietMode() const { return isTestModeOrEnv(m_container); }

bool WidgetImportFlowHost::isScreenShown() const { return m_screen && m_screen->isVisible(); }

std::optional<QString> WidgetImportFlowHost::activeParishId()
{
    if (m_hooks.activeParishId)
        return m_hooks.activeParishId();
    if (const auto &current = currentParishProvider(m_container).state(); current && !current->id.isEmpty())
        return current->id;
    if (const auto &setup = parishSetupSourceProvider(m_container).parishConfiguration(); setup && !setup->id.isEmpty())
        return setup->id;
    return std::nullopt;
}

void WidgetImportFlowHost::openProgressDialog(const QString &label, std::shared_ptr<ImportProgress> progress)
{
    if (!isScreenShown())
        return;
    closeProgressDialog();
    auto *card = new UnifiedImportDialog(label, m_screen->window());
    card->follow(progress.get());
    ModalOptions options = premiumDialogOptions();
    options.barrierDismissible = false; // nothing outside closes the progress card
    m_progress = new ModalDialogHost(m_screen, card, options);
    m_progress->present();
}

void WidgetImportFlowHost::closeProgressDialog()
{
    if (m_progress)
        m_progress->dismiss();
    m_progress = nullptr;
}

QFuture<void> WidgetImportFlowHost::takeSnapshot(const QString &label)
{
    if (m_hooks.takeSnapshot)
        return m_hooks.takeSnapshot(label);
    // The copy of the scope's database taken before the import; its outcome does not matter.
    return finishedHere(quickBackupServiceProvider(m_container).createSnapshot(label)).then([](const std::optional<QString> &) {});
}

void WidgetImportFlowHost::startSynchronizeAll()
{
    if (m_hooks.startSynchronizeAll) {
        m_hooks.startSynchronizeAll();
        return;
    }
    fullSynchronizerProvider(m_container).synchronizeAll();
}

void WidgetImportFlowHost::showImportSummary(const QString &label, int created, int updated, int failed)
{
    ImportStats stats;
    stats.created = created;
    stats.updated = updated;
    stats.failed = failed;
    ::showImportSummary(m_screen, m_container, label, stats);
}

void WidgetImportFlowHost::showImportOutcome(const QString &label, const ImportOutcome &outcome)
{
    if (!isScreenShown() || isTestModeOrEnv(m_container))
        return;
    // The rows left out need their lines read and fixed: a dialog, not a passing toast.
    // Columns left out are named in the dialog too: a toast cuts a long summary short.
    if (!outcome.report.refused.isEmpty() || !outcome.report.warnings.isEmpty() || !outcome.report.notTaken.isEmpty()
        || outcome.failed > 0) {
        ImportErrorDialog::show(m_screen, label, outcome.refusedLinesError(label), {});
        return;
    }
    toastPresenterProvider(m_container).info(m_screen, outcome.summaryText(label), std::chrono::seconds(6));
}

void WidgetImportFlowHost::showImportErrorDialog(const QString &label, const UserFriendlyDatabaseError &error,
                                                 std::function<void()> templateDownload)
{
    if (!isScreenShown())
        return;
    ImportErrorDialog::show(m_screen, label, error, std::move(templateDownload));
}
