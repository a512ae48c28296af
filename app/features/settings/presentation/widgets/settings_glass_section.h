#pragma once

#include "kit/widgets/glass_container.h"

class QLabel;

// The card of one settings group: its icon and heading over the group's content.
class SettingsGlassSection : public GlassContainer {
    Q_OBJECT
public:
    SettingsGlassSection(const QString &icon, const QString &title, QWidget *child, QWidget *parent = nullptr);

    QString title() const;
    QLabel *heading() const { return m_heading; }

private:
    QLabel *m_heading = nullptr;
};
