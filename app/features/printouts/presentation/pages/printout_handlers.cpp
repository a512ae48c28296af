/*
 * Turns a handler id of the printouts catalogue into a document in the preview, or into a message
 * when that cannot be done. The run method picks the way: record documents go to the print actions
 * of their kind, while books, booklets, the communion memento and the annual report are made here.
 * For those made here the parish configuration is checked first, then a coroutine carries its own
 * copies of settings and hooks over the waits for records, dialogs and generators. A finished PDF
 * is put into the shared holder before the preview is opened, because the preview shows what the
 * holder keeps. The page may be closed during a wait, so it is tested again before a result is
 * shown. The Gregorian wizard differs: it is opened and awaited, and no PDF is passed on from
 * here.
 */
#include "features/printouts/presentation/pages/printout_handlers.h"

#include "kit/feedback/feedback_functions.h"
#include "core/providers/test_switch.h"
#include "base/utils/future_coroutine.h"
#include "features/printouts/presentation/dialogs/first_communion_dialog.h"
#include "features/printouts/presentation/services/first_communion_certificate_generator.h"
#include "kit/ui/snack_bar.h"
#include "features/printouts/presentation/print/baptism_print_actions.h"
#include "features/printouts/presentation/print/confirmation_print_actions.h"
#include "features/printouts/presentation/print/funeral_print_actions.h"
#include "features/printouts/presentation/print/marriage_print_actions.h"
#include "features/analytics/data/diocesan_statistics_calculator.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/printouts/presentation/services/register_act_order.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/funerals/presentation/providers/funeral_providers.h"
#include "features/intentions/data/repositories/intention_repository_impl.h"
#include "features/intentions/presentation/dialogs/gregorian_series_wizard_dialog.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/printouts/data/generators/register_book_generators.h"
#include "features/printouts/presentation/providers/pdf_generator_providers.h"
#include "features/printouts/presentation/services/diocesan_annual_report_pdf_generator.h"
#include "features/printouts/presentation/services/marriage_announcements_booklet_generator.h"
#include "features/printouts/presentation/services/memorials_booklet_generator.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"

#include "kit/theme/app_theme.h"
#include "base/utils/polish_address.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString notConfigured = QStringLiteral("Brak konfiguracji parafii");
// A prefix: the failure text is appended directly, so the trailing space has to stay.
const QString failed = QStringLiteral("Błąd: ");

// The catalogue names some documents in its own words.
const QHash<QString, QString> &catalogueTitles()
{
    // The keys matter as much as the titles: run tests membership here to tell record documents
    // from books with the same prefix, and handlerIds starts from this list. A new baptism,
    // confirmation or funeral document is routed once its id is added here, but a marriage
    // document also needs its own branch in run.
    static const QHash<QString, QString> titles{
        {QStringLiteral("baptism_certificate"), QStringLiteral("Świadectwo chrztu")},
        {QStringLiteral("baptism_office_card"), QStringLiteral("Karta chrztu")},
        {QStringLiteral("baptism_ad_sacra"), QStringLiteral("Ad Sacra")},
        {QStringLiteral("godparent_certificate"), QStringLiteral("Świadectwo chrzestnego")},
        {QStringLiteral("baptism_preparation"), QStringLiteral("Przygotowanie chrztu")},
        {QStringLiteral("baptism_consent"), QStringLiteral("Zgoda na chrzest")},
        {QStringLiteral("confirmation_certificate"), QStringLiteral("Świadectwo bierzmowania")},
        {QStringLiteral("confirmation_witness_certificate"), QStringLiteral("Świadek bierzmowania")},
        {QStringLiteral("marriage_certificate"), QStringLiteral("Świadectwo ślubu")},
        {QStringLiteral("marriage_notification"), QStringLiteral("Zawiadomienie o zawarciu małżeństwa")},
        {QStringLiteral("funeral_certificate"), QStringLiteral("Świadectwo pogrzebu")},
        {QStringLiteral("funeral_consent"), QStringLiteral("Zgoda pogrzebowa")},
    };
    return titles;
}

} // namespace

