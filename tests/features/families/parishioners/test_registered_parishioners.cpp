/*
 * Checks how families and their members become card-file rows, and how the page shows, filters and
 * exports those rows. The first test class calls the builders directly: families and members go
 * through `buildRegisteredParishioners`, and the resulting rows go on to the filter, the counters
 * and the CSV text. The second class runs the real page on a fixture container whose member list
 * is overridden, so the same data arrive through providers. Page tests must set that override
 * before they create the page, and must wait for rows that arrive through the event loop.
 */
#include "core/providers/parish_hydration_provider.h"
#include "base/utils/product_info.h"
#include "kit/widgets/figure_card.h"
#include "features/families/parishioners/parishioner_card_view.h"
#include "features/families/parishioners/registered_parishioners_page.h"
#include "features/families/presentation/families_ui_fixture.h"
#include "support/registry.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace families;

namespace {

// Starts from `Family::initial` and sets just the id and the name, so a test that needs an
// address, a sync flag or a date assigns it afterwards. An absent name stays `nullopt`, which is a
// different input from an empty string.
Family family(const QString &id, std::optional<QString> name = std::nullopt)
{
    Family f = Family::initial(QStringLiteral("test_parish"));
    f.id = id;
    f.familyName = std::move(name);
    return f;
}

// The default function is "Członek", the one that yields no role badge. Tests about badges
// therefore have to pass a function explicitly.
FamilyMember member(const QString &familyId, const QString &first, const QString &last,
                    std::optional<QString> contact = std::nullopt, const QString &function = QStringLiteral("Członek"))
{
    FamilyMember m = FamilyMember::initial(familyId);
    m.firstName = first;
    m.lastName = last;
    m.contactInfo = std::move(contact);
    m.function = function;
    return m;
}

// `value(0)` returns a default-built row when the builder gives back none, so a lost family shows
// up as a failed comparison and not as an out-of-range access.
RegisteredParishionerModel only(const Family &f, const QList<FamilyMember> &members)
{
    return buildRegisteredParishioners({f}, members).value(0);
}

// A members' source that delivers `list` at once.
void serveMembers(ProviderContainer &c, const QList<FamilyMember> &list)
{
    // The list is captured by value in both lambdas, because the source runs later, when something
    // subscribes to the provider. The sink is called inside the subscribe call itself, so a
    // subscriber has its members before the subscription is returned.
    c.overrideWith(allParishMembersProvider, [list](ProviderContainer &) {
        return std::make_shared<LiveValue<QList<FamilyMember>>>([list](LiveSink<QList<FamilyMember>> sink) {
            sink(list);
            return LiveSubscription{};
        });
    });
}

} // namespace

