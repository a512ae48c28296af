/*
 * Changing one field's error copies the whole map, edits the copy and sends it through apply,
 * because a patch replaces the map instead of merging into it. reset skips apply and starts again
 * from a default state.
 */
#include "core/validation/form_error_notifier.h"

void FormErrorNotifier::apply(const FormErrorState::Patch &patch)
{
    m_state = m_state.copyWith(patch);
    Q_EMIT stateChanged();
}

void FormErrorNotifier::clearFieldError(const QString &key)
{
    auto errors = m_state.fieldErrors;
    errors.remove(key);
    apply({.fieldErrors = errors});
}

void FormErrorNotifier::setFieldError(const QString &key, const QString &message)
{
    auto errors = m_state.fieldErrors;
    errors.insert(key, message);
    apply({.fieldErrors = errors});
}

void FormErrorNotifier::reset()
{
    m_state = FormErrorState{};
    Q_EMIT stateChanged();
}

const Provider<FormErrorNotifier> formErrorProvider{
    "formErrorProvider", [](ProviderContainer &) { return std::make_shared<FormErrorNotifier>(); }};
