/*
 * Drives the PDF notifier through its public calls and compares the state it exposes after each
 * step, along with the style presets, the patch copying and the file naming behind it. A document
 * enters through setPdfBytes, which may also bring a callback that produces the bytes for another
 * language. setDocumentLanguage uses that callback, and confirmPreviewAndSave writes the bytes
 * once enablePreviewMode has been called. Promises held open by the tests and a scripted save
 * target decide when and how the asynchronous steps end.
 */
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "scripted_save_target.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QPromise>
#include <QTemporaryDir>
#include <QTest>


class PdfGeneratorNotifierTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshStateAndStyles()
    {
        PdfGeneratorNotifier n;
        const PdfGeneratorState &s = n.state();
        QCOMPARE(s.status, PdfGenerationStatus::idle);
        QVERIFY(!s.pdfBytes);
        // The starting style is the preset that fromString also falls back to for empty or unknown
        // text.
        QCOMPARE(s.selectedStyle, PdfStyle::modern());
        QCOMPARE(s.documentLanguage, QStringLiteral("pl"));
        QVERIFY(!s.isSacramentDocument);
        QVERIFY(!s.isPreviewMode);
        QCOMPARE(PdfStyle::classic().name, QStringLiteral("Klasyczny"));
        QCOMPARE(PdfStyle::classic().marginLeft, 25.0);
        QVERIFY(PdfStyle::classic().showDivider && PdfStyle::classic().showFooter);
        QCOMPARE(PdfStyle::modern().lineSpacing, 1.4);
        QVERIFY(!PdfStyle::modern().showFooter && PdfStyle::modern().showHeader);
        QCOMPARE(PdfStyle::minimalist().primaryColor, QStringLiteral("#000000"));
        QCOMPARE(PdfStyle::minimalist().titleFontSize, 14.0);
        // Equality has to tell presets apart, or the comparisons of selectedStyle in this class
        // would pass for whatever preset is set.
        QVERIFY(!(PdfStyle::classic() == PdfStyle::modern()));
    }

    void styleFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PdfStyleType>("type");
        QTest::newRow("classic") << "classic" << PdfStyleType::classic;
        // Matching ignores case and takes Polish names as well as English ones, so "KLASYCZNY" and
        // "classic" give the same type.
        QTest::newRow("KLASYCZNY") << "KLASYCZNY" << PdfStyleType::classic;
        QTest::newRow("nowoczesny") << "Nowoczesny" << PdfStyleType::modern;
        QTest::newRow("minimalist") << "minimalist" << PdfStyleType::minimalist;
        QTest::newRow("minimalistyczny") << "MINIMALISTYCZNY" << PdfStyleType::minimalist;
        // Empty and unknown text is no error: both this row and "gotycki" end at modern.
        QTest::newRow("empty") << "" << PdfStyleType::modern;
        QTest::newRow("other") << "gotycki" << PdfStyleType::modern;
    }
    void styleFromString()
    {
        QFETCH(QString, text);
        QFETCH(PdfStyleType, type);
        QCOMPARE(PdfStyle::fromString(text).type, type);
    }

    void copyWithClearingFlagsWin_data()
    {
        QTest::addColumn<int>("flag");
        // The row number is an index into the flags array of the test, so each run sets one
        // clearing flag and leaves the other four false.
        for (int i = 0; i < 5; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }
    void copyWithClearingFlagsWin()
    {
        QFETCH(int, flag);
        // All five optional fields start filled, so a field found empty after the copy can only
        // have been emptied by its flag.
        const PdfGeneratorState full = PdfGeneratorState{}.copyWith(
            {.pdfBytes = QByteArray("a"), .errorMessage = QStringLiteral("e"), .generatedFilePath = QStringLiteral("p"),
             .progress = 0.5, .progressMessage = QStringLiteral("m")});
        // The patch also carries a new value for each field. That sets value and flag against each
        // other: with clearBytes set, "b" must lose and the field must end empty.
        PdfGeneratorState::Patch p{.pdfBytes = QByteArray("b"), .errorMessage = QStringLiteral("f"),
                                   .generatedFilePath = QStringLiteral("q"), .progress = 0.7,
                                   .progressMessage = QStringLiteral("n")};
        // The pointers lead into p itself, so writing through the array changes the patch. Their
        // order must match the numbers compared below: index 3 is clearProgress, and row 3 expects
        // progress to be the empty field.
        bool *flags[] = {&p.clearBytes, &p.clearErrorMessage, &p.clearGeneratedFilePath, &p.clearProgress,
                         &p.clearProgressMessage};
        *flags[flag] = true;
        const PdfGeneratorState s = full.copyWith(p);
        // Each comparison works both ways. In row 0 the bytes must be gone, while the other four
        // fields must still hold something.
        QCOMPARE(!s.pdfBytes, flag == 0);
        QCOMPARE(!s.errorMessage, flag == 1);
        QCOMPARE(!s.generatedFilePath, flag == 2);
        QCOMPARE(!s.progress, flag == 3);
        QCOMPARE(!s.progressMessage, flag == 4);
        // Row 0 has no bytes to dereference. In the other rows "b" shows that the patch replaced
        // the old "a".
        if (flag != 0)
            QCOMPARE(*s.pdfBytes, QByteArray("b"));
        // Omitted fields keep their value.
        QCOMPARE(full.copyWith({}), full);
    }

    void statusMoves()
    {
        PdfGeneratorNotifier n;
        int changes = 0;
        connect(&n, &PdfGeneratorNotifier::stateChanged, &n, [&] { ++changes; });
        // Without a callback a language switch changes nothing, not even the language.
        n.setPdfBytes("one", QStringLiteral("Jan Kowalski"), QStringLiteral("Świadectwo Chrztu"));
        awaitFuture(n.setDocumentLanguage(QStringLiteral("la")));
        QCOMPARE(n.state().documentLanguage, QStringLiteral("pl"));
        // The single signal comes from setPdfBytes; the switch without a callback adds none.
        QCOMPARE(changes, 1);

        // A failing switch: error with the message, old bytes kept, requested language kept.
        n.setPdfBytes("pl-bytes", QStringLiteral("s"), QStringLiteral("t"), true, [](const QString &lang) {
            // Failing for "la" alone lets the same callback serve the later switch back to "pl",
            // which has to succeed.
            if (lang == QLatin1String("la"))
                return QtFuture::makeExceptionalFuture<QByteArray>(
                    std::make_exception_ptr(std::runtime_error("brak czcionki")));
            return QtFuture::makeReadyFuture(QByteArray("pl-again"));
        });
        QVERIFY(n.state().isSacramentDocument);
        awaitFuture(n.setDocumentLanguage(QStringLiteral("la")));
        QCOMPARE(n.state().status, PdfGenerationStatus::error);
        // The text is a fixed prefix followed by the what() text of the exception that the
        // callback's future carried.
        QCOMPARE(*n.state().errorMessage, QStringLiteral("Błąd zmiany języka dokumentu: brak czcionki"));
        QCOMPARE(*n.state().pdfBytes, QByteArray("pl-bytes"));
        // A failed switch does not roll the language back, so the state now pairs "la" with the
        // bytes made for "pl".
        QCOMPARE(n.state().documentLanguage, QStringLiteral("la"));

        // The next success leaves the error.
        awaitFuture(n.setDocumentLanguage(QStringLiteral("pl")));
        QCOMPARE(n.state().status, PdfGenerationStatus::success);
        QVERIFY(!n.state().errorMessage);
        // Going back to "pl" asks the callback again instead of reusing the earlier bytes, hence
        // "pl-again" and not "pl-bytes".
        QCOMPARE(*n.state().pdfBytes, QByteArray("pl-again"));

        // setPdfBytes after a Latin switch and an error: success, "pl", no message.
        n.update({.status = PdfGenerationStatus::error, .errorMessage = QStringLiteral("x"),
                  .documentLanguage = QStringLiteral("la")});
        n.setPdfBytes("new", QStringLiteral("s"), QStringLiteral("t"));
        QCOMPARE(n.state().status, PdfGenerationStatus::success);
        QCOMPARE(n.state().documentLanguage, QStringLiteral("pl"));
        QVERIFY(!n.state().errorMessage);
        // The earlier call had set this flag to true. Leaving the argument out resets it to false
        // rather than keeping the old value.
        QVERIFY(!n.state().isSacramentDocument);
    }

    void generatingWhileTheSwitchRuns()
    {
        PdfGeneratorNotifier n;
        QPromise<QByteArray> latin;
        // A started promise keeps its future unfinished until finish(), which gives the test time
        // to look at the state in the middle of a switch.
        latin.start();
        n.setPdfBytes("pl", QStringLiteral("s"), QStringLiteral("t"), true,
                      [&latin](const QString &) { return latin.future(); });
        QFuture<void> done = n.setDocumentLanguage(QStringLiteral("la"));
        // Status and language have already changed when setDocumentLanguage returns, before the
        // callback has delivered a result.
        QCOMPARE(n.state().status, PdfGenerationStatus::generating);
        QCOMPARE(n.state().documentLanguage, QStringLiteral("la"));
        // The result has to be added before finish(), because a finished promise accepts no more
        // results.
        latin.addResult(QByteArray("la"));
        latin.finish();
        awaitFuture(done);
        QCOMPARE(*n.state().pdfBytes, QByteArray("la"));
        QCOMPARE(n.state().status, PdfGenerationStatus::success);
    }

    void aSwitchOfAnOlderDocumentIsDropped()
    {
        PdfGeneratorNotifier n;
        QPromise<QByteArray> slow;
        slow.start();
        n.setPdfBytes("first", QStringLiteral("a"), QStringLiteral("A"), true,
                      [&slow](const QString &) { return slow.future(); });
        QFuture<void> done = n.setDocumentLanguage(QStringLiteral("la"));
        // The second document arrives while the switch of the first is still waiting, and it
        // brings no callback. A later change of the bytes could therefore come only from the old
        // switch.
        n.setPdfBytes("second", QStringLiteral("b"), QStringLiteral("B"), true);
        slow.addResult(QByteArray("first-la"));
        slow.finish();
        // The dropped switch must still finish its future, or a caller waiting on it would hang.
        awaitFuture(done);
        // The late "first-la" is discarded: bytes, language and title all belong to the second
        // document.
        QCOMPARE(*n.state().pdfBytes, QByteArray("second"));
        QCOMPARE(n.state().documentLanguage, QStringLiteral("pl"));
        QCOMPARE(*n.state().title, QStringLiteral("B"));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("book");
        QTest::newRow("baptisms") << "Księga Chrztów" << "ksiega_chrztow_2025-03-07";
        // Case folding has to cover Polish letters too, here Ę and Ó.
        QTest::newRow("baptisms upper") << "KSIĘGA CHRZTÓW" << "ksiega_chrztow_2025-03-07";
        QTest::newRow("baptisms list") << "Lista chrztów" << "ksiega_chrztow_2025-03-07";
        QTest::newRow("confirmations") << "Księga bierzmowania" << "ksiega_bierzmowania_2025-03-07";
        QTest::newRow("marriages") << "Księga małżeństw" << "ksiega_malzenstw_2025-03-07";
        QTest::newRow("funerals") << "Księga pogrzebów" << "ksiega_pogrzebow_2025-03-07";
        QTest::newRow("certificate") << "Świadectwo Chrztu" << "dokument_2025-03-07";
        // The whole title is compared, not a part of it. The added "2024" is enough to turn a
        // known book into the general "dokument".
        QTest::newRow("part of a title") << "Księga chrztów 2024" << "dokument_2025-03-07";
    }
    void fileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, book);
        QCOMPARE(PdfGeneratorNotifier::bookFileName(title, fixedNow.date()), book);
        // A missing title is treated like an unknown one. This check and the two below do not
        // depend on the row.
        QCOMPARE(PdfGeneratorNotifier::bookFileName(std::nullopt, fixedNow.date()), QStringLiteral("dokument_2025-03-07"));
        // Unlike bookFileName, this one keeps the words of the title: Polish letters lose their
        // marks, capitals become small and spaces become underscores.
        QCOMPARE(PdfGeneratorNotifier::genericFileName(QStringLiteral("Lista Ślubów 2024"), fixedNow.date()),
                 QStringLiteral("lista_slubow_2024_2025-03-07"));
        // The two leading spaces collapse into one underscore, while the colon, slash and
        // exclamation mark vanish without a replacement, which joins "gesla" and "jazn". The
        // trailing space gives one underscore and the date separator a second, hence the double
        // one.
        QCOMPARE(PdfGeneratorNotifier::genericFileName(QStringLiteral("  Zażółć: gęślą/jaźń! "), fixedNow.date()),
                 QStringLiteral("_zazolc_geslajazn__2025-03-07"));
    }

    void saveFlow_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<bool>("documentsFail");
        QTest::addColumn<QString>("folder"); // "chosen", "documents" or "" for an error
        QTest::addColumn<int>("documentsTries");
        QTest::newRow("path chosen") << 0 << false << "chosen" << 0;
        QTest::newRow("cancelled") << 1 << false << "documents" << 1;
        QTest::newRow("dialog fails") << 2 << false << "documents" << 1;
        // The two failing rows differ in their count. After a cancel the documents folder is tried
        // twice before the error, after a failing dialog only once.
        QTest::newRow("cancelled, documents fail") << 1 << true << "" << 2;
        QTest::newRow("dialog fails, documents fail") << 2 << true << "" << 1;
    }
    void saveFlow()
    {
        QFETCH(int, dialog);
        QFETCH(bool, documentsFail);
        QFETCH(QString, folder);
        QFETCH(int, documentsTries);
        ScriptedTarget script;
        // The cast ties the row numbers to the enumerator values: 0 chooses a path, 1 cancels and
        // 2 fails.
        script.dialog = ScriptedTarget::Dialog(dialog);
        script.documentsFail = documentsFail;
        PdfGeneratorNotifier n(script.target());
        n.setPdfBytes("%PDF-book", QStringLiteral("2025"), QStringLiteral("Księga chrztów"));

        // Outside preview mode nothing is written.
        awaitFuture(n.confirmPreviewAndSave());
        // The bytes are set, yet the save is refused with this message because preview mode is
        // off. The empty suggestion below shows that the dialog was never given a name.
        QCOMPARE(*n.state().errorMessage, QStringLiteral("Brak danych PDF do zapisania"));
        QVERIFY(script.suggested.isEmpty());

        n.enablePreviewMode();
        awaitFuture(n.confirmPreviewAndSave());
        // The name is the book name with its date, then a stamp of date and time, then the
        // extension: "ksiega_chrztow_2025-03-07", "_20250307_141500" and ".pdf". It is the same in
        // all rows, failing ones included.
        QCOMPARE(script.suggested, QStringLiteral("ksiega_chrztow_2025-03-07_20250307_141500.pdf"));
        QCOMPARE(script.documentsAsked, documentsTries);
        if (folder.isEmpty()) {
            QCOMPARE(n.state().status, PdfGenerationStatus::error);
            // Only the beginning is compared, since the cause follows the last colon. The middle
            // part is the toString() prefix of PdfGeneratorException.
            QVERIFY(n.state().errorMessage->startsWith(
                QStringLiteral("Błąd zapisu pliku: PdfGeneratorException: Nie można zapisać pliku PDF: ")));
            // A failed save stays in preview mode, so the condition for confirming again still
            // holds; a successful one leaves it.
            QVERIFY(n.state().isPreviewMode);
            return;
        }
        const QString dir = folder == QLatin1String("chosen") ? script.chosen.path() : script.documents.path();
        QCOMPARE(n.state().status, PdfGenerationStatus::success);
        QCOMPARE(*n.state().generatedFilePath, QDir(dir).filePath(script.suggested));
        QVERIFY(!n.state().isPreviewMode);
        // Reading the file back through the path in the state proves that this path is where the
        // bytes went.
        QFile saved(*n.state().generatedFilePath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("%PDF-book"));
    }

    void providerKeepsOneHolder()
    {
        ProviderContainer c;
        PdfGeneratorNotifier &a = pdfGeneratorNotifierProvider(c);
        a.updateSelectedStyle(PdfStyle::classic());
        // Comparing addresses shows that a second lookup in the same container returns the same
        // object, so the style set through one reference is seen through the other.
        QCOMPARE(&pdfGeneratorNotifierProvider(c), &a);
        QCOMPARE(pdfGeneratorNotifierProvider(c).state().selectedStyle, PdfStyle::classic());
        QCOMPARE(PdfGeneratorException(QStringLiteral("x")).toString(), QStringLiteral("PdfGeneratorException: x"));
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is declared in a .cpp file.
SORVIA_TEST(PdfGeneratorNotifierTest)
#include "test_pdf_generator_notifier.moc"
