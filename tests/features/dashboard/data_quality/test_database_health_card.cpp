/*
 * Shows the health card in a real window over the fixture's provider container and checks its
 * Polish texts, its buttons and the way into the repair dialog; the sync health dialog is tested
 * on the same container. The card tests store their rows first, then take a settled report and
 * only then build the window, so the card has a result to show at once. Clicks and sync changes
 * take effect through the event loop, so the tests poll for the outcome instead of reading it
 * straight after the call. Colour bands, chip texts and dialog sizes come from static functions
 * and need no window.
 */
#include "kit/theme/app_theme.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "data_quality_fixture.h"
#include "features/dashboard/presentation/widgets/data_quality_repair_dialog.h"
#include "features/dashboard/presentation/widgets/database_health_card.h"
#include "features/sync/presentation/providers/app_health_provider.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "base/utils/fixed_decimal.h"
#include "kit/l10n/app_localizations.h"
#include "support/registry.h"
#include "support/shown_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace dq_rows;

namespace {

// Matches by prefix, so a caller can leave out the end of a label. Gives null when nothing
// matches; a caller that tests more than one property checks the pointer first in the same
// QVERIFY, so a missing button fails the test instead of crashing it.
LiquidHoverExpandButton *action(QWidget &w, const QString &prefix)
{
    for (auto *b : w.findChildren<LiquidHoverExpandButton *>())
        if (b->options().label.startsWith(prefix))
            return b;
    return nullptr;
}

// A missing label yields a marker text, so the comparison fails with a readable value instead of a
// null access.
QString textOf(QWidget &w, const char *name)
{
    auto *l = w.findChild<QLabel *>(name);
    return l ? l->text() : QStringLiteral("<none>");
}

// Declare it after the fixture whose container it takes: locals are destroyed in reverse order, so
// the widgets go before the container.
struct CardWindow {
    QWidget window;
    DatabaseHealthCard *card;
    CardWindow(ProviderContainer &c, int width)
    {
        installTheme(&window, lightTheme());
        // The expected texts are Polish, so the locale is fixed here before the card is built and
        // does not depend on the machine.
        AppLocalizations::install(&window, QLocale(QLocale::Polish));
        auto *l = new QVBoxLayout(&window);
        card = new DatabaseHealthCard(c);
        // The layout puts the card under the window, which then deletes it; nothing else may
        // delete it.
        l->addWidget(card);
        window.resize(width, 700);
        window.show();
    }
};

} // namespace

