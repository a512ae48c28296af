/*
 * Turns a logo path and a signature path into decoded images, with a background-free watermark
 * made from the emblem. load() sends each path through imageOf(), which answers from the
 * path-keyed cache or picks one source by the path's prefix; the bytes from each source end in
 * decode(). All caches, the image source and the assets folder sit in one function-local state
 * without a lock, so the calls belong on one thread. Failures end as an absent image. Changing the
 * source or the folder affects later lookups, while images already cached stay until invalidate()
 * or clearCaches().
 */
#include "features/printouts/presentation/services/printout_assets_loader.h"

#include "base/utils/asset_paths.h"
#include "base/utils/future_coroutine.h"
#include "data/remote/supabase/supabase_client.h"
#include "features/parish_setup/domain/entities/image_reference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <cstdlib>
#include <vector>

namespace {

// images and watermarks are keyed by the path text exactly as given, so two spellings of one file
// make two entries. The default logo and its watermark have slots of their own, outside both maps.
struct LoaderState {
    QHash<QString, QImage> images;
    std::optional<QImage> defaultLogo;
    std::optional<QImage> defaultWatermark;
    QHash<QString, QImage> watermarks;
    int defaultLogoDecodes = 0;
    std::shared_ptr<PrintoutImageSource> source;
    QString assetsFolder;
};

LoaderState &state()
{
    static LoaderState s;
    return s;
}

// The backend source is made on first use, and its lambda puts off the client lookup until a
// fetch. Setting a null source through setSource() brings this default back on the next call.
std::shared_ptr<PrintoutImageSource> source()
{
    LoaderState &s = state();
    if (!s.source)
        s.source = std::make_shared<BackendPrintoutImageSource>([] { return SupabaseClient::instance(); });
    return s.source;
}

QString assetsFolder() { return state().assetsFolder.isEmpty() ? assetsRoot() : state().assetsFolder; }

void warn(const QString &line) { qWarning().noquote() << QStringLiteral("⚠️ ") + line; }

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("nieznany błąd");
    }
}

// A signed address carries its token in the query: it never reaches the log.
QString withoutToken(QString text, const QString &url)
{
    // The address is empty when signing itself failed, so there is nothing to strip. Replacing an
    // empty string would also insert the replacement all through the text.
    if (url.isEmpty())
        return text;
    QUrl bare(url);
    bare.setQuery(QString());
    return text.replace(url, bare.toString());
}

std::optional<QImage> decode(const QByteArray &bytes)
{
    // fromData() recognises the format from the content, not from a file name. Empty or unreadable
    // bytes give a null image, which becomes nullopt here so that imageOf() does not cache it.
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return std::nullopt;
    return image;
}

