#pragma once

#include "base/providers/provider_container.h"
#include "kit/widgets/app_dialog.h"

#include <QFuture>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Turns on biometric sign-in for the signed-in account: the account password, then the
// system's verification, then the e-mail address and the password kept in the secure store.
// It closes itself only after a stored activation; every failure leaves it open.
class BiometricAccountSetupDialog : public AppDialog {
    Q_OBJECT
public:
    explicit BiometricAccountSetupDialog(ProviderContainer &container, QWidget *parent = nullptr);

    QLineEdit *passwordField() const { return m_password; }
    QLabel *passwordError() const { return m_passwordError; }
    QPushButton *enableButton() const { return m_enable; }
    QPushButton *cancelButton() const { return m_cancel; }
    QToolButton *eyeButton() const { return m_eye; }
    QLabel *accountLabel() const { return m_account; }
    bool isBusy() const { return m_busy; }

    QFuture<void> setupBiometrics();

Q_SIGNALS:
    void activated();

private:
    // The widgets are made before the dialog exists, then handed to the base and kept here.
    struct Parts {
        QWidget *form = nullptr;
        QLabel *account = nullptr;
        QLineEdit *password = nullptr;
        QLabel *passwordError = nullptr;
        QToolButton *eye = nullptr;
        QPushButton *cancel = nullptr;
        QPushButton *enable = nullptr;
    };
    static Parts makeParts(QWidget *parent, ProviderContainer &container);
    BiometricAccountSetupDialog(ProviderContainer &container, QWidget *parent, const Parts &parts);

    QString text(const QString &pl, const QString &en, const QString &it) const;
    void setBusy(bool busy);

    ProviderContainer &m_container;
    QLabel *m_account;
    QLineEdit *m_password;
    QLabel *m_passwordError;
    QToolButton *m_eye;
    QPushButton *m_cancel;
    QPushButton *m_enable;
    bool m_busy = false;
};

// Shows the dialog; true once it stored the credentials.
QFuture<bool> showBiometricAccountSetupDialog(ProviderContainer &container, QWidget *context);