// The hooks given by the caller are kept except for three, which are replaced with the catalogue's
// own wording and behaviour. The others, such as configuration and openPreview, are used as they
// were passed in.
PrintoutHandlers::PrintoutHandlers(QWidget *page, ProviderContainer &container, PrintFlowHooks hooks)
    : m_page(page), m_container(container), m_hooks(std::move(hooks))
{
    m_hooks.notConfigured = notConfigured;
    m_hooks.previewTitles = catalogueTitles();
    // The catalogue prints the notes without asking.
    m_hooks.askIncludeNotes = [](const PrintContext &) { return QtFuture::makeReadyFuture(true); };
    // The callback goes through this object to reach the page and container, so copies of it, such
    // as those kept in a Run, may be called only while this object lives.
    m_reporter = [this](Report how, const QString &message) { report(m_page, m_container, how, message); };
}

// Lists the 12 titled record documents and the 9 handlers made here, 21 ids in all. It must be
// kept in step with run by hand: an id listed here without a branch there would finish at once
// with no document and no message.
QStringList PrintoutHandlers::handlerIds()
{
    QStringList ids = catalogueTitles().keys();
    ids << QStringLiteral("first_communion_certificate") << QStringLiteral("baptism_book") << QStringLiteral("confirmation_book")
        << QStringLiteral("marriage_book") << QStringLiteral("funeral_book") << QStringLiteral("gregorian_schedule")
        << QStringLiteral("memorials_booklet") << QStringLiteral("banns_booklet") << QStringLiteral("diocesan_report");
    // The keys of a QHash come in no fixed order, so sorting is what makes the list the same from
    // one run to the next.
    ids.sort();
    return ids;
}

// The one place where a message becomes visible. A toast goes through the page, a snack bar
// through the messenger shared in the container, always styled as a failure.
void PrintoutHandlers::report(QWidget *page, ProviderContainer &container, Report how, const QString &message)
{
    // Both ways of reporting need someone looking at the page, so without one the message is
    // dropped.
    if (!page)
        return;
    if (how == Report::toast) {
        showInfoError(page, container, message);
        return;
    }
    SnackBarMessenger::Message m;
    m.text = message;
    m.kind = SnackBarMessenger::Kind::Failure;
    m.background = print_flow::red;
    snackBarMessengerProvider(container).show(m);
}

// Runs one record document through the print actions built by make. The two Report values choose,
// separately, how a missing parish and any other message are shown, since the handlers differ in
// this. The type T is deduced from the make function, so a caller in run names just the function
// and the id.
template <typename T>
QFuture<void> PrintoutHandlers::recordDocument(
    std::shared_ptr<RecordPrintActions<T>> (*make)(QList<SacramentPrintDefinition<T>>, PrintFlowHooks),
    const QString &documentId, Report notConfiguredReport, Report failureReport, const QString &failurePrefix)
{
    // A copy, so that the prefix set for this document does not stay behind for the next one.
    PrintFlowHooks hooks = m_hooks;
    hooks.failurePrefix = failurePrefix;
    // Copied into a local so that the callback below owns its reporter; the flow is asynchronous
    // and may report after this function has returned.
    const Reporter reporter = m_reporter;
    // The flow's orange message is the missing parish, its red one the failure.
    PrintContext context{m_page, &m_container,
                         [reporter, notConfiguredReport, failureReport](const QString &message, std::optional<QColor> colour) {
                             // The kind of message is known by its colour alone. A message without
                             // a colour, or with one other than orange, is reported as a failure,
                             // so changing the flow's orange would also change the routing here.
                             const bool missingParish = colour && *colour == print_flow::orange;
                             reporter(missingParish ? notConfiguredReport : failureReport, message);
                         }};
    return make({}, std::move(hooks))->generate(documentId, context, std::nullopt);
}

