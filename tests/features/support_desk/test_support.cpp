/*
 * Drives the support ticket feature against an in-memory datasource, from reading a stored row up
 * to the page and dialogs that send one. Conversions such as status reading, the snapshot text and
 * the email pattern are called directly. The sending and screen tests build a Fixture, act through
 * a notifier or a widget, and then look at what reached FakeTickets. Sending is asynchronous, so
 * those tests run the event loop before they look. The platform facilities are shared by the whole
 * process, so they are emptied after each screen test.
 */
#include "base/error/exceptions.h"
#include "base/platform/platform_facilities.h"
#include "base/platform/url_launcher.h"
#include "core/providers/session_state.h"
#include "features/support/data/support_ticket_repository.h"
#include "features/support/domain/support_contact.h"
#include "features/support/domain/support_ticket.h"
#include "features/support/presentation/help_and_support_page.h"
#include "features/support/presentation/support_contact_dialog.h"
#include "features/support/presentation/support_ticket_notifiers.h"
#include "features/sync/presentation/providers/app_health_provider.h"
#include "support/registry.h"
#include "support/settle_events.h"
#include "support/shown_dialog.h"
#include "support/ui_kit_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace support;

namespace {

// The backend as the tests script it: what was stored, and a refusal when asked for.
class FakeTickets : public SupportTicketRemoteDatasource {
public:
    // Accepted tickets in the order of the calls; a refused one is not added.
    QList<SupportTicket> stored;
    // Returned whatever the arguments are. It is separate from `stored`, so a ticket that was just
    // created does not turn up in the list by itself.
    QList<SupportTicket> listed;
    // While set, each create call fails with this text as the exception's message. It stays set
    // until a test clears it, and the other calls ignore it.
    std::optional<QString> refuse;
    QFuture<void> createSupportTicket(SupportTicket ticket) override
    {
        // The refusal travels inside the future instead of being thrown from the call, so it
        // reaches the sender the way an asynchronous failure does.
        if (refuse)
            return QtFuture::makeExceptionalFuture(std::make_exception_ptr(ServerException(*refuse)));
        stored << ticket;
        return QtFuture::makeReadyFuture();
    }
    QFuture<QList<SupportTicket>> listSupportTickets(std::optional<QString>, QString) override
    {
        return QtFuture::makeReadyFuture(listed);
    }
    QFuture<void> updateSupportTicketStatus(SupportTicket, TicketStatus) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> deleteSupportTicket(QString) override { return QtFuture::makeReadyFuture(); }
};

// Declare it before any page or dialog that takes `c`: locals are destroyed in reverse order, so
// the widget goes while its container still lives. The test shares `tickets` with the container
// and can script or inspect it at any time.
struct Fixture {
    ProviderContainer c;
    std::shared_ptr<FakeTickets> tickets = std::make_shared<FakeTickets>();
    explicit Fixture(const User &user = {"u-1", "ks.jan@parafia.example"})
    {
        // The override goes in before the sign-in and before any notifier is read, so whatever
        // they build already gets the fake.
        c.overrideWithValue<SupportTicketRemoteDatasource>(supportTicketRemoteDatasourceProvider, tickets);
        sessionStateProvider(c).setAuth(AuthState::signedIn(user));
    }
};

SupportTicket ticket(const QString &category, const QString &subject, const QDateTime &at)
{
    SupportTicket t;
    t.userId = "u-1";
    t.category = category;
    t.subject = subject;
    t.createdAt = at;
    return t;
}

// The address is noted before the answer is given, so a launch that reports failure still leaves
// its link in `opened`. `canLaunch` stays true, which puts the failure in `launch` itself.
struct RecordingLauncher : UrlLauncher {
    QList<QUrl> opened;
    bool answer = true;
    bool canLaunch(const QUrl &) override { return true; }
    bool launch(const QUrl &url) override
    {
        opened << url;
        return answer;
    }
};

} // namespace

