/*
 * Tests of the batch recognition path, from picking and checking files, through the parallel
 * requests and their progress dialog, to the messages shown when nothing comes of it. The fake
 * service reads the file number out of each request and picks its answer and delay from it, which
 * makes the order of completion and the moment of a stop predictable. What is then compared is the
 * returned entries, the service's request counters and the current snack bar message.
 */
#include "kit/ui/snack_bar.h"
#include "base/utils/file_save_dialog.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/ocr/presentation/helpers/batch_ocr_helper.h"
#include "features/ocr/presentation/helpers/scan_files.h"
#include "ocr_fixture.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

QList<OcrRequest> filesOf(int count, qint64 size)
{
    // The copies share one buffer, so the row with 51 files of 30,000,000 bytes takes about 30 MB
    // instead of 1.5 GB.
    const QByteArray bytes(size, 'x'); // shared by every request
    QList<OcrRequest> out;
    for (int i = 0; i < count; ++i)
        out << OcrRequest{bytes, QStringLiteral("s%1.jpg").arg(i), QStringLiteral("image/jpeg")};
    return out;
}

// Files named "plik0.png", "plik1.png", …
QList<OcrRequest> numberedFiles(int count)
{
    QList<OcrRequest> files;
    for (int i = 0; i < count; ++i)
        files << OcrRequest{QByteArray("x"), QStringLiteral("plik%1.png").arg(i), QStringLiteral("image/png")};
    return files;
}

// A file's number from its multipart body ("plik7.png" → 7).
int fileNumber(const FakeHttpRequest &r)
{
    // The searched text is 14 characters long, so the digits start at at + 14 and end before the
    // next point. For "plik7.png" the length comes to 1 and the result is 7. Only names made by
    // numberedFiles() fit this.
    const qsizetype at = r.body.indexOf("filename=\"plik");
    return r.body.mid(at + 14, r.body.indexOf('.', at + 14) - at - 14).toInt();
}

// Finds the content of type W in an open modal dialog, or null. A host that is already closing is
// passed over, so a test can tell that a dialog was dismissed while its window may still exist.
template <typename W>
W *openContent()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<ModalDialogHost *>(w); host && host->isVisible() && !host->isClosing())
            if (auto *found = qobject_cast<W *>(host->content()))
                return found;
    return nullptr;
}

} // namespace

