#include "standin_fixture.h"
#include "support/registry.h"

#include <QTest>

// Tables over REST: reads, filters, paging, upserts and the error codes the program reacts to.
class StandinRestTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;
    Account owner;
    // Shared by several tests, so numbers stay taken between them: 1/2024 and 8/2024 are live here
    // once the first two tests have run. A new test that posts a numbered baptism to this parish
    // needs another number, or it gets a 409.
    QString parish;
    // Asks for an upsert and for the written rows in the answer, which lets a test inspect the
    // result without a second request.
    const StandinHttp::Headers merge{{"Prefer", "resolution=merge-duplicates,return=representation"}};
    const StandinHttp::Headers representation{{"Prefer", "return=representation"}};

    // Builds the smallest row the tests post. The number is sent even when it is empty, so an
    // empty string reaches the server as a value and not as a missing key. The parish must already
    // be set when this runs.
    QJsonObject baptism(const QString &id, const QString &number) const
    {
        return QJsonObject{{"id", id}, {"parish_id", parish}, {"baptism_number", number},
                           {"baptized_first_name", "Jan"}, {"baptism_date", "2024-05-01T10:00:00Z"}};
    }

private Q_SLOTS:
    // Qt Test runs this before the first test and before the _data functions, which is why
    // errorCodes_data can build the parish id into a request body.
    void initTestCase()
    {
        owner = http.signUp("rest");
        parish = http.createParish(owner);
    }

    // Follows one act number through its life: taken by row a, refused to a second row, then free
    // again once a is marked deleted. The steps build on each other and cannot be reordered.
    void upsertOnIdAndOnActNumber()
    {
        const QString path = QStringLiteral("/rest/v1/baptisms?on_conflict=parish_id,baptism_number");
        const QString a = uniqueId(), b = uniqueId();
        // Row a carries a number and row b an empty one, so both kinds go through the same
        // conflict target in a single request.
        HttpResult created = http.json("POST", path, QJsonArray{baptism(a, "1/2024"), baptism(b, "")}, owner.accessToken, merge);
        QCOMPARE(created.status, 201);
        QCOMPARE(created.array().size(), 2);
        // Same id: an update of the keys sent, other columns kept.
        HttpResult updated = http.json("POST", path, QJsonArray{QJsonObject{{"id", a}, {"parish_id", parish},
                                                                           {"baptism_number", "1/2024"},
                                                                           {"notes", "poprawione"}}},
                                       owner.accessToken, merge);
        // An upsert answers 201 even when it only updated a row that was there.
        QCOMPARE(updated.status, 201);
        QCOMPARE(updated.array().first().toObject().value("notes").toString(), QStringLiteral("poprawione"));
        // The first name was left out of the second request, so finding Jan here proves that
        // missing keys are not overwritten with null.
        QCOMPARE(updated.array().first().toObject().value("baptized_first_name").toString(), QStringLiteral("Jan"));
        // A new record with a live act number of the same parish is a conflict, never a merge.
        HttpResult duplicate = http.json("POST", path, QJsonArray{baptism(uniqueId(), "1/2024")}, owner.accessToken, merge);
        // on_conflict names exactly the columns that collide, yet the new id makes this a
        // different record, so the answer is a 409 and not a silent overwrite of row a.
        QCOMPARE(duplicate.status, 409);
        QCOMPARE(duplicate.code(), QStringLiteral("23505"));
        QVERIFY(duplicate.object().value("message").toString().contains("baptisms_parish_baptism_number_key"));
        QVERIFY(duplicate.object().value("details").toString().contains("1/2024"));
        // Empty numbers never conflict; on id (no on_conflict) the same.
        QCOMPARE(http.json("POST", path, QJsonArray{baptism(uniqueId(), "")}, owner.accessToken, merge).status, 201);
        // Row b already exists with an empty number; posting it again matches by id and passes as
        // an update.
        QCOMPARE(http.json("POST", "/rest/v1/baptisms", QJsonArray{baptism(b, "")}, owner.accessToken, merge).status, 201);
        // A deleted record frees its number.
        QCOMPARE(http.json("PATCH", "/rest/v1/baptisms?id=eq." + a, QJsonObject{{"is_deleted", true}}, owner.accessToken).status,
                 204);
        // Row a still holds 1/2024 but is now deleted, so only live rows count towards the
        // uniqueness of a number.
        QCOMPARE(http.json("POST", path, QJsonArray{baptism(uniqueId(), "1/2024")}, owner.accessToken, merge).status, 201);
    }

    // Columns have two names: the row is written as baptism_number and priest_first_name and read
    // back as document_number and minister_first_name, with minister joined from both name parts.
    // The last step writes the other way round, from document_number to baptism_number.
    void pushedNamesComeBackOnPull()
    {
        const QString id = uniqueId();
        QJsonObject row = baptism(id, "7/2024");
        row.insert("priest_first_name", "Adam");
        row.insert("priest_last_name", "Nowak");
        // A deliberately old time. If the server kept it, the later check would fail, because the
        // text 2000-01-01 sorts before 2020.
        row.insert("updated_at", "2000-01-01T00:00:00Z");
        // 1717243200123 is 1717243200 seconds and 123 milliseconds, which must come back as
        // 2024-06-01T12:00:00.123Z. The fraction shows that milliseconds survive the conversion.
        row.insert("birth_date", 1717243200123.0); // epoch milliseconds
        QCOMPARE(http.json("POST", "/rest/v1/baptisms", QJsonArray{row}, owner.accessToken, merge).status, 201);
        // This Accept type makes the body one bare object instead of an array, hence object()
        // below and not array().
        HttpResult pulled = http.send("GET", "/rest/v1/baptisms?select=*&id=eq." + id, {}, owner.accessToken,
                                      {{"Accept", "application/vnd.pgrst.object+json"}});
        QCOMPARE(pulled.status, 200);
        const QJsonObject r = pulled.object();
        QCOMPARE(r.value("document_number").toString(), QStringLiteral("7/2024"));
        QCOMPARE(r.value("minister_first_name").toString(), QStringLiteral("Adam"));
        QCOMPARE(r.value("minister").toString(), QStringLiteral("Adam Nowak"));
        QCOMPARE(r.value("birth_date").toString(), QStringLiteral("2024-06-01T12:00:00.123Z"));
        // The server's clock, not the device's.
        QVERIFY(r.value("updated_at").toString() > QStringLiteral("2020"));
        // The order of keys is checked in the raw body because QJsonObject sorts its keys and
        // would hide the order the server sent.
        QVERIFY(pulled.body.indexOf("\"parish_id\"") < pulled.body.indexOf("\"baptism_number\""));

        // A remote-name change reaches the local name.
        QCOMPARE(http.json("PATCH", "/rest/v1/baptisms?id=eq." + id, QJsonObject{{"document_number", "8/2024"}},
                           owner.accessToken).status,
                 204);
        QCOMPARE(http.send("GET", "/rest/v1/baptisms?select=baptism_number&id=eq." + id, {}, owner.accessToken)
                     .array().first().toObject().value("baptism_number").toString(),
                 QStringLiteral("8/2024"));
    }

    void pagingOrderAndCount()
    {
        // A parish of its own keeps the total at exactly the seven rows added here, with amounts
        // from 10 to 16.
        const QString p = http.createParish(owner);
        QJsonArray rows;
        for (int i = 0; i < 7; ++i)
            rows.append(QJsonObject{{"id", QStringLiteral("o-%1-%2").arg(p).arg(i)}, {"parish_id", p},
                                    {"amount", 10 + i}, {"offering_date", "2024-01-01T00:00:00Z"}});
        QCOMPARE(http.json("POST", "/rest/v1/offerings", rows, owner.accessToken).status, 201);
        const QString base = "/rest/v1/offerings?select=id,amount&parish_id=eq." + p
            + "&order=updated_at.asc.nullslast,id.asc.nullslast";
        // Offset 5 of seven rows leaves the rows at positions 5 and 6, so a limit of 5 yields two.
        // The header reads 5-6/7: first and last position, then the total that count=exact asked
        // for.
        HttpResult page = http.send("GET", base + "&offset=5&limit=5", {}, owner.accessToken, {{"Prefer", "count=exact"}});
        QCOMPARE(page.status, 200);
        QCOMPARE(page.array().size(), 2);
        QCOMPARE(page.header("Content-Range"), QByteArray("5-6/7"));
        // Both ends of a Range are included, so 0-2 means three rows.
        HttpResult ranged = http.send("GET", base, {}, owner.accessToken, {{"Range", "0-2"}});
        QCOMPARE(ranged.array().size(), 3);
        // Two conditions on the same column must both hold: of 10 to 16, only 15 is at least 15
        // and below 16.
        HttpResult filtered = http.send("GET", "/rest/v1/offerings?select=amount&parish_id=eq." + p +
                                            "&amount=gte.15&amount=lt.16&order=amount.desc",
                                        {}, owner.accessToken);
        QCOMPARE(filtered.array().size(), 1);
        QCOMPARE(filtered.array().first().toObject().value("amount").toDouble(), 15.0);
        // One id in the list is bare and the other quoted; both spellings must match.
        HttpResult listed = http.send("GET", "/rest/v1/offerings?select=id&id=" + q("in.(o-" + p + "-1,\"o-" + p + "-2\")"),
                                      {}, owner.accessToken);
        QCOMPARE(listed.array().size(), 2);
        // No row was given a donor name, so is.null keeps all seven, and not.gt.11 then leaves 10
        // and 11.
        HttpResult none = http.send("GET", "/rest/v1/offerings?select=id&parish_id=eq." + p + "&donor_name=is.null&amount=not.gt.11",
                                    {}, owner.accessToken);
        QCOMPARE(none.array().size(), 2);
    }

    // Page after page, each answer is the rows at that offset as the table stands at that
    // moment, whatever changed between the requests (the stand-in may continue after the last
    // row it sent only while that gives the same rows).
    void pagesFollowTheTableAsItIsNow_data()
    {
        // The text selects the branch in the test below. Most changes happen after two pages were
        // read, but "no time" adds its row before the first read.
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("row before the position deleted") << "soft delete";
        QTest::newRow("row removed for good") << "hard delete";
        QTest::newRow("old row written with triggers off") << "late insert";
        QTest::newRow("rows without a time") << "no time";
        QTest::newRow("reader let into another parish") << "grant";
    }
    // Reads offsets 0 and 3, changes the table, then reads offset 6 and compares it with the same
    // slice of a full read made after the change. The expected rows are therefore computed from
    // the current table and differ from case to case.
    void pagesFollowTheTableAsItIsNow()
    {
        QFETCH(QString, change);
        StandinSql sql;
        const QString p = http.createParish(owner);
        const Account reader = http.signUp("pager");
        http.grant(owner, p, reader, "viewer");
        auto addRows = [&](const QString &parishId, int count) {
            QJsonArray rows;
            for (int i = 0; i < count; ++i)
                rows.append(QJsonObject{{"id", QStringLiteral("pg-%1-%2").arg(parishId).arg(i)}, {"parish_id", parishId},
                                        {"baptism_number", QStringLiteral("%1/2024").arg(i)},
                                        {"baptized_first_name", "Jan"}, {"baptism_date", "2024-05-01T10:00:00Z"}});
            QCOMPARE(http.json("POST", "/rest/v1/baptisms", rows, owner.accessToken).status, 201);
        };
        // Older rows of a parish the reader cannot see yet.
        const QString other = change == "grant" ? http.createParish(owner) : QString();
        if (!other.isEmpty())
            addRows(other, 3);
        addRows(p, 9);
        if (change == "no time") {
            // Rows without a time sort last: present from the start, reached by the last page.
            sql.exec("SET session_replication_role = replica");
            sql.exec("INSERT INTO public.baptisms (id, parish_id) VALUES ($1, $2)", {(p + "-untimed").toUtf8(), p.toUtf8()});
            sql.exec("SET session_replication_role = origin");
        }
        // The grant case drops the parish filter, so what the reader is allowed to see decides the
        // rows. The filter on is_deleted is what makes a soft delete shorten the list.
        const QString base = "/rest/v1/baptisms?select=id&is_deleted=eq.false"
            + (other.isEmpty() ? "&parish_id=eq." + p : QString()) + "&order=updated_at.asc.nullslast,id.asc.nullslast";
        auto ids = [](const HttpResult &r) {
            QStringList out;
            for (const QJsonValue &v : r.array())
                out << v.toObject().value("id").toString();
            return out;
        };
        QStringList seen;
        for (int offset : {0, 3}) {
            const HttpResult page = http.send("GET", base + QStringLiteral("&offset=%1&limit=3").arg(offset), {},
                                              reader.accessToken);
            QCOMPARE(page.status, 200);
            seen += ids(page);
        }
        // Before anything changes, two pages of three must equal one read of six.
        QCOMPARE(seen, ids(http.send("GET", base + "&limit=6", {}, reader.accessToken)));

        const QByteArray first = seen.first().toUtf8();
        // Removing the first of nine rows moves the others up one place, so offset 6 now starts at
        // the old position 7 and gives two rows. Continuing after the last row sent would wrongly
        // start at the old position 6.
        if (change == "soft delete") {
            QCOMPARE(http.json("PATCH", "/rest/v1/baptisms?id=eq." + seen.first(), QJsonObject{{"is_deleted", true}},
                               owner.accessToken).status,
                     204);
        } else if (change == "hard delete") {
            sql.exec("DELETE FROM public.baptisms WHERE id = $1", {first});
        } else if (change == "late insert") {
            // A time in 2000 puts this row at the very front, before positions already read.
            // Triggers are off so that the given time is kept.
            sql.exec("SET session_replication_role = replica");
            sql.exec("INSERT INTO public.baptisms (id, parish_id, updated_at) VALUES ($1, $2, '2000-01-01')",
                     {(p + "-late").toUtf8(), p.toUtf8()});
            sql.exec("SET session_replication_role = origin");
        } else if (change == "grant") {
            // Three older rows appear in front of the nine, so offset 6 lands on the fourth row of
            // p, which the second page had already delivered.
            http.grant(owner, other, reader, "viewer");
        }

        // A limit of 4 is one more than the three rows left of nine, so in the "no time" case this
        // page also takes in the untimed row at the end.
        const HttpResult next = http.send("GET", base + "&offset=6&limit=4", {}, reader.accessToken);
        QCOMPARE(next.status, 200);
        const QStringList now = ids(http.send("GET", base, {}, reader.accessToken));
        QCOMPARE(ids(next), now.mid(6, 4));
        // Only an unchanged table guarantees that the pages join up without gaps or repeats; after
        // a change, offsets may skip or repeat rows.
        if (change == "nothing")
            QCOMPARE(seen + ids(next), now);
    }

    // Paging by key, as the program pulls: each page asks for the rows after the last one it got.
    // Whatever changed between two pages, the next page holds what the table holds now after
    // that place (the stand-in reads pages ahead and may hand one out only while that is so).
    void keyPagesFollowTheTableAsItIsNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("byIdOnly");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("nothing, key of one column") << "nothing" << true;
        QTest::newRow("row ahead edited") << "edit" << false;
        QTest::newRow("row ahead removed for good") << "hard delete" << false;
        QTest::newRow("row ahead written with triggers off") << "late insert" << false;
        QTest::newRow("row ahead written with triggers off, key of one column") << "late insert" << true;
        QTest::newRow("reader let into another parish") << "grant" << false;
    }
    // Reads two pages by key, makes a change just ahead of that place, then reads two more. Each
    // of the later pages is requested twice, with and without offset=0, and the two answers must
    // be identical.
    void keyPagesFollowTheTableAsItIsNow()
    {
        QFETCH(QString, change);
        QFETCH(bool, byIdOnly);
        StandinSql sql;
        const QString p = http.createParish(owner);
        const QString other = http.createParish(owner);
        const Account reader = http.signUp("keypager");
        http.grant(owner, p, reader, "viewer");
        // One statement: the rows share their time, so the id orders them; the other parish's
        // rows lie between the reader's.
        QJsonArray rows;
        // Even numbers go to the reader's parish and odd ones to the other, so the reader sees 12
        // of 24. The two-digit padding makes text order equal number order; unpadded, 10 would
        // sort before 2.
        for (int i = 0; i < 24; ++i) {
            const QString parishId = i % 2 ? other : p;
            rows.append(QJsonObject{{"id", QStringLiteral("kp-%1-%2").arg(i, 2, 10, QChar('0')).arg(parishId)},
                                    {"parish_id", parishId}, {"baptism_number", QStringLiteral("%1/2024").arg(i)},
                                    {"baptized_first_name", "Jan"}, {"baptism_date", "2024-05-01T10:00:00Z"}});
        }
        QCOMPARE(http.json("POST", "/rest/v1/baptisms", rows, owner.accessToken).status, 201);
        // There is no parish filter, so the pattern also covers the other parish's rows and only
        // access rights hide them. The limit must stay last, as later lines cut off its final
        // digit to ask for more rows.
        const QString base = "/rest/v1/baptisms?select=id,updated_at&id=like." + q("kp-*")
            + (byIdOnly ? "&order=id.asc" : "&order=updated_at.asc.nullslast,id.asc.nullslast") + "&limit=3";
        // Builds the filter for rows after the last one on a page. With two sort columns a row
        // qualifies if its time is later, or if the time is equal and the id greater. Comparing
        // times alone would fail here because the rows share one time: gt would skip the rest and
        // gte would repeat rows.
        auto after = [&](const HttpResult &page) {
            const QJsonObject last = page.array().last().toObject();
            const QString id = last.value("id").toString();
            const QString at = last.value("updated_at").toString();
            return byIdOnly ? "&id=gt." + q(id)
                            : "&updated_at=gte." + q(at) + "&or=" + q("(updated_at.gt.\"" + at + "\",id.gt.\"" + id + "\")");
        };
        auto ids = [](const HttpResult &r) {
            QStringList out;
            for (const QJsonValue &v : r.array())
                out << v.toObject().value("id").toString();
            return out;
        };
        QStringList seen;
        HttpResult page = http.send("GET", base, {}, reader.accessToken);
        for (int i = 0; i < 2; ++i) {
            if (i > 0)
                page = http.send("GET", base + after(page), {}, reader.accessToken);
            QCOMPARE(page.status, 200);
            // A key page counts from its own start, so the second page also says 0-2. The star
            // stands for a total that was not requested.
            QCOMPARE(page.header("Content-Range"), QByteArray("0-2/*"));
            seen += ids(page);
        }
        // Replaces the final 3 of the limit with 6 to read both pages at once.
        QCOMPARE(seen, ids(http.send("GET", base.chopped(1) + "6", {}, reader.accessToken)));
        // The row the next page begins with, as it stands (an offset is always counted out).
        const QString ahead = ids(http.send("GET", base + after(page) + "&offset=0", {}, reader.accessToken)).first();

        if (change == "edit") {
            QCOMPARE(http.json("PATCH", "/rest/v1/baptisms?id=eq." + ahead, QJsonObject{{"notes", "zmiana"}},
                               owner.accessToken).status,
                     204);
        } else if (change == "hard delete") {
            sql.exec("DELETE FROM public.baptisms WHERE id = $1", {ahead.toUtf8()});
        } else if (change == "late insert") {
            sql.exec("SET session_replication_role = replica");
            // Copies the time of the row ahead and adds a letter to its id, so the new row sorts
            // directly behind it, inside the next page. With triggers on, the copied time might
            // not be kept.
            sql.exec("INSERT INTO public.baptisms (id, parish_id, updated_at) "
                     "SELECT id || 'a', parish_id, updated_at FROM public.baptisms WHERE id = $1",
                     {ahead.toUtf8()});
            sql.exec("SET session_replication_role = origin");
        } else if (change == "grant") {
            // The other parish's rows lie between the reader's, so the next page must now begin
            // with number 11 and not 12.
            http.grant(owner, other, reader, "viewer");
        }

        // The next two pages, each beside the same read counted out.
        for (int i = 0; i < 2; ++i) {
            // Taken before page is overwritten, so both requests start from the same place.
            const QString place = after(page);
            page = http.send("GET", base + place, {}, reader.accessToken);
            const HttpResult counted = http.send("GET", base + place + "&offset=0", {}, reader.accessToken);
            QCOMPARE(page.status, 200);
            QCOMPARE(counted.status, 200);
            // Compares raw bodies, so ids, times, their order and the formatting must all agree.
            QCOMPARE(page.body, counted.body);
            QCOMPARE(page.header("Content-Range"), counted.header("Content-Range"));
            seen += ids(page);
        }
        // Four pages of three cover the reader's 12 rows exactly.
        if (change == "nothing")
            QCOMPARE(seen, ids(http.send("GET", base.chopped(1) + "12", {}, reader.accessToken)));
    }

    // Text values come back byte for byte, whatever they hold.
    void textComesBackAsSent()
    {
        const QString id = uniqueId();
        // Mixes characters that JSON has to escape (quote, backslash, newline, tab and a control
        // character) with letters that take several bytes in UTF-8.
        const QString notes = QStringLiteral("cudzysłów \" \\ ukośnik\nnowa linia\ttab \x01 żółć");
        QJsonObject row = baptism(id, "");
        row.insert("notes", notes);
        QCOMPARE(http.json("POST", "/rest/v1/baptisms", QJsonArray{row}, owner.accessToken).status, 201);
        const HttpResult r = http.send("GET", "/rest/v1/baptisms?select=notes,is_deleted,revision,deleted_at&id=eq." + id,
                                       {}, owner.accessToken);
        QCOMPARE(r.status, 200);
        const QJsonObject back = r.array().first().toObject();
        QCOMPARE(back.value("notes").toString(), notes);
        // Compared as a JSON value because toBool() would also turn null or a string into false.
        // The next two checks likewise test the type: a number and a real null.
        QCOMPARE(back.value("is_deleted"), QJsonValue(false));
        QVERIFY(back.value("revision").isDouble());
        QVERIFY(back.value("deleted_at").isNull());
    }

    void likePatternsMatchEscapedTextLiterally()
    {
        StandinSql sql;
        const QString tag = uniqueId("dir-").left(12);
        // The names differ only after 100: one continues with a percent sign, the other with a
        // zero. If the percent sign in the search acted as a wildcard, both rows would match.
        sql.exec("INSERT INTO public.parishes_directory (id, name, city) VALUES ($1 || '1', $1 || ' 100% pewne', 'A'), "
                 "($1 || '2', $1 || ' 1000 pewne', 'B')",
                 {tag.toUtf8()});
        // The program escapes "%" in user text and quotes the value.
        HttpResult r = http.send("GET", "/rest/v1/parishes_directory?select=id&or=" +
                                            q("(name.ilike.\"*" + tag + " 100\\\\%*\",city.ilike.\"*zzz*\")"),
                                 {}, owner.accessToken);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.array().size(), 1);
        QCOMPARE(r.array().first().toObject().value("id").toString(), tag + "1");
    }

    // A deletion may arrive for a row the server never had. The row holds no parish_id, and it
    // must still be accepted with 201.
    void tombstoneOfUnknownRowIsAccepted()
    {
        HttpResult r = http.json("POST", "/rest/v1/offering_categories",
                                 QJsonArray{QJsonObject{{"id", uniqueId()}, {"is_deleted", true},
                                                        {"updated_at", "2024-01-01T00:00:00Z"}, {"updated_by", "dev"}}},
                                 owner.accessToken, {{"Prefer", "resolution=merge-duplicates"}});
        QCOMPARE(r.status, 201);
    }

    // A deleted row comes back only through a named restore: an ordinary upsert or PATCH that
    // would make it live is refused with PT410 and changes nothing; a restore clears the delete.
    void aDeleteStaysDeletedUntilARestore_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("prefer");
        QTest::addColumn<int>("status");
        QTest::newRow("upsert") << QByteArray("POST") << QByteArray("resolution=merge-duplicates") << 410;
        QTest::newRow("patch") << QByteArray("PATCH") << QByteArray() << 410;
        // The restore header counts only on an upsert; on a PATCH the answer is still 410.
        QTest::newRow("patch named a restore") << QByteArray("PATCH") << QByteArray("restore=explicit") << 410;
        QTest::newRow("restore") << QByteArray("POST") << QByteArray("resolution=merge-duplicates,restore=explicit") << 201;
    }
    // Creates a row, deletes it, then sends an edit that would make it live again and reads back
    // what was stored.
    void aDeleteStaysDeletedUntilARestore()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, prefer);
        QFETCH(int, status);
        const QString id = uniqueId();
        QCOMPARE(http.json("POST", "/rest/v1/baptisms", QJsonArray{baptism(id, "")}, owner.accessToken).status, 201);
        QCOMPARE(http.json("PATCH", "/rest/v1/baptisms?id=eq." + id, QJsonObject{{"is_deleted", true}}, owner.accessToken).status,
                 204);
        QJsonObject edit = baptism(id, "");
        edit.insert("is_deleted", false);
        // Serves as a marker: the row was created without notes, so null afterwards proves that a
        // refused edit wrote nothing at all, not just that the delete stayed.
        edit.insert("notes", "edycja");
        StandinHttp::Headers headers;
        if (!prefer.isEmpty())
            headers.append({"Prefer", prefer});
        const HttpResult r = method == "POST"
                                 ? http.json("POST", "/rest/v1/baptisms", QJsonArray{edit}, owner.accessToken, headers)
                                 : http.json("PATCH", "/rest/v1/baptisms?id=eq." + id, edit, owner.accessToken, headers);
        QCOMPARE(r.status, status);
        const QJsonObject back = http.send("GET", "/rest/v1/baptisms?select=is_deleted,deleted_at,notes&id=eq." + id, {},
                                           owner.accessToken)
                                     .array()
                                     .first()
                                     .toObject();
        if (status == 410) {
            QCOMPARE(r.code(), QStringLiteral("PT410"));
            QCOMPARE(back.value("is_deleted"), QJsonValue(true));
            QVERIFY(back.value("notes").isNull());
        } else {
            QCOMPARE(back.value("is_deleted"), QJsonValue(false));
            QVERIFY(back.value("deleted_at").isNull());
            QCOMPARE(back.value("notes").toString(), QStringLiteral("edycja"));
        }
    }

    void errorCodes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("prefer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QString id = uniqueId();
        QTest::newRow("unknown table") << QByteArray("GET") << "/rest/v1/nope" << QByteArray() << QByteArray() << 404 << "42P01";
        // Answers exactly like a table that does not exist.
        QTest::newRow("internal table") << QByteArray("GET") << "/rest/v1/realtime_changes" << QByteArray() << QByteArray()
                                        << 404 << "42P01";
        QTest::newRow("unknown body key") << QByteArray("POST") << "/rest/v1/priests"
                                          << QByteArray(R"({"id":"x","parishId":"p"})") << QByteArray() << 400 << "PGRST204";
        // An unknown key fails the whole request instead of being dropped, so the row is not
        // stored without it either.
        QTest::newRow("payment secret never stored")
            << QByteArray("POST") << "/rest/v1/parish_configurations"
            << QByteArray(R"({"id":"x","name":"n","stripe_secret_key":"sk"})") << QByteArray() << 400 << "PGRST204";
        QTest::newRow("unknown select column") << QByteArray("GET") << "/rest/v1/priests?select=id,isMain" << QByteArray()
                                               << QByteArray() << 400 << "42703";
        // The same id appears twice in one request, where one statement would have to update the
        // same row twice.
        QTest::newRow("same key twice in one upsert")
            << QByteArray("POST") << "/rest/v1/offering_categories"
            << QStringLiteral(R"([{"id":"%1","parish_id":"x"},{"id":"%1","parish_id":"x"}])").arg(id).toUtf8()
            << QByteArray("resolution=merge-duplicates") << 400 << "21000";
        QTest::newRow("no such conflict target") << QByteArray("POST") << "/rest/v1/priests?on_conflict=first_name"
                                                 << QByteArray(R"({"id":"x"})") << QByteArray("resolution=merge-duplicates")
                                                 << 400 << "42P10";
        QTest::newRow("patch without filter") << QByteArray("PATCH") << "/rest/v1/priests" << QByteArray(R"({"title":"x"})")
                                              << QByteArray() << 400 << "PGRST100";
        // The parish is a real one owned by the caller, which leaves the missing id as the reason
        // for the refusal.
        QTest::newRow("missing id") << QByteArray("POST") << "/rest/v1/priests" << QStringLiteral(R"({"first_name":"x","parish_id":"%1"})").arg(parish).toUtf8()
                                    << QByteArray() << 400 << "23502";
        QTest::newRow("unparsable date") << QByteArray("GET") << "/rest/v1/baptisms?baptism_date=gt.not-a-date"
                                         << QByteArray() << QByteArray() << 400 << "22007";
        QTest::newRow("unknown procedure") << QByteArray("POST") << "/rest/v1/rpc/drop_everything" << QByteArray("{}")
                                           << QByteArray() << 404 << "PGRST202";
        QTest::newRow("milestone without campaign") << QByteArray("POST") << "/rest/v1/campaign_milestones"
                                                    << QByteArray(R"({"campaign_id":"none","title":"x"})") << QByteArray()
                                                    << 409 << "23503";
    }
    void errorCodes()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, prefer);
        QFETCH(int, status);
        QFETCH(QString, code);
        StandinHttp::Headers headers;
        if (!prefer.isEmpty())
            headers.append({"Prefer", prefer});
        // Uses send and not json so that the body goes out exactly as the data row spells it.
        HttpResult r = http.send(method, path, body, owner.accessToken, headers);
        QCOMPARE(r.status, status);
        QCOMPARE(r.code(), code);
        // Both keys must be present even if their value is null, which is why contains is used and
        // not a look at the values.
        QVERIFY(r.object().contains("details") && r.object().contains("hint"));
    }

    // Covers the case of zero rows: a single object was asked for, so the answer is 406, where a
    // plain list request would give an empty array.
    void singleObjectNeedsExactlyOneRow()
    {
        HttpResult r = http.send("GET", "/rest/v1/priests?id=eq.none", {}, owner.accessToken,
                                 {{"Accept", "application/vnd.pgrst.object+json"}});
        QCOMPARE(r.status, 406);
        QCOMPARE(r.code(), QStringLiteral("PGRST116"));
    }

    void claimStatusProcedure()
    {
        // A city name of its own keeps parishes from other tests out of the match.
        const QString city = uniqueId("Miasto-");
        QCOMPARE(http.json("PATCH", "/rest/v1/parish_configurations?id=eq." + parish,
                           QJsonObject{{"name", "Parafia św. Jana"}, {"address_city", city}}, owner.accessToken).status,
                 204);
        const Account other = http.signUp("claim");
        // Lower case, surrounding spaces and an upper-case city must still find the parish, so the
        // procedure compares names loosely.
        HttpResult mine = http.json("POST", "/rest/v1/rpc/check_parish_claim_status",
                                    QJsonObject{{"p_name", " parafia św. jana "}, {"p_city", city.toUpper()}}, owner.accessToken);
        QCOMPARE(mine.status, 200);
        QCOMPARE(mine.object().value("is_claimed").toBool(), true);
        QCOMPARE(mine.object().value("is_own_parish").toBool(), true);
        // The same parish asked about from another account: claimed, but not its own.
        HttpResult theirs = http.json("POST", "/rest/v1/rpc/check_parish_claim_status",
                                      QJsonObject{{"p_name", "Parafia św. Jana"}, {"p_city", city}}, other.accessToken);
        QCOMPARE(theirs.object().value("is_claimed").toBool(), true);
        QCOMPARE(theirs.object().value("is_own_parish").toBool(), false);
        // A percent sign in the name must count as a plain character. As a wildcard it would match
        // the parish and report it as claimed.
        HttpResult pattern = http.json("POST", "/rest/v1/rpc/check_parish_claim_status",
                                       QJsonObject{{"p_name", "Parafia%"}, {"p_city", city}}, other.accessToken);
        QCOMPARE(pattern.object().value("is_claimed").toBool(), false);
        // The answer keeps its five keys even when nothing was found.
        QCOMPARE(pattern.object().keys().size(), 5);
    }
};
SORVIA_TEST(StandinRestTest)
#include "test_standin_rest.moc"
