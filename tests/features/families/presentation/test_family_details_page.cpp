/*
 * Checks the family details page, from the data it puts on a printed card to what it shows,
 * exports and deletes. The card data and the address line come from static functions and are
 * tested with plain objects. The page tests open a real window on a test database, wait until the
 * body is no longer "loading", and pass `familyAtHand()` to the action under test. Printing goes
 * to a recording generator, so the tests see which data was asked for and can make a build fail.
 * One further test feeds a live value by hand to count its change signals.
 */
#include "base/platform/platform_facilities.h"
#include "base/utils/file_save_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "families_ui_fixture.h"
#include "features/families/presentation/pages/family_details_page.h"
#include "features/families/presentation/printouts/family_card_pdf.h"
#include "features/families/presentation/providers/live_value.h"
#include "features/families/presentation/widgets/family_card_sheet_view.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "support/family_household.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QProgressBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include "features/printouts/presentation/dialogs/pdf_preview_dialog.h"
#include "support/shown_dialog.h"

#include <QTest>

using families::Family;
using families::FamilyDetailsPage;
using families::FamilyMember;

namespace {

// Keeps what it was asked for; answers bytes or the given failure.
struct RecordingCard : families::FamilyCardPdfGenerator {
    // One map per build, so the size of the list is the number of times a card was built.
    QList<QVariantMap> asked;
    std::optional<QString> failure;
    QFuture<QByteArray> generateFamilyCard(const QVariantMap &data, const PdfStyle &) override
    {
        // Recorded before the failure is looked at, so a refused build counts as asked for too.
        asked << data;
        // The failure travels inside the future rather than being thrown from the call, and its
        // text is what the page later shows in a toast.
        if (failure)
            return QtFuture::makeExceptionalFuture<QByteArray>(std::make_exception_ptr(std::runtime_error(failure->toStdString())));
        return QtFuture::makeReadyFuture(QByteArray("%PDF-1.4 karta"));
    }
};

// A null entry becomes "-", the mark the data tables use for an empty husband or wife place. A
// person without a first name would give an empty string instead, so the two cases stay apart.
QString nameIn(const QVariant &map) { return map.isNull() ? QStringLiteral("-") : map.toMap().value("firstName").toString(); }

QStringList namesIn(const QVariant &list)
{
    QStringList out;
    for (const QVariant &v : list.toList())
        out << v.toMap().value("firstName").toString();
    return out;
}

// `card` is shared between the fixture and the provider: the page builds through it while the test
// reads `asked` or sets `failure`.
struct DetailsFixture : FamiliesUiFixture {
    UiKitWindow window{1280, 900};
    std::shared_ptr<RecordingCard> card = std::make_shared<RecordingCard>();
    // The override is set in the constructor, before a page exists that could ask for the
    // generator.
    DetailsFixture() { c.overrideWithValue<families::FamilyCardPdfGenerator>(families::familyCardPdfGeneratorProvider, card); }
    // Shows the page and waits until its body has settled on another key than "loading", such as
    // "card" or "missing".
    FamilyDetailsPage *open(const QString &id)
    {
        auto *page = window.show(new FamilyDetailsPage(c, nullptr, id));
        if (!QTest::qWaitFor([&] { return page->bodyKey() != QLatin1String("loading"); }, 30000))
            QTest::qFail("the family did not load", __FILE__, __LINE__);
        settleEvents(5);
        return page;
    }
};

} // namespace

class TestFamilyDetailsPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printedCardRoles_data()
    {
        // Each member is written as three parts separated by bars; the first is the first name, by
        // which the results are checked. "-" stands for an empty place in the couple.
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("husband");
        QTest::addColumn<QString>("wife");
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<QStringList>("others");
        QTest::newRow("no members") << QStringList{} << "-" << "-" << QStringList{} << QStringList{};
        // The places go by what each person is, not by order in the list: Anna comes first and is
        // still the wife.
        QTest::newRow("mother listed first") << QStringList{"Anna|matka|", "Jan|ojciec|", "Piotr|Syn|"} << "Jan" << "Anna"
                                             << QStringList{"Piotr"} << QStringList{};
        QTest::newRow("parent by first name") << QStringList{"Marek|Rodzic|parent", "Ola||child"} << "Marek" << "-"
                                              << QStringList{"Ola"} << QStringList{};
        // A couple has two places. Jan and Ewa take them, and Zofia, although marked as a parent
        // as well, is listed with the other residents instead of being dropped.
        QTest::newRow("three parents") << QStringList{"Jan|ojciec|parent", "Ewa|matka|parent", "Zofia|babcia|parent"} << "Jan"
                                       << "Ewa" << QStringList{} << QStringList{"Zofia"};
        // One member never fills both rows: a lone mother is the wife only.
        QTest::newRow("lone mother and wife") << QStringList{"Anna|Matka / Żona|"} << "-" << "Anna" << QStringList{}
                                              << QStringList{};
    }
    void printedCardRoles()
    {
        QFETCH(QStringList, members);
        QFETCH(QString, husband);
        QFETCH(QString, wife);
        QFETCH(QStringList, children);
        QFETCH(QStringList, others);
        Family f = Family::initial("p");
        f.familyName = QStringLiteral("Nowak");
        f.addressStreet = QStringLiteral("Lipowa");
        f.addressHouseNumber = QStringLiteral("7");
        f.addressApartmentNumber = QStringLiteral("3");
        f.addressPostalCode = QStringLiteral("00-001");
        f.addressCity = QStringLiteral("Kraków");
        const QVariantMap data = FamilyDetailsPage::familyCardData(f, nowakHousehold(members));
        // A `QVariantMap` keeps its keys sorted, so this exact list is alphabetical; a new key in
        // the card data has to be added here at its sorted place.
        QCOMPARE(data.keys(), (QStringList{"address", "couples", "notes", "otherResidents", "phone", "surname", "visitDate"}));
        QCOMPARE(data.value("address").toString(), QStringLiteral("ul. Lipowa 7/3, 00-001 Kraków"));
        QCOMPARE(data.value("phone").toString(), QString());
        // No Kolęda recorded: no visit date, not the time of printing.
        QVERIFY(data.value("visitDate").isNull());
        // One couple is present even for a household without members; its places are then empty,
        // so the lookups below have something to read.
        QCOMPARE(data.value("couples").toList().size(), 1);
        const QVariantMap couple = data.value("couples").toList().first().toMap();
        QCOMPARE(nameIn(couple.value("husband")), husband);
        QCOMPARE(nameIn(couple.value("wife")), wife);
        QCOMPARE(namesIn(couple.value("children")), children);
        QCOMPARE(namesIn(data.value("otherResidents")), others);
        if (members.isEmpty())
            QVERIFY(couple.value("weddingDate").isNull());
        // A child's printed role is its function, for example "Syn" for Piotr, and not the stored
        // role.
        for (const QVariant &child : couple.value("children").toList())
            QCOMPARE(child.toMap().value("role"), child.toMap().value("function"));
    }

    void addressLine_data()
    {
        // The parts are street, house number, apartment, postal code and city. Empty parts must
        // leave no stray comma or space behind.
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("line");
        QTest::newRow("no apartment") << QStringList{"Lipowa", "7", "", "00-001", "Kraków"} << "ul. Lipowa 7, 00-001 Kraków";
        // Without a street the "ul." prefix goes as well.
        QTest::newRow("only the city") << QStringList{"", "", "", "", "Kraków"} << "Kraków";
        QTest::newRow("stored untrimmed") << QStringList{" Lipowa", "", "", "", ""} << "ul. Lipowa";
    }
    void addressLine()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, line);
        const Family f = familyAt(parts);
        QCOMPARE(FamilyDetailsPage::formatAddress(f), line);
    }

    // An id that matches no family ends in the "missing" body: a general title, hidden actions and
    // an explanation, rather than a page that loads forever.
    void unknownIdShowsNoFamily()
    {
        DetailsFixture f;
        FamilyDetailsPage *page = f.open(QStringLiteral("nie-ma"));
        QCOMPARE(page->bodyKey(), QStringLiteral("missing"));
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Szczegóły rodziny"));
        QVERIFY(!page->actions()->isVisible());
        QCOMPARE(page->messageLabel()->text(), QStringLiteral("Nie znaleziono rodziny o podanym identyfikatorze."));
    }

    void cardPrintsTheHousehold()
    {
        DetailsFixture f;
        f.addFamily("f1", "Nowakowie");
        f.addMember("f1", "Jan", "Nowak", "Ojciec");
        f.addMember("f1", "Piotr", "Nowak", "Syn");
        FamilyDetailsPage *page = f.open(QStringLiteral("f1"));
        QCOMPARE(page->bodyKey(), QStringLiteral("card"));
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Karta Rodziny: Nowakowie"));
        QVERIFY(page->actions()->isVisible());
        QVERIFY(page->sheet());
        // The members provider is read once; let it arrive as the sheet shows them.
        QVERIFY(QTest::qWaitFor([&] { return families::familyMembersProvider(f.c, QStringLiteral("f1")).value().has_value(); }, 30000));
        // `familyAtHand()` is dereferenced, which is allowed because the body key was already
        // checked to be "card".
        awaitFuture(page->printFamilyCard(*page->familyAtHand()));
        QCOMPARE(f.card->asked.size(), 1);
        const QVariantMap couple = f.card->asked.first().value("couples").toList().first().toMap();
        QCOMPARE(nameIn(couple.value("husband")), QStringLiteral("Jan"));
        QCOMPARE(namesIn(couple.value("children")), QStringList{"Piotr"});
        // Held by reference on purpose: the later checks on status, style and preview mode read
        // the state as it is at that moment, after the rebuild and after closing.
        const PdfGeneratorState &pdf = pdfGeneratorNotifierProvider(f.c).state();
        QCOMPARE(pdf.title, std::optional<QString>(QStringLiteral("Karta rodziny")));
        QCOMPARE(pdf.subtitle, std::optional<QString>(QStringLiteral("Nowakowie")));
        QVERIFY(pdf.isPreviewMode);
        // The card shows in the modal preview; another style builds the same card again.
        PdfPreviewDialog *preview = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (preview = shownDialog<PdfPreviewDialog>()) != nullptr; }, 30000));
        QVERIFY(!preview->showsAlert());
        preview->regenerateWithNewStyle(QStringLiteral("classic"));
        // Both conditions are needed. The request is recorded as soon as the build starts, so a
        // count of 2 alone would not show that the build has finished.
        QVERIFY(QTest::qWaitFor([&] { return f.card->asked.size() == 2 && pdf.status == PdfGenerationStatus::success; }, 30000));
        QCOMPARE(pdf.selectedStyle.type, PdfStyleType::classic);
        QVERIFY(pdf.isPreviewMode);
        preview->closePreview();
        // The state leaves preview mode at once, while the dialog may take some time to disappear,
        // so that part is polled.
        QVERIFY(!pdf.isPreviewMode);
        QVERIFY(QTest::qWaitFor([&] { return shownDialog<PdfPreviewDialog>() == nullptr; }, 30000));

        // Set only after a successful print, so the same page goes through both outcomes. The
        // toast must carry the bare text of the exception.
        f.card->failure = QStringLiteral("brak czcionki");
        awaitFuture(page->printFamilyCard(*page->familyAtHand()));
        SorviaToastBar *toast = SorviaToast::current(page);
        QVERIFY(toast);
        QCOMPARE(toast->content().message, QStringLiteral("brak czcionki"));
    }

    // The card appears whole: its household is read before the sheet is made, so the sheet is
    // built once and never first shows a progress bar in place of the members.
    void cardShowsWholeAndIsBuiltOnce()
    {
        DetailsFixture f;
        f.addFamily("f1", "Nowakowie");
        f.addMember("f1", "Jan", "Nowak", "Ojciec");
        f.addMember("f1", "Piotr", "Nowak", "Syn");
        // Made without `open()`, because the signal below has to be connected before the page is
        // shown; otherwise the switch to the card could be missed.
        auto *page = new FamilyDetailsPage(f.c, nullptr, QStringLiteral("f1"));
        auto *stack = page->findChild<QStackedWidget *>();
        QVERIFY(stack);
        bool wholeWhenShown = false;
        int builds = 0;
        // Looks at the sheet at the very moment it becomes the current widget: the husband's row
        // must already be there and no progress bar. The flag stays false if that moment never
        // comes, so the check after the wait also covers that.
        QObject::connect(stack, &QStackedWidget::currentChanged, page, [&] {
            if (families::FamilyCardSheetView *sheet = page->sheet(); sheet && stack->currentWidget() == sheet) {
                wholeWhenShown = !sheet->findChild<QProgressBar *>() && sheet->findChild<QWidget *>("husbandRow");
                // Connected only once the sheet is on view, so `builds` counts rebuilds after the
                // first one and the expected number is 0.
                QObject::connect(sheet, &families::FamilyCardSheetView::rebuilt, page, [&] { ++builds; });
            }
        });
        f.window.show(page);
        QVERIFY(QTest::qWaitFor([&] { return page->bodyKey() == QLatin1String("card"); }, 30000));
        // Gives a late rebuild the chance to happen before the count is compared.
        settleEvents(5);
        QVERIFY(wholeWhenShown);
        QCOMPARE(builds, 0);
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Karta Rodziny: Nowakowie"));
    }

    // A watch reads again after each write to its tables: the same rows delivered again leave
    // the card as it is, while new rows, an error and the rows after it still reach it.
    void aLiveReadChangesOnlyWhenItsRowsDo()
    {
        // The source function hands its sink to the test, which then plays the database and
        // decides when rows or errors arrive.
        families::LiveSink<QList<FamilyMember>> push;
        families::LiveValue<QList<FamilyMember>> value([&push](families::LiveSink<QList<FamilyMember>> sink) {
            push = sink;
            return families::LiveSubscription{};
        });
        int changes = 0;
        QObject::connect(&value, &AsyncValueBase::changed, &value, [&] { ++changes; });
        FamilyMember jan = FamilyMember::initial(QStringLiteral("f1"));
        jan.firstName = QStringLiteral("Jan");
        // The first delivery counts as a change even though the list is empty, since it ends the
        // loading state. The counter then runs 1 for the repeated empty list, 2 for Jan and his
        // repeat, 3 for the error and 4 for the rows after it.
        push(QList<FamilyMember>{});
        QCOMPARE(changes, 1);
        QVERIFY(!value.isLoading());
        push(QList<FamilyMember>{});
        QCOMPARE(changes, 1);
        push(QList<FamilyMember>{jan});
        push(QList<FamilyMember>{jan});
        QCOMPARE(changes, 2);
        push(std::unexpected(DatabaseFailure(QStringLiteral("dysk pełny"))));
        QCOMPARE(changes, 3);
        QCOMPARE(value.error(), std::optional<QString>(QStringLiteral("dysk pełny")));
        // These are the same rows as before the error, yet they must be announced: otherwise the
        // card would go on showing the error.
        push(QList<FamilyMember>{jan});
        QCOMPARE(changes, 4);
        QVERIFY(!value.error());
    }

    void exportAndDelete()
    {
        DetailsFixture f;
        f.addFamily("f1", "Nowakowie");
        FamilyDetailsPage *page = f.open(QStringLiteral("f1"));
        QTemporaryDir folder;
        auto dialog = std::make_shared<StandInFileSaveDialog>(folder.path());
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(dialog);
        page->exportFamily(*page->familyAtHand());
        // The registry is shared by the whole process, so the dialog is taken out right after the
        // export, before a failing check could end the test and leave it behind for others.
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::shared_ptr<FileSaveDialog>());
        // No parish name in the suggested name.
        QVERIFY(dialog->lastSuggestedName().startsWith(QStringLiteral("rodziny_2")));
        QVERIFY(SorviaToast::current(page)->content().message.startsWith(QStringLiteral("Wyeksportowano do: ")));

        // The future stays open until the question is answered, so the answer comes first and the
        // wait second; awaiting it here would leave nobody to answer.
        auto refused = page->deleteFamily(*page->familyAtHand());
        QVERIFY(answerShownQuestion(false).contains(
            QStringLiteral("Czy na pewno chcesz bezpowrotnie usunąć kartotekę rodziny: Nowakowie?")));
        awaitFuture(refused);
        // After a no the row must be unchanged, which the flag of 0 shows.
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE id = 'f1' AND is_deleted = 0"), 1);
        auto deleting = page->deleteFamily(*page->familyAtHand());
        answerShownQuestion(true);
        awaitFuture(deleting);
        // Deleting marks the row and keeps it in the table, so the count looks for the flag rather
        // than for a missing row.
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE id = 'f1' AND is_deleted = 1"), 1);
    }
};

SORVIA_TEST(TestFamilyDetailsPage)
#include "test_family_details_page.moc"
