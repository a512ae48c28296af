/*
 * Supplies the default behind the correction dialogs: a provider whose object opens no dialog and
 * answers both requests at once with an empty optional, the same answer as a dialog closed without
 * saving.
 */
#include "kit/capture/scan_review_hooks.h"

namespace {

// Until the program hands in its correction dialogs, a correction changes nothing.
class NoScanReviewCorrections : public ScanReviewCorrections {
public:
    QFuture<std::optional<ParishRecordDto>> editRecord(QWidget *, const ParishRecordDto &) override
    {
        return QtFuture::makeReadyFuture(std::optional<ParishRecordDto>());
    }
    QFuture<std::optional<QList<ParishRecordDto>>> applyBulkFormulas(QWidget *, const QList<ParishRecordDto> &,
                                                                     const QString &) override
    {
        // This is an empty optional, not an empty list, which would count as an applied result.
        return QtFuture::makeReadyFuture(std::optional<QList<ParishRecordDto>>());
    }
};

} // namespace

const Provider<ScanReviewCorrections> scanReviewCorrectionsProvider{
    "scanReviewCorrectionsProvider", [](ProviderContainer &) { return std::make_shared<NoScanReviewCorrections>(); }};
