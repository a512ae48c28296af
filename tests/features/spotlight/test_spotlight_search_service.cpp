/*
 * Checks what the spotlight search returns for a text, a category and a parish: the built-in
 * catalogue of actions and pages, and records from the registers. Most record tests fill a fresh
 * database with seed(), whose rows each stand for one rule, such as another parish, a deleted row
 * or a missing field. Catalogue tests need no open database and call the matcher directly or
 * search with a blank text. Actions of found items are run against recording openers to see where
 * they lead.
 */
#include "spotlight_fixture.h"
#include "support/registry.h"

#include <QTest>

using spotlight::SpotlightCategory;
using spotlight::SpotlightItem;
using spotlight::SpotlightSearchService;

namespace {

// Noon local time keeps the calendar day well away from midnight, so the dates expected in the
// subtitles do not slip by a day.
qint64 day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)).toSecsSinceEpoch(); }

// Parish P is the one searched. Changing a name here can change several tests, since "żak" is
// meant to hit exactly six of these rows across five registers.
void seed(SpotlightDb &f)
{
    const auto &b = f.database->baptisms();
    // The mother's names and the certificate number are empty, so the subtitle has to leave those
    // parts out.
    f.add(b, {{"id", "b1"}, {"parish_id", "P"}, {"baptized_first_name", "Jan"}, {"baptized_last_name", "Żak"},
              {"father_first_name", "Piotr"}, {"father_last_name", "Żak"}, {"mother_first_name", ""},
              {"mother_last_name", ""}, {"baptism_number", ""}, {"baptism_date", day(2024, 5, 4)}});
    // The surname is in capitals with a Polish letter, so a search for "żak" finds it only if Ż
    // and ż are treated as equal.
    f.add(b, {{"id", "b2"}, {"parish_id", "P"}, {"baptized_first_name", "Ewa"}, {"baptized_last_name", "ŻAKOWSKA"},
              {"father_first_name", ""}, {"father_last_name", ""}, {"mother_first_name", "Anna"},
              {"mother_last_name", "Nowak"}, {"baptism_number", "12/2024"}, {"baptism_date", day(2024, 6, 1)}});
    // This row and the next carry the same name as b1 but belong to another parish or are deleted,
    // so neither may ever be found.
    f.add(b, {{"id", "other"}, {"parish_id", "Q"}, {"baptized_first_name", "Jan"}, {"baptized_last_name", "Żak"}});
    f.add(b, {{"id", "gone"}, {"parish_id", "P"}, {"baptized_first_name", "Jan"}, {"baptized_last_name", "Żak"},
              {"is_deleted", 1}});
    f.add(b, {{"id", "pct"}, {"parish_id", "P"}, {"baptized_first_name", "x"}, {"baptized_last_name", "100%"},
              {"baptism_number", "a_b"}});
    // Matches only if the search text is taken as an SQL LIKE pattern: "100%" would then fit
    // "1000", and "a_b" would fit "axb". The row before it holds the literal texts.
    f.add(b, {{"id", "decoy"}, {"parish_id", "P"}, {"baptized_first_name", "x"}, {"baptized_last_name", "1000"},
              {"baptism_number", "axb"}});
    f.add(f.database->marriages(), {{"id", "m1"}, {"parish_id", "P"}, {"husband_first_name", "Adam"},
                                    {"husband_last_name", "Żak"}, {"wife_first_name", "Ola"},
                                    {"wife_last_name", "Lis"}, {"certificate_number", ""},
                                    {"date_of_marriage", day(2023, 9, 9)}});
    // Only the postal code has content, so this family can be found by nothing else.
    f.add(f.database->families(), {{"id", "f1"}, {"parish_id", "P"}, {"family_name", ""}, {"address_street", ""},
                                   {"address_city", ""}, {"address_postal_code", "00-950"}});
    f.add(f.database->families(), {{"id", "f2"}, {"parish_id", "P"}, {"family_name", "Żakowie"},
                                   {"address_street", "Polna"}, {"address_house_number", "3"},
                                   {"address_apartment_number", "4"}, {"address_city", "Ząbki"}});
    f.add(f.database->familyCardPeople(), {{"id", "p1"}, {"parish_id", "P"}, {"first_name", "Zofia"},
                                           {"last_name", "Żak"}, {"contact_info", "600"},
                                           {"date_of_birth", day(1950, 1, 2)}});
    // The name stands inside the description in an inflected form, "Żaka", so it is found as part
    // of a longer text.
    f.add(f.database->intentions(), {{"id", "i1"}, {"parish_id", "P"}, {"description", "Za + Jana Żaka"},
                                     {"ordered_by", "Rodzina"}, {"time", "18:00"},
                                     {"intention_date", day(2024, 7, 1)}});
}

} // namespace

