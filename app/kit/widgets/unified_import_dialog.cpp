/*
 * Paints the import card by hand and moves it from one pair of counts to the next. Counts arriving
 * through follow() or setProgress() are stored and handed to apply(), which works out the phase,
 * starts or stops the animations and schedules a repaint. The animations write plain members (bar
 * fraction, icon fade, hint opacity, sweep position) that paintEvent() reads together with the
 * phase and the texts. The texts use the real counts, so the percentage jumps at once while the
 * bar glides after it.
 */
#include "kit/widgets/unified_import_dialog.h"

#include "core/services/import_progress.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/widget_kit.h"

#include <QPainter>
#include <QVariantAnimation>

using widget_kit::withAlpha;

namespace {
const QColor green(0x16, 0xA3, 0x4A);
constexpr int cardWidth = 400;
// Margin on each side of the card that its shadow is painted into: 400 + 2 * 16 makes the widget
// 432 wide.
constexpr int shadowRoom = 16;
} // namespace

UnifiedImportDialog::UnifiedImportDialog(const QString &label, QWidget *parent)
    : QWidget(parent), m_label(label), m_bar(new QVariantAnimation(this)), m_icon(new QVariantAnimation(this)),
      m_hint(new QVariantAnimation(this)), m_indeterminate(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("unifiedImportDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    m_bar->setDuration(250);
    m_bar->setEasingCurve(QEasingCurve::InOutQuad);
    // m_shown is the fraction drawn now, while m_target is where the bar is heading; they differ
    // during the 250 ms run.
    connect(m_bar, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_shown = v.toDouble();
        update();
    });
    m_icon->setDuration(300);
    m_icon->setStartValue(0.0);
    m_icon->setEndValue(1.0);
    connect(m_icon, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_iconFade = v.toReal();
        update();
    });
    m_hint->setDuration(300);
    m_hint->setStartValue(1.0);
    m_hint->setEndValue(0.0);
    connect(m_hint, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hintOpacity = v.toReal();
        update();
    });
    m_indeterminate->setDuration(1400);
    m_indeterminate->setStartValue(0.0);
    m_indeterminate->setEndValue(1.0);
    // -1 loops until stop() is called, which apply() does once the reading phase ends.
    m_indeterminate->setLoopCount(-1);
    connect(m_indeterminate, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_spin = v.toReal();
        update();
    });
    // Both counts are still 0 here, so this enters the reading phase, starts the sweep and sets
    // the first accessible name.
    apply();
}

void UnifiedImportDialog::follow(ImportProgress *progress)
{
    if (!progress)
        return;
    // `this` as the context object makes Qt drop the connection when the dialog goes, so the
    // lambda cannot run on a dead dialog.
    connect(progress, &ImportProgress::changed, this,
            [this](const ImportProgressState &s) { setProgress(s.processed, s.total, s.message); });
    // The signal tells of later changes alone. Without this push, an import already at 30 of 100
    // would show as reading until its next step.
    const ImportProgressState &s = progress->state();
    setProgress(s.processed, s.total, s.message);
}

UnifiedImportDialog::Phase UnifiedImportDialog::phaseOf(int processed, int total)
{
    // A total of 0 means the number of records is not known yet, whatever `processed` holds. With
    // a total of 40, 0 to 39 processed is importing and 40 is finishing.
    if (total == 0)
        return Phase::reading;
    return processed >= total ? Phase::finishing : Phase::importing;
}

QString UnifiedImportDialog::percentText(double progress)
{
    // Rounding can reach 100 early: 399 of 400 is 99.75, which reads 100% while the phase is still
    // importing.
    return QString::number(qBound(0, int(std::lround(100.0 * progress)), 100)) + QLatin1Char('%');
}

QString UnifiedImportDialog::defaultStatus(Phase phase)
{
    switch (phase) {
    case Phase::reading: return QStringLiteral("Wczytywanie i analiza pliku...");
    case Phase::importing: return QStringLiteral("Trwa bezpieczne wprowadzanie i weryfikacja danych.");
    case Phase::finishing: return QStringLiteral("Trwa finalizacja i synchronizacja...");
    }
    return {};
}

void UnifiedImportDialog::setProgress(int processed, int total, const std::optional<QString> &statusText)
{
    m_processed = processed;
    m_total = total;
    m_status = statusText;
    apply();
}

