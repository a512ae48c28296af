/*
 * Provides the default presenter, which records requests instead of showing them.
 */
#include "kit/feedback/toast_presenter.h"

#include <QFuture>

QFuture<void> RecordingToastPresenter::showImportError(QWidget *, const QString &entityLabel, const QString &error,
                                                       const std::function<void()> &)
{
    // The template callback is neither kept nor called, and the future is already finished because
    // no dialog has to close.
    m_calls.append({Kind::importError, entityLabel, {}, error});
    return QtFuture::makeReadyFuture();
}

const Provider<ToastPresenter> toastPresenterProvider{
    "toastPresenterProvider",
    [](ProviderContainer &) -> std::shared_ptr<ToastPresenter> { return std::make_shared<RecordingToastPresenter>(); }};
