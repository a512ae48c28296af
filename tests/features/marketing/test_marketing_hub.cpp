/*
 * Drives the marketing hub as its screen would and checks the state, the requests and the stored
 * caches that result. A test usually builds a HubFixture, scripts the fake server if mailing is
 * configured, calls loaded() and only then acts, because the first load would otherwise still be
 * running. Caches are stored per user and parish, and several tests change one of these or rebuild
 * the hub to see what is read back. Some steps wait a moment so that pending work can finish.
 */
#include "core/services/user_session_reset_service.h"
#include "hub_fixture.h"

#include "support/await_future.h"
#include "support/registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace marketing {

// The program's own store of preferences, a settings file, in place of the one in memory.
void onDisk(HubFixture &f, const QString &file)
{
    // The fixture has already used its preferences by now, so the override alone would come too
    // late for what was built from them. Invalidating the provider makes the next read take the
    // file.
    f.c.overrideWithValue<Preferences>(preferencesProvider, std::make_shared<SettingsPreferences>(file));
    f.c.invalidate(preferencesProvider);
}

class MarketingHubTest : public QObject {
    Q_OBJECT
private slots:
    void withoutAParishTheHubHasNeutralParishFacts()
    {
        // A bare container instead of the fixture, because the fixture always selects a parish.
        ProviderContainer c;
        c.overrideWithValue<Preferences>(preferencesProvider, std::make_shared<InMemoryPreferences>());
        MailingFakes fakes;
        const ListmonkConfig config = fakes.config(false);
        c.overrideWith(listmonkServiceProvider, [config](ProviderContainer &) { return std::make_shared<ListmonkService>(config); });
        const MarketingHubState &s = marketingHubProvider(c).state();
        QCOMPARE(s.parishName, QStringLiteral("Parafia"));
        QCOMPARE(s.parishCity, QString());
        QCOMPARE(s.parishAccountNumber, QString()); // no placeholder account
        QCOMPARE(s.activeDraft.title, QStringLiteral("Zbiórka na Ogrzewanie Kościoła"));
        QCOMPARE(*s.activeDraft.targetGoalName, QStringLiteral("Ogrzewanie kościoła na zimę"));
        QCOMPARE(*s.activeDraft.goalAmount, 15000.0);
        QCOMPARE(*s.activeDraft.currentAmount, 0.0);
        QVERIFY(s.activeDraft.id.startsWith(QStringLiteral("draft_")));
        QCOMPARE(s.chatMessages.size(), 1);
        QCOMPARE(s.chatMessages.first().id, QStringLiteral("msg_welcome"));
        QCOMPARE(*s.chatMessages.first().badge, QStringLiteral("Gotowy"));
        // The container is declared before the fake servers and would outlive them, so its
        // providers are disposed of here, while the servers are still there.
        c.disposeAll();
    }

    void promptsAnswerAfterThePause()
    {
        HubFixture f;
        f.loaded();
        // A prompt of blanks adds no message and starts no answer, so only the welcome message
        // remains.
        awaitFuture(f.hub().sendUserPrompt(QStringLiteral("   ")));
        QCOMPARE(f.state().chatMessages.size(), 1);
        QVERIFY(!f.state().isAiThinking);
        // The future is not awaited yet. The trimmed message and the thinking flag have to be in
        // the state as soon as the call returns.
        QFuture<void> answer = f.hub().sendUserPrompt(QStringLiteral("  Festyn parafialny "));
        QCOMPARE(f.state().chatMessages.size(), 2);
        QCOMPARE(f.state().chatMessages.last().text, QStringLiteral("Festyn parafialny"));
        QCOMPARE(f.state().chatMessages.last().sender, MarketingMessageSender::user);
        QVERIFY(f.state().isAiThinking);
        awaitFuture(answer);
        QVERIFY(!f.state().isAiThinking);
        QCOMPARE(f.state().chatMessages.last().text, QStringLiteral("Przygotowano zaproszenie na **Odpust Parafialny i Festyn**."));
        QCOMPARE(*f.state().chatMessages.last().badge, QStringLiteral("Zaktualizowano projekt"));
        QCOMPARE(f.state().activeDraft.type, MarketingCampaignType::pastoralEvent);
        // The new draft is for an event, so the goal's name is cleared, while the amount of the
        // earlier draft stays behind. Code that asks whether a draft has a goal must look at the
        // name.
        QVERIFY(!f.state().activeDraft.targetGoalName);
        QCOMPARE(*f.state().activeDraft.goalAmount, 15000.0);
    }

