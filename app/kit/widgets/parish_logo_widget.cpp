/*
 * Shows a parish's logo and draws the icons and badges of sacrament books. For the logo, rebuild()
 * settles on one path, load() fetches it according to its form, and showBytes() turns the bytes
 * into an image or an SVG renderer for paintEvent(). Storage and network results arrive later and
 * carry the generation they were started in, so one that belongs to an earlier path is dropped.
 * For the badges, words in a name select a colour and an icon, and a single look object measures
 * and paints them for both the plain widget and the button.
 */
#include "kit/widgets/parish_logo_widget.h"

#include "base/config/asset_store.h"
#include "core/providers/current_parish_provider.h"
#include "core/providers/settings_logo_source.h"
#include "base/async/future_utils.h"
#include "core/services/parish_asset_url_cache.h"
#include "base/utils/parish_asset_path.h"
#include "data/remote/supabase_client.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/logging/secure_logger.h"
#include "kit/widgets/widget_kit.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>

using widget_kit::withAlpha;

namespace {
// Signed addresses through the process-wide cache, so views that rebuild often reuse them.
class CachedLogoUrlSigner : public LogoUrlSigner {
public:
    explicit CachedLogoUrlSigner(ProviderContainer &container) : m_container(container) {}
    QFuture<std::optional<QString>> signedUrlForLogoPath(const QString &path) override
    {
        using parish_asset_path::Asset;
        if (!parish_asset_path::isStorageKey(path, Asset::Logo))
            return QtFuture::makeReadyFuture(std::optional<QString>());
        SupabaseClient &client = supabaseProvider(m_container);
        if (client.isPlaceholder())
            return QtFuture::makeReadyFuture(std::optional<QString>());
        // An exception from the signing becomes an empty optional, so the caller has to test the
        // value only and needs no failure handler of its own.
        return finishedHere(ParishAssetUrlCache::signedUrlForPath(client, path))
            .then([](const QString &url) { return std::optional<QString>(url); })
            .onFailed([] { return std::optional<QString>(); });
    }

private:
    // Held by reference: the container must outlive the signer.
    ProviderContainer &m_container;
};

bool startsWithAny(const QString &text, std::initializer_list<const char *> prefixes)
{
    for (const char *prefix : prefixes)
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

void consoleLine(const QString &line) { SecureLoggerImpl::write(line); }
} // namespace

const Provider<LogoUrlSigner> logoUrlSignerProvider{
    "logoUrlSignerProvider", [](ProviderContainer &c) { return std::make_shared<CachedLogoUrlSigner>(c); }};

// Without a container there is no fallback to the current parish or the settings and no signer: a
// storage path leaves the placeholder standing.
ParishLogoWidget::ParishLogoWidget(int width, int height, const QString &parishName,
                                   const std::optional<QString> &logoPath, bool showPlaceholder, QWidget *parent)
    : QWidget(parent), m_width(width), m_height(height), m_name(parishName), m_logoPath(logoPath),
      m_showPlaceholder(showPlaceholder)
{
    setObjectName(QStringLiteral("parishLogoWidget"));
    rebuild();
}

ParishLogoWidget::ParishLogoWidget(ProviderContainer &container, int width, int height, const QString &parishName,
                                   const std::optional<QString> &logoPath, bool showPlaceholder, QWidget *parent)
    : QWidget(parent), m_container(&container), m_width(width), m_height(height), m_name(parishName),
      m_logoPath(logoPath), m_showPlaceholder(showPlaceholder)
{
    setObjectName(QStringLiteral("parishLogoWidget"));
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &ParishLogoWidget::rebuild);
    // The logo path is made again whenever the logo changes: the widget follows it.
    connect(&container, &ProviderContainer::invalidated, this, [this](const QString &name) {
        // Queued, so the rebuild runs from the event loop after the container has finished
        // announcing the invalidation, not in the middle of it. The source is looked up on each
        // signal, so one set after this widget was built is followed too.
        if (const auto *logo = settingsLogoSource(); logo && name == QLatin1String(logo->name))
            QMetaObject::invokeMethod(this, &ParishLogoWidget::rebuild, Qt::QueuedConnection);
    });
    rebuild();
}