// The batch runner against a fake service: limits, concurrency, order, stop.
class BatchOcrTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void limits_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("50 files pass") << 50 << qint64(10) << "";
        // Each of these files is also over the size limit, so the row shows that the count is
        // checked first.
        QTest::newRow("51 files") << 51 << qint64(30000000) << "Możesz dodać maksymalnie 50 plików w jednej partii.";
        QTest::newRow("a file of exactly 25 MiB") << 1 << batch_ocr::maxFileBytes << "";
        // Both files are too large, and the message names the first.
        QTest::newRow("a file one byte over") << 2 << batch_ocr::maxFileBytes + 1
                                             << "Plik \"s0.jpg\" przekracza dopuszczalny limit 25 MB.";
        // Each file is below the single limit of 26,214,400 bytes, but together they make
        // 176,160,768, more than the 157,286,400 bytes of 150 MiB.
        QTest::newRow("seven of 24 MiB") << 7 << qint64(25165824)
                                         << "Łączny rozmiar załączników przekracza bezpieczny limit 150 MB.";
        // 6 × 26,214,400 is 157,286,400 bytes, exactly the limit for the batch. Both limits are
        // inclusive.
        QTest::newRow("exactly 150 MiB") << 6 << qint64(26214400) << "";
    }
    void limits()
    {
        QFETCH(int, count);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        // No message means the batch is accepted, and it is compared as an empty string.
        QCOMPARE(batch_ocr::validateBatchSecurity(filesOf(count, size)).value_or(QString()), message);
    }

    void mimeTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("PDF in capitals") << "AKT.PDF" << "application/pdf";
        QTest::newRow("jpeg") << "a.jpeg" << "image/jpeg";
        // The part after the last point decides, so "b" does not count as the type.
        QTest::newRow("jpg") << "a.b.jpg" << "image/jpeg";
        QTest::newRow("webp") << "a.WebP" << "image/webp";
        // A name without a suffix is taken for a JPEG.
        QTest::newRow("no point") << "skan" << "image/jpeg";
    }
    void mimeTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QCOMPARE(scan_files::mimeTypeForName(name), type);
    }

    void pickedFilesAreCleaned()
    {
        OcrFixture f;
        f.files->files = {f.file(QStringLiteral("a:b?.PNG"), "png"), f.file(QStringLiteral("skan"), "jpg"),
                          f.file(QStringLiteral("pusty.pdf"), QByteArray())};
        const QList<OcrRequest> picked = scan_files::pickMultipleScanFiles();
        QCOMPARE(picked.size(), 2); // the empty file is skipped
        // Characters not allowed in a name each become an underscore, while the suffix keeps its
        // capitals.
        QCOMPARE(picked.at(0).fileName, QStringLiteral("a_b_.PNG"));
        QCOMPARE(picked.at(0).mimeType, QStringLiteral("image/png"));
        QCOMPARE(picked.at(1).mimeType, QStringLiteral("image/jpeg"));
        // An empty name gets a default one, so an upload still has a file name.
        QCOMPARE(scan_files::cleanFileName(QString()), QStringLiteral("skan_strony.jpg"));
        // Neighbouring characters are not merged: the final > and quotation mark give two
        // underscores.
        QCOMPARE(scan_files::cleanFileName(QStringLiteral("x|y<z>\"")), QStringLiteral("x_y_z__"));
    }

    void entriesComeInFileOrderWithAtMostThreeInFlight()
    {
        OcrFixture f;
        // Later files answer sooner: completion runs backwards.
        f.service.route("POST", "/ocr/process-parish-record", [](const FakeHttpRequest &r) {
            const int n = fileNumber(r);
            FakeHttpResponse res{200, answerWith({entry(QStringLiteral("Plik%1").arg(n), QStringLiteral("X"))})};
            // File 0 waits 40 + 250 = 290 ms and file 9 only 65 ms. If entries were collected as
            // answers arrive, the names below would come out in another order.
            res.delayMs = 40 + (10 - n) * 25;
            return res;
        });
        const QList<OcrRequest> files = numberedFiles(10);
        UiKitWindow window;
        window.showEmpty();
        const auto entries = awaitFuture(batch_ocr::processFilesWithProgress(window.get(), f.c, files, "chrzest"));
        QStringList names;
        for (const auto &e : entries)
            names << *e.firstName;
        QCOMPARE(names, (QStringList{"Plik0", "Plik1", "Plik2", "Plik3", "Plik4", "Plik5", "Plik6", "Plik7", "Plik8", "Plik9"}));
        // Exact equality checks both sides: the run does use three requests at a time, and it does
        // not go over that.
        QCOMPARE(f.service.maxInFlight, 3);
        // The progress dialog must be gone by the time the future has finished.
        QVERIFY(!openContent<batch_ocr::BatchProgressModal>());
        // Two files: two requests at once, no more.
        f.service.maxInFlight = 0;
        awaitFuture(batch_ocr::processFilesWithProgress(window.get(), f.c, files.mid(0, 2), "chrzest"));
        QCOMPARE(f.service.maxInFlight, 2);
    }

    void failedFilesCountAndRawTextGoesThroughTheSegmenter()
    {
        OcrFixture f;
        f.service.route("POST", "/ocr/process-parish-record", [](const FakeHttpRequest &r) {
            // One case for each outcome: a server error, a page of blank text, text without
            // structured records, and a ready record.
            switch (fileNumber(r)) {
            case 0: return FakeHttpResponse{500, "boom"};
            case 1: return FakeHttpResponse{200, answerWith({}, QStringLiteral("   \n  "))};
            case 2: return FakeHttpResponse{200, answerWith({}, QStringLiteral("Akt 4. Ochrzczono dziecię Jan Kowalski 1.2.1900"))};
            default: return FakeHttpResponse{200, answerWith({entry("Ewa", "Lis")})};
            }
        });
        const QList<OcrRequest> files = numberedFiles(4);
        // There is no parent widget here, and the run still has to complete.
        const auto entries = awaitFuture(batch_ocr::processFilesWithProgress(nullptr, f.c, files, "chrzest"));
        // The failed file and the blank page add no entries, but they do not fail the whole run
        // either. The other two keep their file order.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).actNumber, std::optional<QString>("4")); // read locally
        QCOMPARE(entries.at(0).lastName, std::optional<QString>("Kowalski"));
        QCOMPARE(entries.at(1).firstName, std::optional<QString>("Ewa"));
    }

    void stopKeepsWhatWasUnderWay()
    {
        OcrFixture f;
        f.service.route("POST", "/ocr/process-parish-record", [](const FakeHttpRequest &r) {
            const int n = fileNumber(r);
            FakeHttpResponse res{200, answerWith({entry(QStringLiteral("Plik%1").arg(n), QStringLiteral("X"))})};
            // The first two files finish quickly and the rest are slow, which leaves time to press
            // stop while files 2, 3 and 4 are under way.
            res.delayMs = n < 2 ? 30 : 500;
            return res;
        });
        const QList<OcrRequest> files = numberedFiles(10);
        UiKitWindow window;
        window.showEmpty();
        auto run = batch_ocr::processFilesWithProgress(window.get(), f.c, files, "chrzest");
        batch_ocr::BatchProgressModal *modal = nullptr;
        // The dialog may appear only after events have run, so the test polls for it.
        QTRY_VERIFY((modal = openContent<batch_ocr::BatchProgressModal>()) != nullptr);
        auto *page = modal->findChild<QLabel *>(QStringLiteral("pageLine"));
        // This wait and the next one fix the state before the click: two files done and three
        // requests open. A click at an earlier moment would change the total of five expected
        // below.
        QTRY_COMPARE(page->text(), QStringLiteral("Strona: 2 / 10 (20%)"));
        QTRY_COMPARE(f.service.inFlight, 3);
        modal->findChild<LiquidHoverExpandButton *>(QStringLiteral("stopButton"))->click();
        QTRY_VERIFY(!openContent<batch_ocr::BatchProgressModal>()); // closed at once
        // Closing the dialog does not end the run. The future waits for the requests already sent,
        // so their entries are not lost.
        QVERIFY(!run.isFinished());
        const auto entries = awaitFuture(run);
        QCOMPARE(entries.size(), 5); // two done before the stop, three under way
        // Five requests in total show that files 5 to 9 were not sent after the stop.
        QCOMPARE(f.service.requests.size(), 5);
    }

    void progressLineCutsThePercent()
    {
        batch_ocr::BatchRunProgress progress(3, QStringLiteral("a.png"));
        // The argument is the number of entries found in the file. A file with none still counts
        // as a finished page, so the two calls give page 2 and two acts. 2 / 3 is 66.67%, shown as
        // 66.
        progress.fileDone(2);
        progress.fileDone(0);
        QCOMPARE(progress.pageLine(), QStringLiteral("Strona: 2 / 3 (66%)"));
        QCOMPARE(progress.actsFound(), 2);
    }

    void nothingRecognisedShowsTheWarningAndNoReview()
    {
        OcrFixture f;
        f.service.respond("POST", "/ocr/process-parish-record", 503);
        f.files->files = {f.file(QStringLiteral("a.png")), f.file(QStringLiteral("b.png"))};
        UiKitWindow window;
        window.showEmpty();
        bool saved = false;
        OcrBatchScanCapture capture(f.c);
        // The picker returns the two preset files at once. The callback would be called to save
        // reviewed entries, so the flag shows whether the flow got that far.
        awaitFuture(capture.pickAndProcessBatchOcr(window.get(), [&](const QList<ParishRecordDto> &) {
            saved = true;
            return QtFuture::makeReadyFuture();
        }, QStringLiteral("chrzest")));
        const auto &message = snackBarMessengerProvider(f.c).current();
        QVERIFY(message);
        QCOMPARE(message->kind, SnackBarMessenger::Kind::Warning);
        QVERIFY(message->text.startsWith(QStringLiteral("Nie rozpoznano żadnych pozycji")));
        // One request for each file: a 503 is not retried.
        QCOMPARE(f.service.requests.size(), 2);
        QVERIFY(!saved);
    }

    void refusedPickSendsNothing()
    {
        OcrFixture f;
        // One file more than a batch may hold. The files are real, because the pick reads their
        // content before the limits are checked.
        for (int i = 0; i < 51; ++i)
            f.files->files << f.file(QStringLiteral("s%1.png").arg(i), "x");
        UiKitWindow window;
        window.showEmpty();
        OcrBatchScanCapture capture(f.c);
        // No save callback is given, since the pick is refused before there is anything to save.
        awaitFuture(capture.pickAndProcessBatchOcr(window.get(), {}, QStringLiteral("chrzest")));
        QCOMPARE(snackBarMessengerProvider(f.c).current()->text,
                 QStringLiteral("Możesz dodać maksymalnie 50 plików w jednej partii."));
        QCOMPARE(snackBarMessengerProvider(f.c).current()->kind, SnackBarMessenger::Kind::Failure);
        QVERIFY(f.service.requests.isEmpty());
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included here, after the class.
SORVIA_TEST(BatchOcrTest)
#include "test_batch_ocr.moc"
