#pragma once

#include "features/support/presentation/support_form_parts.h"

#include <QFuture>
#include <QRegularExpression>
#include <QWidget>

class ProviderContainer;
class QBoxLayout;
class QComboBox;
class QPushButton;

namespace support {

// Help for every user: a ticket form, the support team's channels, the user's own tickets
// and a short knowledge base.
class HelpAndSupportPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideBySideWidth = 760;

    explicit HelpAndSupportPage(ProviderContainer &container, QWidget *parent = nullptr);

    // The e-mail check of the form (ASCII word characters).
    static bool isValidEmail(const QString &email);
    static const QStringList &categories();

    bool isSideBySide() const { return m_sideBySide; }
    void submitTicket();
    QFuture<void> openTicketsDialog();
    bool userEditedEmail() const { return m_userEditedEmail; }
    const FormField &nameField() const { return m_name; }
    const FormField &emailField() const { return m_email; }
    const FormField &subjectField() const { return m_subject; }
    const FormField &messageField() const { return m_message; }
    QComboBox *categoryField() const { return m_category; }
    QPushButton *sendButton() const { return m_send; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyEmail(const QString &email);
    void onTicketState();
    void arrange();
    void openLink(const QUrl &link);

    ProviderContainer &m_container;
    FormField m_name;
    FormField m_email;
    FormField m_subject;
    FormField m_message;
    QComboBox *m_category;
    QPushButton *m_send;
    QBoxLayout *m_split;
    QWidget *m_form;
    QWidget *m_contact;
    bool m_sideBySide = false;
    bool m_arranged = false;
    bool m_userEditedEmail = false;
    bool m_settingEmail = false;
};

// The signed-in account's tickets, grouped by category.
class SupportTicketsDialog : public QWidget {
    Q_OBJECT
public:
    explicit SupportTicketsDialog(ProviderContainer &container, QWidget *parent = nullptr);
    // The category names in the order their sections show.
    QStringList sectionOrder() const { return m_sections; }

private:
    void render();

    ProviderContainer &m_container;
    QBoxLayout *m_body;
    QStringList m_sections;
};

} // namespace support