class DatabaseHealthCardTest : public QObject {
    Q_OBJECT
private slots:
    // Lower bounds belong to the better band: 95.0 is still green and 94.99 amber, 80.0 still
    // amber and 79.9 red.
    void bands_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("color");
        QTest::newRow("95.0") << 95.0 << "#059669";
        QTest::newRow("94.99") << 94.99 << "#f59e0b";
        QTest::newRow("80.0") << 80.0 << "#f59e0b";
        QTest::newRow("79.9") << 79.9 << "#ef4444";
    }
    void bands()
    {
        QFETCH(double, score);
        QFETCH(QString, color);
        QCOMPARE(DatabaseHealthCard::bandFor(score).color.name(), color);
    }

    // Two rows give three findings: the city and the street can be corrected automatically, the
    // empty certificate number has to be filled in by hand. Hence 2 records, 3 findings, split 2
    // and 1 in the summary.
    void reportWithFindings()
    {
        DataQualityFixture f;
        auto fam = family("f1");
        fam.addressCity = "warszawa";
        fam.addressStreet = "ulica długa";
        f.put(f.database().families(), fam);
        auto b = baptism("b1", "1");
        b.birthCertificateNumber = "";
        f.put(f.database().baptisms(), b);
        // Taken after both rows are stored. The badge is compared with this report's own score, so
        // the test does not depend on the scoring formula.
        const auto report = f.settledReport();
        CardWindow w(f.c, 900);
        QCOMPARE(textOf(*w.card, "healthCounts"), QStringLiteral("Przeanalizowano 2 wpisów • 3 do optymalizacji"));
        QCOMPARE(textOf(*w.card, "healthBadge"), fixedDecimal(report.healthScore, 1) + "% spójności");
        QCOMPARE(textOf(*w.card, "healthSummary"),
                 QStringLiteral("Wykryto 2 automatycznych poprawek (standaryzacja miejscowości, nazwisk i kodów "
                                "pocztowych) oraz 1 wpisów wymagających uzupełnienia."));
        auto *repair = action(*w.card, "Napraw (3)");
        QVERIFY(repair && repair->options().filled && repair->options().alwaysExpanded);
        repair->click();
        QVERIFY(QTest::qWaitFor([] { return shownDialog<DataQualityRepairDialog>() != nullptr; }, 5000));
        // The dialog is closed through its own signal and awaited until gone, so it is not still
        // open during the rescan.
        emit shownDialog<DataQualityRepairDialog>()->closeRequested();
        QVERIFY(QTest::qWaitFor([] { return !shownDialog<DataQualityRepairDialog>(); }, 5000));

        // The scan button rescans by the rules; the card follows the new report.
        f.database().run([](db::Connection &c) { c.execute("UPDATE families SET address_city = 'Warszawa'"); });
        action(*w.card, "Skanuj bazę")->click();
        // The SQL update corrects the city alone, so the three findings drop to two: the street
        // and the certificate number.
        QVERIFY(QTest::qWaitFor([&] { return textOf(*w.card, "healthCounts").endsWith("2 do optymalizacji"); }, 5000));
    }

    void cleanReportAndCompactButtons_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("labels");
        // These are widths of the window, on both sides of the switch: at 599 the buttons are not
        // kept expanded, from 600 they are.
        QTest::newRow("599") << 599 << false;
        QTest::newRow("600") << 600 << true;
    }
    void cleanReportAndCompactButtons()
    {
        QFETCH(int, width);
        QFETCH(bool, labels);
        DataQualityFixture f;
        // No row is stored here, so this also covers an empty database, which counts as fully
        // correct.
        f.settledReport();
        CardWindow w(f.c, width);
        // Lets the pending show and resize events arrive before the button options are read.
        QTest::qWait(20);
        QCOMPARE(textOf(*w.card, "healthCounts"), QStringLiteral("Wszystkie rekordy są w 100% poprawne"));
        QCOMPARE(textOf(*w.card, "healthBadge"), QStringLiteral("100.0% spójności"));
        QVERIFY(textOf(*w.card, "healthSummary").startsWith("Baza danych parafii jest w doskonałym stanie."));
        auto *details = action(*w.card, "Szczegóły bazy");
        QVERIFY(details && !details->options().filled);
        QCOMPARE(details->options().alwaysExpanded, labels);
        QCOMPARE(action(*w.card, "Skanuj bazę")->options().alwaysExpanded, labels);
    }

    void chipTexts_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("text");
        QTest::newRow("ok") << int(HealthLevel::ok) << false << "Zsynchronizowano";
        QTest::newRow("syncing") << int(HealthLevel::syncing) << false << "Sync...";
        // The offline flag picks between two texts at the warning level; the error row sets it too
        // and still expects the error text.
        QTest::newRow("warning offline") << int(HealthLevel::warning) << true << "Offline";
        QTest::newRow("warning online") << int(HealthLevel::warning) << false << "W kolejce";
        QTest::newRow("error") << int(HealthLevel::error) << true << "Błąd!";
    }
    void chipTexts()
    {
        QFETCH(int, level);
        QFETCH(bool, offline);
        QFETCH(QString, text);
        QCOMPARE(AppHealthStatusDialog::chipText(HealthLevel(level), offline), text);
    }

    // Width is 580 on a 720 wide area, but 95 percent just below it: 719 * 0.95 is cut to 683. A
    // height of 500 gives 460, less than the 600 passed in.
    void healthDialogSizeAndForceButton()
    {
        QCOMPARE(AppHealthStatusDialog::sizeFor({720, 800}, 600).width(), 580);
        QCOMPARE(AppHealthStatusDialog::sizeFor({719, 800}, 600).width(), int(719 * 0.95));
        QCOMPARE(AppHealthStatusDialog::sizeFor({720, 500}, 600).height(), int(500 * 0.92));
        DataQualityFixture f;
        AppHealthStatusDialog dialog(f.c);
        // Looks the button up anew on each call, because the dialog may replace its content when
        // the sync state changes and a kept pointer could dangle.
        auto force = [&] { return dialog.findChild<QPushButton *>("forceSync"); };
        QCOMPARE(force()->text(), QStringLiteral("Wymuś synchronizację"));
        syncStatusProvider(f.c).beginPush();
        QVERIFY(QTest::qWaitFor([&] { return force()->text() == u"Synchronizowanie..."; }, 2000));
        QVERIFY(!force()->isEnabled());
        // Steps of the run that change nothing the dialog shows leave its content as it is.
        QPointer<QPushButton> during = force();
        syncStatusProvider(f.c).recordPullTable(QStringLiteral("baptisms"), 500);
        syncStatusProvider(f.c).recordTableDuration(QStringLiteral("baptisms"), 40);
        // Runs updates that are already queued, so that a rebuild caused by the two records would
        // show up before the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(force(), during.data());
        syncStatusProvider(f.c).endPush();
        QVERIFY(QTest::qWaitFor([&] { return force()->text() == u"Wymuś synchronizację"; }, 2000));
        QVERIFY(force()->isEnabled());
    }
};

SORVIA_TEST(DatabaseHealthCardTest)
#include "test_database_health_card.moc"
