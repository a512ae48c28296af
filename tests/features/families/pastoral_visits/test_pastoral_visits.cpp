/*
 * Checks how families and the page's choices become a visiting route, and how the page shows,
 * changes and exports it. In the first class `buildPastoralVisitRoute` takes the families and a
 * `PastoralVisitsState` and returns the streets, the full plan, the filtered stops and the status
 * counts; the file name and the CSV are then made from the plan. The second class drives the same
 * path through the page's setters on a seeded repository. The plan covers the whole street, while
 * filters narrow only the stops shown, so exports and announcements do not depend on them.
 */
#include "base/platform/platform_facilities.h"
#include "base/utils/file_save_dialog.h"
#include "base/utils/product_info.h"
#include "kit/widgets/figure_card.h"
#include "features/families/pastoral_visits/koleda_route_view.h"
#include "features/families/pastoral_visits/pastoral_visits_page.h"
#include "features/families/presentation/families_ui_fixture.h"
#include "support/registry.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace families;

Q_DECLARE_METATYPE(KoledaStreetStrategy)

namespace {

// Name, street and house are optional so that tests can tell an absent value from an empty one.
// Flat and notes stay at their initial values and are set by the tests that need them.
Family family(const QString &id, std::optional<QString> name, std::optional<QString> street,
              std::optional<QString> house)
{
    Family f = Family::initial(QStringLiteral("test_parish"));
    f.id = id;
    f.familyName = std::move(name);
    f.addressStreet = std::move(street);
    f.addressHouseNumber = std::move(house);
    return f;
}

QStringList idsOf(const QList<KoledaStop> &stops)
{
    QStringList ids;
    for (const KoledaStop &s : stops)
        ids << s.familyId;
    return ids;
}

// Fixes the visit day, which appears in the announcement, the CSV and the file name. The other
// fields keep the page's opening defaults, odds before evens and 15 minutes per visit among them.
PastoralVisitsState stateAt(QDate day)
{
    return PastoralVisitsState::initial(QDateTime(day, QTime(10, 0)));
}

} // namespace

