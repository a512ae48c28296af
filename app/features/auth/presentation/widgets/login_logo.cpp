/*
 * Shows the logo image in a fixed square and remembers whether the image loaded.
 */
#include "features/auth/presentation/widgets/login_logo.h"

#include "base/config/asset_store.h"
#include "kit/widgets/rounded_image.h"

#include <QVBoxLayout>

LoginLogo::LoginLogo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginLogo"));
    // Without this attribute a QWidget subclass does not paint its style sheet background.
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(side, side);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *image = new RoundedImage(AssetStore::path(asset), QSize(side, side), 20);
    m_loaded = image->isLoaded();
    layout->addWidget(image);
}