// Tests run from the particular to the general, and their order matters. An id that matches
// nothing yields a finished future, so the caller sees an unknown id as a completed run.
QFuture<void> PrintoutHandlers::run(const QString &handler)
{
    const Report toast = Report::toast;
    const Report snack = Report::snackBar;
    // Must stand before the prefix test below, which would also match this id but report a missing
    // parish by snack bar instead of a toast.
    if (handler == QLatin1String("baptism_certificate"))
        return recordDocument(&makeBaptismPrintActions, handler, toast, snack, failed);
    // The prefix alone is not enough: "baptism_book" starts with "baptism_" too, but has no
    // catalogue title, so it falls through to the book branch further down. The confirmation and
    // funeral tests rely on the same check.
    if (handler.startsWith(QLatin1String("baptism_")) || handler == QLatin1String("godparent_certificate"))
        if (catalogueTitles().contains(handler))
            return recordDocument(&makeBaptismPrintActions, handler, snack, snack, failed);
    if (handler.startsWith(QLatin1String("confirmation_")) && catalogueTitles().contains(handler))
        return recordDocument(&makeConfirmationPrintActions, handler, snack, snack, failed);
    if (handler == QLatin1String("marriage_certificate"))
        return recordDocument(&makeMarriagePrintActions, handler, snack, snack, failed);
    // The reverse of the baptism certificate: the missing parish goes to the snack bar and the
    // failure to a toast, with a longer prefix.
    if (handler == QLatin1String("marriage_notification"))
        return recordDocument(&makeMarriagePrintActions, handler, snack, toast, QStringLiteral("Błąd generowania PDF: "));
    if (handler.startsWith(QLatin1String("funeral_")) && catalogueTitles().contains(handler))
        return recordDocument(&makeFuneralPrintActions, handler, snack, snack, failed);
    if (handler == QLatin1String("first_communion_certificate"))
        return firstCommunionMemento();
    if (handler == QLatin1String("baptism_book"))
        return baptismBook();
    if (handler == QLatin1String("confirmation_book"))
        return confirmationBook();
    if (handler == QLatin1String("marriage_book"))
        return marriageBook();
    if (handler == QLatin1String("funeral_book"))
        return funeralBook();
    if (handler == QLatin1String("gregorian_schedule"))
        return gregorianSchedule();
    if (handler == QLatin1String("memorials_booklet"))
        return memorialsBooklet();
    if (handler == QLatin1String("banns_booklet"))
        return bannsBooklet();
    if (handler == QLatin1String("diocesan_report"))
        return diocesanReport();
    return QtFuture::makeReadyFuture();
}

