/*
 * Checks how a campaign becomes an e-mail, which way it is sent, how server data is merged into
 * local lists and how the local cache is stored. The e-mail, merge and rate tests call static
 * functions and need no server. The dispatch tests script the fake servers and then check both the
 * returned map and the recorded requests. Dispatch tries a campaign on the parish list first, then
 * single e-mails, and reports local_simulation when nobody was reached.
 */
#include "marketing_fixture.h"

#include "support/await_future.h"
#include "support/registry.h"

#include <QTest>

namespace marketing {

namespace {

QString today() { return plainDate(QDate::currentDate()); }

// The e-mail of the fundraising draft, as the parishioner's mail program receives it.
QString fundraisingGolden()
{
    // The whole document is compared, so a changed space or style fails the test. The texts come
    // from the fundraising draft and the defaults of html(), and only the issue date varies, which
    // is why it is a marker replaced at the end.
    return QStringLiteral(
               "<!DOCTYPE html>\n"
               "<html lang=\"pl\">\n"
               "<head>\n"
               "  <meta charset=\"utf-8\">\n"
               "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
               "  <title>Ratujemy dach</title>\n"
               "</head>\n"
               "<body style=\"margin: 0; padding: 20px; background-color: #F7FAFC; font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, Helvetica, Arial, sans-serif;\">\n"
               "  <div style=\"max-width: 600px; margin: 0 auto; background-color: #ffffff; border-radius: 16px; overflow: hidden; border: 1px solid #E2E8F0; box-shadow: 0 4px 12px rgba(0,0,0,0.05);\">\n"
               "    <!-- NAGŁÓWEK PARAFII -->\n"
               "    <div style=\"background: linear-gradient(135deg, #102C57, #1A365D); padding: 24px 20px; text-align: center; color: #ffffff;\">\n"
               "      <div style=\"font-size: 16px; font-weight: 800; letter-spacing: 1px; text-transform: uppercase;\">Parafia św. Anny</div>\n"
               "      <div style=\"font-size: 11px; opacity: 0.85; margin-top: 4px; letter-spacing: 0.5px;\">Kraków • Oficjalny Biuletyn Parafialny</div>\n"
               "    </div>\n"
               "    <!-- TREŚĆ GŁÓWNA -->\n"
               "    <div style=\"padding: 24px 24px 12px 24px;\">\n"
               "      <h1 style=\"font-size: 18px; font-weight: 800; color: #1A202C; margin: 0 0 8px 0; line-height: 1.3;\">Ratujemy dach</h1>\n"
               "      <div style=\"font-size: 11px; color: #718096; margin-bottom: 16px; padding-bottom: 12px; border-bottom: 1px solid #EDF2F7;\">Wydanie z dnia: @DATE@ r.</div>\n"
               "      <p style=\"margin: 0 0 14px 0; line-height: 1.6; color: #2D3748; font-size: 14px;\">A<br>B</p>\n"
               "      <p style=\"margin: 0 0 14px 0; line-height: 1.6; color: #2D3748; font-size: 14px;\">C</p>\n"
               "      <div style=\"margin: 24px 0; padding: 20px; background-color: #FAF5FF; border: 1px solid #E9D8FD; border-radius: 12px;\">\n"
               "        <div style=\"font-size: 14px; font-weight: bold; color: #553C9A; margin-bottom: 8px;\">🤝 Remont dachu</div>\n"
               "        <div style=\"display: flex; justify-content: space-between; font-size: 13px; font-weight: bold; color: #2D3748; margin-bottom: 6px;\">\n"
               "          <span>Zebrano: 3750 zł</span>\n"
               "          <span style=\"color: #718096;\">Cel: 15000 zł (25%)</span>\n"
               "        </div>\n"
               "        <div style=\"background-color: #E2E8F0; height: 10px; border-radius: 5px; overflow: hidden; margin-bottom: 16px;\">\n"
               "          <div style=\"background-color: #6B46C1; width: 25%; height: 10px; border-radius: 5px;\"></div>\n"
               "        </div>\n"
               "        <div style=\"text-align: center;\">\n"
               "          <a href=\"https://sorvia.example/ofiary?cel=Remont%20dachu\" style=\"display: inline-block; background-color: #6B46C1; color: #ffffff; padding: 10px 24px; font-size: 13px; font-weight: bold; text-decoration: none; border-radius: 8px;\">Wpłać ofiarę online (BLIK / Przelew)</a>\n"
               "        </div>\n"
               "        <div style=\"font-size: 11px; color: #718096; text-align: center; margin-top: 10px; font-family: monospace;\">Konto parafii: PL 12 3456</div>\n"
               "      </div>\n"
               "    </div>\n"
               "    <!-- STOPKA OFICJALNA SORVIA (Standard sorvia.example i RODO) -->\n"
               "    <div style=\"background-color: #F7FAFC; padding: 20px; border-top: 1px solid #EDF2F7; text-align: center; color: #718096; font-size: 11px; line-height: 1.4;\">\n"
               "      <div style=\"font-style: italic; margin-bottom: 8px;\">Wiadomość wygenerowana przez Sorvia (<a href=\"https://sorvia.example\" style=\"color: #3182CE; text-decoration: none;\">sorvia.example</a>) na zlecenie Parafii pw. Parafia św. Anny</div>\n"
               "      <div style=\"font-size: 10px; color: #A0AEC0; margin-bottom: 6px;\">Otrzymujesz tę wiadomość, ponieważ wyraziłeś zgodę na biuletyn parafialny.</div>\n"
               "      <div><a href=\"https://sorvia.example/wypisz?email={{ .Subscriber.Email }}\" style=\"color: #3182CE; text-decoration: underline; font-size: 10.5px;\">Wypisz się z newslettera (Rezygnacja)</a></div>\n"
               "    </div>\n"
               "  </div>\n"
               "</body>\n"
               "</html>\n")
        .replace(QStringLiteral("@DATE@"), today());
}

QString html(const MarketingCampaign &c, const QString &account = QStringLiteral("PL 12 3456"),
             const QString &parish = QStringLiteral("Parafia św. Anny"), const QString &city = QStringLiteral("Kraków"))
{
    // generateEmailHtml takes city, account, parish, whereas this helper takes account, parish,
    // city, so that tests can leave out the values they do not vary. All of them are strings, and
    // the compiler would not notice a swap.
    return MarketingBackendService::generateEmailHtml(c, city, account, parish, QStringLiteral("https://sorvia.example"));
}

QVariantMap sub(const QString &email, const QString &name = {}, const QString &status = QStringLiteral("Aktywny"))
{
    // A complete subscriber record with the seven keys the cache and the merge work with. Tests
    // compare whole maps, so a key added here changes what they expect.
    return {{"email", email}, {"name", name}, {"group", "Parafianie"}, {"source", "Dodano w kancelarii"},
            {"date", "1.2.2025"}, {"status", status}, {"rodoConsent", true}};
}

} // namespace

class MarketingBackendTest : public QObject {
    Q_OBJECT
private slots:
    void fundraisingEmailMatchesTheGoldenText() { QCOMPARE(html(fundraisingDraft()), fundraisingGolden()); }

