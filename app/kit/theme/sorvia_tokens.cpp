/*
 * Defines the light theme's design tokens, blends two token sets and attaches a set to a widget
 * tree. installTokens() stores the set as a dynamic property on a root widget, and tokens() finds
 * it by walking up from a widget inside that tree. Both sides depend on the same property name.
 * lerp() handles colours, numbers and shadow lists through the blend() overloads.
 */
#include "kit/theme/sorvia_tokens.h"

#include "base/logging/secure_logger.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char *tokensProperty = "sorviaTokens";

// Replaces the colour's alpha and does not multiply it, so any earlier transparency is lost.
QColor withAlpha(const QColor &c, qreal opacity)
{
    QColor out = c;
    out.setAlphaF(opacity);
    return out;
}

// Channels, alpha included, are rounded and held to 0..255, so a t outside 0..1 still gives a
// valid colour. From 16 to 51 at 0.5 is 33.5, which becomes 34.
QColor blend(const QColor &a, const QColor &b, qreal t)
{
    auto ch = [t](int x, int y) { return qBound(0, qRound(x + (y - x) * t), 255); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()), ch(a.alpha(), b.alpha()));
}

// Not clamped: from 10 to 20 at t = 1.2 gives 22.
qreal blend(qreal a, qreal b, qreal t) { return a + (b - a) * t; }

// Pairwise; a shadow missing on one side fades from or to nothing.
QList<SorviaShadow> blend(const QList<SorviaShadow> &a, const QList<SorviaShadow> &b, qreal t)
{
    QList<SorviaShadow> out;
    const qsizetype n = qMax(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const bool hasA = i < a.size();
        const bool hasB = i < b.size();
        SorviaShadow from = hasA ? a[i] : SorviaShadow{withAlpha(b[i].color, 0), b[i].offsetY, b[i].blur, b[i].spread};
        SorviaShadow to = hasB ? b[i] : SorviaShadow{withAlpha(a[i].color, 0), a[i].offsetY, a[i].blur, a[i].spread};
        out.append({blend(from.color, to.color, t), blend(from.offsetY, to.offsetY, t), blend(from.blur, to.blur, t),
                    blend(from.spread, to.spread, t)});
    }
    return out;
}

// One black shadow in a list; alpha counts to 255, so 20 is about 8%.
QList<SorviaShadow> shadow(int alpha, qreal offsetY, qreal blur, qreal spread)
{
    return {SorviaShadow{QColor(0, 0, 0, alpha), offsetY, blur, spread}};
}

QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment must end at (1, 1) for the animation to finish at its full value.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}
} // namespace

SorviaTokens SorviaTokens::light()
{
    SorviaTokens t;
    t.navy = QColor(0x10, 0x2C, 0x57);
    t.parchment = QColor(0xF5, 0xEF, 0xE0);
    t.coffeeBrown = QColor(0x6F, 0x4E, 0x37);
    t.gold = QColor(0xD4, 0xAF, 0x37);
    t.burgundy = QColor(0x72, 0x2F, 0x37);
    t.forestGreen = QColor(0x2D, 0x4A, 0x22);
    t.slate = QColor(0x33, 0x41, 0x55);

    // The tints are derived from the base colours, which therefore have to be set first. The
    // number in the name is the opacity in percent: parchment40 has alpha 0.40.
    t.parchment40 = withAlpha(t.parchment, 0.40);
    t.parchment55 = withAlpha(t.parchment, 0.55);
    t.parchment75 = withAlpha(t.parchment, 0.75);
    t.navy15 = withAlpha(t.navy, 0.15);
    t.navy10 = withAlpha(t.navy, 0.10);
    t.gold10 = withAlpha(t.gold, 0.10);
    t.burgundy8 = withAlpha(t.burgundy, 0.08);
    t.forestGreen8 = withAlpha(t.forestGreen, 0.08);

    t.space2 = 2, t.space4 = 4, t.space6 = 6, t.space8 = 8, t.space12 = 12, t.space16 = 16;
    t.space20 = 20, t.space24 = 24, t.space32 = 32, t.space40 = 40, t.space48 = 48, t.space64 = 64;

    t.radiusXs = 6, t.radiusSm = 10, t.radiusMd = 16, t.radiusLg = 20, t.radiusXl = 28, t.radiusFull = 999;
    t.sizeXs = 12, t.sizeSm = 24, t.sizeMd = 30, t.sizeLg = 40;

    // Offset and blur grow with each step from Xs to Xl; the floating shadow is the one with a
    // spread other than 0.
    t.shadowXs = shadow(20, 1, 2, 0);
    t.shadowSm = shadow(20, 2, 6, 0);
    t.shadowMd = shadow(26, 4, 12, 0);
    t.shadowLg = shadow(31, 8, 24, 0);
    t.shadowXl = shadow(41, 16, 40, 0);
    t.shadowFloating = shadow(10, 8, 32, -4);

    t.durationFast = std::chrono::milliseconds(100);
    t.durationMedium = std::chrono::milliseconds(200);
    t.durationSlow = std::chrono::milliseconds(400);
    t.durationLong = std::chrono::seconds(30);

    t.curveEaseInOut = cubic(0.42, 0.0, 0.58, 1.0);
    t.curveStandard = cubic(0.2, 0.0, 0.0, 1.0);
    t.curveEaseOutCubic = QEasingCurve(QEasingCurve::OutCubic);
    t.curveEaseInCubic = QEasingCurve(QEasingCurve::InCubic);

    t.fontDisplay = 41, t.fontHeadline = 32, t.fontTitle = 25, t.fontSubtitle = 18, t.fontBody = 16, t.fontCaption = 14;
    return t;
}

