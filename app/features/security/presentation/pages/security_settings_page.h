#pragma once

#include <QFuture>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class AppDialog;
class ProviderContainer;
class QAbstractButton;
class QLabel;
class Router;
class SecuritySwitch;

// One row of the time-out dialog: its label and minutes, selected when they are the
// dialog's choice (a filled dot and a semi-bold label).
class TimeoutOption : public QWidget {
    Q_OBJECT
public:
    TimeoutOption(const QString &label, int minutes, QWidget *parent = nullptr);
    int minutes() const { return m_minutes; }
    bool isSelected() const { return m_selected; }
    void setSelectedMinutes(int selected);

Q_SIGNALS:
    void tapped(int minutes);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_minutes;
    bool m_selected = false;
    QLabel *m_label;
    QWidget *m_dot;
};

// "/security/settings": the second factor (on through the setup page, off, new backup
// codes), biometric sign-in, the automatic sign-out choice and the activity log.
class SecuritySettingsPage : public QWidget {
    Q_OBJECT
public:
    SecuritySettingsPage(ProviderContainer &container, Router &router, QWidget *parent = nullptr);

    SecuritySwitch *twoFactorSwitch() const { return m_twoFactor; }
    QAbstractButton *renewCodesRow() const { return m_renew; }
    SecuritySwitch *biometricSwitch() const { return m_biometric; }
    QLabel *biometricStatus() const { return m_biometricStatus; }
    QAbstractButton *timeoutRow() const { return m_timeout; }
    QAbstractButton *auditRow() const { return m_audit; }

    // The switch of the second factor asked to go on or off.
    QFuture<void> setTwoFactor(bool on);
    QFuture<void> renewBackupCodes();
    QFuture<void> setBiometric(bool on);
    AppDialog *openTimeoutDialog();

private:
    void refresh();
    void refreshBiometric();

    ProviderContainer &m_container;
    Router &m_router;
    SecuritySwitch *m_twoFactor;
    QAbstractButton *m_renew;
    SecuritySwitch *m_biometric;
    QWidget *m_biometricRow;
    QWidget *m_biometricStatusRow;
    QLabel *m_biometricStatus;
    QAbstractButton *m_timeout;
    QAbstractButton *m_audit;
};
