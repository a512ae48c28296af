/*
 * Declares the form for a receipt covering a series of Masses, with the entry points that let
 * other code fill it in, run it and read its state. Field values, series type, frequency and start
 * date live in the widget, while the document's bytes come from a replaceable function that
 * answers with a future. Generation is therefore asynchronous, and its progress can be read back
 * through flags.
 */
#pragma once

#include "base/providers/provider_container.h"
#include "features/intentions/domain/entities/intention_receipt_data.h"
#include "core/domain/parish_configuration.h"

#include <QDateTime>
#include <QFuture>
#include <QWidget>

#include <functional>

// Forward declarations are enough for the pointers used here; code that calls into the returned
// widgets has to include their Qt headers itself.
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace intentions {

// "Druk potwierdzenia intencji": the A4 receipt of a series of Masses, made from what is
// typed here (nothing is read from or written to the intentions).
class PrintIntentionReceiptDialog : public QWidget {
    Q_OBJECT
public:
    using Generator = std::function<QFuture<QByteArray>(const ParishConfiguration &, const IntentionReceiptData &, const QString &)>;

    explicit PrintIntentionReceiptDialog(ProviderContainer &container, QWidget *parent = nullptr);

    QList<QDateTime> generateDates() const;
    // The generate button's work; completes when it is done.
    QFuture<void> generateAndPreview();
    void setStartDate(const QDate &date);
    // Replaces the function that makes the bytes, so set it before generateAndPreview() runs. An
    // empty std::function throws std::bad_function_call when it is called.
    void setGenerator(Generator generator) { m_generator = std::move(generator); }

    IntentionSeriesType seriesType() const;
    ScheduleFrequency frequency() const;
    void setSeriesType(IntentionSeriesType type);
    void setFrequency(ScheduleFrequency frequency);

    QLineEdit *donorField() const { return m_donor; }
    QPlainTextEdit *contentField() const { return m_content; }
    QLineEdit *hourField() const { return m_hour; }
    QLineEdit *stipendField() const { return m_stipend; }
    QLabel *donorError() const { return m_donorError; }
    QLabel *contentError() const { return m_contentError; }
    QPushButton *generateButton() const { return m_generate; }
    QWidget *frequencyRow() const { return m_frequencyRow; }
    bool isGenerating() const { return m_generating; }
    bool wasClosed() const { return m_closed; }

private:
    void selectDate();
    void setGenerating(bool on);
    void refresh();

    // Held by reference, so the container must outlive the dialog.
    ProviderContainer &m_c;
    Generator m_generator;
    // The widget pointers have no default value: the constructor has to set them before an
    // accessor reads them.
    QButtonGroup *m_types;
    QButtonGroup *m_frequencies;
    QWidget *m_frequencyRow;
    QLineEdit *m_donor;
    QPlainTextEdit *m_content;
    QPushButton *m_startButton;
    QLineEdit *m_hour;
    QLineEdit *m_stipend;
    QLabel *m_donorError;
    QLabel *m_contentError;
    QPushButton *m_generate;
    QDateTime m_start;
    bool m_generating = false;
    bool m_closed = false;
};

void showPrintIntentionReceiptDialog(QWidget *parent, ProviderContainer &container);

} // namespace intentions