    void newsletterEmailHasNoGoalBoxAndKeepsItsHtmlContent()
    {
        MarketingCampaign c = fundraisingDraft();
        // The draft still carries its goal name and amounts, so it is the type alone that removes
        // the goal box, the donation link and the account line.
        c.type = MarketingCampaignType::newsletter;
        // The trailing blank line splits the content into two pieces, the second of them empty.
        c.content = QStringLiteral("<b>Msza</b> o 18:00\n\n");
        const QString doc = html(c);
        QVERIFY(!doc.contains(QStringLiteral("Zebrano")));
        QVERIFY(!doc.contains(QStringLiteral("/ofiary")));
        QVERIFY(!doc.contains(QStringLiteral("Konto parafii")));
        // The content is the author's HTML; an empty last piece still makes its paragraph.
        QVERIFY(doc.contains(QStringLiteral("font-size: 14px;\"><b>Msza</b> o 18:00</p>\n      <p style=\"margin: 0 0 14px 0; line-height: 1.6; color: #2D3748; font-size: 14px;\"></p>")));
    }

    void goalBoxClamps_data()
    {
        QTest::addColumn<std::optional<double>>("goal");
        QTest::addColumn<std::optional<double>>("collected");
        QTest::addColumn<QString>("amounts");
        QTest::addColumn<QString>("width");
        // 3750 / 15000 is 25%, and the same number sets the width of the bar.
        QTest::newRow("quarter") << std::optional(15000.0) << std::optional(3750.0) << "Zebrano: 3750 zł</span>\n          <span style=\"color: #718096;\">Cel: 15000 zł (25%)" << "width: 25%;";
        // 20000 / 15000 would be 133%. The percentage and the bar stop at 100, while the collected
        // amount is shown in full.
        QTest::newRow("past the goal") << std::optional(15000.0) << std::optional(20000.0) << "Zebrano: 20000 zł</span>\n          <span style=\"color: #718096;\">Cel: 15000 zł (100%)" << "width: 100%;";
        // A missing goal is shown as 10000 and a missing collected amount as 0.
        QTest::newRow("no goal") << std::optional<double>() << std::optional<double>() << "Zebrano: 0 zł</span>\n          <span style=\"color: #718096;\">Cel: 10000 zł (0%)" << "width: 0%;";
        // A goal of zero counts as reached, so nothing is divided by zero. It is also kept apart
        // from a missing goal: 0 is shown, not 10000.
        QTest::newRow("goal of zero") << std::optional(0.0) << std::optional(5.0) << "Zebrano: 5 zł</span>\n          <span style=\"color: #718096;\">Cel: 0 zł (100%)" << "width: 100%;";
        // The amounts are rounded for display, 100.5 to 101 and 2.5 to 3, but the percentage comes
        // from the unrounded ones: 2.5 / 100.5 is about 2.49%, shown as 2. The rounded pair would
        // give 2.97%, which rounds to 3.
        QTest::newRow("halves away from zero") << std::optional(100.5) << std::optional(2.5) << "Zebrano: 3 zł</span>\n          <span style=\"color: #718096;\">Cel: 101 zł (2%)" << "width: 2%;";
    }
    void goalBoxClamps()
    {
        QFETCH(std::optional<double>, goal);
        QFETCH(std::optional<double>, collected);
        QFETCH(QString, amounts);
        QFETCH(QString, width);
        MarketingCampaign c = fundraisingDraft();
        // Another type than the draft's own, which shows that recurring support gets the goal box
        // as well as fundraising.
        c.type = MarketingCampaignType::recurringSupport;
        c.goalAmount = goal;
        c.currentAmount = collected;
        const QString doc = html(c);
        // The failing document is printed, since the amounts span two lines with markup between
        // them and a bare failure would not show what differs.
        QVERIFY2(doc.contains(amounts), qPrintable(doc));
        QVERIFY(doc.contains(width));
    }