// Values, texts and the notifier, with no widget built.
class SupportTicketTest : public QObject {
    Q_OBJECT
private slots:
    // Reading ignores case and takes the label, its underscore form and the enum's own name. An
    // unknown or empty text is no error: it reads as `nowy`. The statuses travel as int, which
    // QTest can store in a column and print when a row fails.
    void statusReading_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("status");
        QTest::newRow("label") << "w trakcie" << int(TicketStatus::wTrakcie);
        QTest::newRow("upper case") << "W TRAKCIE" << int(TicketStatus::wTrakcie);
        QTest::newRow("underscore") << "w_trakcie" << int(TicketStatus::wTrakcie);
        QTest::newRow("value name") << "wTrakcie" << int(TicketStatus::wTrakcie);
        QTest::newRow("closed") << "ZAMKNIĘTY" << int(TicketStatus::zamkniety);
        QTest::newRow("closed, no accent") << "Zamkniety" << int(TicketStatus::zamkniety);
        QTest::newRow("new") << "nowy" << int(TicketStatus::nowy);
        QTest::newRow("other word") << "archiwum" << int(TicketStatus::nowy);
        QTest::newRow("empty") << "" << int(TicketStatus::nowy);
    }

    void statusReading()
    {
        QFETCH(QString, stored);
        QFETCH(int, status);
        QCOMPARE(int(ticketStatusFrom(stored)), status);
        // The row reader has to follow the same rule. The map holds nothing but the status, so
        // this also needs `fromMap` to cope with the other keys being absent.
        QCOMPARE(int(SupportTicket::fromMap({{"status", stored}}).status), status);
    }

    void rowRoundTrip()
    {
        // The milliseconds are not zero on purpose: a writer that dropped them would break both
        // the text compared below and the equality after reading back.
        SupportTicket t = ticket("Zgłoś błąd", "Temat", QDateTime(QDate(2025, 4, 1), QTime(10, 5, 6, 789)));
        t.userEmail = "";
        t.status = TicketStatus::zamkniety;
        const db::JsonObject row = t.toMap();
        // The comparison includes the order of the keys. Name and parish are unset but keep their
        // keys, with null as the value, while an unset id has no key at all.
        QCOMPARE(row.keys(), (QStringList{"user_id", "user_email", "user_name", "parish_id", "category", "subject",
                                          "message", "status", "created_at"}));
        QVERIFY(row.value("user_name").isNull());
        QVERIFY(row.value("parish_id").isNull());
        QCOMPARE(row.value("status").toString(), QStringLiteral("zamknięty"));
        // Local time is written without a zone suffix, so the reader must take such a text as
        // local time for the round trip to give an equal ticket.
        QCOMPARE(row.value("created_at").toString(), QStringLiteral("2025-04-01T10:05:06.789"));
        SupportTicket back = SupportTicket::fromMap(row.toQJsonObject());
        QCOMPARE(back, t);
        // The id goes first when there is one; the parish takes no part in equality.
        t.id = "t-1";
        QCOMPARE(t.toMap().keys().first(), QStringLiteral("id"));
        SupportTicket elsewhere = t;
        elsewhere.parishId = "p-9";
        QCOMPARE(elsewhere, t);
    }

    // A text that is no date and a missing key both give the current time, so `createdAt` is
    // filled even for a damaged row.
    void unreadableTimeIsNow()
    {
        // One second of slack keeps a rounded or truncated clock reading from failing the
        // comparison.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(SupportTicket::fromMap({{"created_at", "wczoraj"}}).createdAt >= before);
        QVERIFY(SupportTicket::fromMap({}).createdAt >= before);
        // A text ending in Z names an instant in UTC. In a zone two hours ahead it is 10:00 local
        // time; taken as 08:00 local time it would be two hours early and fail here.
        QCOMPARE(SupportTicket::fromMap({{"created_at", "2025-04-01T08:00:00Z"}}).createdAt,
                 QDateTime(QDate(2025, 4, 1), QTime(8, 0), Qt::UTC).toLocalTime());
    }

    void sendingStampsTheAccount()
    {
        Fixture f(User{"u-2", ""});
        SupportTicketNotifier &sender = supportTicketNotifierProvider(f.c);
        QList<int> kinds;
        // Connected before the call, since the loading state may be announced while `createTicket`
        // is still running. The list must then hold exactly one loading and one success.
        connect(&sender, &SupportTicketNotifier::stateChanged, this, [&] { kinds << int(sender.state().kind); });
        auto sending = sender.createTicket("Inne", " Temat ", "Treść ");
        QTRY_VERIFY(sending.isFinished());
        QCOMPARE(kinds, (QList<int>{int(SupportTicketState::Kind::loading), int(SupportTicketState::Kind::success)}));
        QCOMPARE(f.tickets->stored.size(), 1);
        const SupportTicket &t = f.tickets->stored.first();
        // The id comes from the session; `createTicket` is handed only category, subject and
        // message.
        QCOMPARE(t.userId, QStringLiteral("u-2"));
        QCOMPARE(t.userEmail, QString());
        QVERIFY(!t.userName);
        // The notifier keeps the spaces. Trimming is up to the form: the contact dialog trims the
        // subject before sending, the help page does not.
        QCOMPARE(t.subject, QStringLiteral(" Temat "));
        const QJsonObject body = SupportTicketRemoteDatasourceImpl::mailBody(t);
        QCOMPARE(body.value("userEmail").toString(), QString());
        // QJsonObject gives an undefined value for a missing key, and `isNull` is false for that.
        // The mail body must therefore carry these keys with an explicit null.
        QVERIFY(body.value("userName").isNull());
        QVERIFY(body.value("parishId").isNull());
        QCOMPARE(body.value("createdAt").toString(), t.toMap().value("created_at").toString());
    }

    void sendingFailures()
    {
        Fixture f;
        f.tickets->refuse = QStringLiteral("permission denied");
        SupportTicketNotifier &sender = supportTicketNotifierProvider(f.c);
        auto refused = sender.createTicket("Inne", "t", "m");
        // A future that ended with an exception counts as finished too, so the outcome is read
        // from the notifier's state.
        QTRY_VERIFY(refused.isFinished());
        QCOMPARE(int(sender.state().kind), int(SupportTicketState::Kind::error));
        QCOMPARE(sender.state().message, QStringLiteral("permission denied"));
        // `refuse` is still set here. Had the second call reached the datasource, the message
        // would again be "permission denied"; the other text shows that the session is checked
        // first.
        sessionStateProvider(f.c).setAuth(AuthState::signedOut());
        auto alone = sender.createTicket("Inne", "t", "m");
        QTRY_VERIFY(alone.isFinished());
        QCOMPARE(sender.state().message, QStringLiteral("Użytkownik nie jest zalogowany."));
    }

    void snapshotText()
    {
        AppHealth health;
        health.level = HealthLevel::warning;
        health.isOnline = false;
        health.outboxQueued = 3;
        health.outboxErrors = 1;
        // The second value of a module does not appear in the snapshot; its name, level and
        // message do.
        health.modules = {{"Chrzty", "water_drop", HealthLevel::ok, "Zsynchronizowano"},
                          {"Intencje", "edit_calendar", HealthLevel::error, "Błąd 42"}};
        ParishConfiguration parish;
        parish.id = "p-1";
        parish.name = "Parafia św. Anny";
        const QDateTime at(QDate(2025, 4, 1), QTime(10, 5, 6, 789));
        // The whole text is compared, so each space and line break counts. The time loses its 789
        // milliseconds, an empty email reads "brak", and an unset short name reads "nie ustawiono"
        // where an unset diocese reads "brak".
        QCOMPARE(buildSystemSnapshot(at, User{"u-1", ""}, parish, health),
                 QStringLiteral("--- ZRZUT KONFIGURACJI SYSTEMU SORVIA ---\n"
                                "Data: 2025-04-01T10:05:06\n"
                                "Platforma: Desktop/Mobile\n"
                                "\n"
                                "[UŻYTKOWNIK]\n"
                                "  ID: u-1\n"
                                "  Email: brak\n"
                                "\n"
                                "[KONFIGURACJA PARAFII]\n"
                                "  ID parafii: p-1\n"
                                "  Nazwa: Parafia św. Anny\n"
                                "  Nazwa skrócona: nie ustawiono\n"
                                "  Diecezja: brak\n"
                                "\n"
                                "[STAN APLIKACJI]\n"
                                "  Ogólny: WARNING\n"
                                "  Online: Nie\n"
                                "  Kolejka outbox: 3 oczekujących, 1 błędów\n"
                                "\n"
                                "[STATUS KARTOTEK]\n"
                                "  Chrzty: OK — Zsynchronizowano\n"
                                "  Intencje: ERROR — Błąd 42\n"
                                "\n"
                                "--- KONIEC ZRZUTU ---\n"));
        const QString bare = buildSystemSnapshot(at, std::nullopt, std::nullopt, AppHealth{});
        QVERIFY(bare.contains("  ID parafii: brak\n  Nazwa: brak\n  Nazwa skrócona: nie ustawiono\n  Diecezja: brak\n"));
        // With no modules the heading stays, followed by the blank line and the closing mark.
        QVERIFY(bare.endsWith("[STATUS KARTOTEK]\n\n--- KONIEC ZRZUTU ---\n"));
    }

    // The description is trimmed and gets one line break. A snapshot follows after a blank line
    // and gets a line break of its own: " Tekst " becomes "Tekst\n", then "\n", the snapshot, and
    // "\n". As the snapshot already ends with a break, the message ends with two.
    void composedMessage()
    {
        QCOMPARE(composeSupportMessage("  Nie działa wydruk \n", QString()), QStringLiteral("Nie działa wydruk\n"));
        QCOMPARE(composeSupportMessage(" Tekst ", "--- A ---\n--- B ---\n"),
                 QStringLiteral("Tekst\n\n--- A ---\n--- B ---\n\n"));
    }

    // The ending needs at least two letters and is not held to a short length, so the eight of
    // "katowice" pass. Spaces, accented letters and a domain without a dot are refused.
    void emailPattern_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "jan@parafia.pl" << true;
        QTest::newRow("dots and hyphens") << "ks.jan-nowak@biuro.parafia-sw.pl" << true;
        QTest::newRow("long ending") << "kancelaria@parafia.katowice" << true;
        QTest::newRow("one-letter ending") << "jan@parafia.p" << false;
        QTest::newRow("space") << "jan kowalski@parafia.pl" << false;
        QTest::newRow("no dot") << "jan@parafia" << false;
        QTest::newRow("non-ASCII") << "józef@parafia.pl" << false;
    }

    void emailPattern()
    {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(HelpAndSupportPage::isValidEmail(email), valid);
    }
};

