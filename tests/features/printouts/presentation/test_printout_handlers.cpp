/*
 * Runs the print handlers by their identifiers and checks what reaches the PDF repository, the
 * reporter, the preview hook and the held generator state. HandlerFixture puts RecordingBooks in
 * place of the PDF repository, and tests that need registers or a calculator override those
 * providers before the run. A run then builds fresh handlers, waits for their future and leaves
 * its traces in the fixture for the assertions. The report tests split this sequence, because a
 * year prompt has to be answered while the handler is still running. Book order and memorial
 * entries are checked by direct calls, without a fixture.
 */
#include "features/analytics/data/diocesan_statistics_calculator.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/funerals/presentation/providers/funeral_providers.h"
#include "features/printouts/presentation/pages/printout_handlers.h"
#include "features/printouts/presentation/providers/pdf_generator_providers.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"
#include "preview_fixture.h"
#include "support/await_future.h"
#include "support/pdf_tools.h"
#include "support/registry.h"
#include "support/shown_dialog.h"

#include <QTest>

namespace {

// The defaulted comparison lets QCOMPARE check a whole list of reports at once, so a second
// message, a wrong channel or a wrong text fails the same assertion.
struct Reported {
    PrintoutHandlers::Report how;
    QString message;
    bool operator==(const Reported &) const = default;
};

// Records made for one year share the same moment, the first of June at ten by default, so within
// a year the date cannot decide their order and the number has to.
db::DateTime on(int year, int month = 6)
{
    return QDateTime(QDate(year, month, 1), QTime(10, 0));
}

// Keeps what the books were given; answers a PDF or the failure it is told.
class RecordingBooks : public PdfGeneratorRepository {
public:
    // Set it before the run; while it holds a value, every answer of this repository is that
    // failure.
    std::optional<Failure> failure;
    // These stay empty until the matching book is requested, so an empty value shows that the
    // handler never reached the generator.
    std::optional<BaptismsListData> baptisms;
    std::optional<MarriagesListData> marriages;
    std::optional<FuneralsListData> funerals;
    std::optional<PdfStyle> style;

    // The style is noted before the failure is looked at, so it is there to inspect even when the
    // answer is a refusal. Both outcomes are finished futures and need no worker thread.
    QFuture<Result<QByteArray>> answer(const PdfStyle &s)
    {
        style = s;
        if (failure)
            return QtFuture::makeReadyFuture(Result<QByteArray>(std::unexpected(*failure)));
        return QtFuture::makeReadyFuture(Result<QByteArray>(samplePdf(QStringLiteral("Księga"))));
    }
    QFuture<Result<QByteArray>> generateBaptismsBook(const BaptismsListData &d, const PdfStyle &s) override
    {
        baptisms = d;
        return answer(s);
    }
    QFuture<Result<QByteArray>> generateMarriagesBook(const MarriagesListData &d, const PdfStyle &s) override
    {
        marriages = d;
        return answer(s);
    }
    QFuture<Result<QByteArray>> generateFuneralsBook(const FuneralsListData &d, const PdfStyle &s) override
    {
        funerals = d;
        return answer(s);
    }
    // The card's map is dropped and its style kept; the sacrament list below has no style
    // argument, so it records a default one.
    QFuture<Result<QByteArray>> generateFamilyCard(const QVariantMap &, const PdfStyle &s) override { return answer(s); }
    QFuture<Result<QByteArray>> generateSacramentListPdf(const SacramentListData &) override { return answer({}); }
};

// Answers the figures of the year asked for, or fails.
class FixedCalculator : public DiocesanStatisticsCalculator {
public:
    using DiocesanStatisticsCalculator::DiocesanStatisticsCalculator;
    // A list rather than a single value, so that a repeated calculation would show up as a second
    // entry.
    QList<int> years;
    QString parishId;
    bool fails = false;
    // The failure travels inside the returned future and not as a throw from the call itself,
    // which makes the handler deal with it where it takes the result. The year and the parish are
    // recorded first, in both cases.
    QFuture<DiocesanAnnualStats> calculateStatsForYear(const QString &parish, int year) override
    {
        years << year;
        parishId = parish;
        if (fails)
            return QtFuture::makeExceptionalFuture<DiocesanAnnualStats>(std::make_exception_ptr(std::runtime_error("baza zajęta")));
        DiocesanAnnualStats s;
        s.year = year;
        s.totalMasses = 365;
        return QtFuture::makeReadyFuture(s);
    }
};

// The number doubles as the id, so a list of ids reads directly as the order of the acts.
baptisms::Baptism baptism(const QString &number, int year)
{
    baptisms::Baptism b;
    b.id = number;
    b.baptismNumber = number;
    b.baptismDate = on(year);
    return b;
}

// The register providers are overridden with a shared pointer to a future. This one is already
// finished, so a handler gets the records without any database read.
template <typename T>
std::shared_ptr<QFuture<QList<T>>> registerOf(QList<T> records)
{
    return std::make_shared<QFuture<QList<T>>>(QtFuture::makeReadyFuture(std::move(records)));
}

// A page, its handlers with the messages and previews caught, and the books recorded.
struct HandlerFixture : PreviewFixture {
    // The base fixture is constructed first, which is why its window and configuration can be used
    // in these initialisers.
    QWidget *page = window.show(new QWidget);
    std::shared_ptr<RecordingBooks> books = std::make_shared<RecordingBooks>();
    // The hook reads this copy at the moment it is called, so a test may change the parish right
    // up to the run.
    std::optional<ParishConfiguration> parish = configuration();
    QList<Reported> reported;
    int previews = 0;
    // Declared last and therefore destroyed first: the hooks and the reporter inside the handlers
    // point at this fixture and must not outlive the members above.
    std::unique_ptr<PrintoutHandlers> handlers;

