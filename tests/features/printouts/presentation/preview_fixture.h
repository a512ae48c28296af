/*
 * Sets the scene for tests of the print preview: a loaded and named parish, a window, and objects
 * that take the place of the save dialog and the sharing service. Code under test looks these two
 * up in the registry shared by the process, so the constructor registers them and the destructor
 * takes them out again. A small real PDF is at hand as a document.
 */
#pragma once

#include "base/platform/platform_facilities.h"
#include "base/platform/sharing.h"
#include "kit/printing/print_service.h"
#include "base/utils/file_save_dialog.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "support/ui_kit_fixture.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

// A one-page PDF with a line of text.
inline QByteArray samplePdf(const QString &text = QStringLiteral("Dokument"))
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    painter.drawText(QPointF(200, 400), text);
    // Ending the painter completes the PDF, so the bytes are whole when they are returned.
    painter.end();
    return bytes;
}

// Keeps what was shared, or fails as told.
class RecordingSharing : public Sharing {
public:
    QList<Request> requests;
    std::optional<QString> failure;
    void share(const Request &request) override
    {
        // A share that fails throws before it is recorded, so `requests` holds successful ones
        // alone.
        if (failure)
            throw std::runtime_error(failure->toStdString());
        requests << request;
    }
};

// A named current parish, the platform's save dialog and sharing replaced, a themed window.
struct PreviewFixture : SetupFixture {
    // Has to stay above `saveDialog`: members are initialised in this order, and the dialog is
    // given this folder's path.
    QTemporaryDir folder;
    std::shared_ptr<StandInFileSaveDialog> saveDialog;
    std::shared_ptr<RecordingSharing> sharing = std::make_shared<RecordingSharing>();
    UiKitWindow window;

    // A cancelled dialog is one without a folder; otherwise files go to the temporary folder.
    explicit PreviewFixture(bool cancelSave = false, int width = 1000)
        : saveDialog(std::make_shared<StandInFileSaveDialog>(cancelSave ? std::nullopt : std::optional(folder.path()))),
          window(width, 700)
    {
        name(QStringLiteral("Parafia św. Anny"));
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(saveDialog);
        PlatformFacilities::instance().registerFacility<Sharing>(sharing);
    }
    ~PreviewFixture()
    {
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::shared_ptr<FileSaveDialog>());
        PlatformFacilities::instance().registerFacility<Sharing>(std::shared_ptr<Sharing>());
    }
    PdfGeneratorNotifier &holder() { return pdfGeneratorNotifierProvider(c); }
    // The cast is not checked at run time; it requires the provider to hold a
    // RecordingPrintService.
    RecordingPrintService &printer() { return static_cast<RecordingPrintService &>(printServiceProvider(c)); }
    std::optional<QString> snack()
    {
        const auto &m = snackBarMessengerProvider(c).current();
        return m ? std::optional(m->text) : std::nullopt;
    }
};
