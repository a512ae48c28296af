/*
 * Turns the outcome of imports, exports and simple actions into Polish messages and hands them to
 * the presenter that the container provides. Each function first checks for test mode and returns
 * before touching the presenter. The import and export functions also drop outcomes that are no
 * news to the user, such as a cancelled file choice. Informational and success toasts get an
 * explicit duration; errors and warnings leave it to the presenter.
 */
#include "kit/feedback/feedback_functions.h"

#include "core/domain/import_stats.h"
#include "kit/feedback/toast_presenter.h"
#include "core/providers/test_switch.h"
#include "base/utils/database_error_handler.h"
#include "base/utils/text_match.h"

#include <QFuture>

using namespace std::chrono_literals;

void showImportSummary(QWidget *context, ProviderContainer &ref, const QString &entityLabel, const ImportStats &stats)
{
    if (isTestModeOrEnv(ref))
        return;
    // With the label "parafie" and counts 3, 1 and 0 this reads "Zaimportowano parafie: nowe 3,
    // zaktualizowane 1, błędy 0."
    const QString message = QStringLiteral("Zaimportowano ") + entityLabel + QStringLiteral(": nowe ") +
        QString::number(stats.created) + QStringLiteral(", zaktualizowane ") + QString::number(stats.updated) +
        QStringLiteral(", błędy ") + QString::number(stats.failed) + QLatin1Char('.');
    toastPresenterProvider(ref).info(context, message, 5s);
}

QFuture<void> showImportErrorDialog(QWidget *context, ProviderContainer &ref, const QString &entityLabel,
                                    const QString &error, const std::function<void()> &onDownloadTemplate)
{
    // The early returns give a finished future, so a caller waiting for the dialog to close
    // continues at once.
    if (isTestModeOrEnv(ref) || !context)
        return QtFuture::makeReadyFuture();
    // The user cancelled the file choice: nothing went wrong.
    if (containsAnyOf(error.toLower(), {"nie wybrano pliku", "user cancelled", "cancelled by user"}))
        return QtFuture::makeReadyFuture();
    return toastPresenterProvider(ref).showImportError(context, entityLabel, error, onDownloadTemplate);
}

void showExportSuccess(QWidget *context, ProviderContainer &ref, const QString &entityLabel, const QString &path,
                       std::optional<int> count)
{
    if (isTestModeOrEnv(ref))
        return;
    // A blank path or the literal text "null" means there is no file to report. Trimming serves
    // this test only; the message shows the path as given.
    if (path.trimmed().isEmpty() || path == QLatin1String("null"))
        return;
    // A count of 12 gives "12 " before the label. A count of 0 is still printed, because the test
    // asks whether a count was given, not whether it is nonzero.
    const QString what = count ? QString::number(*count) + QLatin1Char(' ') + entityLabel : entityLabel;
    toastPresenterProvider(ref).success(
        context, QStringLiteral("Pomyślnie wyeksportowano ") + what + QStringLiteral(" do: ") + path, 4s);
}

void showExportError(QWidget *context, ProviderContainer &ref, const QString &entityLabel, const QString &error)
{
    if (isTestModeOrEnv(ref))
        return;
    // The error is lowercased first, so the phrases listed here must be in lower case to match.
    if (containsAnyOf(error.toLower(), {"zapis anulowany", "nie wybrano", "cancelled", "canceled"}))
        return;
    // Only the parsed message reaches the toast, whereas the import dialog receives the error text
    // unchanged.
    const QString message = DatabaseErrorHandler::parse(error, {}, entityLabel).message;
    toastPresenterProvider(ref).error(context, QStringLiteral("Błąd eksportu ") + entityLabel +
                                                   QStringLiteral(": ") + message);
}

void showInfoSuccess(QWidget *context, ProviderContainer &ref, const QString &message)
{
    if (isTestModeOrEnv(ref))
        return;
    toastPresenterProvider(ref).success(context, message, 4s);
}

void showInfoError(QWidget *context, ProviderContainer &ref, const QString &message)
{
    if (isTestModeOrEnv(ref))
        return;
    toastPresenterProvider(ref).error(context, message);
}

void showWarning(QWidget *context, ProviderContainer &ref, const QString &message)
{
    if (isTestModeOrEnv(ref))
        return;
    toastPresenterProvider(ref).warning(context, message);
}
