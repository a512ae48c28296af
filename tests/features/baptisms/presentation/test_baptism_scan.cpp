/*
 * Runs scan capture end to end from the user's side: once for a batch started on the list page,
 * once for a single act read into an open form. A test first gives the loopback service the
 * entries it is to answer with, then starts the scan and awaits the future the page or form
 * returns. The batch test then looks in the repository for what was stored, the form test in the
 * dialog's fields. Each test builds its own fixture, so no record carries over.
 */
#include "features/baptisms/presentation/baptism_ui_fixture.h"
#include "features/baptisms/presentation/pages/baptisms_list_page.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/ocr/presentation/widgets/batch_ocr_review_dialog.h"
#include "support/await_future.h"
#include "support/loopback_scan_service.h"
#include "support/registry.h"

// The baptism register with the real scan capture against a fake recognition service.
struct ScanFixture : BaptismUiFixture {
    // Declared in the derived struct, so it is built after the base's c, which it takes, and
    // destroyed before it.
    LoopbackScanService scans{c};
};

class BaptismScanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void batchScanStoresTheChosenEntriesAsBaptisms()
    {
        ScanFixture f;
        ParishRecordDto first = entry(QStringLiteral("Jan"), QStringLiteral("Kowalski"), 0.95, QStringLiteral("21/2024"));
        first.dateOfSacrament = QStringLiteral("12.03.2024");
        first.motherName = QStringLiteral("Anna Kowalska (z d. Nowak)");
        f.scans.answer({first, entry(QStringLiteral("Ewa"), QStringLiteral("Lis"), 0.6),
                        entry(QStringLiteral("Ola"), QStringLiteral("Mak"), 0.9)});
        UiKitWindow window;
        auto *page = window.show(new BaptismsListPage(f.c, nullptr));
        f.list().getBaptisms(QStringLiteral("test_parish"));
        settleEvents(5);
        auto run = page->bookAction(RecordsDataMenuAction::scanOcr);
        BatchOcrReviewDialog *review = nullptr;
        // The review opens once the service has answered, so the test polls for it instead of
        // looking once.
        QTRY_VERIFY((review = shownDialog<BatchOcrReviewDialog>()) != nullptr);
        QCOMPARE(review->records().size(), 3);
        review->deleteRecord(1); // Ewa Lis is not stored
        // The save comes before the wait for run: the scan action is still under way while its
        // review is open.
        awaitFuture(review->handleSave());
        awaitFuture(run);
        QCOMPARE(f.scans.service.requests.first().query, QStringLiteral("sacrament_type=chrzest"));
        QStringList stored;
        for (const baptisms::Baptism &b : f.repository->records)
            stored << b.baptizedFirstName + QLatin1Char(' ') + b.baptizedLastName;
        QCOMPARE(stored, (QStringList{"Jan Kowalski", "Ola Mak"}));
        const baptisms::Baptism &jan = f.repository->records.first();
        QCOMPARE(jan.parishId, QStringLiteral("test_parish"));
        QCOMPARE(jan.baptismNumber, QStringLiteral("21/2024"));
        // 12.03.2024 is read day first, giving 12 March and not 3 December.
        QCOMPARE(jan.baptismDate.toQDateTime().date(), QDate(2024, 3, 12));
        QCOMPARE(jan.mother.maidenName, std::optional<QString>("Nowak"));
        // Ola Mak was scanned without an act number, so the stored act gets a generated one.
        QVERIFY(f.repository->records.last().baptismNumber.startsWith(QStringLiteral("OCR-")));
        QVERIFY(!shownDialog<BatchOcrReviewDialog>());
    }

    void formScanFillsItsFields()
    {
        ScanFixture f;
        ParishRecordDto act = entry(QStringLiteral("Zofia"), QStringLiteral("Mazur"), 0.95, QStringLiteral("4/2024"));
        act.dateOfSacrament = QStringLiteral("2024-03-10");
        act.fatherName = QStringLiteral("Piotr");
        f.scans.answer({act});
        auto *dialog = new BaptismFormDialog(f.c, std::nullopt);
        // The holder owns the themed form and deletes it when the test ends, also after a failed
        // check.
        std::unique_ptr<QWidget> holder(SetupFixture::themed(dialog, {700, 900}));
        settleEvents(5);
        awaitFuture(dialog->openOcrSheet());
        QCOMPARE(dialog->text(QStringLiteral("baptizedFirstName")), QStringLiteral("Zofia"));
        QCOMPARE(dialog->text(QStringLiteral("baptizedLastName")), QStringLiteral("Mazur"));
        QCOMPARE(dialog->text(QStringLiteral("baptismNumber")), QStringLiteral("4/2024"));
        QCOMPARE(dialog->text(QStringLiteral("fatherFirstName")), QStringLiteral("Piotr"));
        QCOMPARE(dialog->text(QStringLiteral("baptismDate")), QStringLiteral("2024-03-10"));
    }
};

SORVIA_TEST(BaptismScanTest)
#include "test_baptism_scan.moc"