    void templatesAndDrafts()
    {
        HubFixture f;
        f.loaded();
        // This template has no goal: the name goes and the 15000 stays. The next one brings its
        // own goal and replaces both.
        f.hub().applyTemplate(curatedTemplate(QStringLiteral("pastoral_visit")));
        QVERIFY(!f.state().activeDraft.targetGoalName);
        QCOMPARE(*f.state().activeDraft.goalAmount, 15000.0);
        QCOMPARE(*f.state().chatMessages.last().badge, QStringLiteral("Wzorzec załadowany"));
        f.hub().applyTemplate(curatedTemplate(QStringLiteral("organ_renovation")));
        QCOMPARE(*f.state().activeDraft.targetGoalName, QStringLiteral("Renowacja Organów Parafialnych"));
        QCOMPARE(*f.state().activeDraft.goalAmount, 20000.0);
        MarketingCampaign old = fundraisingDraft();
        // The copied campaign has a goal name but no amount, which shows that the two are taken
        // over separately.
        old.goalAmount.reset();
        f.hub().duplicateCampaignAsDraft(old);
        QCOMPARE(f.state().activeDraft.title, old.title);
        QCOMPARE(*f.state().activeDraft.goalAmount, 20000.0); // none in the campaign: the draft keeps its own
        QCOMPARE(*f.state().activeDraft.targetGoalName, *old.targetGoalName);
        // Unlike a prompt, the text of the draft is kept exactly as typed, outer spaces included.
        f.hub().updateDraftContent(QStringLiteral("  tekst  "));
        QCOMPARE(f.state().activeDraft.content, QStringLiteral("  tekst  "));
    }

    void subscriberOperations()
    {
        HubFixture f;
        f.loaded();
        // The address is trimmed. The empty name becomes the part before the @, and the empty
        // group becomes the default one.
        f.hub().addSubscriber(QStringLiteral(" jan@x.pl "), QString(), QString());
        f.hub().addSubscriber(QStringLiteral("jan@x.pl"), QStringLiteral("Jan"), QStringLiteral("Schola"));
        // Adding the same address again makes a second record and does not replace the first. New
        // records go to the front, so the one added first is now the last.
        QCOMPARE(f.state().subscribers.size(), 2);
        const QVariantMap first = f.state().subscribers.last();
        QCOMPARE(first.value("name").toString(), QStringLiteral("jan"));
        QCOMPARE(first.value("group").toString(), QStringLiteral("Parafianie"));
        QCOMPARE(first.value("source").toString(), QStringLiteral("Dodano w kancelarii"));
        QCOMPARE(first.value("date").toString(), plainDate(QDate::currentDate()));
        // Empty arguments mean no change, so the group and the name both survive.
        f.hub().updateSubscriber(QStringLiteral("jan@x.pl"), QString(), QString());
        QCOMPARE(f.state().subscribers.first().value("group").toString(), QStringLiteral("Schola"));
        QCOMPARE(f.state().subscribers.first().value("name").toString(), QStringLiteral("Jan"));
        f.hub().addSubscriber(QStringLiteral("ola@x.pl"), QString(), QString());
        // The send counts an address once whatever its case: a removal takes every record of it.
        QCOMPARE(activeRecipients(f.state().subscribers).size(), 2);
        // Both records of jan go in one call, although the address is given in another case.
        f.hub().removeSubscriber(QStringLiteral("JAN@x.pl"));
        QCOMPARE(f.emails(), QStringList{"ola@x.pl"});
        QCOMPARE(activeRecipients(f.state().subscribers), QStringList{"ola@x.pl"});
        f.hub().deleteCampaign(QStringLiteral("nie-ma"));
        QVERIFY(f.prefs->contains(QStringLiteral("sorvia_marketing_campaigns_cache_v1_u1_p1")));
    }

