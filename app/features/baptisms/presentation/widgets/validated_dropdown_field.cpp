/*
 * Builds the labelled combo box for the parents' union and joins two sources of errors. validate
 * fills the line under the box, while FormErrorDisplay wraps the whole column and handles the form
 * error stored under fieldKey. A user's pick goes first to the callback, then clears that form
 * error.
 */
#include "features/baptisms/presentation/widgets/validated_dropdown_field.h"

#include "core/validation/form_error_notifier.h"
#include "kit/widgets/form_state_views.h"
#include "kit/widgets/validated_fields.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

using validated_field::errorLine;
using validated_field::showMessage;

const QList<ParentsConnectionType> &ValidatedDropdownField::choices()
{
    static const QList<ParentsConnectionType> order{
        ParentsConnectionType::catholicMarriage, ParentsConnectionType::married,
        ParentsConnectionType::nonCatholicMarriage, ParentsConnectionType::noMarriage, ParentsConnectionType::other};
    return order;
}

ValidatedDropdownField::ValidatedDropdownField(ProviderContainer &container, std::optional<ParentsConnectionType> value,
                                               DropdownValidator validator, ChangeCallback onChanged, QWidget *parent)
    : QWidget(parent), m_container(container), m_validator(std::move(validator)), m_onChanged(std::move(onChanged)),
      m_combo(new QComboBox), m_validatorError(errorLine())
{
    setObjectName(QStringLiteral("validatedDropdownField"));
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(validated_field::label(QStringLiteral("Małżeństwo rodziców")));
    // The enum value travels as item data, so value does not depend on the row order.
    for (ParentsConnectionType type : choices())
        m_combo->addItem(parentsConnectionTypeLabel(type), int(type));
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->setAccessibleName(QStringLiteral("Małżeństwo rodziców"));
    // Index -1 means nothing is chosen; a value absent from choices also gives -1.
    m_combo->setCurrentIndex(value ? int(choices().indexOf(*value)) : -1);
    column->addWidget(m_combo);
    column->addWidget(m_validatorError);
    // activated fires only on a user's pick, so setting the index in code does not call the
    // callback.
    connect(m_combo, &QComboBox::activated, this, [this] {
        if (m_onChanged)
            m_onChanged(this->value());
        formErrorProvider(m_container).clearFieldError(fieldKey);
    });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new FormErrorDisplay(container, fieldKey, inner));
}

std::optional<ParentsConnectionType> ValidatedDropdownField::value() const
{
    // Without this check, the missing item data would convert to 0 and pass for a real type.
    if (m_combo->currentIndex() < 0)
        return std::nullopt;
    return ParentsConnectionType(m_combo->currentData().toInt());
}

std::optional<QString> ValidatedDropdownField::validate()
{
    const std::optional<QString> message = m_validator ? m_validator(value()) : std::nullopt;
    // Called for valid input too, with no message.
    showMessage(m_validatorError, m_combo, message);
    return message;
}