// Mixes this set with the other one: t = 0 gives this set's values and t = 1 the other's, apart
// from the durations and curves. Without another set the result is a plain copy.
SorviaTokens SorviaTokens::lerp(const SorviaTokens *other, qreal t) const
{
    if (!other)
        return *this;
    const SorviaTokens &o = *other;
    // A token that is added to the struct but not blended below would keep its light() value at
    // every t.
    SorviaTokens r = light(); // durations and curves stay the defaults

    r.navy = blend(navy, o.navy, t);
    r.parchment = blend(parchment, o.parchment, t);
    r.coffeeBrown = blend(coffeeBrown, o.coffeeBrown, t);
    r.gold = blend(gold, o.gold, t);
    r.burgundy = blend(burgundy, o.burgundy, t);
    r.forestGreen = blend(forestGreen, o.forestGreen, t);
    r.slate = blend(slate, o.slate, t);
    // The tints are blended themselves and not derived again from the blended base colours, so
    // differing opacities on the two sides are mixed as well.
    r.parchment40 = blend(parchment40, o.parchment40, t);
    r.parchment55 = blend(parchment55, o.parchment55, t);
    r.parchment75 = blend(parchment75, o.parchment75, t);
    r.navy15 = blend(navy15, o.navy15, t);
    r.navy10 = blend(navy10, o.navy10, t);
    r.gold10 = blend(gold10, o.gold10, t);
    r.burgundy8 = blend(burgundy8, o.burgundy8, t);
    r.forestGreen8 = blend(forestGreen8, o.forestGreen8, t);

    // Goes through pointers to members, which must all have the same type to share one list. A new
    // spacing, radius, size or font token has to be added here to take part.
    for (auto member : {&SorviaTokens::space2, &SorviaTokens::space4, &SorviaTokens::space6, &SorviaTokens::space8,
                        &SorviaTokens::space12, &SorviaTokens::space16, &SorviaTokens::space20, &SorviaTokens::space24,
                        &SorviaTokens::space32, &SorviaTokens::space40, &SorviaTokens::space48, &SorviaTokens::space64,
                        &SorviaTokens::radiusXs, &SorviaTokens::radiusSm, &SorviaTokens::radiusMd,
                        &SorviaTokens::radiusLg, &SorviaTokens::radiusXl, &SorviaTokens::radiusFull,
                        &SorviaTokens::sizeXs, &SorviaTokens::sizeSm, &SorviaTokens::sizeMd, &SorviaTokens::sizeLg,
                        &SorviaTokens::fontDisplay, &SorviaTokens::fontHeadline, &SorviaTokens::fontTitle,
                        &SorviaTokens::fontSubtitle, &SorviaTokens::fontBody, &SorviaTokens::fontCaption})
        r.*member = blend(this->*member, o.*member, t);

    // The same loop over shadow lists, which selects the pairwise blend() overload.
    for (auto member : {&SorviaTokens::shadowXs, &SorviaTokens::shadowSm, &SorviaTokens::shadowMd,
                        &SorviaTokens::shadowLg, &SorviaTokens::shadowXl, &SorviaTokens::shadowFloating})
        r.*member = blend(this->*member, o.*member, t);
    return r;
}

// The nearest ancestor with tokens wins, the widget itself included, so a subtree can carry its
// own set. The walk follows parentWidget() past window borders, so a dialog finds the tokens of
// the widget it is parented to.
SorviaTokens tokens(const QWidget *context)
{
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        const QVariant v = w->property(tokensProperty);
        // A widget without the property yields an invalid QVariant, which cannot convert, and the
        // search moves on to its parent.
        if (v.canConvert<SorviaTokens>())
            return v.value<SorviaTokens>();
    }
    // Also reached for a null context. The warning is written on every such call, so a widget that
    // asks for tokens before it has a themed parent shows up in the log.
    logWarning(QStringLiteral("SorviaTokens not found in theme, falling back to light()"));
    return SorviaTokens::light();
}

// Stores a copy on the root, which must not be null; installing again replaces it. Later tokens()
// calls below the root see the new set, while code that kept an earlier result still holds the old
// values.
void installTokens(QWidget *root, const SorviaTokens &tokens)
{
    root->setProperty(tokensProperty, QVariant::fromValue(tokens));
}