// Defined here because the header only forward-declares QSvgRenderer, and the unique_ptr needs the
// complete type to delete it.
ParishLogoWidget::~ParishLogoWidget() = default;

QString ParishLogoWidget::initialsOf(const std::optional<QString> &parishName)
{
    if (!parishName || parishName->isEmpty() || *parishName == QStringLiteral("Ładowanie...") ||
        *parishName == QStringLiteral("Błąd"))
        return QStringLiteral("P");
    return parishName->left(1).toUpper();
}

QString ParishLogoWidget::normalisedPath(const QString &path)
{
    // Exactly 500 characters still count as a path; from 501 on, a text without a known prefix is
    // taken for image data. The result then starts with "data:", so a second pass leaves it as it
    // is.
    if (!startsWithAny(path, {"http", "logos/", "parish-assets/logos/", "data:"}) && path.size() > 500)
        return QStringLiteral("data:image/png;base64,") + path;
    return path;
}

// Whatever matches no prefix is a file: "logos/a.png" is storage, "/tmp/a.svg" a file, and so is a
// "data:" text that does not go on with "image".
ParishLogoWidget::Form ParishLogoWidget::formOf(const QString &path)
{
    if (path.trimmed().isEmpty())
        return Form::none;
    if (path.startsWith(QLatin1String("data:image")))
        return Form::dataUri;
    if (startsWithAny(path, {"logos/", "parish-assets/logos/"}))
        return Form::storage;
    if (startsWithAny(path, {"http://", "https://"}))
        return Form::network;
    return Form::file;
}

QSize ParishLogoWidget::sizeHint() const
{
    if (m_empty)
        return {0, 0};
    // With an unbounded width the hint is a square of the height; the expanding policy set in
    // rebuild() lets the layout give more.
    return {m_width > 0 ? m_width : m_height, m_height};
}

