/*
 * Runs the scanning screens in a real window against the scripted service and checks what the user
 * sees and what the callbacks receive. A chosen file goes through the process notifier to the
 * service, and the notifier's state then feeds the form callback, the upload sheet or the result
 * card. That state lives in the fixture's container f.c, so whatever is built on the same
 * container shares it, even after a window has closed. File choices come from f.files, which must
 * be filled before the scan starts. Widgets are found by object name, so those names are part of
 * what is tested.
 */
#include "kit/ui/snack_bar.h"
#include "features/ocr/presentation/helpers/single_scan_capture.h"
#include "features/ocr/presentation/notifiers/parish_record_process_notifier.h"
#include "features/ocr/presentation/pages/ocr_test_page.h"
#include "features/ocr/presentation/widgets/ocr_upload_sheet.h"
#include "features/ocr/presentation/widgets/parish_record_result_card.h"
#include "ocr_fixture.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

QStringList labelTexts(const QWidget *w, const QString &objectName)
{
    QStringList out;
    // isHidden tells whether the label itself was hidden, whatever the state of its parents, so a
    // label inside a hidden parent is still listed.
    for (const QLabel *l : w->findChildren<QLabel *>(objectName))
        if (!l->isHidden())
            out << l->text();
    return out;
}

QString buttonText(const QWidget *w, const QString &name)
{
    auto *b = w->findChild<QPushButton *>(name);
    // A missing button gives an empty string, so a row can state that a button must not exist by
    // expecting "".
    return b ? b->text() : QString();
}

ProcessParishRecordResponseDto responseOf(QList<ParishRecordDto> entries, const QString &text = QStringLiteral("surowy"))
{
    ProcessParishRecordResponseDto r;
    r.rawOcr.text = text;
    r.extraction.records = std::move(entries);
    return r;
}

} // namespace

