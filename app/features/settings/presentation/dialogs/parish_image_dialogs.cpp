/*
 * Builds one common dialog frame and fills it in two ways, for the parish logo and for the
 * signature. The two subclasses supply only texts, an icon and a freshly made content widget; the
 * base class wraps that widget, wires the button and sets the title icon. The show functions
 * create a dialog and turn its result into a plain completion signal.
 */
#include "features/settings/presentation/dialogs/parish_image_dialogs.h"

#include "kit/theme/app_theme.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/widget_kit.h"
#include "features/settings/presentation/widgets/parish_image_management_content.h"
#include "features/settings/presentation/widgets/settings_widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Puts the subtitle and the content in one scrolling column. Adding the content to the layout
// makes it a child of the inner widget, so it is destroyed with the dialog's body.
QWidget *body(const QString &subtitle, ParishImageManagementContent *content)
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(settings_widgets::label(subtitle, themeOf(content).colors.muted, 13, false, QStringLiteral("dialogSubtitle")));
    column->addWidget(content);
    QScrollArea *scroll = widget_kit::transparentScrollArea(inner);
    widget_kit::fitScrollToContent(scroll, 620);
    return scroll;
}

} // namespace

// The button is created inside the argument list of the base constructor, so no pointer to it is
// at hand. It is found again by its object name once the base is built; the name in both places
// has to match, or m_done is null and the connect below has no sender.
ParishImageDialog::ParishImageDialog(const QString &title, const QString &subtitle, const QString &icon,
                                     ParishImageManagementContent *content, QWidget *parent)
    : AppDialog(title, body(subtitle, content),
                {settings_widgets::button(QStringLiteral("Gotowe"), QStringLiteral("filled"), {}, QStringLiteral("doneButton"))},
                maxWidth, std::nullopt, parent),
      m_content(content), m_done(findChild<QPushButton *>(QStringLiteral("doneButton")))
{
    setTitleIcon(icon, themeOf(this).colors.primary);
    closeButton()->setToolTip(QStringLiteral("Zamknij"));
    connect(m_done, &QPushButton::clicked, this, &AppDialog::closeDialog);
}

ParishLogoDialog::ParishLogoDialog(ProviderContainer &container, QWidget *parent)
    : ParishImageDialog(QStringLiteral("Logo Parafii"), QStringLiteral("Wyświetlane w nagłówkach generowanych dokumentów"),
                        QStringLiteral("image"), new ParishLogoManagementContent(container), parent)
{
    setObjectName(QStringLiteral("parishLogoDialog"));
}

ParishSignatureDialog::ParishSignatureDialog(ProviderContainer &container, QWidget *parent)
    : ParishImageDialog(QStringLiteral("Podpis Cyfrowy"),
                        QStringLiteral("Wyświetlany na dole generowanych zaświadczeń i dokumentów"), QStringLiteral("draw"),
                        new ParishSignatureManagementContent(container), parent)
{
    setObjectName(QStringLiteral("parishSignatureDialog"));
}

QFuture<void> showParishLogoDialog(ProviderContainer &container, QWidget *context)
{
    // The optional bool the dialog ends with is dropped, so callers learn only that it closed.
    return showPremiumDialog<bool>(context, new ParishLogoDialog(container)).then([](const std::optional<bool> &) {});
}

QFuture<void> showParishSignatureDialog(ProviderContainer &container, QWidget *context)
{
    return showPremiumDialog<bool>(context, new ParishSignatureDialog(container)).then([](const std::optional<bool> &) {});
}
