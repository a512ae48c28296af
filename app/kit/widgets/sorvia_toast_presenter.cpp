/*
 * Passes feedback calls on to the static functions of SorviaToast and ImportErrorDialog, with the
 * caller's context where there is one and the widget from m_undoContext for the undo toast.
 */
#include "kit/widgets/sorvia_toast_presenter.h"

#include "kit/widgets/import_error_dialog.h"
#include "kit/widgets/sorvia_toast.h"

#include <QApplication>

// An empty function is swapped for the active-window lookup, so showUndo() can call m_undoContext
// without a check.
SorviaToastPresenter::SorviaToastPresenter(std::function<QWidget *()> undoContext)
    : m_undoContext(undoContext ? std::move(undoContext) : [] { return QApplication::activeWindow(); })
{
}

void SorviaToastPresenter::info(QWidget *context, const QString &message, std::chrono::milliseconds duration)
{
    SorviaToast::info(context, message, duration);
}

void SorviaToastPresenter::success(QWidget *context, const QString &message, std::chrono::milliseconds duration)
{
    SorviaToast::success(context, message, duration);
}

void SorviaToastPresenter::error(QWidget *context, const QString &message) { SorviaToast::error(context, message); }

void SorviaToastPresenter::warning(QWidget *context, const QString &message) { SorviaToast::warning(context, message); }

QFuture<void> SorviaToastPresenter::showImportError(QWidget *context, const QString &entityLabel, const QString &error,
                                                    const std::function<void()> &onDownloadTemplate)
{
    return ImportErrorDialog::show(context, entityLabel, error, onDownloadTemplate);
}

void SorviaToastPresenter::showUndo(const QString &message, std::function<void()> onUndo)
{
    // Asked at the time of the toast, not at construction, so the default finds the window active
    // now.
    SorviaToast::undo(m_undoContext(), message, std::move(onUndo));
}