    // A subscriber's changes go into the parish's journal.
    void subscriberChangesAreJournalled()
    {
        HubFixture f;
        f.database();
        f.loaded();
        f.hub().addSubscriber(QStringLiteral("ola@x.pl"), QStringLiteral("Ola"), QString());
        f.hub().updateSubscriber(QStringLiteral("ola@x.pl"), QStringLiteral("Schola"), QString());
        f.hub().removeSubscriber(QStringLiteral("OLA@x.pl"));
        QList<QVariantMap> rows;
        // The journal may be written a little later than the hub's calls return, so the rows are
        // polled for. Ordering by rowid gives them in the order they were written.
        QVERIFY(QTest::qWaitFor([&] {
            rows = f.rows(QStringLiteral("SELECT action, record_id, parish_id, old_values, new_values FROM audit_logs "
                                         "WHERE affected_table = 'newsletter_subscribers' ORDER BY rowid"));
            return rows.size() == 3;
        }, 5000));
        QCOMPARE(rows[0].value("action").toString(), QStringLiteral("create"));
        QCOMPARE(rows[1].value("action").toString(), QStringLiteral("update"));
        QCOMPARE(rows[2].value("action").toString(), QStringLiteral("delete"));
        for (const QVariantMap &r : rows) {
            // The removal was asked for in capitals, yet its row has the same record id as the
            // other two, so one subscriber's history can be found by one key.
            QCOMPARE(r.value("record_id").toString(), QStringLiteral("ola@x.pl"));
            QCOMPARE(r.value("parish_id").toString(), QStringLiteral("p1"));
        }
        QVERIFY(rows[1].value("new_values").toString().contains(QStringLiteral("Schola")));
        QVERIFY(rows[2].value("new_values").isNull());
    }

    void importFromFamilyNotes()
    {
        HubFixture f;
        f.loaded();
        // The stored address has capitals, and the first family's note holds it in lower case. The
        // import has to see them as one.
        f.hub().addSubscriber(QStringLiteral("Stary@X.pl"), QString(), QString());
        QCOMPARE(f.hub().importFromParishioners({}), 0);
        // Nowak gives one new address, as the second is already stored. Kowal repeats Nowak's in
        // capitals, the deleted family is skipped, and the family without a name gives two. That
        // makes three.
        const QList<families::Family> list = {
            family(QStringLiteral("Nowak"), QStringLiteral("tel. 123; mail: Anna.Nowak+kol@Poczta-1.com.pl, dzieci 2"),
                   false, QStringLiteral("pisać na stary@x.pl")),
            family(QStringLiteral("Kowal"), QStringLiteral("brak"), false, {}, QStringLiteral("ANNA.NOWAK+KOL@poczta-1.com.pl")),
            family(QStringLiteral("Usunięta"), QStringLiteral("del@x.pl"), true),
            family(QString(), QStringLiteral("x@y.pl i z@y.pl")),
        };
        QCOMPARE(f.hub().importFromParishioners(list), 3);
        // Imported addresses are put in lower case and go ahead of the existing ones in the order
        // found. The existing record keeps its own spelling.
        QCOMPARE(f.emails(), (QStringList{"anna.nowak+kol@poczta-1.com.pl", "x@y.pl", "z@y.pl", "Stary@X.pl"}));
        const QVariantMap anna = f.state().subscribers.first();
        QCOMPARE(anna.value("name").toString(), QStringLiteral("Rodzina Nowak"));
        QCOMPARE(anna.value("source").toString(), QStringLiteral("Kartoteka Parafialna"));
        // Found in a note, not given by the person: not mailed until the office confirms it.
        QCOMPARE(anna.value("status").toString(), QStringLiteral("Oczekujący"));
        QCOMPARE(anna.value("rodoConsent").toBool(), false);
        // With no family name to build on, the name is taken from the part before the @.
        QCOMPARE(f.state().subscribers[1].value("name").toString(), QStringLiteral("x"));
        QCOMPARE(activeRecipients(f.state().subscribers), QStringList{"Stary@X.pl"});
        // An ordinary edit must not confirm anyone. Only the last argument, given as true below,
        // makes the subscriber active.
        f.hub().updateSubscriber(QStringLiteral("x@y.pl"), QString(), QString());
        QCOMPARE(f.state().subscribers[1].value("status").toString(), QStringLiteral("Oczekujący"));
        f.hub().updateSubscriber(QStringLiteral("x@y.pl"), QString(), QString(), true);
        QCOMPARE(f.state().subscribers[1].value("status").toString(), QStringLiteral("Aktywny"));
        // A second run finds every address already present, so repeating the import adds nothing.
        QCOMPARE(f.hub().importFromParishioners(list), 0);
    }

