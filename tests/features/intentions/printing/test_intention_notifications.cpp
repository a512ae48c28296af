/*
 * Checks the messages about a booked intention, first as plain texts from the service, then
 * through the dialog that sends them by SMS, messenger, mail program or cloud mail. The text tests
 * pass an Intention and a parish straight to static generators; the dialog tests read the parish
 * from the fixture and watch what leaves the dialog. Links end in a recording launcher, cloud mail
 * in a local HTTP server, receipts in the PDF notifier. The launcher registry and clipboard are
 * shared by the process, so tests restore or clear them.
 */
#include "base/platform/platform_facilities.h"
#include "base/platform/url_launcher.h"
#include "core/services/listmonk_service.h"
#include "features/intentions/data/datasources/gregorian_series_scheduler.h"
#include "features/intentions/presentation/dialogs/intention_notification_dialog.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "support/pdf_tools.h"
#include "features/intentions/presentation/services/intention_notification_service.h"
#include "../presentation/intention_parish.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QUrlQuery>

using namespace intentions;

namespace {

// Keeps every link it is asked to open; answers "can open" as told.
struct RecordingLauncher : UrlLauncher {
    bool openable = true;
    QList<QUrl> opened;
    bool canLaunch(const QUrl &) override { return openable; }
    // Records a link only when it is really opened; questions through canLaunch() leave no trace,
    // so the list counts launches alone.
    bool launch(const QUrl &url) override
    {
        if (!openable)
            return false;
        opened << url;
        return true;
    }
};

// Installs the recording launcher for the lifetime of the object. The member "previous" is
// initialised before the constructor body registers the new launcher, so it holds the earlier one.
// The destructor also runs when a failed check leaves the test early.
struct LauncherScope {
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::shared_ptr<UrlLauncher> previous = PlatformFacilities::instance().get<UrlLauncher>();
    LauncherScope() { PlatformFacilities::instance().registerFacility<UrlLauncher>(launcher); }
    ~LauncherScope()
    {
        if (previous)
            PlatformFacilities::instance().registerFacility<UrlLauncher>(previous);
    }
};

// The base intention for the text cases: not marked as paid, with an hour and an amount, and with
// blanks around the description so that trimming shows in the texts.
Intention sample()
{
    Intention i;
    i.id = QStringLiteral("9f3ab2c1-aaaa-4bbb-8ccc-000000000000");
    i.intentionDate = QDateTime(QDate(2026, 12, 19), QTime(0, 0)); // a Saturday
    i.time = QStringLiteral("18:00");
    i.description = QStringLiteral("  Za śp. Jana  ");
    i.orderedBy = QStringLiteral("Rodzina Nowaków");
    i.amount = 50;
    return i;
}

// No web address is set, and one of the cases relies on that to check that its line is left out.
ParishConfiguration parish()
{
    ParishConfiguration p;
    p.id = QStringLiteral("p1");
    p.name = QStringLiteral("Parafia św. Anny");
    p.addressStreet = QStringLiteral("ul. Długa 1");
    p.addressCity = QStringLiteral("Kraków");
    p.addressPostalCode = QStringLiteral("30-001");
    p.phoneNumber = QStringLiteral("12 345 67 89");
    p.email = QStringLiteral("kancelaria@anna.pl");
    return p;
}

} // namespace

