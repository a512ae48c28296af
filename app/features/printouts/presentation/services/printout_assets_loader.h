#pragma once

#include "features/printouts/presentation/services/printout_image_source.h"

#include <QFuture>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

// The images of one printout; any of them may be missing.
struct PrintoutAssets {
    std::optional<QImage> logo;
    std::optional<QImage> emblem;    // the parish logo, else the product's default logo
    std::optional<QImage> watermark; // the emblem without its background, so no box prints behind the page
    std::optional<QImage> signature;
    std::optional<QImage> certificateBorder; // no source of one exists
};

// Turns the configuration's logo and signature paths (storage key, web address, data URI,
// application asset or local file) into decoded images, cached by path for the whole run.
// Never fails: an image that cannot be had is absent, and the reason goes to the log.
// Runs on the UI thread, which alone touches the caches.
class PrintoutAssetsLoader {
public:
    static QFuture<PrintoutAssets> load(const std::optional<QString> &logoPath,
                                        const std::optional<QString> &signaturePath);
    // Drops the path's image, so the next printout fetches it again.
    static void invalidate(const std::optional<QString> &path);

    // Where storage and web images come from (the program's backend source by default).
    static void setSource(std::shared_ptr<PrintoutImageSource> source);
    // The folder of the application's assets ("assets/…" paths and the default logo).
    static void setAssetsFolder(const QString &folder);
    // Empties both caches (tests).
    static void clearCaches();
    // How many times the default logo was decoded.
    static int defaultLogoDecodes();

    // The image with its background (the border's colour, as far as it reaches) made transparent;
    // an image that has transparent pixels of its own stays as it is.
    static QImage watermarkOf(const QImage &image);

    static QString defaultLogoPath() { return QStringLiteral("assets/images/sorvia.png"); }
};
