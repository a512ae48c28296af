/*
 * Gives dictation tests a speech source and a parser whose answers the test controls. The speech
 * source keeps the callbacks of the latest start and the test speaks through them. The parser
 * notes each request, hands out a preview at once and leaves the final callback or the open future
 * for the test to settle.
 */
#pragma once

#include "kit/widgets/dictation_ports.h"

#include <QPromise>

#include <memory>

// A speech source the test speaks through: it keeps the callbacks of the running dictation.
class ScriptedSpeech : public DictationSpeechSource {
public:
    int starts = 0;
    int stops = 0;
    QString finalText; // sent on stop, like the real service does
    ErrorCallback onError;
    StatusCallback onStatus;
    ResultCallback onResult;

    bool startListening(ErrorCallback error, StatusCallback status, ResultCallback result) override
    {
        ++starts;
        onError = std::move(error);
        onStatus = std::move(status);
        onResult = std::move(result);
        return true;
    }
    void stopListening() override
    {
        ++stops;
        // The last text goes out before the "stopped" status, so a listener that finishes on the
        // status has already received it. With finalText empty just the status is sent.
        if (!finalText.isEmpty() && onResult)
            onResult(finalText);
        if (onStatus)
            onStatus(QStringLiteral("stopped"));
    }
    // Needs a startListening() with a result callback first; calling an empty std::function
    // throws.
    void say(const QString &wholeText) { onResult(wholeText); }
};

// A parser whose answers the test gives: the preview at once, the final map when released.
class ScriptedParser : public DictationParser {
public:
    DictationFieldMap preview;
    DictationFieldMap final;
    QStringList documentTypes;
    QStringList texts;
    FieldsCallback pendingFinal;
    std::shared_ptr<QPromise<DictationFieldMap>> pendingParse;

    QFuture<DictationFieldMap> parseDictation(const QString &documentType, const QString &text) override
    {
        documentTypes << documentType;
        texts << text;
        // A new call replaces the promise, so answer() and fail() settle the latest request; an
        // earlier one still open is cancelled when its QPromise is destroyed.
        pendingParse = std::make_shared<QPromise<DictationFieldMap>>();
        pendingParse->start();
        return pendingParse->future();
    }
    QFuture<DictationFieldMap> parseDictationTwoPhase(FieldsCallback onFinal, FieldsCallback onPreview,
                                                      const QString &documentType, const QString &text) override
    {
        documentTypes << documentType;
        texts << text;
        onPreview(preview);
        pendingFinal = std::move(onFinal);
        // The future is ready at once with a copy of final as it stands now, while releaseFinal()
        // reads final again later, so a change in between reaches just the callback.
        return QtFuture::makeReadyFuture(final);
    }
    void releaseFinal() { pendingFinal(final); }
    void answer(const DictationFieldMap &fields)
    {
        pendingParse->addResult(fields);
        pendingParse->finish();
    }
    void fail(const char *why)
    {
        pendingParse->setException(std::make_exception_ptr(std::runtime_error(why)));
        pendingParse->finish();
    }
};
