#pragma once

#include "base/platform/speech_recognition.h"
#include "kit/widgets/dictation_ports.h"
#include "features/dictation/data/dictation_timers.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Speech capture over the system recogniser: the recogniser stops by itself after a pause or
// its listening period, so a dictation runs in cycles restarted 150 ms apart and the text of
// all cycles is reported whole, until the user stops or 180 s have passed. UI thread only.
class VoiceDictationNative : public DictationSpeechSource {
public:
    static constexpr int hardLimitMs = 180 * 1000;
    static constexpr int restartDelayMs = 150;

    // A missing recogniser counts as one that is not available.
    VoiceDictationNative(std::shared_ptr<SpeechRecognition> engine, std::shared_ptr<DictationTimers> timers);
    ~VoiceDictationNative() override;

    bool startListening(ErrorCallback onError, StatusCallback onStatus, ResultCallback onResult) override;
    void stopListening() override;

private:
    void startAsync();
    void listenCycle();
    void onEngineResult(const SpeechResult &result);
    void onEngineStatus(const QString &status);
    void onEngineError(const SpeechError &error);
    void handleEnginePaused();
    void commitCurrentSessionText();
    QString fullText() const;
    void emitResult(const QString &text);
    void emitStatus(const QString &status);
    void emitError(const QString &message);

    std::shared_ptr<SpeechRecognition> m_engine;
    std::shared_ptr<DictationTimers> m_timers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_initialized = false;
    bool m_initializing = false;
    bool m_stopped = false;
    QStringList m_committedSegments;
    QString m_currentText;
    QString m_lastEmittedText;
    std::optional<QString> m_localeId;
    int m_limitTimer = 0;
    int m_restartTimer = 0;
    ErrorCallback m_onError;
    StatusCallback m_onStatus;
    ResultCallback m_onResult;
};
