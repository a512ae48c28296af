/*
 * Maps the list parameters to the repository's input and starts the PDF generation, turning an
 * exception from that call into a ready failure.
 */
#include "features/printouts/domain/usecases/register_book_use_cases.h"

#include <QFuture>

SacramentListData GenerateSacramentListUseCase::listData(const GenerateSacramentListParams &params)
{
    // Filled by position: headers come before rows here, the reverse of their order in the
    // parameters.
    return SacramentListData{params.title,
                             params.subtitle,
                             params.headers,
                             params.rows,
                             params.parishName.value_or(QString()),
                             params.parishAddress.value_or(QString()),
                             params.signaturePath};
}

QFuture<Result<QByteArray>> GenerateSacramentListUseCase::operator()(const GenerateSacramentListParams &params) const
{
    // Catches only what is thrown before a future is returned; a failure inside the future passes
    // through.
    try {
        return m_repository->generateSacramentListPdf(listData(params));
    } catch (const std::exception &e) {
        return QtFuture::makeReadyFuture(Result<QByteArray>(fail(ServerFailure(QString::fromUtf8(e.what())))));
    } catch (...) {
        return QtFuture::makeReadyFuture(Result<QByteArray>(fail(ServerFailure(QStringLiteral("nieznany błąd")))));
    }
}
