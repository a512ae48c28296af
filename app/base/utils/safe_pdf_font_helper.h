#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <optional>
#include <utility>

// A font for PDF composition: an embedded face from the assets, or a standard PDF family.
struct PdfFont {
    QString family;
    QString source; // the asset file, or the standard font's name
    bool embedded = false;
    bool bold = false;
    bool italic = false;

    QFont font(qreal pointSize) const;
    bool operator==(const PdfFont &) const = default;
};

// The one font provider of every PDF. Each slot is filled once per process by the first
// source that works: the shipped face, then the standard PDF font (which cannot fail).
class SafePdfFontHelper {
public:
    // Font files are looked up below assetsDir ("fonts/…").
    explicit SafePdfFontHelper(QString assetsDir);
    static SafePdfFontHelper &instance();

    PdfFont loadRegularFont();
    PdfFont loadBoldFont();
    // No italic face is shipped: the upright regular face serves.
    PdfFont loadItalicFont();
    // (bold, regular)
    std::pair<PdfFont, PdfFont> loadFonts();
    void preloadFonts();

    static QString regularFontFile() { return QStringLiteral("fonts/DejaVuSans.ttf"); }
    static QString boldFontFile() { return QStringLiteral("fonts/DejaVuSans-Bold.ttf"); }

    // A face from the bytes of a TrueType file, on any thread. Each distinct file is
    // registered once per process, so books built again and again add no font each time.
    // Throws std::runtime_error when the bytes are no usable face.
    static PdfFont fontFromData(const QByteArray &bytes, bool bold);

    // How many times a shipped file was read (a filled slot reads nothing).
    int fileReads() const { return m_fileReads; }

private:
    std::optional<PdfFont> fromAsset(const QString &relative, bool bold, bool italic);
    PdfFont load(std::optional<PdfFont> &slot, const QString &assetFile, bool bold, bool italic,
                 const QString &standardName);

    QString m_assetsDir;
    std::optional<PdfFont> m_regular;
    std::optional<PdfFont> m_bold;
    std::optional<PdfFont> m_italic;
    int m_fileReads = 0;
};