// Brings the phase, animations, bar and accessible name in line with the stored counts. It may run
// on each report: icon and hint react to a change of phase alone, and the bar to a change of
// target.
void UnifiedImportDialog::apply()
{
    const Phase phase = phaseOf(m_processed, m_total);
    const bool animate = widget_kit::animationsEnabled();
    if (phase != m_phase) {
        // Saved before m_phase is overwritten, because the painter fades the old phase's icon out
        // under the new one.
        m_previousPhase = m_phase;
        m_phase = phase;
        if (animate) {
            // start() has no effect on a running animation, so a fade cut short by another phase
            // change must be stopped first to begin again. Without animations m_iconFade keeps its
            // initial 1.0 and the new icon is drawn alone.
            m_icon->stop();
            m_icon->start();
        }
        if (phase == Phase::finishing) {
            if (animate)
                m_hint->start();
            else
                m_hintOpacity = 0;
        } else {
            m_hintOpacity = 1.0;
        }
    }
    // Repeated reports while reading do not make the sweep jump back, as start() leaves a running
    // animation alone.
    if (phase == Phase::reading && animate)
        m_indeterminate->start();
    else
        m_indeterminate->stop();
    const double target = qBound(0.0, fractionOf(m_processed, m_total), 1.0);
    // qFuzzyCompare is unreliable near 0, so both sides are shifted by 1.0. An unchanged target
    // leaves a running glide untouched. Reading always enters, to drop the bar to 0 without a
    // glide.
    if (!qFuzzyCompare(1.0 + target, 1.0 + m_target) || phase == Phase::reading) {
        m_target = target;
        m_bar->stop();
        if (animate && phase != Phase::reading) {
            // The glide starts from what is drawn now, not from the old target: if 0.5 arrives
            // while the bar shows 0.14 on its way to 0.2, it runs on from 0.14 without a jump.
            m_bar->setStartValue(m_shown);
            m_bar->setEndValue(target);
            m_bar->start();
        } else {
            m_shown = target;
        }
    }
    setAccessibleName(title() + QLatin1Char(' ') + leftText());
    update();
}

QString UnifiedImportDialog::title() const { return QStringLiteral("Importowanie ") + m_label; }

// The default replaces an absent status only; one that is present but empty shows as an empty
// line.
QString UnifiedImportDialog::statusText() const { return m_status.value_or(defaultStatus(m_phase)); }

QString UnifiedImportDialog::leftText() const
{
    return m_phase == Phase::reading ? QStringLiteral("...") : percentText(fractionOf(m_processed, m_total));
}

QString UnifiedImportDialog::rightText() const
{
    if (m_phase == Phase::reading)
        return QStringLiteral("Odczyt pliku...");
    return QString::number(m_processed) + QStringLiteral(" / ") + QString::number(m_total) + QStringLiteral(" rek.");
}

QString UnifiedImportDialog::iconName() const
{
    switch (m_phase) {
    case Phase::reading: return QStringLiteral("document_scanner");
    case Phase::importing: return QStringLiteral("cloud_upload");
    case Phase::finishing: return QStringLiteral("check_circle_filled");
    }
    return {};
}

// The threshold matches the one in paintEvent(), so this answers true exactly when the hint is
// painted.
bool UnifiedImportDialog::showsClosingHint() const { return m_hintOpacity > 0.001; }

QSize UnifiedImportDialog::sizeHint() const { return {cardWidth + 2 * shadowRoom, 300 + 2 * shadowRoom}; }

