#pragma once

#include <QPixmap>
#include <QWidget>

// An image file cropped to fill a fixed size, with rounded corners.
class RoundedImage : public QWidget {
    Q_OBJECT
public:
    RoundedImage(const QString &path, QSize size, qreal radius, QWidget *parent = nullptr);

    // False when the file could not be read.
    bool isLoaded() const { return !m_image.isNull(); }
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
    qreal m_radius;
};