// The prefix must stand at the very start and match in case: "logos/a.png" is a storage key, while
// "/logos/a.png" falls through to the local file check in imageOf().
bool isStorageKey(const QString &path)
{
    for (const char *prefix : {"logos/", "parish-assets/logos/", "signatures/", "parish-assets/signatures/"})
        if (path.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

QByteArray readCapped(const QString &file)
{
    QFile f(file);
    // The size is checked before opening, so an oversized file is not read into memory. A file of
    // exactly 10 485 760 bytes still passes.
    if (f.size() > PrintoutImageSource::maxBytes)
        throw std::runtime_error("obraz przekracza 10 MB");
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(f.errorString().toStdString());
    return f.readAll();
}

// The strict parser goes first; if it finds nothing or only empty bytes, the text is split at its
// commas instead. The second try block matters when the parser throws: the split then gets its
// chance, without logging. If the split itself threw, it fails again in the same way and the
// result is nullopt with no second warning.
std::optional<QImage> fromDataUri(const QString &path)
{
    auto split = [&path](bool logged) -> std::optional<QImage> {
        const QStringList parts = path.split(QLatin1Char(','));
        if (parts.size() < 2) {
            if (logged)
                warn(QStringLiteral("Nieprawidłowy format Data URI: brak przecinka"));
            return std::nullopt;
        }
        // Only the part between the first and second comma is decoded. Aborting on errors rejects
        // a damaged payload instead of skipping the bad characters and decoding the rest.
        const auto decoded = QByteArray::fromBase64Encoding(parts[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw std::runtime_error("nieprawidłowe dane Base64");
        if (logged)
            qInfo().noquote() << QStringLiteral("✅ Data URI (fallback) załadowane pomyślnie, rozmiar: %1 bajtów")
                                     .arg(decoded.decoded.size());
        return decode(decoded.decoded);
    };
    try {
        const auto uri = image_reference::parseDataUri(path);
        if (uri && !uri->bytes.isEmpty()) {
            qInfo().noquote() << QStringLiteral("✅ Data URI załadowane pomyślnie, rozmiar: %1 bajtów").arg(uri->bytes.size());
            return decode(uri->bytes);
        }
        return split(true);
    } catch (...) {
        warn(QStringLiteral("Błąd podczas dekodowania Data URI: ") + errorText(std::current_exception()));
    }
    try {
        return split(false);
    } catch (...) {
        return std::nullopt;
    }
}

QFuture<std::optional<QImage>> fromStorage(const QString &path)
{
    const QString key = image_reference::objectPath(path);
    // The local shared_ptr keeps this source alive across the suspensions below, even if
    // setSource() swaps it meanwhile. ensureStorage() stands outside the try blocks, so when it
    // throws, both fetches are skipped and imageOf() logs the reason.
    std::shared_ptr<PrintoutImageSource> src = source();
    src->ensureStorage();
    bool downloaded = false;
    QByteArray bytes;
    try {
        auto request = src->download(key);
        bytes = co_await request;
        downloaded = true;
    } catch (...) {
        warn(QStringLiteral("Nie udało się pobrać obrazu ze storage: ") + errorText(std::current_exception()));
    }
    // The flag tells an empty object from a failed download. An empty or undecodable object ends
    // the search here; only a download that threw goes on to the signed address.
    if (downloaded)
        co_return bytes.isEmpty() ? std::nullopt : decode(bytes);

    // Declared outside the try block so the handler can strip the address from the error text. The
    // address is requested with a life of 60 seconds and used at once.
    QString url;
    try {
        auto signing = src->createSignedUrl(key, 60);
        url = co_await signing;
        if (url.isEmpty())
            co_return std::nullopt;
        auto fetching = src->httpGet(url);
        const QByteArray body = co_await fetching;
        co_return decode(body);
    } catch (...) {
        warn(QStringLiteral("Nie udało się uzyskać podpisanego URL: ") + withoutToken(errorText(std::current_exception()), url));
    }
    co_return std::nullopt;
}

QFuture<std::optional<QImage>> fromWeb(const QString &path)
{
    try {
        auto fetching = source()->httpGet(path);
        const QByteArray body = co_await fetching;
        co_return decode(body);
    } catch (...) {
        warn(QStringLiteral("Nie udało się pobrać obrazu przez HTTP: ") + errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

std::optional<QImage> fromAsset(const QString &path)
{
    try {
        // The "assets/" prefix is replaced by the folder: with the folder "/opt/app",
        // "assets/images/x.png" is read from "/opt/app/images/x.png".
        const QString file = QDir(assetsFolder()).filePath(path.mid(QStringLiteral("assets/").size()));
        if (!QFileInfo::exists(file))
            throw std::runtime_error("brak pliku");
        return decode(readCapped(file));
    } catch (...) {
        warn(QStringLiteral("Nie udało się załadować assetu: ") + path + QStringLiteral(", błąd: ")
             + errorText(std::current_exception()));
    }
    return std::nullopt;
}

// The order of the branches decides the source: a relative path such as "logos/a.png" goes to
// storage even if a local file of that name exists. A path that fits no branch and names no
// existing file gives nullopt without a warning.
QFuture<std::optional<QImage>> imageOf(std::optional<QString> path)
{
    if (!path || path->isEmpty())
        co_return std::nullopt;
    const QString p = *path;
    if (auto it = state().images.constFind(p); it != state().images.constEnd())
        co_return *it;
    std::optional<QImage> found;
    try {
        if (isStorageKey(p)) {
            auto loading = fromStorage(p);
            found = co_await loading;
        } else if (p.startsWith(QLatin1String("http://")) || p.startsWith(QLatin1String("https://"))) {
            auto loading = fromWeb(p);
            found = co_await loading;
        } else if (p.startsWith(QLatin1String("data:"))) {
            found = fromDataUri(p);
        } else if (p.startsWith(QLatin1String("assets/"))) {
            found = fromAsset(p);
        } else if (QFileInfo::exists(p)) {
            found = decode(readCapped(p));
        }
    } catch (...) {
        warn(QStringLiteral("Błąd podczas ładowania obrazu: ") + p + QStringLiteral(", błąd: ")
             + errorText(std::current_exception()));
        co_return std::nullopt;
    }
    // Only a found image is cached, so a failed path is tried again at the next printout.
    if (found)
        state().images.insert(p, *found);
    co_return found;
}

std::optional<QImage> defaultLogo()
{
    LoaderState &s = state();
    if (s.defaultLogo)
        return s.defaultLogo;
    const std::optional<QImage> logo = fromAsset(PrintoutAssetsLoader::defaultLogoPath());
    // A failed load is not remembered either, and the counter rises only for a successful decode.
    // It therefore stays at 1 until clearCaches() for as long as the cache does its work.
    if (logo) {
        s.defaultLogo = logo;
        ++s.defaultLogoDecodes;
    }
    return logo;
}

} // namespace

// Background pixels are those reached from the border through steps of nearly the same colour:
// the walk follows a gradient or a glow and a JPEG's noise, and stops at the drawing's edges.
QImage PrintoutAssetsLoader::watermarkOf(const QImage &image)
{
    // ARGB32 stores each pixel as one QRgb, which the scan line casts below depend on.
    QImage mark = image.convertToFormat(QImage::Format_ARGB32);
    const int w = mark.width();
    const int h = mark.height();
    if (w == 0 || h == 0)
        return mark;
    // A single pixel with alpha below 255 is enough to return the image unchanged.
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(mark.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) < 255)
                return image; // it says itself what is transparent
    }
    constexpr int step = 24; // the largest colour change between neighbours of one background
    // The three channel differences are summed: white against (247, 247, 247) gives 24 and joins,
    // against (246, 247, 247) gives 25 and stops the walk.
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= step;
    };
    // A pixel's index is y * w + x: with w = 100, index 250 is column 50 of row 2. The non-const
    // scanLine() detaches the copy, so the caller's image keeps its pixels.
    auto pixel = [&mark, w](int i) -> QRgb & { return reinterpret_cast<QRgb *>(mark.scanLine(i / w))[i % w]; };
    std::vector<char> seen(size_t(w) * size_t(h), 0);
    std::vector<int> todo;
    // Each border pixel is a starting point, whatever its colour. Corners are listed twice: a 4 ×
    // 3 image gives 14 entries for 10 border pixels, which only repeats some work.
    for (int x = 0; x < w; ++x)
        todo.insert(todo.end(), {x, (h - 1) * w + x});
    for (int y = 0; y < h; ++y)
        todo.insert(todo.end(), {y * w, y * w + w - 1});
    for (int i : todo)
        seen[size_t(i)] = 1;
    std::vector<QRgb> colours(seen.size());
    for (size_t n = 0; n < todo.size(); ++n) {
        const int i = todo[n];
        const QRgb c = pixel(i);
        colours[size_t(i)] = c;
        const int x = i % w;
        const int y = i / w;
        auto visit = [&](int j) {
            if (!seen[size_t(j)] && near(c, pixel(j))) {
                seen[size_t(j)] = 1;
                todo.push_back(j);
            }
        };
        if (x > 0)
            visit(i - 1);
        if (x + 1 < w)
            visit(i + 1);
        if (y > 0)
            visit(i - w);
        if (y + 1 < h)
            visit(i + w);
    }
    // Clearing waits for the end of the walk, because queued pixels still lend their colour to the
    // comparison with their neighbours.
    for (int i : todo)
        pixel(i) = qRgba(0, 0, 0, 0);
    return mark;
}

QFuture<PrintoutAssets> PrintoutAssetsLoader::load(const std::optional<QString> &logoPath,
                                                   const std::optional<QString> &signaturePath)
{
    PrintoutAssets assets;
    auto logo = imageOf(logoPath);
    assets.logo = co_await logo;
    LoaderState &s = state();
    if (assets.logo) {
        assets.emblem = assets.logo;
        // The watermark is computed once per logo path, as the flood fill visits pixels one by
        // one. The iterator is used before the next co_await, so no other call can change the map
        // in between.
        auto it = s.watermarks.constFind(*logoPath);
        if (it == s.watermarks.constEnd())
            it = s.watermarks.insert(*logoPath, watermarkOf(*assets.logo));
        assets.watermark = *it;
    } else {
        assets.emblem = defaultLogo();
        if (assets.emblem && !s.defaultWatermark)
            s.defaultWatermark = watermarkOf(*assets.emblem);
        assets.watermark = s.defaultWatermark;
    }
    auto signature = imageOf(signaturePath);
    assets.signature = co_await signature;
    co_return assets;
}

void PrintoutAssetsLoader::invalidate(const std::optional<QString> &path)
{
    // Both entries must go together: load() looks the watermark up by path alone and would
    // otherwise pair a newly fetched logo with the old watermark.
    if (path && !path->isEmpty()) {
        state().images.remove(*path);
        state().watermarks.remove(*path);
    }
}

void PrintoutAssetsLoader::setSource(std::shared_ptr<PrintoutImageSource> src) { state().source = std::move(src); }

void PrintoutAssetsLoader::setAssetsFolder(const QString &folder) { state().assetsFolder = folder; }

// The image source and the assets folder are kept; only the images, the watermarks and the counter
// are reset.
void PrintoutAssetsLoader::clearCaches()
{
    state().images.clear();
    state().defaultLogo.reset();
    state().defaultWatermark.reset();
    state().watermarks.clear();
    state().defaultLogoDecodes = 0;
}

int PrintoutAssetsLoader::defaultLogoDecodes() { return state().defaultLogoDecodes; }
