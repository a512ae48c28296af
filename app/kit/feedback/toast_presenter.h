#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

class QWidget;

// Where the feedback functions send their toasts and the import error dialog. The shared
// UI kit puts its own presenter here; a view that is gone shows nothing.
class ToastPresenter {
public:
    virtual ~ToastPresenter() = default;
    virtual void info(QWidget *context, const QString &message, std::chrono::milliseconds duration) = 0;
    virtual void success(QWidget *context, const QString &message, std::chrono::milliseconds duration) = 0;
    // Error and warning toasts keep the toast's own duration.
    virtual void error(QWidget *context, const QString &message) = 0;
    virtual void warning(QWidget *context, const QString &message) = 0;
    // Completes when the dialog is closed.
    virtual QFuture<void> showImportError(QWidget *context, const QString &entityLabel, const QString &error,
                                          const std::function<void()> &onDownloadTemplate) = 0;
};

// Shows nothing and remembers what it was asked to show.
class RecordingToastPresenter : public ToastPresenter {
public:
    enum class Kind { info, success, error, warning, importError };
    struct Call {
        Kind kind;
        QString message; // the entity label for the import error dialog
        std::chrono::milliseconds duration{0};
        QString error;
        bool operator==(const Call &) const = default;
    };

    void info(QWidget *, const QString &message, std::chrono::milliseconds duration) override
    {
        m_calls.append({Kind::info, message, duration, {}});
    }
    void success(QWidget *, const QString &message, std::chrono::milliseconds duration) override
    {
        m_calls.append({Kind::success, message, duration, {}});
    }
    void error(QWidget *, const QString &message) override { m_calls.append({Kind::error, message, {}, {}}); }
    void warning(QWidget *, const QString &message) override { m_calls.append({Kind::warning, message, {}, {}}); }
    QFuture<void> showImportError(QWidget *, const QString &entityLabel, const QString &error,
                                  const std::function<void()> &) override;

    const QList<Call> &calls() const { return m_calls; }

private:
    QList<Call> m_calls;
};

extern const Provider<ToastPresenter> toastPresenterProvider;
