/*
 * Tests the parishioner features on two levels. The first class calls the liturgy, date and prayer
 * wall code directly, mostly from data tables; the second shows the pages and dialogs, clicks
 * through them and reads labels, geometry and state back. Page tests start from a Fixture with its
 * own provider container, so the prayer wall and the chosen parishes are shared by a page and its
 * test but not between tests. Since pages react through the event loop, tests settle events or
 * wait on a future before they check.
 */
#include "kit/theme/app_theme.h"
#include "kit/ui/shell_dialogs.h"
#include "kit/widgets/staggered_entrance.h"
#include "kit/widgets/widget_kit.h"
#include "features/auth/presentation/providers/role_providers.h"
#include "features/parishioner/domain/community_prayer.h"
#include "features/parishioner/domain/daily_liturgy.h"
#include "features/parishioner/presentation/intentions_sacraments_page.h"
#include "features/parishioner/presentation/parishioner_dashboard_page.h"
#include "features/parishioner/presentation/parishioner_navigation.h"
#include "features/parishioner/presentation/prayer_wall_page.h"
#include "kit/l10n/app_localizations.h"
#include "support/registry.h"
#include "support/settle_events.h"
#include "support/shown_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace parishioner;

namespace {

// The intention form, scripted: books the description given, or is cancelled.
class ScriptedDialogs : public ShellDialogs {
public:
    // No value stands for a cancelled form. The pages hold this object through the provider, so a
    // test can change the answer between two orders.
    std::optional<QString> booked;
    int opened = 0;
    QFuture<std::optional<QString>> showIntentionForm(QWidget *, const QDateTime &, const QString &massTime) override
    {
        ++opened;
        lastTime = massTime;
        // The future is finished on return, so no real dialog opens and no one has to close it.
        return QtFuture::makeReadyFuture(booked);
    }
    QString lastTime;
};

// The home parish is also the one being viewed, so a page starts without the "visited" badge; a
// test then sets another parish to make it appear.
struct Fixture {
    ProviderContainer c;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    Fixture()
    {
        // Overridden before a page is built on `c`, so that the page finds the scripted form and
        // not a real one.
        c.overrideWithValue<ShellDialogs>(shellDialogsProvider, dialogs);
        parishionerHomeParishProvider(c).set({"home-1", "Parafia św. Anny", "Lublin", "Archidiecezja Lubelska"});
        activeVisitedParishProvider(c).set(parishionerHomeParishProvider(c).state());
    }
};

// Searches the whole tree below `root`, not just direct children. Without a match the list is
// empty, and callers that use value(0) then compare with an empty string.
QStringList labelTexts(QWidget *root, const QString &objectName)
{
    QStringList texts;
    for (QLabel *l : root->findChildren<QLabel *>(objectName))
        texts << l->text();
    return texts;
}

} // namespace

// Rules that need no widgets: what a weekday's liturgy holds, how dates are written, and how the
// prayer wall adds and counts.
class ParishionerDomainTest : public QObject {
    Q_OBJECT
private slots:
    void liturgyByWeekday_data()
    {
        // Weekdays are numbered as in QDate::dayOfWeek(), from 1 for Monday to 7 for Sunday.
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("psalm");
        QTest::addColumn<QString>("gospelEnd");
        QTest::newRow("Monday") << 1 << "Poniedziałek w okresie zwykłym" << "Zieleń" << "Psalm 62 (61), 6-7. 9"
                                << "(Łk 6, 6-11)";
        QTest::newRow("Tuesday") << 2 << "Wtorek w okresie zwykłym" << "Zieleń" << "Psalm 145 (144), 1-2. 8-9. 10-11"
                                 << "(Łk 6, 12-19)";
        QTest::newRow("Wednesday") << 3 << "Środa w okresie zwykłym" << "Zieleń"
                                   << "Psalm 145 (144), 2-3. 10-11. 12-13ab" << "(Łk 6, 20-26)";
        QTest::newRow("Thursday") << 4 << "Czwartek w okresie zwykłym" << "Zieleń" << "Psalm 150, 1b-2. 3-4. 5-6"
                                  << "(Łk 6, 27-38)";
        QTest::newRow("Friday") << 5 << "Piątek w okresie zwykłym" << "Czerwień lub fiolet"
                                << "Psalm 16 (15), 1b-2a i 5. 7-8. 11" << "(Łk 6, 39-42)";
        QTest::newRow("Saturday") << 6 << "Sobota — Wspomnienie Najświętszej Maryi Panny" << "Biel"
                                  << "Psalm 113 (112), 1b-2. 3-4. 5 i 6-7" << "(Łk 6, 43-49)";
        QTest::newRow("Sunday") << 7 << "Niedziela w okresie zwykłym" << "Zieleń" << "Psalm 146 (145), 6c-7. 8-9a. 9bc-10"
                                << "(Mk 7, 31-37)";
        // 0 is no weekday; the row pins down that such a number gets Saturday's content and not an
        // empty one.
        QTest::newRow("out of range is Saturday") << 0 << "Sobota — Wspomnienie Najświętszej Maryi Panny" << "Biel"
                                                  << "Psalm 113 (112), 1b-2. 3-4. 5 i 6-7" << "(Łk 6, 43-49)";
    }

