/*
 * Drives the operator calls over HTTP with two accounts, a parish owner and an account raised to
 * superadmin directly in the database, then reads the tables through SQL to see what each call
 * did. initTestCase makes the accounts and one parish that the slots share, so rows written by one
 * slot can still be there for a later one. The refusal test sends the calls with the owner's
 * token; the other slots send them as the operator and check status, JSON answer and stored rows.
 * Checks are therefore tied to ids made in the slot, or use lower bounds, instead of expecting
 * totals for a whole table.
 */
#include "standin_fixture.h"
#include "support/registry.h"

#include <QTest>

// The operators' procedures and the tenant backup function: refused to a parish account,
// and doing what the console relies on for an operator.
class StandinOperatorTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;
    // Parishes made through createParish belong to owner. op relies only on the role that
    // makeOperator writes, so its calls reach parishes it has no grant from here.
    Account owner, op;
    QString parish;

    // The caller is decided by the token alone, so the same request can be sent as the operator or
    // as an ordinary account, as manualAccountCanSignIn does near its end.
    HttpResult rpc(const QString &name, const QJsonObject &args, const Account &who)
    {
        return http.json("POST", "/rest/v1/rpc/" + name, args, who.accessToken);
    }
    // Every action shares one URL and is picked by the "action" key of the body, so an unknown
    // action is answered with an error code of the function, INVALID_ACTION.
    HttpResult action(const QJsonObject &body, const Account &who)
    {
        return http.json("POST", "/functions/v1/admin-tenant-backup", body, who.accessToken);
    }
    QString insertBaptism(const Account &who, const QString &parishId, const QString &number)
    {
        const QString id = uniqueId("bap-");
        const HttpResult r = http.json("POST", "/rest/v1/baptisms",
                                       QJsonObject{{"id", id}, {"parish_id", parishId}, {"baptism_number", number}},
                                       who.accessToken);
        // QCOMPARE returns from the enclosing function without a value, so it cannot be used in a
        // helper that returns a string. A refused insert is only logged here and the id is
        // returned all the same; the failure then shows in the caller's later checks.
        if (r.status != 201)
            qWarning() << "insert failed" << r.status << r.body;
        return id;
    }
    // The token in the returned account was issued by signUp, before the role was written, so it
    // cannot carry the role itself. The operator tests work because the backend goes by the stored
    // role when a request arrives.
    Account makeOperator(const QString &prefix)
    {
        Account a = http.signUp(prefix);
        // The || operator merges the two JSON objects: the role key is added or replaced and the
        // other keys of the metadata stay. The id is compared as text so that a text parameter
        // fits.
        StandinSql().exec("UPDATE auth.users SET raw_app_meta_data = raw_app_meta_data || '{\"role\":\"superadmin\"}' "
                          "WHERE id::text = $1",
                          {a.id.toUtf8()});
        return a;
    }

