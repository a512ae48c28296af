/*
 * Gives buttons a look through the "variant" property, which the style sheet reads, or through a
 * sheet of their own. styleUnstyledButtons walks a widget tree and marks the buttons isPlainButton
 * accepts; a marked button is no longer plain, so a second pass skips it.
 */
#include "kit/widgets/kit_buttons.h"

#include "kit/theme/app_theme.h"

#include <QColor>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyle>

#include <typeinfo>

namespace widget_kit {

bool isPlainButton(const QPushButton *button)
{
    // The exact type is compared, so subclasses of QPushButton do not count as plain. A null
    // button gives false.
    return button && typeid(*button) == typeid(QPushButton) && !button->property("variant").isValid() &&
           button->styleSheet().isEmpty() && !button->isFlat();
}

void setButtonVariant(QPushButton *button, const QString &variant)
{
    // A button not yet polished needs nothing more, as its first polish reads the property.
    button->setProperty("variant", variant);
    // A property read by the style sheet counts only once the button is polished again.
    if (button->testAttribute(Qt::WA_WState_Polished)) {
        button->style()->unpolish(button);
        button->style()->polish(button);
        button->updateGeometry();
    }
}

void styleUnstyledButtons(QWidget *root)
{
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        if (!isPlainButton(button))
            continue;
        if (auto *box = qobject_cast<QDialogButtonBox *>(button->parentWidget())) {
            const bool accepts = box->buttonRole(button) == QDialogButtonBox::AcceptRole ||
                                 box->buttonRole(button) == QDialogButtonBox::YesRole;
            setButtonVariant(button, accepts ? QStringLiteral("filled") : QStringLiteral("text"));
        } else {
            setButtonVariant(button, QStringLiteral("outlined"));
        }
    }
}

// Replaces the button's whole style sheet, which also exempts it from styleUnstyledButtons.
void setChipLook(QPushButton *button, const QColor &accent)
{
    QColor tint = accent;
    tint.setAlphaF(0.08);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid rgba(128,128,128,0.35); border-radius: 11px; padding: 4px 10px; }"
                       "QPushButton:checked { border: 1px solid %1; color: %1; font-weight: bold; background: %2; }")
            .arg(cssColor(accent), cssColor(tint)));
}

} // namespace widget_kit
