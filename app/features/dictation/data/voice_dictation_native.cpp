/*
 * Turns a speech recogniser that stops at pauses into one continuous dictation. startListening()
 * resets the state and defers startAsync(), which prepares the engine and enters listenCycle().
 * Engine results build up the text, while pauses and most errors go to handleEnginePaused(), which
 * keeps what was heard and schedules the next cycle. The text lives in two parts, the committed
 * segments and the current utterance, which fullText() joins for the result callback. m_stopped
 * ends the loop: stopListening(), the time limit or a permission error sets it, and later steps
 * check it before listening again.
 */
#include "features/dictation/data/voice_dictation_native.h"

#include <QDebug>
#include "base/utils/ecma_regex.h"

#include <exception>

namespace {

// The way to the settings is given where the program knows it: Windows.
#ifdef Q_OS_WIN
const QString notActiveMessage = QStringLiteral(
    "Rozpoznawanie mowy nie jest aktywne. W systemie Windows sprawdź: Ustawienia -> Prywatność i zabezpieczenia -> "
    "Mikrofon oraz upewnij się, że urządzenie wejściowe audio jest podłączone.");
const QString permissionMessage = QStringLiteral(
    "Brak uprawnień do mikrofonu. W systemie Windows przejdź do: Ustawienia -> Prywatność i zabezpieczenia -> "
    "Mikrofon i włącz dostęp aplikacji do mikrofonu.");
#else
const QString notActiveMessage = QStringLiteral("Rozpoznawanie mowy nie jest dostępne na tym urządzeniu.");
const QString permissionMessage =
    QStringLiteral("Brak uprawnień do mikrofonu. Włącz dostęp aplikacji do mikrofonu w ustawieniach systemu.");
#endif
const QString startFailedPrefix = QStringLiteral("Nie udało się uruchomić dyktowania: ");

void debugLine(const QString &line) { qDebug().noquote() << QStringLiteral("[VoiceDictationNative] ") + line; }

} // namespace

// The engine may be null, in which case startAsync() reports dictation as not active; the timers
// are used unchecked and must not be null.
VoiceDictationNative::VoiceDictationNative(std::shared_ptr<SpeechRecognition> engine,
                                           std::shared_ptr<DictationTimers> timers)
    : m_engine(std::move(engine)), m_timers(std::move(timers))
{
}

// Callbacks hold only a weak pointer to m_alive. The zero-delay start keeps no handle and cannot
// be cancelled here, but once this object is gone the pointer has expired and the callback returns
// at once.
VoiceDictationNative::~VoiceDictationNative()
{
    *m_alive = false;
    if (m_limitTimer)
        m_timers->cancel(m_limitTimer);
    if (m_restartTimer)
        m_timers->cancel(m_restartTimer);
}

bool VoiceDictationNative::startListening(ErrorCallback onError, StatusCallback onStatus, ResultCallback onResult)
{
    m_onError = std::move(onError);
    m_onStatus = std::move(onStatus);
    m_onResult = std::move(onResult);
    m_stopped = false;
    m_committedSegments.clear();
    m_currentText.clear();
    m_lastEmittedText.clear();
    if (m_limitTimer)
        m_timers->cancel(m_limitTimer);
    m_limitTimer = m_timers->start(hardLimitMs, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.expired())
            return;
        // Zero means "no timer pending", so stopListening() will not cancel a handle that has
        // already fired.
        m_limitTimer = 0;
        debugLine(QStringLiteral("Osiągnięto limit 3 minut dyktowania."));
        stopListening();
    });
    // The caller gets true at once; the recogniser starts from the event loop.
    m_timers->start(0, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired())
            startAsync();
    });
    return true;
}

