/*
 * Declares a form field that offers the parents' union types and may hold no choice at all. The
 * owner supplies an optional validator and change callback, and reads the result through value or
 * validate.
 */
#pragma once

#include "features/baptisms/domain/entities/parents_connection_type.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ProviderContainer;
class QComboBox;
class QLabel;

// The parents' union, chosen from a list in this field's own order.
class ValidatedDropdownField : public QWidget {
    Q_OBJECT
public:
    using DropdownValidator = std::function<std::optional<QString>(std::optional<ParentsConnectionType>)>;
    using ChangeCallback = std::function<void(std::optional<ParentsConnectionType>)>;

    // Form errors for this field are stored and cleared under this key.
    static inline const QString fieldKey = QStringLiteral("parentsConnection");
    static const QList<ParentsConnectionType> &choices();

    ValidatedDropdownField(ProviderContainer &container, std::optional<ParentsConnectionType> value,
                           DropdownValidator validator = {}, ChangeCallback onChanged = {}, QWidget *parent = nullptr);

    std::optional<ParentsConnectionType> value() const;
    QComboBox *comboBox() const { return m_combo; }
    // Returns the validator's message, or nothing when the choice is accepted or no validator was
    // given.
    std::optional<QString> validate();

private:
    // Held by reference, so the container must outlive the field.
    ProviderContainer &m_container;
    DropdownValidator m_validator;
    ChangeCallback m_onChanged;
    QComboBox *m_combo;
    QLabel *m_validatorError;
};
