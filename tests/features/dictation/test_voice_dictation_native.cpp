/*
 * Replays scripted recogniser events against the dictation object on a fake clock, so minutes of
 * dictation pass at once and each run gives the same order of calls. The rows of script_data feed
 * script(), which starts listening, schedules the events and an optional stop on the one clock,
 * advances it and compares the reports and the listen times. Reports gathers three callbacks in a
 * single list, so the order between results, statuses and errors is checked as well. The other
 * tests drive the same objects by hand for failed starts, retries, a second start and the choice
 * of locale.
 */
#include "features/dictation/data/voice_dictation_native.h"
#include "scripted_speech_engine.h"
#include "support/registry.h"

#include <QTest>

namespace {
const QString permission = QStringLiteral("error:permission");
const QString notActive = QStringLiteral("error:not-active");

// The callbacks' reports in order: "result:<text>", "status:<word>", "error:<kind>".
struct Reports {
    // One list for the three kinds of report. The callbacks below capture this object's address,
    // so it must stay in place for as long as they can still be called.
    QStringList lines;
    DictationSpeechSource::ErrorCallback error()
    {
        // Only the beginning of a message is matched, so its remaining wording may change. Any
        // other message is kept whole behind "error:", which initialisationThrows needs to see the
        // exception's text.
        return [this](const QString &m) {
            if (m.startsWith(QStringLiteral("Brak uprawnień do mikrofonu.")))
                lines << permission;
            else if (m.startsWith(QStringLiteral("Rozpoznawanie mowy nie jest ")))
                lines << notActive;
            else
                lines << QStringLiteral("error:") + m;
        };
    }
    DictationSpeechSource::StatusCallback status()
    {
        return [this](const QString &s) { lines << QStringLiteral("status:") + s; };
    }
    DictationSpeechSource::ResultCallback result()
    {
        return [this](const QString &t) { lines << QStringLiteral("result:") + t; };
    }
};

using E = SpeechEvent;
// The four helpers build an event from a clock time in milliseconds and a UTF-8 text. For a status
// or an error the text is the engine's own word.
SpeechEvent partial(qint64 at, const char *w) { return {at, E::Partial, QString::fromUtf8(w)}; }
SpeechEvent final(qint64 at, const char *w) { return {at, E::Final, QString::fromUtf8(w)}; }
SpeechEvent status(qint64 at, const char *w) { return {at, E::Status, QString::fromUtf8(w)}; }
SpeechEvent error(qint64 at, const char *c) { return {at, E::Error, QString::fromUtf8(c)}; }
} // namespace

// Lets a list of events travel through a QTest column and QFETCH. The macro has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(QList<SpeechEvent>)

class VoiceDictationNativeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void script_data()
    {
        QTest::addColumn<QList<SpeechEvent>>("events");
        QTest::addColumn<qint64>("stopAt"); // -1: the test never stops
        // Clock time at which the run ends. Events later than the stop but before this time still
        // reach the dictation object.
        QTest::addColumn<qint64>("runUntil");
        QTest::addColumn<QStringList>("expected");
        // Clock times at which the engine was asked to listen, so pauses and restarts can be
        // checked to the millisecond.
        QTest::addColumn<QList<qint64>>("listens");

        // "notListening" at 50 is not passed on as a status: the text is reported once more and
        // listening resumes at 50 + 150 = 200. The words heard at 300 are added to the earlier
        // ones, and the stop at 400 repeats the full text before "stopped".
        QTest::newRow("partials, final, pause, next cycle")
            << QList<SpeechEvent>{partial(10, "ala"), partial(20, "ala ma"), partial(30, "ala ma kota"),
                                  final(40, "ala ma kota"), status(50, "notListening"), partial(300, "i psa")}
            << qint64(400) << qint64(500)
            << QStringList{"status:listening",     "result:ala",         "result:ala ma",
                           "result:ala ma kota",   "result:ala ma kota", "result:ala ma kota",
                           "status:listening",     "result:ala ma kota i psa", "result:ala ma kota i psa",
                           "status:stopped"}
            << QList<qint64>{0, 200};
        // "ala ma" is the beginning of "ala ma kota", so it counts as a correction and the
        // reported text becomes shorter.
        QTest::newRow("shortening correction")
            << QList<SpeechEvent>{partial(10, "ala ma kota"), partial(20, "ala ma")} << qint64(30) << qint64(100)
            << QStringList{"status:listening", "result:ala ma kota", "result:ala ma", "status:stopped"}
            << QList<qint64>{0};
        // "psa" does not continue "ala ma kota", so the old words are kept and the new one follows
        // them, all within one listen.
        QTest::newRow("replacement commits first")
            << QList<SpeechEvent>{partial(10, "ala ma kota"), partial(20, "psa")} << qint64(-1) << qint64(100)
            << QStringList{"status:listening", "result:ala ma kota", "result:ala ma kota psa"} << QList<qint64>{0};
        // The second final text first appears behind the first, as "ala ma ala ma kota". When
        // "done" at 210 closes the segment, it is found to begin with the previous segment "ala
        // ma" and takes its place, leaving "ala ma kota". The restarts fall at 20 + 150 and 210 +
        // 150.
        QTest::newRow("growing segment replaces the last one")
            << QList<SpeechEvent>{final(10, "ala ma"), status(20, "done"), final(200, "ala ma kota"),
                                  status(210, "done")}
            << qint64(400) << qint64(500)
            << QStringList{"status:listening", "result:ala ma", "result:ala ma", "status:listening",
                           "result:ala ma ala ma kota", "result:ala ma kota",
                           "status:listening", "result:ala ma kota", "status:stopped"}
            << QList<qint64>{0, 170, 360};
        // The error reaches no callback, and unlike "done" it does not repeat the text. Words from
        // before the pause are kept, so "ma" gives "ala ma".
        QTest::newRow("no match pauses, restart 150 ms later")
            << QList<SpeechEvent>{partial(10, "ala"), error(20, "error_no_match"), partial(400, "ma")} << qint64(-1)
            << qint64(500) << QStringList{"status:listening", "result:ala", "status:listening", "result:ala ma"}
            << QList<qint64>{0, 170};
        // Leading, trailing and inner runs of spaces and tabs shrink, so the caller gets "ala ma"
        // both at 10 and at the stop.
        QTest::newRow("white space made single")
            << QList<SpeechEvent>{partial(10, "  ala \t ma  ")} << qint64(20) << qint64(100)
            << QStringList{"status:listening", "result:ala ma", "result:ala ma", "status:stopped"}
            << QList<qint64>{0};
        // With no words there is no text to repeat, so the stop gives a status and no empty
        // result.
        QTest::newRow("stop without words") << QList<SpeechEvent>{} << qint64(10) << qint64(100)
                                            << QStringList{"status:listening", "status:stopped"} << QList<qint64>{0};
        // Words other than the end of a session are passed on unchanged. "done" at 300 comes after
        // the stop at 100 and is reported as a second "stopped".
        QTest::newRow("engine status words")
            << QList<SpeechEvent>{status(10, "listening"), status(20, "soundLevel"), status(300, "done")}
            << qint64(100) << qint64(400)
            << QStringList{"status:listening", "status:listening", "status:soundLevel", "status:stopped",
                           "status:stopped"}
            << QList<qint64>{0};
        // The timeout at 2000 leads to a restart at 2150, like a missing match. Nobody calls stop
        // here: the limit of 180000 ms falls before the end of the run and gives the last text and
        // "stopped".
        QTest::newRow("three minute limit")
            << QList<SpeechEvent>{partial(1000, "ala"), error(2000, "error_speech_timeout")} << qint64(-1)
            << qint64(200000)
            << QStringList{"status:listening", "result:ala", "status:listening", "result:ala", "status:stopped"}
            << QList<qint64>{0, 2150};
        // A permission error is reported and, unlike a missing match, brings no second listen. The
        // partial at 30 comes after it, and its "ala ma" must not show up in the results.
        QTest::newRow("refused microphone")
            << QList<SpeechEvent>{partial(10, "ala"), error(20, "error_permission_denied"), partial(30, "ala ma")}
            << qint64(-1) << qint64(200000)
            << QStringList{"status:listening", "result:ala", permission, "status:stopped", "result:ala",
                           "status:stopped"}
            << QList<qint64>{0};
    }
    void script()
    {
        QFETCH(QList<SpeechEvent>, events);
        QFETCH(qint64, stopAt);
        QFETCH(qint64, runUntil);
        QFETCH(QStringList, expected);
        QFETCH(QList<qint64>, listens);

        auto clock = std::make_shared<FakeDictationClock>();
        auto engine = std::make_shared<ScriptedSpeechEngine>(*clock);
        VoiceDictationNative speech(engine, clock);
        Reports reports;
        QVERIFY(speech.startListening(reports.error(), reports.status(), reports.result()));
        QVERIFY(reports.lines.isEmpty()); // the recogniser starts from the event loop
        // The clock still stands at 0, so the times in the row are also the times on the clock.
        engine->play(events);
        // The stop is a timer on the clock the events use, so it takes its place among them by
        // time. Zero would be a valid stop time, hence the test for a negative value.
        if (stopAt >= 0)
            clock->start(int(stopAt), [&speech] { speech.stopListening(); });
        clock->advance(runUntil);
        QCOMPARE(reports.lines, expected);
        QCOMPARE(engine->listenTimes, listens);
        // value(0) yields an empty optional if no listen took place, so the comparison fails
        // instead of reading past the end of the list.
        QCOMPARE(engine->listenLocales.value(0), std::optional<QString>(QStringLiteral("pl_PL")));
    }

    void recogniserNotAvailable()
    {
        auto clock = std::make_shared<FakeDictationClock>();
        auto engine = std::make_shared<ScriptedSpeechEngine>(*clock);
        engine->available = false;
        VoiceDictationNative speech(engine, clock);
        Reports reports;
        speech.startListening(reports.error(), reports.status(), reports.result());
        clock->advance(10);
        QCOMPARE(reports.lines, (QStringList{notActive, "status:stopped"}));
        QVERIFY(engine->listenTimes.isEmpty());
        // A refused initialisation is tried again at the next start.
        engine->available = true;
        speech.startListening(reports.error(), reports.status(), reports.result());
        clock->advance(10);
        // One call for the refused start and one for the second.
        QCOMPARE(engine->initializeCalls, 2);
        // Just the last line is compared, because the two lines of the refused start are still in
        // the list.
        QCOMPARE(reports.lines.last(), QStringLiteral("status:listening"));
    }

    void noRecogniserIsNotActive()
    {
        auto clock = std::make_shared<FakeDictationClock>();
        // A null engine has to give the same two lines as an engine that is not available.
        VoiceDictationNative speech(nullptr, clock);
        Reports reports;
        speech.startListening(reports.error(), reports.status(), reports.result());
        clock->advance(0);
        QCOMPARE(reports.lines, (QStringList{notActive, "status:stopped"}));
    }

    void initialisationThrows()
    {
        auto clock = std::make_shared<FakeDictationClock>();
        auto engine = std::make_shared<ScriptedSpeechEngine>(*clock);
        engine->throwOnInitialize = true;
        VoiceDictationNative speech(engine, clock);
        Reports reports;
        speech.startListening(reports.error(), reports.status(), reports.result());
        // Advancing by 0 is enough to run the start that startListening left for the event loop.
        clock->advance(0);
        QCOMPARE(reports.lines, (QStringList{"error:Nie udało się uruchomić dyktowania: engine crashed",
                                             "status:stopped"}));
    }

    void failedListenIsRetried()
    {
        auto clock = std::make_shared<FakeDictationClock>();
        auto engine = std::make_shared<ScriptedSpeechEngine>(*clock);
        engine->refuseListen = true;
        VoiceDictationNative speech(engine, clock);
        Reports reports;
        speech.startListening(reports.error(), reports.status(), reports.result());
        clock->advance(400);
        // Each refused listen is tried again after 150 ms. The next try would come at 450, but the
        // clock stops at 400.
        QCOMPARE(engine->listenTimes, (QList<qint64>{0, 150, 300}));
        QVERIFY(reports.lines.isEmpty());
        speech.stopListening();
        clock->advance(1000);
        // Still three after another 1000 ms: the stop cancelled the retry that was waiting.
        QCOMPARE(engine->listenTimes.size(), 3);
        QCOMPARE(reports.lines, QStringList{"status:stopped"});
    }

    // A second start replaces the callbacks and the text; the first caller hears nothing more.
    void secondStartDuringDictation()
    {
        auto clock = std::make_shared<FakeDictationClock>();
        auto engine = std::make_shared<ScriptedSpeechEngine>(*clock);
        VoiceDictationNative speech(engine, clock);
        Reports first;
        Reports second;
        speech.startListening(first.error(), first.status(), first.result());
        engine->play({partial(10, "ala"), partial(30, "kot")});
        // The second start falls between the two partials, so "ala" belongs to the first caller
        // and "kot" to the second. Listening begins again at 20 without the 150 ms pause.
        clock->start(20, [&] { speech.startListening(second.error(), second.status(), second.result()); });
        clock->advance(100);
        QCOMPARE(first.lines, (QStringList{"status:listening", "result:ala"}));
        QCOMPARE(second.lines, (QStringList{"status:listening", "result:kot"}));
        QCOMPARE(engine->listenTimes, (QList<qint64>{0, 20}));
        // The limit counts from the second start.
        clock->advance(180000 - 100 + 10);
        // The clock is at 180010, past the limit counted from the first start (180000) but short
        // of the one counted from the second (180020).
        QCOMPARE(second.lines.size(), 2);
        // Moves to 180030, beyond the second limit.
        clock->advance(20);
        QCOMPARE(second.lines.mid(2), (QStringList{"result:kot", "status:stopped"}));
    }

    void withoutPolishLocaleTheDefaultIsUsedAndSearchedAgain()
    {
        auto clock = std::make_shared<FakeDictationClock>();
        auto engine = std::make_shared<ScriptedSpeechEngine>(*clock);
        engine->localeList = {{"en_US", "English"}};
        VoiceDictationNative speech(engine, clock);
        Reports reports;
        speech.startListening(reports.error(), reports.status(), reports.result());
        clock->advance(10);
        speech.stopListening();
        // "PL-pl" differs from "pl_PL" in case and separator and is still recognised as Polish.
        // The engine is then given its own spelling back.
        engine->localeList = {{"en_US", "English"}, {"PL-pl", "Polish"}};
        speech.startListening(reports.error(), reports.status(), reports.result());
        clock->advance(10);
        QCOMPARE(engine->listenLocales,
                 (QList<std::optional<QString>>{std::nullopt, std::optional<QString>(QStringLiteral("PL-pl"))}));
    }
};
SORVIA_TEST(VoiceDictationNativeTest)
#include "test_voice_dictation_native.moc"
