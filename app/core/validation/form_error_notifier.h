#pragma once

#include "base/providers/provider_container.h"
#include "core/validation/form_error_state.h"

#include <QObject>

// Every operation replaces the state with a changed copy and announces it.
class FormErrorNotifier : public QObject {
    Q_OBJECT
public:
    explicit FormErrorNotifier(QObject *parent = nullptr) : QObject(parent) {}

    const FormErrorState &state() const { return m_state; }

    void setLoading(bool loading) { apply({.isLoading = loading}); }
    void setSuccess() { apply({.isSuccess = true}); }
    void clearSuccess() { apply({.isSuccess = false}); }
    void setGeneralError(const QString &message) { apply({.generalError = message}); }
    void clearFieldError(const QString &key);
    // Records a message under a field key (a form's own check of a field, a server's answer).
    void setFieldError(const QString &key, const QString &message);
    // Loading and success stay as they are.
    void clearAllErrors() { apply({.clearFieldErrors = true, .clearGeneralError = true}); }
    void reset();

Q_SIGNALS:
    void stateChanged();

private:
    void apply(const FormErrorState::Patch &patch);

    FormErrorState m_state;
};

// One for the whole application, not one per form; forms that open call reset().
extern const Provider<FormErrorNotifier> formErrorProvider;