// Runs from the constructors and again on each followed change, so it first drops the previous
// image and then works out path, size and content anew.
void ParishLogoWidget::rebuild()
{
    // Must come before any new load. A reply started in generation 1 finds 2 here after a change
    // and is ignored, even if it arrives after the newer one.
    ++m_generation;
    m_image = {};
    m_svg.reset();
    QString path = m_logoPath && !m_logoPath->trimmed().isEmpty() ? *m_logoPath : QString();
    // Order of precedence: the path given to the constructor, then the current parish's logo, then
    // the settings. The settings are asked only if the parish has no logo path, and blank texts
    // count as none.
    if (path.isEmpty() && m_container) {
        const auto &current = currentParishProvider(*m_container).state();
        if (current && current->logoPath && !current->logoPath->trimmed().isEmpty())
            path = *current->logoPath;
        else if (const auto *source = settingsLogoSource())
            if (const auto &logo = (*source)(*m_container); logo)
                path = *logo;
    }
    m_path = path.trimmed().isEmpty() ? QString() : normalisedPath(path);

    // Without a path and without leave to show a placeholder the widget shrinks to nothing. This
    // is decided by the path alone: a path that later fails to load keeps its space.
    m_empty = m_path.isEmpty() && !m_showPlaceholder;
    if (m_width > 0)
        setFixedSize(m_empty ? QSize(0, 0) : QSize(m_width, m_height));
    else {
        // Only the height is fixed here, as the width belongs to the layout.
        setFixedHeight(m_empty ? 0 : m_height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    if (m_path.isEmpty()) {
        placeholder();
        return;
    }
    load(m_path);
}

// The flag follows the constructor's choice, so with placeholders turned off this leaves the
// widget blank. paintEvent() prefers an image over the flag, which works because rebuild() has
// cleared the old image before any load.
void ParishLogoWidget::placeholder()
{
    m_showingPlaceholder = m_showPlaceholder;
    update();
}

// `svg` comes from the caller's reading of the path or the data header; for raster bytes QImage
// detects the format itself. `failureLine` is the start of the log line, to which the reason is
// added.
void ParishLogoWidget::showBytes(const QByteArray &bytes, bool svg, const QString &failureLine)
{
    if (svg) {
        auto renderer = std::make_unique<QSvgRenderer>(bytes);
        // The renderer is moved into the member only once it has parsed, so paintEvent() does not
        // meet an invalid one.
        if (renderer->isValid()) {
            m_svg = std::move(renderer);
            m_showingPlaceholder = false;
            update();
            return;
        }
        consoleLine(failureLine + QStringLiteral("invalid SVG"));
        placeholder();
        return;
    }
    QImage image;
    if (!image.loadFromData(bytes)) {
        consoleLine(failureLine + QStringLiteral("cannot decode image"));
        placeholder();
        return;
    }
    m_image = image;
    m_showingPlaceholder = false;
    update();
}

// The branches that return early need no clean-up, because the placeholder is already set; only
// showBytes() replaces it.
void ParishLogoWidget::load(const QString &path)
{
    // Until something shows, the placeholder stands in.
    placeholder();
    switch (formOf(path)) {
    case Form::none:
        return;
    case Form::dataUri: {
        // Base64 contains no comma, so the last part is the whole payload and the first the
        // header: "data:image/svg+xml;base64,…" splits in two and is read as SVG. A text without a
        // comma gives one part that is both first and last, which the size test below turns away.
        const QStringList parts = path.split(QLatin1Char(','));
        const bool svg = parts.first().contains(QLatin1String("svg+xml"));
        // With this option a character outside the alphabet fails the decoding instead of being
        // skipped, so damaged data ends in the log line.
        const auto decoded = QByteArray::fromBase64Encoding(parts.last().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || parts.size() < 2) {
            consoleLine(QStringLiteral("Logo decode error (data URI): invalid base64"));
            return;
        }
        showBytes(*decoded, svg, QStringLiteral("Logo load error (data URI): "));
        return;
    }
    case Form::storage: {
        if (!m_container)
            return;
        const quint64 generation = m_generation;
        // The answer may come after the widget is gone, which the QPointer covers, or after the
        // logo has changed, which the generation covers. A missing or empty address leaves the
        // placeholder in place.
        QPointer<ParishLogoWidget> self(this);
        finishedHere(logoUrlSignerProvider(*m_container)
            .signedUrlForLogoPath(path))
            .then(this, [self, generation](std::optional<QString> url) {
                if (self && generation == self->m_generation && url && !url->isEmpty())
                    self->loadNetwork(*url);
            });
        return;
    }
    case Form::network:
        loadNetwork(path);
        return;
    case Form::file: {
        // A missing file is passed over without a log line; one that exists but cannot be opened
        // is logged.
        if (!QFileInfo::exists(path))
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            consoleLine(QStringLiteral("Logo load error (file): ") + file.errorString());
            return;
        }
        showBytes(file.readAll(), path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive),
                  QStringLiteral("Logo load error (file): "));
        return;
    }
    }
}

void ParishLogoWidget::loadNetwork(const QString &url)
{
    // Made on first use and owned by the widget, then shared by its later requests.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    const quint64 generation = m_generation;
    // The path is tested apart from the query, so "logo.svg?token=1" counts as SVG. The second
    // test catches an address whose query ends in ".svg".
    const bool svg = QUrl(url).path().endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ||
        url.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    QNetworkReply *reply = m_network->get(QNetworkRequest(QUrl(url)));
    // With the widget as context the handler does not run once it is destroyed. Earlier requests
    // are not aborted; they finish and are dropped by the generation test.
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation, svg] {
        // Comes before the generation test so that the reply of a dropped request is freed as
        // well.
        reply->deleteLater();
        if (generation != m_generation)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            consoleLine(QStringLiteral("Logo load error (network): ") + reply->errorString());
            placeholder();
            return;
        }
        showBytes(reply->readAll(), svg, QStringLiteral("Logo load error (network): "));
    });
}