class TestIntentionNotifications : public QObject {
    Q_OBJECT
private slots:
    // Each row names an intention, a parish, the kind of text and a fragment. "present" tells
    // whether the fragment must occur or must be missing. The variants below change one or two
    // fields of the base values, so a failing row points to the field at fault.
    void texts_data()
    {
        QTest::addColumn<Intention>("intention");
        QTest::addColumn<ParishConfiguration>("parish");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("present");
        Intention noTime = sample();
        noTime.time.reset();
        // With an amount of zero the e-mail drops the sum and prints a status line, whose wording
        // depends on whether the intention is marked as paid.
        Intention paidZero = sample();
        paidZero.amount = 0;
        paidZero.isPaid = true;
        Intention unpaidZero = paidZero;
        unpaidZero.isPaid = false;
        Intention blankOrderer = sample();
        blankOrderer.orderedBy = QStringLiteral("   ");
        ParishConfiguration unnamed = parish();
        unnamed.name.clear();
        ParishConfiguration noCity = parish();
        noCity.addressCity.reset();
        QTest::newRow("time in e-mail") << sample() << parish() << "email" << "• Termin: sobota, 19 grudnia 2026 (godz. 18:00)\n" << true;
        QTest::newRow("no time in e-mail") << noTime << parish() << "email" << "(Godzina do potwierdzenia)\n" << true;
        // Without an hour the part "o godz. 18:00" is left out, but the blanks on both sides of it
        // stay, hence two blanks before "w".
        QTest::newRow("no time in sms") << noTime << parish() << "sms" << "19 grudnia 2026  w Parafia św. Anny" << true;
        QTest::newRow("no time in messenger") << noTime << parish() << "messenger" << "2026*  w *Parafia" << true;
        QTest::newRow("amount unpaid") << sample() << parish() << "email"
                                       << "• Kwota stypendium: 50.00 PLN (DO UREGULOWANIA W KANCELARII/ZAKRYSTII)\n" << true;
        QTest::newRow("zero paid") << paidZero << parish() << "email" << "• Status stypendium: Złożona ofiara\n" << true;
        QTest::newRow("zero unpaid") << unpaidZero << parish() << "email" << "• Status stypendium: Dobrowolna ofiara\n" << true;
        QTest::newRow("blank orderer") << blankOrderer << parish() << "email" << "• Zamawiający: Parafianin\n" << true;
        // The number is the first eight characters of the id in upper case: 9f3ab2c1 becomes
        // 9F3AB2C1.
        QTest::newRow("number") << sample() << parish() << "email" << "• Numer ewidencyjny: 9F3AB2C1\n" << true;
        QTest::newRow("no web site line") << sample() << parish() << "email" << "Strona WWW" << false;
        // An empty parish name is replaced by a general word, in the form the sentence needs:
        // "Parafia" here, "Parafii" in the two shorter messages.
        QTest::newRow("empty name in e-mail") << sample() << unnamed << "email" << "Duszpasterze Parafia\n" << true;
        QTest::newRow("empty name in sms") << sample() << unnamed << "sms" << " w Parafii zostanie" << true;
        QTest::newRow("empty name in messenger") << sample() << unnamed << "messenger" << " w *Parafii* zostanie" << true;
        QTest::newRow("place") << sample() << parish() << "messenger" << "📍 *Miejsce:* ul. Długa 1, 30-001 Kraków\n\nSerdecznie" << true;
        // The place line needs the city; without it street and postal code are dropped as well,
        // and an additional empty line remains before the closing.
        QTest::newRow("no city") << sample() << noCity << "messenger" << "_Za śp. Jana_\n\n\nSerdecznie" << true;
        QTest::newRow("contact") << sample() << parish() << "messenger" << "📞 Kontakt do kancelarii: 12 345 67 89\n" << true;
    }
    void texts()
    {
        QFETCH(Intention, intention);
        QFETCH(ParishConfiguration, parish);
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QFETCH(bool, present);
        // The e-mail generator returns a pair, body first and subject second; the other two return
        // the text itself.
        const QString text = kind == "email" ? IntentionNotificationService::generateBookingConfirmationEmail(intention, parish).first
                             : kind == "sms" ? IntentionNotificationService::generateReminderSms(intention, parish)
                                             : IntentionNotificationService::generateWhatsAppMessage(intention, parish);
        // Comparing the search result with "present" lets one check serve both the required and
        // the forbidden fragments.
        QVERIFY2(text.contains(expected) == present, qPrintable(text));
    }

    void wholeSmsAndSubject()
    {
        // The whole text is compared once here, to catch changes between the fragments tested
        // above. The description appears without its surrounding blanks.
        QCOMPARE(IntentionNotificationService::generateReminderSms(sample(), parish()),
                 QStringLiteral("Szczęść Boże! Przypominamy, że w sobota, 19 grudnia 2026 o godz. 18:00 w Parafia św. Anny zostanie "
                                "odprawiona Msza Święta w zamówionej intencji:\n\"Za śp. Jana\".\nSerdecznie zapraszamy do wspólnej "
                                "modlitwy i uczestnictwa w Eucharystii."));
        QCOMPARE(IntentionNotificationService::generateBookingConfirmationEmail(sample(), parish()).second,
                 QStringLiteral("Potwierdzenie przyjęcia intencji mszalnej – Parafia św. Anny (19.12.2026)"));
    }

