#pragma once

// A register's scans through the program's own capture, against a recognition service on
// loopback that the test scripts; the file dialog hands out one page.

#include "kit/presentation/records_actions.h"
#include "core/providers/preferences_provider.h"
#include "features/ocr/ocr_fixture.h"
#include "features/ocr/presentation/helpers/batch_ocr_helper.h"
#include "features/ocr/presentation/helpers/single_scan_capture.h"
#include "features/ocr/presentation/widgets/batch_ocr_review_dialog.h"
#include "support/shown_dialog.h"

#include <QFile>

struct LoopbackScanService {
    FakeHttpServer service;
    QTemporaryDir dir;
    std::shared_ptr<ScriptedFileSelector> files = std::make_shared<ScriptedFileSelector>();

    explicit LoopbackScanService(ProviderContainer &c)
    {
        if (!service.listen())
            qFatal("no loopback port");
        auto preferences = std::make_shared<InMemoryPreferences>();
        preferences->setString(OcrEndpointResolver::preferenceKey, service.baseUrl());
        c.overrideWithValue(ocrEndpointResolverProvider,
                            std::make_shared<OcrEndpointResolver>(preferences, QString(), QString()));
        c.overrideWith(singleScanCaptureProvider, [](ProviderContainer &c) -> std::shared_ptr<SingleScanCapture> {
            return std::make_shared<OcrSingleScanCapture>(c);
        });
        c.overrideWith(batchScanCaptureProvider, [](ProviderContainer &c) -> std::shared_ptr<BatchScanCapture> {
            return std::make_shared<OcrBatchScanCapture>(c);
        });
        PlatformFacilities::instance().registerFacility<FileSelector>(files);
        QFile page(dir.filePath(QStringLiteral("strona.jpg")));
        page.open(QIODevice::WriteOnly);
        page.write("JPEGDATA");
        files->files = {page.fileName()};
    }
    ~LoopbackScanService() { PlatformFacilities::instance().registerFacility<FileSelector>(std::shared_ptr<FileSelector>()); }

    // Starts a register page's book scan and waits for its review (none when it did not show).
    template <typename Page>
    static BatchOcrReviewDialog *openReview(Page *page, QFuture<void> &run)
    {
        run = page->bookAction(RecordsDataMenuAction::scanOcr);
        BatchOcrReviewDialog *shown = nullptr;
        if (!QTest::qWaitFor([&] { return (shown = shownDialog<BatchOcrReviewDialog>()) != nullptr; }, 30000))
            QTest::qFail("the scan's review did not open", __FILE__, __LINE__);
        return shown;
    }

    // The service answers the next recognitions with these entries.
    void answer(const QList<ParishRecordDto> &entries)
    {
        service.respond("POST", "/ocr/process-parish-record", 200, answerWith(entries));
    }
};
