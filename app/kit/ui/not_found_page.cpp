/*
 * Lays out a centred column of icon, title, error text and a button that calls the given goHome.
 * The fonts come from the light theme whatever mode is chosen.
 */
#include "kit/ui/not_found_page.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// An empty error is replaced before it is stored, so errorText() and the label agree and neither
// is blank.
NotFoundPage::NotFoundPage(const QString &error, std::function<void()> goHome, QWidget *parent)
    : QWidget(parent), m_error(error.isEmpty() ? QStringLiteral("page not found") : error)
{
    setObjectName(QStringLiteral("routedPage"));
    setAttribute(Qt::WA_StyledBackground);
    const SorviaTheme theme = lightTheme();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);
    // With the 3 at the end this shares out the spare height 2 to 3: of 100 spare pixels 40 go
    // above and 60 below, so the column sits a little above the middle.
    column->addStretch(2);

    auto *icon = new IconView(QStringLiteral("error_outline"), 48);
    icon->setObjectName(QStringLiteral("pageIcon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    auto *title = new QLabel(QStringLiteral("Page Not Found"));
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setFont(theme.font(TextRole::headlineSmall));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(12);

    auto *text = new QLabel(m_error);
    text->setObjectName(QStringLiteral("pageText"));
    text->setFont(theme.font(TextRole::bodyMedium));
    // The error may carry characters from the requested location; plain text shows them literally.
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(24);

    auto *home = new QPushButton(QStringLiteral("Home"));
    home->setObjectName(QStringLiteral("homeButton"));
    home->setProperty("variant", QStringLiteral("filled"));
    home->setCursor(Qt::PointingHandCursor);
    // goHome is captured by copy and outlives the constructor call; an empty function makes the
    // click do nothing.
    connect(home, &QPushButton::clicked, this, [goHome] {
        if (goHome)
            goHome();
    });
    column->addWidget(home, 0, Qt::AlignHCenter);
    column->addStretch(3);
}
