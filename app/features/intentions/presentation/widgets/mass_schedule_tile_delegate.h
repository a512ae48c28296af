#pragma once

#include <QStyledItemDelegate>

namespace intentions {

// The card of one weekly Mass hour in a list: a clock, the title over the subtitle and the
// menu's mark; a switched-off hour is drawn faded. Models give these roles.
class MassScheduleTileDelegate : public QStyledItemDelegate {
public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, EnabledRole, IdRole };
    struct Metrics {
        int height = 60;
        QMargins inset{2, 4, 2, 4}; // room around the card inside its row
        int radius = 10;
    };

    explicit MassScheduleTileDelegate(Metrics metrics, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), m_metrics(metrics)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), m_metrics.height};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Metrics m_metrics;
};

} // namespace intentions
