#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

// An icon of the shipped set ("assets/icons/<name>.svg"), tinted in `color`. An unknown name
// gives an empty pixmap.
QPixmap sorviaIcon(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 1.0);

// Shows one icon of the set in the widget's text colour, so style sheets tint it with `color`.
class IconView : public QWidget {
    Q_OBJECT
public:
    explicit IconView(const QString &iconName = {}, int size = 20, QWidget *parent = nullptr);

    QString iconName() const { return m_name; }
    void setIconName(const QString &name);
    int iconSize() const { return m_size; }

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    int m_size;
};
