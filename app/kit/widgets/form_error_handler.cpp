/*
 * Runs a form's save action and turns its outcome into notifier state: loading, then success or a
 * message for the user. Whatever was thrown is first reduced to a text by describe(), then
 * formErrorMessage() decides whether to show that text or a general sentence. A failure also
 * scrolls the form to its first fault, while a success mark is cleared by a timer.
 */
#include "kit/widgets/form_error_handler.h"

#include "base/error/exceptions.h"
#include "core/providers/test_switch.h"
#include "base/async/future_utils.h"
#include "base/utils/database_error_handler.h"
#include "base/utils/text_match.h"
#include "kit/widgets/form_fault_reveal.h"

#include <QException>
#include <QTimer>
#include <QWidget>
#include <QFuture>

#include <string>

namespace {

constexpr int successShownMs = 3000;

struct ErrorText {
    QString text;
    bool isPlainText = false; // a thrown text is shown as it is
};

// The pointer must not be null, as it is rethrown to find its type. QUnhandledException derives
// from std::exception, so its handler has to come first; it unwraps the inner error by recursion.
// An empty text means that nothing is known about the error.
ErrorText describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QString &text) {
        return {text, true};
    } catch (const char *text) {
        return {QString::fromUtf8(text), true};
    } catch (const std::string &text) {
        return {QString::fromStdString(text), true};
    } catch (const QUnhandledException &e) {
        if (e.exception())
            return describe(e.exception());
        return {};
    } catch (const SorviaException &e) {
        return {e.message()};
    } catch (const std::exception &e) {
        return {QString::fromUtf8(e.what())};
    } catch (...) {
        return {};
    }
}

bool isCacheOrServer(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QUnhandledException &e) {
        return e.exception() && isCacheOrServer(e.exception());
    } catch (const CacheException &) {
        return true;
    } catch (const ServerException &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

QString formErrorMessage(std::exception_ptr error)
{
    const ErrorText described = describe(error);
    if (described.isPlainText)
        return described.text;
    // An empty text falls through to the general sentence at the end.
    if (isCacheOrServer(error) && !described.text.isEmpty())
        return described.text;

    // The first match wins, so a text with both "network" and "permission" gives the connection
    // message. Matching uses the lower-case copy, but the database parser gets the original text.
    const QString lower = described.text.toLower();
    if (containsAnyOf(lower, {"unique", "duplicate", "23505", "constraint failed"}))
        return DatabaseErrorHandler::parse(described.text).message;
    if (lower.contains(QLatin1String("network")))
        return QStringLiteral("Błąd połączenia z serwerem. Sprawdź połączenie internetowe.");
    if (containsAnyOf(lower, {"permission", "unauthorized"}))
        return QStringLiteral("Brak uprawnień do wykonania tej operacji.");
    if (lower.contains(QLatin1String("validation")))
        return QStringLiteral("Błąd walidacji danych. Sprawdź wprowadzone informacje.");
    if (lower.contains(QLatin1String("not found")))
        return QStringLiteral("Nie znaleziono żądanego rekordu.");
    return QStringLiteral("Wystąpił nieoczekiwany błąd. Spróbuj ponownie.");
}

// The notifier is looked up on first use and the pointer is kept for later calls.
FormErrorNotifier &ConsumerFormErrorHandlerMixin::errorNotifier()
{
    if (!m_notifier)
        m_notifier = &formErrorProvider(m_ref);
    return *m_notifier;
}

QFuture<void> ConsumerFormErrorHandlerMixin::handleFormError(const std::function<QFuture<void>()> &action)
{
    FormErrorNotifier *notifier = &errorNotifier();
    notifier->clearAllErrors();
    notifier->setLoading(true);

    QFuture<void> running;
    try {
        running = action();
    } catch (...) {
        // An action that throws before it returns a future takes the same path as one whose future
        // fails.
        running = QtFuture::makeExceptionalFuture(std::current_exception());
    }

    const bool quiet = isTestModeOrEnv(m_ref);
    QPointer<QObject> view = m_view;
    // The notifier is the context, so the continuation runs in its thread. Errors of the action
    // are caught inside, so the caller learns of them from the notifier, not from the returned
    // future.
    return finishedHere(running).then(notifier, [notifier, view, quiet](QFuture<void> finished) {
        try {
            // The future has already finished here; the call is made to rethrow its stored
            // exception.
            finished.waitForFinished();
        } catch (...) {
            notifier->setLoading(false);
            notifier->setGeneralError(formErrorMessage(std::current_exception()));
            // A refused save is in view, whatever part of the form was on screen.
            if (auto *form = qobject_cast<QWidget *>(view.data()))
                revealFirstFault(form);
            return;
        }
        notifier->setLoading(false);
        // A delay of 0 still goes through the event loop, so success is set before it is cleared
        // even in test mode.
        notifier->setSuccess();
        // The success mark goes away by itself, unless the form is gone by then.
        QTimer::singleShot(quiet ? 0 : successShownMs, notifier, [notifier, view] {
            if (view)
                notifier->clearSuccess();
        });
    });
}

FormErrorNotifier &FormErrorHandlerMixin::errorNotifier()
{
    if (!m_notifier)
        m_notifier = &formErrorProvider(m_ref);
    return *m_notifier;
}
