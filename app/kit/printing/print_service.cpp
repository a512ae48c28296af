/*
 * Hands a finished PDF to the print service held in the container and turns the outcome into a
 * snack bar message or a failed future. printOrOfferSave is the way in: a NoPrinterException,
 * thrown at once or carried by the future, goes to reportPrintFailure, which offers a save, while
 * other failures go back to the caller. Until another service is installed, the provider gives one
 * that only records its jobs.
 */
#include "kit/printing/print_service.h"

#include "base/error/exceptions.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/cross_platform_file_saver.h"

#include <QPointer>
#include <QWidget>

QFuture<bool> RecordingPrintService::printPdf(QWidget *, const QByteArray &pdf, const QString &documentName)
{
    // The job is kept before the failure is looked at, so jobs() also lists the ones that failed.
    m_jobs.append({pdf, documentName});
    if (m_failure)
        return QtFuture::makeExceptionalFuture<bool>(std::make_exception_ptr(SorviaException(*m_failure)));
    return QtFuture::makeReadyFuture(m_answer);
}

const Provider<PrintService> printServiceProvider{
    "printServiceProvider", [](ProviderContainer &) -> std::shared_ptr<PrintService> {
        return std::make_shared<RecordingPrintService>();
    }};

void savePdfWithDialog(ProviderContainer &container, const QByteArray &pdf, const QString &fileName)
{
    // "raport" becomes "raport.pdf", while "Raport.PDF" stays as it is.
    QString name = fileName;
    if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    // The result has two levels: an error is reported, a path is confirmed, and a result without a
    // path passes in silence.
    const auto saved = CrossPlatformFileSaver::saveBytes(pdf, name, {QStringLiteral("pdf")}, QStringLiteral("application/pdf"));
    SnackBarMessenger &snack = snackBarMessengerProvider(container);
    if (!saved)
        snack.showFailure(QStringLiteral("Nie udało się zapisać pliku: ") + saved.error().message());
    else if (*saved)
        snack.showSuccess(QStringLiteral("Zapisano: ") + **saved);
}

void reportPrintFailure(ProviderContainer &container, const std::exception &error, std::function<void()> save)
{
    SnackBarMessenger &snack = snackBarMessengerProvider(container);
    // With an empty `save` there is no action to offer, so even a missing printer falls through to
    // the plain message below.
    if (dynamic_cast<const NoPrinterException *>(&error) && save) {
        SnackBarMessenger::Message m;
        m.text = static_cast<const NoPrinterException &>(error).message();
        m.kind = SnackBarMessenger::Kind::Failure;
        m.actionLabel = QStringLiteral("Zapisz PDF");
        snack.show(m, std::move(save));
        return;
    }
    const QString cause = dynamic_cast<const SorviaException *>(&error)
                              ? static_cast<const SorviaException &>(error).message()
                              : QString::fromUtf8(error.what());
    snack.showFailure(QStringLiteral("Błąd drukowania: ") + cause);
}

QFuture<void> printOrOfferSave(ProviderContainer &container, QWidget *context, const QByteArray &pdf,
                               const QString &documentName, std::function<void()> save)
{
    // The handlers keep this pointer, so the container must outlive the returned future's chain.
    ProviderContainer *c = &container;
    if (!save)
        save = [c, pdf, documentName] { savePdfWithDialog(*c, pdf, documentName); };
    const auto noPrinter = [c, save](const NoPrinterException &e) { reportPrintFailure(*c, e, save); };
    QFuture<bool> printing;
    try {
        printing = printServiceProvider(container).printPdf(context, pdf, documentName);
    } catch (const NoPrinterException &e) {
        noPrinter(e);
        return QtFuture::makeReadyFuture();
    } catch (...) {
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
    // Without a widget to follow, the answer is read where the print finished (the UI thread).
    QObject *guard = context ? static_cast<QObject *>(context) : static_cast<QObject *>(&snackBarMessengerProvider(container));
    // The bool is dropped, so a cancelled dialog completes like a finished print. onFailed takes
    // NoPrinterException only; other exceptions pass on to the caller. Both steps run in the
    // guard's thread, and destroying the guard cancels the chain.
    return printing.then(guard, [](bool) {}).onFailed(guard, noPrinter);
}