// The forms' single scan, the scan sheet with its result card, and the status page.
class OcrScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void singleScanPublishesItsStagesAndFillsFromTheFirstEntry()
    {
        OcrFixture f;
        UiKitWindow window;
        window.showEmpty();
        f.service.route("POST", "/ocr/process-parish-record", [](const FakeHttpRequest &) {
            return FakeHttpResponse{200, answerWith({entry("Jan", "Kowalski"), entry("Ewa", "Lis"), entry("Ola", "Mak")})};
        });
        // The extension is in capitals on purpose: it must be accepted like "pdf" in the list
        // checked at the end.
        f.files->files = {f.file(QStringLiteral("AKT.PDF"))};
        ParishRecordProcessNotifier &notifier = parishRecordProcessNotifierProvider(f.c);
        QStringList steps;
        // Connected before the scan, so that each stage is recorded as it passes; afterwards only
        // the last could be seen.
        connect(&notifier, &ParishRecordProcessNotifier::stateChanged, this, [&] { steps << notifier.state().step; });
        SnackBarMessenger &bar = snackBarMessengerProvider(f.c);
        std::optional<QString> progress;
        // The progress message is gone by the time the scan ends, so its text has to be caught
        // while it is shown. The busy flag tells it from other messages.
        connect(&bar, &SnackBarMessenger::changed, this, [&] {
            if (bar.current() && bar.current()->busy)
                progress = bar.current()->text;
        });
        QList<ParishRecordDto> received;
        OcrSingleScanCapture scan(f.c);
        awaitFuture(scan.pickAndProcessSingleRecordOcr(window.get(), [&](const ParishRecordDto &e) { received << e; },
                                                       QStringLiteral("chrzest")));
        QCOMPARE(steps, (QStringList{ParishRecordProcessNotifier::stepScanning, ParishRecordProcessNotifier::stepRecognising,
                                     ParishRecordProcessNotifier::stepDone}));
        QCOMPARE(progress, std::optional<QString>(OcrSingleScanCapture::progressText));
        // The answer holds three entries, but a form has room for one: the callback runs once,
        // with the first.
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().firstName, std::optional<QString>("Jan"));
        QVERIFY(!bar.current()); // the spinner message is gone
        QCOMPARE(f.files->lastOptions.types.first().extensions,
                 (QStringList{"pdf", "jpg", "jpeg", "png", "webp"}));
    }

    void singleScanOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // The message is built up in layers: two prefixes, then the text form of the exception
        // with its status and the "HTTP 413" that replaces the missing detail.
        QTest::newRow("refused without detail") << 413 << QByteArray()
                                                << "Błąd OCR: Błąd przetwarzania: OcrHttpException(413): HTTP 413";
        // A successful answer without entries is no error: the callback is not run and no message
        // is left behind.
        QTest::newRow("no extraction: nothing shown") << 200 << QByteArray(R"({"raw_ocr":{"text":"x"}})") << "";
        QTest::newRow("empty records: nothing shown") << 200 << answerWith({}) << "";
    }
    void singleScanOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        OcrFixture f;
        UiKitWindow window;
        window.showEmpty();
        f.service.respond("POST", "/ocr/process-parish-record", status, body);
        f.files->files = {f.file(QStringLiteral("a.jpg"))};
        bool called = false;
        OcrSingleScanCapture scan(f.c);
        awaitFuture(scan.pickAndProcessSingleRecordOcr(window.get(), [&](const ParishRecordDto &) { called = true; }, "chrzest"));
        QVERIFY(!called);
        const auto &current = snackBarMessengerProvider(f.c).current();
        QCOMPARE(current ? current->text : QString(), message);
        // Rows that expect no message have no kind to compare.
        if (current)
            QCOMPARE(current->kind, SnackBarMessenger::Kind::Failure);
    }

    void singleScanStopsQuietly()
    {
        OcrFixture f;
        f.service.respond("POST", "/ocr/process-parish-record", 200, answerWith({entry("Jan", "Nowak")}));
        OcrSingleScanCapture scan(f.c);
        bool called = false;
        // Cancelled dialog: nothing sent, nothing shown.
        auto window = std::make_unique<UiKitWindow>();
        window->showEmpty();
        // No file has been set in the fixture yet, which stands for a dialog closed without a
        // choice.
        awaitFuture(scan.pickAndProcessSingleRecordOcr(window->get(), [&](const ParishRecordDto &) { called = true; }, "chrzest"));
        QVERIFY(f.service.requests.isEmpty());
        QVERIFY(!snackBarMessengerProvider(f.c).current());
        // The form closed while the scan ran: no callback, no message.
        f.files->files = {f.file(QStringLiteral("a.png"))};
        f.service.route("POST", "/ocr/process-parish-record", [](const FakeHttpRequest &) {
            FakeHttpResponse r{200, answerWith({entry("Jan", "Nowak")})};
            // The delay leaves time to close the window while the answer is still on its way.
            r.delayMs = 300;
            return r;
        });
        // Not waited for here, because the window has to go while the scan is running.
        auto run = scan.pickAndProcessSingleRecordOcr(window->get(), [&](const ParishRecordDto &) { called = true; }, "chrzest");
        // Waits until recognition has begun. Closing the window earlier would test a scan that had
        // not yet got past choosing its file.
        QTRY_VERIFY(parishRecordProcessNotifierProvider(f.c).state().step == ParishRecordProcessNotifier::stepRecognising);
        // Destroys the form's window under the running scan; from here on the capture must not
        // touch it or run the callback.
        window.reset();
        awaitFuture(run);
        QVERIFY(!called);
        // The spinner message may still be there, but no message of success or failure may have
        // taken its place.
        QVERIFY(!snackBarMessengerProvider(f.c).current() || snackBarMessengerProvider(f.c).current()->busy);
        // The shared state still holds the answer for the scan sheet.
        QVERIFY(parishRecordProcessNotifierProvider(f.c).state().response);
    }

    void resultCardShowsEntries_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chips");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("all");
        // A single entry needs no choice: no chips, a plain button text and no button for adding
        // all.
        QTest::newRow("one entry") << 1 << 0 << "Dodaj do kartoteki" << "";
        QTest::newRow("three entries") << 3 << 3 << "Dodaj akt 1 z 3" << "Dodaj wszystkie (3)";
    }
    void resultCardShowsEntries()
    {
        QFETCH(int, count);
        QFETCH(int, chips);
        QFETCH(QString, main);
        QFETCH(QString, all);
        QList<ParishRecordDto> entries;
        // Numbers run from 1/1921 to 3/1921, so the act number tells which entry was added.
        for (int i = 0; i < count; ++i)
            entries << entry(QStringLiteral("Imię%1").arg(i), QStringLiteral("Nazwisko"), 0.95, QStringLiteral("%1/1921").arg(i + 1));
        QList<ParishRecordDto> added;
        UiKitWindow window;
        // The first callback appends one entry and the second replaces the whole list, so the two
        // can be told apart by what they leave.
        auto *card = window.show(new ParishRecordResultCard(responseOf(entries), [&](const ParishRecordDto &e) { added << e; },
                                                            [&](const QList<ParishRecordDto> &es) { added = es; }));
        QCOMPARE(card->findChildren<QPushButton *>(QStringLiteral("entryChip")).size(), chips);
        QCOMPARE(buttonText(card, QStringLiteral("addButton")), main);
        QCOMPARE(buttonText(card, QStringLiteral("addAllButton")), all);
        if (count > 1) {
            // Index 2 is the third chip, which the button text counts from one as "akt 3 z 3".
            card->findChildren<QPushButton *>(QStringLiteral("entryChip")).at(2)->click();
            QCOMPARE(buttonText(card, QStringLiteral("addButton")), QStringLiteral("Dodaj akt 3 z 3"));
            // The Return key on the card adds the entry now chosen, through the same callback that
            // the first button serves.
            QTest::keyClick(card, Qt::Key_Return);
            QCOMPARE(added.last().actNumber, std::optional<QString>("3/1921"));
        }
    }

    void resultCardEntryPanel()
    {
        // Built to reach the edges: no surname, a confidence just under 0.9 and, below, a father's
        // name of spaces alone.
        ParishRecordDto marriage = entry(QStringLiteral("Jan"), QString(), 0.8999);
        marriage.sacramentType = QStringLiteral("slub");
        marriage.godparentsOrWitnesses = {QStringLiteral("Piotr Kot"), QStringLiteral("Ewa Mak")};
        marriage.fatherName = QStringLiteral("  ");
        marriage.validationWarnings = {QStringLiteral("Brak daty")};
        ParishRecordDto bare;
        bare.firstName = QStringLiteral("Ola");
        bare.confidence = 0.7499;
        UiKitWindow window;
        // Both callbacks are left empty, as this test presses none of the adding buttons.
        auto *card = window.show(new ParishRecordResultCard(responseOf({marriage, bare}), {}, {}));
        QCOMPARE(labelTexts(card, QStringLiteral("positionBadge")), QStringList{"Akt 1/2: SLUB"});
        QCOMPARE(labelTexts(card, QStringLiteral("confidenceBadge")), QStringList{"Pewność 90% · Weryfikacja"});
        // For a marriage the godparents field appears under the caption for witnesses.
        QCOMPARE(labelTexts(card, QStringLiteral("fieldCaption")), QStringList{"Świadkowie"}); // blank father: no row
        QCOMPARE(labelTexts(card, QStringLiteral("fieldValue")), QStringList{"Piotr Kot, Ewa Mak"});
        QCOMPARE(labelTexts(card, QStringLiteral("warningLine")), QStringList{"• Brak daty"});
        // The chip carries the number and the name, and has to cope with an entry that has no
        // surname.
        QCOMPARE(card->findChildren<QPushButton *>(QStringLiteral("entryChip")).at(1)->text(), QStringLiteral("Akt 2 (Ola)"));
        card->setCurrentIndex(1);
        // The panel is filled anew for the second entry; pending events are worked off before its
        // labels are looked up.
        settleEvents();
        QCOMPARE(labelTexts(card, QStringLiteral("personName")), QStringList{"Ola"});
        // The second entry has just a name, so not a single field row may remain from the first.
        QVERIFY(labelTexts(card, QStringLiteral("fieldCaption")).isEmpty());
        QCOMPARE(labelTexts(card, QStringLiteral("confidenceBadge")), QStringList{"Pewność 75% · Korekta"});
        auto *raw = card->findChild<QPushButton *>(QStringLiteral("rawToggle"));
        raw->click();
        QCOMPARE(raw->text(), QStringLiteral("Ukryj OCR"));
        QVERIFY(card->isRawTextShown());
    }

    void confidenceLabels_data()
    {
        QTest::addColumn<double>("confidence");
        QTest::addColumn<QString>("label");
        // The bounds 0.9 and 0.75 belong to the higher grade. The percentage is rounded, but the
        // grade goes by the exact value: 0.8999 shows as 90% and still asks for verification.
        QTest::newRow("0.9") << 0.9 << "Pewność 90% · Wysoka";
        QTest::newRow("0.8999") << 0.8999 << "Pewność 90% · Weryfikacja";
        QTest::newRow("0.75") << 0.75 << "Pewność 75% · Weryfikacja";
        QTest::newRow("0.7499") << 0.7499 << "Pewność 75% · Korekta";
    }
    void confidenceLabels()
    {
        QFETCH(double, confidence);
        QFETCH(QString, label);
        QCOMPARE(ParishRecordResultCard::confidenceLabel(confidence), label);
    }

    void uploadSheetScansAPictureAndShowsTheAnswer()
    {
        OcrFixture f;
        f.service.respond("POST", "/ocr/process-parish-record", 200, answerWith({entry("Jan", "Kowalski")}));
        // Larger than the limit in both width and proportion to it: scaled by 4096 / 5000, the
        // 2500 lines become 2048.
        QImage big(5000, 2500, QImage::Format_RGB32);
        big.fill(Qt::white);
        const QString path = f.dir.filePath(QStringLiteral("strona.png"));
        QVERIFY(big.save(path));
        f.files->files = {path};
        UiKitWindow window;
        auto *sheet = window.show(new OcrUploadSheet(f.c));
        QVERIFY(sheet->findChild<QWidget *>(QStringLiteral("pictureButtons")));
        // Chosen before the picture is taken, since the type goes out in the request's address.
        sheet->setSelectedSacrament(QStringLiteral("zgon"));
        awaitFuture(sheet->takePicture());
        settleEvents();
        const FakeHttpRequest sent = f.service.requests.last();
        QCOMPARE(sent.query, QStringLiteral("sacrament_type=zgon"));
        // The name keeps its .png ending although the bytes are sent as JPEG, so the name can't be
        // used to judge the format.
        QVERIFY(sent.body.contains("filename=\"strona.png\""));
        // Scaled within 4096 × 4096 and sent as JPEG.
        const qsizetype start = sent.body.indexOf("\xFF\xD8");
        // A JPEG starts with the bytes FF D8. The multipart headers come before them, so the
        // position is above zero; a picture left as PNG would not be found at all.
        QVERIFY(start > 0);
        const QImage received = QImage::fromData(sent.body.mid(start), "JPEG");
        // Decoded from the bytes that arrived, so this checks the picture sent and not one held by
        // the sheet.
        QCOMPARE(received.size(), QSize(4096, 2048));
        QVERIFY(sheet->findChild<QWidget *>(QStringLiteral("resultView")));
        // The chooser still exists once a result is shown, but it is hidden.
        QVERIFY(sheet->findChild<QWidget *>(QStringLiteral("sacramentChooser"))->isHidden());
        // Reopened later, the sheet shows the last answer.
        auto *again = window.show(new OcrUploadSheet(f.c));
        // The new sheet has sent nothing itself; it finds the answer in the state shared through
        // f.c.
        QVERIFY(again->findChild<QWidget *>(QStringLiteral("resultView")));
    }

    void statusPageWithAPartialAnswer()
    {
        OcrFixture f;
        f.service.respond("GET", "/health", 200);
        // Just the backend is given, so the other values on the page come from the defaults of
        // OcrServiceInfo.
        f.service.respond("GET", "/info", 200, R"({"backend":"paddle"})");
        UiKitWindow window;
        auto *page = window.show(new OcrTestPage(f.c));
        QTRY_COMPARE(labelTexts(page, QStringLiteral("statusWord")), QStringList{"Online"});
        // The status and the configuration come from separate requests, so each is waited for on
        // its own.
        QTRY_VERIFY(!labelTexts(page, QStringLiteral("configValue")).isEmpty());
        // The default upload limit of 20971520 bytes is shown as 20.0 MB, counting 1048576 bytes
        // to the megabyte.
        QCOMPARE(labelTexts(page, QStringLiteral("configValue")),
                 (QStringList{"paddle", "", "1024", "640", "true", "32768", "128", "20.0 MB", "1"}));
        QCOMPARE(OcrTestPage::megabytes(10485760), QStringLiteral("10.0 MB"));
    }

    void statusPageWithTheServiceDown()
    {
        OcrFixture f;
        // Saved before the page is built, so that its first requests already go to an address
        // where nothing listens.
        f.preferences->setString(OcrEndpointResolver::preferenceKey, QStringLiteral("http://127.0.0.1:1"));
        UiKitWindow window;
        auto *page = window.show(new OcrTestPage(f.c));
        QTRY_COMPARE(labelTexts(page, QStringLiteral("statusWord")), QStringList{"Offline"});
        // The page has to report both: the word for the status and, separately, the reason why the
        // configuration could not be loaded.
        QTRY_VERIFY(!labelTexts(page, QStringLiteral("infoError")).isEmpty());
        QVERIFY(labelTexts(page, QStringLiteral("infoError")).first().startsWith(QStringLiteral("Blad sieci: ")));
    }
};

SORVIA_TEST(OcrScreensTest)
#include "test_ocr_screens.moc"
