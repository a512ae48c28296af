/*
 * Shows a title and one fixed message, with no action to take.
 */
#include "features/settings/presentation/pages/dev_tools_page.h"

#include "kit/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

DevToolsPage::DevToolsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("devToolsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 24);
    auto *title = new QLabel(QStringLiteral("Narzędzia Dev"), this);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setFont(themeOf(this).font(TextRole::titleLarge));
    column->addWidget(title);
    auto *text = new QLabel(message(), this);
    text->setObjectName(QStringLiteral("pageText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    // The stretch gives the label all the height below the title, so its centred alignment places
    // the message in the middle of that area.
    column->addWidget(text, 1);
}
