/*
 * Fills in the set of modal options that showPremiumDialog falls back on when its caller passes
 * none of its own.
 */
#include "kit/widgets/premium_dialog.h"

#include "kit/widgets/widget_kit.h"

ModalOptions premiumDialogOptions()
{
    ModalOptions o;
    o.barrierOpacity = 0.2;
    o.barrierDismissible = true;
    o.blurRadius = 10;
    o.durationMs = 350;
    o.startScale = 0.85;
    o.scaleIn = widget_kit::backOut();
    o.scaleOut = QEasingCurve(QEasingCurve::InCubic);
    o.fade = QEasingCurve(QEasingCurve::OutCubic);
    return o;
}
