#pragma once

#include <QLabel>

// One line of text that ends in "…" where its room ends, never cut mid-word; the whole text
// is its tooltip then. Its width follows the layout, not the text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = QString(), QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as it shows at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