namespace {

// Asks for the child's data, makes the certificate and opens it. The parameters are taken by value
// because they must live in the coroutine over both waits; the container is a bare pointer and has
// to outlive the run.
QFuture<void> makeMemento(QPointer<QWidget> page, ProviderContainer *container, ParishConfiguration configuration,
                          PrintFlowHooks hooks, PrintoutHandlers::Reporter reporter)
{
    auto asking = FirstCommunionDialog::show(*container, page);
    const std::optional<first_communions::FirstCommunionData> data = co_await asking;
    // The dialog was left without data: the run ends quietly, as this is no failure.
    if (!data)
        co_return;
    QByteArray bytes;
    // The exception is kept rather than reported in the catch block, so that one page test below
    // covers both success and failure.
    std::exception_ptr failure;
    try {
        auto making = FirstCommunionCertificateGenerator::generate(*data, configuration);
        bytes = co_await making;
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have been destroyed while the dialog was open or the PDF was being made; the
    // QPointer is then null and the result is thrown away.
    if (!page)
        co_return;
    if (failure) {
        reporter(PrintoutHandlers::Report::toast, failed + print_flow::failureText(failure));
        co_return;
    }
    // A plain copy for the callback below, which the holder may call long after this coroutine and
    // its locals are gone.
    const first_communions::FirstCommunionData kept = *data;
    // The bytes are copied deeply, so the holder does not share the generator's buffer. The
    // subtitle comes before the title in this call. The callback makes the same certificate again
    // in another language from the captured data, without asking the user a second time.
    pdfGeneratorNotifierProvider(*container)
        .setPdfBytes(QByteArray(bytes.constData(), bytes.size()), kept.fullName, QStringLiteral("Pamiątka I Komunii Świętej"),
                     true, [kept, configuration](const QString &language) {
                         return FirstCommunionCertificateGenerator::generate(kept, configuration, language);
                     });
    // Comes after the bytes are set, so the preview opens on this document and not on the one held
    // before.
    hooks.openPreview(PrintContext{page, container, {}});
}

} // namespace

// The parish is checked before test mode, so a test run without a configuration still gets the
// message, while one with a configuration stops before the dialog.
QFuture<void> PrintoutHandlers::firstCommunionMemento()
{
    const std::optional<ParishConfiguration> configuration = m_hooks.configuration(m_container);
    if (!configuration) {
        m_reporter(Report::toast, notConfigured);
        return QtFuture::makeReadyFuture();
    }
    // No dialog waits for a hand in test mode.
    if (!m_page || isTestModeOrEnv(m_container))
        return QtFuture::makeReadyFuture();
    return makeMemento(m_page, &m_container, *configuration, m_hooks, m_reporter);
}

// ---- register books, booklets and the annual report ----

namespace {

const QString noRecords = QStringLiteral("Brak rekordów do wygenerowania księgi");
const QString bookSubtitle = QStringLiteral("Format kancelaryjny (Landscape)");

// What every run carries over its waits.
struct Run {
    // Becomes null by itself when the page is destroyed, which is how a run notices after a wait
    // that nobody is there to see the result.
    QPointer<QWidget> page;
    // Not owned: the container must outlive the run.
    ProviderContainer *container;
    // A copy taken at the start, so a change of the parish settings during a wait does not mix two
    // configurations in one document.
    ParishConfiguration configuration;
    PrintFlowHooks hooks;
    PrintoutHandlers::Reporter reporter;