// Draws the SVG or image if there is one, else the placeholder if it is allowed, else nothing.
void ParishLogoWidget::paintEvent(QPaintEvent *)
{
    if (m_empty)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    if (m_svg || !m_image.isNull()) {
        const QSizeF natural = m_svg ? QSizeF(m_svg->defaultSize()) : QSizeF(m_image.size());
        // Fits the picture whole and centred: a 200×200 image in a 100×50 box becomes 50×50 and
        // starts at x = 25. A natural size without area has no proportions to keep, so the picture
        // then fills the box.
        QSizeF fitted = natural.scaled(box.size(), Qt::KeepAspectRatio);
        if (natural.isEmpty())
            fitted = box.size();
        const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        if (m_svg)
            m_svg->render(&p, target);
        else
            p.drawImage(target, m_image);
        return;
    }
    if (!m_showingPlaceholder)
        return;
    const SorviaTheme theme = themeOf(this);
    const qreal diameter = qMin(box.width(), box.height());
    const QRectF circle(box.center().x() - diameter / 2, box.center().y() - diameter / 2, diameter, diameter);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.colors.tertiary);
    p.drawEllipse(circle);
    // The letter is 0.65 of the radius: a circle of 40 gives 13. The lower bound of 1 keeps the
    // font size positive in a tiny box.
    QFont f = widget_kit::font(qMax(1.0, 0.65 * diameter / 2), QFont::Bold);
    p.setFont(f);
    p.setPen(theme.colors.onTertiary);
    p.drawText(circle, Qt::AlignCenter, initialsOf(m_name));
}

IhsIcon::IhsIcon(int size, std::optional<QColor> color, QWidget *parent) : QWidget(parent), m_size(size), m_color(color)
{
    setObjectName(QStringLiteral("ihsIcon"));
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("I Komunia Święta (IHS)"));
}

// The floor takes over below a side of 16, where 0.075 × 16 is just 1.2; a side of 40 gives 3.
qreal IhsIcon::strokeWidth(qreal side) { return qMax(0.075 * side, 1.2); }

// Asked at each paint, so without a colour of its own the icon follows later palette changes.
QColor IhsIcon::strokeColor() const
{
    if (m_color)
        return *m_color;
    // The surrounding icon colour is the widget's text colour, else the theme's primary.
    const QColor text = palette().color(QPalette::WindowText);
    return text.isValid() ? text : themeOf(this).colors.primary;
}

// Static so that a badge can draw the mark without a widget. All positions are fractions of the
// box, and save() and restore() give the caller's painter back unchanged.
void IhsIcon::paint(QPainter &p, const QRectF &box, const QColor &color)
{
    const qreal w = box.width(), h = box.height(), m = qMin(w, h);
    p.save();
    p.translate(box.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, strokeWidth(m), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Leaves room for half the stroke: in a box of 12 the radius is 5.4 and half the stroke 0.6,
    // which just reaches the edge at 6.
    const qreal r = 0.45 * m;
    p.drawEllipse(QPointF(w / 2, h / 2), r, r);
    // I with its serifs.
    p.drawLine(QPointF(0.29 * w, 0.4 * h), QPointF(0.29 * w, 0.7 * h));
    // Serifs reach 0.12 of the radius to either side of the stem: 5.4 in a box of 100.
    p.drawLine(QPointF(0.29 * w - 0.12 * r, 0.4 * h), QPointF(0.29 * w + 0.12 * r, 0.4 * h));
    p.drawLine(QPointF(0.29 * w - 0.12 * r, 0.7 * h), QPointF(0.29 * w + 0.12 * r, 0.7 * h));
    // H.
    p.drawLine(QPointF(0.42 * w, 0.4 * h), QPointF(0.42 * w, 0.7 * h));
    p.drawLine(QPointF(0.58 * w, 0.4 * h), QPointF(0.58 * w, 0.7 * h));
    p.drawLine(QPointF(0.42 * w, 0.55 * h), QPointF(0.58 * w, 0.55 * h));
    // The cross above the H.
    p.drawLine(QPointF(0.5 * w, 0.21 * h), QPointF(0.5 * w, 0.55 * h));
    p.drawLine(QPointF(0.5 * w - 0.16 * r, 0.3 * h), QPointF(0.5 * w + 0.16 * r, 0.3 * h));
    // S.
    const qreal g = 0.12 * 0.3 * h;
    // Three curves, each starting where the last one ended. In a box of 100 they run from (82,
    // 43.6) over (70, 48.25) and (82, 63.25) to (70, 66.4).
    QPainterPath s;
    s.moveTo(0.82 * w, 0.4 * h + g);
    s.cubicTo(0.82 * w, 0.4 * h, 0.7 * w, 0.4 * h, 0.7 * w, 0.4 * h + 0.55 * 0.15 * h);
    s.cubicTo(0.7 * w, 0.55 * h, 0.82 * w, 0.55 * h, 0.82 * w, 0.55 * h + 0.55 * 0.15 * h);
    s.cubicTo(0.82 * w, 0.7 * h, 0.7 * w, 0.7 * h, 0.7 * w, 0.7 * h - g);
    p.drawPath(s);
    p.restore();
}

void IhsIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, rect(), strokeColor());
}

