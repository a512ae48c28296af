#pragma once

#include "kit/feedback/toast_presenter.h"
#include "core/services/undo_redo_service.h"

#include <functional>

// Shows the feedback functions' messages as SorviaToasts and their import errors in the
// import error dialog; also the undo toast of deleted records, over the active window.
class SorviaToastPresenter : public ToastPresenter, public UndoToastPresenter {
public:
    // Where the undo toast goes; the active window unless told otherwise.
    explicit SorviaToastPresenter(std::function<QWidget *()> undoContext = {});

    void info(QWidget *context, const QString &message, std::chrono::milliseconds duration) override;
    void success(QWidget *context, const QString &message, std::chrono::milliseconds duration) override;
    void error(QWidget *context, const QString &message) override;
    void warning(QWidget *context, const QString &message) override;
    QFuture<void> showImportError(QWidget *context, const QString &entityLabel, const QString &error,
                                  const std::function<void()> &onDownloadTemplate) override;
    void showUndo(const QString &message, std::function<void()> onUndo) override;

private:
    std::function<QWidget *()> m_undoContext;
};