    void plainFieldsAreNeutralisedTheContentIsNot()
    {
        MarketingCampaign c = fundraisingDraft();
        // Two kinds of syntax have to be disarmed in a plain field: HTML characters, and the
        // double opening brace with which the mailing server's templates begin an action.
        c.subject = QStringLiteral("Msza & <b>\"ważne\"</b> {{ template \"x\" }}");
        c.targetGoalName = QStringLiteral("Dach 'i' <wieża>");
        // The content may hold markup and server placeholders on purpose, so both must come
        // through unchanged.
        c.content = QStringLiteral("<i>kursywa</i> {{ .Subscriber.Name }}");
        const QString doc = html(c, QStringLiteral("PL <1>"), QStringLiteral("Św. Józefa & {{x}}"), QStringLiteral("<Łódź>"));
        // Only the second opening brace is replaced by its character reference. The reader still
        // sees two braces, but the server finds no action to run. The closing braces can stay, as
        // they mean nothing without an opening pair.
        QVERIFY(doc.contains(QStringLiteral("<title>Msza &amp; &lt;b&gt;&quot;ważne&quot;&lt;/b&gt; {&#123; template &quot;x&quot; }}</title>")));
        QVERIFY(doc.contains(QStringLiteral("🤝 Dach &#39;i&#39; &lt;wieża&gt;")));
        QVERIFY(doc.contains(QStringLiteral("Konto parafii: PL &lt;1&gt;")));
        QVERIFY(doc.contains(QStringLiteral("Św. Józefa &amp; {&#123;x}}")));
        QVERIFY(doc.contains(QStringLiteral("&lt;Łódź&gt; • Oficjalny")));
        QVERIFY(doc.contains(QStringLiteral("<i>kursywa</i> {{ .Subscriber.Name }}")));
        // The goal name is percent-encoded in the donation link, so nothing of it breaks the attribute.
        QVERIFY(doc.contains(QStringLiteral("/ofiary?cel=Dach%20'i'%20%3Cwie%C5%BCa%3E\"")));
    }