    void liturgyByWeekday()
    {
        QFETCH(int, weekday);
        QFETCH(QString, title);
        QFETCH(QString, colour);
        QFETCH(QString, psalm);
        QFETCH(QString, gospelEnd);
        const DailyLiturgyContent c = DailyLiturgyService::forWeekday(weekday);
        QCOMPARE(c.dayTitle, title);
        QCOMPARE(c.liturgicalColor, colour);
        QCOMPARE(c.psalmReference, psalm);
        // The table holds just the end of the reference, so the whole text is printed when the
        // check fails.
        QVERIFY2(c.gospelReference.endsWith(gospelEnd), qPrintable(c.gospelReference));
        // Only Sunday has a second reading, and then both of its fields.
        QCOMPARE(c.secondReadingReference.has_value(), weekday == 7);
        QCOMPARE(c.secondReadingText.has_value(), weekday == 7);
        // These texts must be there on all the days of the table; trimming makes a text of mere
        // spaces fail too.
        for (const QString &t : {c.firstReadingText, c.psalmRefrain, c.psalmText, c.gospelText, c.patronTitle,
                                 c.patronDescription, c.thoughtAuthor, c.thoughtText})
            QVERIFY(!t.trimmed().isEmpty());
    }

    void liturgyFollowsTheLocalWeekday()
    {
        // The times lie a minute from midnight on purpose. In a zone an hour ahead of UTC, Sunday
        // 00:01 is still Saturday 23:01 in UTC, so a service that converted the time would return
        // Saturday's content.
        const DailyLiturgyService service;
        // 2025-03-08 is a Saturday, 2025-03-09 a Sunday; the same weekday a week later reads the same.
        QCOMPARE(service.getLiturgyForDate(QDateTime(QDate(2025, 3, 8), QTime(23, 59))).liturgicalColor,
                 QStringLiteral("Biel"));
        QCOMPARE(service.getLiturgyForDate(QDateTime(QDate(2025, 3, 9), QTime(0, 1))),
                 service.getLiturgyForDate(QDateTime(QDate(2025, 3, 16), QTime(12, 0))));
        QVERIFY(service.getLiturgyForDate(QDateTime(QDate(2025, 3, 9), QTime(0, 1))).secondReadingText->startsWith(
            QStringLiteral("Bracia moi, niech wiara wasza")));
    }

    void polishDatesUseTheGenitive()
    {
        // Without a language the date is Polish, with the month inflected: "marca", not "marzec".
        // The second check passes a language and gets Italian names.
        QCOMPARE(longDate(QDateTime(QDate(2025, 3, 3), QTime(9, 0))), QStringLiteral("poniedziałek, 3 marca 2025"));
        QCOMPARE(longDate(QDateTime(QDate(2025, 12, 24), QTime(9, 0)), QStringLiteral("it")),
                 QStringLiteral("mercoledì, 24 dicembre 2025"));
    }