class TestPastoralVisitRoute : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void streetsAndRoute()
    {
        // Spellings of one street are mixed on purpose: " Polna " has outer spaces and "polna" a
        // small letter. "e" has no street and "f" a blank one, so neither adds an entry to the
        // street list.
        const QList<Family> list{family("a", "Nowak", "Polna", "3"), family("b", "Kowal", " Polna ", "1"),
                                 family("c", "Wiśniewski", "polna", "2"), family("d", "Lis", "Akacjowa", "5"),
                                 family("e", "Bez ulicy", std::nullopt, "7"), family("f", "Spacje", "   ", "9")};
        PastoralVisitsState state = stateAt(QDate(2027, 1, 8));
        PastoralVisitRoute r = buildPastoralVisitRoute(list, state);
        // Trimming merges " Polna " with "Polna", but case keeps "polna" as an entry of its own.
        // The list is therefore stricter than the route, which ignores case.
        QCOMPARE(r.streets, (QStringList{"Akacjowa", "Polna", "polna"}));
        // No choice yet: the first street of the list.
        QCOMPARE(r.currentStreet, QString("Akacjowa"));
        QCOMPARE(idsOf(r.plan.stops), QStringList{"d"});

        // Both spellings select the same three families, while the plan keeps the spelling chosen.
        // The default strategy takes the odd numbers 1 and 3 first and then 2, so the ids are b,
        // a, c.
        for (const QString &street : {QStringLiteral("Polna"), QStringLiteral("polna")}) {
            state.selectedStreet = street;
            r = buildPastoralVisitRoute(list, state);
            QCOMPARE(idsOf(r.plan.stops), (QStringList{"b", "a", "c"}));
            QCOMPARE(r.plan.street, street);
        }
        // A chosen street nobody lives on any more gives an empty route.
        state.selectedStreet = QStringLiteral("Leśna");
        r = buildPastoralVisitRoute(list, state);
        QVERIFY(r.plan.stops.isEmpty());
        QCOMPARE(r.plan.durationMinutes, qint64(0));
        QVERIFY(r.plan.announcement.contains(QStringLiteral("ul. Leśna  (")));
    }

    void allStreetsWhenNoFamilyHasOne()
    {
        // With no usable street in any family, the route falls back to all families instead of
        // staying empty. An empty street, as in "c", counts as none.
        const QList<Family> list{family("a", "Nowak", std::nullopt, "3"), family("b", std::nullopt, std::nullopt, std::nullopt),
                                 family("c", "", "", "")};
        const PastoralVisitRoute r = buildPastoralVisitRoute(list, stateAt(QDate(2027, 1, 8)));
        QVERIFY(r.streets.isEmpty());
        QVERIFY(r.allStreets());
        QCOMPARE(r.plan.street, QString("Wszystkie ulice"));
        QCOMPARE(r.plan.stops.size(), 3);
        QVERIFY(visitPlanFileName(r.plan).startsWith(QStringLiteral("koleda_Wszystkie_ulice_")));
        // Spaces of the street name become underscores and the date is written without separators.
        // The extension is not part of this name; the page's export adds ".csv".
        QCOMPARE(visitPlanFileName(r.plan), QString("koleda_Wszystkie_ulice_20270108"));
        // Finds a stop by family id, so the checks do not depend on how stops without house
        // numbers are ordered. An unknown id gives an empty stop and a failed comparison.
        const auto stopOf = [&](const QString &id) {
            for (const KoledaStop &s : r.plan.stops)
                if (s.familyId == id)
                    return s;
            return KoledaStop{};
        };
        // Neither name nor address: the brackets hold one space; no house number is "0".
        QCOMPARE(stopOf("b").label, QString::fromUtf8("Mieszkańcy ( )"));
        QCOMPARE(stopOf("b").houseNumber, QString("0"));
        QCOMPARE(stopOf("c").label, QString::fromUtf8("Mieszkańcy ( )"));
        QCOMPARE(stopOf("a").label, QString("Rodzina Nowak"));
        // The stop keeps the family's own missing street as an empty text; "Wszystkie ulice"
        // belongs to the plan only.
        QCOMPARE(stopOf("a").street, QString());
    }

    void withoutHouseNumberComesFirstAscending()
    {
        // The absent number of "b" becomes "0", whose key 0 sorts before 2. A number text without
        // leading digits behaves the other way round and closes the ascending route.
        const QList<Family> list{family("a", "A", "Polna", "2"), family("b", "B", "Polna", std::nullopt)};
        PastoralVisitsState state = stateAt(QDate(2027, 1, 8));
        state.strategy = KoledaStreetStrategy::ascending;
        const PastoralVisitRoute r = buildPastoralVisitRoute(list, state);
        QCOMPARE(idsOf(r.plan.stops), (QStringList{"b", "a"}));
        QCOMPARE(koledaStopNumber(r.plan.stops.first()), QString("nr 0"));
    }

    void notesFollowThePageFirst()
    {
        // "a" has both kinds of note and must show the attention note; the general note is used
        // only when there is no attention note, as for "b".
        Family attention = family("a", "A", "Polna", "1");
        attention.attentionNotes = QStringLiteral("chory");
        attention.notes = QStringLiteral("ogólna");
        Family plain = family("b", "B", "Polna", "2");
        plain.notes = QStringLiteral("ogólna");
        Family emptied = family("c", "C", "Polna", "3");
        emptied.notes = QStringLiteral("ogólna");
        PastoralVisitsState state = stateAt(QDate(2027, 1, 8));
        state.strategy = KoledaStreetStrategy::ascending;
        // The entry exists but its text is empty. Presence in the map decides, not content, so
        // this entry wins over the family's note; testing the text for emptiness instead would
        // bring the old note back.
        state.visitNotes.insert("c", QString());
        const PastoralVisitRoute r = buildPastoralVisitRoute({attention, plain, emptied}, state);
        QCOMPARE(r.plan.stops.at(0).note, std::optional<QString>("chory"));
        QCOMPARE(r.plan.stops.at(1).note, std::optional<QString>(QString::fromUtf8("ogólna")));
        // An emptied page note hides the card file's own.
        QCOMPARE(r.plan.stops.at(2).note, std::optional<QString>(QString()));
    }

    void filtersCountsAndPriest_data()
    {
        // The filter column holds the enum's number, or nothing for no filter; the test casts it
        // back to `KoledaVisitStatus`.
        QTest::addColumn<std::optional<int>>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("everything") << std::optional<int>() << QString() << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("accepted only") << std::optional<int>(int(KoledaVisitStatus::accepted)) << QString()
                                       << QStringList{"5"};
        QTest::newRow("declined") << std::optional<int>(int(KoledaVisitStatus::declined)) << QString() << QStringList{"2"};
        QTest::newRow("by name, any case") << std::optional<int>() << QString("KOWAL") << QStringList{"3"};
        // Matches flat "7B" in spite of the case, and finds only family 4, the one given that flat
        // below.
        QTest::newRow("by flat") << std::optional<int>() << QString("7b") << QStringList{"4"};
        QTest::newRow("by note") << std::optional<int>() << QString("modlitw") << QStringList{"6"};
        // The query keeps its trailing space, and no searched text contains "nowak " with a space
        // behind it, so nothing is shown.
        QTest::newRow("untrimmed query") << std::optional<int>() << QString("nowak ") << QStringList{};
        QTest::newRow("filter and search") << std::optional<int>(int(KoledaVisitStatus::pending)) << QString("zzz")
                                           << QStringList{};
    }
    void filtersCountsAndPriest()
    {
        QFETCH(std::optional<int>, filter);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        QList<Family> list;
        // Ids and house numbers are both 1 to 6, and only number 3 is called Kowalski. List
        // positions start at 0, so `list[3]` is family 4 and `list[5]` is family 6.
        for (int i = 1; i <= 6; ++i)
            list << family(QString::number(i), i == 3 ? QString("Kowalski") : QString("Nowak"), "Polna", QString::number(i));
        list[3].addressApartmentNumber = QStringLiteral("7B");
        list[5].notes = QStringLiteral("Prośba o modlitwę");
        PastoralVisitsState state = stateAt(QDate(2027, 1, 8));
        state.strategy = KoledaStreetStrategy::ascending;
        // A priest of blanks only is treated as not entered, and the announcement uses "ks.
        // Duszpasterz".
        state.priest = QStringLiteral("   ");
        state.visitStatuses.insert("5", KoledaVisitStatus::accepted);
        state.visitStatuses.insert("2", KoledaVisitStatus::declined);
        // A rescheduled visit is in none of the four counts checked below. Of six families 5 is
        // accepted, 2 declined and 1 rescheduled, which leaves 3, 4 and 6 pending.
        state.visitStatuses.insert("1", KoledaVisitStatus::rescheduled);
        if (filter)
            state.statusFilter = KoledaVisitStatus(*filter);
        state.searchQuery = search;
        const PastoralVisitRoute r = buildPastoralVisitRoute(list, state);
        QCOMPARE(idsOf(r.shown), shown);
        // Counts and the plan ignore the filters; statuses change neither route nor time.
        QCOMPARE(r.pendingCount, 3);
        QCOMPARE(r.acceptedCount, 1);
        QCOMPARE(r.declinedCount, 1);
        QCOMPARE(r.notPresentCount, 0);
        QCOMPARE(r.plan.stops.size(), 6);
        // Six stops of 15 minutes give 90, whatever the status: a declined visit still takes its
        // time in the plan.
        QCOMPARE(r.plan.durationMinutes, qint64(90));
        QVERIFY(r.plan.announcement.endsWith(QStringLiteral("(ks. Duszpasterz).")));
    }

    void exportKeepsOneFieldPerColumn()
    {
        // Name and note contain the column separator, and the note a line break too. The export
        // turns ";" into "," and the break into a space, so the record stays on one line with
        // seven fields.
        Family a = family("id-1", "Nowak; Kowalska", "Polna", "12");
        a.addressApartmentNumber = QStringLiteral("3");
        a.notes = QStringLiteral("dzwonić; pies\nuwaga");
        // A spreadsheet may read a field starting with "-", "+" or "@" as a formula, so the export
        // puts an apostrophe before it: "-1" becomes "'-1". The family name needs none, because
        // "Rodzina " already stands before its "=".
        Family b = family("id-2", "=HYPERLINK(\"x\")", "Polna", "-1");
        b.addressApartmentNumber = QStringLiteral("+1");
        b.notes = QStringLiteral("@SUM(A1)");
        PastoralVisitsState state = stateAt(QDate(2027, 1, 8));
        state.strategy = KoledaStreetStrategy::ascending;
        state.visitStatuses.insert("id-1", KoledaVisitStatus::accepted);
        const PastoralVisitRoute r = buildPastoralVisitRoute({a, b}, state);
        const QString csv = visitPlanCsv(r.plan, QStringLiteral("https://parafia.example"));
        const QStringList lines = csv.split('\n');
        QCOMPARE(lines.at(0), QString::fromUtf8("Plan Wizyty Duszpasterskiej (Kolęda) Sorvia"));
        QCOMPARE(lines.at(1), QString("Data: 2027-01-08"));
        QCOMPARE(lines.at(2), QString("Ulica: Polna"));
        QCOMPARE(lines.at(3), QString("Duszpasterz: ks. Duszpasterz"));
        // Two stops of 15 minutes, written as plain minutes and not in the hour form of the figure
        // card.
        QCOMPARE(lines.at(4), QString("Szacowany czas trwania: 30 minut"));
        QCOMPARE(lines.at(5), QString::fromUtf8("Ogłoszenie: ") + r.plan.announcement);
        QCOMPARE(lines.at(6), QString("Portal: https://parafia.example"));
        QCOMPARE(lines.at(7), QString());
        QCOMPARE(lines.at(8), QString("Lp;Numer domu;Lokal;Rodzina;Status;Notatka duszpasterska;ID Kartoteki"));
        // "-1" has no leading digit, so it closes the ascending route.
        QCOMPARE(lines.at(9), QString::fromUtf8("1;12;3;Rodzina Nowak, Kowalska;Przyjęto kolędę;dzwonić, pies uwaga;id-1"));
        // A family without an entry in `visitStatuses` is exported as "Oczekuje", the text for
        // pending.
        QCOMPARE(lines.at(10), QString("2;'-1;'+1;Rodzina =HYPERLINK(\"x\");Oczekuje;'@SUM(A1);id-2"));
        QCOMPARE(lines.at(11), QString());
        // Eight heading lines, the column names, two records and the empty piece after the final
        // line break make twelve.
        QCOMPARE(lines.size(), 12);
        QVERIFY(!csv.contains('\r'));
    }

    void figuresTexts()
    {
        // 105 is one hour and 45 minutes. The hours stay even when they are 0, and the minutes get
        // no leading zero.
        QCOMPARE(koledaDurationText(105), QString("1h 45m"));
        QCOMPARE(koledaDurationText(45), QString("0h 45m"));
        QCOMPARE(koledaDurationText(0), QString("0h 0m"));
    }
};
SORVIA_TEST(TestPastoralVisitRoute)

