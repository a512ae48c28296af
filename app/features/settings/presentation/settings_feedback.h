#pragma once

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>

class ProviderContainer;

namespace settings_feedback {

// Reports the failure to error monitoring and, while the view that started the work is still
// there, shows the lead-in and the error's text in the red message bar.
void reportFailure(ProviderContainer &container, const QPointer<QWidget> &view, const QString &leadIn,
                   const QString &reason, const std::exception_ptr &error);

// Prints the cheat sheet for the current parish (the placeholder name without one); a
// failure is reported as above.
QFuture<void> printShortcutsSheet(ProviderContainer &container, QWidget *view);

} // namespace settings_feedback