class TestSpotlightSearchService : public QObject {
    Q_OBJECT
private slots:
    void emptyQueryIsTheCatalogueWithoutTheDatabase()
    {
        SpotlightDb f;
        SpotlightSearchService service(*f);
        f.database->close().waitForFinished(); // a read would fail now
        // A text of spaces counts as empty.
        const auto items = awaitFuture(service.search(QStringLiteral("  "), std::nullopt, "P"));
        QCOMPARE(items.size(), 26);
        QCOMPARE(items.first().id, QStringLiteral("action_new_baptism"));
        // The nine actions take indexes 0 to 8, so the first of the 17 pages is at 9, which makes
        // 26 in all.
        QCOMPARE(items.at(9).id, QStringLiteral("nav_dashboard"));
        // With an empty text, a register category gives nothing, while the navigation category
        // still gives the whole catalogue, actions included.
        QVERIFY(awaitFuture(service.search("", SpotlightCategory::baptisms, "P")).isEmpty());
        QCOMPARE(awaitFuture(service.search("", SpotlightCategory::navigation, "P")).size(), 26);
    }

    void catalogueFilter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        // The word appears in the entries' badges and not in the title of the first hit, so this
        // row shows that badges are searched too.
        QTest::newRow("badge") << "formularz" << 7 << "Nowy Chrzest";
        QTest::newRow("navigation badge") << "nawigacja" << 17 << "Pulpit Główny";
        // The pages the side menu does not list are found by their titles, help by its name too.
        QTest::newRow("help") << "pomoc" << 1 << "Wsparcie IT";
        QTest::newRow("parish directory") << "parafie w polsce" << 1 << "Eksploruj Parafie w Polsce";
        QTest::newRow("prayer wall") << "modlitwy" << 1 << "Ściana Modlitwy Wspólnoty";
        QTest::newRow("title word") << "kopia" << 1 << "Ustawienia Parafii i Kopia Zapasowa";
        // Small ś with capital LUB must match "Ślub", which needs case folding beyond ASCII.
        QTest::newRow("Polish capital folds") << "śLUB" << 2 << "Nowy Ślub";
        QTest::newRow("no match") << "qqq" << 0 << "";
    }
    void catalogueFilter()
    {
        QFETCH(QString, query);
        QFETCH(int, count);
        QFETCH(QString, first);
        const auto items = SpotlightSearchService::matchQuickActionsAndNavigation(query, "P");
        QCOMPARE(items.size(), count);
        // The list is empty when no match is expected, and calling first() on an empty list is not
        // allowed.
        if (count)
            QCOMPARE(items.first().title, first);
    }

    void recordsOfTheParish_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("category"); // -1: none
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("lower case finds capitals") << "żak" << int(SpotlightCategory::baptisms)
                                                   << QStringList{"baptism_b1", "baptism_b2"};
        // The list is compared in order, so it also fixes the order of the registers: baptisms,
        // marriages, families, people, intentions.
        QTest::newRow("all registers") << "ŻAK" << -1
                                       << QStringList{"baptism_b1", "baptism_b2", "marriage_m1", "family_f2",
                                                      "person_p1", "intention_i1"};
        QTest::newRow("percent literal") << "100%" << int(SpotlightCategory::baptisms) << QStringList{"baptism_pct"};
        QTest::newRow("underscore literal") << "a_b" << int(SpotlightCategory::baptisms) << QStringList{"baptism_pct"};
        QTest::newRow("postal code only") << "00-950" << int(SpotlightCategory::families) << QStringList{"family_f1"};
        QTest::newRow("actions never records") << "żak" << int(SpotlightCategory::actions) << QStringList{};
    }
    void recordsOfTheParish()
    {
        QFETCH(QString, query);
        QFETCH(int, category);
        QFETCH(QStringList, ids);
        SpotlightDb f;
        seed(f);
        SpotlightSearchService service(*f);
        // A category number cannot express "no category", so -1 is turned into an empty optional.
        const auto cat = category < 0 ? std::nullopt : std::optional(SpotlightCategory(category));
        QStringList found;
        // Catalogue entries can match the same text, so they are dropped by their id prefix and
        // only records are compared.
        for (const SpotlightItem &item : awaitFuture(service.search(query, cat, "P")))
            if (!item.id.startsWith("action_") && !item.id.startsWith("nav_"))
                found << item.id;
        QCOMPARE(found, ids);
    }

    void subtitles()
    {
        SpotlightDb f;
        seed(f);
        SpotlightSearchService service(*f);
        QHash<QString, SpotlightItem> byId;
        // Family f1 has no name, so "żak" does not reach it and the second search is needed. Items
        // found by both would simply overwrite each other under their id.
        for (const QString q : {"żak", "00-950"})
            for (const SpotlightItem &item : awaitFuture(service.search(q, std::nullopt, "P")))
                byId.insert(item.id, item);
        QCOMPARE(byId["baptism_b1"].title, QStringLiteral("Jan Żak"));
        // Without a certificate number the "Akt" part and its separator disappear, but the space
        // before "Data chrztu" stays. With a number, as in b2 below, that same space follows the
        // separator's own and gives two in a row.
        QCOMPARE(byId["baptism_b1"].subtitle, QStringLiteral(" Data chrztu: 04.05.2024 • Rodzice: Piotr Żak"));
        QCOMPARE(byId["baptism_b2"].subtitle, QStringLiteral("Akt: 12/2024 •  Data chrztu: 01.06.2024 • Rodzice: Anna Nowak"));
        QCOMPARE(byId["baptism_b2"].categoryLabel, QStringLiteral("Chrzest"));
        QCOMPARE(byId["marriage_m1"].title, QStringLiteral("Adam Żak & Ola Lis"));
        QCOMPARE(byId["marriage_m1"].subtitle, QStringLiteral("Data ślubu: 09.09.2023"));
        QCOMPARE(byId["family_f1"].title, QStringLiteral("Rodzina "));
        // The postal code is searched but not shown, so a family with nothing else in its address
        // is listed as having none.
        QCOMPARE(byId["family_f1"].subtitle, QStringLiteral("Adres: Brak adresu"));
        QCOMPARE(byId["family_f2"].subtitle, QStringLiteral("Adres: Polna 3 m. 4 Ząbki"));
        QCOMPARE(byId["person_p1"].subtitle, QStringLiteral("Mieszkaniec • Data ur.: 02.01.1950 • Tel/Kontakt: 600"));
        QCOMPARE(byId["intention_i1"].subtitle, QStringLiteral("Data: 01.07.2024 o godz. 18:00 • Zamawia: Rodzina"));

        // A found record leads to its register's page, not to the record.
        ProviderContainer c;
        auto openers = recordOpeners(c);
        // A null widget will do here, because the recording openers never touch it.
        byId["baptism_b1"].action(nullptr, c);
        byId["person_p1"].action(nullptr, c);
        QCOMPARE(openers->opened, (QStringList{"route:baptisms", "route:registeredParishioners"}));
    }

    void sixRowsPerTable()
    {
        SpotlightDb f;
        // Eight rows match, two more than the limit, so a result of six shows the cut.
        for (int i = 0; i < 8; ++i)
            f.add(f.database->baptisms(), {{"id", QStringLiteral("n%1").arg(i)}, {"parish_id", "P"},
                                           {"baptized_first_name", "Nowak"}, {"baptism_number", QStringLiteral("n%1").arg(i)}});
        SpotlightSearchService service(*f);
        QCOMPARE(awaitFuture(service.search("nowak", SpotlightCategory::baptisms, "P")).size(), 6);
        // Without a parish only parish-less rows could match.
        QVERIFY(awaitFuture(service.search("nowak", SpotlightCategory::baptisms, "")).isEmpty());
    }

    void quickActionsCaptureTheParish()
    {
        ProviderContainer c;
        auto openers = recordOpeners(c);
        // The parish is given when the items are made, and the container used later knows nothing
        // of P7. Its appearance in the recorded form call shows that the action carries it along.
        const auto items = SpotlightSearchService::matchQuickActionsAndNavigation("", "P7");
        items.at(5).action(nullptr, c); // Nowa Rodzina
        items.at(8).action(nullptr, c); // printouts
        QCOMPARE(openers->opened, (QStringList{"form:5:P7", "route:printouts"}));
    }

    void databaseErrorReachesTheCaller()
    {
        SpotlightDb f;
        SpotlightSearchService service(*f);
        f.database->close().waitForFinished();
        // Unlike a blank text, "x" has to read the closed database. The future is first brought to
        // its end without unpacking it; waitForFinished then rethrows the stored exception for the
        // check.
        QFuture<QList<SpotlightItem>> done = settledFuture(service.search("x", std::nullopt, "P"));
        QVERIFY_THROWS_EXCEPTION(std::exception, done.waitForFinished());
    }
};

SORVIA_TEST(TestSpotlightSearchService)
#include "test_spotlight_search_service.moc"
