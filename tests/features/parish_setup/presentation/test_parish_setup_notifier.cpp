/*
 * Drives the parish setup wizard's notifier from first load to save and checks what it leaves in
 * the local tables, the outbox, the preferences and the current parish. A test builds a
 * ParishContainer, gives it a backend answer or preferences where needed, and only then asks for
 * the notifier, because that starts the load. Edits go through updateParishConfiguration and
 * change the state; a save queues the configuration for the push engine. Direct writes to the
 * backend's table are expected to stay empty.
 */
#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/selected_parish_id_provider.h"
#include "core/services/parish_service.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/support/parish_container.h"
#include "features/parish_setup/presentation/widgets/steps/parish_details_step.h"
#include "features/parish_setup/presentation/widgets/steps/summary_step.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// The city is fixed to Gdańsk so that a test can tell a kept value from one filled in later. The
// name varies, because it decides whether the parish counts as set up.
QJsonObject backendRow(const QString &name)
{
    return QJsonObject{{"id", "p-remote"}, {"user_id", "u1"}, {"name", name}, {"address_city", "Gdańsk"},
                       {"updated_at", "2024-01-01T00:00:00.000Z"}, {"is_deleted", false}};
}

// Answers the configuration reads with the row.
void serveConfiguration(ParishContainer &f, const QJsonObject &row)
{
    // The row is captured by value, since the handler is called long after this function has
    // returned. Other reads get an empty list and anything else an empty 201, so the rest of the
    // load goes through undisturbed.
    f.backend.handler = [row](const RecordedRequest &r) {
        if (r.method == "GET" && r.path.endsWith("/parish_configurations"))
            return FakeResponse::json(200, QJsonArray{row});
        return r.method == "GET" ? FakeResponse::json(200, QJsonArray()) : FakeResponse::empty(201);
    };
}

// Waits for the first load to end. The outcome is not checked here, so set the handler and
// preferences before the call and expect a failed load to show in the caller.
ParishSetupNotifier &loaded(ParishContainer &f)
{
    ParishSetupNotifier &n = parishSetupNotifierProvider(f.c);
    (void)QTest::qWaitFor([&] { return n.status() == ParishSetupNotifier::Status::Data; }, 30000);
    return n;
}

} // namespace

class ParishSetupNotifierTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newAccountGetsASavedDefaultConfiguration()
    {
        ParishContainer f(QStringLiteral("00000000-0000-0000-0000-000000000001"));
        ParishSetupNotifier &n = loaded(f);
        const ParishConfiguration c = *n.data()->parishConfiguration;
        // The same user id and parish id as in the test of ParishUtils::generateParishId: the
        // default configuration takes its id from the user.
        QCOMPARE(c.id, QStringLiteral("df2aff40-0a3a-5231-b205-cedf4a4fb047"));
        QVERIFY(c.name.isEmpty());
        QCOMPARE(c.email, std::optional<QString>(QStringLiteral("biuro@parafia.pl")));
        QCOMPARE(c.pdfStylePreference, std::optional<QString>(QStringLiteral("classic")));
        QCOMPARE(c.modulesEnabled, std::optional(allModulesEnabled()));
        // Creation is stamped in local time. The zone is part of a configuration's equality, so
        // this is not just a matter of display.
        QVERIFY(!c.createdAt.isUtc());
        QCOMPARE(n.data()->currentStep, 0);

        const auto stored = f.rows(QStringLiteral("SELECT name, user_id FROM parish_configurations"));
        QCOMPARE(stored.size(), 1);
        // Loading also writes a row to parishes under the same id. The configuration has no name
        // or address yet, so that row gets "Parafia" and "-" in their place, while the office
        // hours read as empty text.
        const auto mirror = f.rows(QStringLiteral("SELECT name, city, postal_code, office_hours FROM parishes WHERE id = ?"), {c.id});
        QCOMPARE(mirror.value(0).value("name").toString(), QStringLiteral("Parafia"));
        QCOMPARE(mirror.value(0).value("city").toString(), QStringLiteral("-"));
        QCOMPARE(mirror.value(0).value("postal_code").toString(), QStringLiteral("-"));
        QCOMPARE(mirror.value(0).value("office_hours").toString(), QString());
        // The shell's current-parish resolution sees the configuration being set up.
        QCOMPARE(parishSetupSourceProvider(f.c).parishConfiguration()->id, c.id);
    }

    // What sign-up took fills the setup: the "Dane" step shows it and the summary has the
    // phone. A parish stored unnamed before keeps what it holds and gets only its blanks.
    void signUpDetailsFillTheSetup()
    {
        // The city is Sopot on purpose, unlike the Gdańsk of backendRow, so the second half can
        // tell which of the two was kept.
        const QJsonObject metadata{{"account_type", "parish"},       {"parish_name", "Parafia św. Wojciecha"},
                                   {"parish_short_name", "św. Wojciech"}, {"diocese", "Archidiecezja Gdańska"},
                                   {"deanery", "Gdańsk-Oliwa"},       {"city", "Sopot"},
                                   {"postal_code", "81-701"},         {"street", "ul. Kościelna 2"},
                                   {"phone_number", "+48 58 555 12 34"}};
        {
            // No configuration is served here, so the whole default is built from the sign-up
            // details. The block ends this container before the next one is made for the same
            // user.
            ParishContainer f(QStringLiteral("u1"), QStringLiteral("biuro@parafia.pl"), metadata);
            ParishSetupNotifier &n = loaded(f);
            const ParishConfiguration c = *n.data()->parishConfiguration;
            QCOMPARE(c.name, QStringLiteral("Parafia św. Wojciecha"));
            QCOMPARE(c.diocese, std::optional<QString>("Archidiecezja Gdańska"));
            QCOMPARE(c.addressPostalCode, std::optional<QString>("81-701"));
            // A name taken from sign-up does not count as finished setup: the wizard still opens
            // at the first step for the user to confirm it.
            QCOMPARE(n.data()->currentStep, 0);
            ParishDetailsStep step(f.c);
            // The expected texts contain Polish letters and are read as UTF-8; the field names are
            // plain ASCII.
            for (const auto &[field, shown] : {std::pair<const char *, const char *>{"name", "Parafia św. Wojciecha"},
                                               {"shortName", "św. Wojciech"},
                                               {"deanery", "Gdańsk-Oliwa"},
                                               {"addressStreet", "ul. Kościelna 2"},
                                               {"addressCity", "Sopot"},
                                               {"phoneNumber", "+48 58 555 12 34"}})
                QCOMPARE(step.field(QString::fromLatin1(field))->text(), QString::fromUtf8(shown));
            QVERIFY(SummaryStep::detailRows(c).contains(qMakePair(QStringLiteral("Telefon:"), QStringLiteral("+48 58 555 12 34"))));
        }
        ParishContainer f(QStringLiteral("u1"), QStringLiteral("biuro@parafia.pl"), metadata);
        // The stored parish has the placeholder name and a city but no phone.
        serveConfiguration(f, backendRow(unnamedParishConfigurationName));
        ParishSetupNotifier &n = loaded(f);
        const ParishConfiguration c = *n.data()->parishConfiguration;
        // The placeholder is replaced as if it were blank. The stored city stays Gdańsk although
        // sign-up says Sopot, and the missing phone is filled in.
        QCOMPARE(c.name, QStringLiteral("Parafia św. Wojciecha"));
        QCOMPARE(c.addressCity, std::optional<QString>("Gdańsk"));
        QCOMPARE(c.phoneNumber, std::optional<QString>("+48 58 555 12 34"));
        QCOMPARE(n.data()->currentStep, 0);
    }

    // Signed out (the guest's database): the state has a configuration to show, but nothing is
    // stored or queued for the backend.
    void guestStoresNoConfiguration()
    {
        // The braces are needed: with round brackets this line would declare a function. An empty
        // user id stands for nobody signed in.
        ParishContainer f{QString()};
        ParishSetupNotifier &n = loaded(f);
        QVERIFY(n.data()->parishConfiguration);
        // The configuration has no owner, so it can be shown but not attributed to an account.
        QVERIFY(!n.data()->parishConfiguration->userId);
        QVERIFY(f.rows(QStringLiteral("SELECT id FROM parish_configurations")).isEmpty());
        QVERIFY(f.rows(QStringLiteral("SELECT id FROM sync_outbox")).isEmpty());
        QVERIFY(f.writesTo("parish_configurations").isEmpty());
    }

    void stepOfALoadedConfiguration_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("step");
        QTest::newRow("configured") << "Parafia św. Jana" << 1;
        QTest::newRow("sign-up default") << "Veru Dirudid" << 0;
        // The placeholder is recognised on load only when it matches exactly; with blanks around
        // it the parish counts as named and opens at step 1.
        QTest::newRow("default with blanks") << " Veru Dirudid " << 1;
    }
    void stepOfALoadedConfiguration()
    {
        QFETCH(QString, name);
        QFETCH(int, step);
        ParishContainer f;
        // Has to come before loaded(), which starts the read that this answers.
        serveConfiguration(f, backendRow(name));
        ParishSetupNotifier &n = loaded(f);
        QCOMPARE(n.data()->parishConfiguration->name, name);
        QCOMPARE(n.data()->currentStep, step);

        // A later load keeps the wizard's step.
        n.setStep(4);
        // By its name the configuration would go back to step 0 or 1, so a 4 after the reload
        // shows that the step is worked out on the first load only.
        awaitFuture(n.reload());
        QCOMPARE(n.data()->currentStep, 4);
    }

    void stepsStayWithinTheWizard()
    {
        ParishContainer f;
        ParishSetupNotifier &n = loaded(f);
        // Steps run from 0 to 6. Going back from 0 stays at 0, and going on from 6 stays at 6.
        n.previousStep();
        QCOMPARE(n.data()->currentStep, 0);
        n.setStep(7);
        n.setStep(-1);
        QCOMPARE(n.data()->currentStep, 0);
        n.setStep(6);
        n.nextStep();
        QCOMPARE(n.data()->currentStep, 6);
    }

    void editsKeepTheIdAndAPrintoutStyle()
    {
        ParishContainer f;
        ParishSetupNotifier &n = loaded(f);
        const QString id = n.data()->parishConfiguration->id;
        ParishConfiguration edited = *n.data()->parishConfiguration;
        // An edit may replace the other fields, but the id is that of the loaded configuration. A
        // changed one would detach the state from its stored row.
        edited.id = QStringLiteral("another");
        edited.name = QStringLiteral("Parafia");
        edited.pdfStylePreference.reset();
        n.updateParishConfiguration(edited);
        QCOMPARE(n.data()->parishConfiguration->id, id);
        // The edit came without a style, yet the state has "classic": a printout style is not left
        // empty.
        QCOMPARE(n.data()->parishConfiguration->pdfStylePreference, std::optional<QString>(QStringLiteral("classic")));
        QCOMPARE(n.data()->parishConfiguration->name, QStringLiteral("Parafia"));
    }

    // Logo changes in a row make one save, of the last path.
    void logoChangesInARowSaveOnce()
    {
        ParishContainer f;
        ParishSetupNotifier &n = loaded(f);
        ParishConfiguration named = *n.data()->parishConfiguration;
        // A parish without a name is refused on saving, so it is named before the logo changes.
        named.name = QStringLiteral("Parafia");
        n.updateParishConfiguration(named);
        // Read after the edit, so that only pushes caused by the logo changes are counted.
        const int before = f.pusher->pushes();
        n.updateLogoPath(QStringLiteral("logos/a.png"));
        n.updateLogoPath(QStringLiteral("logos/b.png"));
        QVERIFY(QTest::qWaitFor([&] { return f.pusher->pushes() > before; }, 30000));
        // Gives a second save time to show up. Without this pause the count could be compared
        // before an extra push arrived.
        QTest::qWait(500);
        QCOMPARE(f.pusher->pushes(), before + 1);
        // The one queued payload has the later path, b.png; the save used the state at the time it
        // ran and not that of the first change.
        QCOMPARE(f.queued("parish_configurations", named.id).value("logo_path").toString(), QStringLiteral("logos/b.png"));
        QVERIFY(f.writesTo("parish_configurations").isEmpty());
        // No path removes the logo, and the state shows it at once without waiting for a save.
        n.updateLogoPath(std::nullopt);
        QVERIFY(!n.data()->parishConfiguration->logoPath);
    }

    void saveRefusals()
    {
        ParishContainer f;
        ParishSetupNotifier &n = loaded(f);
        // A new account's configuration has an empty name, so this save is refused. The message
        // goes into the data's error field and the notifier keeps its data.
        awaitFuture(n.saveParishConfiguration());
        QCOMPARE(n.data()->error, std::optional<QString>(QStringLiteral("Nazwa parafii jest wymagana")));
        // Saved under the placeholder, the parish would still not count as set up.
        ParishConfiguration placeholder = *n.data()->parishConfiguration;
        // The leading blank shows that the name is trimmed before it is compared with the
        // placeholder, unlike on load.
        placeholder.name = QStringLiteral(" Veru Dirudid");
        n.updateParishConfiguration(placeholder);
        const int before = f.pusher->pushes();
        awaitFuture(n.saveParishConfiguration());
        QCOMPARE(n.data()->error, std::optional<QString>(QStringLiteral("Nazwa parafii jest wymagana")));
        // The refusal comes before anything is queued, so the engine is not asked to push.
        QCOMPARE(f.pusher->pushes(), before);

        ParishContainer guest{QString()};
        ParishSetupNotifier &g = loaded(guest);
        ParishConfiguration named = *g.data()->parishConfiguration;
        named.name = QStringLiteral("Parafia");
        g.updateParishConfiguration(named);
        awaitFuture(g.saveParishConfiguration());
        // With nobody signed in the notifier itself goes into its error state, where the missing
        // name above only set a message within the data.
        QVERIFY(g.hasError());
        QCOMPARE(g.errorMessage(), QStringLiteral("Użytkownik nie jest zalogowany"));
        // The next step change carries on from the kept data.
        g.setStep(2);
        QCOMPARE(g.status(), ParishSetupNotifier::Status::Data);
        QCOMPARE(g.data()->parishConfiguration->name, QStringLiteral("Parafia"));
    }

    void saveMakesTheParishCurrentAndRemembersIt()
    {
        ParishContainer f;
        // Preferences are kept per user, with the user id at the end of the key. Both are filled
        // in beforehand to see which of them a save overwrites.
        f.prefs->setString(QStringLiteral("primary_parish_id_u1"), QStringLiteral("first"));
        f.prefs->setString(QStringLiteral("selected_parish_id_u1"), QStringLiteral("old"));
        ParishSetupNotifier &n = loaded(f);
        ParishConfiguration named = *n.data()->parishConfiguration;
        named.name = QStringLiteral("Parafia św. Anny");
        n.updateParishConfiguration(named);
        awaitFuture(n.saveParishConfiguration());
        QVERIFY(!n.hasError());
        QVERIFY(!n.data()->isLoading);
        QCOMPARE(f.prefs->getBool(QStringLiteral("parish_setup_completed_u1")), std::optional<bool>(true));
        // Completion is recorded twice, under the user's own key and under one without a user id.
        QCOMPARE(f.prefs->getBool(QStringLiteral("parish_setup_completed")), std::optional<bool>(true));
        // The saved parish replaces "old" as the selected one, while the primary parish, once set,
        // stays "first".
        QCOMPARE(f.prefs->getString(QStringLiteral("selected_parish_id_u1")), std::optional<QString>(named.id));
        QCOMPARE(f.prefs->getString(QStringLiteral("primary_parish_id_u1")), std::optional<QString>(QStringLiteral("first")));
        QCOMPARE(currentParishProvider(f.c).state()->name, QStringLiteral("Parafia św. Anny"));
        // A successful save starts one sync run.
        QCOMPARE(f.sync->runs(), 1);
        // Saved with its outbox row, and the engine asked to push it; nothing written directly.
        const QJsonObject queued = f.queued("parish_configurations", named.id);
        QCOMPARE(queued.value("user_id").toString(), QStringLiteral("u1"));
        QCOMPARE(queued.value("name").toString(), QStringLiteral("Parafia św. Anny"));
        // Only a lower bound, because the count was not read before the save.
        QVERIFY(f.pusher->pushes() >= 1);
        QVERIFY(f.writesTo("parish_configurations").isEmpty());
    }

    void mirrorRowIsNeverRewritten()
    {
        ParishContainer f;
        ParishSetupNotifier &n = loaded(f);
        const QString id = n.data()->parishConfiguration->id;
        ParishConfiguration named = *n.data()->parishConfiguration;
        named.name = QStringLiteral("Nowa nazwa");
        named.addressCity = QStringLiteral("Sopot");
        n.updateParishConfiguration(named);
        awaitFuture(n.saveParishConfiguration());
        awaitFuture(n.reload());
        // The first load created this row with the name "Parafia". The save and the reload both
        // meet an existing row and leave it alone, so the new name is found only in the
        // configuration.
        const auto mirror = f.rows(QStringLiteral("SELECT name, city FROM parishes WHERE id = ?"), {id});
        QCOMPARE(mirror.size(), 1);
        QCOMPARE(mirror.first().value("name").toString(), QStringLiteral("Parafia"));
    }
};

SORVIA_TEST(ParishSetupNotifierTest)
#include "test_parish_setup_notifier.moc"
