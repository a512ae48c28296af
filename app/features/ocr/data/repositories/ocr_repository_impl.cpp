/*
 * Fetches the service's configuration and turns the outcome into a Result, so that failed calls
 * and unreadable answers reach the caller as Failure values.
 */
#include "base/async/future_utils.h"
#include "features/ocr/data/repositories/ocr_repository_impl.h"

QFuture<Result<OcrServiceInfo>> OcrRepositoryImpl::getServiceInfo()
{
    auto remote = m_remote; // the call keeps its data source
    // The first handler whose type matches takes the exception, so the general ones must stay
    // last. An OcrFormatException thrown by fromJson ends in the SorviaException handler.
    return finishedHere(remote->getServiceInfo())
        .then([remote](const db::JsonObject &json) -> Result<OcrServiceInfo> { return OcrServiceInfo::fromJson(json); })
        .onFailed([](const OcrTimeoutException &) -> Result<OcrServiceInfo> { return fail(OcrTimeoutFailure()); })
        .onFailed([](const OcrHttpException &e) -> Result<OcrServiceInfo> { return fail(OcrServerFailure(e.message())); })
        .onFailed([](const SorviaException &e) -> Result<OcrServiceInfo> { return fail(OcrNetworkFailure(e.message())); })
        .onFailed([](const std::exception &e) -> Result<OcrServiceInfo> {
            return fail(OcrNetworkFailure(QString::fromUtf8(e.what())));
        });
}
