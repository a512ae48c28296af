/*
 * Turns files chosen in the platform's dialogs into OcrRequest values made of bytes, a name and a
 * MIME type. Documents go out as the bytes on disk, typed by their name, while the picture path
 * decodes, turns, shrinks and re-encodes, so its type is fixed. A cancelled dialog is an ordinary
 * empty result; a missing dialog service, an unreadable file or a failed conversion is a
 * SorviaException for the caller to catch. No state is kept between calls.
 */
#include "features/ocr/presentation/helpers/scan_files.h"

#include "base/error/exceptions.h"
#include "base/platform/file_selector.h"
#include "base/platform/platform_facilities.h"
#include "features/ocr/data/datasources/ocr_remote_data_source.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace scan_files {

namespace {

const QList<FileTypeGroup> scanTypes{{QStringLiteral("Skany (PDF, JPG, PNG, WEBP)"),
                                      {QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                       QStringLiteral("png"), QStringLiteral("webp")}}};

// Looked up anew on each call; the check for null here lets the pickers use the result directly.
std::shared_ptr<FileSelector> selector()
{
    auto s = PlatformFacilities::instance().get<FileSelector>();
    if (!s)
        throw SorviaException(QStringLiteral("Wybór plików nie jest dostępny na tym urządzeniu."));
    return s;
}

// Throws only when the file cannot be opened. An empty file gives an empty array, which the caller
// has to tell apart itself.
QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SorviaException(QStringLiteral("Nie można odczytać pliku ") + QFileInfo(path).fileName() +
                              QStringLiteral(": ") + file.errorString());
    return file.readAll();
}

} // namespace

QString mimeTypeForName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Without a point the whole name counts as the extension: "scan.PDF" and plain "pdf" both give
    // application/pdf, while "page" falls through to JPEG.
    const QString ext = (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
    if (ext == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (ext == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (ext == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    return QStringLiteral("image/jpeg");
}

std::optional<OcrRequest> pickSingleScanFile()
{
    FileSelectorOptions options;
    options.title = QStringLiteral("Wybierz skan aktu");
    options.types = scanTypes;
    const std::optional<QString> path = selector()->openFile(options);
    if (!path || path->isEmpty())
        return std::nullopt;
    const QString name = QFileInfo(*path).fileName();
    return OcrRequest{readWhole(*path), name, mimeTypeForName(name)};
}

std::optional<OcrRequest> pickScanImage()
{
    FileSelectorOptions options;
    options.title = QStringLiteral("Wybierz zdjęcie strony księgi");
    options.types = {{QStringLiteral("Obrazy"),
                      {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp")}}};
    const std::optional<QString> path = selector()->openFile(options);
    if (!path || path->isEmpty())
        return std::nullopt;
    QImageReader reader(*path);
    // Must be set before read(): it applies the orientation stored in the file, so the width and
    // height tested below are those of the upright picture.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        throw SorviaException(QStringLiteral("Nie można odczytać obrazu: ") + reader.errorString());
    // Only shrinks, keeping the proportions: 6000 × 4500 becomes 4096 × 3072, and 2000 × 1000
    // stays as it is.
    if (image.width() > 4096 || image.height() > 4096)
        image = image.scaled(4096, 4096, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, hence the conversion to an opaque format before encoding into the
    // buffer.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 95))
        throw SorviaException(QStringLiteral("Nie można przygotować obrazu do wysłania."));
    return OcrRequest{jpeg, OcrRemoteDataSourceImpl::baseFileName(*path), QStringLiteral("image/jpeg")};
}

QString cleanFileName(const QString &name)
{
    QString out = name;
    // Characters are replaced one for one, so "a:b.png" becomes "a_b.png" and the length never
    // changes; the fallback name below is thus reached only for empty input.
    for (QChar &ch : out) {
        switch (ch.unicode()) {
        case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|': case 0:
            ch = QLatin1Char('_');
            break;
        default: break;
        }
    }
    return out.isEmpty() ? QStringLiteral("skan_strony.jpg") : out;
}

QList<OcrRequest> pickMultipleScanFiles()
{
    FileSelectorOptions options;
    options.title = QStringLiteral("Wybierz skany stron księgi");
    options.types = scanTypes;
    QList<OcrRequest> picked;
    for (const QString &path : selector()->openFiles(options)) {
        // An unreadable file throws out of the loop and the whole pick is lost, whereas an empty
        // one is merely skipped.
        const QByteArray bytes = readWhole(path);
        if (bytes.isEmpty())
            continue;
        // Cleaning leaves points and letters alone, so the type can still be read from the cleaned
        // name.
        const QString name = cleanFileName(QFileInfo(path).fileName());
        picked << OcrRequest{bytes, name, mimeTypeForName(name)};
    }
    return picked;
}

} // namespace scan_files