    void prayerWallAdding_data()
    {
        // Spaces around the name and the text are part of the input, as the wall is expected to
        // trim both. A name of spaces alone counts as no name and gets the general author.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("anonymous");
        QTest::addColumn<QString>("author"); // empty: nothing added
        QTest::newRow("blank text") << "Ala" << "  \n\t " << false << QString();
        QTest::newRow("named") << "  Ala " << " O zdrowie " << false << "Ala";
        QTest::newRow("anonymous drops the name") << "Ala" << "O pokój" << true << "Anonimowo";
        QTest::newRow("empty name") << "   " << "O pokój" << false << "Parafianin";
    }

    void prayerWallAdding()
    {
        QFETCH(QString, name);
        QFETCH(QString, content);
        QFETCH(bool, anonymous);
        QFETCH(QString, author);
        const QDateTime now(QDate(2025, 5, 1), QTime(12, 0));
        // The parish id and the clock are passed in as functions. With the clock fixed, the id of
        // the new request can be worked out below.
        CommunityPrayerNotifier wall([] { return QStringLiteral("home-9"); }, [now] { return now; });
        // A new wall already holds four requests, so a successful add makes five and a refused one
        // leaves four.
        QCOMPARE(wall.state().size(), 4);
        wall.addPrayerRequest(name, content, anonymous);
        if (author.isEmpty()) {
            QCOMPARE(wall.state().size(), 4);
            return;
        }
        QCOMPARE(wall.state().size(), 5);
        // New requests go to the front. The reference points into the wall's state, so it is read
        // before anything else changes the wall.
        const CommunityPrayerRequest &r = wall.state().first();
        QCOMPARE(r.authorName, author);
        QCOMPARE(r.content, content.trimmed());
        QCOMPARE(r.parishId, QStringLiteral("home-9"));
        // The author counts as the first to pray, so the request starts at one and is already
        // marked as prayed.
        QCOMPARE(r.prayerCount, qint64(1));
        QVERIFY(r.isPrayedByMe);
        // The id is made from the clock's milliseconds.
        QCOMPARE(r.id, QStringLiteral("prayer-") + QString::number(now.toMSecsSinceEpoch()));
        // The former first request has moved down by one place and is otherwise still in the list.
        QCOMPARE(wall.state().at(1).id, QStringLiteral("prayer-1"));
    }

    void prayingKeepsTheCountInBounds_data()
    {
        // `prayed` is the state before the toggle: false joins and adds one, true leaves and takes
        // one away.
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("prayed");
        QTest::addColumn<qint64>("after");
        QTest::newRow("join") << qint64(24) << false << qint64(25);
        QTest::newRow("join has no upper bound") << qint64(99999) << false << qint64(100000);
        QTest::newRow("leave") << qint64(1) << true << qint64(0);
        // 0 - 1 would be -1, so the result is held at 0.
        QTest::newRow("leave never below zero") << qint64(0) << true << qint64(0);
        // 200000 - 1 = 199999 lies above the limit for leaving and comes back as 99999, while the
        // join above passes that limit freely.
        QTest::newRow("leave clamps a huge count") << qint64(200000) << true << qint64(99999);
    }

    void prayingKeepsTheCountInBounds()
    {
        QFETCH(qint64, count);
        QFETCH(bool, prayed);
        QFETCH(qint64, after);
        const CommunityPrayerRequest r{"prayer-7", "p", "a", false, "x", count, {}, prayed};
        // A static call that returns the changed copy, so the rule can be checked without a wall.
        const CommunityPrayerRequest toggled = CommunityPrayerNotifier::toggled(r);
        QCOMPARE(toggled.prayerCount, after);
        QCOMPARE(toggled.isPrayedByMe, !prayed);
    }

    void prayingTogglesOnlyThatRequest()
    {
        CommunityPrayerNotifier wall([] { return QStringLiteral("p"); });
        const QList<CommunityPrayerRequest> before = wall.state();
        // `prayer-2` is the second request, at index 1; its neighbour at index 0 must stay equal
        // in all that the comparison covers.
        wall.prayForRequest(QStringLiteral("prayer-2"));
        QCOMPARE(wall.state().at(1).prayerCount, before.at(1).prayerCount + 1);
        QCOMPARE(wall.state().at(0), before.at(0));
        // A second call takes the prayer back, so the entire list equals the one saved at the
        // start.
        wall.prayForRequest(QStringLiteral("prayer-2"));
        QCOMPARE(wall.state(), before);
    }
};

