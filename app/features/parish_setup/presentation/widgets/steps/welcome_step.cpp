/*
 * Builds the greeting page once, in the constructor, and keeps no state of its own afterwards. A
 * scroll area holds one card, whose column takes the logo, the heading texts, two cards from
 * buildFeatureItem and a closing hint, from top to bottom. WelcomeLogo chooses once, when it loads
 * its picture, between that picture and a church icon. Widgets made without a parent get one when
 * they are put into a layout or the scroll area, so nothing is deleted by hand.
 */
#include "features/parish_setup/presentation/widgets/steps/welcome_step.h"

#include "base/config/asset_store.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "features/parish_setup/presentation/widgets/setup_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Used by the ring, its glow and the second feature card. Tints are made on copies, so this colour
// stays opaque.
const QColor gold(0xD4, 0xAF, 0x37);

// The product logo in a gold ring; a church icon when the image cannot be loaded.
class WelcomeLogo : public QWidget {
public:
    explicit WelcomeLogo(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("welcomeLogo"));
        // The size must be fixed before the fallback is placed, because its position is worked out
        // from width() and height(): (96 - 38) / 2 = 29 pixels from the left and the top.
        setFixedSize(96, 96);
        m_image.load(AssetStore::path(QStringLiteral("assets/images/sorvia.png")));
        if (m_image.isNull()) {
            // The icon is a child widget, so Qt draws it over the white disc that paintEvent still
            // paints when there is no image.
            auto *fallback = new IconView(QStringLiteral("church"), 38, this);
            fallback->setObjectName(QStringLiteral("welcomeLogoFallback"));
            fallback->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(setup_widgets::primary(parent))));
            fallback->move((width() - 38) / 2, (height() - 38) / 2);
        }
    }
    bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor glow = gold;
        glow.setAlphaF(0.18);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(rect());
        const QRectF ring = QRectF(rect()).adjusted(6, 6, -6, -6);
        // The pen is centred on the edge of the 84 pixel circle, so the gold covers radius 40.5 to
        // 43.5. The picture below has radius 40 and leaves the ring uncovered.
        p.setPen(QPen(gold, 3));
        p.setBrush(Qt::white);
        p.drawEllipse(ring);
        if (!m_image.isNull()) {
            const QRectF inner((width() - 80) / 2.0, (height() - 80) / 2.0, 80, 80);
            QPainterPath clip;
            clip.addEllipse(inner);
            // Without the clip the corners of the square target would cover the ring. The whole
            // image is scaled to 80 by 80, whatever its proportions.
            p.setClipPath(clip);
            p.drawImage(inner, m_image);
        }
    }

private:
    QImage m_image;
};

} // namespace

WelcomeStep::WelcomeStep(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomeStep"));
    QScrollArea *scroll = setup_widgets::stepScrollArea(this);

    auto *card = new setup_widgets::SectionCard(QString(), QString());
    scroll->setWidget(card);
    QVBoxLayout *column = card->body();
    column->setSpacing(16);
    // The constructor reads the primary colour through this parent; the layout then moves the logo
    // under the widget that owns the column.
    column->addWidget(new WelcomeLogo(this), 0, Qt::AlignHCenter);

    auto *title = setup_widgets::title(QStringLiteral("Witaj w Systemie Kancelarii Sorvia"), QStringLiteral("welcomeTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 22px;").arg(cssColor(setup_widgets::primary(this))));
    column->addWidget(title);
    auto *lead = setup_widgets::text(
        QStringLiteral("Nowoczesny, bezpieczny i intuicyjny system wspierający codzienną posługę i zarządzanie parafią."),
        QStringLiteral("welcomeLead"));
    lead->setAlignment(Qt::AlignCenter);
    column->addWidget(lead);

    column->addWidget(buildFeatureItem(
        QStringLiteral("Wpisz nazwę lub miejscowość – system automatycznie uzupełni dane adresowe, diecezję, dekanat, e-mail, "
                       "telefon i stronę WWW z bazy 10 239 parafii w Polsce."),
        QStringLiteral("church"), setup_widgets::primary(this), QStringLiteral("Błyskawiczne odnalezienie parafii")));
    column->addWidget(buildFeatureItem(
        QStringLiteral("Skonfiguruj podpis proboszcza oraz zespół duszpasterski, aby automatycznie drukować gotowe metryki, "
                       "zaświadczenia i pamiątki sakramentów."),
        QStringLiteral("draw"), gold, QStringLiteral("Pieczęć, podpis i duszpasterze")));

    auto *hint = setup_widgets::infoBanner(
        QStringLiteral("Kliknij „Dalej”, aby rozpocząć prostą konfigurację. Zajmie to mniej niż 2 minuty."),
        QStringLiteral("welcomeHint"));
    column->addWidget(hint);
    // Takes the spare height, so the content stays together at the top of a tall window.
    column->addStretch(1);
}

// The returned card has no parent: the caller owns it until it is added to a layout.
QWidget *WelcomeStep::buildFeatureItem(const QString &description, const QString &icon, const QColor &accent,
                                       const QString &title)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("welcomeFeature"));
    // The rule names the object because labels are QFrames too; a plain QFrame rule would also
    // draw the border around the tile and the texts.
    card->setStyleSheet(QStringLiteral("QFrame#welcomeFeature { border: 1px solid rgba(0,0,0,0.12); border-radius: 12px; }"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto *tile = new QFrame;
    tile->setFixedSize(44, 44);
    QColor tint = accent;
    tint.setAlphaF(0.12);
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(cssColor(tint)));
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    auto *iconView = new IconView(icon, 24);
    iconView->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(accent)));
    tileLayout->addWidget(iconView, 0, Qt::AlignCenter);
    // Top alignment keeps the icon level with the title when the description wraps.
    row->addWidget(tile, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *heading = setup_widgets::title(title);
    heading->setObjectName(QStringLiteral("featureTitle"));
    texts->addWidget(heading);
    texts->addWidget(setup_widgets::text(description, QStringLiteral("featureDescription")));
    row->addLayout(texts, 1);
    return card;
}
