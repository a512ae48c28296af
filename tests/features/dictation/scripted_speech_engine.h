/*
 * Plays scripted speech recognition in simulated time. The engine turns its events into timers on
 * the clock, so nothing reaches the handlers until the test calls advance(). Handlers arrive
 * through initialize() and listen(), and an event whose handler is not yet set is dropped. Event
 * times count from the clock's zero, and the engine holds the clock by reference, so the clock
 * must outlive it.
 */
#pragma once

#include "base/platform/speech_recognition.h"
#include "features/dictation/data/dictation_timers.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <stdexcept>

// A clock the test moves by hand: timers and the engine's scripted events fire in time order.
class FakeDictationClock : public DictationTimers {
public:
    int start(int ms, std::function<void()> fire) override
    {
        const int handle = ++m_next;
        // The key is due time, then handle. Handles only grow, so two timers due at 300 fire in
        // the order they were armed.
        m_due.insert({{m_now + ms, handle}, std::move(fire)});
        return handle;
    }
    void cancel(int handle) override
    {
        // The map is sorted by time, so a handle needs a linear search; an unknown or already
        // fired one changes nothing.
        for (auto it = m_due.begin(); it != m_due.end(); ++it)
            if (it->first.second == handle) {
                m_due.erase(it);
                return;
            }
    }
    // Runs everything due up to now + ms, in order of time and then of arming.
    void advance(qint64 ms)
    {
        const qint64 until = m_now + ms;
        // The first entry is looked up afresh each round because a callback may arm or cancel
        // timers. With advance(100), a 40 ms timer that re-arms itself fires at 40 and 80.
        while (!m_due.empty() && m_due.begin()->first.first <= until) {
            auto it = m_due.begin();
            m_now = it->first.first;
            auto fire = std::move(it->second);
            // Erased before the call, so the callback can change the map freely.
            m_due.erase(it);
            fire();
        }
        m_now = until;
    }
    qint64 now() const { return m_now; }

private:
    qint64 m_now = 0;
    int m_next = 0;
    std::map<std::pair<qint64, int>, std::function<void()>> m_due;
};

// One timed event of the recogniser, at a time from the start of the test.
struct SpeechEvent {
    enum Kind { Partial, Final, Status, Error };
    qint64 at;
    Kind kind;
    QString text; // words, status word or error code
};

// A recogniser that plays a script on the fake clock.
class ScriptedSpeechEngine : public SpeechRecognition {
public:
    explicit ScriptedSpeechEngine(FakeDictationClock &clock) : m_clock(clock) {}

    bool available = true;
    bool throwOnInitialize = false;
    bool refuseListen = false;
    QList<SpeechLocale> localeList{{"en_US", "English (United States)"}, {"pl_PL", "Polski (Polska)"}};
    QList<qint64> listenTimes;
    QList<std::optional<QString>> listenLocales;
    int initializeCalls = 0;
    int stopCalls = 0;

    void play(const QList<SpeechEvent> &events)
    {
        for (const SpeechEvent &e : events)
            m_clock.start(int(e.at - m_clock.now()), [this, e] { deliver(e); });
    }

    bool initialize(ErrorHandler onError, StatusHandler onStatus) override
    {
        ++initializeCalls;
        if (throwOnInitialize)
            throw std::runtime_error("engine crashed");
        m_onError = std::move(onError);
        m_onStatus = std::move(onStatus);
        return available;
    }
    QList<SpeechLocale> locales() override { return localeList; }
    bool listen(const SpeechListenOptions &options, ResultHandler onResult) override
    {
        // Noted before the refusal, so refused attempts count here but not in listenLocales.
        listenTimes << m_clock.now();
        if (refuseListen)
            return false;
        listenLocales << options.localeId;
        m_onResult = std::move(onResult);
        m_listening = true;
        return true;
    }
    bool isListening() override { return m_listening; }
    void stop() override
    {
        ++stopCalls;
        m_listening = false;
    }

private:
    void deliver(const SpeechEvent &e)
    {
        switch (e.kind) {
        case SpeechEvent::Partial:
        case SpeechEvent::Final:
            if (m_onResult)
                m_onResult(SpeechResult{e.text, e.kind == SpeechEvent::Final});
            break;
        case SpeechEvent::Status:
            // Cleared before the handler runs, so isListening() is already false inside it.
            if (e.text == QStringLiteral("notListening") || e.text == QStringLiteral("done"))
                m_listening = false;
            if (m_onStatus)
                m_onStatus(e.text);
            break;
        case SpeechEvent::Error:
            m_listening = false;
            if (m_onError)
                m_onError(SpeechError{e.text, false});
            break;
        }
    }

    FakeDictationClock &m_clock;
    bool m_listening = false;
    ErrorHandler m_onError;
    StatusHandler m_onStatus;
    ResultHandler m_onResult;
};