    void noAccountLineWithoutAnAccountNumber()
    {
        // A null string stands for a parish without an account. Only the account line goes, and
        // the donation button stays because its link does not depend on the account.
        const QString doc = html(fundraisingDraft(), QString());
        QVERIFY(!doc.contains(QStringLiteral("Konto parafii")));
        QVERIFY(doc.contains(QStringLiteral("Wpłać ofiarę online")));
    }

    void unconfiguredMailingSendsNothing()
    {
        MailingFakes f;
        // The parish list and three recipients are given, so missing credentials are the only
        // reason for sending nothing.
        ListmonkService listmonk(f.config(false));
        MarketingBackendService backend(listmonk, f.preferences, mailingContext(42));
        const QVariantMap r = awaitFuture(backend.dispatchCampaign(fundraisingDraft(), "Kraków", "PL 1", "Parafia",
                                                                   {"a@b.pl", "c@d.pl", "e@f.pl"}));
        QCOMPARE(r.value("provider").toString(), QStringLiteral("local_simulation"));
        QCOMPARE(r.value("success").toBool(), false);
        // Nobody counts as reached, and success is false, so a caller cannot take the simulation
        // for a real send.
        QCOMPARE(r.value("recipientsSent").toInt(), 0);
        QVERIFY(f.mail->requests.isEmpty());
        QVERIFY(f.resend->requests.isEmpty());
        // Without a configured server the sync hands back the local subscriber and makes no
        // request.
        QVERIFY(awaitFuture(backend.syncSubscribers({sub("x@y.pl")})).size() == 1);
        QVERIFY(f.mail->requests.isEmpty());
    }

    void campaignGoesToTheParishListAfterSubscribingItsRecipients()
    {
        MailingFakes f;
        f.mail->respond("POST", "/api/subscribers", 200, "{\"data\":{\"id\":1}}");
        f.mail->respond("POST", "/api/campaigns", 200, "{\"data\":{\"id\":55}}");
        f.mail->respond("PUT", "/api/campaigns/55/status", 200, "{\"data\":{}}");
        ListmonkService listmonk(f.config());
        // The settings carry list 7 and the context list 42. The assertions below expect 42, so
        // the parish's own list decides where the campaign goes.
        MarketingBackendService backend(listmonk, f.preferences, mailingContext(42));
        const QVariantMap r = awaitFuture(backend.dispatchCampaign(fundraisingDraft(), "Kraków", "PL 1", "Parafia",
                                                                   {"a@b.pl", "c@d.pl"}));
        QCOMPARE(r.value("provider").toString(), QStringLiteral("listmonk"));
        QCOMPARE(r.value("campaignId").toInt(), 55);
        QCOMPARE(r.value("recipientsSent").toInt(), 2);
        // The order matters: a campaign goes to those on the list when it runs, so both recipients
        // are subscribed before it is created. The last request starts it, using the id 55 that
        // the server returned.
        QCOMPARE(f.paths(), (QStringList{"POST /api/subscribers", "POST /api/subscribers", "POST /api/campaigns",
                                         "PUT /api/campaigns/55/status"}));
        QCOMPARE(MailingFakes::body(f.mail->requests[0]).value("email").toString(), QStringLiteral("a@b.pl"));
        QCOMPARE(MailingFakes::body(f.mail->requests[1]).value("lists").toArray(), QJsonArray{42});
        const QJsonObject campaign = MailingFakes::body(f.mail->requests[2]);
        QCOMPARE(campaign.value("lists").toArray(), QJsonArray{42});
        QCOMPARE(campaign.value("name").toString(), QStringLiteral("Zbiórka na dach"));
        QCOMPARE(campaign.value("subject").toString(), QStringLiteral("Ratujemy dach"));
        // One body serves the whole list, so the unsubscribe link keeps the placeholder, and the
        // server fills in each address.
        QVERIFY(campaign.value("body").toString().contains(QStringLiteral("{{ .Subscriber.Email }}")));
        QCOMPARE(MailingFakes::body(f.mail->requests[3]).value("status").toString(), QStringLiteral("running"));
    }

