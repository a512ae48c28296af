#pragma once

#include <QWidget>

// The product's logo on the sign-in card: 136 × 136, cropped to fill, rounded by 20 on a
// faint tint of the surface.
class LoginLogo : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 136;
    static inline const QString asset = QStringLiteral("assets/images/sorvia.png");

    explicit LoginLogo(QWidget *parent = nullptr);
    bool isLoaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};