void VoiceDictationNative::startAsync()
{
    try {
        // A successful initialisation is kept for later dictations; a failed one is tried again at
        // the next start. The engine callbacks use the current m_onError, m_onStatus and
        // m_onResult, so they also serve a later caller.
        if (!m_initialized && !m_initializing) {
            m_initializing = true;
            const std::weak_ptr<bool> alive = m_alive;
            const bool available = m_engine
                && m_engine->initialize(
                    [this, alive](const SpeechError &error) {
                        if (!alive.expired())
                            onEngineError(error);
                    },
                    [this, alive](const QString &status) {
                        if (!alive.expired())
                            onEngineStatus(status);
                    });
            m_initialized = available;
            m_initializing = false;
        }
        if (!m_initialized) {
            emitError(notActiveMessage);
            emitStatus(QStringLiteral("stopped"));
            return;
        }
        if (!m_localeId) {
            // The first Polish locale, kept for the life of the process; none: the default one.
            for (const SpeechLocale &locale : m_engine->locales()) {
                const QString name = locale.name.toLower();
                // An id such as "pl_PL" matches by its start. If nothing matches, m_localeId stays
                // empty and the next start searches again.
                if (locale.id.toLower().startsWith(QStringLiteral("pl")) || name.contains(QStringLiteral("polish"))
                    || name.contains(QStringLiteral("polski"))) {
                    m_localeId = locale.id;
                    break;
                }
            }
        }
        listenCycle();
    } catch (const std::exception &e) {
        // initialize() may have thrown with the flag still set, which would keep later starts from
        // trying again.
        m_initializing = false;
        emitError(startFailedPrefix + QString::fromUtf8(e.what()));
        emitStatus(QStringLiteral("stopped"));
    }
}

void VoiceDictationNative::listenCycle()
{
    // Reached with the flag set when stopListening() ran before the deferred start.
    if (m_stopped)
        return;
    SpeechListenOptions options;
    options.localeId = m_localeId;
    bool listening = false;
    QString failure = QStringLiteral("the recogniser refused to listen");
    try {
        const std::weak_ptr<bool> alive = m_alive;
        listening = m_engine->listen(options, [this, alive](const SpeechResult &result) {
            if (!alive.expired())
                onEngineResult(result);
        });
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!listening) {
        debugLine(QStringLiteral("_listenCycle error: ") + failure);
        // A refusal or an exception counts as a pause: it is logged, not reported to the caller,
        // and listening is tried again after the delay until the dictation is stopped.
        handleEnginePaused();
        return;
    }
    emitStatus(QStringLiteral("listening"));
}

// Partial results replace the current utterance until it is committed. After "ochrzczono dziecko",
// the shorter "matka" is no beginning of it, so the old words are committed and the full text
// becomes "ochrzczono dziecko matka". Words of equal or greater length simply replace the current
// ones.
void VoiceDictationNative::onEngineResult(const SpeechResult &result)
{
    if (m_stopped)
        return;
    const QString words = result.words.trimmed();
    if (!words.isEmpty()) {
        // Words that are neither longer nor a beginning of the previous ones start a new utterance.
        if (!m_currentText.isEmpty() && words.size() < m_currentText.size() && !m_currentText.startsWith(words))
            commitCurrentSessionText();
        m_currentText = words;
        const QString full = fullText();
        // Holds back a text that is shorter than the last emitted one and contained in it. If
        // "ochrzczono dziecko" shrinks to "ochrzczono", the caller keeps the longer text for now.
        if (full.size() >= m_lastEmittedText.size() || !m_lastEmittedText.contains(full)) {
            m_lastEmittedText = full;
            emitResult(full);
        }
    }
    // A final result without words still commits the partial text heard before it. The full text
    // is emitted even if the step above has just sent the same.
    if (result.isFinal) {
        commitCurrentSessionText();
        const QString full = fullText();
        if (!full.isEmpty()) {
            m_lastEmittedText = full;
            emitResult(full);
        }
    }
}

// The end of an engine session is not passed on as a status, so the caller sees no interruption
// between cycles.
void VoiceDictationNative::onEngineStatus(const QString &status)
{
    debugLine(QStringLiteral("Engine Status: ") + status);
    if (status == QStringLiteral("listening"))
        emitStatus(status);
    else if (status == QStringLiteral("notListening") || status == QStringLiteral("done"))
        handleEnginePaused();
    else
        emitStatus(status);
}

