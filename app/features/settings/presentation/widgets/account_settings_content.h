#pragma once

#include "base/providers/provider_container.h"

#include <QFrame>
#include <QFuture>

class QLabel;

// One tappable row of a settings list: icon, title and a muted subtitle.
class SettingsListRow : public QFrame {
    Q_OBJECT
public:
    SettingsListRow(const QString &icon, const QString &title, const QString &subtitle, bool tappable, QWidget *parent = nullptr);
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    bool m_tappable;
};

// The account's e-mail address, change of e-mail, change of password and sign-out, done
// directly with the backend's authentication; outcomes in the window's message bar.
class AccountSettingsContent : public QWidget {
    Q_OBJECT
public:
    explicit AccountSettingsContent(ProviderContainer &container, QWidget *parent = nullptr);

    SettingsListRow *emailRow() const { return m_emailRow; }
    SettingsListRow *changeEmailRow() const { return m_changeEmailRow; }
    SettingsListRow *changePasswordRow() const { return m_changePasswordRow; }
    SettingsListRow *signOutRow() const { return m_signOutRow; }

    QFuture<void> changeEmail();
    QFuture<void> changePassword();
    QFuture<void> signOut();

private:
    QString text(const QString &pl, const QString &en, const QString &it) const;

    ProviderContainer &m_container;
    SettingsListRow *m_emailRow;
    SettingsListRow *m_changeEmailRow;
    SettingsListRow *m_changePasswordRow;
    SettingsListRow *m_signOutRow;
};

// The account content in its dialog frame; completes when the dialog closes.
QFuture<void> showAccountSettingsDialog(ProviderContainer &container, QWidget *context);