void UnifiedImportDialog::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    const QColor primary = theme.colors.primary;
    const bool finishing = m_phase == Phase::finishing;
    const QColor accent = finishing ? green : primary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    // The shadow is the same on every frame of the bar: drawn once, a frame only copies it (its
    // many soft rings cost the UI thread tens of milliseconds per frame).
    const qreal shadowDpr = devicePixelRatioF();
    // A resize or a move to a screen with another pixel ratio makes a new pixmap. Both sides round
    // the scaled size the same way, so a fractional ratio does not redraw each frame: at 1.25, 432
    // x 332 gives 540 x 415 each time.
    if (m_shadow.isNull() || m_shadow.devicePixelRatio() != shadowDpr || m_shadow.size() != size() * shadowDpr) {
        m_shadow = QPixmap(size() * shadowDpr);
        m_shadow.setDevicePixelRatio(shadowDpr);
        m_shadow.fill(Qt::transparent);
        QPainter sp(&m_shadow);
        sp.setRenderHint(QPainter::Antialiasing);
        widget_kit::paintSoftShadow(sp, card, 20, QColor(0, 0, 0, 55), 26, 8);
    }
    p.drawPixmap(QPointF(0, 0), m_shadow);
    p.setBrush(theme.dark ? theme.colors.card : QColor(Qt::white));
    p.setPen(QPen(withAlpha(theme.colors.onSurface, 0.08), 1));
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);

    const qreal dpr = devicePixelRatioF();
    const qreal x0 = card.left() + 28, width = card.width() - 56;
    qreal y = card.top() + 30;

    // The icon in its tinted circle, cross-fading between states.
    const QRectF circle(card.center().x() - 32, y, 64, 64);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(accent, 0.12));
    p.drawEllipse(circle);
    // Needed beside iconName(), which knows the current phase only. Both mappings must agree, or a
    // fade would begin from a picture that was not on screen.
    auto iconOf = [](Phase phase) {
        return phase == Phase::reading ? QStringLiteral("document_scanner")
            : phase == Phase::importing ? QStringLiteral("cloud_upload")
                                        : QStringLiteral("check_circle_filled");
    };
    const QPointF iconAt(circle.center().x() - 16, circle.center().y() - 16);
    // At a fade of 0.25 the old icon is drawn at 0.75 and the new one at 0.25. The old one keeps
    // its own phase's colour, though the circle has already taken the new accent.
    if (m_iconFade < 1.0) {
        p.setOpacity(1.0 - m_iconFade);
        p.drawPixmap(iconAt, sorviaIcon(iconOf(m_previousPhase), m_previousPhase == Phase::finishing ? green : primary, 32, dpr));
    }
    p.setOpacity(m_iconFade);
    p.drawPixmap(iconAt, sorviaIcon(iconName(), accent, 32, dpr));
    p.setOpacity(1.0);
    y = circle.bottom() + 18;

    QFont titleFont = theme.font(TextRole::titleMedium);
    p.setFont(titleFont);
    p.setPen(theme.colors.heading);
    const QRectF titleBox(x0, y, width, QFontMetricsF(titleFont).height() * 2);
    p.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title());
    // Moves on by the measured height, not the two-line box, so a one-line title leaves no gap
    // above the status.
    y += QFontMetricsF(titleFont).boundingRect(titleBox, Qt::AlignHCenter | Qt::TextWordWrap, title()).height() + 8;

    const QFont statusFont = widget_kit::font(13.5);
    p.setFont(statusFont);
    p.setPen(theme.colors.muted);
    const QRectF statusBox(x0, y, width, 40);
    p.drawText(statusBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, statusText());
    y += 48;

    // The bar: 8 px with round ends.
    const QRectF track(x0, y, width, 8);
    p.setBrush(withAlpha(accent, 0.14));
    p.drawRoundedRect(track, 4, 4);
    p.setBrush(accent);
    if (m_phase == Phase::reading) {
        const qreal segment = width * 0.3;
        // The sweep runs from just outside the left end to just outside the right. With a width of
        // 344 the segment is 103.2: at 0 it starts at x0 - 103.2, at 0.5 it is centred, at 1 it
        // starts at x0 + 344. Both ends are clipped away, so the loop's jump back is not seen.
        const qreal start = x0 - segment + (width + segment) * m_spin;
        p.save();
        p.setClipRect(track);
        p.drawRoundedRect(QRectF(start, y, segment, 8), 4, 4);
        // Lifts the clip; the texts below the track would not show otherwise.
        p.restore();
    } else if (m_shown > 0) {
        // At least 8 px wide, so the two 4 px round ends fit: 1% of 344 would be 3.44.
        p.drawRoundedRect(QRectF(x0, y, qMax(8.0, width * qBound(0.0, m_shown, 1.0)), 8), 4, 4);
    }
    y += 8 + 12;

    p.setFont(widget_kit::font(13, QFont::Bold));
    p.setPen(finishing ? green : theme.colors.heading);
    p.drawText(QRectF(x0, y, width / 2, 20), Qt::AlignLeft | Qt::AlignVCenter, leftText());
    p.setFont(widget_kit::font(13, QFont::Medium));
    p.setPen(theme.colors.muted);
    p.drawText(QRectF(x0 + width / 2, y, width / 2, 20), Qt::AlignRight | Qt::AlignVCenter, rightText());
    y += 20 + 16;

    if (m_hintOpacity > 0.001) {
        p.setOpacity(m_hintOpacity);
        p.setFont(widget_kit::font(12));
        p.setPen(withAlpha(theme.colors.muted, 0.9));
        p.drawText(QRectF(x0, y, width, 20), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("Proszę nie zamykać aplikacji podczas importu."));
        p.setOpacity(1.0);
    }
}
