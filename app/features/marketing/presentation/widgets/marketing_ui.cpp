/*
 * Makes the labels, chips, buttons, icons and dialogs of the marketing panels and sends their
 * messages to the snack bar. The widget makers return objects without a parent, so the caller has
 * to hand them to a layout, a parent or a dialog that takes them over. Theme colours are written
 * into style sheets at the time of the call and do not follow a later change of theme by
 * themselves. openDialog and closeDialogOf belong together: the first wraps content in a frame,
 * the second finds that frame again from a widget inside it.
 */
#include "features/marketing/presentation/widgets/marketing_ui.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/readable_color.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>

namespace marketing::ui {

void notify(ProviderContainer &container, const QWidget *context, const QString &text, Tone tone)
{
    SnackBarMessenger::Message m{.text = text};
    // Plain keeps the message's default kind and background, and primary changes the background
    // alone. Success takes a fixed green, while the failure and primary colours come from the
    // theme of the context widget.
    switch (tone) {
    case Tone::success:
        m.kind = SnackBarMessenger::Kind::Success;
        m.background = green();
        break;
    case Tone::failure:
        m.kind = SnackBarMessenger::Kind::Failure;
        m.background = themeOf(context).colors.error;
        break;
    case Tone::primary:
        m.background = themeOf(context).colors.primary;
        break;
    case Tone::plain:
        break;
    }
    snackBarMessengerProvider(container).show(m);
}

QLabel *plain(const QString &text, int pixelSize, QFont::Weight weight, const QColor &color, bool wrap)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(themeFont(pixelSize, weight));
    // An invalid colour, which is the default argument, sets no style sheet, so the label keeps
    // the text colour it inherits.
    if (color.isValid())
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
    return label;
}

void styleChip(QPushButton *chip, bool selected)
{
    const SorviaTheme theme = themeOf(chip);
    // Font, property and style sheet are replaced as a whole, so the same chip can be switched
    // back and forth any number of times.
    chip->setProperty("selected", selected);
    chip->setFont(themeFont(12, selected ? QFont::Bold : QFont::Medium));
    chip->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 14px; padding: 5px 12px; }")
                                       .arg(cssColor(theme.colors.primary), cssColor(theme.colors.onPrimary))
                                 : QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px; padding: 5px 12px; }")
                                       .arg(cssColor(theme.colors.inputFill), cssColor(theme.colors.body),
                                            cssColor(theme.colors.divider)));
}

QPushButton *chip(const QString &text, bool selected)
{
    auto *b = new QPushButton(text);
    b->setCursor(Qt::PointingHandCursor);
    styleChip(b, selected);
    return b;
}

QPushButton *button(const QString &text, const QString &icon, bool filled, const QColor &fill)
{
    auto *b = new QPushButton(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("iconName", icon);
    const SorviaTheme theme = themeOf(nullptr);
    // Without a fill the base is the light theme's primary in both themes. The filled form paints
    // it as it is under white text; the outlined form adapts it through the ink below.
    const QColor base = fill.isValid() ? fill : lightTheme().colors.primary;
    // An outlined button's ink on the page as the theme has it: the light theme's navy was
    // lost on the dark one.
    const QColor ink = readableOn(base, theme.colors.surface);
    b->setStyleSheet(filled ? QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px; padding: 8px 14px; font-weight: 600; }"
                                             "QPushButton:disabled { background: %2; }")
                                  .arg(cssColor(base), cssColor(base.lighter(160)))
                            : QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: 10px; padding: 8px 14px; font-weight: 600; }")
                                  .arg(cssColor(ink), cssColor(theme.dark ? ink.darker(150) : base.lighter(150))));
    return b;
}

AppDialog *openDialog(QWidget *context, const QString &title, QWidget *content, const QList<QWidget *> &actions,
                      const QString &objectName, int width)
{
    auto *dialog = new AppDialog(title, content, actions, width);
    // The object name lets the open dialog be found by name among the window's children.
    dialog->setObjectName(objectName);
    (void)showPremiumDialog<bool>(context, dialog);
    return dialog;
}

void closeDialogOf(QWidget *inside)
{
    // The climb starts at the widget itself and stops at the nearest dialog, so an outer dialog
    // stays open. A null widget, or one outside a dialog, ends the loop with nothing done.
    for (QWidget *w = inside; w; w = w->parentWidget())
        if (auto *dialog = qobject_cast<AppDialog *>(w)) {
            dialog->closeDialog();
            return;
        }
}

QWidget *icon(const QString &name, int size, const QColor &color)
{
    auto *view = new IconView(name, size);
    QPalette p = view->palette();
    // The colour travels in the palette's WindowText role; the other roles stay as they were.
    p.setColor(QPalette::WindowText, color);
    view->setPalette(p);
    return view;
}

QString templateIcon(const QString &iconName)
{
    // Several names may share one icon, as "handshake" and "volunteer_activism" do, so the result
    // cannot be mapped back to the template's name.
    static const QHash<QString, QString> icons = {
        {"fireplace", "local_fire_department"}, {"menu_book", "menu_book"},      {"home_repair_service", "construction"},
        {"solar_power", "light_mode"},          {"format_paint", "palette"},     {"music_note", "star"},
        {"church", "church"},                   {"auto_awesome", "auto_awesome"}, {"festival", "groups"},
        {"home", "home"},                       {"card_giftcard", "favorite_border"}, {"handshake", "handshake"},
        {"favorite", "favorite"},               {"volunteer_activism", "handshake"}};
    return icons.value(iconName, QStringLiteral("description"));
}

} // namespace marketing::ui
