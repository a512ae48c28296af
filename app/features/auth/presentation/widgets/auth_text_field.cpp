/*
 * Builds a labelled line edit with an error label below it and ties typing, Enter and validation
 * together. The constructor fixes the column order of label, input row and error label, and
 * setTrailing relies on that order. validate runs the caller's validator on the current text and
 * hands the outcome to showError. Later edits can only take a message away; a new one needs
 * another validate call.
 */
#include "features/auth/presentation/widgets/auth_text_field.h"

#include "kit/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AuthTextField::AuthTextField(Options options, QWidget *parent) : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("authTextField"));
    // A list given by the caller wins even when it is empty; only an unset one falls back to the
    // keyboard's default.
    m_autofillHints = m_options.autofillHints.value_or(
        m_options.keyboard == Keyboard::email ? QStringList{QStringLiteral("email")} : QStringList{});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(4);

    auto *label = new QLabel(m_options.label);
    label->setObjectName(QStringLiteral("authFieldLabel"));
    column->addWidget(label);

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_input = new QLineEdit;
    m_input->setObjectName(QStringLiteral("authFieldInput"));
    m_input->setPlaceholderText(m_options.hint);
    m_input->setMinimumHeight(44);
    label->setBuddy(m_input);
    switch (m_options.keyboard) {
    case Keyboard::email: m_input->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase); break;
    case Keyboard::phone: m_input->setInputMethodHints(Qt::ImhDialableCharactersOnly); break;
    case Keyboard::number: m_input->setInputMethodHints(Qt::ImhDigitsOnly); break;
    case Keyboard::text: break;
    }
    setObscureText(m_options.obscureText);
    row->addWidget(m_input, 1);
    column->addLayout(row);
    if (m_options.trailing)
        setTrailing(m_options.trailing);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("authFieldError"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
    // Beside a taller neighbour (one showing an error) the field keeps to the top.
    column->addStretch(1);

    // The message is cleared before m_silent is tested, so setText also removes an outdated
    // message although it skips onChanged. isHidden reads the label's own flag, so this works
    // before the window is shown too.
    connect(m_input, &QLineEdit::textChanged, this, [this](const QString &text) {
        // A message shown by the last check goes as soon as the value passes it.
        if (!m_error->isHidden() && m_options.validator && !m_options.validator(text))
            showError(std::nullopt);
        if (m_silent)
            return;
        if (m_options.onChanged)
            m_options.onChanged(text);
    });
    connect(m_input, &QLineEdit::returnPressed, this, [this] {
        if (m_options.submitsOnEnter)
            Q_EMIT submitted();
        else
            focusNextChild();
    });
}

void AuthTextField::setTrailing(QWidget *trailing)
{
    // Item 0 is the label and item 1 the input row, as the constructor adds them; inserting
    // something above the row would break this lookup.
    auto *row = qobject_cast<QHBoxLayout *>(static_cast<QVBoxLayout *>(layout())->itemAt(1)->layout());
    m_options.trailing = trailing;
    if (row && trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
}

void AuthTextField::setText(const QString &text)
{
    // QLineEdit emits textChanged inside setText, so the flag has to be up for just that call.
    m_silent = true;
    m_input->setText(text);
    m_silent = false;
}

void AuthTextField::setObscureText(bool obscure)
{
    m_input->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
}

std::optional<QString> AuthTextField::validate()
{
    std::optional<QString> message = m_options.validator ? m_options.validator(m_input->text()) : std::nullopt;
    showError(message);
    return message;
}

QString AuthTextField::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

void AuthTextField::showError(const std::optional<QString> &message)
{
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
    // Changing a dynamic property does not make Qt match the style sheet rules again, hence the
    // repolish.
    m_input->setProperty("hasError", message.has_value());
    repolish(m_input);
}
