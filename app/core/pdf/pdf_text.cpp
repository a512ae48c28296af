#include "core/pdf/pdf_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace pdf {

QFont deviceFont(const PdfFont &font, qreal size, qreal letterSpacing)
{
    QFont f(font.family);
    f.setPointSizeF(size);
    f.setBold(font.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Only the shipped face: a missing glyph must not silently come from another family. No
    // shaping: ligatures ("fi") would reach text extraction and search as single signs.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline | QFont::PreferNoShaping));
    // Qt scales absolute spacing with the device resolution, as it does point sizes.
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

namespace {

struct FaceKey {
    QString family;
    bool bold = false;
    qreal size = 0;
    qreal letterSpacing = 0;
    bool operator==(const FaceKey &) const = default;
};

size_t qHash(const FaceKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.bold, k.size, k.letterSpacing);
}

// A sign whose advance does not depend on its neighbours: unshaped scripts, no marks, controls
// or format signs (Qt shapes complex scripts even when asked not to, and marks join a cluster).
bool standsAlone(QChar c)
{
    if (c.isSurrogate())
        return false;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return false;
    default: break;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic: return true;
    default: return false;
    }
}

// One face on this thread's device. Unshaped text is as wide as its signs' advances added up
// (Qt neither kerns nor joins it), so a sign is measured once and a text costs one look-up per
// sign; anything else, or a face that turns out otherwise, is measured by Qt as a whole.
class Face {
public:
    Face(const QFont &font, QPaintDevice *device) : m_qt(font, device)
    {
        metrics = {m_qt.ascent() / deviceScale, m_qt.descent() / deviceScale,
                   m_qt.horizontalAdvance(QLatin1Char(' ')) / deviceScale};
        // Pairs a kerning face would move closer, and ligature candidates.
        const QString probe = QStringLiteral("AV To Wa Ty LT P. r, Yo ff fi ffl \u0104\u017B \u2026");
        m_additive = sumOfSigns(probe) == m_qt.horizontalAdvance(probe);
    }

    // In device units.
    qreal width(const QString &text)
    {
        if (m_additive) {
            const qreal sum = sumOfSigns(text);
            if (sum >= 0)
                return sum;
        }
        return m_qt.horizontalAdvance(text);
    }

    // In device units; each sign's outline is measured once.
    std::optional<InkReach> ink(const QString &text)
    {
        InkReach all;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            std::unique_ptr<InkBlock> &block = m_inks[u >> 8];
            if (!block)
                block = std::make_unique<InkBlock>();
            SignInk &sign = (*block)[u & 0xff];
            if (sign.state == SignInk::unknown) {
                if (standsAlone(c)) {
                    const QRectF box = m_qt.boundingRect(c);
                    const qreal advance = m_qt.horizontalAdvance(c);
                    sign.reach = {std::max<qreal>(0, -box.left()), std::max<qreal>(0, box.right() - advance),
                                  std::max<qreal>(0, -box.top()), std::max<qreal>(0, box.bottom())};
                    sign.state = SignInk::known;
                } else {
                    sign.state = SignInk::shaped;
                }
            }
            if (sign.state == SignInk::shaped)
                return std::nullopt;
            all.left = std::max(all.left, sign.reach.left);
            all.right = std::max(all.right, sign.reach.right);
            all.above = std::max(all.above, sign.reach.above);
            all.below = std::max(all.below, sign.reach.below);
        }
        return all;
    }

    FaceMetrics metrics;

private:
    struct SignInk {
        enum State : unsigned char { unknown, known, shaped };
        InkReach reach;
        State state = unknown;
    };
    using InkBlock = std::array<SignInk, 256>;

    static constexpr qreal unknown = -2;
    static constexpr qreal notAlone = -1;
    using Block = std::array<qreal, 256>;

    // The advances added up, or a negative value when some sign needs its neighbours.
    qreal sumOfSigns(const QString &text)
    {
        qreal sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            std::unique_ptr<Block> &block = m_advances[u >> 8];
            if (!block) {
                block = std::make_unique<Block>();
                block->fill(unknown);
            }
            qreal &advance = (*block)[u & 0xff];
            if (advance == unknown)
                advance = standsAlone(c) ? m_qt.horizontalAdvance(QString(c)) : notAlone;
            if (advance < 0)
                return notAlone;
            sum += advance;
        }
        return sum;
    }

    QFontMetricsF m_qt;
    bool m_additive = false;
    std::array<std::unique_ptr<Block>, 256> m_advances;
    std::array<std::unique_ptr<InkBlock>, 256> m_inks;
};

struct Device {
    QImage image{1, 1, QImage::Format_ARGB32};
    QHash<FaceKey, std::shared_ptr<Face>> faces;
    // Texts of a document mostly come in one face after another.
    FaceKey lastKey;
    Face *last = nullptr;
    Device()
    {
        const int dpm = qRound(deviceDpi / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
    }
};

// A slanted text is measured as the upright face it is drawn with (leaning keeps the advances).
Face &faceFor(const PdfFont &font, qreal size, qreal letterSpacing)
{
    thread_local Device device;
    const FaceKey &l = device.lastKey;
    if (device.last && l.size == size && l.letterSpacing == letterSpacing && l.bold == font.bold
        && l.family == font.family)
        return *device.last;
    FaceKey key{font.family, font.bold, size, letterSpacing};
    auto it = device.faces.find(key);
    if (it == device.faces.end()) {
        if (device.faces.size() > 512)
            device.faces.clear();
        it = device.faces.insert(key, std::make_shared<Face>(deviceFont(font, size, letterSpacing), &device.image));
    }
    device.lastKey = std::move(key);
    device.last = it->get();
    return *device.last;
}

} // namespace

qreal TextMeasure::width(const QString &text, const PdfFont &font, qreal size, qreal letterSpacing, bool)
{
    if (text.isEmpty())
        return 0;
    return faceFor(font, size, letterSpacing).width(text) / deviceScale;
}

FaceMetrics TextMeasure::metrics(const PdfFont &font, qreal size, qreal letterSpacing, bool)
{
    return faceFor(font, size, letterSpacing).metrics;
}

std::optional<InkReach> TextMeasure::ink(const QString &text, const PdfFont &font, qreal size, qreal letterSpacing,
                                         bool italic)
{
    Face &face = faceFor(font, size, letterSpacing);
    std::optional<InkReach> reach = face.ink(text);
    if (reach) {
        // A spaced sign sits up to the spacing away from where its own advance puts it; a slanted
        // one leans right above the baseline and left below it.
        const qreal spacing = std::abs(letterSpacing) * deviceScale;
        const qreal lean = italic || font.italic ? italicSlant : 0;
        *reach = {(reach->left + spacing + lean * reach->below) / deviceScale,
                  (face.width(text) + reach->right + spacing + lean * reach->above) / deviceScale,
                  reach->above / deviceScale, reach->below / deviceScale};
    }
    return reach;
}

} // namespace pdf