    void linksGoThroughTheLauncher()
    {
        IntentionParish p;
        // The launcher is replaced before the dialog is built and stays in place until the test
        // ends.
        LauncherScope scope;
        IntentionNotificationDialog d(p.c, sample());
        d.phoneField()->setText(QStringLiteral(" +48 600-100 200 "));
        awaitFuture(d.sendSms());
        awaitFuture(d.sendWhatsApp());
        awaitFuture(d.openMailProgram());
        QCOMPARE(scope.launcher->opened.size(), 3);
        const QUrl sms = scope.launcher->opened[0];
        QCOMPARE(sms.scheme(), QStringLiteral("sms"));
        // Blanks and the hyphen are removed from the number. The SMS link keeps the plus sign,
        // while the messenger link below has digits alone.
        QCOMPARE(sms.path(), QStringLiteral("+48600100200"));
        // The link carries the body percent-encoded; full decoding brings back line breaks and
        // Polish letters, so it can be compared with the preview.
        QCOMPARE(QUrlQuery(sms).queryItemValue("body", QUrl::FullyDecoded), d.reminderPreview());
        const QUrl chat = scope.launcher->opened[1];
        QVERIFY(chat.toString().startsWith(QStringLiteral("https://wa.me/48600100200?text=")));
        QVERIFY(QUrlQuery(chat).queryItemValue("text", QUrl::FullyDecoded).startsWith(QStringLiteral("🕊️ *Przypomnienie")));
        const QUrl mail = scope.launcher->opened[2];
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.path(), QString()); // no address typed: no recipient
        QCOMPARE(QUrlQuery(mail).queryItemValue("body", QUrl::FullyDecoded), d.emailPreview());
        // When a link opens, the dialog adds no message of its own.
        QCOMPARE(d.lastMessage(), QString());
    }

    void smsFallsBackToTheClipboard()
    {
        IntentionParish p;
        LauncherScope scope;
        scope.launcher->openable = false;
        IntentionNotificationDialog d(p.c, sample());
        // Cleared first, so the text found afterwards can only come from this fallback.
        QGuiApplication::clipboard()->clear();
        awaitFuture(d.sendSms());
        QCOMPARE(QGuiApplication::clipboard()->text(), d.reminderPreview());
        QCOMPARE(d.lastMessage(), QStringLiteral("Skopiowano SMS do schowka (brak domyślnej aplikacji SMS)."));
        // E-mail and messenger say nothing when nothing opens.
        QGuiApplication::clipboard()->clear();
        d.phoneField()->setText(QStringLiteral("600"));
        // The earlier message is remembered, because silence here means that it stays unchanged,
        // not that it is empty.
        QString before = d.lastMessage();
        awaitFuture(d.sendWhatsApp());
        awaitFuture(d.openMailProgram());
        QCOMPARE(d.lastMessage(), before);
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    }

    // The rows give whether the service is configured, the server's status, whether the dialog
    // closes and how the message begins. The two failing cases list only the beginning, since the
    // reason that follows may differ.
    void cloudMail_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("message");
        QTest::newRow("accepted") << true << 200 << true
                                  << "Potwierdzenie intencji zostało pomyślnie wysłane przez Chmurę Sorvia na adres jan@example.pl.";
        QTest::newRow("refused") << true << 500 << false << "Nie udało się wysłać potwierdzenia przez Chmurę Sorvia: ";
        QTest::newRow("not configured") << false << 200 << false << "Nie udało się wysłać potwierdzenia przez Chmurę Sorvia: ";
    }
    void cloudMail()
    {
        QFETCH(bool, configured);
        QFETCH(int, status);
        QFETCH(bool, closed);
        QFETCH(QString, message);
        IntentionParish p;
        FakeHttpServer mail;
        QVERIFY(mail.listen());
        mail.respond("POST", "/tx", status, status == 200 ? R"({"data":true})" : R"({"message":"błąd serwera"})");
        ListmonkConfig config;
        // Without this block the configuration keeps its defaults, and the dialog must report a
        // failure without sending any request.
        if (configured) {
            config.baseUrl = mail.baseUrl();
            config.username = QStringLiteral("api");
            config.password = QStringLiteral("secret");
        }
        // The service is replaced before the dialog is created, so its requests go to the local
        // server.
        p.c.overrideWithValue<ListmonkService>(listmonkServiceProvider, std::make_shared<ListmonkService>(config));
        IntentionNotificationDialog d(p.c, sample());
        // A blank address is refused before the network is touched, which the empty request list
        // confirms.
        d.emailField()->setText(QStringLiteral("  "));
        awaitFuture(d.sendThroughCloud());
        QCOMPARE(d.lastMessage(), QStringLiteral("Podaj adres e-mail zamawiającego."));
        QVERIFY(mail.requests.isEmpty());
        // The blanks around the address must be gone both in the message and in the request body.
        d.emailField()->setText(QStringLiteral(" jan@example.pl "));
        awaitFuture(d.sendThroughCloud(), 20000);
        QVERIFY2(d.lastMessage().startsWith(message), qPrintable(d.lastMessage()));
        QCOMPARE(d.wasClosed(), closed);
        // Counts the requests for this path: one when configured, even if the server answers 500,
        // and none otherwise.
        QCOMPARE(mail.requestsTo("/tx").size(), configured ? 1 : 0);
        if (configured) {
            const QJsonObject sent = QJsonDocument::fromJson(mail.requestsTo("/tx").first().body).object();
            QCOMPARE(sent.value("subscriber_email").toString(), QStringLiteral("jan@example.pl"));
            QVERIFY(sent.value("data").toObject().value("html").toString().contains(QStringLiteral("SZCZEGÓŁY INTENCJI MSZALNEJ:")));
        }
    }

    // One Mass of a Gregorian series of 3 000 zł: the confirmation and the receipt state the
    // 3 000 zł taken for the 30 Masses, a single intention its own offering.
    void aSeriesMassStatesTheSeriesOffering()
    {
        IntentionParish p;
        QList<GregorianDayEntry> days;
        // Days are numbered from 1 and run from 1 to 30 December, all at 18:00.
        for (int i = 0; i < 30; ++i)
            days << GregorianDayEntry{i + 1, QDateTime(QDate(2026, 12, 1).addDays(i), QTime(0, 0)), QStringLiteral("18:00")};
        GregorianSeriesScheduler scheduler(p.database());
        // The total of 3000 is split over the 30 entries, so a stored Mass carries 100. value(4)
        // gives an empty id if the list is too short, and the check below then fails instead of
        // the test crashing.
        const QStringList ids = awaitFuture(scheduler.saveGregorianSeries(QStringLiteral("Jan Kowal"), true, {}, QStringLiteral("Ewa Kowal"),
                                                                          p.id, 3000, days, QStringLiteral("GREG-T")));
        const auto stored = awaitFuture(intentionRepositoryProvider(p.c)->getIntention(ids.value(4)));
        // The result is wrapped twice: the lookup can fail, or succeed without finding a row. Both
        // layers are checked before it is unwrapped.
        QVERIFY(stored && stored->has_value());
        QCOMPARE((*stored)->amount, 100.0);

        IntentionNotificationDialog d(p.c, **stored);
        // The series total is read after the dialog is built, so the preview is compared only when
        // that reading has finished.
        awaitFuture(d.seriesRead());
        // The confirmation names the 3000 for all 30 Masses, not the 100 stored on this row.
        QVERIFY2(d.emailPreview().contains(QStringLiteral("• Kwota stypendium za 30 Mszy: 3000.00 PLN (OPŁACONA)\n")),
                 qPrintable(d.emailPreview()));
        awaitFuture(d.previewReceipt(), 20000);
        // The receipt is left with the PDF notifier and not returned by the call, so its bytes are
        // taken from there.
        const auto &bytes = pdfGeneratorNotifierProvider(p.c).state().pdfBytes;
        QVERIFY(bytes);
        const QString receipt = pdf_tools::withoutSpaces(pdf_tools::text(*bytes));
        QVERIFY2(receipt.contains(QStringLiteral("Stypendiumza30Mszy:3000.00PLN(Opłacone)")), qPrintable(receipt));

        Intention single = sample();
        // The sample has no parish or timestamps; they are filled in before it is stored as a row
        // of its own.
        single.parishId = p.id;
        single.createdAt = QDateTime::currentDateTime();
        single.updatedAt = single.createdAt;
        p.add(single);
        IntentionNotificationDialog one(p.c, single);
        awaitFuture(one.seriesRead());
        // An intention outside a series keeps the wording without a number of Masses and states
        // its own 50.
        QVERIFY2(one.emailPreview().contains(QStringLiteral("• Kwota stypendium: 50.00 PLN (DO UREGULOWANIA")), qPrintable(one.emailPreview()));
    }

    void withoutAParishOnlySaysSo()
    {
        SetupFixture f;
        IntentionNotificationDialog d(f.c, sample());
        QVERIFY(!d.hasParish());
        // The dialog is never shown, so isVisible() would be false for all its children.
        // isVisibleTo() tells whether a child would appear once the dialog is shown.
        QVERIFY(!d.tabs()->isVisibleTo(&d));
        bool shown = false;
        // The notice is looked up by its text among all labels, and it has to be one the user
        // would see.
        for (QLabel *l : d.findChildren<QLabel *>())
            shown = shown || (l->text() == QStringLiteral("Brak konfiguracji parafii.") && l->isVisibleTo(&d));
        QVERIFY(shown);
    }
};

SORVIA_TEST(TestIntentionNotifications)
#include "test_intention_notifications.moc"
