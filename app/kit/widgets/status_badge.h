#pragma once

#include <QColor>
#include <QWidget>

struct SorviaTheme;
class QPainter;

enum class BadgeType { success, warning, error, info, neutral };

// A small status pill in list rows, e.g. "Brak miejsca".
class StatusBadge : public QWidget {
    Q_OBJECT
public:
    StatusBadge(const QString &label, BadgeType type, QWidget *parent = nullptr);

    struct Colors {
        QColor background;
        QColor text;
        QColor border;
    };
    static Colors colors(BadgeType type, const SorviaTheme &theme);
    static QSize pillSize(const QString &label);
    // Draws the pill with its top-left corner at the point.
    static void paint(QPainter &painter, const QPointF &topLeft, const QString &label, BadgeType type,
                      const SorviaTheme &theme);

    const QString &label() const { return m_label; }
    BadgeType type() const { return m_type; }
    QSize sizeHint() const override { return pillSize(m_label); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    BadgeType m_type;
};