    void refusedStartFallsBackToSingleEmails()
    {
        MailingFakes f;
        f.mail->respond("POST", "/api/subscribers", 200, "{\"data\":{\"id\":1}}");
        f.mail->respond("POST", "/api/campaigns", 200, "{\"data\":{\"id\":9}}");
        // The campaign is created but refuses to start, so nothing has gone out through the list,
        // and the single e-mails below do not reach anyone twice.
        f.mail->respond("PUT", "/api/campaigns/9/status", 500, "{\"message\":\"nope\"}");
        f.mail->respond("POST", "/api/tx", 200, "{\"data\":true}");
        ListmonkService listmonk(f.config());
        MarketingBackendService backend(listmonk, f.preferences, mailingContext(42));
        const QVariantMap r = awaitFuture(backend.dispatchCampaign(fundraisingDraft(), "", "", "Parafia", {"a@b.pl"}));
        // This provider name stands for single e-mails in general. It is reported here although
        // the message went through the mail server's /api/tx.
        QCOMPARE(r.value("provider").toString(), QStringLiteral("resend_hybrid"));
        QCOMPARE(r.value("recipientsSent").toInt(), 1);
        QCOMPARE(f.mail->requestsTo("/api/tx").size(), 1);
    }

    void withoutAParishListEachRecipientGetsItsOwnEmail()
    {
        MailingFakes f;
        QStringList txFor;
        // This handler keeps state: it notes each address before it decides, so a count of 1 means
        // the first attempt for that address.
        f.mail->route("POST", "/api/tx", [&](const FakeHttpRequest &r) {
            const QString to = MailingFakes::body(r).value("subscriber_email").toString();
            txFor << to;
            // The second address is unknown at first.
            if (to == QLatin1String("ewa+news@b.pl") && txFor.count(to) == 1)
                return FakeHttpResponse{400, "{\"message\":\"Subscriber not found\"}"};
            return FakeHttpResponse{200, "{\"data\":true}"};
        });
        f.mail->respond("POST", "/api/subscribers", 200, "{\"data\":{\"id\":3}}");
        ListmonkService listmonk(f.config());
        // The context has no list. The settings still hold list 7, yet no campaign may be sent to
        // it, as it is not this parish's list.
        MarketingBackendService backend(listmonk, f.preferences, mailingContext());
        const QVariantMap r = awaitFuture(backend.dispatchCampaign(fundraisingDraft(), "", "", "Parafia",
                                                                   {"jan@b.pl", "ewa+news@b.pl"}));
        QCOMPARE(r.value("provider").toString(), QStringLiteral("resend_hybrid"));
        QCOMPARE(r.value("recipientsSent").toInt(), 2);
        QVERIFY(f.mail->requestsTo("/api/campaigns").isEmpty());
        // The first address succeeds at once. The second is refused as unknown, is then subscribed
        // and tried again, which makes four requests for two recipients.
        QCOMPARE(f.paths(), (QStringList{"POST /api/tx", "POST /api/tx", "POST /api/subscribers", "POST /api/tx"}));
        const QJsonObject first = MailingFakes::body(f.mail->requests[0]);
        QCOMPARE(first.value("template_id").toInt(), 1);
        const QJsonObject data = first.value("data").toObject();
        QCOMPARE(data.value("subject").toString(), QStringLiteral("Ratujemy dach"));
        // A single e-mail is made for one person, so the address is written straight into the
        // unsubscribe link, percent-encoded.
        QVERIFY(data.value("html").toString().contains(QStringLiteral("/wypisz?email=jan%40b.pl\"")));
        const QString second = MailingFakes::body(f.mail->requests[3]).value("data").toObject().value("html").toString();
        // The plus sign has to become %2B, because a plain one in a query is commonly read as a
        // space and the link would then name another address.
        QVERIFY(second.contains(QStringLiteral("/wypisz?email=ewa%2Bnews%40b.pl\"")));
        QVERIFY(!second.contains(QStringLiteral("{{ .Subscriber.Email }}")));
    }

