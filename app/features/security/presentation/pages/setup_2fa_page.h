#pragma once

#include <QStringList>
#include <QWidget>

class AuthButton;
class ProviderContainer;
class QLabel;
class QLineEdit;
class QPushButton;
class QrCodeView;
class Router;

// "/security/setup-2fa": a new secret as a QR code for an authenticator, one code to prove
// the pairing, and ten backup codes. Nothing is stored until the code is right.
class Setup2FAPage : public QWidget {
    Q_OBJECT
public:
    // The QR code's label for an account without an e-mail address.
    static inline const QString placeholderAccount = QStringLiteral("konto@sorvia.pl");

    Setup2FAPage(ProviderContainer &container, Router &router, QWidget *parent = nullptr);

    const QString &secret() const { return m_secret; }
    const QString &authenticatorUri() const { return m_uri; }
    const QStringList &backupCodes() const { return m_backupCodes; }
    QrCodeView *qrCode() const { return m_qr; }
    QLineEdit *codeField() const { return m_code; }
    AuthButton *verifyButton() const { return m_verify; }
    QPushButton *copyButton() const { return m_copy; }
    QLabel *codesLabel() const { return m_codesLabel; }

    // "Weryfikuj i włącz 2FA".
    void verifyAndEnable();
    // "Kopiuj kody".
    void copyCodes();

private:
    ProviderContainer &m_container;
    Router &m_router;
    QString m_secret;
    QString m_uri;
    QStringList m_backupCodes;
    QrCodeView *m_qr;
    QLineEdit *m_code;
    AuthButton *m_verify;
    QPushButton *m_copy;
    QLabel *m_codesLabel;
    bool m_verifying = false;
};
