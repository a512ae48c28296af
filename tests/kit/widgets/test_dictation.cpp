/*
 * Drives the inline dictation strip and the full dictation dialog with scripted speech and a
 * scripted parser, then checks the applied maps, the banner and the toasts. Words enter through
 * the speech fake, a stop passes the transcript to the parser fake, and its answers return through
 * the apply callback that Rig records. The parser's final answer waits until a test releases it,
 * so the state between the two phases can be examined. Where a Rig is used it is declared before
 * the window, so the window is destroyed first and the recorders behind the callbacks outlive it.
 */
#include "kit/widgets/dictate_act_dialog.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/sorvia_toast.h"
#include "scripted_dictation.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
// The strip's callbacks capture this, so a Rig must stay where it was built and outlive every
// strip made from it.
struct Rig {
    ProviderContainer c;
    std::shared_ptr<ScriptedSpeech> speech = std::make_shared<ScriptedSpeech>();
    std::shared_ptr<ScriptedParser> parser = std::make_shared<ScriptedParser>();
    QList<DictationFieldMap> applied;
    int undos = 0;

    // The fakes go into the container here, before a strip or dialog built on c can ask for a
    // speech source or a parser.
    Rig()
    {
        c.overrideWithValue<DictationSpeechSource>(dictationSpeechSourceProvider, speech);
        c.overrideWithValue<DictationParser>(dictationParserProvider, parser);
    }
    // The widget is returned without a parent, and callers hand it to UiKitWindow::show. Each
    // apply call appends one map to applied, so the size of that list tells how many phases have
    // reached the form.
    InlineDictationButton *strip(const QString &context = QStringLiteral("baptism"))
    {
        return new InlineDictationButton(c, context, [this](const DictationFieldMap &m) { applied << m; },
                                         [this] { ++undos; }, QStringLiteral("Dyktuj treść aktu chrztu"));
    }
};

// Gives a null string when no toast is up, so a comparison fails with a readable message instead
// of dereferencing a null bar. The widget passed in decides where the toast is looked for: the
// window for the strip, the dialog itself for the full dialog.
QString toast(QWidget *w)
{
    SorviaToastBar *bar = SorviaToast::current(w);
    return bar ? bar->content().message : QString();
}
} // namespace

class DictationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoPhasesReachTheForm()
    {
        Rig rig;
        UiKitWindow w(1000, 800);
        auto *strip = w.show(rig.strip());
        // The two maps differ in size on purpose: 2 in the status line can only come from the
        // preview, and 3 in the banner only from the final map.
        rig.parser->preview = {{"first_name", "Jan"}, {"last_name", "Kowalski"}};
        rig.parser->final = {{"first_name", "Jan"}, {"last_name", "Kowalski"}, {"birth_place", "Gdańsk"}};
        QTest::mouseClick(strip->startButton(), Qt::LeftButton);
        QVERIFY(strip->isListening());
        QCOMPARE(strip->countdownText(), QStringLiteral("Pozostało: 03:00"));
        rig.speech->onStatus("listening");
        // Each call carries all that was heard so far, not the next piece: "Jan" is replaced by
        // the longer text, not followed by it.
        rig.speech->say("Jan");
        rig.speech->say("Jan Kowalski urodzony");
        rig.speech->say("Kowalski"); // shorter and contained: kept
        QCOMPARE(strip->transcript(), QStringLiteral("Jan Kowalski urodzony"));
        // Has to be set before the click, because the words are delivered while the stop is
        // running.
        rig.speech->finalText = QStringLiteral("Jan Kowalski urodzony w Gdańsku");
        QTest::mouseClick(strip->stopButton(), Qt::LeftButton);
        // The stop delivered the final words before they were parsed.
        QCOMPARE(rig.parser->texts, QStringList{"Jan Kowalski urodzony w Gdańsku"});
        QCOMPARE(rig.parser->documentTypes, QStringList{"baptism"});
        // One map has been applied although the final answer is still held back, so this one is
        // the preview and the strip must still count as processing.
        QCOMPARE(rig.applied.size(), 1);
        QVERIFY(strip->isProcessing());
        QCOMPARE(*strip->statusMessage(), QStringLiteral("⚡ Uzupełniono natychmiast 2 pól. Trwa doprecyzowywanie..."));
        rig.parser->releaseFinal();
        QCOMPARE(rig.applied.size(), 2);
        QVERIFY(!strip->isProcessing());
        QVERIFY(strip->showsAppliedBanner());
        // The banner counts the final map alone: 3, not 2 + 3 for both phases and not 1 for the
        // field that was new.
        QCOMPARE(strip->bannerText(), QStringLiteral("Uzupełniono 3 pól z dyktowania"));
        QVERIFY(strip->undoButton()->isVisible());
    }

    // The used-up undo is remembered by the strip separately from the banner. It survives a banner
    // that comes back through the full dialog, and is cleared by the next start of listening.
    void undoHidesTheBannerAndTheFullDialogBringsItBackWithoutUndo()
    {
        Rig rig;
        UiKitWindow w(1000, 800);
        auto *strip = w.show(rig.strip());
        rig.parser->final = {{"notes", "x"}};
        strip->startListening();
        rig.speech->say("uwagi x");
        strip->stopAndProcess();
        rig.parser->releaseFinal();
        QTest::mouseClick(strip->undoButton(), Qt::LeftButton);
        QCOMPARE(rig.undos, 1);
        QVERIFY(!strip->showsAppliedBanner());
        QCOMPARE(toast(w.get()), QStringLiteral("Cofnięto naniesienie podyktowanych danych formularza."));

        strip->openFullDictateDialog();
        // The event loop has to run before the dialog can be looked up among the window's
        // descendants.
        UiKitWindow::settle();
        auto *dialog = w.get()->findChild<DictateActDialog *>();
        QVERIFY(dialog);
        dialog->textBox()->setPlainText(QStringLiteral("Jan"));
        QTest::mouseClick(dialog->loadButton(), Qt::LeftButton);
        rig.parser->answer({{"first_name", "Jan"}});
        // The fields travel back through the closing dialog, so the banner is waited for, not
        // expected at once.
        QTRY_VERIFY(strip->showsAppliedBanner());
        QVERIFY(strip->undoUsed());
        QVERIFY(!strip->undoButton()->isVisible());
        strip->startListening(); // the next start brings undo back
        QVERIFY(!strip->undoUsed());
    }

    void nothingHeardOrNothingFound()
    {
        Rig rig;
        UiKitWindow w(1000, 800);
        auto *strip = w.show(rig.strip());
        strip->startListening();
        // Without a single word the stop ends in a toast and the parser is not asked, which the
        // empty list of texts proves.
        strip->stopAndProcess();
        QCOMPARE(toast(w.get()), QStringLiteral("Nie zarejestrowano głosu. Spróbuj podyktować ponownie."));
        QVERIFY(rig.parser->texts.isEmpty());

        strip->startListening();
        rig.speech->say("coś niezrozumiałego");
        strip->stopAndProcess();
        // No final map has been set up to here, so the release delivers an empty one: words were
        // heard, but no field was found in them.
        rig.parser->releaseFinal();
        QCOMPARE(toast(w.get()), QStringLiteral("Nie udało się wyodrębnić danych. Spróbuj podyktować ponownie."));

        // After a successful dictation an empty final map says nothing.
        rig.parser->final = {{"first_name", "Jan"}};
        strip->startListening();
        rig.speech->say("Jan");
        strip->stopAndProcess();
        rig.parser->releaseFinal();
        rig.parser->final = {};
        strip->startListening();
        rig.speech->say("eee");
        // Silence is proved with a marker: had the strip shown a toast of its own after this
        // point, the marker would no longer be the current one.
        SorviaToast::info(w.get(), QStringLiteral("znacznik"));
        strip->stopAndProcess();
        rig.parser->releaseFinal();
        QCOMPARE(toast(w.get()), QStringLiteral("znacznik"));
        QVERIFY(!strip->showsAppliedBanner());
    }

    void countdownStopsAfterThreeMinutes()
    {
        Rig rig;
        UiKitWindow w(1000, 800);
        auto *strip = w.show(rig.strip());
        strip->startListening();
        // The ticks are called by hand to avoid a three-minute wait. The count starts at 180
        // seconds, so 179 ticks leave 1 and listening goes on; the next tick reaches zero and
        // stops it.
        for (int i = 0; i < 179; ++i)
            strip->tick();
        QCOMPARE(strip->countdownText(), QStringLiteral("Pozostało: 00:01"));
        QVERIFY(strip->isListening());
        strip->tick();
        QVERIFY(!strip->isListening());
        // Running out of time stops the source once and then behaves like a pressed stop, down to
        // the toast for an empty transcript.
        QCOMPARE(rig.speech->stops, 1);
        QCOMPARE(toast(w.get()), QStringLiteral("Nie zarejestrowano głosu. Spróbuj podyktować ponownie."));
        // The argument is in seconds, and both parts are padded to two digits: 59 gives 00:59, as
        // 180 gives 03:00.
        QCOMPARE(InlineDictationButton::formatTimer(59), QStringLiteral("00:59"));
    }

    void escapeCancelsOnlyWhileListening()
    {
        Rig rig;
        UiKitWindow w(1000, 800);
        auto *strip = w.show(rig.strip());
        // Escape is typed into a text box outside the strip, so the strip has to notice the key
        // without having the focus.
        auto *other = new QPlainTextEdit;
        w.show(other);
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Escape);
        QVERIFY(!strip->isListening());
        strip->startListening();
        rig.speech->say("Jan");
        QTest::keyClick(other, Qt::Key_Escape);
        QVERIFY(!strip->isListening());
        // Cancelling differs from stopping: the word already heard is thrown away, and nothing is
        // applied to the form.
        QVERIFY(strip->transcript().isEmpty());
        QVERIFY(rig.applied.isEmpty());
    }

    void aSpeechErrorClosesThePanel()
    {
        Rig rig;
        UiKitWindow w(1000, 800);
        auto *strip = w.show(rig.strip());
        strip->startListening();
        // The source's message is shown word for word, so it must already be fit for the user.
        rig.speech->onError(QStringLiteral("Brak uprawnień do mikrofonu."));
        QVERIFY(!strip->isListening());
        QCOMPARE(toast(w.get()), QStringLiteral("Brak uprawnień do mikrofonu."));
    }

    void detailsListTheNonEmptyFields()
    {
        Rig rig;
        UiKitWindow w(1000, 800);
        auto *strip = w.show(rig.strip());
        // One field for each rule: a plain value, a value of spaces only that is dropped, a number
        // that is turned into text, and a key whose row title is made by splitting it at the
        // capital letter. The rows follow the order given here, not the alphabet, since
        // "baptism_number" comes after "first_name".
        rig.parser->final = {{"first_name", "Jan"}, {"notes", "   "}, {"baptism_number", 12}, {"parentsOrigin", "Gdańsk"}};
        strip->startListening();
        rig.speech->say("Jan");
        strip->stopAndProcess();
        rig.parser->releaseFinal();
        QCOMPARE(strip->detailRows(), (QList<std::pair<QString, QString>>{
                                          {"Imię", "Jan"}, {"Numer chrztu", "12"}, {"Parents Origin", "Gdańsk"}}));
        QWidget *dialog = strip->showDetailsDialog();
        QVERIFY(dialog);
        ModalDialogHost::of(dialog)->dismiss();
    }

    void typesOfTheFullDialog_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<DictationType>("type");
        // An intention resolves to the parishioner type, so several contexts can share one type.
        // The last row shows that a Polish word with a capital and a diacritic is understood too.
        QTest::newRow("intention") << "intention" << DictationType::parishioner;
        QTest::newRow("first communion") << "first_communion" << DictationType::firstCommunion;
        QTest::newRow("funeral") << "funeral" << DictationType::funeral;
        QTest::newRow("family") << "family" << DictationType::family;
        QTest::newRow("Polish wedding") << "Ślub" << DictationType::marriage;
    }
    void typesOfTheFullDialog()
    {
        QFETCH(QString, context);
        QFETCH(DictationType, type);
        QCOMPARE(dictation_types::resolve(context), type);
        // Family and parishioner share a title but not a document type, so a title cannot be used
        // to tell types apart.
        QCOMPARE(dictation_types::title(DictationType::family), dictation_types::title(DictationType::parishioner));
        QVERIFY(dictation_types::documentType(DictationType::family) != dictation_types::documentType(DictationType::parishioner));
    }

    void waveformBars()
    {
        // Worked through for bar 2 at phase 0: 0.44 * 0.75 + 0.25 = 0.58, then 0.65 * 0.58 + 0.35
        // = 0.727, and 0.727 * 15 + 5 gives a height of 15.905.
        QVERIFY(qAbs(AudioWaveformVisualizer::barHeight(2, 0.0) - ((0.65 * (0.44 * 0.75 + 0.25) + 0.35) * 15 + 5)) < 1e-9);
        for (int i = 0; i < 5; ++i)
            for (qreal v = 0; v < 1.0; v += 0.01) {
                const qreal h = AudioWaveformVisualizer::barHeight(i, v);
                // The top is a full factor of 1, so 15 + 5 = 20 exactly. The bottom, 11.47, is a
                // rounded figure, which is why it gets the wider tolerance.
                QVERIFY(h >= 11.47 - 1e-2 && h <= 20.0 + 1e-9);
            }
    }

    void fullDialogLoadsTheTextAsItStood()
    {
        Rig rig;
        UiKitWindow w(1000, 800);
        w.showEmpty();
        // The future stays pending through the refused text and the failed parse below; only the
        // answered request completes it.
        auto result = DictateActDialog::show(w.get(), rig.c, DictationType::firstCommunion);
        UiKitWindow::settle();
        auto *dialog = w.get()->findChild<DictateActDialog *>();
        QCOMPARE(dialog->statusLine(), QStringLiteral("Dotknij mikrofon, aby rozpocząć dyktowanie mową"));
        // Spaces alone count as no text: the press is refused with a toast and the dialog stays
        // open.
        dialog->textBox()->setPlainText(QStringLiteral("   "));
        QTest::mouseClick(dialog->loadButton(), Qt::LeftButton);
        // Toasts of a dialog float over the dialog.
        QCOMPARE(toast(dialog), QStringLiteral("Wprowadź lub podyktuj treść aktu przed uzupełnieniem."));
        dialog->toggleListening();
        rig.speech->onStatus("listening");
        QCOMPARE(dialog->statusLine(), QStringLiteral("Słucham... Mów wyraźnie po polsku"));
        rig.speech->say(QStringLiteral("Dnia 19 maja"));
        QCOMPARE(dialog->textBox()->toPlainText(), QStringLiteral("Dnia 19 maja"));
        // Differs from the text in the box, so the check below would notice if loading waited for
        // the last words as the strip's stop does.
        rig.speech->finalText = QStringLiteral("Dnia 19 maja 2024 I Komunia");
        QTest::mouseClick(dialog->loadButton(), Qt::LeftButton);
        QCOMPARE(rig.parser->texts.last(), QStringLiteral("Dnia 19 maja")); // as it stood at the press
        QCOMPARE(rig.parser->documentTypes.last(), QStringLiteral("firstCommunion"));
        QVERIFY(dialog->isProcessing());
        QVERIFY(!dialog->loadButton()->isEnabled());
        rig.parser->fail("model niedostępny");
        QTRY_VERIFY(!dialog->isProcessing());
        QCOMPARE(toast(dialog), QStringLiteral("Błąd przetwarzania: model niedostępny"));
        // A failed parse leaves the dialog open with its load button usable again, so the user can
        // retry without starting over.
        QTest::mouseClick(dialog->loadButton(), Qt::LeftButton);
        rig.parser->answer({}); // nothing recognised still closes, with an empty map
        const auto fields = awaitFuture(result);
        // A value that is empty means the text was parsed and nothing was found; no value at all
        // means the dialog was cancelled.
        QVERIFY(fields.has_value());
        QVERIFY(fields->isEmpty());
    }

    void closingTheFullDialogGivesNothing()
    {
        Rig rig;
        UiKitWindow w(1000, 800);
        w.showEmpty();
        auto result = DictateActDialog::show(w.get(), rig.c, DictationType::baptism);
        UiKitWindow::settle();
        auto *dialog = w.get()->findChild<DictateActDialog *>();
        QTest::mouseClick(dialog->sampleButton(), Qt::LeftButton);
        QVERIFY(dialog->textBox()->toPlainText().startsWith(QStringLiteral("Dnia 15 maja 2024 odbył się chrzest")));
        dialog->toggleListening();
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        // The sample text is still in the box, yet cancelling returns no value instead of parsing
        // it.
        QVERIFY(!awaitFuture(result).has_value());
        QCOMPARE(rig.speech->stops, 1); // closing while listening stops the speech
    }

    // No recogniser is registered here: the program's speech capture reports it from the event loop.
    void speechUnavailableWithoutARecogniser()
    {
        ProviderContainer c;
        UiKitWindow w(1000, 800);
        auto *strip = w.show(new InlineDictationButton(c, "family", [](const DictationFieldMap &) {}, [] {}, "Dyktuj dane rodziny"));
        strip->startListening();
        UiKitWindow::settle();
        QVERIFY(!strip->isListening());
        QVERIFY(toast(w.get()).startsWith(QStringLiteral("Rozpoznawanie mowy nie jest aktywne.")));
        // Pins the number of labelled fields, so adding or removing a label has to be matched
        // here.
        QCOMPARE(dictationFieldLabels().size(), 67);
    }
};

// The moc include after this line is required because a Q_OBJECT class is defined in a .cpp;
// without it the meta-object code would be missing.
SORVIA_TEST(DictationTest)
#include "test_dictation.moc"
