/*
 * Builds the card by stacking an icon-and-heading row over the caller's widget inside the glass
 * container's layout. sectionBody() hands the heading label back through a reference into
 * m_heading, which title() reads later.
 */
#include "features/settings/presentation/widgets/settings_glass_section.h"

#include "kit/theme/icon_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QWidget *sectionBody(const QString &icon, const QString &title, QWidget *child, QLabel *&heading)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *iconView = new IconView(icon, 18);
    iconView->setObjectName(QStringLiteral("settingsSectionIcon"));
    header->addWidget(iconView);
    heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("settingsSectionTitle"));
    header->addWidget(heading, 1);
    column->addLayout(header);
    // A null child leaves a card with only its header row.
    if (child)
        column->addWidget(child);
    return body;
}

GlassStyle sectionStyle()
{
    GlassStyle style;
    style.borderRadius = 24;
    style.blur = 12;
    style.opacity = 0.5;
    style.padding = QMargins(16, 14, 16, 16);
    return style;
}

} // namespace

SettingsGlassSection::SettingsGlassSection(const QString &icon, const QString &title, QWidget *child, QWidget *parent)
    : GlassContainer(nullptr, sectionStyle(), parent)
{
    setObjectName(QStringLiteral("settingsGlassSection"));
    // Called here and not in the initializer list, because m_heading's default of nullptr is
    // applied after the base constructor and would overwrite the label.
    layout()->addWidget(sectionBody(icon, title, child, m_heading));
}

QString SettingsGlassSection::title() const { return m_heading->text(); }