class TestRegisteredParishioners : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void displayName_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("expected");
        // The hyphen sits after the eighth character, so a cut to six gives "3f2b8c" with no
        // punctuation in it.
        const QString uuid = QStringLiteral("3f2b8c1e-5a4d-4c7e-9b1a-0d6e2f8a7c55");
        QTest::newRow("family name") << uuid << std::optional<QString>("Nowak") << QStringList{"Jan Nowak"}
                                     << "Rodzina Nowak";
        // An empty family name counts as no name, and the row falls back to its members. The
        // member " " splits into two empty names and is passed over, so the second member, "Anna
        // Lis", supplies the title.
        QTest::newRow("empty name, first named member") << uuid << std::optional<QString>("")
                                                        << QStringList{" ", "Anna Lis"} << "Anna Lis";
        QTest::newRow("nobody: id cut to six") << uuid << std::optional<QString>() << QStringList{}
                                               << "Parafianin / Rodzina #3f2b8c";
        // An id of exactly six characters is the boundary of the cut and appears whole.
        QTest::newRow("nobody: short id whole") << "abc123" << std::optional<QString>() << QStringList{}
                                                << "Parafianin / Rodzina #abc123";
    }
    void displayName()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<QString>, name);
        QFETCH(QStringList, members);
        QFETCH(QString, expected);
        QList<FamilyMember> list;
        // Splits at the first space: "Anna Lis" gives first name "Anna" and last name "Lis". A
        // text of one space gives two empty parts, which is how the table expresses a member
        // without a name.
        for (const QString &full : members)
            list << member(id, full.section(' ', 0, 0), full.section(' ', 1));
        QCOMPARE(only(family(id, name), list).displayName, expected);
    }

    void contacts_data()
    {
        QTest::addColumn<QStringList>("contacts");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        // The phone loses its outer spaces but keeps the inner ones: " 600 100 200 " becomes "600
        // 100 200".
        QTest::newRow("one of each") << QStringList{"jan@parafia.pl", " 600 100 200 "} << "jan@parafia.pl"
                                     << "600 100 200";
        // A contact text is classified as a whole and is not split. With an at sign it fills the
        // e-mail, digits included, and that same text is not used a second time as the phone.
        QTest::newRow("both in one text is the e-mail") << QStringList{"600100200 jan@parafia.pl"}
                                                        << "600100200 jan@parafia.pl" << "Brak telefonu";
        QTest::newRow("second address with a digit is the phone") << QStringList{"a@x.pl", "b2@y.pl"} << "a@x.pl"
                                                                   << "b2@y.pl";
        // Blank text and text with neither a digit nor an at sign fill neither place, so both
        // columns show their placeholder.
        QTest::newRow("no digit, no at sign") << QStringList{"  ", "brak"} << "Brak adresu e-mail" << "Brak telefonu";
    }
    void contacts()
    {
        QFETCH(QStringList, contacts);
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QList<FamilyMember> list;
        for (const QString &c : contacts)
            list << member("f", "Jan", "Nowak", c);
        const RegisteredParishionerModel row = only(family("f", "Nowak"), list);
        QCOMPARE(row.email, email);
        QCOMPARE(row.phone, phone);
    }

    void address_data()
    {
        QTest::addColumn<QStringList>("parts"); // street, house, flat, city ("-" for absent)
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << QStringList{"Polna", "12", "3", "Kraków"} << QString::fromUtf8("ul. Polna 12/3, Kraków");
        QTest::newRow("nothing") << QStringList{"-", "-", "-", "-"} << "Brak podanego adresu";
        // A flat number is written only behind a house number. Here flat "3" has no house, so the
        // city stands alone, without a leading comma or slash.
        QTest::newRow("city only, flat ignored") << QStringList{"", "", "3", "Kraków"} << QString::fromUtf8("Kraków");
        QTest::newRow("house only") << QStringList{"-", "12", "", ""} << "12";
        // An empty flat is treated like an absent one, so no trailing slash or comma is left
        // behind.
        QTest::newRow("street, empty flat") << QStringList{"Polna", "-", "", "-"} << "ul. Polna";
    }
    void address()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, expected);
        // Maps "-" to `nullopt` and keeps an empty string as a present but empty value. The two
        // states are distinct in `Family`, and the rows check that both leave their part out of
        // the address.
        const auto part = [&](int i) { return parts.at(i) == "-" ? std::nullopt : std::optional<QString>(parts.at(i)); };
        Family f = family("f");
        f.addressStreet = part(0);
        f.addressHouseNumber = part(1);
        f.addressApartmentNumber = part(2);
        f.addressCity = part(3);
        QCOMPARE(parishionerAddress(f), expected);
    }

    void householdAndBadges()
    {
        // Five members cover the separate rules. The unnamed "Syn" counts as a person and gives a
        // badge but is left out of the names, "Członek" counts and is named but gives no badge,
        // and the member of "other" must not appear at all. That makes four people, three badges
        // and three names.
        const QList<FamilyMember> list{member("f", "Jan", "Nowak", std::nullopt, "Ojciec"),
                                       member("f", "", "", std::nullopt, "Syn"),
                                       member("f", "Piotr", "Nowak", std::nullopt, "Syn"),
                                       member("f", "Ola", "Nowak", std::nullopt, QString::fromUtf8("Członek")),
                                       member("other", "Obcy", "X", std::nullopt, "Ojciec")};
        Family f = family("f", "Nowak");
        f.isSynced = true;
        const RegisteredParishionerModel row = only(f, list);
        // Badges follow member order and repeat: two sons give "Syn" twice, not one merged badge.
        QCOMPARE(row.roleBadges, (QStringList{"Ojciec", "Syn", "Syn"}));
        QCOMPARE(row.householdCount, 4);
        QCOMPARE(row.householdNames, std::optional<QString>("Jan Nowak, Piotr Nowak, Ola Nowak"));
        QVERIFY(row.isVerified);
        QCOMPARE(row.cardId, QString("f"));
        QCOMPARE(row.activeIntentions, 0);
        // Members not arrived yet: no contacts, household or badges.
        const RegisteredParishionerModel bare = only(f, {});
        // With no members the names are absent, not an empty string, so a caller can tell that
        // there is nothing to show.
        QCOMPARE(bare.householdNames, std::nullopt);
        QCOMPARE(bare.householdCount, 0);
        QVERIFY(bare.roleBadges.isEmpty());
    }

    void searchAndFilter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << "" << "all" << QStringList{"a", "b", "c"};
        QTest::newRow("verified") << "" << "verified" << QStringList{"a"};
        QTest::newRow("pending") << "" << "pending" << QStringList{"b", "c"};
        QTest::newRow("member's first name") << "marta" << "all" << QStringList{"b"};
        // The query matches inside the phone text as typed, spaces included: "100 2" is found in
        // "600 100 200".
        QTest::newRow("part of the phone") << "100 2" << "all" << QStringList{"a"};
        QTest::newRow("phone keeps its case") << "+48" << "all" << QStringList{"c"};
        QTest::newRow("e-mail any case") << "LIS@" << "all" << QStringList{"b"};
        QTest::newRow("street") << "polna" << "all" << QStringList{"a"};
        // The query is used with its trailing space. "lis " is not contained in "Rodzina Lis" or
        // "Marta Lis", so the result is empty.
        QTest::newRow("query untrimmed") << "lis " << "all" << QStringList{};
        QTest::newRow("pending, nothing matches") << "zzz" << "pending" << QStringList{};
    }
    void searchAndFilter()
    {
        QFETCH(QString, query);
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        Family a = family("a", "Nowak");
        a.isSynced = true;
        a.addressStreet = QStringLiteral("Polna");
        const QList<FamilyMember> members{member("a", "Jan", "Nowak", "600 100 200"),
                                          member("b", "Marta", "Lis", "marta.lis@parafia.pl"),
                                          member("c", "Ewa", "Kot", "+48 500")};
        // Family "a" is the only synced one, which makes it the verified row. "b" and "c" keep the
        // initial state and count as pending.
        const auto rows = buildRegisteredParishioners({a, family("b", "Lis"), family("c", "Kot")}, members);
        QStringList ids;
        for (const auto &r : filterParishioners(rows, query, filter))
            ids << r.id;
        QCOMPARE(ids, shown);
        // The counters take the unfiltered rows, so 1 and 2 hold for every query and filter in the
        // table.
        QCOMPARE(countParishioners(rows).verified, 1);
        QCOMPARE(countParishioners(rows).pending, 2);
    }

    void reportKeepsOneFieldPerColumn()
    {
        // A semicolon separates the columns, so one inside a value has to be replaced:
        // "Nowak;Kowalski" is written as "Nowak,Kowalski". Left alone, it would push the later
        // fields one column to the right.
        Family f = family("id-1", "Nowak;Kowalski");
        f.createdAt = db::DateTime(QDateTime(QDate(2025, 3, 9), QTime(10, 0)));
        Family g = family("id-2", "@cmd");
        g.createdAt = db::DateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 0)));
        g.isSynced = true;
        const auto rows = buildRegisteredParishioners({f, g}, {member("id-1", "Jan", "Nowak")});
        // The generation time and the portal address are arguments, which lets the whole text be
        // compared exactly, the "09:05" padding included.
        const QString csv = registeredParishionersCsv(rows, QDateTime(QDate(2027, 1, 8), QTime(9, 5)),
                                                      QStringLiteral("https://sorvia.pl"));
        // Each data row has seven fields and six semicolons. The second family has no members, so
        // its row ends in "0;" with an empty last field. Registration dates are written without
        // their time.
        QCOMPARE(csv, QString::fromUtf8("Kartoteka Zarejestrowanych Parafian Sorvia\n"
                                        "Data wygenerowania: 2027-01-08 09:05\n"
                                        "Portal: https://sorvia.pl\n"
                                        "\n"
                                        "Imię i nazwisko / Rodzina;Adres;Data rejestracji;Status weryfikacji;"
                                        "ID Kartoteki;Liczba domowników;Domownicy\n"
                                        "Rodzina Nowak,Kowalski;Brak podanego adresu;2025-03-09;Oczekujący;id-1;1;Jan Nowak\n"
                                        "Rodzina @cmd;Brak podanego adresu;2024-12-31;Zweryfikowany;id-2;0;\n"));
    }
};
SORVIA_TEST(TestRegisteredParishioners)

class TestRegisteredParishionersPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyCardFile()
    {
        FamiliesUiFixture f;
        // The override comes before the page is built, so the page's first read of the provider
        // gets this empty list.
        serveMembers(f.c, {});
        // The parish was just chosen: its data are still arriving.
        parishHydrationProvider(f.c).beginHydration();
        RegisteredParishionersPage page(f.c, nullptr);
        QCOMPARE(page.statusFilter(), QString("all"));
        QVERIFY(page.searchQuery().isEmpty());
        // With no rows and no query, running hydration decides the body, so the user sees loading
        // and not an empty card file.
        QCOMPARE(page.bodyKey(), QString("hydrating"));
        QCOMPARE(page.figures()->card(0)->value(), QString("0"));
        // A query takes the hydrating state away even though hydration is still running: with no
        // rows at all the key becomes "empty", not "no_match".
        page.setSearchText("x");
        QCOMPARE(page.bodyKey(), QString("empty"));
        page.setSearchText("");
        // The query is cleared first, so the switch from "hydrating" to "empty" can come only from
        // the end of hydration. `QTRY_COMPARE` keeps the event loop running until the page has
        // reacted.
        parishHydrationProvider(f.c).reset();
        QTRY_COMPARE(page.bodyKey(), QString("empty"));
    }

    void rowsFiltersAndExport()
    {
        FamiliesUiFixture f;
        serveMembers(f.c, {member("f1", "Jan", "Nowak", "600 100 200", "Ojciec")});
        f.addFamily("f1", "Nowak");
        f.addFamily("f2", "Lis;Kot");
        QDateTime now(QDate(2027, 1, 8), QTime(9, 5));
        // The page gets a fixed clock in place of the system time, and the export below can then
        // be checked down to the minute.
        auto *shown = new RegisteredParishionersPage(f.c, nullptr, nullptr, [now] { return now; });
        // `holder` owns the themed widget and is declared after `f`, so it is destroyed first,
        // while the container the page uses still exists. The tester declared further down goes
        // before both.
        std::unique_ptr<QWidget> holder(SetupFixture::themed(shown, QSize(1000, 800)));
        RegisteredParishionersPage &page = *shown;
        // Returns a copy, or an empty row when the id is missing, so a lost row fails the
        // comparison that follows. Look-up by id keeps the checks independent of row order.
        const auto rowOf = [&](const QString &id) {
            for (const auto &r : page.rows())
                if (r.id == id)
                    return r;
            return RegisteredParishionerModel{};
        };
        QTRY_COMPARE(page.rows().size(), 2);
        // Attached once both rows are there; from then on it checks the model's signals and
        // indexes through each filter and search change below.
        QAbstractItemModelTester tester(page.listModel());
        QCOMPARE(rowOf("f1").householdNames, std::optional<QString>("Jan Nowak"));
        QCOMPARE(rowOf("f1").roleBadges, QStringList{"Ojciec"});
        QCOMPARE(page.figures()->card(2)->value(), QString("2"));
        QStringList chips;
        // Chips are told from other buttons by their "variant" property. The asterisk adds the
        // checked state to the text, so one comparison covers labels, counts and selection.
        for (auto *chip : page.findChildren<QPushButton *>())
            if (chip->property("variant") == QStringLiteral("chip"))
                chips << chip->text() + (chip->isChecked() ? "*" : "");
        QCOMPARE(chips, (QStringList{"Wszyscy*", "Zweryfikowani (0)", QString::fromUtf8("Oczekujący (2)")}));

        page.setStatusFilter("pending");
        page.setSearchText("zzz");
        // "no_match" means that rows exist but the filters hide them. The figure card still counts
        // both families, while the heading counts the shown rows, here 0.
        QCOMPARE(page.bodyKey(), QString("no_match"));
        QCOMPARE(page.figures()->card(0)->value(), QString("2"));
        QCOMPARE(page.findChild<QLabel *>("parishionersHeading")->text(), QString("Lista Parafian (0)"));

        // "kot" matches only "Lis;Kot", so the export holds one record: it covers the rows shown,
        // not the whole card file.
        page.setSearchText("kot");
        QCOMPARE(page.bodyKey(), QString("rows"));
        page.exportCsv();
        QCOMPARE(page.feedbackText(), QString::fromUtf8("Wyeksportowano 1 rekordów do CSV i skopiowano do schowka."));
        const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
        QCOMPARE(lines.at(1), QString("Data wygenerowania: 2027-01-08 09:05"));
        QCOMPARE(lines.at(2), QString("Portal: ") + productWebAddress());
        QVERIFY(lines.at(5).startsWith("Rodzina Lis,Kot;Brak podanego adresu;"));
        QCOMPARE(lines.at(5).count(';'), 6);

        page.verify("f2");
        QCOMPARE(page.feedbackText(), QString::fromUtf8("Status rekordu zweryfikowany w kartotece parafialnej."));
        QCOMPARE(rowOf("f2").isVerified, false);
    }
};
SORVIA_TEST(TestRegisteredParishionersPage)

#include "test_registered_parishioners.moc"
