/*
 * Runs the support desk and the parish directory against a live test backend, from the program's
 * own providers down to the database rows. A Computer bundles one signed-in account with its
 * provider container; tests act through it and then check the result with direct SQL. Tickets go
 * through the notifier or the repository, and the mails are counted in the backend's mail log. The
 * directory tests seed their own dioceses, and point a Computer at a closed port when the built-in
 * list has to step in. Unique names keep tests and repeated runs from finding each other's rows.
 */
#include "core/providers/session_state.h"
#include "core/services/device_id_service.h"
#include "core/sync/postgrest_api.h"
#include "data/remote/supabase_client.h"
#include "features/parish_directory/data/parish_directory_datasource.h"
#include "features/parish_setup/support/signed_in_client.h"
#include "features/support/data/support_ticket_repository.h"
#include "features/support/presentation/support_ticket_notifiers.h"
#include "standin_fixture.h"
#include "support/await_future.h"
#include "support/fixed_device_id.h"
#include "support/registry.h"
#include "support/closed_port.h"

#include <QJsonArray>
#include <QTest>

using namespace support;
using parish_directory::ParishDirectoryRemoteDatasource;

namespace {

// One signed-in computer: the program's own table access and server functions.
struct Computer {
    ProviderContainer c;
    // Held here as well as in the container, so the client is still alive while the destructor
    // disposes of the providers.
    std::shared_ptr<SupabaseClient> client;

    explicit Computer(const Account &account, const QString &url = StandinEnv::get().url)
    {
        // No sign-in can succeed at an address where nothing answers. For another address the
        // session is therefore made from the account's id and e-mail instead of being requested.
        if (url != StandinEnv::get().url) {
            client = signedInClient(url, QString::fromUtf8(StandinEnv::get().anonKey), account.id, account.email);
        } else {
            SupabaseClientOptions options;
            options.testMode = true;
            options.autoRefreshToken = false;
            options.requestTimeoutMs = 15000;
            client = std::make_shared<SupabaseClient>(url, QString::fromUtf8(StandinEnv::get().anonKey), options);
            auto signedIn = awaitFuture(client->auth().signInWithEmail(account.email, QStringLiteral("secret123")));
            // Only logged: the object is built all the same, without a session. Look for this
            // warning first when the checks of a test fail in a row.
            if (!signedIn)
                qWarning() << "sign-in failed" << signedIn.error().toString();
        }
        // The overrides come before the first provider is read from this container, so whatever
        // gets built from them uses this client and this device id.
        c.overrideWithValue<SupabaseClient>(supabaseProvider, client);
        c.overrideWithValue<DeviceIdService>(deviceIdServiceProvider, std::make_shared<FixedDeviceId>("help-desk"));
        // An unchecked cast, valid only as long as the provider yields a SupabasePostgrestApi.
        // Overriding it with another implementation would make this undefined behaviour.
        static_cast<SupabasePostgrestApi &>(postgrestApiProvider(c)).setRequestTimeoutMs(15000);
        // The session state is set by hand and carries only id and e-mail. No current parish is
        // chosen, which is why tickets sent from here have none.
        sessionStateProvider(c).setAuth(AuthState::signedIn(User{account.id, account.email}));
    }
    // Runs before the members are destroyed, so providers that still use the client are gone
    // before it is released.
    ~Computer() { c.disposeAll(); }

