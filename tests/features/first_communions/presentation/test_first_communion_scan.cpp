/*
 * Runs scanning as a whole, from the request to a recognition service on loopback up to the stored
 * entries or the filled form. A test first sets the service's answer, then starts the scan from
 * the register page or from the form. On the page the result passes through a review dialog that
 * has to be saved before the scan action ends; the form takes the single act straight into its
 * fields.
 */
#include "features/first_communions/presentation/pages/first_communions_list_page.h"
#include "features/first_communions/presentation/widgets/first_communion_form_dialog.h"
#include "features/ocr/presentation/widgets/batch_ocr_review_dialog.h"
#include "first_communion_ui_fixture.h"
#include "support/loopback_scan_service.h"
#include "support/registry.h"

using first_communions::FirstCommunion;

namespace {

// The register with the program's scan capture against a recognition service on loopback.
struct ScanFixture : FirstCommunionUiFixture {
    // Built on the container of the base fixture, which is complete by then, and so in place
    // before a test creates its page or form.
    LoopbackScanService scans{c};
};

} // namespace

class FirstCommunionScanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void batchScanStoresTheChosenEntries()
    {
        ScanFixture f;
        ParishRecordDto first = entry(QStringLiteral("Zofia"), QStringLiteral("Nowak"), 0.95, QStringLiteral("21/2024"));
        first.dateOfSacrament = QStringLiteral("19.05.2024");
        first.fatherName = QStringLiteral("Adam Nowak");
        // The order matters: the review lists the answer by position, so index 1 below is Ewa Lis.
        f.scans.answer({first, entry(QStringLiteral("Ewa"), QStringLiteral("Lis"), 0.6),
                        entry(QStringLiteral("Ola"), QStringLiteral("Mak"), 0.9)});
        UiKitWindow window;
        auto *page = window.show(new FirstCommunionsListPage(f.c, nullptr));
        f.catchUp();
        // Not awaited yet, since the action stays open with the review dialog. Its future is
        // waited for only after handleSave().
        auto run = page->bookAction(RecordsDataMenuAction::scanOcr);
        BatchOcrReviewDialog *review = nullptr;
        QTRY_VERIFY((review = shownFirstCommunionDialog<BatchOcrReviewDialog>()) != nullptr);
        QCOMPARE(review->records().size(), 3);
        review->deleteRecord(1); // Ewa Lis is not stored
        awaitFuture(review->handleSave());
        awaitFuture(run);
        f.catchUp();
        QCOMPARE(f.scans.service.requests.first().query, QStringLiteral("sacrament_type=komunia"));
        QStringList stored;
        for (const FirstCommunion &c : f.list().state().items)
            stored << c.fullName();
        // Sorted so that the comparison does not depend on the register's own order.
        stored.sort();
        QCOMPARE(stored, (QStringList{"Ola Mak", "Zofia Nowak"}));
        // Dereferenced without a check against the end: the comparison just above has proved that
        // Zofia's entry is there.
        const auto zofia = std::find_if(f.list().state().items.cbegin(), f.list().state().items.cend(),
                                        [](const FirstCommunion &c) { return c.firstName == QLatin1String("Zofia"); });
        QCOMPARE(zofia->certificateNumber, QStringLiteral("21/2024"));
        QCOMPARE(zofia->communionDate.toQDateTime().date(), QDate(2024, 5, 19));
        QCOMPARE(zofia->fatherName, std::optional<QString>(QStringLiteral("Adam Nowak")));
        QVERIFY(!shownFirstCommunionDialog<BatchOcrReviewDialog>());
    }

    void formScanFillsItsFields()
    {
        ScanFixture f;
        ParishRecordDto act = entry(QStringLiteral("Zofia"), QStringLiteral("Mazur"), 0.95, QStringLiteral("4/2024"));
        act.dateOfSacrament = QStringLiteral("2024-05-19");
        act.motherName = QStringLiteral("Ewa Mazur");
        f.scans.answer({act});
        auto *dialog = new FirstCommunionFormDialog(f.c, std::nullopt, QStringLiteral("test_parish"));
        std::unique_ptr<QWidget> holder(SetupFixture::themed(dialog, {700, 900}));
        settleEvents(5);
        awaitFuture(dialog->openOcrSheet());
        QCOMPARE(dialog->text(QStringLiteral("firstName")), QStringLiteral("Zofia"));
        QCOMPARE(dialog->text(QStringLiteral("certificateNumber")), QStringLiteral("4/2024"));
        // The date goes in as it was read, without being rewritten to the dotted form; the form's
        // date reading accepts both notations.
        QCOMPARE(dialog->text(QStringLiteral("communionDate")), QStringLiteral("2024-05-19"));
        QCOMPARE(dialog->text(QStringLiteral("motherName")), QStringLiteral("Ewa Mazur"));
        QVERIFY(dialog->isHighlighted(QStringLiteral("motherName")));
        // The five are first name, last name, number, date and mother's name; the father's name
        // was not in the answer.
        QCOMPARE(f.snack().value_or(QString()), QStringLiteral("Odczyt skanu: Wypełniono 5 pól aktu I Komunii."));
    }
};

SORVIA_TEST(FirstCommunionScanTest)
#include "test_first_communion_scan.moc"