// The pages as a parishioner meets them: layout, language, entrance, and what a click or a dialog
// leaves behind.
class ParishionerPagesTest : public QObject {
    Q_OBJECT
private slots:
    void dashboardTilesFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("perRow");
        // The tiles get the page's width less 32 pixels: 632 - 32 = 600 still gives four in a row,
        // 631 - 32 = 599 gives two.
        QTest::newRow("wide") << 700 << 4;
        QTest::newRow("600 available") << 632 << 4;
        QTest::newRow("599 available") << 631 << 2;
        QTest::newRow("narrow") << 420 << 2;
    }

    void dashboardTilesFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, perRow);
        Fixture f;
        ParishionerDashboardPage page(f.c);
        page.resize(width, 900);
        page.show();
        // The resize has to reach the layout before the number of tiles is read.
        settleEvents();
        QCOMPARE(page.shownTilesPerRow(), perRow);
    }

    void dashboardSpeaksThreeLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("firstTile");
        QTest::newRow("pl") << "pl" << "Szybkie sprawy parafialne" << "Zamów intencję";
        QTest::newRow("it") << "it" << "Pratiche parrocchiali rapide" << "Richiedi intenzione";
        QTest::newRow("en") << "en" << "Quick Parish Affairs" << "Order Mass Intention";
    }

    void dashboardSpeaksThreeLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, heading);
        QFETCH(QString, firstTile);
        Fixture f;
        QWidget root;
        // Installed on the parent before the page is created as its child, so the page already
        // finds the language while it builds its labels.
        AppLocalizations::install(&root, QLocale(language));
        auto *page = new ParishionerDashboardPage(f.c, &root);
        root.resize(800, 900);
        root.show();
        settleEvents();
        QCOMPARE(page->language(), language);
        // Compares the whole list, so a second heading left over from a rebuild would fail as
        // well.
        QCOMPARE(labelTexts(page, "quickHeading"), QStringList{heading});
        QCOMPARE(labelTexts(page, "tileTitle").value(0), firstTile);
        // The liturgy stays Polish in every language.
        QVERIFY(labelTexts(page, "colourChip").value(0).endsWith(todayLiturgyProvider(f.c).liturgicalColor));
    }

    void dashboardBadgeAndPrayers()
    {
        Fixture f;
        ParishionerDashboardPage page(f.c);
        page.resize(800, 900);
        page.show();
        settleEvents();
        QVERIFY(page.findChildren<QLabel *>("visitedBadge").isEmpty());
        // The dashboard shows two requests, though a new wall holds four.
        QCOMPARE(page.findChildren<QWidget *>("prayerRequest").size(), 2);
        // Another parish under the home parish's name is not "visited" either; another name is.
        activeVisitedParishProvider(f.c).set({"other", "Parafia św. Anny", "", ""});
        settleEvents();
        QVERIFY(page.findChildren<QLabel *>("visitedBadge").isEmpty());
        // The last two values of this parish are empty, so only the separator between them is
        // left.
        QCOMPARE(labelTexts(&page, "visitedPlace"), QStringList{" • "});
        activeVisitedParishProvider(f.c).set({"other", "Parafia Mariacka", "Kraków", "Archidiecezja Krakowska"});
        settleEvents();
        QCOMPARE(page.findChildren<QLabel *>("visitedBadge").size(), 1);
        // Joining from the dashboard changes the shared wall.
        CommunityPrayerNotifier &wall = communityPrayerNotifierProvider(f.c);
        // The count is read from the provider of the same container, so the click has to reach the
        // shared state and not just the label.
        const qint64 before = wall.state().first().prayerCount;
        page.findChildren<QPushButton *>("prayerChip").first()->click();
        settleEvents();
        QCOMPARE(wall.state().first().prayerCount, before + 1);
        // The chip is looked up again after the click, because a rebuild may have put a new button
        // in its place.
        QVERIFY(page.findChildren<QPushButton *>("prayerChip").first()->text().startsWith(QString::number(before + 1)));
    }

    // The blocks enter in turn; a rebuild while they do (another parish viewed) joins the
    // entrance, and every block ends fully drawn where the layout put it.
    void dashboardBlocksEnterInTurn()
    {
        // Switched on before the page exists, as the entrance is expected to be running right
        // after the page is shown.
        widget_kit::forceAnimations(true);
        Fixture f;
        ParishionerDashboardPage page(f.c);
        page.resize(800, 900);
        page.show();
        settleEvents();
        QVERIFY(page.entrance()->isRunning());
        // Changes the parish while the entrance runs; the blocks gathered below are therefore
        // those present after the rebuild.
        activeVisitedParishProvider(f.c).set({"other", "Parafia Mariacka", "Kraków", "Archidiecezja Krakowska"});
        settleEvents();
        QStringList names;
        QList<int> delays, durations;
        QList<qreal> rises, scales;
        QList<QRect> places;
        for (const auto &[block, step] : page.entrance()->blocks()) {
            names << block->objectName();
            delays << step.delayMs;
            durations << step.durationMs;
            rises << step.rise;
            scales << step.scaleFrom;
            // Places are noted in mid-entrance, to be compared once it is over; the effect on each
            // block shows that it is still being drawn in.
            places << block->geometry();
            QVERIFY(block->graphicsEffect());
        }
        QCOMPARE(names, (QStringList{"headerCard", "gospelCard", "massCard", "quickHeading", "quickActions",
                                     "prayerSection", "thoughtCard"}));
        // The last block starts at 280 ms and takes 450 ms, so the entrance ends after about 280 +
        // 450 = 730 ms, well within the wait of 5000 ms below.
        QCOMPARE(delays, (QList<int>{0, 60, 120, 160, 180, 220, 280}));
        QCOMPARE(durations, (QList<int>{400, 450, 450, 400, 450, 450, 450}));
        // The heading and the actions do not rise; of the two, the actions grow from 0.98 instead.
        QCOMPARE(rises, (QList<qreal>{0.04, 0.04, 0.04, 0.0, 0.0, 0.04, 0.04}));
        QCOMPARE(scales, (QList<qreal>{1.0, 1.0, 1.0, 1.0, 0.98, 1.0, 1.0}));
        // The badge proves that the rebuild did happen during the entrance.
        QCOMPARE(page.findChildren<QLabel *>("visitedBadge").size(), 1);

        QTRY_VERIFY_WITH_TIMEOUT(!page.entrance()->isRunning(), 5000);
        // Places are matched by position, so this relies on blocks() keeping its order between the
        // two loops.
        int i = 0;
        for (const auto &[block, step] : page.entrance()->blocks()) {
            QVERIFY(!block->graphicsEffect());
            QCOMPARE(block->geometry(), places.value(i++));
        }
        widget_kit::forceAnimations(std::nullopt);
    }

    // The page names its cards; they keep the kit's edge and fill all the same.
    void dashboardCardsKeepTheirLook()
    {
        // Without animation the card is fully drawn at once, so the picture below does not catch
        // it half faded.
        widget_kit::forceAnimations(false);
        Fixture f;
        ParishionerDashboardPage page(f.c);
        page.resize(800, 900);
        page.show();
        settleEvents();
        auto *card = page.findChild<QWidget *>("massCard");
        QVERIFY(card);
        const QImage face = card->grab().toImage();
        // Adds up the differences of the three channels: 7 in each gives 21 and counts as near, 8
        // in each gives 24 and does not.
        auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24;
        };
        // Both points lie at half height, away from the corners: the first column is the edge, the
        // ninth already the fill.
        const QColor edge = face.pixelColor(0, face.height() / 2), fill = face.pixelColor(8, face.height() / 2);
        QVERIFY2(near(fill, lightTheme().colors.card), qPrintable(fill.name()));
        // The hairline edge differs from the fill.
        QVERIFY2(!near(edge, fill), qPrintable(edge.name()));
        widget_kit::forceAnimations(std::nullopt);
    }

    void orderingRecordsTheBookedIntention()
    {
        Fixture f;
        ParishionerIntentionsAndSacramentsPage page(f.c);
        page.show();
        // The first order is cancelled, to show that it leaves no entry; the second, on the same
        // page, is booked.
        f.dialogs->booked.reset();
        auto cancelled = page.orderMass();
        QTRY_VERIFY(cancelled.isFinished());
        settleEvents();
        QVERIFY(page.history().isEmpty()); // cancelled
        f.dialogs->booked = QStringLiteral("Za śp. Jana");
        auto done = page.orderMass();
        QTRY_VERIFY(done.isFinished());
        settleEvents();
        // The time is the one the page handed to the form, not something the form chose.
        QCOMPARE(f.dialogs->lastTime, QStringLiteral("18:00"));
        QCOMPARE(page.history().size(), 1);
        QCOMPARE(page.history().first().value("intentionText").toString(), QStringLiteral("Za śp. Jana"));
        // A booked intention is not yet confirmed, which is why one pending badge appears.
        QCOMPARE(page.history().first().value("isConfirmed").toBool(), false);
        QCOMPARE(page.findChildren<QLabel *>("pendingBadge").size(), 1);
    }

    void certificateRequestIsHeldHereOnly()
    {
        Fixture f;
        ParishionerIntentionsAndSacramentsPage page(f.c);
        page.resize(700, 800);
        page.show();
        settleEvents();
        QCOMPARE(labelTexts(&page, "requestsHeading"), QStringList{"Złożone wnioski (0)"});
        // The call returns while the dialog is still open; its future finishes once the dialog has
        // been submitted.
        auto opening = page.openRequestDialog();
        CertificateRequestDialog *dialog = nullptr;
        // The assignment is repeated until the dialog appears, so `dialog` is set when the wait
        // ends.
        QTRY_VERIFY((dialog = shownDialog<CertificateRequestDialog>()) != nullptr);
        dialog->nameField()->setText(QStringLiteral("   "));
        dialog->submitButton()->click();
        settleEvents();
        QVERIFY(shownDialog<CertificateRequestDialog>()); // blank name: stays open
        // The same dialog is filled in again, which works because the refused submit left it open.
        dialog->nameField()->setText(QStringLiteral("  Maria Nowak "));
        dialog->submitButton()->click();
        QTRY_VERIFY(opening.isFinished());
        settleEvents();
        QCOMPARE(page.requests().size(), 1);
        // The test never picks a type, so this is the one the dialog offers at first.
        QCOMPARE(page.requests().first().value("type").toString(),
                 QStringLiteral("Zaświadczenie dla rodzica chrzestnego"));
        // The name is stored without the spaces typed around it.
        QCOMPARE(page.requests().first().value("candidateName").toString(), QStringLiteral("Maria Nowak"));
        QCOMPARE(labelTexts(&page, "requestsHeading"), QStringList{"Złożone wnioski (1)"});
        // The notice says where the request is, not that the office will act.
        QCOMPARE(ParishionerIntentionsAndSacramentsPage::requestNotice(),
                 QStringLiteral("Wniosek zapisano tylko na tym ekranie – nie został wysłany do kancelarii."));
    }

    void addDialogRefusesBlankText()
    {
        Fixture f;
        CommunityPrayerWallPage page(f.c);
        page.show();
        auto opening = page.openAddDialog();
        PrayerRequestDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog<PrayerRequestDialog>()) != nullptr);
        // Spaces alone count as no text, as on the wall itself, and the dialog stays open for
        // another try.
        dialog->contentField()->setPlainText(QStringLiteral("   "));
        dialog->addButton()->click();
        settleEvents();
        QVERIFY(shownDialog<PrayerRequestDialog>());
        // The box is ticked and a name is typed as well, to show that the anonymous choice wins.
        dialog->anonymousBox()->setChecked(true);
        dialog->nameField()->setText(QStringLiteral("Ala"));
        dialog->contentField()->setPlainText(QStringLiteral("O pokój"));
        dialog->addButton()->click();
        QTRY_VERIFY(opening.isFinished());
        settleEvents();
        const CommunityPrayerRequest &r = communityPrayerNotifierProvider(f.c).state().first();
        QCOMPARE(r.authorName, QStringLiteral("Anonimowo"));
        // The four requests of a new wall plus this one make five; the refused try added nothing.
        QCOMPARE(labelTexts(&page, "requestsHeading"), QStringList{"Aktualne intencje parafian (5)"});
    }
};

// Both classes carry Q_OBJECT in a source file, so the .moc include after these lines is needed
// for their meta-object code.
SORVIA_TEST(ParishionerDomainTest)
SORVIA_TEST(ParishionerPagesTest)
#include "test_parishioner_pages.moc"