    // Reports as a toast, or says nothing if the page has gone, so callers need no page test
    // before it.
    void fail(const QString &message) const
    {
        if (page)
            reporter(PrintoutHandlers::Report::toast, message);
    }
    // Does not test the page itself: each caller does so right after its last wait or after
    // generating. It also turns the order round, taking title then subtitle while the holder wants
    // subtitle then title; both are strings, so a swap would compile unnoticed.
    void show(const QByteArray &bytes, const QString &title, const QString &subtitle) const
    {
        pdfGeneratorNotifierProvider(*container).setPdfBytes(QByteArray(bytes.constData(), bytes.size()), subtitle, title);
        hooks.openPreview(PrintContext{page, container, {}});
    }
};

// Fills the parish fields that the list data types share. The diocese is not among them: the
// baptism, marriage and confirmation books set it themselves.
template <typename ListData>
void fillParish(ListData &data, const ParishConfiguration &configuration)
{
    data.parishName = configuration.name;
    data.parishAddress = PrintoutHandlers::bookAddress(configuration);
    data.parishPhone = configuration.phoneNumber;
    data.parishEmail = configuration.email;
}

// The register, read afresh: the providers keep their first answer until the parish changes.
template <typename T>
QFuture<QList<T>> wholeRegister(ProviderContainer &container, const Provider<QFuture<QList<T>>> &provider)
{
    // Has to come before the read, or the provider would hand back its earlier answer and miss
    // records added since.
    container.invalidate(provider);
    return provider(container);
}

// The common path of the baptism, marriage and funeral books: read the register, sort it, fill the
// data, call the use case, show the result. The run and the data are taken by value and live in
// the coroutine; the providers are passed by pointer, so they must outlive it.
template <typename T, typename ListData, typename UseCase>
QFuture<void> useCaseBook(Run run, const Provider<QFuture<QList<T>>> *records, ListData data,
                          const Provider<UseCase> *useCase, QString title)
{
    try {
        auto reading = wholeRegister(*run.container, *records);
        QList<T> list = co_await reading;
        // An empty register gives a message instead of a book without entries.
        if (list.isEmpty()) {
            run.fail(noRecords);
            co_return;
        }
        // The overload is chosen by T, so a new kind of record needs its own bookOrder before this
        // template compiles for it.
        list = PrintoutHandlers::bookOrder(std::move(list));
        // The field to fill is chosen at compile time by the member the data type has. A type with
        // neither baptisms nor marriages is taken for the funeral one, and fails to compile if it
        // has no funerals member.
        if constexpr (requires(ListData d) { d.baptisms; })
            data.baptisms = std::make_shared<const QList<T>>(std::move(list));
        else if constexpr (requires(ListData d) { d.marriages; })
            data.marriages = makeRecordList<T>(std::move(list));
        else
            data.funerals = makeRecordList<T>(std::move(list));
        fillParish(data, run.configuration);
        // Tested before generating too, so that no book is made for a page closed during the read.
        if (!run.page)
            co_return;
        auto making = (*useCase)(*run.container)(data, BookRequest{PdfStyle::classic()});
        const Result<QByteArray> result = co_await making;
        if (!run.page)
            co_return;
        // An error returned by the use case is shown with its own message alone; the "Błąd: "
        // prefix is added just for exceptions caught below.
        if (!result) {
            run.fail(result.error().message());
            co_return;
        }
        run.show(*result, title, bookSubtitle);
    } catch (...) {
        run.fail(failed + print_flow::failureText(std::current_exception()));
    }
}

// Follows the steps of useCaseBook, but calls the generator directly. That call gives the bytes at
// once, with no Result to unpack, so the register read is the single wait and an exception the
// single way to fail.
QFuture<void> confirmationsBook(Run run)
{
    try {
        auto reading = wholeRegister(*run.container, confirmations::allConfirmationsProvider);
        QList<confirmations::Confirmation> list = co_await reading;
        if (list.isEmpty()) {
            run.fail(noRecords);
            co_return;
        }
        ConfirmationsListData data;
        data.confirmations = makeRecordList(PrintoutHandlers::bookOrder(std::move(list)));
        fillParish(data, run.configuration);
        data.diocese = run.configuration.diocese;
        const QByteArray bytes = ConfirmationsBookGenerator::generate(data);
        if (!run.page)
            co_return;
        run.show(bytes, QStringLiteral("Księga bierzmowanych"), bookSubtitle);
    } catch (...) {
        run.fail(failed + print_flow::failureText(std::current_exception()));
    }
}

// Makes the booklet from the upcoming intentions that remember the dead. Reading them may fail
// without stopping the run, while a failure in making the booklet is reported.
QFuture<void> memorials(Run run)
{
    try {
        // A failed read leaves only the standing remembrance.
        QList<intentions::Intention> coming;
        try {
            auto repository = intentions::intentionRepositoryProvider(*run.container);
            auto reading = repository->getUpcomingIntentions(50);
            const Result<QList<intentions::Intention>> read = co_await reading;
            // An error result leaves the list empty, just as the catch below does for an
            // exception, and memorialEntries then supplies its standing entry.
            if (read)
                coming = *read;
        } catch (...) {
            coming.clear();
        }
        const QList<MemorialEntry> entries = PrintoutHandlers::memorialEntries(coming);
        auto making = MemorialsBookletGenerator::generate(entries, run.configuration);
        const QByteArray bytes = co_await making;
        if (!run.page)
            co_return;
        run.show(bytes, QStringLiteral("Księga wypominkowa"), QStringLiteral("Wypominki roczne i oktawalne"));
    } catch (...) {
        run.fail(failed + print_flow::failureText(std::current_exception()));
    }
}

// The period is used twice, in the booklet and as the preview's subtitle, so the two agree. The
// marriages are handed to the generator as read: neither sorted nor stopped here when the list is
// empty.
QFuture<void> banns(Run run, QString period)
{
    try {
        auto reading = wholeRegister(*run.container, marriages::allMarriagesProvider);
        const QList<marriages::Marriage> list = co_await reading;
        auto making = MarriageAnnouncementsBookletGenerator::generate(list, run.configuration, period);
        const QByteArray bytes = co_await making;
        if (!run.page)
            co_return;
        run.show(bytes, QStringLiteral("Zapowiedzi przedślubne"), period);
    } catch (...) {
        run.fail(failed + print_flow::failureText(std::current_exception()));
    }
}

// Asks for the year, counts the parish's statistics for it and makes the report. Closing the
// prompt does not end the run, because ask then answers with currentYear.
QFuture<void> annualReport(Run run, int currentYear)
{
    const QString prefix = QStringLiteral("Błąd generowania sprawozdania: ");
    try {
        auto asking = ReportYearPrompt::ask(run.page, currentYear);
        const int year = co_await asking;
        // The prompt can stay open for long, so the page is tested before the counting starts and
        // again after the PDF is made.
        if (!run.page)
            co_return;
        auto calculator = diocesanStatisticsCalculatorProvider(*run.container);
        auto counting = calculator->calculateStatsForYear(run.configuration.id, year);
        const DiocesanAnnualStats stats = co_await counting;
        auto making = DiocesanAnnualReportPdfGenerator::generate(run.configuration, stats);
        const QByteArray bytes = co_await making;
        if (!run.page)
            co_return;
        run.show(bytes, QStringLiteral("Sprawozdanie kurialne"),
                 QStringLiteral("Rok %1 · Formularz KEP").arg(year));
    } catch (...) {
        run.fail(prefix + print_flow::failureText(std::current_exception()));
    }
}

// Opens the wizard and waits for it to end. It takes no Run, as there is no configuration, title
// or preview to carry.
QFuture<void> gregorian(QPointer<QWidget> page, ProviderContainer *container)
{
    // Started without a waiter: a failure ends here, logged, and never reaches the event loop.
    try {
        auto wizard = intentions::showGregorianSeriesWizard(page, *container, std::nullopt);
        co_await wizard;
    } catch (...) {
        qWarning("Gregorian Masses wizard failed: %s", qPrintable(print_flow::failureText(std::current_exception())));
    }
}

} // namespace

// The four overloads share one name so that the book templates can call it for any record type,
// and one sorting rule, kept in register_act_order.
QList<baptisms::Baptism> PrintoutHandlers::bookOrder(QList<baptisms::Baptism> records)
{
    return register_act_order::sorted(records);
}

QList<confirmations::Confirmation> PrintoutHandlers::bookOrder(QList<confirmations::Confirmation> records)
{
    return register_act_order::sorted(records);
}

QList<marriages::Marriage> PrintoutHandlers::bookOrder(QList<marriages::Marriage> records)
{
    return register_act_order::sorted(records);
}

QList<funerals::Funeral> PrintoutHandlers::bookOrder(QList<funerals::Funeral> records)
{
    return register_act_order::sorted(records);
}

// Street, postal code and city are taken from the configuration; the two parts between street and
// postal code are passed empty.
QString PrintoutHandlers::bookAddress(const ParishConfiguration &c)
{
    return polish_address::full(c.addressStreet, {}, {}, c.addressPostalCode, c.addressCity);
}

// Keeps the intentions whose description holds one of the markers and never returns an empty list.
// For example "Za zmarłych z rodziny" at 18:00 with no orderer gives the entry "Za zmarłych z
// rodziny", "Parafianie", "Wypominki przed Mszą Św. (18:00)".
QList<MemorialEntry> PrintoutHandlers::memorialEntries(const QList<intentions::Intention> &coming)
{
    // Must be written in lower case, as they are sought in lowered text. The last two are word
    // stems: "zmarł" finds "zmarła" and "zmarłych", "wypom" finds "wypominki".
    static const QStringList markers{QStringLiteral("śp."), QStringLiteral("zmarł"), QStringLiteral("wypom")};
    QList<MemorialEntry> entries;
    for (const intentions::Intention &intention : coming) {
        // Lowered for the search alone; the entry keeps the description as it was typed.
        const QString text = intention.description.toLower();
        if (std::none_of(markers.begin(), markers.end(), [&](const QString &m) { return text.contains(m); }))
            continue;
        // A missing time and an empty one are treated alike, and both lead to the yearly label
        // without brackets.
        const QString time = intention.time.value_or(QString());
        entries << MemorialEntry{intention.description,
                                 intention.orderedBy.isEmpty() ? QStringLiteral("Parafianie") : intention.orderedBy,
                                 time.isEmpty() ? QStringLiteral("Wypominki Roczne")
                                                : QStringLiteral("Wypominki przed Mszą Św. (") + time + QLatin1Char(')')};
    }
    // Nothing matched, or the read failed: one general remembrance stands in, so the booklet has
    // at least one entry.
    if (entries.isEmpty())
        entries << MemorialEntry{QStringLiteral("Za zmarłych duszpasterzy, budowniczych kościoła i poległych w obronie Ojczyzny"),
                                 QStringLiteral("Wspólnota Parafialna"), QStringLiteral("Wypominki Roczne")};
    return entries;
}

// The month is named in Polish whatever the system locale is. The quarter is fixed text and is not
// worked out from the date.
QString PrintoutHandlers::bannsPeriodLabel(const QDate &today)
{
    return QStringLiteral("Miesiąc ") + QLocale(QStringLiteral("pl_PL")).toString(today, QStringLiteral("MMMM yyyy"))
           + QStringLiteral(" / Bieżący kwartał");
}

namespace {

// The parish check that opens every one of these handlers.
std::optional<ParishConfiguration> configured(ProviderContainer &container, const PrintFlowHooks &hooks,
                                              const PrintoutHandlers::Reporter &reporter)
{
    // Returned by value, so the caller can hand its run a copy that later changes do not touch. An
    // empty result means the user has already been told, and the caller just stops.
    std::optional<ParishConfiguration> configuration = hooks.configuration(container);
    if (!configuration)
        reporter(PrintoutHandlers::Report::toast, notConfigured);
    return configuration;
}

} // namespace

QFuture<void> PrintoutHandlers::baptismBook()
{
    const auto configuration = configured(m_container, m_hooks, m_reporter);
    if (!configuration)
        return QtFuture::makeReadyFuture();
    // The diocese is set here because the shared code fills just the name, address, phone and
    // email. The records are added later, in useCaseBook.
    BaptismsListData data;
    data.diocese = configuration->diocese;
    return useCaseBook(Run{m_page, &m_container, *configuration, m_hooks, m_reporter}, &baptisms::allBaptismsProvider,
                       data, &generateBaptismsBookUseCaseProvider, QStringLiteral("Księga ochrzczonych"));
}

QFuture<void> PrintoutHandlers::confirmationBook()
{
    const auto configuration = configured(m_container, m_hooks, m_reporter);
    if (!configuration)
        return QtFuture::makeReadyFuture();
    return confirmationsBook(Run{m_page, &m_container, *configuration, m_hooks, m_reporter});
}

QFuture<void> PrintoutHandlers::marriageBook()
{
    const auto configuration = configured(m_container, m_hooks, m_reporter);
    if (!configuration)
        return QtFuture::makeReadyFuture();
    MarriagesListData data;
    data.diocese = configuration->diocese;
    return useCaseBook(Run{m_page, &m_container, *configuration, m_hooks, m_reporter}, &marriages::allMarriagesProvider,
                       data, &generateMarriagesBookUseCaseProvider, QStringLiteral("Księga małżeństw"));
}

QFuture<void> PrintoutHandlers::funeralBook()
{
    const auto configuration = configured(m_container, m_hooks, m_reporter);
    if (!configuration)
        return QtFuture::makeReadyFuture();
    // Starts from empty data: the parish fields and the records are all filled in useCaseBook.
    return useCaseBook(Run{m_page, &m_container, *configuration, m_hooks, m_reporter}, &funerals::allFuneralsProvider,
                       FuneralsListData{}, &generateFuneralsBookUseCaseProvider, QStringLiteral("Księga zmarłych"));
}

QFuture<void> PrintoutHandlers::gregorianSchedule()
{
    // The configuration is needed just as a condition here; its content is not passed to the
    // wizard.
    if (!configured(m_container, m_hooks, m_reporter))
        return QtFuture::makeReadyFuture();
    return gregorian(m_page, &m_container);
}

QFuture<void> PrintoutHandlers::memorialsBooklet()
{
    const auto configuration = configured(m_container, m_hooks, m_reporter);
    if (!configuration)
        return QtFuture::makeReadyFuture();
    return memorials(Run{m_page, &m_container, *configuration, m_hooks, m_reporter});
}

QFuture<void> PrintoutHandlers::bannsBooklet()
{
    const auto configuration = configured(m_container, m_hooks, m_reporter);
    if (!configuration)
        return QtFuture::makeReadyFuture();
    // The label is fixed when the run starts, so a wait that passes midnight at a month's end does
    // not change it.
    return banns(Run{m_page, &m_container, *configuration, m_hooks, m_reporter}, bannsPeriodLabel(m_today()));
}

QFuture<void> PrintoutHandlers::diocesanReport()
{
    const auto configuration = configured(m_container, m_hooks, m_reporter);
    if (!configuration)
        return QtFuture::makeReadyFuture();
    // The year is read once, so the three years offered and the answer for a dismissed prompt rest
    // on the same date.
    return annualReport(Run{m_page, &m_container, *configuration, m_hooks, m_reporter}, m_today().year());
}

// A small card with one button for each year offered. It does not close itself: a click passes the
// year to the dialog host around it.
ReportYearPrompt::ReportYearPrompt(int currentYear, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("reportYearPrompt"));
    const SorviaColors &c = themeOf(parent).colors;
    // The selector names this object, so the background and rounded corners are not taken over by
    // the labels and buttons inside.
    setStyleSheet(QStringLiteral("#reportYearPrompt { background: %1; border-radius: 20px; }").arg(cssColor(c.surface)));
    setFixedWidth(380);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(4);
    auto *title = new QLabel(QStringLiteral("Wybierz rok sprawozdawczy"), this);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600; color: %1; background: transparent;")
                             .arg(cssColor(c.onSurface)));
    layout->addWidget(title);
    layout->addSpacing(8);
    // The newest year comes first: for 2025 the buttons read 2025, 2024 and 2023.
    for (int year : {currentYear, currentYear - 1, currentYear - 2}) {
        auto *option = new QPushButton(QStringLiteral("Rok %1").arg(year), this);
        option->setFlat(true);
        option->setCursor(Qt::PointingHandCursor);
        option->setStyleSheet(QStringLiteral("QPushButton { font-size: 16px; text-align: left; padding: 10px 8px; color: %1; "
                                             "border: none; border-radius: 8px; background: transparent; }"
                                             "QPushButton:hover { background: %2; }")
                                  .arg(cssColor(c.onSurface), cssColor(widget_kit::withAlpha(c.primary, 0.08))));
        // The year is captured by value, since the loop variable is gone by the time of a click.
        // It must be passed on as an int, the exact type ask looks for. Without a host around the
        // prompt a click does nothing.
        connect(option, &QPushButton::clicked, this, [this, year] {
            if (auto *host = ModalDialogHost::of(this))
                host->finish(year);
        });
        layout->addWidget(option);
        m_options << option;
    }
}

// Shows the prompt as a modal and turns its untyped answer into a year.
QFuture<int> ReportYearPrompt::ask(QWidget *context, int currentYear)
{
    auto *prompt = new ReportYearPrompt(currentYear, context ? context->window() : nullptr);
    // Dismissed without a choice: the report is made for this year, not cancelled.
    return showModal(context, prompt).then([currentYear](const std::any &chosen) {
        // The pointer form of any_cast gives null, and does not throw, when the answer is empty or
        // holds another type; both cases count as no choice.
        const int *year = std::any_cast<int>(&chosen);
        return year ? *year : currentYear;
    });
}
