/*
 * Builds a strip of three flat icon buttons and the menu that the third one opens. Edit and print
 * pass their action straight to onAction, while the third button builds a new menu at each press,
 * whose entries call either onPreview or onAction. The callbacks are copied into the lambdas, so
 * buttons and menu entries hold their own copies. The menu builder is static and gets its
 * callbacks as arguments, so it works without an instance of the class.
 */
#include "kit/presentation/records_row_actions.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/menu_entry.h"
#include "kit/widgets/popup_placement.h"
#include "kit/widgets/widget_kit.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {
QToolButton *iconButton(const QString &icon, const QString &tooltip, const QColor &color, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("rowAction"));
    b->setIcon(QIcon(sorviaIcon(icon, color, 18, parent ? parent->devicePixelRatioF() : 1.0)));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(tooltip);
    // The button shows no text, so the tooltip also serves as its name for screen readers.
    b->setAccessibleName(tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(32, 32);
    // The radius of 16 is half the fixed side of 32, which makes the hover background a circle.
    // The hover colour is written into the style sheet at construction.
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 16px; background: transparent; }"
                                    "QToolButton:hover { background: %1; }")
                         .arg(cssColor(themeOf(parent).colors.hover)));
    return b;
}
} // namespace

RecordsRowActions::RecordsRowActions(std::function<void()> onPreview, OnAction onAction, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recordsRowActions"));
    const QColor neutral = themeOf(parent).colors.muted;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_edit = iconButton(QStringLiteral("edit"), editTooltip, neutral, this);
    m_print = iconButton(QStringLiteral("print"), printTooltip, neutral, this);
    m_more = iconButton(QStringLiteral("more_vert"), moreTooltip, neutral, this);
    row->addWidget(m_edit);
    row->addWidget(m_print);
    row->addWidget(m_more);
    // onAction is called without a check, so it must hold a callable; onPreview may be empty.
    connect(m_edit, &QToolButton::clicked, this, [onAction] { onAction(RecordsRowMenuAction::edit); });
    connect(m_print, &QToolButton::clicked, this, [onAction] { onAction(RecordsRowMenuAction::print); });
    connect(m_more, &QToolButton::clicked, this, [this, onPreview, onAction] {
        QMenu *menu = buildMoreMenu(this, onPreview, onAction);
        // The menu is a child of this widget; without this attribute a closed menu would stay in
        // memory until the row itself is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        widget_kit::popupMenu(menu, m_more->mapToGlobal(QPoint(0, m_more->height())));
    });
    // With no margins or spacing the layout asks for 96 by 32, three buttons side by side, and the
    // fixed policy holds the strip to that.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QMenu *RecordsRowActions::buildMoreMenu(QWidget *parent, std::function<void()> onPreview, OnAction onAction)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("rowMoreMenu"));
    const SorviaTheme theme = themeOf(parent);
    addMenuEntry(menu, {.icon = QStringLiteral("visibility"), .label = QStringLiteral("Podgląd"), .value = "view"},
                 [onPreview] {
                     if (onPreview)
                         onPreview();
                 });
    addMenuEntry(menu, {.icon = QStringLiteral("download"), .label = QStringLiteral("Eksport"), .value = "export"},
                 [onAction] { onAction(RecordsRowMenuAction::exportRecord); });
    menu->addSeparator();
    addMenuEntry(menu,
                 {.icon = QStringLiteral("delete"),
                  .iconColor = theme.colors.error,
                  .label = QStringLiteral("Usuń"),
                  .labelColor = theme.colors.error,
                  .value = "delete"},
                 [onAction] { onAction(RecordsRowMenuAction::deleteRecord); });
    return menu;
}