    HandlerFixture()
    {
        // The provider's value is itself a shared pointer, hence the pointer to a pointer. The
        // fixture and the provider share one object, so a failure set on the books later still
        // reaches the handlers.
        c.overrideWithValue(pdfGeneratorRepositoryProvider, std::make_shared<std::shared_ptr<PdfGeneratorRepository>>(books));
    }
    // Starts from the program's own hooks and replaces just the parish lookup and the preview. The
    // lambdas capture this fixture by address, so it must stay where it is while the handlers
    // exist.
    PrintoutHandlers &start()
    {
        PrintFlowHooks hooks = PrintFlowHooks::program();
        hooks.configuration = [this](ProviderContainer &) { return parish; };
        hooks.openPreview = [this](const PrintContext &) { ++previews; };
        handlers = std::make_unique<PrintoutHandlers>(page, c, hooks);
        handlers->setReporter([this](PrintoutHandlers::Report h, const QString &m) { reported.append({h, m}); });
        // The fixed day decides expected texts further down: the offered years run from 2026 to
        // 2024, and the banns are headed with December 2026.
        handlers->setToday([] { return QDate(2026, 12, 19); });
        return *handlers;
    }
    // Blocks until the handler has finished. A handler that opens a prompt needs start().run()
    // instead, since nothing could answer the prompt during this wait.
    void run(const QString &handler) { awaitFuture(start().run(handler), 30000); }
};

// Accepts any list whose elements have an id that fits into a QStringList, so one helper serves
// all four registers.
QStringList ids(const auto &records)
{
    QStringList out;
    for (const auto &r : records)
        out << r.id;
    return out;
}

} // namespace

