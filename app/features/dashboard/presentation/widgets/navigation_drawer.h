#pragma once

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

// The drawer of the narrow layout: a dimmed cover over the frame and a panel at the left
// holding the side menu. A click on the cover closes it.
class NavigationDrawer : public QWidget {
    Q_OBJECT
public:
    explicit NavigationDrawer(QWidget *parent);

    // Takes the content into the panel (or gives it back with nullptr).
    void setContent(QWidget *content);
    void setPanelWidth(int width);
    int panelWidth() const { return m_panelWidth; }
    QWidget *panel() const { return m_panel; }

    bool isOpen() const { return m_open; }
    void open(bool animated);
    void close(bool animated);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_scrim;
    QWidget *m_panel;
    QPointer<QWidget> m_content;
    int m_panelWidth = 0;
    bool m_open = false;
    // The slide deletes itself when it stops: the pointer clears with it.
    QPointer<QPropertyAnimation> m_slide;
};
