/*
 * Builds a page from a fixed title above a scroll area whose body centres one column of limited
 * width. The caller fills the returned column, which belongs to the page's widget tree, and must
 * pass a page that has no layout yet.
 */
#include "features/security/presentation/widgets/titled_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

QVBoxLayout *addTitledPage(QWidget *page, const QString &title, int maximumWidth)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QLabel(title);
    bar->setObjectName(QStringLiteral("pageBarTitle"));
    bar->setContentsMargins(24, 16, 24, 8);
    outer->addWidget(bar);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll, 1);
    auto *body = new QWidget;
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(24, 8, 24, 24);
    scroll->setWidget(body);
    auto *content = new QWidget;
    content->setMaximumWidth(maximumWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    bodyLayout->addStretch(1);
    // With 800 px to share and a maximum of 720, the content stops at 720 and the stretches take
    // about 40 px each side; with 510 px it gets 500.
    bodyLayout->addWidget(content, 100);
    bodyLayout->addStretch(1);
    return column;
}