    void fallbackApiCarriesItsBearerKeyAndAllFailingReachesNobody()
    {
        MailingFakes f;
        // The mail server fails for every single e-mail, which pushes each recipient on to the
        // second API.
        f.mail->respond("POST", "/api/tx", 500, "{}");
        int resendCalls = 0;
        f.resend->route("POST", "/emails", [&](const FakeHttpRequest &) {
            // The first call succeeds and later ones are refused, so one of the two recipients is
            // reached.
            return ++resendCalls == 1 ? FakeHttpResponse{200, "{\"id\":\"r1\"}"} : FakeHttpResponse{422, "{}"};
        });
        ListmonkService listmonk(f.config(true, QStringLiteral("re_klucz")));
        MarketingBackendService backend(listmonk, f.preferences, mailingContext());
        const QVariantMap r = awaitFuture(backend.dispatchCampaign(fundraisingDraft(), "", "", "P", {"a@b.pl", "c@d.pl"}));
        // One delivered e-mail is enough for the result to name a real provider, while
        // recipientsSent tells how many got through.
        QCOMPARE(r.value("provider").toString(), QStringLiteral("resend_hybrid"));
        QCOMPARE(r.value("recipientsSent").toInt(), 1);
        const FakeHttpRequest first = f.resend->requests.first();
        QCOMPARE(first.header("authorization"), QByteArray("Bearer re_klucz"));
        const QJsonObject mail = MailingFakes::body(first);
        QCOMPARE(mail.value("to").toArray(), QJsonArray{"a@b.pl"});
        QVERIFY(mail.value("html").toString().contains(QStringLiteral("email=a%40b.pl\"")));
        // The refused request is checked as well: each recipient gets a body with their own
        // address in the link, not a copy of the first one.
        QVERIFY(MailingFakes::body(f.resend->requests[1]).value("html").toString().contains(QStringLiteral("email=c%40d.pl\"")));

        // From here on both ways fail, and with nobody reached the result is the same as for
        // mailing that is not configured.
        f.resend->respond("POST", "/emails", 500, "{}");
        const QVariantMap none = awaitFuture(backend.dispatchCampaign(fundraisingDraft(), "", "", "P", {"a@b.pl"}));
        QCOMPARE(none.value("provider").toString(), QStringLiteral("local_simulation"));
        QCOMPARE(none.value("success").toBool(), false);
    }

