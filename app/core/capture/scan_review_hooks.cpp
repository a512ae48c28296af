#include "core/capture/scan_review_hooks.h"

#include "features/dictation/presentation/scan_review_corrections_dialogs.h"

// The review's corrections go through the correction and bulk formula dialogs.
const Provider<ScanReviewCorrections> scanReviewCorrectionsProvider{
    "scanReviewCorrectionsProvider", [](ProviderContainer &) { return std::make_shared<ScanReviewCorrectionDialogs>(); }};