    void aSendThatReachedNobodyIsNotRecorded()
    {
        HubFixture f(false);
        f.loaded();
        f.hub().addSubscriber(QStringLiteral("a@x.pl"), QString(), QString());
        // Mailing is not configured. The hub must not list the campaign as sent and tells the user
        // in the chat instead.
        QCOMPARE(awaitFuture(f.hub().sendCampaign()), false);
        QVERIFY(f.state().sentCampaigns.isEmpty());
        QCOMPARE(f.state().chatMessages.last().text, notSentMessage());
        QCOMPARE(awaitFuture(f.hub().sendTestEmail(QStringLiteral("a@x.pl"))), false);
        // A blank address is turned down just like a failed send, with false.
        QCOMPARE(awaitFuture(f.hub().sendTestEmail(QStringLiteral("  "))), false);
        QVERIFY(f.fakes.mail->requests.isEmpty());
    }

    void sendMailsActiveAddressesOnceAndRecordsTheCampaign()
    {
        HubFixture f(true, 42);
        // The first load asks for campaigns and subscribers, so both need an answer before
        // loaded() is called. The three routes after them serve the send itself.
        f.fakes.mail->respond("GET", "/api/campaigns", 200, "{\"data\":{\"results\":[]}}");
        f.fakes.mail->respond("GET", "/api/subscribers", 200, "{\"data\":{\"results\":[]}}");
        f.fakes.mail->respond("POST", "/api/subscribers", 200, "{\"data\":{\"id\":1}}");
        f.fakes.mail->respond("POST", "/api/campaigns", 200, "{\"data\":{\"id\":77}}");
        f.fakes.mail->respond("PUT", "/api/campaigns/77/status", 200, "{\"data\":{}}");
        f.loaded();
        f.hub().addSubscriber(QStringLiteral("w@x.pl"), QString(), QString());
        f.hub().updateSubscriber(QStringLiteral("w@x.pl"), QString(), QString()); // stays active
        f.hub().importFromParishioners({family(QStringLiteral("P"), QStringLiteral("p@x.pl"))});
        // These two differ only in case and count as one recipient.
        f.hub().addSubscriber(QStringLiteral("A@x.pl"), QString(), QString());
        f.hub().addSubscriber(QStringLiteral("a@X.pl"), QString(), QString());
        QCOMPARE(awaitFuture(f.hub().sendCampaign()), true);
        QStringList subscribed;
        for (const FakeHttpRequest &r : f.fakes.mail->requests)
            if (r.method == "POST" && r.path == QLatin1String("/api/subscribers"))
                subscribed << MailingFakes::body(r).value("email").toString();
        QCOMPARE(subscribed, (QStringList{"a@X.pl", "w@x.pl"}));
        QCOMPARE(f.state().sentCampaigns.size(), 1);
        const MarketingCampaign sent = f.state().sentCampaigns.first();
        // The sent campaign gets an id of its own and does not keep that of the draft.
        QVERIFY(sent.id.startsWith(QStringLiteral("camp_")));
        QCOMPARE(sent.status, MarketingCampaignStatus::completed);
        QCOMPARE(sent.recipientsCount, 2);
        QVERIFY(sent.sentAt);
        QVERIFY(f.state().chatMessages.last().text.startsWith(QStringLiteral("🎉 **Biuletyn został pomyślnie wysłany do 2 odbiorców!**")));
        // The campaign is stored at once, so a restart after the send still shows it.
        QVERIFY(f.prefs->getString(QStringLiteral("sorvia_marketing_campaigns_cache_v1_u1_p1"))->contains(sent.id));
    }