void VoiceDictationNative::onEngineError(const SpeechError &error)
{
    debugLine(QStringLiteral("Engine Error: %1 (%2)")
                  .arg(error.code, error.permanent ? QStringLiteral("true") : QStringLiteral("false")));
    if (error.code.contains(QStringLiteral("permission")) || error.code.contains(QStringLiteral("denied"))) {
        emitError(permissionMessage);
        // Keeps later pauses from scheduling a restart; one already pending sees the flag and does
        // not listen.
        m_stopped = true;
        emitStatus(QStringLiteral("stopped"));
        return;
    }
    // Time-outs, no match, busy and any other error end only this cycle.
    handleEnginePaused();
}

void VoiceDictationNative::handleEnginePaused()
{
    if (m_stopped) {
        emitStatus(QStringLiteral("stopped"));
        return;
    }
    commitCurrentSessionText();
    const QString full = fullText();
    // Usually nothing is new here. It differs when the utterance had shrunk and the shorter text
    // was held back; that text is now sent.
    if (!full.isEmpty() && full != m_lastEmittedText) {
        m_lastEmittedText = full;
        emitResult(full);
    }
    // An error followed by "done" reports the same pause twice; replacing the pending timer leaves
    // a single restart.
    if (m_restartTimer)
        m_timers->cancel(m_restartTimer);
    m_restartTimer = m_timers->start(restartDelayMs, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.expired())
            return;
        m_restartTimer = 0;
        if (!m_stopped)
            listenCycle();
    });
}

void VoiceDictationNative::stopListening()
{
    // Set before the engine is stopped, so that a "done" it then reports leads to "stopped" and
    // not to a new cycle, and late results are dropped.
    m_stopped = true;
    if (m_limitTimer) {
        m_timers->cancel(m_limitTimer);
        m_limitTimer = 0;
    }
    if (m_restartTimer) {
        m_timers->cancel(m_restartTimer);
        m_restartTimer = 0;
    }
    commitCurrentSessionText();
    try {
        if (m_engine && m_engine->isListening())
            m_engine->stop();
    } catch (const std::exception &) {
        // Stopping a recogniser that already stopped may fail; the dictation ends either way.
    }
    QString full = fullText();
    if (full.isEmpty())
        full = m_lastEmittedText;
    // Sent even if the caller already has this text; when nothing was heard, only the status
    // follows.
    if (!full.isEmpty()) {
        m_lastEmittedText = full;
        emitResult(full);
    }
    emitStatus(QStringLiteral("stopped"));
}

// Moves the current utterance into the segments, comparing it with the last one only. After
// "ochrzczono", an equal text adds nothing, "ochrzczono dziecko" replaces it, and "matka" becomes
// a new segment.
void VoiceDictationNative::commitCurrentSessionText()
{
    const QString text = m_currentText.trimmed();
    if (text.isEmpty())
        return;
    if (m_committedSegments.isEmpty()) {
        m_committedSegments << text;
    } else {
        const QString &last = m_committedSegments.last();
        if (text == last) {
            // already there
        } else if (text.startsWith(last)) {
            m_committedSegments.last() = text;
        } else {
            m_committedSegments << text;
        }
    }
    m_currentText.clear();
}

QString VoiceDictationNative::fullText() const
{
    static const QRegularExpression blanks = EcmaRegex::compile(QStringLiteral("\\s+"), EcmaRegex::Case::Sensitive);
    QStringList parts = m_committedSegments;
    const QString current = m_currentText.trimmed();
    // The current text is left out when the last segment already ends with it: "ochrzczono
    // dziecko" and then "dziecko" still reads "ochrzczono dziecko".
    if (!current.isEmpty() && !(!parts.isEmpty() && parts.last().endsWith(current)))
        parts << current;
    return parts.join(QLatin1Char(' ')).replace(blanks, QStringLiteral(" ")).trimmed();
}

// Calling an empty std::function throws, so this and the two methods below skip a callback that
// was not given.
void VoiceDictationNative::emitResult(const QString &text)
{
    if (m_onResult)
        m_onResult(text);
}

void VoiceDictationNative::emitStatus(const QString &status)
{
    if (m_onStatus)
        m_onStatus(status);
}

void VoiceDictationNative::emitError(const QString &message)
{
    if (m_onError)
        m_onError(message);
}
