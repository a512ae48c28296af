/*
 * Tests the printouts page from its search and category chips to its card grids, and the link
 * between its cards and the handlers. Page tests build a PreviewFixture, show the page, act on its
 * widgets and let the window settle before reading the result. Handler tests replace the hooks and
 * the reporter, then count messages and previews. The catalogue's layout rule is checked first as
 * plain numbers and then on the cards on screen.
 */
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/liquid_search_field.h"
#include "kit/widgets/text_controller.h"
#include "features/printouts/presentation/pages/printout_handlers.h"
#include "features/printouts/presentation/pages/printouts_page.h"
#include "preview_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QLineEdit>
#include <QTest>

using Sections = QList<QPair<QString, int>>;
// The alias hides the comma in QPair<QString, int>, which the macro would take for a second
// argument. The macro must stand at global scope, so it cannot move into the unnamed namespace
// below.
Q_DECLARE_METATYPE(Sections)

namespace {

// These are the section headings as the page returns them. Chip names can differ: the books
// section is picked by "Księgi Kancelaryjne" but headed "Księgi parafialne".
const QString baptismsHeading = QStringLiteral("Chrzty");
const QString confirmationsHeading = QStringLiteral("Bierzmowania");
const QString marriagesHeading = QStringLiteral("Małżeństwa");
const QString funeralsHeading = QStringLiteral("Pogrzeby");
const QString booksHeading = QStringLiteral("Księgi parafialne");

// There is no comparison here, so the tests check the channel and the message one by one.
struct Reported {
    PrintoutHandlers::Report how;
    QString message;
};

} // namespace

class PrintoutsPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each expected pair is a heading and its number of cards; a section without a match is absent
    // rather than listed with 0. With no filter, 7 + 3 + 2 + 2 + 8 gives 22 cards.
    void searchAndChipsPickTheSections_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("category");
        QTest::addColumn<Sections>("sections");
        const QString all = QStringLiteral("Wszystkie");
        QTest::newRow("everything") << "" << all
                                    << Sections{{baptismsHeading, 7}, {confirmationsHeading, 3}, {marriagesHeading, 2}, {funeralsHeading, 2}, {booksHeading, 8}};
        // Outer spaces and letter case are ignored, but the next row shows that Polish letters are
        // not folded: "ksiega" does not find "księga".
        QTest::newRow("capitals between spaces") << "  KSIĘGA " << all << Sections{{confirmationsHeading, 1}, {booksHeading, 5}};
        QTest::newRow("no ogonek, no match") << "ksiega" << all << Sections{};
        // The query matches the format of a card as well as its name, so "poziom" finds cards in
        // two sections.
        QTest::newRow("by format") << "poziom" << all << Sections{{confirmationsHeading, 1}, {booksHeading, 4}};
        QTest::newRow("a5") << "a5" << all << Sections{{baptismsHeading, 3}, {booksHeading, 1}};
        // Chip and query must both match. "chrzt" belongs to baptisms and the chip to funerals, so
        // nothing is left.
        QTest::newRow("category and query apart") << "chrzt" << funeralsHeading << Sections{};
        // Spaces filter nothing, yet the field is not empty, so the reset button is still expected
        // in this row.
        QTest::newRow("spaces only") << "   " << all
                                     << Sections{{baptismsHeading, 7}, {confirmationsHeading, 3}, {marriagesHeading, 2}, {funeralsHeading, 2}, {booksHeading, 8}};
        QTest::newRow("office booksHeading chip") << "" << "Księgi Kancelaryjne" << Sections{{booksHeading, 8}};
    }
    void searchAndChipsPickTheSections()
    {
        QFETCH(QString, search);
        QFETCH(QString, category);
        QFETCH(Sections, sections);
        PreviewFixture f;
        auto *page = f.window.show(new PrintoutsPage(f.c, nullptr));
        QVERIFY(!page->showsPlaceholder());
        page->chip(category)->click();
        page->searchField()->input()->insert(search); // as typed
        UiKitWindow::settle();
        QCOMPARE(page->shownSections(), sections);
        QCOMPARE(page->showsEmptyState(), sections.isEmpty());
        QCOMPARE(page->resetButton()->isVisible(), !search.isEmpty() || category != QLatin1String("Wszystkie"));
        QVERIFY(page->chip(category)->isChecked());
        // Just the first row leaves here, as it has neither a query nor another chip. All others
        // go on to check that the reset clears the text and the category together and brings back
        // the five sections.
        if (!page->resetButton()->isVisible())
            return;
        page->resetButton()->click();
        UiKitWindow::settle();
        QVERIFY(page->searchField()->input()->text().isEmpty());
        QCOMPARE(page->selectedCategory(), QStringLiteral("Wszystkie"));
        QVERIFY(!page->resetButton()->isVisible());
        QCOMPARE(page->shownSections().size(), 5);
    }

    // A parish is selected, but its id is empty, and that has to count as no parish. The selection
    // is made before the page is built.
    void anEmptyParishIdShowsThePlaceholder()
    {
        PreviewFixture f;
        ParishConfiguration parish = f.configuration();
        parish.id.clear();
        currentParishProvider(f.c).selectParish(parish);
        auto *page = f.window.show(new PrintoutsPage(f.c, nullptr));
        QVERIFY(page->showsPlaceholder());
        QVERIFY(!page->searchField()->isVisible());
    }

    // Columns share the section's width with a gap of 12 between them: (960 - 2 * 12) / 3 = 312
    // and (700 - 12) / 2 = 344. The rows place the step from one column to two between 580 and
    // 660, and the step to three between 700 and 960.
    void cardLayoutFollowsTheWidths_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("width");
        QTest::newRow("960") << 1000 << 960 << 3 << 312;
        QTest::newRow("700") << 1000 << 700 << 2 << 344;
        QTest::newRow("660") << 1000 << 660 << 2 << 324;
        QTest::newRow("580 section") << 1000 << 580 << 1 << 580;
        // The window decides before the section does: at 560 there is a single column, although a
        // section of 960 would hold three.
        QTest::newRow("narrow window") << 560 << 960 << 1 << 960;
        // An even share would be (2000 - 24) / 3 = 658, so the expected 360 is the upper limit of
        // a card beside others.
        QTest::newRow("very wide") << 2400 << 2000 << 3 << 360;
    }
    void cardLayoutFollowsTheWidths()
    {
        QFETCH(int, window);
        QFETCH(int, section);
        QFETCH(int, columns);
        QFETCH(int, width);
        const auto l = printouts_catalogue::cardLayout(window, section);
        QCOMPARE(l.columns, columns);
        QCOMPARE(l.cardWidth, width);
    }

    void cardsOnScreenHaveTheirGridWidths_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("wide") << 1000;
        QTest::newRow("narrow") << 560;
    }
    void cardsOnScreenHaveTheirGridWidths()
    {
        QFETCH(int, window);
        PreviewFixture f(false, window);
        auto *page = f.window.show(new PrintoutsPage(f.c, nullptr));
        // Grid widths are settled by the layout, so they are read after the events have run.
        UiKitWindow::settle();
        for (PrintoutCardGrid *grid : page->grids()) {
            // The expected width comes from the same function that the rows above pin to fixed
            // numbers; what is tested here is that the real cards follow it.
            const auto l = printouts_catalogue::cardLayout(window, grid->width());
            if (window < 600)
                QCOMPARE(l.columns, 1);
            for (PrintoutCard *card : grid->cards()) {
                QCOMPARE(card->width(), l.cardWidth);
                QCOMPARE(card->height(), 140);
            }
        }
    }

    // The channel differs by handler and not by subject: baptism_certificate uses a toast while
    // baptism_office_card uses the snack bar. The enum is passed as an int and compared as one.
    void handlersWithoutAParishSayTheirWay_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<int>("how");
        const int toast = int(PrintoutHandlers::Report::toast);
        const int snack = int(PrintoutHandlers::Report::snackBar);
        QTest::newRow("baptism certificate") << "baptism_certificate" << toast;
        for (const char *id : {"baptism_office_card", "baptism_ad_sacra", "godparent_certificate", "baptism_preparation",
                               "baptism_consent", "confirmation_certificate", "confirmation_witness_certificate",
                               "marriage_certificate", "marriage_notification", "funeral_certificate", "funeral_consent"})
            QTest::newRow(id) << id << snack;
        for (const char *id : {"first_communion_certificate", "baptism_book", "confirmation_book", "marriage_book",
                               "funeral_book", "gregorian_schedule", "memorials_booklet", "banns_booklet", "diocesan_report"})
            QTest::newRow(id) << id << toast;
    }
    void handlersWithoutAParishSayTheirWay()
    {
        QFETCH(QString, handler);
        QFETCH(int, how);
        ProviderContainer c;
        QWidget page;
        PrintFlowHooks hooks = PrintFlowHooks::program();
        // An empty optional stands for the missing parish, whatever the container itself holds.
        hooks.configuration = [](ProviderContainer &) { return std::optional<ParishConfiguration>(); };
        int previews = 0;
        hooks.openPreview = [&previews](const PrintContext &) { ++previews; };
        PrintoutHandlers handlers(&page, c, hooks);
        QList<Reported> reported;
        handlers.setReporter([&](PrintoutHandlers::Report h, const QString &m) { reported.append({h, m}); });
        awaitFuture(handlers.run(handler));
        // One message and no more: the handler must stop after reporting the missing parish.
        QCOMPARE(reported.size(), 1);
        QCOMPARE(int(reported[0].how), how);
        QCOMPARE(reported[0].message, QStringLiteral("Brak konfiguracji parafii"));
        QCOMPARE(previews, 0);
    }

    // Works in both directions: a card with an unknown handler fails, and so does a handler that
    // no card uses. Cards may share a handler, so duplicates are removed, and the sorting means
    // handlerIds() has to return its list in sorted order.
    void everyCardHasAHandler()
    {
        QStringList used;
        for (const PrintoutSection &s : printouts_catalogue::sections())
            for (const PrintoutItem &item : s.items)
                used << item.handler;
        used.removeDuplicates();
        used.sort();
        QCOMPARE(used, PrintoutHandlers::handlerIds());
    }

    // Dismissing the chooser is a decision and not an error, so there is no message, no preview
    // and no stored PDF. The configuration hook is left as the program has it, so the parish comes
    // from the fixture's container.
    void aDismissedChooserEndsSilently()
    {
        PreviewFixture f;
        QWidget page;
        PrintFlowHooks hooks = PrintFlowHooks::program();
        int previews = 0;
        hooks.openPreview = [&previews](const PrintContext &) { ++previews; };
        PrintoutHandlers handlers(&page, f.c, hooks);
        QList<Reported> reported;
        handlers.setReporter([&](PrintoutHandlers::Report h, const QString &m) { reported.append({h, m}); });
        // No dialog waits for a hand in test mode: the chooser answers nothing.
        awaitFuture(handlers.run(QStringLiteral("baptism_certificate")));
        QVERIFY(reported.isEmpty());
        QCOMPARE(previews, 0);
        QVERIFY(!pdfGeneratorNotifierProvider(f.c).state().pdfBytes);
    }
};

SORVIA_TEST(PrintoutsPageTest)
#include "test_printouts_page.moc"