private Q_SLOTS:
    // Qt Test runs this once, before the first test function. owner has to be signed up before
    // createParish, which acts with its token.
    void initTestCase()
    {
        owner = http.signUp("owner");
        op = makeOperator("op");
        parish = http.createParish(owner, "Parafia Operatora");
    }

    // Qt Test calls this first and then runs parishAccountIsRefused once for each row. Bodies that
    // name a parish name the caller's own one, so a refusal is about the missing operator role and
    // not about somebody else's parish.
    void parishAccountIsRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        // The quotes are already part of p, which is why the bodies below write %1 without any:
        // with parish abc the result is {"p_parish_id":"abc"}.
        const QString p = QStringLiteral("\"%1\"").arg(parish);
        // The procedure name serves both as the row's tag in the test output and as the end of the
        // path. Values such as "x" need not exist, because the same 403 is expected whatever they
        // are.
        auto proc = [&](const char *name, const QString &args) {
            QTest::newRow(name) << QStringLiteral("/rest/v1/rpc/") + name << args;
        };
        proc("get_superadmin_parish_overview", "{}");
        proc("get_superadmin_users_directory", "{}");
        proc("purge_expired_daily_backups", "{}");
        proc("create_all_parish_snapshots", R"({"p_caller":"x"})");
        proc("admin_cleanup_empty_parishes", "{}");
        proc("create_parish_daily_backup", QStringLiteral(R"({"p_parish_id":%1,"p_caller":"x"})").arg(p));
        proc("restore_parish_from_snapshot", QStringLiteral(R"({"p_parish_id":%1,"p_backup_id":"x","p_admin_email":"x"})").arg(p));
        proc("unlock_parish_claim", QStringLiteral(R"({"p_directory_id":%1})").arg(p));
        proc("transfer_parish_ownership", QStringLiteral(R"({"p_parish_id":%1,"p_new_user_email":"a@b.pl"})").arg(p));
        proc("admin_update_parish_details", QStringLiteral(R"({"p_parish_id":%1,"p_name":"x"})").arg(p));
        proc("admin_create_account",
             R"({"p_email":"z@b.pl","p_password":"longenough1","p_role":"pastor","p_name":"x","p_metadata":{}})");
        proc("export_parish_data", QStringLiteral(R"({"p_parish_id":%1})").arg(p));
        proc("import_parish_data", QStringLiteral(R"({"p_parish_id":%1,"p_dump":{"tables":{}}})").arg(p));
        // One body carries the keys of all six actions, so no action can be refused merely for a
        // missing argument. %2 occurs twice and both places are filled: parish abc gives
        // "parish_id":"abc" and "parish_ids":["abc"].
        for (const char *a : {"get-overview", "get-parish-incidents", "resolve-incident", "get-parish-backups",
                              "get-parish-audit-logs", "assign-parishes-to-diocese"})
            QTest::newRow(a) << QStringLiteral("/functions/v1/admin-tenant-backup")
                             << QStringLiteral(R"({"action":"%1","parish_id":%2,"incident_id":"x","diocese":"D","parish_ids":[%2]})")
                                    .arg(a, p);
    }
    // Counts the audit rows before and after the call, so a call that did logged work first and
    // was refused afterwards would fail even with the right status.
    void parishAccountIsRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, body);
        // Only this account's and this parish's rows: other test programs share the stand-in.
        const auto audited = [this] {
            return StandinSql().scalar("SELECT count(*) FROM public.audit_logs WHERE user_id = $1 OR parish_id = $2",
                                       {owner.id.toUtf8(), parish.toUtf8()});
        };
        const QString before = audited();
        const HttpResult r = http.send("POST", path, body.toUtf8(), owner.accessToken);
        QCOMPARE(r.status, 403);
        if (path.startsWith(QLatin1String("/rest/"))) {
            // 42501 is PostgreSQL's insufficient_privilege, which a missing grant or a row policy
            // raises too. The hint is what shows that the operator check itself refused the call.
            QCOMPARE(r.code(), QStringLiteral("42501"));
            QCOMPARE(r.object().value("hint").toString(), QStringLiteral("operator role required"));
        } else {
            // The function answers with a code of its own instead of an SQLSTATE, so the two doors
            // need separate expectations.
            QCOMPARE(r.code(), QStringLiteral("FORBIDDEN"));
        }
        QCOMPARE(audited(), before);
    }

    void overviewAgreesOverProcedureAndFunction()
    {
        const HttpResult procedure = rpc("get_superadmin_parish_overview", {}, op);
        QCOMPARE(procedure.status, 200);
        const HttpResult function = action(QJsonObject{{"action", "get-overview"}}, op);
        QCOMPARE(function.status, 200);
        // The arrays are compared whole, so the procedure and the function must agree on the rows,
        // on every field and on the order.
        QCOMPARE(function.object().value("parishes").toArray(), procedure.array());
        // Two empty arrays would also compare equal. Looking for the shared parish proves that the
        // overview really lists something.
        bool found = false;
        for (const QJsonValue &row : procedure.array())
            found = found || row.toObject().value("parish_id").toString() == parish;
        QVERIFY(found);
        QCOMPARE(action(QJsonObject{{"action", "nothing"}}, op).code(), QStringLiteral("INVALID_ACTION"));
    }

    // Three baptisms cover the three things that can happen after a snapshot. 1/2025 is marked
    // deleted and must come back, 2/2025 gets a note and must lose it, and 3/2025 is new and must
    // end up marked deleted. The new row is flagged, not removed, so a device that already holds
    // it can learn of the deletion through an ordinary pull.
    void snapshotThenRestore()
    {
        const QString kept = insertBaptism(owner, parish, "1/2025");
        const QString changed = insertBaptism(owner, parish, "2/2025");
        const HttpResult snap = rpc("create_parish_daily_backup", QJsonObject{{"p_parish_id", parish}, {"p_caller", "ignored"}}, op);
        QCOMPARE(snap.status, 200);
        const QJsonObject backup = snap.object();
        QCOMPARE(backup.value("status").toString(), QStringLiteral("completed"));
        QCOMPARE(backup.value("created_by").toString(), op.email); // the token's account, not p_caller
        // A lower bound, because the parish is shared between slots and may hold more than the two
        // rows inserted here.
        QVERIFY(backup.value("record_counts").toObject().value("baptisms").toInt() >= 2);

        // After the snapshot: one record edited, one deleted, one new.
        QCOMPARE(http.json("PATCH", "/rest/v1/baptisms?id=eq." + changed, QJsonObject{{"notes", "po kopii"}}, owner.accessToken)
                     .status,
                 204);
        QCOMPARE(http.json("PATCH", "/rest/v1/baptisms?id=eq." + kept, QJsonObject{{"is_deleted", true}}, owner.accessToken)
                     .status,
                 204);
        const QString added = insertBaptism(owner, parish, "3/2025");
        StandinSql sql;
        // Taken from the database clock, so it can be compared with updated_at without any skew
        // between machines. It must be read after the last insert and before the restore;
        // otherwise the pull below could match rows that the restore never touched.
        const QString beforeRestore = sql.scalar("SELECT app.iso(clock_timestamp())");

        const HttpResult restored = rpc("restore_parish_from_snapshot",
                                        QJsonObject{{"p_parish_id", parish}, {"p_backup_id", backup.value("id")},
                                                    {"p_admin_email", "ignored"}},
                                        op);
        QCOMPARE(restored.status, 200);
        const QJsonObject answer = restored.object();
        QVERIFY(answer.value("success").toBool());
        const QString safety = answer.value("safety_backup_id").toString();
        QVERIFY(!safety.isEmpty());
        // The restore leaves a second backup, recorded under the token's account behind the
        // pre_restore: prefix. The p_admin_email sent above must not appear there.
        QCOMPARE(sql.scalar("SELECT created_by FROM public.parish_daily_backups WHERE id = $1", {safety.toUtf8()}),
                 "pre_restore:" + op.email);
        // Matching on the safety backup's id picks the incident of this very restore, so the count
        // is exactly 1 even if the parish has been restored before.
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.system_incidents WHERE parish_id = $1 AND incident_type = "
                            "'tenant_restore' AND details ->> 'safety_backup_id' = $2",
                            {parish.toUtf8(), safety.toUtf8()}),
                 QStringLiteral("1"));

        // A device of the parish pulls every restored row as changed after the restore.
        const HttpResult pulled = http.send(
            "GET", "/rest/v1/baptisms?select=id,notes,is_deleted&parish_id=eq." + parish + "&updated_at=gt." + q(beforeRestore),
            {}, owner.accessToken);
        QCOMPARE(pulled.status, 200);
        // Keyed by id, since the request asks for no order and other baptisms of the shared parish
        // may come back as well.
        QHash<QString, QJsonObject> rows;
        for (const QJsonValue &v : pulled.array())
            rows.insert(v.toObject().value("id").toString(), v.toObject());
        // This has to come before the lookups. operator[] on a QHash inserts an empty object for
        // an unknown key, and is_deleted of an empty object reads as false, so a missing kept row
        // would pass the next check.
        QVERIFY(rows.contains(kept) && rows.contains(changed) && rows.contains(added));
        QCOMPARE(rows[kept].value("is_deleted").toBool(), false);
        // A key that is absent gives Undefined, not null, so the answer must hold notes with an
        // explicit JSON null. Without that, a device would have no value with which to clear its
        // copy.
        QVERIFY(rows[changed].value("notes").isNull());
        QCOMPARE(rows[added].value("is_deleted").toBool(), true);
    }

    // Ownership is stored in three places: parishes, parish_configurations and the permission
    // rows. The slot checks all of them, then writes as the new owner to show that the grant works
    // in practice.
    void transferOwnershipMovesTheGrants()
    {
        const Account next = http.signUp("next");
        const QString moved = http.createParish(owner, "Parafia do przekazania");
        // The address is sent in upper case with blanks around it, and the answer must give it
        // back exactly as the account has it, so it is trimmed and matched without regard to case.
        const HttpResult r = rpc("transfer_parish_ownership",
                                 QJsonObject{{"p_parish_id", moved}, {"p_new_user_email", "  " + next.email.toUpper() + " "}}, op);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.object().value("new_user_email").toString(), next.email);
        StandinSql sql;
        QCOMPARE(sql.scalar("SELECT user_id FROM public.parishes WHERE id = $1", {moved.toUtf8()}), next.id);
        QCOMPARE(sql.scalar("SELECT user_id FROM public.parish_configurations WHERE id = $1", {moved.toUtf8()}), next.id);
        // The grants are folded into one string in order of level, and "editor" sorts before
        // "owner". With old owner A and new owner B the result is "A:editor,B:owner", so the old
        // owner is lowered and not removed, and a second owner or a stray grant would change the
        // text.
        QCOMPARE(sql.scalar("SELECT string_agg(user_id || ':' || permission_level, ',' ORDER BY permission_level) "
                            "FROM public.user_parish_permissions WHERE parish_id = $1",
                            {moved.toUtf8()}),
                 owner.id + ":editor," + next.id + ":owner");
        // The new owner now writes the parish.
        QCOMPARE(http.json("POST", "/rest/v1/baptisms", QJsonObject{{"id", uniqueId("t-")}, {"parish_id", moved}},
                           next.accessToken).status,
                 201);
        // An address without an account is the caller's mistake and gives 400, even though the
        // parish itself exists.
        QCOMPARE(rpc("transfer_parish_ownership", QJsonObject{{"p_parish_id", moved}, {"p_new_user_email", "nobody@x.pl"}}, op)
                     .status,
                 400);
    }

    void unlockClaimByDirectoryOrParishId()
    {
        StandinSql sql;
        const QString entry = uniqueId("dir-");
        // The claimed entry is written straight to the table, with each claim column filled, so
        // that the unlock has something to clear in all of them.
        sql.exec("INSERT INTO public.parishes_directory (id, name, registered_parish_id, registered_user_email, claimed_at, "
                 "is_sorvia_active) VALUES ($1, 'Z', $2, 'x@y.pl', now(), true)",
                 {entry.toUtf8(), parish.toUtf8()});
        // The parish id is passed although the parameter is called p_directory_id. The entry's own
        // id is different, so it can only be found through registered_parish_id.
        const HttpResult r = rpc("unlock_parish_claim", QJsonObject{{"p_directory_id", parish}}, op);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.object().value("message").toString(), QStringLiteral("Blokada rejestracji parafii została pomyślnie zdjęta."));
        // In SQL, joining text with NULL gives NULL, so coalesce puts '-' in place of each cleared
        // column. Two cleared columns and a false flag then read "--false", and a column left
        // filled would show its value.
        QCOMPARE(sql.scalar("SELECT coalesce(registered_parish_id, '-') || coalesce(registered_user_email, '-') || "
                            "is_sorvia_active::text FROM public.parishes_directory WHERE id = $1",
                            {entry.toUtf8()}),
                 QStringLiteral("--false"));
        QCOMPARE(rpc("unlock_parish_claim", QJsonObject{{"p_directory_id", "no-such-entry"}}, op).status, 400);
    }

    // Three fields show the three cases of an update: a text replaces the value, an empty text
    // stores NULL, and a field left out stays as it was. Here the name changes, the deanery goes
    // from 'Dekanat' to NULL and the city stays 'Opole', which reads "Nowa nazwa|NULL|Opole".
    void detailsUpdateClearsWithEmptyText()
    {
        const QString edited = http.createParish(owner, "Stara nazwa");
        StandinSql sql;
        sql.exec("UPDATE public.parish_configurations SET deanery = 'Dekanat', address_city = 'Opole' WHERE id = $1",
                 {edited.toUtf8()});
        const HttpResult r = rpc("admin_update_parish_details",
                                 QJsonObject{{"p_parish_id", edited}, {"p_name", "Nowa nazwa"}, {"p_deanery", ""}}, op);
        QCOMPARE(r.status, 200);
        QCOMPARE(sql.scalar("SELECT name || '|' || coalesce(deanery, 'NULL') || '|' || address_city FROM "
                            "public.parish_configurations WHERE id = $1",
                            {edited.toUtf8()}),
                 QStringLiteral("Nowa nazwa|NULL|Opole"));
        // The name is kept in parishes as well as in parish_configurations, and the two copies
        // have to change together.
        QCOMPARE(sql.scalar("SELECT name FROM public.parishes WHERE id = $1", {edited.toUtf8()}), QStringLiteral("Nowa nazwa"));
        // The parish was made in this slot and edited once, so the count can be exact. The entry
        // must carry the operator's id, not the owner's.
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.audit_logs WHERE parish_id = $1 AND action = "
                            "'admin_update_parish_details' AND user_id = $2",
                            {edited.toUtf8(), op.id.toUtf8()}),
                 QStringLiteral("1"));
    }

    // The status column decides which half of the test runs. Two rows create an account; the
    // others are refused for a role that is not given out here, superadmin or owner, or for a
    // password of seven characters. Each row has its own password, so the search of the audit log
    // cannot find one left by another row.
    void manualAccountCanSignIn_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::newRow("pastor") << "pastor" << "Dobre-Haslo-1" << 200;
        QTest::newRow("curia") << "curia" << "Dobre-Haslo-2" << 200;
        QTest::newRow("operator role") << "superadmin" << "Dobre-Haslo-3" << 400;
        QTest::newRow("unknown role") << "owner" << "Dobre-Haslo-4" << 400;
        QTest::newRow("short password") << "priest" << "Kr0tkie" << 400;
    }
    void manualAccountCanSignIn()
    {
        QFETCH(QString, role);
        QFETCH(QString, password);
        QFETCH(int, status);
        const QString email = uniqueId("manual-") + "@example.com";
        // The address goes in with a leading blank and in upper case, while every later step uses
        // the plain form. Sign-in and the count of users therefore depend on the procedure
        // normalising it before it is stored.
        const HttpResult r = rpc("admin_create_account",
                                 QJsonObject{{"p_email", " " + email.toUpper()}, {"p_password", password}, {"p_role", role},
                                             {"p_name", "Ks. Jan"},
                                             {"p_metadata", QJsonObject{{"parish_id", parish}, {"diocese", "Diecezja Opolska"},
                                                                        {"created_by", "ignored"}}}},
                                 op);
        QCOMPARE(r.status, status);
        // Checked before the branch on status, so it also covers the refusals, whose error text
        // might otherwise repeat the input.
        QVERIFY(!r.body.contains(password.toUtf8()));
        StandinSql sql;
        // string_agg over no rows gives NULL, which coalesce turns into an empty text. The search
        // goes through all entries of this action, since a refused call has no account id to look
        // them up by.
        QVERIFY(!sql.scalar("SELECT coalesce(string_agg(metadata::text, ''), '') FROM public.audit_logs WHERE action = "
                            "'admin_create_account'")
                     .contains(password));
        // A refusal must leave no half-made account behind. The steps after this need an account
        // that exists, so the refused rows end here.
        if (status != 200) {
            QCOMPARE(sql.scalar("SELECT count(*) FROM auth.users WHERE email = $1", {email.toUtf8()}), QStringLiteral("0"));
            return;
        }
        const Account made = http.signIn(email, password);
        QVERIFY(!made.accessToken.isEmpty());
        // The role asked for must not land under the key where makeOperator puts superadmin.
        // PostgreSQL prints a true boolean as "t" when it is not cast to text.
        QCOMPARE(sql.scalar("SELECT raw_app_meta_data ->> 'role' IS NULL FROM auth.users WHERE id::text = $1",
                            {made.id.toUtf8()}),
                 QStringLiteral("t"));
        QCOMPARE(rpc("get_superadmin_users_directory", {}, made).status, 403);
        // The same address a second time is a conflict, 409, and so can be told from the 400 of
        // invalid input.
        QCOMPARE(rpc("admin_create_account",
                     QJsonObject{{"p_email", email}, {"p_password", password}, {"p_role", role}, {"p_name", "x"},
                                 {"p_metadata", QJsonObject()}},
                     op)
                     .status,
                 409);
    }

    // Copies a parish of three linked records into an empty one, then checks that the source is
    // untouched, that the copies have fresh ids, and that a bad dump changes nothing.
    void exportedParishImportsIntoAnother()
    {
        const QString source = http.createParish(owner, "Źródło");
        const QString target = http.createParish(owner, "Cel");
        const QString baptism = insertBaptism(owner, source, "7/2025");
        const QString family = uniqueId("fam-");
        QCOMPARE(http.json("POST", "/rest/v1/families", QJsonObject{{"id", family}, {"parish_id", source}}, owner.accessToken)
                     .status,
                 201);
        QCOMPARE(http.json("POST", "/rest/v1/family_members",
                           QJsonObject{{"id", uniqueId("mem-")}, {"family_id", family}, {"first_name", "Anna"}},
                           owner.accessToken)
                     .status,
                 201);
        const HttpResult dump = rpc("export_parish_data", QJsonObject{{"p_parish_id", source}}, op);
        QCOMPARE(dump.status, 200);
        // The source parish is new and got one baptism, so the count is exact here, unlike in
        // snapshotThenRestore.
        QCOMPARE(dump.object().value("record_counts").toObject().value("baptisms").toInt(), 1);
        StandinSql sql;
        // A fingerprint of every column of the source's baptisms. The ORDER BY inside string_agg
        // makes the text, and so the hash, the same for the same rows.
        const QString sourceBefore = sql.scalar(
            "SELECT md5(string_agg(to_jsonb(t)::text, '' ORDER BY id)) FROM public.baptisms t WHERE parish_id = $1",
            {source.toUtf8()});

        const HttpResult imported = rpc("import_parish_data", QJsonObject{{"p_parish_id", target}, {"p_dump", dump.object()}}, op);
        QCOMPARE(imported.status, 200);
        // One baptism, one family and one family member make 3.
        QCOMPARE(imported.object().value("records_imported").toInt(), 3);
        QCOMPARE(sql.scalar("SELECT md5(string_agg(to_jsonb(t)::text, '' ORDER BY id)) FROM public.baptisms t "
                            "WHERE parish_id = $1",
                            {source.toUtf8()}),
                 sourceBefore);
        // The original id must still belong to the source. Together with the next check this tells
        // a copy from a move: the target has number 7/2025 too, but under another id.
        QCOMPARE(sql.scalar("SELECT parish_id FROM public.baptisms WHERE id = $1", {baptism.toUtf8()}), source);
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.baptisms WHERE parish_id = $1 AND baptism_number = '7/2025'",
                            {target.toUtf8()}),
                 QStringLiteral("1"));
        // The member follows its family's fresh id.
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.family_members m JOIN public.families f ON f.id = m.family_id "
                            "WHERE m.parish_id = $1 AND f.parish_id = $1",
                            {target.toUtf8()}),
                 QStringLiteral("1"));

        // An unknown table or key imports nothing.
        const QString count = sql.scalar("SELECT count(*) FROM public.baptisms WHERE parish_id = $1", {target.toUtf8()});
        // The second key is not a column name and contains a quote and a semicolon. It must be
        // looked up as a name and not found, hence 42703, PostgreSQL's undefined_column.
        QJsonObject badKey{{"tables", QJsonObject{{"baptisms", QJsonArray{QJsonObject{{"id", "k1"}, {"x\" = 1; --", 1}}}}}}};
        const HttpResult refused = rpc("import_parish_data", QJsonObject{{"p_parish_id", target}, {"p_dump", badKey}}, op);
        QCOMPARE(refused.status, 400);
        QCOMPARE(refused.code(), QStringLiteral("42703"));
        // Here tables is a list of table and rows pairs, not an object keyed by table name.
        // audit_logs does exist in the database, but a dump may not write to it.
        QJsonObject badTable{{"tables", QJsonArray{QJsonObject{{"table", "audit_logs"}, {"rows", QJsonArray{QJsonObject()}}}}}};
        QCOMPARE(rpc("import_parish_data", QJsonObject{{"p_parish_id", target}, {"p_dump", badTable}}, op).status, 400);
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.baptisms WHERE parish_id = $1", {target.toUtf8()}), count);
    }

    // Each parish differs from the first in one condition: emptyOld is old and empty and goes,
    // emptyNew is empty but recent, usedOld is old but has a baptism. The last two must stay, so
    // neither age nor emptiness is enough alone.
    void cleanupAndPurgePolicies()
    {
        StandinSql sql;
        const QString emptyOld = http.createParish(owner, "Veru Dirudid");
        const QString emptyNew = http.createParish(owner, " ");
        const QString usedOld = http.createParish(owner, "");
        insertBaptism(owner, usedOld, "");
        // Backdated past the stamp trigger, which keeps created_at as it was.
        sql.exec("SET session_replication_role = replica");
        sql.exec("UPDATE public.parish_configurations SET created_at = now() - interval '31 days' WHERE id = ANY($1::text[])",
                 {QStringLiteral("{%1,%2}").arg(emptyOld, usedOld).toUtf8()});
        sql.exec("SET session_replication_role = DEFAULT");
        const HttpResult r = rpc("admin_cleanup_empty_parishes", {}, op);
        QCOMPARE(r.status, 200);
        // A lower bound, as the cleanup works on the whole database and may find parishes of other
        // test programs.
        QVERIFY(r.object().value("purged_count").toInt() >= 1);
        auto deleted = [&](const QString &id) {
            return sql.scalar("SELECT is_deleted::text FROM public.parish_configurations WHERE id = $1", {id.toUtf8()});
        };
        QCOMPARE(deleted(emptyOld), QStringLiteral("true"));
        QCOMPARE(sql.scalar("SELECT is_deleted::text FROM public.parishes WHERE id = $1", {emptyOld.toUtf8()}),
                 QStringLiteral("true"));
        QCOMPARE(deleted(emptyNew), QStringLiteral("false"));
        QCOMPARE(deleted(usedOld), QStringLiteral("false"));

        const QString expired = QJsonDocument::fromJson(rpc("create_parish_daily_backup", QJsonObject{{"p_parish_id", parish}}, op).body)
                                    .object()
                                    .value("id")
                                    .toString();
        const QString live = QJsonDocument::fromJson(rpc("create_parish_daily_backup", QJsonObject{{"p_parish_id", parish}}, op).body)
                                 .object()
                                 .value("id")
                                 .toString();
        // Both backups come from the same call on the same parish and now differ only in
        // expires_at, so what the purge does to them can depend on nothing else.
        sql.exec("UPDATE public.parish_daily_backups SET expires_at = now() - interval '1 minute' WHERE id = $1",
                 {expired.toUtf8()});
        const HttpResult purged = rpc("purge_expired_daily_backups", {}, op);
        QCOMPARE(purged.status, 200);
        // The answer is a bare number, not an object, so the raw body is parsed. toInt gives 0 for
        // other text, which fails the check.
        QVERIFY(purged.body.toInt() >= 1);
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.parish_daily_backups WHERE id = $1", {expired.toUtf8()}),
                 QStringLiteral("0"));
        // The content of a backup lies in a table of its own and has to go along with the backup's
        // row.
        QCOMPARE(sql.scalar("SELECT count(*) FROM private.parish_backup_payloads WHERE backup_id = $1", {expired.toUtf8()}),
                 QStringLiteral("0"));
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.parish_daily_backups WHERE id = $1", {live.toUtf8()}),
                 QStringLiteral("1"));
    }

    void functionActions()
    {
        StandinSql sql;
        // RETURNING id lets the insert hand back the new incident's id as a scalar for the calls
        // below.
        const QString incident = sql.scalar(
            "INSERT INTO public.system_incidents (parish_id, severity, incident_type, title) VALUES ($1, 'critical', "
            "'security_alert', 'Test') RETURNING id",
            {parish.toUtf8()});
        const QJsonArray incidents =
            action(QJsonObject{{"action", "get-parish-incidents"}, {"parish_id", parish}}, op).object().value("incidents").toArray();
        QVERIFY(!incidents.isEmpty());
        QCOMPARE(action(QJsonObject{{"action", "resolve-incident"}, {"incident_id", incident}}, op).status, 200);
        // A true boolean cast to text gives "true", and the operator's email follows directly. A
        // NULL resolved_by would make the whole text NULL and fail the comparison.
        QCOMPARE(sql.scalar("SELECT resolved::text || resolved_by FROM public.system_incidents WHERE id = $1", {incident.toUtf8()}),
                 "true" + op.email);
        QCOMPARE(action(QJsonObject{{"action", "resolve-incident"}, {"incident_id", "missing"}}, op).status, 404);

        const QString other = http.createParish(owner, "Do diecezji");
        // The list mixes a real parish with an unknown id. The call must succeed and count 1, so
        // an unknown id is passed over without failing the rest.
        const HttpResult assigned = action(
            QJsonObject{{"action", "assign-parishes-to-diocese"}, {"diocese", "Diecezja Opolska"},
                        {"parish_ids", QJsonArray{other, "no-such-parish"}}},
            op);
        QCOMPARE(assigned.status, 200);
        QCOMPARE(assigned.object().value("assigned_count").toInt(), 1);
        QCOMPARE(sql.scalar("SELECT c.diocese || '|' || p.diocese FROM public.parish_configurations c JOIN public.parishes p "
                            "ON p.id = c.id WHERE c.id = $1",
                            {other.toUtf8()}),
                 QStringLiteral("Diecezja Opolska|Diecezja Opolska"));
        QVERIFY(!action(QJsonObject{{"action", "get-parish-audit-logs"}, {"parish_id", other}}, op)
                     .object()
                     .value("audit_logs")
                     .toArray()
                     .isEmpty());
        // Only the type is checked, because the number of backups depends on which slots ran
        // before this one.
        QVERIFY(action(QJsonObject{{"action", "get-parish-backups"}, {"parish_id", parish}}, op)
                    .object()
                    .value("backups")
                    .isArray());
    }
};
SORVIA_TEST(StandinOperatorTest)
#include "test_standin_operator.moc"
