#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QList>
#include <QMetaType>

#include <chrono>

class QWidget;

// One drop shadow of a shadow list: black at `alpha`, moved down by `offsetY`.
struct SorviaShadow {
    QColor color;
    qreal offsetY = 0;
    qreal blur = 0;
    qreal spread = 0;

    bool operator==(const SorviaShadow &) const = default;
};

// The design tokens every screen reads from the theme. All sizes are logical pixels.
struct SorviaTokens {
    // Brand colours.
    QColor navy;
    QColor parchment;
    QColor coffeeBrown;
    QColor gold;
    QColor burgundy; // destructive actions such as delete icons
    QColor forestGreen;
    QColor slate;

    // Tints.
    QColor parchment40;
    QColor parchment55;
    QColor parchment75;
    QColor navy15;
    QColor navy10;
    QColor gold10;
    QColor burgundy8;
    QColor forestGreen8;

    // Spacing scale.
    qreal space2 = 0, space4 = 0, space6 = 0, space8 = 0, space12 = 0, space16 = 0;
    qreal space20 = 0, space24 = 0, space32 = 0, space40 = 0, space48 = 0, space64 = 0;

    // Corner radii.
    qreal radiusXs = 0;
    qreal radiusSm = 0; // small boxes
    qreal radiusMd = 0; // panels
    qreal radiusLg = 0; // dialogs
    qreal radiusXl = 0;
    qreal radiusFull = 0;

    // Further sizes.
    qreal sizeXs = 0, sizeSm = 0, sizeMd = 0, sizeLg = 0;

    // Shadow lists, from the faintest to the floating one.
    QList<SorviaShadow> shadowXs, shadowSm, shadowMd, shadowLg, shadowXl, shadowFloating;

    // Durations.
    std::chrono::milliseconds durationFast{0};
    std::chrono::milliseconds durationMedium{0};
    std::chrono::milliseconds durationSlow{0};
    std::chrono::milliseconds durationLong{0};

    // Curves.
    QEasingCurve curveEaseInOut;
    QEasingCurve curveStandard;
    QEasingCurve curveEaseOutCubic;
    QEasingCurve curveEaseInCubic;

    // Font sizes.
    qreal fontDisplay = 0, fontHeadline = 0, fontTitle = 0, fontSubtitle = 0, fontBody = 0, fontCaption = 0;

    bool operator==(const SorviaTokens &) const = default;

    // The one token set; both themes carry it.
    static SorviaTokens light();

    // Blends towards `other` at t. Without another set this set is returned unchanged;
    // durations and curves are never blended: the result carries the defaults.
    SorviaTokens lerp(const SorviaTokens *other, qreal t) const;
};

Q_DECLARE_METATYPE(SorviaTokens)

// The tokens of the theme installed above `context`; without one, a warning and light().
SorviaTokens tokens(const QWidget *context);
// Gives `root` and everything below it these tokens.
void installTokens(QWidget *root, const SorviaTokens &tokens);