SorviaCircleLogo::SorviaCircleLogo(int size, std::optional<QColor> borderColor, qreal borderWidth, QWidget *parent)
    : QWidget(parent), m_size(size), m_border(borderColor.value_or(withAlpha(QColor(0xC5, 0xA0, 0x59), 0.65))),
      m_borderWidth(borderWidth)
{
    setObjectName(QStringLiteral("sorviaCircleLogo"));
    setFixedSize(size, size);
    // If neither picture loads, the image stays null and paintEvent() draws the church icon
    // instead.
    if (!m_logo.load(AssetStore::path(QStringLiteral("assets/images/sorvia_clean.png"))))
        m_logo.load(AssetStore::path(QStringLiteral("assets/images/sorvia.png")));
}

void SorviaCircleLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The pen is centred on the circle, so half its width plus one pixel is kept free on each
    // side. For a size of 40 and a border of 1.5 the inset is 1.75 and the circle 36.5 wide.
    const QRectF circle = QRectF(rect()).adjusted(m_borderWidth / 2 + 1, m_borderWidth / 2 + 1, -m_borderWidth / 2 - 1,
                                                  -m_borderWidth / 2 - 1);
    widget_kit::paintSoftShadow(p, circle, circle.width() / 2, QColor(0, 0, 0, 40), 4, 1);
    const QColor paper(0xF5, 0xF5, 0xEF);
    p.setBrush(paper);
    p.setPen(QPen(m_border, m_borderWidth));
    p.drawEllipse(circle);
    QPainterPath clip;
    clip.addEllipse(circle);
    // Set only after the circle is drawn; earlier it would cut off the outer half of the border.
    // From here on it keeps the logo's corners inside the circle.
    p.setClipPath(clip);
    const qreal margin = 0.10 * m_size;
    // Continuing the example, a margin of 4 leaves 28.5 for the logo, and the fallback icon gets
    // int(19.95) = 19.
    const QRectF inner = circle.adjusted(margin, margin, -margin, -margin);
    if (!m_logo.isNull()) {
        const QSizeF fitted = QSizeF(m_logo.size()).scaled(inner.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(inner.center().x() - fitted.width() / 2, inner.center().y() - fitted.height() / 2,
                           fitted.width(), fitted.height()),
                    m_logo);
    } else {
        const int icon = int(inner.width() * 0.7);
        p.drawPixmap(QPointF(inner.center().x() - icon / 2.0, inner.center().y() - icon / 2.0),
                     sorviaIcon(QStringLiteral("church"), QColor(0x10, 0x2C, 0x57), icon, devicePixelRatioF()));
    }
}

