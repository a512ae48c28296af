#pragma once

#include "core/validation/form_validators.h"

#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

// One text field of the sign-in and sign-up forms: a label over an outlined field, a hint,
// an optional control at its end, and the validator's message under it once checked.
class AuthTextField : public QWidget {
    Q_OBJECT
public:
    enum class Keyboard { text, email, phone, number };

    struct Options {
        QString label;
        QString hint = {};
        bool obscureText = false;
        Keyboard keyboard = Keyboard::text;
        QWidget *trailing = nullptr;
        Validator validator = {};
        // The next field by default; "done" submits.
        bool submitsOnEnter = false;
        // Default: "email" for the e-mail keyboard.
        std::optional<QStringList> autofillHints = std::nullopt;
        std::function<void(const QString &)> onChanged = {};
    };

    explicit AuthTextField(Options options, QWidget *parent = nullptr);

    QLineEdit *input() const { return m_input; }
    QString text() const { return m_input->text(); }
    // Sets the text without running the change action.
    void setText(const QString &text);
    void setObscureText(bool obscure);
    bool obscureText() const { return m_input->echoMode() == QLineEdit::Password; }
    const QStringList &autofillHints() const { return m_autofillHints; }
    Keyboard keyboard() const { return m_options.keyboard; }
    QString label() const { return m_options.label; }
    void setTrailing(QWidget *trailing);

    // Runs the validator and shows its message; none means valid.
    std::optional<QString> validate();
    // The message shown under the field, empty when none.
    QString errorText() const;

Q_SIGNALS:
    void submitted();

private:
    void showError(const std::optional<QString> &message);

    Options m_options;
    QStringList m_autofillHints;
    QLineEdit *m_input;
    QLabel *m_error;
    bool m_silent = false;
};