    void subscriberMerge()
    {
        // The first and third records are one address in different case. Merged, they leave two
        // local records.
        const QList<QVariantMap> local = {sub("Anna@Parafia.pl", "Anna"), sub("jan@parafia.pl", "Jan"),
                                          sub("anna@parafia.pl", "Anna druga")};
        // With list 42 the five server records are treated in turn: the first matches a local
        // address and is dropped, the second is new, the third is only on list 8, the fourth is
        // new and the fifth has no address. Two local and two new records make four.
        const QList<QVariantMap> remote = {
            {{"email", "ANNA@parafia.pl"}, {"name", "Z serwera"}, {"status", "enabled"}, {"lists", QVariantList{QVariantMap{{"id", 42}}}}},
            {{"email", "Nowy@Parafia.pl"}, {"status", "blocklisted"}, {"created_at", "2024-05-01T10:00:00Z"},
             {"attribs", QVariantMap{{"app", "sorvia"}, {"group", "Schola"}}}, {"lists", QVariantList{QVariantMap{{"id", 42}}}}},
            {{"email", "obcy@inna.pl"}, {"status", "enabled"}, {"lists", QVariantList{QVariantMap{{"id", 8}}}}},
            {{"email", "mailer@parafia.pl"}, {"name", "Mailer"}, {"status", "enabled"}, {"lists", QVariantList{QVariantMap{{"id", 42}}}}},
            {{"status", "enabled"}, {"lists", QVariantList{QVariantMap{{"id", 42}}}}},
        };
        const QList<QVariantMap> merged = MarketingBackendService::mergeSubscribers(local, remote, 42);
        QCOMPARE(merged.size(), 4);
        // Case-twins collapse into the later local record at the earlier one's place; local wins.
        QCOMPARE(merged[0].value("name").toString(), QStringLiteral("Anna druga"));
        QCOMPARE(merged[1].value("email").toString(), QStringLiteral("jan@parafia.pl"));
        // What the server does not give is derived. The address is put in lower case, the missing
        // name is the part before the @, the date is the first ten characters of created_at, and a
        // blocklisted person becomes pending, so no later send mails them.
        QCOMPARE(merged[2], (QVariantMap{{"email", "nowy@parafia.pl"}, {"name", "nowy"}, {"group", "Schola"},
                                         {"source", "Strona WWW (WordPress)"}, {"date", "2024-05-01"},
                                         {"status", "Oczekujący"}, {"rodoConsent", true}}));
        QCOMPARE(merged[3].value("source").toString(), QStringLiteral("Import Sorvia Mailer"));
        // Without created_at the date is a word, not a calendar date, so code that reads this
        // field cannot count on parsing it.
        QCOMPARE(merged[3].value("date").toString(), QStringLiteral("Dzisiaj"));
        QCOMPARE(merged[3].value("status").toString(), QStringLiteral("Aktywny"));
        // A server value of the wrong kind leaves the local list as it was.
        const QList<QVariantMap> bad = {{{"email", 12}, {"lists", QVariantList{QVariantMap{{"id", 42}}}}}};
        // One bad record stops the whole merge. The result is the untouched input with all three
        // records, so even the two spellings of Anna's address are not collapsed.
        QCOMPARE(MarketingBackendService::mergeSubscribers(local, bad, 42), local);
    }