namespace {
// Keywords must be lower case, since ruleFor() lowers the name before it searches. They are word
// stems, so that inflected forms match too.
struct VisualRule {
    QStringList keywords;
    QColor color;
    QString icon;
};

const QList<VisualRule> &visualRules()
{
    static const QColor navy(0x10, 0x2C, 0x57), gold(0xC5, 0xA0, 0x59), blue(0x1E, 0x3E, 0x6D), slate(0x33, 0x41, 0x55);
    // The order matters, as the first match wins: "Księga chrztów" holds both "chrz" and "księg"
    // and gets the baptism look. The general book words must stay below the sacraments they appear
    // with.
    static const QList<VisualRule> rules{
        {{"chrz", "baptis"}, navy, "water_drop"},
        {{"bierzm", "confirm"}, gold, "local_fire_department"},
        {{"małż", "ślub", "marr"}, blue, "favorite_border"},
        {{"pogrzeb", "zgon", "zmarł", "funeral"}, slate, "church"},
        {{"komuni", "communion"}, gold, "radio_button_unchecked"},
        {{"księg", "kancelar", "book"}, navy, "menu_book"},
        {{"rodzin", "family", "families"}, gold, "family_restroom"},
        {{"parafian", "parishioner"}, navy, "people_alt"},
        {{"intencj", "intention"}, gold, "calendar_month"},
    };
    return rules;
}

// The pointer leads into the static list, so it stays valid and must not be deleted; null means
// that no keyword occurs in the name.
const VisualRule *ruleFor(const QString &name)
{
    const QString key = name.trimmed().toLower();
    for (const VisualRule &rule : visualRules())
        for (const QString &word : rule.keywords)
            if (key.contains(word))
                return &rule;
    return nullptr;
}

// Tests the communion words by themselves, whatever rule wins: "Chrzest i Komunia" takes its
// colour from the baptism rule but still gets the monogram. Keep the words in step with the
// communion rule.
bool isCommunion(const QString &name)
{
    const QString key = name.trimmed().toLower();
    return key.contains(QLatin1String("komuni")) || key.contains(QLatin1String("communion"));
}
} // namespace

QColor SacramentVisuals::getColor(const QString &name)
{
    const VisualRule *rule = ruleFor(name);
    return rule ? rule->color : QColor(0x10, 0x2C, 0x57);
}

QString SacramentVisuals::getIcon(const QString &name)
{
    const VisualRule *rule = ruleFor(name);
    return rule ? rule->icon : QStringLiteral("folder_open");
}

QWidget *SacramentVisuals::getIconWidget(const QString &name, int size)
{
    // The icon is gold for every name; the rule's own colour is used only by the badges.
    const QColor gold(0xC5, 0xA0, 0x59);
    if (isCommunion(name))
        return new IhsIcon(size, gold);
    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("sacramentIcon"));
    icon->setFixedSize(size, size);
    icon->setPixmap(sorviaIcon(getIcon(name), gold, size));
    return icon;
}

QWidget *SacramentVisuals::firstCommunionWidget() { return new IhsIcon(20); }

QString SacramentVisuals::badgeText(const QString &name, std::optional<int> count)
{
    // A count of 0 is still written, as in "Chrzty: 0"; only an absent count leaves the bare name.
    return count ? name + QStringLiteral(": ") + QString::number(*count) : name;
}

namespace {

const QColor &badgeGold()
{
    static const QColor gold(0xC5, 0xA0, 0x59);
    return gold;
}

} // namespace

// A badge draws itself: a card shows a dozen of them, and a style sheet on each would polish
// every one of them again whenever the card is placed.
SacramentBadgeLook::SacramentBadgeLook(const QString &name, const QString &text, bool dark, qreal devicePixelRatio)
    : m_text(text), m_communion(isCommunion(name)), m_font(widget_kit::font(12, QFont::DemiBold))
{
    const QColor color = SacramentVisuals::getColor(name);
    const QColor navy(0x10, 0x2C, 0x57);
    m_fill = withAlpha(color, dark ? 0.22 : 0.10);
    // Names with the navy colour, including those without a rule, get a lighter blue edge; the
    // others get a gold one.
    m_border = color == navy ? QColor(0x1E, 0x3E, 0x6D) : badgeGold();
    m_ink = dark ? QColor(Qt::white) : color;
    // The communion badge keeps no pixmap, as paintPill() draws the monogram directly. Other icons
    // are rendered for this pixel ratio, so a view that moves to a screen with another ratio needs
    // a new look.
    if (!m_communion)
        m_icon = sorviaIcon(SacramentVisuals::getIcon(name), badgeGold(), iconSide, devicePixelRatio);
}

