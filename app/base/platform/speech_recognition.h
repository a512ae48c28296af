#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct SpeechLocale {
    QString id;
    QString name;
};

struct SpeechResult {
    QString words; // the best alternative
    bool isFinal = false;
};

struct SpeechError {
    QString code; // "error_speech_timeout", "error_no_match", "error_busy", "…permission…"
    bool permanent = false;
};

struct SpeechListenOptions {
    bool partialResults = true;
    bool dictationMode = true;
    bool onDevice = false;
    bool cancelOnError = false;
    bool autoPunctuation = false;
    int pauseForSeconds = 45;
    int listenForSeconds = 180;
    std::optional<QString> localeId; // none: the recogniser's default
};

// The system's speech recogniser. Status words include "listening", "notListening", "done".
class SpeechRecognition {
public:
    static constexpr const char *facilityName = "speech_recognition";
    using ErrorHandler = std::function<void(const SpeechError &)>;
    using StatusHandler = std::function<void(const QString &)>;
    using ResultHandler = std::function<void(const SpeechResult &)>;

    virtual ~SpeechRecognition() = default;
    // True when recognition is available.
    virtual bool initialize(ErrorHandler onError, StatusHandler onStatus) = 0;
    virtual QList<SpeechLocale> locales() = 0;
    virtual bool listen(const SpeechListenOptions &options, ResultHandler onResult) = 0;
    virtual bool isListening() = 0;
    virtual void stop() = 0;
};

// Where the system has no recogniser: never available, never listens.
class UnavailableSpeechRecognition : public SpeechRecognition {
public:
    bool initialize(ErrorHandler, StatusHandler) override { return false; }
    QList<SpeechLocale> locales() override { return {}; }
    bool listen(const SpeechListenOptions &, ResultHandler) override { return false; }
    bool isListening() override { return false; }
    void stop() override {}
};
