/*
 * Runs a scan from the marriage list page into the local database, with a loopback service
 * supplying the recognised entries. The fixture shows the page and waits for its list to load; a
 * test then queues an answer, and openReview starts the run and returns the dialog holding those
 * entries. The run stays pending while that dialog is open, so a test must save or close it before
 * awaiting the run.
 */
#include "features/sacraments/marriages/presentation/pages/marriages_list_page.h"
#include "marriage_ui_fixture.h"
#include "support/loopback_scan_service.h"
#include "support/registry.h"

using marriages::Marriage;

namespace {

struct ScanFixture : MarriageUiFixture {
    LoopbackScanService scans{c};
    UiKitWindow window{1280, 800};
    MarriagesListPage *page = nullptr;

    ScanFixture()
    {
        page = window.show(new MarriagesListPage(c, nullptr));
        QVERIFY(QTest::qWaitFor([&] { return list().state().status == RegisterListStatus::loaded; }, 30000));
    }
};

// The husband goes in as the entry's main name and the wife in motherName. The date is day-first
// text, so "10.03.2024" has to be stored as 10 March 2024.
ParishRecordDto couple(const QString &number, const QString &husband, const QString &wife)
{
    ParishRecordDto e = entry(husband, QString(), 0.95, number);
    e.motherName = wife;
    e.dateOfSacrament = QStringLiteral("10.03.2024");
    return e;
}

} // namespace

// The marriage book's scan through the program's capture and review, against a recognition
// service on loopback.
class MarriageScanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chosenEntriesAreStoredAndQueued()
    {
        ScanFixture f;
        // The answer has to be in place before openReview, which sends the request.
        f.scans.answer({couple(QStringLiteral("7/2024"), QStringLiteral("Jan Nowak"), QStringLiteral("Ewa Kot")),
                        couple(QStringLiteral("8/2024"), QStringLiteral("Adam Lis"), QStringLiteral("Ola Mak")),
                        couple(QStringLiteral("9/2024"), QStringLiteral("Piotr Wrona"), QStringLiteral("Anna Sowa"))});
        QFuture<void> run;
        BatchOcrReviewDialog *review = LoopbackScanService::openReview(f.page, run);
        QVERIFY(review);
        QCOMPARE(review->records().size(), 3);
        // Index 1 is act 8/2024, so 7/2024 and 9/2024 are left to be saved.
        review->deleteRecord(1);
        awaitFuture(review->handleSave());
        awaitFuture(run);
        QCOMPARE(f.scans.service.requests.first().query, QStringLiteral("sacrament_type=slub"));
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Pomyślnie dodano 2 aktów małżeństwa do księgi."));
        QTRY_COMPARE(f.page->shown().size(), 2);
        QStringList numbers;
        for (const Marriage &m : f.page->shown()) {
            numbers << m.certificateNumber;
            QCOMPARE(m.parishId, QStringLiteral("test_parish"));
            QCOMPARE(m.marriageDate.toQDateTime().date(), QDate(2024, 3, 10));
        }
        // Sorting keeps the check independent of the page's own row order.
        numbers.sort();
        QCOMPARE(numbers, (QStringList{"7/2024", "9/2024"}));
        // Stored unsynced, each waiting in the outbox for the engine.
        QCOMPARE(f.rows("SELECT * FROM marriages WHERE is_synced = 0").size(), 2);
        QCOMPARE(f.rows("SELECT * FROM sync_outbox WHERE table_name = 'marriages' AND status = 'queued'").size(), 2);
        QVERIFY(!shownDialog<BatchOcrReviewDialog>());
    }

    void aRefusedSaveKeepsTheReviewOpen()
    {
        ScanFixture f;
        // The database itself refuses the insert, so the error text travels the real save path up
        // to the message on screen.
        f.rows("CREATE TRIGGER refuse BEFORE INSERT ON marriages BEGIN SELECT RAISE(ABORT, 'dysk pełny'); END");
        f.scans.answer({couple(QStringLiteral("7/2024"), QStringLiteral("Jan Nowak"), QStringLiteral("Ewa Kot"))});
        QFuture<void> run;
        BatchOcrReviewDialog *review = LoopbackScanService::openReview(f.page, run);
        QVERIFY(review);
        awaitFuture(review->handleSave());
        QCOMPARE(shownDialog<BatchOcrReviewDialog>(), review);
        QVERIFY(!review->isSaving());
        QVERIFY(f.snack().value_or(QString()).startsWith(QStringLiteral("Błąd zapisu do księgi: Błąd podczas importu małżeństw")));
        QVERIFY(f.snack().value_or(QString()).contains(QStringLiteral("dysk pełny")));
        QVERIFY(f.rows("SELECT * FROM marriages").isEmpty());
        // Closing the dialog lets the pending run finish before the fixture is destroyed.
        review->closeWith(false);
        awaitFuture(run);
    }
};

SORVIA_TEST(MarriageScanTest)
#include "test_marriage_scan.moc"
