#include "core/services/print_service.h"

#include "core/error/exceptions.h"

QFuture<bool> RecordingPrintService::printPdf(QWidget *, const QByteArray &pdf, const QString &documentName)
{
    m_jobs.append({pdf, documentName});
    if (m_failure)
        return QtFuture::makeExceptionalFuture<bool>(std::make_exception_ptr(SorviaException(*m_failure)));
    return QtFuture::makeReadyFuture(m_answer);
}

const Provider<PrintService> printServiceProvider{
    "printServiceProvider", [](ProviderContainer &) -> std::shared_ptr<PrintService> {
        return std::make_shared<RecordingPrintService>();
    }};
