/*
 * Drives the server functions over HTTP and checks the answers' status and fields, and for support
 * mail the log table as well. initTestCase has to run first: it signs up an owner, an editor of
 * the owner's parish and an account with a mixed-case address, and creates the baptism record that
 * the lock and patch slots share. The slots then send their requests through call(), which posts
 * JSON under the token of whichever account is passed, so one request can be tried by two users.
 */
#include "standin_fixture.h"
#include "support/registry.h"

#include <QTest>

// Server functions: record locks, authorised patches and the default parish of an account.
class StandinFunctionsTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;
    Account owner, editor;
    QString parish, record;
    // Kept as typed, with capitals on both sides of the @, to be set against the address the
    // sign-up answer returns, which goes into capitalised.email.
    QString typedEmail = uniqueId("Ks.Jan-") + "@Parafia.Example.PL";
    Account capitalised; // signed up as typedEmail

    // Returns the answer unchecked, so refusals can be tested as well as successes.
    HttpResult call(const QString &name, const QJsonObject &body, const Account &who)
    {
        return http.json("POST", "/functions/v1/" + name, body, who.accessToken);
    }

private Q_SLOTS:
    void initTestCase()
    {
        owner = http.signUp("fn-owner");
        editor = http.signUp("fn-editor");
        parish = http.createParish(owner);
        http.grant(owner, parish, editor, "editor");
        // Posted directly because this account needs a chosen address. The status is not compared
        // here; a failed sign-up leaves the token empty and shows up in
        // supportComparesAddressesAsAddresses.
        const HttpResult r = http.json("POST", "/auth/v1/signup", QJsonObject{{"email", typedEmail}, {"password", "secret123"}}, {});
        capitalised.id = r.object().value("user").toObject().value("id").toString();
        capitalised.email = r.object().value("user").toObject().value("email").toString();
        capitalised.accessToken = r.object().value("access_token").toString().toUtf8();
        record = uniqueId();
        // The owner creates the record, so the editor's access to it rests on the grant above. If
        // this comparison fails, Qt Test runs none of the test slots.
        QCOMPARE(http.json("POST", "/rest/v1/baptisms", QJsonObject{{"id", record}, {"parish_id", parish}, {"baptism_number", "3/2024"}},
                           owner.accessToken).status,
                 201);
    }

    void lockIsRefusedToAnotherUntilItExpires()
    {
        const QJsonObject target{{"table", "baptisms"}, {"recordId", record}};
        HttpResult mine = call("acquireLock", target, owner);
        QCOMPARE(mine.status, 200);
        QCOMPARE(mine.object().value("ok").toBool(), true);
        // A lock held by someone else is an ordinary answer: status 200 with ok false, and the
        // holder's expiry time. The equal expires_at shows that the refused attempt did not move
        // the owner's lock.
        HttpResult theirs = call("acquireLock", target, editor);
        QCOMPARE(theirs.status, 200);
        QCOMPARE(theirs.object().value("ok").toBool(), false);
        QCOMPARE(theirs.object().value("expires_at").toString(), mine.object().value("expires_at").toString());
        QCOMPARE(call("refreshLock", target, editor).object().value("ok").toBool(), false);
        // The last call before the wait. The 4300 ms start after it, so they outlast a 4 s
        // lifetime even when that is counted from this refresh.
        QCOMPARE(call("refreshLock", target, owner).object().value("ok").toBool(), true);
        // The lock lives 4 s in the test run (room for the calls above on a slow machine); once it
        // has expired the other user gets it.
        QTest::qWait(4300);
        // The roles are now swapped. The editor's release must free the record at once, since the
        // owner acquires it next without another wait.
        QCOMPARE(call("acquireLock", target, editor).object().value("ok").toBool(), true);
        QCOMPARE(call("acquireLock", target, owner).object().value("ok").toBool(), false);
        QCOMPARE(call("releaseLock", target, editor).object().value("ok").toBool(), true);
        QCOMPARE(call("acquireLock", target, owner).object().value("ok").toBool(), true);
        // A record not pushed yet can be locked by any writer.
        QCOMPARE(call("acquireLock", QJsonObject{{"table", "marriages"}, {"recordId", uniqueId()}}, editor)
                     .object().value("ok").toBool(),
                 true);
        // A table that cannot be locked is an error status, unlike a held lock, which is 200 with
        // ok false.
        QCOMPARE(call("acquireLock", QJsonObject{{"table", "priests"}, {"recordId", record}}, editor).status, 400);
    }

    void applyPatchMapsKeysAndReturnsTheRow()
    {
        // Nested objects are flattened into columns, and the prefix may change on the way:
        // priest.title lands in priest_title, but priest.last_name in minister_last_name. The
        // father's maiden_name does not make the patch fail.
        HttpResult r = call("applyPatch",
                            QJsonObject{{"table", "baptisms"},
                                        {"recordId", record},
                                        {"patch", QJsonObject{{"baptized_first_name", "Anna"},
                                                              {"priest", QJsonObject{{"title", "ks."}, {"first_name", "Jan"}, {"last_name", "Nowak"}}},
                                                              {"father", QJsonObject{{"first_name", "Piotr"}, {"maiden_name", "x"}}},
                                                              {"parents_connection", "małżeństwo"},
                                                              {"baptism_date", "2024-03-01 10:30"},
                                                              {"id", "ignored"}}}},
                            editor);
        QCOMPARE(r.status, 200);
        const QJsonObject row = r.object().value("record").toObject();
        QCOMPARE(r.object().value("ok").toBool(), true);
        // The patch carried an id of its own, "ignored"; the row must keep the one it was
        // addressed by.
        QCOMPARE(row.value("id").toString(), record);
        QCOMPARE(row.value("priest_title").toString(), QStringLiteral("ks."));
        QCOMPARE(row.value("minister_last_name").toString(), QStringLiteral("Nowak"));
        QCOMPARE(row.value("father_first_name").toString(), QStringLiteral("Piotr"));
        QCOMPARE(row.value("parents_connection_type").toString(), QStringLiteral("małżeństwo"));
        // Sent as "2024-03-01 10:30" without a zone, the time comes back as the same hour in UTC,
        // with seconds and milliseconds filled in.
        QCOMPARE(row.value("baptism_date").toString(), QStringLiteral("2024-03-01T10:30:00.000Z"));
        QCOMPARE(row.value("updated_by").toString(), "patch:" + editor.id);

        // The patch is empty, so the 404 can only come from the record id.
        QCOMPARE(call("applyPatch", QJsonObject{{"table", "baptisms"}, {"recordId", "missing"}, {"patch", QJsonObject()}}, editor)
                     .status,
                 404);
        // A key that maps to no column refuses the patch, also when it sits inside a nested
        // object.
        HttpResult unknown = call("applyPatch", QJsonObject{{"table", "baptisms"}, {"recordId", record},
                                                             {"patch", QJsonObject{{"mother", QJsonObject{{"shoe_size", 1}}}}}},
                                  editor);
        QCOMPARE(unknown.status, 400);
        QCOMPARE(unknown.object().value("code").toString(), QStringLiteral("UNKNOWN_KEY"));

        // Marriages take camelCase keys; a clash of act numbers is a conflict.
        const QString first = uniqueId(), second = uniqueId();
        // Both rows go in with one request and different numbers, which sets up the clash below.
        QCOMPARE(http.json("POST", "/rest/v1/marriages",
                           QJsonArray{QJsonObject{{"id", first}, {"parish_id", parish}, {"certificate_number", "1/M"}},
                                      QJsonObject{{"id", second}, {"parish_id", parish}, {"certificate_number", "2/M"}}},
                           owner.accessToken).status,
                 201);
        HttpResult married = call("applyPatch", QJsonObject{{"table", "marriages"}, {"recordId", first},
                                                             {"patch", QJsonObject{{"husbandFirstName", "Jan"}, {"priestPerforming", "ks. Adam"}}}},
                                  editor);
        QCOMPARE(married.status, 200);
        QCOMPARE(married.object().value("record").toObject().value("minister").toString(), QStringLiteral("ks. Adam"));
        // The first marriage already holds 1/M, so moving the second from 2/M to 1/M breaks
        // uniqueness. The answer passes on PostgreSQL's own code for that, 23505.
        HttpResult clash = call("applyPatch", QJsonObject{{"table", "marriages"}, {"recordId", second},
                                                           {"patch", QJsonObject{{"certificateNumber", "1/M"}}}},
                                editor);
        QCOMPARE(clash.status, 409);
        QCOMPARE(clash.object().value("code").toString(), QStringLiteral("23505"));
    }

    // An account signed up with capitals sends support mail and tickets under its address as
    // typed; another address stays refused.
    void supportComparesAddressesAsAddresses_data()
    {
        QTest::addColumn<QString>("sentEmail");
        QTest::addColumn<bool>("allowed");
        // The names in braces are placeholders that the test body swaps for real addresses. Spaces
        // around them survive the swap, so the second row sends two before the address and one
        // after.
        QTest::newRow("as typed at sign-up") << "{TYPED}" << true;
        QTest::newRow("with spaces around") << "  {TYPED} " << true;
        QTest::newRow("as stored") << "{STORED}" << true;
        QTest::newRow("another account's") << "{OTHER}" << false;
    }
    void supportComparesAddressesAsAddresses()
    {
        QFETCH(QString, sentEmail);
        QFETCH(bool, allowed);
        const QString &typed = typedEmail;
        const Account &sender = capitalised;
        QVERIFY(!sender.accessToken.isEmpty());
        // QFETCH made a local copy, so replacing in place leaves the data table as it was.
        sentEmail.replace("{TYPED}", typed).replace("{STORED}", sender.email).replace("{OTHER}", editor.email);
        // A new subject for each data row lets the count below see only this row's mail.
        const QString subject = uniqueId("pytanie-");
        HttpResult mail = call("send_support_email",
                               QJsonObject{{"userEmail", sentEmail}, {"userName", "Ks. Jan"}, {"userId", sender.id},
                                           {"parishId", QJsonValue()}, {"category", "pomoc"}, {"subject", subject},
                                           {"message", "Dzień dobry"}, {"createdAt", "2024-05-01T10:00:00"}},
                               sender);
        QCOMPARE(mail.status, allowed ? 200 : 403);
        // The log holds the category in brackets before the subject. A refused mail must leave no
        // entry at all, not just answer 403.
        QCOMPARE(StandinSql().scalar("SELECT count(*) FROM private.mail_log WHERE kind = 'support' AND subject = $1",
                                     {("[pomoc] " + subject).toUtf8()}),
                 allowed ? QStringLiteral("1") : QStringLiteral("0"));
        // The same address rule is checked on a second path, a plain table insert, where success
        // is 201 instead of 200.
        HttpResult ticket = http.json("POST", "/rest/v1/support_tickets",
                                      QJsonObject{{"id", uniqueId()}, {"user_id", sender.id}, {"user_email", sentEmail},
                                                  {"subject", subject}},
                                      sender.accessToken);
        QCOMPARE(ticket.status, allowed ? 201 : 403);
    }

    void provisionCreatesTheDefaultParishOnce()
    {
        const Account fresh = http.signUp("fn-fresh");
        HttpResult first = call("provision_user_db", QJsonObject{{"user_id", fresh.id}}, fresh);
        QCOMPARE(first.status, 200);
        QCOMPARE(first.object().value("created").toBool(), true);
        const QString pid = first.object().value("parish_id").toString();
        // A version 5 UUID is computed from a namespace and a name, so the same user id gives the
        // same parish id each time. That lets the test work out the expected id by itself.
        QCOMPARE(pid, QUuid::createUuidV5(QUuid("6ba7b811-9dad-11d1-80b4-00c04fd430c8"), "sorvia-parish:" + fresh.id)
                          .toString(QUuid::WithoutBraces));
        // Repeating the call is not an error; created turns false.
        HttpResult again = call("provision_user_db", QJsonObject{{"user_id", fresh.id}}, fresh);
        QCOMPARE(again.object().value("created").toBool(), false);
        QCOMPARE(http.send("GET", "/rest/v1/parishes?select=name&id=eq." + pid, {}, fresh.accessToken)
                     .array().first().toObject().value("name").toString(),
                 QStringLiteral("Veru Dirudid"));
        // Looked up by the parish's id, no configuration row is visible to the account after
        // provisioning.
        QCOMPARE(http.send("GET", "/rest/v1/parish_configurations?select=id&id=eq." + pid, {}, fresh.accessToken).array().size(), 0);
        QCOMPARE(http.send("POST", "/functions/v1/nope", "{}", fresh.accessToken).status, 404);
    }
};
SORVIA_TEST(StandinFunctionsTest)
#include "test_standin_functions.moc"