    void aTestEmailNeverMailsTheParishList()
    {
        HubFixture f(true, 42);
        f.fakes.mail->respond("GET", "/api/campaigns", 200, "{\"data\":{\"results\":[]}}");
        f.fakes.mail->respond("GET", "/api/subscribers", 200, "{\"data\":{\"results\":[]}}");
        f.fakes.mail->respond("POST", "/api/tx", 200, "{\"data\":true}");
        f.loaded();
        // A parish list is configured, so a test sent like a normal campaign would reach everybody
        // on it. Its only POST has to be the single e-mail.
        QCOMPARE(awaitFuture(f.hub().sendTestEmail(QStringLiteral("ksiadz@x.pl"))), true);
        QStringList posts;
        for (const FakeHttpRequest &r : f.fakes.mail->requests)
            if (r.method == "POST")
                posts << r.path;
        QCOMPARE(posts, QStringList{"/api/tx"});
    }

    void cachesBelongToOneUserAndParish()
    {
        HubFixture f;
        f.loaded();
        f.hub().addSubscriber(QStringLiteral("p1@x.pl"), QString(), QString());
        // Selecting another parish changes the cache key from _u1_p1 to _u1_p2, so the list starts
        // empty and the first one stays stored.
        f.selectParish(QStringLiteral("p2"));
        f.loaded();
        QVERIFY(f.state().subscribers.isEmpty());
        f.hub().addSubscriber(QStringLiteral("p2@x.pl"), QString(), QString());
        f.selectParish(QStringLiteral("p1"));
        f.loaded();
        QCOMPARE(f.emails(), QStringList{"p1@x.pl"});
        UserScopeController::instance().updateUserId(QStringLiteral("u2"));
        // After the change of user the hub is rebuilt by hand, so that it reads the entries under
        // the new user's key.
        f.hub().rebuild();
        f.loaded();
        QVERIFY(f.state().subscribers.isEmpty());
        UserScopeController::instance().updateUserId(QStringLiteral("u1"));
        f.hub().rebuild();
        f.loaded();
        QCOMPARE(f.emails(), QStringList{"p1@x.pl"});
    }

    // A sign-out builds the parish notifier anew; the next sign-in reads the caches it wrote.
    void subscribersStayAfterSignOutAndIn()
    {
        HubFixture f;
        marketing::registerMarketingSessionReset();
        f.loaded();
        f.hub().addSubscriber(QStringLiteral("ala@x.pl"), QStringLiteral("Ala"), QString());
        QCOMPARE(f.emails(), QStringList{"ala@x.pl"});
        // The reset runs the step registered above. It has to empty what the hub shows without
        // deleting what is stored.
        UserSessionResetService::resetWithRef(f.c);
        f.loaded();
        QVERIFY(f.state().subscribers.isEmpty());
        // Both halves of the cache key, user and parish, must be back before the stored list can
        // be found.
        UserScopeController::instance().updateUserId(QStringLiteral("u1"));
        f.selectParish(QStringLiteral("p1"));
        f.loaded();
        QCOMPARE(f.emails(), QStringList{"ala@x.pl"});
        QVERIFY(f.prefs->getString(QStringLiteral("sorvia_marketing_subscribers_cache_v1_u1_p1")).has_value());
        // Steps are registered with the service and not with this fixture, so the step is taken
        // out again to keep it from running in later tests.
        UserSessionResetService::unregisterStep(QStringLiteral("marketingHubProvider"));
    }

