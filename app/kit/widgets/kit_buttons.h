#pragma once

#include <QString>

class QColor;
class QPushButton;
class QWidget;

namespace widget_kit {

// Whether the button shows Qt's own look: a plain QPushButton with no variant of the kit, no
// style sheet and no flat frame. Subclasses draw themselves and count as styled.
bool isPlainButton(const QPushButton *button);
// Gives the button a variant of the kit ("filled", "text", "outlined") and restyles it.
void setButtonVariant(QPushButton *button, const QString &variant);
// Gives the plain buttons under `root` the kit's look: in a button box the accepting one
// filled and the others as text, elsewhere outlined.
void styleUnstyledButtons(QWidget *root);
// A small rounded chip (a category or a template to pick), in `accent` when checked; it keeps
// this look inside a dialog.
void setChipLook(QPushButton *button, const QColor &accent);

} // namespace widget_kit
