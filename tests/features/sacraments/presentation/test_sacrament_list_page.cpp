/*
 * Tests the frame around a register list and the print chooser opened from it. Plain labels stand
 * in for the search field, filter, list and presets, so the page tests look only at where the
 * template puts them, what it hides and how the bulk bar comes and goes. The chooser tests open
 * the dialog, pick a card, cancel, or navigate away, and count the choices reported back. Since
 * changes to the layout and dialogs need the event loop, most checks follow a settle or a timed
 * wait.
 */
#include "kit/presentation/records_bulk_actions_bar.h"
#include "kit/router/router_provider.h"
#include "kit/widgets/glass_container.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/undo_redo_bar.h"
#include "features/sacraments/presentation/sacrament_list_page_template.h"
#include "features/sacraments/presentation/sacrament_print_menu_button.h"
#include "support/registry.h"
#include "support/register_demo_page.h"
#include "support/shell_fixture.h"
#include "support/ui_kit_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace {
// Each Views object makes its own labels, without a parent until the template takes them in.
// Copying one copies the pointers, so a Views belongs to a single page.
struct Views {
    QWidget *search = new QLabel(QStringLiteral("szukaj"));
    QWidget *filter = new QLabel(QStringLiteral("filtr"));
    QWidget *add = new QLabel(QStringLiteral("dodaj"));
    QWidget *body = new QLabel(QStringLiteral("lista"));
    QWidget *presets = new QLabel(QStringLiteral("widoki"));
};

// The template with the plain views above, shown in the window.
SacramentListPageTemplate *showPage(ProviderContainer &c, UiKitWindow &w, const Views &v)
{
    // The subtitle is left out here; the test that looks at it builds its own template.
    return w.show(new SacramentListPageTemplate(c, {.title = "Chrzty", .searchField = v.search, .filterButton = v.filter,
                                                    .addButton = v.add, .body = v.body, .filterBar = v.presets}));
}