    void campaignRates_data()
    {
        QTest::addColumn<QVariantMap>("remote");
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("click");
        // 50 / 200 gives 25%. Zero clicks do not count as a result, so the click rate keeps its 7.
        QTest::newRow("sent 200, views 50") << QVariantMap{{"name", "T"}, {"sent", 200}, {"views", 50}, {"clicks", 0}} << 25 << 7;
        // The title differs and the subject S makes the match. 30 / 10 would be 300% and is cut to
        // 100. The 4.9 clicks are truncated to 4, giving 40% and not 49%.
        QTest::newRow("by subject, over 100") << QVariantMap{{"name", "x"}, {"subject", "S"}, {"sent", 10}, {"views", 30}, {"clicks", 4.9}} << 100 << 40;
        // With no sent count the campaign's own 4 recipients are the base: 2 / 4 is 50% and 1 / 4
        // is 25%.
        QTest::newRow("no sent: recipients") << QVariantMap{{"name", "T"}, {"views", 2}, {"clicks", 1}} << 50 << 25;
        // A sent count of 0 differs from a missing one: it does not fall back to the 4 recipients,
        // and both rates stay as they were.
        QTest::newRow("sent 0 keeps both") << QVariantMap{{"name", "T"}, {"sent", 0}, {"views", 9}} << 3 << 7;
        QTest::newRow("no match") << QVariantMap{{"name", "inna"}, {"sent", 10}, {"views", 9}} << 3 << 7;
    }
    void campaignRates()
    {
        QFETCH(QVariantMap, remote);
        QFETCH(int, open);
        QFETCH(int, click);
        MarketingCampaign c = fundraisingDraft();
        c.title = QStringLiteral("T");
        c.subject = QStringLiteral("S");
        c.recipientsCount = 4;
        // 3 and 7 are the rates a case expects when the server data must not change them.
        c.openRatePercent = 3;
        c.clickRatePercent = 7;
        const QList<MarketingCampaign> out = MarketingBackendService::mergeCampaignRates({c}, {remote});
        QCOMPARE(out.first().openRatePercent, open);
        QCOMPARE(out.first().clickRatePercent, click);
        // Even when the server reports another sent count, the recorded number of recipients is
        // left alone.
        QCOMPARE(out.first().recipientsCount, 4);
    }

    void cacheRoundTripAndUnreadableCache()
    {
        MailingFakes f;
        ListmonkService listmonk(f.config(false));
        // The scope is appended to the cache keys, which keeps the entries of one user and parish
        // apart from others.
        MarketingBackendService backend(listmonk, f.preferences, mailingContext(std::nullopt, "_u1_p1"));
        // With nothing stored there is no cache at all. An entry that exists but cannot be read
        // gives a cache with that one list absent, as the loop at the end shows.
        QVERIFY(!backend.loadLocalCache());
        MarketingCampaign c = fundraisingDraft();
        // The optional fields are filled in, so that all 16 keys are written and the comparison
        // after loading covers them.
        c.donorsCount = 4;
        c.sentAt = c.createdAt.addSecs(60);
        c.bannerImageUrl = QStringLiteral("https://x/b.png");
        backend.saveLocalCache({c}, {sub("a@b.pl", "Ala")});
        const QString stored = *f.preferences.getString("sorvia_marketing_campaigns_cache_v1_u1_p1");
        QCOMPARE(QJsonDocument::fromJson(stored.toUtf8()).array().first().toObject().size(), 16);
        // Written in the campaign's own order, not sorted.
        const auto first = db::JsonValue::parse(stored.toUtf8());
        QVERIFY(first && first->isArray());
        QCOMPARE(first->toArray().first().toObject().keys(),
                 (QStringList{"id", "title", "subject", "content", "type", "status", "targetGoalName", "goalAmount",
                              "currentAmount", "donorsCount", "recipientsCount", "openRatePercent", "clickRatePercent",
                              "createdAt", "sentAt", "bannerImageUrl"}));
        const std::optional<MarketingCache> cache = backend.loadLocalCache();
        QVERIFY(cache && cache->campaigns && cache->subscribers);
        QCOMPARE(cache->campaigns->first(), c);
        QCOMPARE(cache->subscribers->first(), sub("a@b.pl", "Ala"));
        // An entry that cannot be read is absent on its own: the sound one still loads.
        for (const char *bad : {"[{\"title\": 5}]", "[not json", "[1]"}) {
            // The three texts fail at different depths: a field of the wrong type, text that is
            // not JSON, and valid JSON whose element is not an object. The subscribers entry is
            // never touched, so it has to load each time.
            f.preferences.setString("sorvia_marketing_campaigns_cache_v1_u1_p1", QString::fromLatin1(bad));
            const std::optional<MarketingCache> partly = backend.loadLocalCache();
            QVERIFY2(partly && !partly->campaigns && partly->subscribers, bad);
            QCOMPARE(partly->subscribers->first(), sub("a@b.pl", "Ala"));
        }
    }
};

SORVIA_TEST(MarketingBackendTest)
} // namespace marketing

#include "test_marketing_backend.moc"
