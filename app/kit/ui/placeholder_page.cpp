/*
 * Shows a card with an icon, the title, a fixed notice and an optional detail line. The arguments
 * are kept for arguments() and do not appear on the page. Fonts come from the light theme whatever
 * mode is chosen.
 */
#include "kit/ui/placeholder_page.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &title, const QString &detail, const QVariantMap &arguments,
                                 QWidget *parent)
    : QWidget(parent), m_title(title), m_arguments(arguments)
{
    setObjectName(QStringLiteral("routedPage"));
    setAttribute(Qt::WA_StyledBackground);
    const SorviaTheme theme = lightTheme();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // Spare height is split 2 above to 3 below the card, which puts it slightly above the middle.
    outer->addStretch(2);

    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("placeholderCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The cap works with the stretch factors of the row below: the card grows with the page up to
    // 460, and beyond that the side stretches take the rest.
    card->setMaximumWidth(460);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);

    auto *icon = new IconView(QStringLiteral("construction"), 40);
    icon->setObjectName(QStringLiteral("placeholderIcon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setFont(theme.font(TextRole::titleLarge));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    column->addWidget(heading);
    column->addSpacing(8);

    auto *text = new QLabel(QStringLiteral("Ta część programu jest w przygotowaniu."));
    text->setObjectName(QStringLiteral("pageText"));
    text->setFont(theme.font(TextRole::bodyMedium));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);

    // The gap belongs to the detail line: without a detail neither is added, so the card ends
    // right after the notice.
    if (!detail.isEmpty()) {
        column->addSpacing(6);
        auto *more = new QLabel(detail);
        more->setObjectName(QStringLiteral("pageMuted"));
        more->setFont(theme.font(TextRole::bodySmall));
        more->setAlignment(Qt::AlignCenter);
        more->setWordWrap(true);
        more->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(more);
    }

    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    // The card gets 6 of 8 parts of the width: on a page 448 wide, 400 remain inside the margins
    // and the card takes about 300. At 800 wide its share of 752 would be 564, so the 460 cap
    // applies.
    centred->addWidget(card, 6);
    centred->addStretch(1);
    outer->addLayout(centred);
    outer->addStretch(3);
}
