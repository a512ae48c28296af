/*
 * Runs a scan from the confirmations list page through its review dialog into the database, with a
 * loopback service giving the recognised entries. The answer is set before the review is opened,
 * and `run` is awaited only once the dialog has been saved or closed. One test saves and checks
 * the stored acts and the sync queue; the other makes the insert fail and checks that the dialog
 * stays.
 */
#include "confirmation_ui_fixture.h"
#include "features/confirmations/presentation/pages/confirmations_list_page.h"
#include "support/loopback_scan_service.h"
#include "support/registry.h"

using confirmations::Confirmation;

// The confirmation book's scan through the program's capture and review, against a
// recognition service on loopback.
class ConfirmationScanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chosenEntriesAreStoredAndQueued()
    {
        ConfirmationUiFixture f;
        LoopbackScanService scans(f.c);
        ParishRecordDto jan = entry(QStringLiteral("Jan"), QStringLiteral("Kowalski"), 0.95, QStringLiteral("5/2024"));
        jan.dateOfSacrament = QStringLiteral("12.05.2024");
        scans.answer({jan, entry(QStringLiteral("Ewa"), QStringLiteral("Lis"), 0.6),
                      entry(QStringLiteral("Ola"), QStringLiteral("Mak"), 0.9, QStringLiteral("6/2024"))});
        UiKitWindow window{1280, 800};
        auto *page = window.show(new ConfirmationsListPage(f.c, nullptr));
        QFuture<void> run;
        BatchOcrReviewDialog *review = LoopbackScanService::openReview(page, run);
        QVERIFY(review);
        QCOMPARE(review->records().size(), 3);
        review->deleteRecord(1); // Ewa Lis is not stored
        awaitFuture(review->handleSave());
        awaitFuture(run);
        QCOMPARE(scans.service.requests.first().query, QStringLiteral("sacrament_type=bierzmowanie"));
        QTRY_COMPARE(page->shown().size(), 2);
        QStringList names;
        for (const Confirmation &c : page->shown())
            names << c.firstName + QLatin1Char(' ') + c.lastName + QLatin1Char(' ') + c.certificateNumber;
        // Sorted, so the comparison does not depend on the order in which the page shows the acts.
        names.sort();
        QCOMPARE(names, (QStringList{"Jan Kowalski 5/2024", "Ola Mak 6/2024"}));
        // One queued row for each stored act: three were recognised, one was deleted in the
        // review, two remain.
        QCOMPARE(f.rows("SELECT * FROM sync_outbox WHERE table_name = 'confirmations' AND status = 'queued'").size(), 2);
        QVERIFY(!shownDialog<BatchOcrReviewDialog>());
    }

    void aRefusedSaveKeepsTheReviewOpen()
    {
        ConfirmationUiFixture f;
        LoopbackScanService scans(f.c);
        // The trigger refuses inserts but leaves the table readable, so the test can still check
        // that it is empty. Its text must reach the snack bar.
        f.rows("CREATE TRIGGER refuse BEFORE INSERT ON confirmations BEGIN SELECT RAISE(ABORT, 'dysk pełny'); END");
        scans.answer({entry(QStringLiteral("Jan"), QStringLiteral("Kowalski"), 0.95, QStringLiteral("5/2024"))});
        UiKitWindow window{1280, 800};
        auto *page = window.show(new ConfirmationsListPage(f.c, nullptr));
        QFuture<void> run;
        BatchOcrReviewDialog *review = LoopbackScanService::openReview(page, run);
        QVERIFY(review);
        awaitFuture(review->handleSave());
        QCOMPARE(shownDialog<BatchOcrReviewDialog>(), review);
        QVERIFY(f.snack().value_or(QString()).contains(QStringLiteral("dysk pełny")));
        QVERIFY(f.rows("SELECT * FROM confirmations").isEmpty());
        // The refused save left the dialog open, so it is closed here to let `run` finish before
        // the fixture is destroyed.
        review->closeWith(false);
        awaitFuture(run);
    }
};

SORVIA_TEST(ConfirmationScanTest)
#include "test_confirmation_scan.moc"
