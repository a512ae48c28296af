/*
 * Lays out a menu row from child widgets and keeps its mark in step with the location. A new
 * location goes through the selection rule to setSelected, which updates the member, the dynamic
 * property and the label font together. The style sheet sees the state through those properties,
 * so each change of one is followed by a repolish.
 */
#include "features/dashboard/presentation/widgets/side_menu_item.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"

#include <QHBoxLayout>
#include <QLabel>

SideMenuItem::SideMenuItem(const QString &label, const QString &iconName, const QString &hint, bool indented,
                           QWidget *parent)
    : QAbstractButton(parent), m_label(new QLabel(label))
{
    setObjectName(QStringLiteral("sideMenuItem"));
    setProperty("selected", false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label);
    setMinimumHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(indented ? 22 : 12, 0, 12, 0);
    row->setSpacing(12);
    auto *icon = new IconView(iconName, 20);
    icon->setObjectName(QStringLiteral("icon"));
    row->addWidget(icon);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(themeFont(14, QFont::Medium));
    row->addWidget(m_label, 1);
    if (!hint.isEmpty()) {
        auto *hintLabel = new QLabel(hint);
        hintLabel->setObjectName(QStringLiteral("hint"));
        hintLabel->setFont(themeFont(11));
        row->addWidget(hintLabel);
    }
}

// Puts the view in the icon's slot under the same object name. replaceWidget leaves the old widget
// alive, hence the delete.
void SideMenuItem::setCustomIcon(QWidget *iconView)
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    QWidget *old = findChild<IconView *>(QStringLiteral("icon"));
    iconView->setObjectName(QStringLiteral("icon"));
    row->replaceWidget(old, iconView);
    delete old;
}

QString SideMenuItem::label() const { return m_label->text(); }

// Without a rule the row is unmarked at every location.
void SideMenuItem::setCurrentLocation(const QString &location) { setSelected(m_rule && m_rule(location)); }

void SideMenuItem::setSelected(bool selected)
{
    // Skips the font change and repolish when nothing changed, as most rows stay the same on a
    // navigation.
    if (selected == m_selected && property("selected").toBool() == selected)
        return;
    m_selected = selected;
    setProperty("selected", selected);
    m_label->setFont(themeFont(14, selected ? QFont::Bold : QFont::Medium));
    repolish(this);
}

void SideMenuItem::setDestructive(bool destructive)
{
    setProperty("destructive", destructive);
    repolish(this);
}

// QAbstractButton leaves painting to its subclasses. Only the background is drawn here; icon,
// label and hint are child widgets that paint themselves.
void SideMenuItem::paintEvent(QPaintEvent *) { paintStyledBackground(this); }
