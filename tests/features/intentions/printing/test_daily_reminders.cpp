/*
 * Checks the batch dialog that lists one day's intentions and prepares a reminder text for each.
 * The first test seeds a day with edge cases, compares the list, then copies and sends reminders
 * by their index in that list, so the seeded times decide which reminder is used. The clipboard
 * and the registered UrlLauncher are shared by the whole process; the launcher is swapped for one
 * call and put back.
 */
#include "base/platform/platform_facilities.h"
#include "base/platform/url_launcher.h"
#include "features/intentions/presentation/dialogs/daily_reminders_batch_dialog.h"
#include "../presentation/intention_parish.h"
#include "support/registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

using namespace intentions;

namespace {
// Notes each link it is asked about and refuses it, which forces the dialog onto its clipboard
// path.
struct RefusingLauncher : UrlLauncher {
    QList<QUrl> asked;
    bool canLaunch(const QUrl &url) override
    {
        asked << url;
        return false;
    }
    bool launch(const QUrl &) override { return false; }
};
} // namespace

class TestDailyReminders : public QObject {
    Q_OBJECT
private slots:
    void listsTheDayInTextOrderOfTimes()
    {
        IntentionParish p;
        const QDate day(2026, 10, 24); // the evening before the autumn clock change
        p.add(p.intention(QStringLiteral("late"), day, QStringLiteral("18:00"), QStringLiteral("Wieczorna")));
        p.add(p.intention(QStringLiteral("early"), day, QStringLiteral("07:00"), QStringLiteral("Poranna")));
        // Times are ordered as text, not as clock times: "7:30" without its zero sorts after
        // "20:00" because '7' is greater than '2'. It therefore comes last in the expected list.
        p.add(p.intention(QStringLiteral("odd"), day, QStringLiteral("7:30"), QStringLiteral("Bez zera")));
        // An intention with no hour sorts first and is shown with a dash.
        Intention noTime = p.intention(QStringLiteral("none"), day, QString(), QStringLiteral("Bez godziny"));
        noTime.orderedBy.clear();
        p.add(noTime);
        Intention lastSecond = p.intention(QStringLiteral("edge"), day, QStringLiteral("20:00"), QStringLiteral("Na koniec dnia"));
        // The last second of the day still belongs to it, while the row dated the next day must
        // not appear.
        lastSecond.intentionDate = QDateTime(day, QTime(23, 59, 59));
        p.add(lastSecond);
        p.add(p.intention(QStringLiteral("next"), day.addDays(1), QStringLiteral("06:00"), QStringLiteral("Następny dzień")));
        p.add(p.intention(QStringLiteral("gone"), day, QStringLiteral("09:00"), QStringLiteral("Usunięta")));
        awaitFuture(intentionRepositoryProvider(p.c)->deleteIntention(QStringLiteral("gone")));
        // The second parish gets its own row first, so the foreign intention refers to a parish
        // that exists and is left out only for belonging elsewhere.
        p.insertRow(QStringLiteral("parishes"), {{"id", "other"}, {"name", "Inna"}, {"city", "X"}, {"postal_code", "00-000"}});
        Intention foreign = p.intention(QStringLiteral("foreign"), day, QStringLiteral("10:00"), QStringLiteral("Obca parafia"));
        foreign.parishId = QStringLiteral("other");
        p.add(foreign);

        DailyRemindersBatchDialog d(p.c, QDateTime(day, QTime(21, 30)));
        QVERIFY(QTest::qWaitFor([&] { return !d.items().isEmpty(); }, 10000));
        QCOMPARE(d.dayLabel()->text(), QStringLiteral("sobota, 24 października 2026"));
        QStringList ids;
        for (const Intention &i : d.items())
            ids << i.id;
        QCOMPARE(ids, (QStringList{"none", "early", "late", "edge", "odd"}));
        const QStringList shown = d.shownTexts();
        QCOMPARE(shown.first(), QStringLiteral("—|Bez godziny|Zamawiający: Parafianin"));
        QCOMPARE(shown[1], QStringLiteral("07:00|Poranna|Zamawiający: Rodzina"));

        awaitFuture(d.copyReminder(0));
        // Index 0 is the intention with a cleared orderer. The list shows "Parafianin" in its
        // place, but this message uses the raw value and ends after the colon.
        QCOMPARE(d.lastMessage(), QStringLiteral("Skopiowano SMS dla: "));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("\"Bez godziny\".")));

        // No SMS program: the text goes to the clipboard; the link has no recipient.
        auto launcher = std::make_shared<RefusingLauncher>();
        // The earlier launcher is kept and put back before the assertions, because a failing
        // QCOMPARE returns from the test at once and would skip the restore.
        auto previous = PlatformFacilities::instance().get<UrlLauncher>();
        PlatformFacilities::instance().registerFacility<UrlLauncher>(launcher);
        // Emptied so that the text of the previous copy cannot satisfy the check below.
        QGuiApplication::clipboard()->clear();
        awaitFuture(d.sendReminder(1));
        if (previous)
            PlatformFacilities::instance().registerFacility<UrlLauncher>(previous);
        QCOMPARE(launcher->asked.size(), 1);
        QCOMPARE(launcher->asked.first().path(), QString());
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("o godz. 07:00")));
        QCOMPARE(d.lastMessage(), QStringLiteral("Skopiowano treść SMS do schowka."));

        // The 26th has no intentions, since the row seeded for the next day falls on the 25th. The
        // notice takes the place of the list.
        awaitFuture(d.selectDay(day.addDays(2)));
        QCOMPARE(d.shownTexts(), QStringList{QStringLiteral("Brak intencji mszalnych na wybrany dzień.")});
    }

    void withoutAParishSaysSo()
    {
        // This fixture adds no parish, so the dialog has nothing to list for and shows the notice;
        // the day is still taken from the given moment.
        SetupFixture f;
        DailyRemindersBatchDialog d(f.c, QDateTime::currentDateTime().addSecs(24 * 3600));
        QCOMPARE(d.selectedDay(), QDate::currentDate().addDays(1));
        QCOMPARE(d.shownTexts(), QStringList{QStringLiteral("Brak konfiguracji parafii.")});
    }
};

SORVIA_TEST(TestDailyReminders)
#include "test_daily_reminders.moc"
