/*
 * Checks the chip that names the current parish and the dialog that a click on it opens. Parish
 * rows and the current parish are put into the providers of the fixture's container; the chip
 * takes its name and icon from them, and the dialog decides between a list and a single view.
 * Tests reach the dialog through openDialog, then type, tap a row or dismiss it. Services that
 * would act outside the dialog are replaced in the container before the chip is built.
 */
#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/sync_sources.h"
#include "kit/theme/app_theme.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/liquid_parish_selector.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/sorvia_toast.h"
#include "support/registry.h"
#include "support/shell_fixture.h"
#include "support/ui_kit_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {
// An empty city leaves the address field unset instead of storing an empty text. A missing short
// name differs from a blank one, which the naming rules test separately.
ParishConfiguration parish(const QString &id, const QString &name, const QString &city = {},
                           std::optional<QString> shortName = std::nullopt)
{
    ParishConfiguration p;
    p.id = id;
    p.userId = QStringLiteral("u1");
    p.name = name;
    p.shortName = shortName;
    if (!city.isEmpty())
        p.addressCity = city;
    // The last character of the id sets the time: "p1" adds 49 and "p2" adds 50, so p2 is one
    // second younger. Ids must not be empty, and two ids with the same last character get the same
    // time.
    p.createdAt = QDateTime::fromSecsSinceEpoch(1700000000 + id.back().unicode());
    return p;
}

// Counts the requests and opens no window, so a test can check the request alone.
class RecordingNewParish : public NewParishDialogOpener {
public:
    int opened = 0;
    void open(QWidget *) override { ++opened; }
};

// Opens the dialog the way a user does, then lets it settle before looking for it. The result is
// null when no dialog came up, and the pointer is of no use once the dialog is dismissed.
ParishSwitchModal *openDialog(QWidget *window, LiquidParishSelector *chip)
{
    QTest::mouseClick(chip, Qt::LeftButton);
    UiKitWindow::settle();
    return window->findChild<ParishSwitchModal *>();
}
} // namespace

class LiquidParishSelectorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namingRules()
    {
        auto p = parish("p1", "  Parafia św. Jana  ", "", QStringLiteral("   "));
        QCOMPARE(parish_switch::displayName(p), QStringLiteral("Parafia św. Jana")); // a blank short name is ignored
        p.shortName = QStringLiteral("Św. Jan");
        QCOMPARE(parish_switch::displayName(p), QStringLiteral("Św. Jan"));
        // With no street, city or diocese there is nothing to show, so the country stands in.
        QCOMPARE(parish_switch::location(p), QStringLiteral("Polska"));
        p.addressStreet = QStringLiteral("ul. Długa 1 ");
        p.diocese = QStringLiteral("gdańska");
        // Parts are trimmed before they are joined: the street is stored with a trailing space,
        // which does not show before the dot.
        QCOMPARE(parish_switch::location(p), QStringLiteral("ul. Długa 1 • gdańska"));
        // This particular name marks a parish that is not set up yet, and it is treated like a
        // blank name or no parish at all.
        QVERIFY(!parish_switch::isConfigured(parish("x", "Veru Dirudid")));
        QVERIFY(!parish_switch::isConfigured(parish("x", "  ")));
        QVERIFY(!parish_switch::isConfigured(std::nullopt));
    }

    void chipNamesTheCurrentParish()
    {
        ShellFixture f;
        UiKitWindow w(800, 600);
        auto *chip = w.show(new LiquidParishSelector(f.c));
        // The general word stands in while there is no current parish.
        QCOMPARE(chip->parishName(), QStringLiteral("Parafia"));
        currentParishProvider(f.c).selectParish(parish("p1", "Veru Dirudid"));
        // A parish counted as not configured is not named either, although it is now the current
        // one.
        QCOMPARE(chip->parishName(), QStringLiteral("Parafia"));
        currentParishProvider(f.c).selectParish(parish("p1", "Parafia Wniebowzięcia", "", QStringLiteral("Wniebowzięcie")));
        // The short name wins over the full one, and the existing chip picks up the change without
        // being rebuilt.
        QCOMPARE(chip->parishName(), QStringLiteral("Wniebowzięcie"));
        QCOMPARE(chip->trailingIcon(), QStringLiteral("expand_more"));
        parishConfigurationRowsProvider(f.c).setRows({parish("p1", "A"), parish("p2", "B")});
        // The icon follows the list of parishes, not the current one: it changes once there are
        // two to switch between.
        QCOMPARE(chip->trailingIcon(), QStringLiteral("swap_vert"));
    }

    // As in the program: the theme sits on the frame inside the outer window. The dialog's
    // texts take the dark colours; a long location line ends in "…".
    void darkThemeReachesTheDialog()
    {
        ShellFixture f;
        QWidget outer;
        auto *frame = new QWidget;
        installTheme(frame, darkTheme());
        auto *layout = new QVBoxLayout(&outer);
        layout->addWidget(frame);
        auto *chip = new LiquidParishSelector(f.c);
        (new QVBoxLayout(frame))->addWidget(chip);
        outer.resize(1000, 800);
        outer.show();
        UiKitWindow::settle();
        ParishConfiguration far = parish("p1", "Parafia A", "Gdańsk");
        far.addressStreet = QStringLiteral("ulica o bardzo długiej nazwie, jakiej nie pomieści żaden wiersz okna wyboru parafii 1");
        parishConfigurationRowsProvider(f.c).setRows({far, parish("p2", "Parafia B", "Sopot")});
        ParishSwitchModal *dialog = openDialog(&outer, chip);
        QVERIFY(dialog);
        auto *title = dialog->findChild<QLabel *>(QStringLiteral("parishSwitchTitle"));
        // Looks up the colour by the role the label paints with, so the check follows the label's
        // effective palette.
        QCOMPARE(title->palette().color(title->foregroundRole()), darkTheme().colors.heading);
        auto *where = dialog->findChild<ElidedLabel *>(QStringLiteral("parishRowLocation"));
        QVERIFY(where->shownText().endsWith(QChar(0x2026)));
        // Only the shown text is cut; text() still returns the full address.
        QVERIFY(where->shownText().size() < where->text().size());
        ModalDialogHost::of(dialog)->dismiss();
        // Lets the dialog finish closing before the window on the stack is destroyed.
        UiKitWindow::settle();
    }

    void searchAppearsAboveThreeParishes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("search");
        // The rows stand on both sides of the limit: three parishes still go without a search
        // field, the fourth brings it.
        QTest::newRow("two") << 2 << false;
        QTest::newRow("three") << 3 << false;
        QTest::newRow("four") << 4 << true;
    }
    void searchAppearsAboveThreeParishes()
    {
        QFETCH(int, count);
        QFETCH(bool, search);
        ShellFixture f;
        UiKitWindow w(1000, 800);
        QList<ParishConfiguration> rows;
        // One city per possible row. The largest count is 4, and a bigger one would read past the
        // end of this list.
        const QStringList cities{"Gdańsk", "Sopot", "Gdynia", "Pruszcz Gdański"};
        for (int i = 0; i < count; ++i)
            rows << parish(QStringLiteral("p%1").arg(i), QStringLiteral("Parafia %1").arg(i), cities.at(i));
        parishConfigurationRowsProvider(f.c).setRows(rows);
        auto *chip = w.show(new LiquidParishSelector(f.c));
        ParishSwitchModal *dialog = openDialog(w.get(), chip);
        QVERIFY(dialog);
        QVERIFY(!dialog->isSingleView());
        // Without a search the accessor gives null, so the typing below has to stay inside the
        // condition.
        QCOMPARE(dialog->searchField() != nullptr, search);
        QCOMPARE(dialog->shownParishes().size(), count);
        if (search) {
            // Part of a city in another letter case finds that parish by its city alone.
            QTest::keyClicks(dialog->searchField(), QStringLiteral("PRUSZ"));
            QCOMPARE(dialog->shownParishes().size(), 1);
            // Rows are numbered from 0, so the fourth city belongs to p3.
            QCOMPARE(dialog->shownParishes().first().id, QStringLiteral("p3"));
        }
        ModalDialogHost::of(dialog)->dismiss();
    }

    void oneParishShowsTheMainParishCard()
    {
        ShellFixture f;
        UiKitWindow w(1000, 800);
        parishConfigurationRowsProvider(f.c).setRows({parish("p1", "Parafia Świętej Trójcy", "Gdańsk", QStringLiteral("Trójca"))});
        auto *chip = w.show(new LiquidParishSelector(f.c));
        ParishSwitchModal *dialog = openDialog(w.get(), chip);
        // One configured parish leaves nothing to choose from, so the dialog shows a card in place
        // of the list.
        QVERIFY(dialog->isSingleView());
        QVERIFY(!dialog->searchField());
        QCOMPARE(dialog->findChild<QLabel *>("mainParishPill")->text(), QStringLiteral("GŁÓWNA PARAFIA"));
        QCOMPARE(dialog->findChild<QLabel *>("singleParishShortName")->text(), QStringLiteral("Trójca"));
        QVERIFY(dialog->findChild<QLabel *>("singleParishInfoText")->text().contains(QStringLiteral("„Nowa parafia”")));
        ModalDialogHost::of(dialog)->dismiss();
    }

    void noConfiguredParishAtAll()
    {
        ShellFixture f;
        UiKitWindow w(1000, 800);
        // The only row carries the name that counts as not configured, so the dialog has no parish
        // to present although the list is not empty.
        parishConfigurationRowsProvider(f.c).setRows({parish("p1", "Veru Dirudid")});
        auto *chip = w.show(new LiquidParishSelector(f.c));
        ParishSwitchModal *dialog = openDialog(w.get(), chip);
        // The single view serves this case as well; a notice takes the place of the parish card.
        QVERIFY(dialog->isSingleView());
        QCOMPARE(dialog->findChild<QLabel *>("noParish")->text(), QStringLiteral("Brak skonfigurowanej parafii"));
        ModalDialogHost::of(dialog)->dismiss();
    }

    void tappingARowSwitchesClosesAndConfirms()
    {
        ShellFixture f;
        UiKitWindow w(1000, 800);
        auto sync = std::make_shared<CountingSynchronizer>();
        // Replaced before a parish is selected, so that any run started by that selection lands in
        // this counter.
        f.c.overrideWithValue<FullSynchronizer>(fullSynchronizerProvider, sync);
        parishConfigurationRowsProvider(f.c).setRows({parish("p1", "Parafia A", "Gdańsk"), parish("p2", "Parafia B", "Sopot")});
        currentParishProvider(f.c).selectParish(parish("p1", "Parafia A", "Gdańsk"));
        // Read after the selection above, which may cause runs of its own. Only the difference
        // made by the tap is compared.
        const int runsBefore = sync->runs();
        auto *chip = w.show(new LiquidParishSelector(f.c));
        ParishSwitchModal *dialog = openDialog(w.get(), chip);
        // Only the row of the current parish carries the pill.
        QVERIFY(dialog->rowFor("p1")->findChild<QLabel *>("activePill"));
        QVERIFY(!dialog->rowFor("p2")->findChild<QLabel *>("activePill"));
        // Even the current row switches again.
        QTest::mouseClick(dialog->rowFor("p1"), Qt::LeftButton);
        // The tap closes the dialog, and its absence can be checked only after the closing has
        // run.
        UiKitWindow::settle();
        QVERIFY(!w.get()->findChild<ParishSwitchModal *>());
        QCOMPARE(sync->runs(), runsBefore + 1);
        // The toast belongs to the window, so it is still there after the dialog has gone.
        QCOMPARE(SorviaToast::current(w.get())->content().message, QStringLiteral("Przełączono parafię na: Parafia A"));
    }

    void newParishClosesFirstThenOpensTheDialog()
    {
        ShellFixture f;
        UiKitWindow w(1000, 800);
        // Shared with the container, so the test can still read the count after the dialog is
        // closed.
        auto opener = std::make_shared<RecordingNewParish>();
        f.c.overrideWithValue<NewParishDialogOpener>(newParishDialogProvider, opener);
        auto *chip = w.show(new LiquidParishSelector(f.c));
        ParishSwitchModal *dialog = openDialog(w.get(), chip);
        QCOMPARE(dialog->newParishButton()->toolTip(), QStringLiteral("Dodaj nową parafię lub kościół filialny do konta"));
        QTest::mouseClick(dialog->newParishButton(), Qt::LeftButton);
        UiKitWindow::settle();
        QCOMPARE(opener->opened, 1);
        QVERIFY(!w.get()->findChild<ParishSwitchModal *>());
        // Asking for a new parish does not select one; the current parish stays unset as it was.
        QVERIFY(!currentParishProvider(f.c).state());
    }
};

SORVIA_TEST(LiquidParishSelectorTest)
#include "test_liquid_parish_selector.moc"
