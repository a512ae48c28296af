#include "features/printouts/presentation/pages/printout_handlers.h"

#include "core/feedback/feedback_functions.h"
#include "core/providers/test_switch.h"
#include "core/utils/future_coroutine.h"
#include "features/printouts/presentation/dialogs/first_communion_dialog.h"
#include "features/printouts/presentation/services/first_communion_certificate_generator.h"
#include "core/ui/snack_bar.h"
#include "features/printouts/presentation/print/baptism_print_actions.h"
#include "features/printouts/presentation/print/confirmation_print_actions.h"
#include "features/printouts/presentation/print/funeral_print_actions.h"
#include "features/printouts/presentation/print/marriage_print_actions.h"

namespace {

const QString notConfigured = QStringLiteral("Brak konfiguracji parafii");
const QString failed = QStringLiteral("Błąd: ");

// The catalogue names some documents in its own words.
const QHash<QString, QString> &catalogueTitles()
{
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

// The documents whose generators are still being built elsewhere, by handler id.
const QHash<QString, QString> &pendingDocuments()
{
    static const QHash<QString, QString> pending{
        {QStringLiteral("baptism_book"), QStringLiteral("Księga ochrzczonych")},
        {QStringLiteral("confirmation_book"), QStringLiteral("Księga bierzmowanych")},
        {QStringLiteral("marriage_book"), QStringLiteral("Księga małżeństw")},
        {QStringLiteral("funeral_book"), QStringLiteral("Księga zmarłych")},
        {QStringLiteral("gregorian_schedule"), QStringLiteral("Msze gregoriańskie")},
        {QStringLiteral("memorials_booklet"), QStringLiteral("Księga wypominkowa")},
        {QStringLiteral("banns_booklet"), QStringLiteral("Zapowiedzi przedślubne")},
        {QStringLiteral("diocesan_report"), QStringLiteral("Sprawozdanie kurialne")},
    };
    return pending;
}

} // namespace

PrintoutHandlers::PrintoutHandlers(QWidget *page, ProviderContainer &container, PrintFlowHooks hooks)
    : m_page(page), m_container(container), m_hooks(std::move(hooks))
{
    m_hooks.notConfigured = notConfigured;
    m_hooks.previewTitles = catalogueTitles();
    // The catalogue prints the notes without asking.
    m_hooks.askIncludeNotes = [](const PrintContext &) { return QtFuture::makeReadyFuture(true); };
    m_reporter = [this](Report how, const QString &message) { report(m_page, m_container, how, message); };
}

QStringList PrintoutHandlers::handlerIds()
{
    QStringList ids = catalogueTitles().keys();
    ids << QStringLiteral("first_communion_certificate") << pendingDocuments().keys();
    ids.sort();
    return ids;
}

void PrintoutHandlers::report(QWidget *page, ProviderContainer &container, Report how, const QString &message)
{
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

template <typename T>
QFuture<void> PrintoutHandlers::recordDocument(
    std::shared_ptr<RecordPrintActions<T>> (*make)(QList<SacramentPrintDefinition<T>>, PrintFlowHooks),
    const QString &documentId, Report notConfiguredReport, Report failureReport, const QString &failurePrefix)
{
    PrintFlowHooks hooks = m_hooks;
    hooks.failurePrefix = failurePrefix;
    const Reporter reporter = m_reporter;
    // The flow's orange message is the missing parish, its red one the failure.
    PrintContext context{m_page, &m_container,
                         [reporter, notConfiguredReport, failureReport](const QString &message, std::optional<QColor> colour) {
                             const bool missingParish = colour && *colour == print_flow::orange;
                             reporter(missingParish ? notConfiguredReport : failureReport, message);
                         }};
    return make({}, std::move(hooks))->generate(documentId, context, std::nullopt);
}

QFuture<void> PrintoutHandlers::run(const QString &handler)
{
    const Report toast = Report::toast;
    const Report snack = Report::snackBar;
    if (handler == QLatin1String("baptism_certificate"))
        return recordDocument(&makeBaptismPrintActions, handler, toast, snack, failed);
    if (handler.startsWith(QLatin1String("baptism_")) || handler == QLatin1String("godparent_certificate"))
        if (catalogueTitles().contains(handler))
            return recordDocument(&makeBaptismPrintActions, handler, snack, snack, failed);
    if (handler.startsWith(QLatin1String("confirmation_")) && catalogueTitles().contains(handler))
        return recordDocument(&makeConfirmationPrintActions, handler, snack, snack, failed);
    if (handler == QLatin1String("marriage_certificate"))
        return recordDocument(&makeMarriagePrintActions, handler, snack, snack, failed);
    if (handler == QLatin1String("marriage_notification"))
        return recordDocument(&makeMarriagePrintActions, handler, snack, toast, QStringLiteral("Błąd generowania PDF: "));
    if (handler.startsWith(QLatin1String("funeral_")) && catalogueTitles().contains(handler))
        return recordDocument(&makeFuneralPrintActions, handler, snack, snack, failed);
    if (handler == QLatin1String("first_communion_certificate"))
        return firstCommunionMemento();
    if (pendingDocuments().contains(handler))
        return notYetAvailable(pendingDocuments().value(handler));
    return QtFuture::makeReadyFuture();
}

namespace {

QFuture<void> makeMemento(QPointer<QWidget> page, ProviderContainer *container, ParishConfiguration configuration,
                          PrintFlowHooks hooks, PrintoutHandlers::Reporter reporter)
{
    auto asking = FirstCommunionDialog::show(*container, page);
    const std::optional<first_communions::FirstCommunionData> data = co_await asking;
    if (!data)
        co_return;
    QByteArray bytes;
    std::exception_ptr failure;
    try {
        auto making = FirstCommunionCertificateGenerator::generate(*data, configuration);
        bytes = co_await making;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!page)
        co_return;
    if (failure) {
        reporter(PrintoutHandlers::Report::toast, failed + print_flow::failureText(failure));
        co_return;
    }
    const first_communions::FirstCommunionData kept = *data;
    pdfGeneratorNotifierProvider(*container)
        .setPdfBytes(QByteArray(bytes.constData(), bytes.size()), kept.fullName, QStringLiteral("Pamiątka I Komunii Świętej"),
                     true, [kept, configuration](const QString &language) {
                         return FirstCommunionCertificateGenerator::generate(kept, configuration, language);
                     });
    hooks.openPreview(PrintContext{page, container, {}});
}

} // namespace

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

QFuture<void> PrintoutHandlers::notYetAvailable(const QString &what)
{
    if (!m_hooks.configuration(m_container)) {
        m_reporter(Report::toast, notConfigured);
        return QtFuture::makeReadyFuture();
    }
    m_reporter(Report::toast, QStringLiteral("Wydruk „%1” nie jest jeszcze dostępny w tej wersji.").arg(what));
    return QtFuture::makeReadyFuture();
}
