#pragma once

#include <QPointer>
#include <QWidget>

class AuthButton;
class ProviderContainer;
class QLabel;
class QLineEdit;
class QPushButton;
class Router;

// "/auth/verify-2fa": where the router keeps a signed-in account whose second factor is on
// until a one-time code or a backup code is accepted.
class Verify2FAPage : public QWidget {
    Q_OBJECT
public:
    Verify2FAPage(ProviderContainer &container, Router &router, QWidget *parent = nullptr);

    QLineEdit *codeField() const { return m_code; }
    AuthButton *confirmButton() const { return m_confirm; }
    QPushButton *modeButton() const { return m_mode; }
    QPushButton *backButton() const { return m_back; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QString errorText() const;
    bool backupMode() const { return m_backupMode; }
    bool isVerifying() const { return m_verifying; }

    void setBackupMode(bool backup);
    // "Potwierdź i wejdź" (or Enter in the field).
    void verify();
    // "Wróć do logowania".
    void backToSignIn();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showError(const QString &message);
    void setVerifying(bool verifying);
    QString userId() const;

    ProviderContainer &m_container;
    Router &m_router;
    QLabel *m_subtitle;
    QLineEdit *m_code;
    QWidget *m_errorRow;
    QLabel *m_errorLabel;
    AuthButton *m_confirm;
    QPushButton *m_mode;
    QPushButton *m_back;
    bool m_backupMode = false;
    bool m_verifying = false;
    bool m_focused = false;
};

// The account the security pages act for: the signed-in one, else "default_user".
QString securityAccountId(ProviderContainer &container);
