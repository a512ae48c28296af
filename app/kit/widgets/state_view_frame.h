#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The frame of the empty, loading and placeholder views: a centred column in a scrolling
// area, a tinted circle on top, a bold title and a muted message of limited width. Compact
// below a window width of 600 px.
class StateViewFrame : public QWidget {
    Q_OBJECT
public:
    explicit StateViewFrame(QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    QWidget *markBox() const { return m_mark; }
    // Moves the column down by an offset (for the entrance).
    void setShift(qreal offset);

protected:
    // Sizes for compact or regular; called whenever the window's class changes.
    virtual void applySizes(bool compact) = 0;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QVBoxLayout *column() const { return m_column; }
    void styleTexts(qreal titlePx, qreal messagePx, int messageWidth);
    void setMarkSize(int diameter, bool framed);

private:
    void updateCompact(bool force);

    QScrollArea *m_scroll;
    QWidget *m_inner;
    QVBoxLayout *m_column;
    QWidget *m_mark;
    QLabel *m_title;
    QLabel *m_message;
    QPointer<QWidget> m_watched;
    bool m_compact = false;
    bool m_sized = false;
};