// These tests build real widgets and read their fields, buttons and pixels.
class SupportScreensTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this after each test function and each data row. Without it, the failing
    // launcher registered by one test would still answer in the next.
    void cleanup() { PlatformFacilities::instance().clear(); }

    // The two rows sit on either side of the limit: 760 is already wide enough, 759 is not.
    void helpPageSplitsAtItsWidth_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("760") << 760 << true;
        QTest::newRow("759") << 759 << false;
    }

    void helpPageSplitsAtItsWidth()
    {
        QFETCH(int, available);
        QFETCH(bool, sideBySide);
        Fixture f;
        HelpAndSupportPage page(f.c);
        // The limit applies to the width that remains after 48 is taken off the page, so a page of
        // 808 splits and one of 807 stacks.
        page.resize(available + 48, 900);
        page.show();
        settleEvents();
        QCOMPARE(page.isSideBySide(), sideBySide);
    }

    void prefillNeverOverwritesAnEdit()
    {
        Fixture f;
        HelpAndSupportPage page(f.c);
        QLineEdit *email = page.emailField().line;
        QCOMPARE(email->text(), QStringLiteral("ks.jan@parafia.example"));
        QVERIFY(!page.userEditedEmail());
        sessionStateProvider(f.c).setAuth(AuthState::signedIn(User{"u-1", "nowy@parafia.example"}));
        // Compared with no event loop turn in between: the field must follow the session within
        // `setAuth` itself.
        QCOMPARE(email->text(), QStringLiteral("nowy@parafia.example"));
        // Real key events make QLineEdit emit `textEdited`, which `setText` does not. The "x"
        // lands at the end of the address, and from then on a change of account leaves the field
        // alone.
        QTest::keyClicks(email, "x");
        QVERIFY(page.userEditedEmail());
        sessionStateProvider(f.c).setAuth(AuthState::signedIn(User{"u-1", "trzeci@parafia.example"}));
        QCOMPARE(email->text(), QStringLiteral("nowy@parafia.examplex"));
    }

    void helpPageSendsAndResets()
    {
        Fixture f;
        HelpAndSupportPage page(f.c);
        page.show();
        page.emailField().line->setText(QStringLiteral("kancelaria@parafia.katowice"));
        page.sendButton()->click();
        QVERIFY(f.tickets->stored.isEmpty()); // name, subject and message missing
        QCOMPARE(page.nameField().message->text(), QStringLiteral("To pole jest wymagane"));
        // On this page a single space counts as filled in; the contact dialog refuses such blanks.
        page.nameField().line->setText(QStringLiteral(" "));
        page.subjectField().line->setText(QStringLiteral(" Temat "));
        page.messageField().multi->setPlainText(QStringLiteral("Treść"));
        page.categoryField()->setCurrentIndex(1);
        page.sendButton()->click();
        QTRY_COMPARE(f.tickets->stored.size(), 1);
        QCOMPARE(f.tickets->stored.first().subject, QStringLiteral(" Temat "));
        QCOMPARE(f.tickets->stored.first().category, QStringLiteral("Nowa funkcja"));
        // The ticket is stored before the page has handled the result, so the remaining events
        // must run before the fields are read. Sending empties the subject but keeps the email and
        // the chosen category.
        settleEvents();
        QCOMPARE(page.subjectField().line->text(), QString());
        QCOMPARE(page.emailField().line->text(), QStringLiteral("kancelaria@parafia.katowice"));
        QCOMPARE(page.categoryField()->currentIndex(), 1);
    }

    void failedLinkIsReported()
    {
        auto launcher = std::make_shared<RecordingLauncher>();
        launcher->answer = false;
        PlatformFacilities::instance().registerFacility<UrlLauncher>(launcher);
        Fixture f;
        HelpAndSupportPage page(f.c);
        page.show();
        const auto rows = page.findChildren<QPushButton *>("infoRow");
        QCOMPARE(rows.size(), 2);
        // The second row is the phone. Comparing with a list of one link also proves that a click
        // opens it just once.
        rows.at(1)->click();
        const SupportContact contact = SupportContact::fromSettings();
        QCOMPARE(launcher->opened, QList<QUrl>{contact.phoneLink()});
        QVERIFY(!launcher->opened.first().toString().contains(' '));
    }

    void ticketsAreGroupedByCategory()
    {
        Fixture f;
        const QDateTime now = QDateTime::currentDateTime();
        // Newest first would start with "Zgłoś błąd", so the expected order can only come from the
        // category names. "Inne" occurs twice and apart: it must make one section and still show
        // both of its rows.
        f.tickets->listed = {ticket("Zgłoś błąd", "a", now), ticket("Inne", "b", now.addSecs(-60)),
                             ticket("Nowa funkcja", "c", now.addSecs(-120)), ticket("Inne", "d", now.addSecs(-180))};
        supportTicketsListProvider(f.c);
        settleEvents();
        SupportTicketsDialog dialog(f.c);
        settleEvents();
        QCOMPARE(dialog.sectionOrder(), (QStringList{"Inne", "Nowa funkcja", "Zgłoś błąd"}));
        QCOMPARE(dialog.findChildren<QPushButton *>("ticketRow").size(), 4);
    }

    // One dialog submits three times: refused for blanks, sent without the snapshot, then sent
    // with it. The third submit enters nothing new, so the fields must keep their text after a
    // successful send.
    void contactDialogRefusesBlanksAndAttachesTheSnapshot()
    {
        Fixture f;
        SupportContactDialog dialog(f.c);
        dialog.nameField().line->setText(QStringLiteral("ks. Jan"));
        dialog.subjectField().line->setText(QStringLiteral("   "));
        dialog.messageField().multi->setPlainText(QStringLiteral(" \n "));
        dialog.submitForm();
        QVERIFY(f.tickets->stored.isEmpty());
        QCOMPARE(dialog.subjectField().message->text(), QStringLiteral("To pole jest wymagane"));
        QCOMPARE(dialog.messageField().message->text(), QStringLiteral("To pole jest wymagane"));
        dialog.subjectField().line->setText(QStringLiteral(" Eksport "));
        dialog.messageField().multi->setPlainText(QStringLiteral(" Nie działa "));
        dialog.snapshotBox()->setChecked(false);
        dialog.submitForm();
        QTRY_COMPARE(f.tickets->stored.size(), 1);
        QCOMPARE(f.tickets->stored.first().subject, QStringLiteral("Eksport"));
        QCOMPARE(f.tickets->stored.first().message, QStringLiteral("Nie działa\n"));
        dialog.snapshotBox()->setChecked(true);
        dialog.submitForm();
        QTRY_COMPARE(f.tickets->stored.size(), 2);
        const QString message = f.tickets->stored.last().message;
        QVERIFY(message.startsWith("Nie działa\n\n--- ZRZUT KONFIGURACJI SYSTEMU SORVIA ---\n"));
        // The account in the snapshot is the session's, not something typed into the form.
        QVERIFY(message.contains("  ID: u-1\n  Email: ks.jan@parafia.example\n"));
        QVERIFY(message.endsWith("--- KONIEC ZRZUTU ---\n\n"));
    }

    // The footer's buttons wear the kit's look: "Anuluj" as text, the send button filled, so its
    // white icon sits on the primary colour.
    void contactDialogButtonsTakeTheKitsLook()
    {
        Fixture f;
        UiKitWindow w(900, 900);
        auto *dialog = w.show(new SupportContactDialog(f.c));
        auto *send = dialog->findChild<QPushButton *>("sendButton");
        auto *cancel = dialog->findChild<QPushButton *>("cancelButton");
        QCOMPARE(send->property("variant").toString(), QStringLiteral("filled"));
        QCOMPARE(cancel->property("variant").toString(), QStringLiteral("text"));
        const QImage face = send->grab().toImage();
        // Three pixels below the top edge lies the button's fill, clear of its label and icon.
        // `rgb()` leaves transparency out of the comparison.
        QCOMPARE(face.pixelColor(send->width() / 2, 3).rgb(), lightTheme().colors.primary.rgb());
        QVERIFY(!send->icon().isNull());
        // The dialog stands on its own white card, not on the dimmed page behind it.
        QCOMPARE(dialog->grab().toImage().pixelColor(dialog->width() / 2, 6).rgb(), QColor(Qt::white).rgb());
    }

    void contactDialogWidth()
    {
        // At 700 the dialog takes 95 percent, which is 665. At 720 it already has the full 720
        // instead of 684, and it grows no further, so this is a switch and not a plain minimum of
        // the two.
        QCOMPARE(SupportContactDialog::dialogWidth(700), 665);
        QCOMPARE(SupportContactDialog::dialogWidth(720), 720);
        QCOMPARE(SupportContactDialog::dialogWidth(1400), 720);
    }
};

// The moc include below must stay after the classes: with Q_OBJECT used in a .cpp, their generated
// code is compiled as part of it.
SORVIA_TEST(SupportTicketTest)
SORVIA_TEST(SupportScreensTest)
#include "test_support.moc"