// The fixed parts add up to 35, so a text 60 wide gives 95. The height is the taller of icon and
// font plus 6: a font height of 15 gives 21.
QSize SacramentBadgeLook::size() const
{
    const QFontMetrics metrics(m_font);
    return {left + iconSide + spacing + metrics.horizontalAdvance(m_text) + right,
            std::max(iconSide, metrics.height()) + 2 * vertical};
}

void SacramentBadgeLook::paint(QPainter &p, const QRect &area) const
{
    paintPill(p, area);
    p.save();
    p.setFont(m_font);
    p.setPen(m_ink);
    p.drawText(textArea(area), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    p.restore();
}

void SacramentBadgeLook::paintPill(QPainter &p, const QRect &area) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1-pixel edge on pixel centres, where it is sharp and stays
    // inside the area. A height of 21 leaves 20 and a radius of 10; from 22 up the cap of 11
    // holds.
    const QRectF pill = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min<qreal>(11, pill.height() / 2);
    p.setPen(QPen(m_border, 1));
    p.setBrush(m_fill);
    p.drawRoundedRect(pill, radius, radius);
    const QRect icon(area.left() + left, area.top() + (area.height() - iconSide) / 2, iconSide, iconSide);
    if (m_communion)
        IhsIcon::paint(p, icon, badgeGold());
    else
        p.drawPixmap(icon, m_icon);
    p.restore();
}

// Starts 25 to the right of the area and runs to its end, so the right padding is part of it: of
// 95 there are 70 left, for a text of 60 and 10 of padding.
QRect SacramentBadgeLook::textArea(const QRect &area) const
{
    return {area.left() + left + iconSide + spacing, area.top(), area.width() - left - iconSide - spacing, area.height()};
}

namespace {

// A badge drawn by its look alone, as a plain widget or as a button.
template <typename Base>
class PaintedBadge : public Base {
public:
    // The base is built without a parent. `this->` is needed because the base depends on the
    // template argument, and its members are not found by plain name.
    explicit PaintedBadge(SacramentBadgeLook look) : m_look(std::move(look))
    {
        // The text is only painted, so it is handed to assistive tools here.
        this->setAccessibleName(m_look.text());
        this->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return m_look.size(); }
    QSize minimumSizeHint() const override { return m_look.size(); }

protected:
    // Replaces the base's drawing entirely: a button built on this shows no pressed or focused
    // state, while its clicks still work as usual.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_look.paint(p, this->rect());
    }

private:
    SacramentBadgeLook m_look;
};

class SacramentBadge : public PaintedBadge<QWidget> {
public:
    explicit SacramentBadge(SacramentBadgeLook look) : PaintedBadge(std::move(look))
    {
        setObjectName(QStringLiteral("sacramentBadge"));
    }
};

class SacramentBadgeButton : public PaintedBadge<QPushButton> {
public:
    explicit SacramentBadgeButton(SacramentBadgeLook look) : PaintedBadge(std::move(look))
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
    }
};

qreal ratioOf(const QWidget *context) { return context ? context->devicePixelRatioF() : 1.0; }

} // namespace

// `context` supplies only the theme and the pixel ratio and does not become the parent, so the
// caller must place the badge. Both are read once, and a change of theme needs a new badge.
QWidget *SacramentVisuals::buildBadge(QWidget *context, const QString &name, std::optional<int> count)
{
    return new SacramentBadge(SacramentBadgeLook(name, badgeText(name, count), themeOf(context).dark, ratioOf(context)));
}

QPushButton *SacramentVisuals::buildBadgeButton(QWidget *context, const QString &name)
{
    // The name serves both for choosing the look and as the text, without a count. Connecting the
    // click is left to the caller.
    return new SacramentBadgeButton(SacramentBadgeLook(name, name, themeOf(context).dark, ratioOf(context)));
}
