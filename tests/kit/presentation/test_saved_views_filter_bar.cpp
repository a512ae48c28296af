/*
 * Shows the filter bar in a window and checks its two forms, a row of chips from 720 pixels of
 * window width and a drop-down button below that. The current id decides which chip is selected
 * and what the button says, and a callback given to the constructor records what is picked. Tests
 * that change the window size or the chips on screen let events settle before they read the
 * layout.
 */
#include "kit/presentation/saved_views_filter_bar.h"
#include "kit/widgets/tap_scale.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {
// The presets cover both kinds of count: 12 and 3 are shown, as a badge or in brackets, while
// nullopt means there is no count and nothing may be shown for it.
const QList<SavedViewPreset> presets{{"all", "Wszystkie", {}, 12}, {"hasNotes", "Z notatkami", {}, 3}, {"paid", "Opłacone", {}, std::nullopt}};
} // namespace

class SavedViewsFilterBarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chipsFromSevenHundredTwentyPixels_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("chips");
        // 719 and 720 sit on either side of the limit, so a switch that is off by one pixel fails
        // one of the rows.
        QTest::newRow("719: drop-down") << 719 << false;
        QTest::newRow("720: chips") << 720 << true;
    }
    void chipsFromSevenHundredTwentyPixels()
    {
        QFETCH(int, screen);
        QFETCH(bool, chips);
        UiKitWindow w(screen, 600);
        auto *bar = w.show(new SavedViewsFilterBar("hasNotes", presets, {}));
        QCOMPARE(bar->showsChips(), chips);
        QCOMPARE(bar->dropdownButton()->isVisible(), !chips);
        // The window narrows: the bar follows.
        w.get()->resize(chips ? 700 : 800, 600);
        UiKitWindow::settle();
        // The row that began at 720 went down to 700 and the one at 719 went up to 800, so the
        // switch is checked in both directions on a bar that already exists.
        QCOMPARE(bar->showsChips(), !chips);
    }

    void chipsShowTheSelectionAndCounts()
    {
        UiKitWindow w(1200, 600);
        QList<QString> chosen;
        auto *bar = w.show(new SavedViewsFilterBar("hasNotes", presets, [&](const SavedViewPreset &p) { chosen << p.id; }));
        const auto chips = bar->chips();
        QCOMPARE(chips.size(), 3);
        // Chips keep the order of the presets: index 1 is "hasNotes", the selected id, and index 2
        // is "paid", which has no count.
        QCOMPARE(chips.at(1)->isSelected(), true);
        QCOMPARE(chips.at(0)->isSelected(), false);
        QVERIFY(chips.at(0)->showsBadge());
        QVERIFY(!chips.at(2)->showsBadge());
        // Tapping the selected chip reports it again.
        QTest::mouseClick(chips.at(1), Qt::LeftButton);
        QTest::mouseClick(chips.at(0), Qt::LeftButton);
        QCOMPARE(chosen, (QList<QString>{"hasNotes", "all"}));
    }

    // Presets that arrive while the bar is on screen (a list that loaded) take their room.
    void presetsSetOnScreenAreSized()
    {
        UiKitWindow w(1200, 600);
        // The bar starts empty, so a width worked out only once at the start would leave the later
        // chips no room.
        auto *bar = w.show(new SavedViewsFilterBar("all", {}, {}));
        bar->setPresets("all", presets);
        UiKitWindow::settle();
        const auto chips = bar->chips();
        QCOMPARE(chips.size(), 3);
        QVERIFY(chips.last()->isVisible());
        int total = 0;
        for (auto *chip : chips)
            total += chip->width();
        // The gaps between chips are not in the total, so this is the least width that can hold
        // them.
        QVERIFY(chips.last()->parentWidget()->parentWidget()->width() >= total);
    }

    void dropdownNamesTheSelectionOrTheFirst()
    {
        UiKitWindow w(600, 600);
        QList<QString> chosen;
        auto *bar = w.show(new SavedViewsFilterBar("hasNotes", presets, [&](const SavedViewPreset &p) { chosen << p.id; }));
        QCOMPARE(bar->dropdownButton()->caption(), QStringLiteral("Z notatkami (3)"));
        QCOMPARE(bar->dropdownButton()->toolTip(), QStringLiteral("Wybierz widok"));
        // No preset has this id: the drop-down falls back to the first preset, but no chip may
        // claim to be selected.
        bar->setPresets("leftOver", presets);
        QCOMPARE(bar->dropdownPreset().id, QStringLiteral("all"));
        for (PresetChip *chip : bar->chips())
            QVERIFY(!chip->isSelected());
        bar->setPresets("paid", presets);
        QCOMPARE(bar->dropdownButton()->caption(), QStringLiteral("Opłacone")); // no count, no brackets

        // The menu is built without being opened, and the test owns it and deletes it below.
        QMenu *menu = bar->buildMenu();
        QCOMPARE(menu->actions().size(), 3);
        menu->actions().at(1)->trigger();
        // The list holds this one id only, so the setPresets calls above reported nothing.
        QCOMPARE(chosen, QList<QString>{"hasNotes"});
        delete menu;
    }
};

SORVIA_TEST(SavedViewsFilterBarTest)
#include "test_saved_views_filter_bar.moc"