    SupportTicketNotifier &sender() { return supportTicketNotifierProvider(c); }
};

// Matches the whole subject, which the mail builds as "[category] subject". A count is meaningful
// only if the ticket's own subject is unique.
int supportMails(StandinSql &sql, const QString &subject)
{
    return sql.scalar("SELECT count(*) FROM private.mail_log WHERE kind = 'support' AND subject = $1",
                      {subject.toUtf8()})
        .toInt();
}

void seedDirectory(StandinSql &sql, const QString &id, const QString &name, const QString &diocese,
                   const QString &city = QStringLiteral("Miasto"), const QString &street = QStringLiteral("ul. Polna 1"))
{
    // The name is stored as the short name too, so a search hit cannot come from a difference
    // between the two.
    sql.exec("INSERT INTO public.parishes_directory (id, name, short_name, diocese, deanery, city, postal_code, street) "
             "VALUES ($1, $2, $2, $3, 'Dekanat', $4, '11-111', $5)",
             {id.toUtf8(), name.toUtf8(), diocese.toUtf8(), city.toUtf8(), street.toUtf8()});
}

// The account's stored ticket of that subject, as the list reads it.
SupportTicket storedTicket(ProviderContainer &c, const QString &userId, const QString &subject)
{
    const Result<QList<SupportTicket>> listed =
        awaitFuture(supportTicketRepositoryProvider(c).listSupportTickets(std::nullopt, userId));
    // A failed read and a missing ticket end the same way: a warning and an empty ticket without
    // an id. Callers check the id before they rely on the result.
    if (listed)
        for (const SupportTicket &t : *listed)
            if (t.subject == subject)
                return t;
    qWarning() << "no stored ticket" << subject;
    return {};
}

// Sends a ticket from the computer and gives it back as stored.
SupportTicket sendTicket(Computer &pc, const Account &account, const QString &subjectPrefix)
{
    // The subject is the only handle for finding the ticket again, because sending it doesn't hand
    // back the stored id. It is made unique for that reason.
    const QString subject = uniqueId(subjectPrefix);
    awaitFuture(pc.sender().createTicket(QStringLiteral("Inne"), subject, QStringLiteral("m")));
    return storedTicket(pc.c, account.id, subject);
}

// Keeps the order of the entries, so comparing two id lists checks the sorting as well as the
// content.
QStringList idsOf(const QList<PolishParishDirectoryEntry> &entries)
{
    QStringList ids;
    for (const auto &e : entries)
        ids << e.id;
    return ids;
}

} // namespace

class SupportStandinTest : public QObject {
    Q_OBJECT
private slots:
    void storedTicketKeepsItsRowAndMailsOnce()
    {
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("helpdesk"));
        // The account does own a parish, which shows that the null in the row comes from the unset
        // current parish and not from a lack of one.
        const QString parish = http.createParish(account);
        Computer pc(account);
        // The current parish is left unset here: the row's parish is then null.
        const QString subject = uniqueId(QStringLiteral("Eksport "));
        awaitFuture(pc.sender().createTicket(QStringLiteral("Zgłoś błąd"), subject, QStringLiteral("Treść  ")));
        QCOMPARE(int(pc.sender().state().kind), int(SupportTicketState::Kind::success));

