#pragma once

#include "base/providers/provider_container.h"
#include "kit/widgets/dictation_ports.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QVariantAnimation;

// Five red bars that move with an animation (not with the microphone's level).
class AudioWaveformVisualizer : public QWidget {
    Q_OBJECT
public:
    explicit AudioWaveformVisualizer(bool active, QWidget *parent = nullptr);
    void setActive(bool active);
    // The height of bar i (0..4) at the animation's value v (0..1).
    static qreal barHeight(int i, qreal v);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active;
    qreal m_v = 0;
    QVariantAnimation *m_controller;
};

// The dictation strip above the fields of a form: speak the act, watch the transcript,
// stop, and the fields are filled in two phases (local rules at once, the language model
// later). Shows how many fields were filled, lists them, and offers an undo the form does.
class InlineDictationButton : public QWidget {
    Q_OBJECT
public:
    using OnFields = std::function<void(const DictationFieldMap &)>;

    static constexpr int windowSeconds = 180;

    InlineDictationButton(ProviderContainer &container, const QString &dictationContext, OnFields onFieldsParsed,
                          std::function<void()> onUndo, const QString &label, QWidget *parent = nullptr);
    ~InlineDictationButton() override;

    // mm:ss with leading zeros.
    static QString formatTimer(int seconds);

    bool isListening() const { return m_listening; }
    bool isProcessing() const { return m_processing; }
    const QString &transcript() const { return m_transcript; }
    std::optional<QString> statusMessage() const { return m_status; }
    int remainingSeconds() const { return m_remaining; }
    const std::optional<DictationFieldMap> &lastAppliedFields() const { return m_lastApplied; }
    bool showsAppliedBanner() const;
    bool undoUsed() const { return m_undoUsed; }
    QString bannerText() const;
    QString countdownText() const;

    QPushButton *startButton() const { return m_start; }
    QToolButton *fullDialogButton() const { return m_full; }
    QPushButton *stopButton() const { return m_stop; }
    QPushButton *undoButton() const { return m_undo; }
    QPushButton *detailsButton() const { return m_details; }
    QWidget *listeningPanel() const { return m_panel; }
    QWidget *processingBanner() const { return m_processingBanner; }
    QWidget *resultBanner() const { return m_resultBanner; }

    void startListening();
    void stopAndProcess();
    void cancelListening();
    void triggerUndo();
    void openFullDictateDialog();
    // The "Rozpoznane pola" list: (label, value) of the non-empty fields, in map order.
    QList<std::pair<QString, QString>> detailRows() const;
    QWidget *showDetailsDialog();
    // One tick of the countdown (what the 1 s timer runs).
    void tick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void processTextTwoPhase(const QString &text);
    void apply(const DictationFieldMap &fields, bool banner);
    void refresh();
    bool alive() const { return !m_gone; }

    ProviderContainer &m_container;
    QString m_context;
    OnFields m_onFieldsParsed;
    std::function<void()> m_onUndo;
    QString m_label;

    bool m_listening = false;
    bool m_processing = false;
    QString m_transcript;
    std::optional<QString> m_status;
    QTimer *m_countdown;
    int m_remaining = windowSeconds;
    std::optional<DictationFieldMap> m_lastApplied;
    bool m_showApplied = false;
    bool m_undoUsed = false;
    bool m_gone = false;
    bool m_escFilter = false;

    QWidget *m_resultBanner;
    QLabel *m_resultText;
    QPushButton *m_details;
    QPushButton *m_undo;
    QWidget *m_processingBanner;
    QLabel *m_processingText;
    QWidget *m_panel;
    QLabel *m_countdownBadge;
    QLabel *m_transcriptView;
    QPushButton *m_stop;
    AudioWaveformVisualizer *m_wave;
    QWidget *m_pulse;
    QWidget *m_startRow;
    QPushButton *m_start;
    QToolButton *m_full;
};

// The strip of a form that has applyDictatedFields(fields) and undoDictation(); the callbacks
// reach the form only while it lives.
template <typename Form>
InlineDictationButton *inlineDictationFor(ProviderContainer &container, const QString &dictationContext, Form *form,
                                          const QString &label)
{
    QPointer<Form> self(form);
    return new InlineDictationButton(
        container, dictationContext,
        [self](const DictationFieldMap &fields) {
            if (self)
                self->applyDictatedFields(fields);
        },
        [self] {
            if (self)
                self->undoDictation();
        },
        label);
}
