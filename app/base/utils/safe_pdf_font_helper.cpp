/*
 * Registers font files with Qt and hands them out as PdfFont descriptions, from which font() makes
 * a QFont of the wanted size. The three single-face loaders go through load(), which fills a slot
 * at the first call and answers from it afterwards. fontFromData stands apart from the instance
 * and shares one static table between threads behind a mutex. The slots and the read counter have
 * no lock, so the loaders of one instance must not run at the same time.
 */
#include "base/utils/safe_pdf_font_helper.h"

#include "base/utils/asset_paths.h"

#include <QDir>
#include <QFile>
#include <QCryptographicHash>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

#include <stdexcept>

QFont PdfFont::font(qreal pointSize) const
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

SafePdfFontHelper::SafePdfFontHelper(QString assetsDir) : m_assetsDir(std::move(assetsDir)) {}

SafePdfFontHelper &SafePdfFontHelper::instance()
{
    // The assets root is looked up once, at the first call.
    static SafePdfFontHelper helper(assetsRoot());
    return helper;
}

std::optional<PdfFont> SafePdfFontHelper::fromAsset(const QString &relative, bool bold, bool italic)
{
    const QString path = QDir(m_assetsDir).filePath(relative);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ++m_fileReads;
    // Qt gives -1 for data it cannot use as a font, and load() then takes the standard font.
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    if (id < 0)
        return std::nullopt;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return std::nullopt;
    return PdfFont{families.first(), path, true, bold, italic};
}

PdfFont SafePdfFontHelper::load(std::optional<PdfFont> &slot, const QString &assetFile, bool bold, bool italic,
                                const QString &standardName)
{
    if (slot)
        return *slot;
    // A shipped face is used as it is: the italic slot gets the upright regular face.
    if (auto font = fromAsset(assetFile, bold, false)) {
        slot = font;
        return *slot;
    }
    // The fallback fills the slot too, so a missing file is not tried again by this instance.
    // Unlike the shipped face it keeps the italic flag.
    slot = PdfFont{QStringLiteral("Helvetica"), standardName, false, bold, italic};
    return *slot;
}

PdfFont SafePdfFontHelper::loadRegularFont()
{
    return load(m_regular, regularFontFile(), false, false, QStringLiteral("Helvetica"));
}

PdfFont SafePdfFontHelper::loadBoldFont()
{
    return load(m_bold, boldFontFile(), true, false, QStringLiteral("Helvetica-Bold"));
}

PdfFont SafePdfFontHelper::loadItalicFont()
{
    return load(m_italic, regularFontFile(), false, true, QStringLiteral("Helvetica-Oblique"));
}

std::pair<PdfFont, PdfFont> SafePdfFontHelper::loadFonts()
{
    const PdfFont regular = loadRegularFont();
    const PdfFont bold = loadBoldFont();
    return {bold, regular};
}

void SafePdfFontHelper::preloadFonts()
{
    loadRegularFont();
    loadBoldFont();
}

PdfFont SafePdfFontHelper::fontFromData(const QByteArray &bytes, bool bold)
{
    static QMutex mutex;
    static QHash<QByteArray, QString> families; // file digest -> registered family
    if (bytes.isEmpty())
        throw std::runtime_error("pusty plik czcionki");
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    // Held over both lookup and registration, so two threads with the same bytes cannot both
    // register them. The digest is made before, outside the lock.
    QMutexLocker lock(&mutex);
    auto it = families.constFind(digest);
    if (it == families.constEnd()) {
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (names.isEmpty())
            throw std::runtime_error("nieprawidłowy plik czcionki TrueType");
        it = families.insert(digest, names.first());
    }
    // Equal bytes give an equal source, so such fonts compare equal when the bold flag matches
    // too. The flag is the caller's word and no part of the key: one file asked for as bold and as
    // regular shares a single registration.
    return PdfFont{*it, QStringLiteral("data:") + QString::fromLatin1(digest.toHex()), true, bold, false};
}
