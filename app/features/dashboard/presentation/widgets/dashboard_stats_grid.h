#pragma once

#include "core/domain/sacrament_type.h"
#include "base/providers/provider_container.h"

#include <QFrame>
#include <QList>

class QGridLayout;
class QLabel;

// One book's tile: the selected year's figure, the all-time total, a way to the register.
class CompactStatTile : public QFrame {
    Q_OBJECT
public:
    CompactStatTile(const QString &icon, QWidget *parent = nullptr);
    void setTexts(const QString &label, const QString &value, const QString &total);
    QString valueText() const;
    QString totalText() const;
    QString labelText() const;
    bool isHovered() const { return m_hovered; }

Q_SIGNALS:
    void tapped();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void restyle();
    QLabel *m_value;
    QLabel *m_label;
    QLabel *m_total;
    QLabel *m_arrow;
    bool m_hovered = false;
};

// The statistics of the selected year, one tile per register book.
class DashboardStatsGrid : public QFrame {
    Q_OBJECT
public:
    explicit DashboardStatsGrid(ProviderContainer &container, QWidget *parent = nullptr);

    // Tiles per row for the width the section has.
    static int columnsFor(int width);
    int columns() const { return m_columns; }
    QString title() const;
    CompactStatTile *tile(SacramentType type) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void bind();
    void refresh();
    void relayout(int width);

    ProviderContainer &m_container;
    QLabel *m_title;
    QGridLayout *m_grid;
    QList<CompactStatTile *> m_tiles;
    QList<QMetaObject::Connection> m_links;
    int m_columns = 0;
};
