#pragma once

#include <QLabel>

// One line of text (or up to `maxLines` wrapped lines) that ends in "…" where its room ends;
// the whole text is its tooltip then. Its width follows the layout, not the text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // Wraps the text onto at most that many lines; the label is as tall as they are.
    void setMaxLines(int lines);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // The text as it shows at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_maxLines = 1;
};
