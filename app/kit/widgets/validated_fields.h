#pragma once

#include "base/utils/field_limits.h"
#include "core/validation/form_validators.h"

#include <QWidget>

#include <functional>
#include <optional>

class ProviderContainer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The parts every validated field shares: the label above the input, the line under it that
// holds the validator's message, and how a message shows (or hides) there.
namespace validated_field {
QLabel *label(const QString &text);
QLabel *errorLine();
void showMessage(QLabel *line, QWidget *input, const std::optional<QString> &message);

// A plain input of a form without validated fields: the limit of its book column and the
// name its message uses.
void limitInput(QWidget *input, const QString &fieldName, field_limits::Kind kind);
// The first limited input under `form` that holds more than its limit: its message, and the
// input takes the focus; none when everything fits.
std::optional<QString> refuseTooLong(QWidget *form);
} // namespace validated_field

// A labelled text field bound to a key of the shared form state: the state's error for the
// key shows under it, and typing clears that error before the change callback runs.
class ValidatedTextField : public QWidget {
    Q_OBJECT
public:
    enum class Keyboard { text, multiline, number };
    using ChangeCallback = std::function<void(const QString &)>;

    struct Options {
        QString fieldKey;
        QString label;
        Validator validator = {};
        std::optional<Keyboard> keyboard = std::nullopt; // default: text for one line, else multiline
        int lines = 1;
        QString hint = {};
        ChangeCallback onChanged = {};
        // What the book's column holds; default: a line, or several lines of entries.
        std::optional<field_limits::Kind> limit = std::nullopt;
    };

    ValidatedTextField(ProviderContainer &container, Options options, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString fieldKey() const { return m_options.fieldKey; }
    Keyboard keyboard() const;
    QWidget *input() const;

    // Runs the validator and shows its message under the field; none means valid.
    std::optional<QString> validate();

    // For a stored record that never held this value (an import's columns do not carry it):
    // while the field stays empty it passes and shows as missing; a typed value is checked.
    void allowMissing(bool allowed);
    bool isMissing() const;
    // Whether the field's check refuses an empty value.
    bool requiresValue() const;

    int maxLength() const;

private:
    std::optional<QString> check(const QString &text) const;
    void changed(const QString &text);
    void showMissing();

    ProviderContainer &m_container;
    Options m_options;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QLabel *m_validatorError;
    QLabel *m_missingNote = nullptr;
    bool m_missingAllowed = false;
};

// Each required field that is empty now passes while it stays empty (a stored record opened
// for a correction that never held those values: an import's columns do not carry them).
void allowMissingWhereEmpty(const QList<ValidatedTextField *> &fields);

// Names: the name rule with the label when required, no rule otherwise.
class ValidatedNameField : public ValidatedTextField {
public:
    ValidatedNameField(ProviderContainer &c, const QString &fieldKey, const QString &label, bool isRequired = true,
                       ChangeCallback onChanged = {}, QWidget *parent = nullptr);
};

class ValidatedNotesField : public ValidatedTextField {
public:
    ValidatedNotesField(ProviderContainer &c, const QString &label, ChangeCallback onChanged = {},
                        QWidget *parent = nullptr);
};

class ValidatedAgeField : public ValidatedTextField {
public:
    ValidatedAgeField(ProviderContainer &c, const QString &fieldKey, const QString &label,
                      ChangeCallback onChanged = {}, QWidget *parent = nullptr);
};

class ValidatedAddressField : public ValidatedTextField {
public:
    ValidatedAddressField(ProviderContainer &c, const QString &fieldKey, const QString &label,
                          ChangeCallback onChanged = {}, QWidget *parent = nullptr);
};

class ValidatedDocumentNumberField : public ValidatedTextField {
public:
    explicit ValidatedDocumentNumberField(ProviderContainer &c, ChangeCallback onChanged = {},
                                          QWidget *parent = nullptr);
};

// "Numer " + the sacrament word (genitive, e.g. "chrztu").
class ValidatedSacramentNumberField : public ValidatedTextField {
public:
    ValidatedSacramentNumberField(ProviderContainer &c, const QString &fieldKey, const QString &sacramentWord,
                                  bool isRequired = true, ChangeCallback onChanged = {}, QWidget *parent = nullptr);
};