        StandinSql sql;
        // The values below are read by position: 3 is the null test, 5 the message, 7 the time as
        // text and 8 its column type. A column added in the middle shifts those after it.
        PgResult row = sql.exec("SELECT user_id, user_email, user_name, parish_id IS NULL, category, message, status, "
                                "created_at::text, pg_typeof(created_at)::text FROM public.support_tickets "
                                "WHERE subject = $1",
                                {subject.toUtf8()});
        QCOMPARE(row.rows(), 1);
        QCOMPARE(QString::fromUtf8(row.value(0, 0)), account.id);
        QCOMPARE(QString::fromUtf8(row.value(0, 1)), account.email);
        // The account has no name of its own here, so the e-mail address takes its place.
        QCOMPARE(QString::fromUtf8(row.value(0, 2)), account.email);
        QCOMPARE(row.value(0, 3), QByteArray("t"));
        QCOMPARE(QString::fromUtf8(row.value(0, 5)), QStringLiteral("Treść  ")); // nothing trimmed
        QCOMPARE(row.value(0, 6), QByteArray("nowy"));
        QCOMPARE(row.value(0, 8), QByteArray("timestamp without time zone"));
        // The local wall-clock time was sent, not UTC.
        const QDateTime stored = QDateTime::fromString(QString::fromUtf8(row.value(0, 7)), Qt::ISODateWithMs);
        // Where local time differs from UTC, a UTC value would be off by far more than the two
        // minutes allowed for a slow run.
        QVERIFY(qAbs(stored.secsTo(QDateTime::currentDateTime())) < 120);
        QCOMPARE(supportMails(sql, QStringLiteral("[Zgłoś błąd] ") + subject), 1);
        Q_UNUSED(parish);
    }

    void refusedInsertSendsNoMail()
    {
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("refused"));
        Computer pc(account);
        // Another account's id in the row: the backend refuses it, and no mail is asked for.
        SupportTicket ticket;
        // The row names another account while the session belongs to the first one. The repository
        // is called directly, since the notifier takes no user id from its caller.
        ticket.userId = http.signUp(QStringLiteral("other")).id;
        ticket.userEmail = account.email;
        ticket.category = QStringLiteral("Inne");
        ticket.subject = uniqueId(QStringLiteral("Obcy "));
        ticket.message = QStringLiteral("x");
        ticket.createdAt = QDateTime::currentDateTime();
        const Result<Unit> result = awaitFuture(supportTicketRepositoryProvider(pc.c).createSupportTicket(ticket));
        QVERIFY(!result);
        QCOMPARE(result.error().kind(), FailureKind::ServerFailure);
        StandinSql sql;
        // The ticket is stored first and the mail requested only after that succeeded, so a
        // refused row leaves no mail behind.
        QCOMPARE(supportMails(sql, QStringLiteral("[Inne] ") + ticket.subject), 0);
    }

    void failingMailStillCountsAsSent()
    {
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("limit"));
        StandinSql sql;
        Computer pc(account);
        // Ten mails an hour: the eleventh call is refused, the ticket is stored all the same.
        QStringList subjects;
        // Runs from 0 to 10, which makes eleven tickets; each has its own subject so that its mail
        // can be counted separately.
        for (int i = 0; i < 11; ++i) {
            subjects << uniqueId(QStringLiteral("Seria "));
            awaitFuture(pc.sender().createTicket(QStringLiteral("Inne"), subjects.last(), QStringLiteral("m")));
            // Success means that the ticket was stored. It is expected for the eleventh as well,
            // although its mail is refused.
            QCOMPARE(int(pc.sender().state().kind), int(SupportTicketState::Kind::success));
        }
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.support_tickets WHERE user_id = $1", {account.id.toUtf8()}),
                 QStringLiteral("11"));
        QCOMPARE(supportMails(sql, QStringLiteral("[Inne] ") + subjects.first()), 1);
        // First and last together show that mails did go out and that the limit, not a general
        // failure, stopped the last one.
        QCOMPARE(supportMails(sql, QStringLiteral("[Inne] ") + subjects.last()), 0);
    }

    void mailFunctionSpeaksOnlyForTheCaller()
    {
        StandinHttp http;
        const Account me = http.signUp(QStringLiteral("me"));
        const Account other = http.signUp(QStringLiteral("them"));
        const QString foreignParish = http.createParish(other);
        // One template for all calls, so each refused request differs from the accepted one at the
        // end in a single respect: user id, e-mail, parish or token.
        auto body = [&](const QString &userId, const QString &email, const QJsonValue &parish) {
            return QJsonObject{{"userEmail", email}, {"userName", email}, {"userId", userId}, {"parishId", parish},
                               {"category", "Inne"}, {"subject", "s"}, {"message", "m"},
                               {"createdAt", "2026-01-01T10:00:00.000"}};
        };
        const QString path = QStringLiteral("/functions/v1/send_support_email");
        QCOMPARE(http.json("POST", path, body(other.id, me.email, QJsonValue::Null), me.accessToken).status, 403);
        QCOMPARE(http.json("POST", path, body(me.id, other.email, QJsonValue::Null), me.accessToken).status, 403);
        QCOMPARE(http.json("POST", path, body(me.id, me.email, foreignParish), me.accessToken).status, 403);
        // A missing token is answered with 401, before the question of whose ticket it is; the
        // mismatches above get 403.
        QCOMPARE(http.json("POST", path, body(me.id, me.email, QJsonValue::Null), QByteArray()).status, 401);
        // The same body as the refused call before it, now with a token. Its success shows that
        // the earlier refusals weren't caused by a malformed request.
        const HttpResult ok = http.json("POST", path, body(me.id, me.email, QJsonValue::Null), me.accessToken);
        QCOMPARE(ok.status, 200);
        QCOMPARE(ok.object().value("ok").toBool(), true);
    }

    void listHoldsOnlyTheAccountsTickets()
    {
        StandinHttp http;
        const Account me = http.signUp(QStringLiteral("lister"));
        const Account other = http.signUp(QStringLiteral("stranger"));
        {
            // The block ends this computer's life before the next one is created; its ticket stays
            // in the database as the row that must not be listed.
            Computer theirs(other);
            awaitFuture(theirs.sender().createTicket(QStringLiteral("Inne"), QStringLiteral("cudzy"), QStringLiteral("m")));
        }
        Computer pc(me);
        awaitFuture(pc.sender().createTicket(QStringLiteral("Zgłoś błąd"), QStringLiteral("pierwszy"), QStringLiteral("m")));
        // Keeps the creation times of the two tickets apart. With equal times the order checked at
        // the end would be undecided.
        QTest::qWait(20);
        awaitFuture(pc.sender().createTicket(QStringLiteral("Nowa funkcja"), QStringLiteral("drugi"), QStringLiteral("m")));
        SupportTicketsListNotifier &list = supportTicketsListProvider(pc.c);
        // The notifier's own first load may supersede this refresh: the newest read has the last word.
        awaitFuture(list.refresh());
        // Waits for the state to settle, because the awaited refresh may have been overtaken and
        // its end doesn't guarantee data yet.
        QTRY_COMPARE_WITH_TIMEOUT(int(list.state().kind), int(SupportTicketsListState::Kind::data), 15000);
        QStringList subjects;
        for (const SupportTicket &t : list.state().tickets) {
            QCOMPARE(t.userId, me.id);
            subjects << t.subject;
        }
        // Newest first, and without the other account's ticket.
        QCOMPARE(subjects, (QStringList{"drugi", "pierwszy"}));
    }

    // Only the support team changes a status; a sender's own change, which the backend keeps
    // as it was, is reported as a failure.
    void statusChangesOnlyByTheSupportTeam()
    {
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("status"));
        Computer pc(account);
        const SupportTicket ticket = sendTicket(pc, account, QStringLiteral("Status "));
        // An empty ticket from a failed lookup stops here, before its id is used in the queries
        // below.
        QVERIFY(ticket.id);
        StandinSql sql;
        // Status, owner and creation time in one text, such as "nowy|u1|2026-01-01 10:00:00". A
        // single comparison then shows whether a status change touched anything else among them.
        auto stored = [&] {
            return sql.scalar("SELECT status || '|' || user_id || '|' || created_at::text FROM public.support_tickets "
                              "WHERE id = $1",
                              {ticket.id->toUtf8()});
        };
        const QString before = stored();

        // The sender can see the ticket but not change it. The update has to report this as a
        // failure and not pass off an untouched row as success.
        const Result<Unit> own = awaitFuture(updateSupportTicketStatusProvider(pc.c)({ticket, TicketStatus::zamkniety}));
        QVERIFY(!own);
        QCOMPARE(own.error().kind(), FailureKind::ServerFailure);
        QCOMPARE(stored(), before);

        Computer desk(http.signUpOperator(QStringLiteral("desk")));
        const Result<Unit> changed =
            awaitFuture(updateSupportTicketStatusProvider(desk.c)({ticket, TicketStatus::wTrakcie}));
        QVERIFY2(changed, changed ? "" : qPrintable(changed.error().message()));
        // Everything from the first "|" on is taken from the earlier reading, so only the status
        // may differ: "nowy|u1|..." becomes "w trakcie|u1|...".
        QCOMPARE(stored(), QStringLiteral("w trakcie") + before.mid(before.indexOf(QLatin1Char('|'))));
        QCOMPARE(storedTicket(pc.c, account.id, ticket.subject).status, TicketStatus::wTrakcie);

        // A ticket without an id has no row to update. Even the support team's account gets a
        // failure for it.
        SupportTicket unsent = ticket;
        unsent.id.reset();
        QVERIFY(!awaitFuture(updateSupportTicketStatusProvider(desk.c)({unsent, TicketStatus::zamkniety})));
    }

    // A sender cannot remove a ticket (the backend keeps it, and that is a failure); the
    // support team can, and a ticket already gone is no error.
    void deleteRemovesOnlyForTheSupportTeam()
    {
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("remover"));
        Computer pc(account);
        // A failed lookup becomes an empty id, and the check on the next line stops the test
        // before it tries to delete nothing.
        const QString id = sendTicket(pc, account, QStringLiteral("Usuń ")).id.value_or(QString());
        QVERIFY(!id.isEmpty());
        StandinSql sql;
        auto count = [&] { return sql.scalar("SELECT count(*) FROM public.support_tickets WHERE id = $1", {id.toUtf8()}); };

        const Result<Unit> own = awaitFuture(deleteSupportTicketProvider(pc.c)(id));
        QVERIFY(!own);
        QCOMPARE(own.error().kind(), FailureKind::ServerFailure);
        // The failure alone isn't enough; the row has to be still there.
        QCOMPARE(count(), QStringLiteral("1"));

        Computer desk(http.signUpOperator(QStringLiteral("cleaner")));
        const Result<Unit> removed = awaitFuture(deleteSupportTicketProvider(desk.c)(id));
        QVERIFY2(removed, removed ? "" : qPrintable(removed.error().message()));
        QCOMPARE(count(), QStringLiteral("0"));
        // The row is already gone, so repeating a deletion counts as success. This differs from
        // the sender's attempt, where the row remains and the result is a failure.
        QVERIFY(awaitFuture(deleteSupportTicketProvider(desk.c)(id)));
        QVERIFY(awaitFuture(supportTicketRepositoryProvider(pc.c).listSupportTickets(std::nullopt, account.id))->isEmpty());
    }

    void directoryPagesAndDiocese()
    {
        StandinSql sql;
        const QString diocese = uniqueId(QStringLiteral("Diecezja Stronicowana "));
        // 23 entries fill one page of 20 and leave 3. The numbers are padded to two digits because
        // names sort as text: unpadded, "Parafia 10" would come before "Parafia 2".
        for (int i = 0; i < 23; ++i)
            seedDirectory(sql, uniqueId(QStringLiteral("dir-")), QStringLiteral("Parafia %1").arg(i, 2, 10, QLatin1Char('0')),
                          diocese);
        // Its diocese begins with the full name of the one searched for, so a filter by prefix
        // instead of equality would let it in.
        seedDirectory(sql, uniqueId(QStringLiteral("dir-")), QStringLiteral("Parafia obca"), diocese + QStringLiteral(" Inna"));
        StandinHttp http;
        Computer pc(http.signUp(QStringLiteral("explorer")));
        ParishDirectoryRemoteDatasource &source = parish_directory::parishDirectoryRemoteDatasourceProvider(pc.c);
        const auto first = awaitFuture(source.searchParishes(diocese, 0, QString()));
        QCOMPARE(first.size(), 20);
        QCOMPARE(first.first().name, QStringLiteral("Parafia 00"));
        QCOMPARE(first.last().name, QStringLiteral("Parafia 19"));
        // The second argument is an offset in entries, not a page number.
        const auto second = awaitFuture(source.searchParishes(diocese, 20, QString()));
        QCOMPARE(second.size(), 3);
        for (const auto &e : first + second)
            QCOMPARE(e.diocese, diocese);
    }

    void directoryQueryIsLiteralText_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected"); // the one name found
        // Found through the street, not the name. In a PostgREST filter list a comma separates
        // conditions, so an unquoted query would fall apart at this point.
        QTest::newRow("comma") << "Rynek 5, Dom" << "Parafia przy przecinku";
        // Parentheses group conditions in such a filter. "Parafia Fara bez nawiasu" is seeded as
        // the entry that would also match if they were dropped.
        QTest::newRow("parenthesis") << "(Fara)" << "Parafia (Fara) nawias";
        QTest::newRow("quote") << "\"Święty\"" << "Parafia \"Święty\" cudzysłów";
        // As a LIKE wildcard the percent sign would match "Parafia 1000 procent" too.
        QTest::newRow("percent") << "100%" << "Parafia 100% procent";
        // As a LIKE wildcard the underscore stands for one character and would match "axb" too.
        QTest::newRow("underscore") << "a_b" << "Parafia a_b podkreślnik";
    }

    void directoryQueryIsLiteralText()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        // Static, so the rows are seeded once and shared by all data rows of this test. Seeding
        // them again under the same diocese would double the hits, and exactly one is expected.
        static QString diocese;
        if (diocese.isEmpty()) {
            diocese = uniqueId(QStringLiteral("Diecezja Znaków "));
            StandinSql sql;
            for (const QString name : {"Parafia przy przecinku", "Parafia (Fara) nawias", "Parafia \"Święty\" cudzysłów",
                                        "Parafia 100% procent", "Parafia a_b podkreślnik", "Parafia 1000 procent",
                                        "Parafia axb podkreślnik", "Parafia Fara bez nawiasu"})
                seedDirectory(sql, uniqueId(QStringLiteral("lit-")), name, diocese, QStringLiteral("Miasto"),
                              name == QStringLiteral("Parafia przy przecinku") ? QStringLiteral("Rynek 5, Dom")
                                                                              : QStringLiteral("ul. Cicha 2"));
        }
        StandinHttp http;
        Computer pc(http.signUp(QStringLiteral("literal")));
        const auto found = awaitFuture(
            parish_directory::parishDirectoryRemoteDatasourceProvider(pc.c).searchParishes(diocese, 0, query));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().name, expected);
    }

    void directoryFallsBackToTheBuiltInList_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("diocese");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        // Expects the whole built-in list from the first page, which holds as long as the list
        // fits on one page.
        QTest::newRow("stopped, no filter") << false << QString() << QString()
                                            << idsOf(ParishDirectoryRemoteDatasource::builtInList());
        // The match ignores case for Polish letters too, and keeps the order of the list.
        QTest::newRow("stopped, city in lower case") << false << QString() << "kraków"
                                                     << QStringList{"pl-krk-01", "pl-krk-02", "pl-krk-03"};
        // Part of a postal code is enough, and it finds entries that have nothing else in common
        // with the query.
        QTest::newRow("stopped, postal code") << false << QString() << "00-0" << QStringList{"pl-test-01", "pl-waw-03"};
        QTest::newRow("stopped, test diocese") << false << "Diecezja Testowa" << QString() << QStringList{"pl-test-01"};
        // An empty answer from a working backend leads to the built-in list as well, not only a
        // failed request. The row relies on the directory table holding no entry that matches
        // "Test".
        QTest::newRow("reachable, nothing found") << true << QString() << "Test" << QStringList{"pl-test-01"};
    }

    void directoryFallsBackToTheBuiltInList()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, diocese);
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        StandinHttp http;
        // Signing up goes to the working backend in the unreachable rows too; only the computer
        // built below is pointed at the closed port.
        const Account account = http.signUp(QStringLiteral("fallback"));
        // Declared before the computer, so the port object lives for as long as requests may be
        // sent to it.
        const ClosedPort closed;
        Computer pc(account, reachable ? StandinEnv::get().url : closed.url());
        ParishDirectoryRemoteDatasource &source = parish_directory::parishDirectoryRemoteDatasourceProvider(pc.c);
        // An empty column means no filter. Passing the empty text on would ask for a diocese with
        // an empty name instead.
        const std::optional<QString> d = diocese.isEmpty() ? std::nullopt : std::optional<QString>(diocese);
        QCOMPARE(idsOf(awaitFuture(source.searchParishes(d, 0, query))), ids);
        // Past the end of the list: nothing.
        QVERIFY(awaitFuture(source.searchParishes(d, 20, query)).isEmpty());
    }
};

SORVIA_TEST(SupportStandinTest)
#include "test_support_standin.moc"
