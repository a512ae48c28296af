#pragma once

#include "base/providers/provider_container.h"
#include "core/validation/form_error_notifier.h"

#include <QFuture>
#include <QPointer>

#include <exception>
#include <functional>

// The Polish message the form shows for a failure of its action.
QString formErrorMessage(std::exception_ptr error);

// For form views that hold the container: one call runs the save action and turns any
// failure into a general error of the shared form state.
class ConsumerFormErrorHandlerMixin {
public:
    // The view counts as shown while it exists.
    ConsumerFormErrorHandlerMixin(ProviderContainer &ref, QObject *view) : m_ref(ref), m_view(view) {}

    FormErrorNotifier &errorNotifier();
    void clearAllErrors() { errorNotifier().clearAllErrors(); }

    // Completes normally in every case; the outcome is in the form state.
    QFuture<void> handleFormError(const std::function<QFuture<void>()> &action);

private:
    ProviderContainer &m_ref;
    QPointer<QObject> m_view;
    FormErrorNotifier *m_notifier = nullptr;
};

// For form views that drive the shared state by hand.
class FormErrorHandlerMixin {
public:
    explicit FormErrorHandlerMixin(ProviderContainer &ref) : m_ref(ref) {}

    const FormErrorState &errorState() const { return formErrorProvider(m_ref).state(); }
    bool isFormLoading() const { return errorState().isLoading; }
    FormErrorNotifier &errorNotifier();
    void showFormLoading() { errorNotifier().setLoading(true); }
    void hideFormLoading() { errorNotifier().setLoading(false); }
    void showFormSuccess() { errorNotifier().setSuccess(); }
    void showFormError(const QString &message) { errorNotifier().setGeneralError(message); }
    void clearAllErrors() { errorNotifier().clearAllErrors(); }

private:
    ProviderContainer &m_ref;
    FormErrorNotifier *m_notifier = nullptr;
};
