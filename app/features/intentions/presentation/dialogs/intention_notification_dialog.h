#pragma once

#include "base/providers/provider_container.h"
#include "features/intentions/domain/entities/intention.h"
#include "features/intentions/domain/services/series_offering.h"

#include <QFuture>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace intentions {

// "Powiadomienia i Potwierdzenia Intencji": the reminder, the booking confirmation and the
// receipt of one intention. The orderer's phone and address live only while it is open.
class IntentionNotificationDialog : public QWidget {
    Q_OBJECT
public:
    IntentionNotificationDialog(ProviderContainer &container, const Intention &intention, QWidget *parent = nullptr);

    // The buttons' work; each completes when done.
    QFuture<void> copyReminder();
    QFuture<void> sendWhatsApp();
    QFuture<void> sendSms();
    QFuture<void> copyEmail();
    QFuture<void> openMailProgram();
    QFuture<void> sendThroughCloud();
    QFuture<void> printReceipt();
    QFuture<void> previewReceipt();

    QLineEdit *phoneField() const { return m_phone; }
    QLineEdit *emailField() const { return m_email; }
    QTabWidget *tabs() const { return m_tabs; }
    QRadioButton *thermalChoice() const { return m_thermal; }
    QLabel *headerLine() const { return m_header; }
    QString reminderPreview() const;
    QString emailPreview() const;
    bool hasParish() const;
    // The last message shown (toasts stay silent under the test runner).
    const QString &lastMessage() const { return m_lastMessage; }
    bool wasClosed() const { return m_closed; }
    // Completes once the intention's series (if any) has been read; the texts then state its offering.
    QFuture<void> seriesRead() const { return m_seriesRead; }

private:
    void refresh();
    // The series read at opening, waited for (at once when read).
    QFuture<void> seriesKnown();
    void success(const QString &message);
    void failure(const QString &message);
    void closeDialog();

    ProviderContainer &m_c;
    Intention m_intention;
    QStackedWidget *m_body;
    QLabel *m_header;
    QLineEdit *m_phone;
    QLineEdit *m_email;
    QTabWidget *m_tabs;
    QPlainTextEdit *m_smsPreview;
    QLabel *m_subject;
    QPlainTextEdit *m_emailPreview;
    QRadioButton *m_thermal;
    QRadioButton *m_card;
    QString m_lastMessage;
    bool m_closed = false;
    std::optional<SeriesOffering> m_series;
    QFuture<void> m_seriesRead;
};

void showIntentionNotificationDialog(QWidget *parent, ProviderContainer &container, const Intention &intention);

} // namespace intentions
