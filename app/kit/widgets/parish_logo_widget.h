#pragma once

#include "base/providers/provider_container.h"

#include <QFont>
#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QPushButton;
#include <optional>

class QNetworkAccessManager;
class QSvgRenderer;

// Signs storage paths of parish logos ("logos/…", "parish-assets/logos/…") into download
// addresses; the settings put their signer here. Nothing for any other path or on error.
class LogoUrlSigner {
public:
    virtual ~LogoUrlSigner() = default;
    virtual QFuture<std::optional<QString>> signedUrlForLogoPath(const QString &path) = 0;
};
extern const Provider<LogoUrlSigner> logoUrlSignerProvider;

// The parish's logo from any stored form of path (data URI, raw base64, storage path, web
// address, local file; SVG or raster), or a circle with the parish's initial when no logo
// can be shown. With a state container it also falls back to the current parish's logo and
// the logo settings, and follows their changes.
class ParishLogoWidget : public QWidget {
    Q_OBJECT
public:
    enum class Form { none, dataUri, storage, network, file };

    // A width below 1 is unbounded: the view takes the width it is given.
    ParishLogoWidget(int width, int height, const QString &parishName, const std::optional<QString> &logoPath,
                     bool showPlaceholder, QWidget *parent = nullptr);
    ParishLogoWidget(ProviderContainer &container, int width, int height, const QString &parishName,
                     const std::optional<QString> &logoPath, bool showPlaceholder, QWidget *parent = nullptr);
    ~ParishLogoWidget() override;

    // "P" for no name, an empty one, "Ładowanie..." or "Błąd"; else the first letter upper-cased.
    static QString initialsOf(const std::optional<QString> &parishName);
    // The path as shown: a long text without a known prefix is a PNG in base64.
    static QString normalisedPath(const QString &path);
    static Form formOf(const QString &path);

    QString resolvedPath() const { return m_path; }
    bool showsPlaceholder() const { return m_showingPlaceholder; }
    bool showsImage() const { return !m_image.isNull() || m_svg; }
    bool takesNoSpace() const { return m_empty; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void load(const QString &path);
    void loadNetwork(const QString &url);
    void showBytes(const QByteArray &bytes, bool svg, const QString &failureLine);
    void placeholder();

    ProviderContainer *m_container = nullptr;
    int m_width;
    int m_height;
    QString m_name;
    std::optional<QString> m_logoPath;
    bool m_showPlaceholder;
    QString m_path;
    bool m_showingPlaceholder = false;
    bool m_empty = false;
    QImage m_image;
    std::unique_ptr<QSvgRenderer> m_svg;
    QNetworkAccessManager *m_network = nullptr;
    quint64 m_generation = 0;
};

// The IHS monogram, drawn by code; the mark of first communion.
class IhsIcon : public QWidget {
    Q_OBJECT
public:
    explicit IhsIcon(int size, std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);

    // max(0.075 × the smaller side, 1.2).
    static qreal strokeWidth(qreal side);
    static void paint(QPainter &painter, const QRectF &box, const QColor &color);
    QColor strokeColor() const;
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
    std::optional<QColor> m_color;
};

// The round product logo.
class SorviaCircleLogo : public QWidget {
    Q_OBJECT
public:
    explicit SorviaCircleLogo(int size, std::optional<QColor> borderColor = std::nullopt, qreal borderWidth = 1.5,
                              QWidget *parent = nullptr);
    bool usesFallbackIcon() const { return m_logo.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
    QColor m_border;
    qreal m_borderWidth;
    QImage m_logo;
};

// How a sacrament badge looks: its pill, its icon and its text in the book's colour. A view
// that draws a row of badges itself paints them with this, as the badge widgets do.
class SacramentBadgeLook {
public:
    SacramentBadgeLook(const QString &name, const QString &text, bool dark, qreal devicePixelRatio);
    const QString &text() const { return m_text; }
    QSize size() const;
    void paint(QPainter &p, const QRect &area) const;
    // The two halves of paint(): the pill with its icon, and where its text goes in which
    // font and ink, for a painter that keeps the pill as a picture and shapes the text once.
    void paintPill(QPainter &p, const QRect &area) const;
    QRect textArea(const QRect &area) const;
    const QFont &font() const { return m_font; }
    const QColor &ink() const { return m_ink; }

private:
    static constexpr int left = 8, right = 10, vertical = 3, spacing = 5, iconSide = 12;
    QString m_text;
    bool m_communion;
    QFont m_font;
    QColor m_fill, m_border, m_ink;
    QPixmap m_icon;
};

// A colour, an icon and a badge for every register or pastoral area, from words of its name.
class SacramentVisuals {
public:
    static QColor getColor(const QString &name);
    static QString getIcon(const QString &name);
    static QWidget *getIconWidget(const QString &name, int size);
    static QWidget *buildBadge(QWidget *context, const QString &name, std::optional<int> count = std::nullopt);
    // The same badge as a button (it opens its book).
    static QPushButton *buildBadgeButton(QWidget *context, const QString &name);
    static QWidget *firstCommunionWidget();
    static QString badgeText(const QString &name, std::optional<int> count);
};