// Qt Test calls a slot once for every row of the slot with the same name and the suffix _data.
// Fixtures are local to the slot, so no row sees the recordings of another.
class PrintoutHandlersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The later year comes first, and within 2024 act 10 stands before act 2. Compared as text in
    // descending order, "2/2024" would come before "10/2024".
    void theBaptismBookIsSortedAndLabelled()
    {
        HandlerFixture f;
        f.parish->name = QStringLiteral("Parafia św. Anny");
        f.parish->addressStreet.reset();
        f.parish->addressPostalCode.reset();
        f.parish->addressCity.reset();
        f.parish->diocese = QStringLiteral("Tarnowska");
        f.parish->phoneNumber = QStringLiteral("14 000 00 00");
        f.c.overrideWithValue(baptisms::allBaptismsProvider,
                              registerOf(QList{baptism(QStringLiteral("1/2023"), 2023), baptism(QStringLiteral("2/2024"), 2024),
                                               baptism(QStringLiteral("10/2024"), 2024)}));
        f.run(QStringLiteral("baptism_book"));

        QVERIFY(f.reported.isEmpty());
        // QVERIFY leaves the test on failure, so the dereference on the next line is reached just
        // when the book was requested.
        QVERIFY(f.books->baptisms);
        const BaptismsListData &data = *f.books->baptisms;
        QCOMPARE(ids(*data.baptisms), (QStringList{"10/2024", "2/2024", "1/2023"}));
        QCOMPARE(data.parishName, QStringLiteral("Parafia św. Anny"));
        QCOMPARE(data.parishAddress, QString()); // no address, no stray separators
        QCOMPARE(data.diocese, QStringLiteral("Tarnowska"));
        QCOMPARE(data.parishPhone, QStringLiteral("14 000 00 00"));
        // The book covers the whole register, so neither a date range nor a search text may be
        // handed on.
        QVERIFY(!data.fromDate && !data.toDate && !data.searchQuery);
        QCOMPARE(f.books->style->type, PdfStyleType::classic);

        // The preview hook is replaced by a counter, so what a user would see is read from the
        // state the handler left behind.
        const PdfGeneratorState &held = f.holder().state();
        QCOMPARE(held.title, QStringLiteral("Księga ochrzczonych"));
        QCOMPARE(held.subtitle, QStringLiteral("Format kancelaryjny (Landscape)"));
        QVERIFY(!held.isSacramentDocument);
        QCOMPARE(f.previews, 1);
    }

    void booksFollowTheListsActOrder_data()
    {
        QTest::addColumn<QString>("book");
        QTest::newRow("baptisms") << "baptisms";
        QTest::newRow("confirmations") << "confirmations";
        QTest::newRow("marriages") << "marriages";
        QTest::newRow("funerals") << "funerals";
    }
    void booksFollowTheListsActOrder()
    {
        QFETCH(QString, book);
        // Plain text order would file 3/2024 before 30/2024 before 4/2024.
        const QList<std::tuple<QString, QString, int>> rows{
            {"c", "1/2023", 2023}, {"a", "3/2024", 2024}, {"b", "30/2024", 2024}, {"d", "4/2024", 2024}};
        // 2024 goes before 2023, and within 2024 the numbers descend as 30, 4, 3. That gives b, d,
        // a and leaves c with 1/2023 at the end.
        const QStringList listOrder{"b", "d", "a", "c"};
        // The record type appears in no argument and cannot be deduced, so callers name it through
        // make.operator()<T>. The fill callback then writes the number and date into whichever
        // fields that register uses.
        const auto make = [&rows]<typename T>(auto fill) {
            QList<T> list;
            for (const auto &[id, number, year] : rows) {
                T r;
                r.id = id;
                fill(r, number, on(year, 6));
                list << r;
            }
            return list;
        };
        QStringList got;
        if (book == QLatin1String("baptisms"))
            got = ids(PrintoutHandlers::bookOrder(make.operator()<baptisms::Baptism>([](auto &r, const QString &n, auto d) {
                r.baptismNumber = n;
                r.baptismDate = d;
            })));
        else if (book == QLatin1String("confirmations"))
            got = ids(PrintoutHandlers::bookOrder(make.operator()<confirmations::Confirmation>([](auto &r, const QString &n, auto d) {
                r.certificateNumber = n;
                r.confirmationDate = d;
            })));
        else if (book == QLatin1String("marriages"))
            got = ids(PrintoutHandlers::bookOrder(make.operator()<marriages::Marriage>([](auto &r, const QString &n, auto d) {
                r.certificateNumber = n;
                r.marriageDate = d;
            })));
        else
            got = ids(PrintoutHandlers::bookOrder(make.operator()<funerals::Funeral>([](auto &r, const QString &n, auto d) {
                // A funeral has two dates; both get the same value, so the expected order holds
                // whichever of them the sorting looks at.
                r.funeralActNumber = n;
                r.deathDate = d;
                r.funeralDate = d;
            })));
        QCOMPARE(got, listOrder);
    }

    // The confirmation register is empty in all rows of this test, so its book appears among the
    // empty cases and not among the refused ones.
    void bookMessages_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        const QString none = QStringLiteral("Brak rekordów do wygenerowania księgi");
        // newRow copies its tag, so the temporary string behind qPrintable may end with the
        // statement.
        for (const char *h : {"baptism_book", "marriage_book", "funeral_book", "confirmation_book"})
            QTest::newRow(qPrintable(QStringLiteral("%1 empty").arg(QLatin1String(h)))) << h << "empty" << none;
        for (const char *h : {"baptism_book", "marriage_book", "funeral_book"})
            QTest::newRow(qPrintable(QStringLiteral("%1 refused").arg(QLatin1String(h))))
                << h << "refused" << "Nie udało się wygenerować księgi";
        QTest::newRow("read fails") << "baptism_book" << "throws" << "Błąd: dysk niedostępny";
    }
    void bookMessages()
    {
        QFETCH(QString, handler);
        QFETCH(QString, situation);
        QFETCH(QString, message);
        HandlerFixture f;
        // The refusal is set for every row, the empty ones included. An empty register still has
        // to report its own message, which shows that emptiness is decided before a book is
        // requested.
        f.books->failure = Failure(FailureKind::PdfGenerationFailure, QStringLiteral("Nie udało się wygenerować księgi"));
        const bool empty = situation == QLatin1String("empty");
        // Here the register read itself fails. The exception's text must follow "Błąd: " in the
        // message, and the refusal waiting in the books must not appear.
        if (situation == QLatin1String("throws"))
            f.c.overrideWithValue(baptisms::allBaptismsProvider,
                                  std::make_shared<QFuture<QList<baptisms::Baptism>>>(QtFuture::makeExceptionalFuture<QList<baptisms::Baptism>>(
                                      std::make_exception_ptr(std::runtime_error("dysk niedostępny")))));
        else
            f.c.overrideWithValue(baptisms::allBaptismsProvider,
                                  registerOf(empty ? QList<baptisms::Baptism>{} : QList{baptism(QStringLiteral("1/2025"), 2025)}));
        // A date is all this marriage needs, as the row checks a refusal and not the content or
        // order of the book.
        marriages::Marriage m;
        m.marriageDate = on(2025);
        f.c.overrideWithValue(marriages::allMarriagesProvider, registerOf(empty ? QList<marriages::Marriage>{} : QList{m}));
        funerals::Funeral d;
        d.deathDate = on(2025);
        f.c.overrideWithValue(funerals::allFuneralsProvider, registerOf(empty ? QList<funerals::Funeral>{} : QList{d}));
        f.c.overrideWithValue(confirmations::allConfirmationsProvider, registerOf(QList<confirmations::Confirmation>{}));
        f.run(handler);
        // Comparing with a list of one also rules out a second report for the same failure.
        QCOMPARE(f.reported, (QList<Reported>{{PrintoutHandlers::Report::toast, message}}));
        QCOMPARE(f.previews, 0);
        // A failed book must leave no bytes behind that a later preview could pick up.
        QVERIFY(!f.holder().state().pdfBytes);
    }

    // An intention counts as a memorial by a marker in its description, whatever the letter case:
    // "ZA ŚP.", "ZMARŁYCH" and "Wypominki" all match. A time goes into the group label, so 18:00
    // gives "Wypominki przed Mszą Św. (18:00)", while no time gives "Wypominki Roczne". An empty
    // orderer becomes "Parafianie".
    void memorialEntries_data()
    {
        QTest::addColumn<QStringList>("descriptions"); // "description|time|orderer"
        QTest::addColumn<QStringList>("entries");      // "names|offerers|group"
        const QString fallback = QStringLiteral("Za zmarłych duszpasterzy, budowniczych kościoła i poległych w obronie Ojczyzny|"
                                                "Wspólnota Parafialna|Wypominki Roczne");
        // The health intention is dropped without a substitute, because one memorial was found and
        // the standing entry is not needed.
        QTest::newRow("marker at a time, health without")
            << QStringList{"Za śp. Jana|18:00|Maria", "O zdrowie dla Anny|19:00|Ewa"}
            << QStringList{"Za śp. Jana|Maria|Wypominki przed Mszą Św. (18:00)"};
        QTest::newRow("capitals, no orderer, no time")
            << QStringList{"ZA ŚP. PIOTRA||", "Za ZMARŁYCH z rodziny||Jan", "Wypominki roczne|07:00|"}
            << QStringList{"ZA ŚP. PIOTRA|Parafianie|Wypominki Roczne", "Za ZMARŁYCH z rodziny|Jan|Wypominki Roczne",
                           "Wypominki roczne|Parafianie|Wypominki przed Mszą Św. (07:00)"};
        // Intentions without a marker count as none: the single standing entry appears, and the
        // 18:00 and the name Ewa are not carried into it.
        QTest::newRow("no marker") << QStringList{"O błogosławieństwo|18:00|Ewa"} << QStringList{fallback};
        QTest::newRow("nothing coming") << QStringList{} << QStringList{fallback};
    }
    void memorialEntries()
    {
        QFETCH(QStringList, descriptions);
        QFETCH(QStringList, entries);
        QList<intentions::Intention> coming;
        for (const QString &d : descriptions) {
            // Splitting keeps empty parts, so "ZA ŚP. PIOTRA||" gives three of them. A row needs
            // both bars, or the access to p[2] runs past the end.
            const QStringList p = d.split(QLatin1Char('|'));
            intentions::Intention i;
            i.description = p[0];
            // An empty part leaves the time unassigned, while the orderer is assigned even when
            // empty; the entries must cope with both kinds of absence.
            if (!p[1].isEmpty())
                i.time = p[1];
            i.orderedBy = p[2];
            coming << i;
        }
        QStringList got;
        for (const MemorialEntry &e : PrintoutHandlers::memorialEntries(coming))
            got << e.deceasedNames + QLatin1Char('|') + e.offerers + QLatin1Char('|') + e.groupLabel;
        QCOMPARE(got, entries);
    }

    void booklets_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("printed");
        // Without coming intentions the memorials booklet holds the standing remembrance.
        QTest::newRow("memorials") << "memorials_booklet" << "Księga wypominkowa" << "Wypominki roczne i oktawalne"
                                   << "Za zmarłych duszpasterzy";
        QTest::newRow("banns") << "banns_booklet" << "Zapowiedzi przedślubne"
                               << "Miesiąc grudnia 2026 / Bieżący kwartał" << "Miesiąc grudnia 2026";
    }
    void booklets()
    {
        QFETCH(QString, handler);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, printed);
        HandlerFixture f;
        // An empty marriage register is enough here: the banns booklet is still produced, with its
        // month heading and no message about missing records.
        f.c.overrideWithValue(marriages::allMarriagesProvider, registerOf(QList<marriages::Marriage>{}));
        f.run(handler);
        QVERIFY(f.reported.isEmpty());
        const PdfGeneratorState &held = f.holder().state();
        QCOMPARE(held.title, title);
        QCOMPARE(held.subtitle, subtitle);
        QVERIFY(!held.isSacramentDocument);
        // Text taken out of a PDF may carry other spacing than the source, so both sides are
        // compared without spaces.
        QVERIFY(pdf_tools::withoutSpaces(pdf_tools::text(*held.pdfBytes)).contains(pdf_tools::withoutSpaces(printed)));
        QCOMPARE(f.previews, 1);
    }

    // Closing the prompt does not cancel the report. Esc and a click outside both continue with
    // 2026, the year of the fixed day.
    void theReportAsksForTheYear_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("year");
        QTest::newRow("Rok 2025") << "Rok 2025" << 2025;
        QTest::newRow("Rok 2024") << "Rok 2024" << 2024;
        QTest::newRow("Esc") << "esc" << 2026;
        QTest::newRow("tap outside") << "outside" << 2026;
    }
    void theReportAsksForTheYear()
    {
        QFETCH(QString, answer);
        QFETCH(int, year);
        HandlerFixture f;
        // The test keeps the derived pointer, so it can read the recorded years and parish after
        // the handler has used the same object through its base type.
        auto calculator = std::make_shared<FixedCalculator>(appDatabaseProvider(f.c));
        f.c.overrideWithValue(diocesanStatisticsCalculatorProvider,
                              std::make_shared<std::shared_ptr<DiocesanStatisticsCalculator>>(calculator));
        // The future is kept and not awaited yet, since it cannot finish before the prompt has its
        // answer.
        QFuture<void> running = f.start().run(QStringLiteral("diocesan_report"));
        ReportYearPrompt *prompt = nullptr;
        // qWaitFor keeps the event loop going, which lets the dialog appear, and the condition
        // itself stores the pointer used below.
        QVERIFY(QTest::qWaitFor([&] { return (prompt = shownDialog<ReportYearPrompt>()) != nullptr; }, 10000));
        QStringList options;
        for (QPushButton *b : prompt->options())
            options << b->text();
        QCOMPARE(options, (QStringList{"Rok 2026", "Rok 2025", "Rok 2024"}));
        // Esc and the outside click go to the host around the prompt; the point (2, 2) lies at its
        // corner, away from the prompt.
        ModalDialogHost *host = ModalDialogHost::of(prompt);
        if (answer == QLatin1String("esc"))
            QTest::keyClick(host, Qt::Key_Escape);
        else if (answer == QLatin1String("outside"))
            QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(2, 2));
        else
            prompt->options()[options.indexOf(answer)]->click();
        awaitFuture(running, 30000);

        QVERIFY(f.reported.isEmpty());
        // One entry means the figures were calculated once, for the chosen year: the row "Rok
        // 2025" expects the list {2025} and the subtitle "Rok 2025 · Formularz KEP".
        QCOMPARE(calculator->years, QList<int>{year});
        QCOMPARE(calculator->parishId, f.parish->id);
        const PdfGeneratorState &held = f.holder().state();
        QCOMPARE(held.title, QStringLiteral("Sprawozdanie kurialne"));
        QCOMPARE(held.subtitle, QStringLiteral("Rok %1 · Formularz KEP").arg(year));
        QCOMPARE(f.previews, 1);
    }

    // The prompt is answered normally and the calculation fails afterwards, so the exception's
    // text has to arrive behind the report's own prefix, with no preview opened.
    void aFailedCountIsReported()
    {
        HandlerFixture f;
        auto calculator = std::make_shared<FixedCalculator>(appDatabaseProvider(f.c));
        calculator->fails = true;
        f.c.overrideWithValue(diocesanStatisticsCalculatorProvider,
                              std::make_shared<std::shared_ptr<DiocesanStatisticsCalculator>>(calculator));
        QFuture<void> running = f.start().run(QStringLiteral("diocesan_report"));
        ReportYearPrompt *prompt = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (prompt = shownDialog<ReportYearPrompt>()) != nullptr; }, 10000));
        prompt->options().first()->click();
        awaitFuture(running, 30000);
        QCOMPARE(f.reported, (QList<Reported>{{PrintoutHandlers::Report::toast,
                                                QStringLiteral("Błąd generowania sprawozdania: baza zajęta")}}));
        QCOMPARE(f.previews, 0);
        QVERIFY(!f.holder().state().pdfBytes);
    }
};

// The moc include that follows is required because the Q_OBJECT class is defined in a source file;
// without it the class would have no meta-object code to link.
SORVIA_TEST(PrintoutHandlersTest)
#include "test_printout_handlers.moc"
