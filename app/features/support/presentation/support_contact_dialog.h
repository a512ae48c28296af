#pragma once

#include "features/support/domain/support_contact.h"
#include "features/support/presentation/support_form_parts.h"

#include <QFuture>
#include <QWidget>

class ProviderContainer;
class QCheckBox;
class QComboBox;
class QPushButton;

namespace support {

// The quick way to the support team from any signed-in page: its channels and a short
// ticket form that may carry a diagnostic snapshot.
class SupportContactDialog : public QWidget {
    Q_OBJECT
public:
    explicit SupportContactDialog(ProviderContainer &container, QWidget *parent = nullptr);

    // 720 on a screen at least that wide, else 95 % of it.
    static int dialogWidth(int screenWidth);
    static const QStringList &categories();

    void submitForm();
    bool isSending() const { return m_sending; }
    const FormField &nameField() const { return m_name; }
    const FormField &subjectField() const { return m_subject; }
    const FormField &messageField() const { return m_message; }
    QComboBox *categoryField() const { return m_category; }
    QCheckBox *snapshotBox() const { return m_attach; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onTicketState();
    void render();
    void close();

    ProviderContainer &m_container;
    SupportContact m_contact;
    FormField m_name;
    FormField m_subject;
    FormField m_message;
    QComboBox *m_category;
    QCheckBox *m_attach;
    QPushButton *m_send;
    QPushButton *m_cancel;
    bool m_sending = false;
};

QFuture<void> showSupportContactDialog(ProviderContainer &container, QWidget *context);

} // namespace support
