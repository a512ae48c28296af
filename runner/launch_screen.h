#pragma once

#include <QWidget>

#include <functional>

// What the window shows while the module loads: the splash page's background and logo, in
// the system's light or dark look, where the splash page puts them.
class LaunchScreen : public QWidget {
    Q_OBJECT
public:
    LaunchScreen(const QString &logoPath, bool dark, QWidget *parent = nullptr);

    QRect logoGeometry() const;
    // Runs once, from the message loop, after the screen was first painted.
    void whenFirstPainted(std::function<void()> callback) { m_firstPainted = std::move(callback); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_background;
    QWidget *m_logo;
    std::function<void()> m_firstPainted;
};