// Climbs the parents starting from the child itself, so a widget counts as inside itself and a
// null child gives false.
bool isInside(QWidget *child, QWidget *ancestor)
{
    for (QWidget *w = child; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

// The first document has an empty mark builder and the second brings its own label, so one chooser
// shows both kinds of card.
QList<SacramentPrintDefinition<int>> twoDocuments()
{
    return {{"baptism_certificate", "Świadectwo chrztu", "description", {}, "Do sakramentów.", {}},
            {"baptism_card", "Karta chrztu", "menu_book", [] {
                 auto *mark = new QLabel(QStringLiteral("IHS"));
                 // The object name lets the test find this label inside the finished card.
                 mark->setObjectName(QStringLiteral("ownMark"));
                 return mark;
             }, "Z księgi.", {}}};
}
} // namespace

class SacramentListPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compactBelowSixHundred_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("compact");
        // The limit itself belongs to the wide layout: 599 is compact, 600 is not.
        QTest::newRow("599") << 599 << true;
        QTest::newRow("600") << 600 << false;
    }
    void compactBelowSixHundred()
    {
        QFETCH(int, screen);
        QFETCH(bool, compact);
        ProviderContainer c;
        UiKitWindow w(screen, 800);
        Views v;
        auto *page = w.show(new SacramentListPageTemplate(c, {.title = "Chrzty", .subtitle = "Ewidencja i księga ochrzczonych",
                                                              .searchField = v.search, .filterButton = v.filter,
                                                              .addButton = v.add, .body = v.body, .filterBar = v.presets}));
        QCOMPARE(page->isCompact(), compact);
        // The subtitle is shown only in the wide layout.
        QCOMPARE(page->subtitleLabel()->isVisible(), !compact);
        QVERIFY(isInside(v.body, page->bodyPanel()));
        QCOMPARE(page->bodyPanel()->style().borderRadius, 18.0);
        QVERIFY(v.presets->isVisible());
        // The undo bar sits in the header when compact, on the bar line when wide.
        const int undoTop = page->undoRedoBar()->mapTo(page, QPoint(0, 0)).y();
        // The two widgets may have different parents, so both positions are mapped to the page
        // before they are compared. When wide, the undo bar must not be higher than the search
        // field.
        const int searchTop = v.search->mapTo(page, QPoint(0, 0)).y();
        QCOMPARE(undoTop < searchTop, compact);
    }

    void bulkBarReplacesPresetsWhenCompact()
    {
        ProviderContainer c;
        UiKitWindow w(500, 800);
        Views v;
        auto *page = showPage(c, w, v);
        // The bar's callbacks return futures; an already finished one is enough, since no button
        // is pressed here.
        auto done = [] { return QtFuture::makeReadyFuture(); };
        auto *bulk = new RecordsBulkActionsBar(2, done, done, done, done);
        page->setBulkActionsBar(bulk);
        UiKitWindow::settle();
        QVERIFY(bulk->isVisible());
        QVERIFY(!v.presets->isVisible());
        // Passing null takes the bar away and brings the presets back. bulk is still read
        // afterwards, so the test counts on the bar being hidden and not deleted at once.
        page->setBulkActionsBar(nullptr);
        UiKitWindow::settle();
        QVERIFY(v.presets->isVisible());
        QVERIFY(!bulk->isVisible());
    }

    void wideBulkSlotSlidesIn()
    {
        ProviderContainer c;
        UiKitWindow w(1200, 800, QLocale(QLocale::Polish), true);
        Views v;
        auto *page = showPage(c, w, v);
        QCOMPARE(page->bulkSlotKey(), QStringLiteral("bulk_hidden"));
        QCOMPARE(page->bulkSlot()->width(), 0);
        auto done = [] { return QtFuture::makeReadyFuture(); };
        auto *bulk = new RecordsBulkActionsBar(1, done, done, done, done);
        page->setBulkActionsBar(bulk);
        // The key changes at once, while the bar itself is still on its way in, as the graphics
        // effect on it shows.
        QCOMPARE(page->bulkSlotKey(), QStringLiteral("bulk_visible"));
        QVERIFY(bulk->graphicsEffect()); // fading and sliding in
        // Polls with events running for up to a second. The effect is gone when the animation
        // ends, and only then are the position and width final.
        QTRY_VERIFY_WITH_TIMEOUT(!bulk->graphicsEffect(), 1000);
        QCOMPARE(bulk->x(), 0);
        // The slot is 8 px wider than the bar: a bar that asks for 300 px would get a slot of 308.
        QCOMPARE(page->bulkSlot()->width(), bulk->sizeHint().width() + 8);
        QVERIFY(v.presets->isVisible()); // wide: presets stay beside it
        page->setBulkActionsBar(nullptr);
        // The bar stays visible while it leaves, so the empty slot is checked only after it has
        // gone.
        QTRY_VERIFY_WITH_TIMEOUT(!bulk->isVisible(), 1000);
        QCOMPARE(page->bulkSlot()->width(), 0);
    }

    void pdfProgressSlotTakesNoSpaceWithoutAGenerator()
    {
        ProviderContainer c;
        UiKitWindow w(1200, 800);
        Views v;
        auto *page = showPage(c, w, v);
        QCOMPARE(page->pdfProgressSlot()->height(), 0);
        // Measured from 4 px above the empty slot, the panel starts 6 px lower. With the slot at y
        // = 104 the panel is at 106: 106 - (104 - 4) = 6.
        QCOMPARE(page->bodyPanel()->y() - (page->pdfProgressSlot()->y() - 4), 6);
    }

    void printChooserOffersTheDocuments()
    {
        UiKitWindow w(1200, 800);
        QStringList chosen;
        auto *button = w.show(new SacramentPrintMenuButton<int>(
            twoDocuments(),
            [&](const SacramentPrintDefinition<int> &d) {
                chosen << d.id;
                return QtFuture::makeReadyFuture();
            },
            {.tooltip = "Drukuj dokumenty chrztów", .dialogTitle = "Wydruki chrztów",
             .dialogDescription = "Wybierz dokument do wygenerowania dla wybranej kartoteki chrztów."}));
        QCOMPARE(button->button()->toolTip(), QStringLiteral("Drukuj dokumenty chrztów"));
        button->openSheet();
        button->openSheet(); // a second press stacks nothing
        UiKitWindow::settle();
        QCOMPARE(w.get()->findChildren<ModalDialogHost *>().size(), 1);
        const auto cards = w.get()->findChildren<PrintChoiceCard *>();
        QCOMPARE(cards.size(), 2);
        // The document's own mark takes the place of the usual icon; the two must not appear
        // together.
        QVERIFY(cards.at(1)->tile()->findChild<QLabel *>("ownMark"));
        QVERIFY(!cards.at(1)->tile()->findChild<QLabel *>("printChoiceIcon"));
        QTest::mouseClick(cards.at(1), Qt::LeftButton);
        // Waits, because the choice may be reported after the click has returned.
        QTRY_COMPARE(chosen, QStringList{"baptism_card"});
        QVERIFY(!button->isOpen());

        // Opens a second time to show that a finished choice leaves the button usable. Cancelling
        // then closes the chooser, and the count stays at the one earlier choice.
        button->openSheet();
        UiKitWindow::settle();
        QTest::mouseClick(w.get()->findChild<QPushButton *>("printChooserCancel"), Qt::LeftButton);
        UiKitWindow::settle();
        QVERIFY(!button->isOpen());
        QCOMPARE(chosen.size(), 1);
    }

    void noDocumentsNoChooser()
    {
        UiKitWindow w(1200, 800);
        auto *button = w.show(new SacramentPrintMenuButton<int>({}, {}, {.tooltip = "Drukuj"}));
        QVERIFY(!button->button()->isEnabled());
        // Called directly, past the disabled button, so openSheet() itself has to refuse an empty
        // list.
        button->openSheet();
        UiKitWindow::settle();
        QVERIFY(!w.get()->findChild<ModalDialogHost *>());
    }

    void aNavigationClosesTheChooser()
    {
        ShellFixture f;
        f.router();
        UiKitWindow w(1200, 800);
        int selected = 0;
        // The container is passed as the last argument here, unlike for the other buttons in these
        // tests; the navigation goes through the same fixture.
        auto *button = w.show(new SacramentPrintMenuButton<int>(
            twoDocuments(), [&](const SacramentPrintDefinition<int> &) {
                ++selected;
                return QtFuture::makeReadyFuture();
            },
            {.tooltip = "Drukuj"}, &f.c));
        button->openSheet();
        UiKitWindow::settle();
        QVERIFY(button->isOpen());
        f.router().go(QStringLiteral("/"));
        UiKitWindow::settle();
        QVERIFY(!button->isOpen());
        QVERIFY(!w.get()->findChild<ModalDialogHost *>());
        // Being closed by a navigation does not count as a choice.
        QCOMPARE(selected, 0);
    }
};

SORVIA_TEST(SacramentListPageTest)
#include "test_sacrament_list_page.moc"
