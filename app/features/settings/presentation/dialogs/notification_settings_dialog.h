#pragma once

#include "base/providers/provider_container.h"
#include "features/settings/domain/entities/notification_delivery_settings.h"

#include <QFrame>
#include <QFuture>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The delivery channel of notifications: three option cards (a tap is stored at once), the
// parish's own SMTP and SMS data (stored only by "Zapisz ustawienia"), the footer switch and
// a check that the product's mailing server answers.
class NotificationSettingsDialog : public QFrame {
    Q_OBJECT
public:
    explicit NotificationSettingsDialog(ProviderContainer &container, QWidget *parent = nullptr);

    QWidget *optionCard(NotificationDispatchMode mode) const;
    QWidget *serverPanel() const { return m_serverPanel; }
    QLineEdit *smtpHost() const { return m_host; }
    QLineEdit *smtpPort() const { return m_port; }
    QLineEdit *smtpUser() const { return m_user; }
    QLineEdit *smtpPassword() const { return m_password; }
    QLineEdit *smsApiKey() const { return m_smsKey; }
    QLineEdit *smsSender() const { return m_smsSender; }
    QCheckBox *brandingSwitch() const { return m_branding; }
    QLabel *brandingSubtitle() const { return m_brandingSubtitle; }
    QPushButton *testButton() const { return m_test; }
    // The test's answer, shown in the dialog itself.
    QLabel *testResult() const { return m_testResult; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *closeButton() const { return m_close; }

    QFuture<void> saveSettings();
    QFuture<void> testConnection();
    // The port text as saved: the trimmed decimal number, else 587.
    static int parsePort(const QString &text);

private:
    void refresh();
    void close();

    ProviderContainer &m_container;
    QList<QFrame *> m_cards;
    QWidget *m_serverPanel;
    QLineEdit *m_host;
    QLineEdit *m_port;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLineEdit *m_smsKey;
    QLineEdit *m_smsSender;
    bool m_useTls;
    QCheckBox *m_branding;
    QLabel *m_brandingSubtitle;
    QPushButton *m_test;
    QLabel *m_testResult;
    QPushButton *m_save;
    QPushButton *m_close;
};

// Opens the dialog without waiting for it to close.
void showNotificationSettingsDialog(ProviderContainer &container, QWidget *context);
