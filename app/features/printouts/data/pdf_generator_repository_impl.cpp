/*
 * Forwards each request to the data source and turns its outcome into a Result, so that callers
 * need not catch exceptions. All methods go through wrapped(), which treats a call that throws and
 * a future that fails alike.
 */
#include "features/printouts/data/pdf_generator_repository_impl.h"

#include <QFuture>

namespace {

// The call runs before this function returns, which is why the methods may pass lambdas that
// capture by reference.
template <typename Call>
QFuture<Result<QByteArray>> wrapped(Call &&call)
{
    QFuture<QByteArray> future;
    try {
        future = call();
    } catch (...) {
        future = QtFuture::makeExceptionalFuture<QByteArray>(std::current_exception());
    }
    // On failure the first step is skipped and the handlers are tried in order.
    // PdfGenerationException must stay ahead of its base std::exception, or its message, which
    // already names the document, would gain the general prefix too. No context object is given,
    // so these steps may run on the worker thread that finished the future.
    return future.then([](QByteArray bytes) { return Result<QByteArray>(std::move(bytes)); })
        .onFailed([](const PdfGenerationException &e) { return Result<QByteArray>(fail(PdfGenerationFailure(e.message()))); })
        .onFailed([](const std::exception &e) {
            return Result<QByteArray>(fail(PdfGenerationFailure(QStringLiteral("Nieoczekiwany błąd podczas generowania PDF: ") +
                                                                QString::fromUtf8(e.what()))));
        })
        .onFailed([] {
            return Result<QByteArray>(
                fail(PdfGenerationFailure(QStringLiteral("Nieoczekiwany błąd podczas generowania PDF: nieznany błąd"))));
        });
}

} // namespace

QFuture<Result<QByteArray>> PdfGeneratorRepositoryImpl::generateBaptismsBook(const BaptismsListData &data, const PdfStyle &style)
{
    return wrapped([&] { return m_dataSource->generateBaptismsBook(data, style); });
}

QFuture<Result<QByteArray>> PdfGeneratorRepositoryImpl::generateMarriagesBook(const MarriagesListData &data, const PdfStyle &style)
{
    return wrapped([&] { return m_dataSource->generateMarriagesBook(data, style); });
}

QFuture<Result<QByteArray>> PdfGeneratorRepositoryImpl::generateFuneralsBook(const FuneralsListData &data, const PdfStyle &style)
{
    return wrapped([&] { return m_dataSource->generateFuneralsBook(data, style); });
}

QFuture<Result<QByteArray>> PdfGeneratorRepositoryImpl::generateFamilyCard(const QVariantMap &family, const PdfStyle &style)
{
    return wrapped([&] { return m_dataSource->generateFamilyCard(family, style); });
}

QFuture<Result<QByteArray>> PdfGeneratorRepositoryImpl::generateSacramentListPdf(const SacramentListData &data)
{
    return wrapped([&] { return m_dataSource->generateSacramentListPdf(data); });
}