class TestPastoralVisitsPage : public QObject {
    Q_OBJECT

    struct Page {
        // Declared first, so it is destroyed last: the destructor body deletes the widget while
        // the container is still alive. Moving that deletion to a later point would leave the page
        // with a dead container.
        FamiliesUiFixture f;
        // A `QPointer` turns null when the widget is deleted elsewhere, so the `delete` in the
        // destructor then does nothing instead of freeing it twice.
        QPointer<QWidget> holder;
        PastoralVisitsPage *page = nullptr;
        Page()
        {
            // Six families on Polna and one on Akacjowa, each write awaited, so the repository is
            // complete before the page is built.
            for (int i = 1; i <= 6; ++i) {
                Family fam = family(QString("f%1").arg(i), QString("Nowak%1").arg(i), "Polna", QString::number(i));
                awaitFuture(f.repository()->addFamily(fam));
            }
            awaitFuture(f.repository()->addFamily(family("g1", "Inna", "Akacjowa", "1")));
            page = new PastoralVisitsPage(f.c, nullptr);
            holder = SetupFixture::themed(page, QSize(1100, 900));
            // The families reach the notifier asynchronously. Without this wait a test could
            // choose a street or read figures while the list is still partly filled.
            QVERIFY(QTest::qWaitFor([&] { return familyNotifierProvider(f.c).state().families.size() == 7; }, 30000));
        }
        ~Page() { delete holder; }
        QString figure(int i) const { return page->figures()->card(i)->value(); }
    };

private Q_SLOTS:
    void startsFreshEachOpening()
    {
        // Taken before any page exists. The second page's visit date must lie between this moment
        // and the check, which proves that it comes from the clock at opening.
        const QDateTime before = QDateTime::currentDateTime();
        Page first;
        // Leaves a street, a status and a note on the first page. The second page uses the same
        // container, so anything kept there and not in the page itself would show up in it.
        first.page->selectStreet("Polna");
        first.page->setStatus("f1", KoledaVisitStatus::accepted);
        // A note is trimmed at its ends when it is set; the space inside "po Mszy" stays.
        first.page->setNote("f1", "  po Mszy  ");
        QCOMPARE(first.page->state().visitNotes.value("f1"), QString("po Mszy"));

        auto *second = new PastoralVisitsPage(first.f.c, nullptr);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(second));
        const PastoralVisitsState &s = second->state();
        QVERIFY(s.visitDate >= before && s.visitDate <= QDateTime::currentDateTime());
        QCOMPARE(s.startTime, QTime(16, 0));
        QCOMPARE(s.minutesPerVisit, 15);
        QCOMPARE(s.strategy, KoledaStreetStrategy::oddsThenEvens);
        QCOMPARE(s.priest, QString("ks. Duszpasterz"));
        QVERIFY(!s.selectedStreet && !s.statusFilter && s.searchQuery.isEmpty());
        QVERIFY(s.visitStatuses.isEmpty() && s.visitNotes.isEmpty());
        // Akacjowa sorts first, so a fresh page shows that street.
        QCOMPARE(second->route().currentStreet, QString("Akacjowa"));
    }

    void figuresChipsAndRows()
    {
        Page p;
        // Attached before the first change, so it watches the model through the street choice, the
        // status changes and the filter.
        QAbstractItemModelTester tester(p.page->routeModel());
        p.page->selectStreet("Polna");
        QCOMPARE(p.figure(0), QString("6"));
        // Six visits of the default 15 minutes make 90, shown as one hour and 30 minutes.
        QCOMPARE(p.figure(1), QString("1h 30m"));
        const QString before = p.page->route().plan.announcement;

        // One refusal and one absence are added up in card 3, while its line lists them
        // separately. The other four of six visits stay pending, which the second chip shows.
        p.page->setStatus("f3", KoledaVisitStatus::declined);
        p.page->setStatus("f2", KoledaVisitStatus::notPresent);
        QCOMPARE(p.figure(3), QString("2"));
        QCOMPARE(p.page->figures()->card(3)->line(), QString("Nieobecni: 1, Odmowy: 1"));
        QStringList chips;
        for (auto *chip : p.page->findChildren<QPushButton *>())
            if (chip->property("variant") == QStringLiteral("chip"))
                chips << chip->text();
        QCOMPARE(chips, (QStringList{"Wszystkie", "Oczekuje (4)", QString::fromUtf8("Przyjęto (0)"), "Nieobecni (1)",
                                     "Odmowa (1)"}));
        // Statuses do not shorten the route, so the text to be read out stays the same.
        QCOMPARE(p.page->route().plan.announcement, before);

        // Odds then evens: 1 3 5 2 4 6; 4 is fifth on the route.
        p.page->setStatus("f4", KoledaVisitStatus::accepted);
        // One row is left. Its place is counted within the rows shown and is 1, while the export
        // below still gives it place 5 from the full route.
        p.page->setStatusFilter(KoledaVisitStatus::accepted);
        QCOMPARE(p.page->routeModel()->rowCount(), 1);
        const QModelIndex only = p.page->routeModel()->index(0);
        QCOMPARE(only.data(KoledaRouteModel::FamilyIdRole).toString(), QString("f4"));
        QCOMPARE(only.data(KoledaRouteModel::PlaceRole).toInt(), 1);
        QCOMPARE(p.page->findChild<QLabel *>("koledaRouteHeading")->text(),
                 QString::fromUtf8("Trasa według kolejności wizyt (1)"));
        const QStringList lines = visitPlanCsv(p.page->route().plan, productWebAddress()).split('\n');
        QVERIFY(lines.at(13).startsWith(QString::fromUtf8("5;4;;Rodzina Nowak4;Przyjęto kolędę;")));

        // The outer spaces are dropped before the name goes into the brackets of the announcement.
        p.page->setPriestText("  ks. Marek ");
        QVERIFY(p.page->route().plan.announcement.endsWith("(ks. Marek)."));
        // Six visits of 20 minutes make 120, so the figure follows the setting at once: "2h 0m".
        p.page->setMinutesPerVisit(20);
        QCOMPARE(p.figure(1), QString("2h 0m"));
    }

    void exportSavesOrCopies()
    {
        Page p;
        p.page->selectStreet("Polna");
        // Fixes the date part of the suggested file name, which would otherwise follow the day the
        // test runs.
        p.page->setVisitDate(QDate(2027, 1, 8));
        QTemporaryDir folder;
        // This dialog answers with a path in the temporary folder, so the export takes the file
        // branch. It must be registered before `exportCsv`, and the shared pointer is kept here to
        // read the suggested name afterwards.
        auto dialog = std::make_shared<StandInFileSaveDialog>(folder.path());
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(dialog);
        p.page->exportCsv();
        QCOMPARE(dialog->lastSuggestedName(), QString("koleda_Polna_20270108.csv"));
        const QString path = folder.filePath("koleda_Polna_20270108.csv");
        QCOMPARE(p.page->feedbackText(), QString("Wyeksportowano plan trasy do: ") + path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file starts with the three-byte UTF-8 mark, by which spreadsheets recognise the
        // encoding of the Polish letters. The text proper begins at byte 3, hence `mid(3)` below.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(bytes.mid(3)), visitPlanCsv(p.page->route().plan, productWebAddress()));

        // A dialog built without a folder takes the place of the first one, and the export then
        // goes to the clipboard. The clipboard is cleared beforehand so that older text cannot
        // satisfy the check.
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::make_shared<StandInFileSaveDialog>());
        QGuiApplication::clipboard()->clear();
        p.page->exportCsv();
        QCOMPARE(p.page->feedbackText(), QString("Skopiowano plan kolędy do schowka."));
        // The clipboard gets the same CSV text as the file, but without the leading encoding mark.
        QCOMPARE(QGuiApplication::clipboard()->text(), visitPlanCsv(p.page->route().plan, productWebAddress()));

        // Replaces the CSV on the clipboard with the bare announcement, and the feedback changes
        // with it.
        p.page->copyAnnouncement();
        QCOMPARE(QGuiApplication::clipboard()->text(), p.page->route().plan.announcement);
        QCOMPARE(p.page->feedbackText(), QString::fromUtf8("Treść ogłoszenia na ambonę skopiowana do schowka!"));
    }
};
SORVIA_TEST(TestPastoralVisitsPage)

#include "test_pastoral_visits.moc"
