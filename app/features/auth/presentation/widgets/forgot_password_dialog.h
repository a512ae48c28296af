#pragma once

#include "kit/widgets/app_dialog.h"

#include <functional>

class AuthTextField;
class QLabel;
class QPushButton;
class QStackedWidget;

// "Resetuj hasło": one e-mail field; "Wyślij" asks for the reset mail without waiting for
// the answer and says it was sent.
class ForgotPasswordDialog : public AppDialog {
    Q_OBJECT
public:
    using SendReset = std::function<void(const QString &email)>;

    explicit ForgotPasswordDialog(SendReset sendReset, QWidget *parent = nullptr);

    AuthTextField *emailField() const { return m_email; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *closeActionButton() const { return m_closeAction; }
    bool isSent() const { return m_sent; }
    // Validates and, when valid, sends.
    void send();

    static std::optional<QString> validateEmail(const QString &text);

private:
    struct Parts {
        AuthTextField *email;
        QStackedWidget *pages;
        QPushButton *closeAction;
        QPushButton *send;
    };
    static Parts makeParts();
    ForgotPasswordDialog(SendReset sendReset, Parts parts, QWidget *parent);

    SendReset m_sendReset;
    AuthTextField *m_email;
    QStackedWidget *m_pages;
    QPushButton *m_send;
    QPushButton *m_closeAction;
    bool m_sent = false;
};
