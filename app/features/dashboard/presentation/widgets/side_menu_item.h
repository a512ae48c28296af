#pragma once

#include <QAbstractButton>

#include <functional>

class IconView;
class QLabel;

// One row of the side menu: icon, label and an optional hint. Marked (tinted, accent colour,
// bold) while its selection rule holds for the current location.
class SideMenuItem : public QAbstractButton {
    Q_OBJECT
public:
    using SelectionRule = std::function<bool(const QString &location)>;

    SideMenuItem(const QString &label, const QString &iconName, const QString &hint = {}, bool indented = false,
                 QWidget *parent = nullptr);
    // Shows this view in place of the icon, at the icon's size and colour.
    void setCustomIcon(QWidget *iconView);

    void setSelectionRule(SelectionRule rule) { m_rule = std::move(rule); }
    // Re-evaluates the mark for the location (path and query).
    void setCurrentLocation(const QString &location);
    bool isSelected() const { return m_selected; }
    void setDestructive(bool destructive);

    QString label() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setSelected(bool selected);

    QLabel *m_label;
    SelectionRule m_rule;
    bool m_selected = false;
};