    // The office's subscribers are in the settings file on disk: the next start of the program
    // (a new container over that file) shows them again.
    void subscribersSurviveARestart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sorvia.ini"));
        {
            // The inner block ends the first program run: the fixture and its container are gone
            // before the file is looked at.
            HubFixture f;
            onDisk(f, file);
            f.loaded();
            f.hub().addSubscriber(QStringLiteral("ala@x.pl"), QStringLiteral("Ala Nowak"), QStringLiteral("Schola"));
            QTest::qWait(20);
        }
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The raw file is read first, which shows that the address is on disk and not only held by
        // some object in memory.
        QVERIFY(written.readAll().contains("ala@x.pl"));
        HubFixture g;
        onDisk(g, file);
        g.loaded();
        QCOMPARE(g.emails(), QStringList{"ala@x.pl"});
        QCOMPARE(g.state().subscribers.first().value(QStringLiteral("group")).toString(), QStringLiteral("Schola"));
    }

    // One unreadable entry: the sound one loads, and neither the syncs nor the saves of the
    // other list write over the unread one; the user's change of that list writes it.
    void anEntryNotReadIsLeftAsItWas()
    {
        HubFixture f;
        const QString campaignsKey = QStringLiteral("sorvia_marketing_campaigns_cache_v1_u1_p1");
        const QString subscribersKey = QStringLiteral("sorvia_marketing_subscribers_cache_v1_u1_p1");
        const QString broken = QStringLiteral("[not json");
        const QString intact = QStringLiteral(R"([{"email":"ala@x.pl","name":"Ala","group":"Parafianie",)"
                                              R"("source":"Dodano w kancelarii","date":"1.2.2025","status":"Aktywny","rodoConsent":true}])");
        f.prefs->setString(campaignsKey, broken);
        f.prefs->setString(subscribersKey, intact);
        f.loaded();
        QCOMPARE(f.emails(), QStringList{"ala@x.pl"});
        QVERIFY(f.state().sentCampaigns.isEmpty());
        // A refresh and a prompt both change the hub's state without the user touching the
        // campaign list, so neither may write an empty list over the broken entry.
        awaitFuture(f.hub().refreshAnalytics());
        awaitFuture(f.hub().sendUserPrompt(QStringLiteral("Festyn")));
        QTest::qWait(20);
        QCOMPARE(*f.prefs->getString(campaignsKey), broken);
        // This saves the subscribers. The campaigns entry must stay as it is, even though the
        // hub's own campaign list is empty.
        f.hub().addSubscriber(QStringLiteral("nowy@x.pl"), QString(), QString());
        QTest::qWait(20);
        QCOMPARE(*f.prefs->getString(campaignsKey), broken);
        f.hub().rebuild();
        f.loaded();
        QCOMPARE(f.emails(), (QStringList{"nowy@x.pl", "ala@x.pl"}));
        QCOMPARE(*f.prefs->getString(campaignsKey), broken);
        // No campaign has this id, but a deletion is still the user's change of that list. The hub
        // may now write it, and the broken text gives way to an empty list.
        f.hub().deleteCampaign(QStringLiteral("nie-ma"));
        QTest::qWait(20);
        QCOMPARE(*f.prefs->getString(campaignsKey), QStringLiteral("[]"));
    }

    void changesDuringASyncLandOnItsResult()
    {
        HubFixture f(true, 42);
        f.fakes.mail->route("GET", "/api/campaigns", [](const FakeHttpRequest &) {
            FakeHttpResponse r{200, "{\"data\":{\"results\":[]}}"};
            // The slow answer keeps the sync open long enough for a change to be made in the
            // middle of it.
            r.delayMs = 400;
            return r;
        });
        f.fakes.mail->respond("GET", "/api/subscribers", 200,
                              R"({"data":{"results":[{"email":"Zdalny@x.pl","status":"enabled","lists":[{"id":42}]}]}})");
        // loaded() would wait for the sync to end, so the hub is only built here and the test then
        // waits for the sync to begin.
        f.hub();
        QVERIFY(QTest::qWaitFor([&] { return f.state().isSyncing; }, 15000));
        f.hub().addSubscriber(QStringLiteral("nowy@x.pl"), QString(), QString());
        QVERIFY(QTest::qWaitFor([&] { return !f.state().isSyncing; }, 15000));
        QCOMPARE(f.emails(), (QStringList{"nowy@x.pl", "zdalny@x.pl"}));
        QVERIFY(f.prefs->getString(QStringLiteral("sorvia_marketing_subscribers_cache_v1_u1_p1"))->contains(QStringLiteral("nowy@x.pl")));
    }
};

SORVIA_TEST(MarketingHubTest)
} // namespace marketing

#include "test_marketing_hub.moc"
