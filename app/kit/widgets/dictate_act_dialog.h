#pragma once

#include "base/providers/provider_container.h"
#include "kit/widgets/dictation_ports.h"

#include <QFuture>
#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVariantAnimation;

// The kinds of act that can be dictated, in this order.
enum class DictationType { baptism, marriage, funeral, confirmation, firstCommunion, family, parishioner };

namespace dictation_types {
// The document type sent to the parser: the member's name ("firstCommunion" …).
QString documentType(DictationType type);
QString title(DictationType type);
// A sample dictation with made-up people, for trying the parser.
QString sample(DictationType type);
// The type a form's dictation context opens the full dialog with.
DictationType resolve(const QString &dictationContext);
} // namespace dictation_types

// The full dictation window for one kind of act: dictate or type the text, correct it, and
// load it into the form; closes with the parsed fields.
class DictateActDialog : public QWidget {
    Q_OBJECT
public:
    DictateActDialog(ProviderContainer &container, DictationType type, QWidget *parent = nullptr);
    ~DictateActDialog() override;

    // The parsed fields when the user loaded the text; nothing when closed any other way.
    static QFuture<std::optional<DictationFieldMap>> show(QWidget *context, ProviderContainer &container,
                                                          DictationType type);

    DictationType type() const { return m_type; }
    bool isListening() const { return m_listening; }
    bool isProcessing() const { return m_processing; }
    QString statusLine() const;
    QPlainTextEdit *textBox() const { return m_text; }
    QPushButton *loadButton() const { return m_load; }
    QPushButton *sampleButton() const { return m_sample; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *cancelButton() const { return m_cancel; }
    QWidget *microphone() const { return m_mic; }

    void toggleListening();
    void insertPreset();
    void processDictation();
    void closeWithoutResult();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void stopSpeech();

    ProviderContainer &m_container;
    DictationType m_type;
    bool m_listening = false;
    bool m_processing = false;
    std::optional<QString> m_status;
    bool m_closed = false;
    bool m_endedWhileStarting = false;
    QWidget *m_mic;
    QLabel *m_statusLabel;
    QPlainTextEdit *m_text;
    QPushButton *m_sample;
    QPushButton *m_clear;
    QPushButton *m_cancel;
    QPushButton *m_load;
    QVariantAnimation *m_micAnimation;
    qreal m_micLevel = 0;
};
