#include "features/splash/presentation/pages/splash_page.h"

#include "core/config/asset_store.h"
#include "core/providers/session_state.h"
#include "core/router/app_routes.h"
#include "core/theme/app_theme.h"
#include "core/utils/secure_logger.h"
#include "core/widgets/busy_indicator.h"
#include "core/widgets/rounded_image.h"
#include "features/dashboard/presentation/providers/dashboard_prewarm.h"
#include "main.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace {
const QColor ivory(0xFE, 0xFA, 0xF6);
}

SplashPage::SplashPage(ProviderContainer &container, Router &router, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(&router)
{
    setObjectName(QStringLiteral("splashPage"));
    setAttribute(Qt::WA_StyledBackground);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addStretch(1);

    auto *logo = new RoundedImage(AssetStore::path(QStringLiteral("assets/images/sorvia.png")), QSize(76, 76), 18);
    logo->setObjectName(QStringLiteral("splashLogo"));
    auto *shadow = new QGraphicsDropShadowEffect(logo);
    shadow->setColor(QColor(0, 0, 0, 77));
    shadow->setOffset(0, 8);
    shadow->setBlurRadius(24);
    logo->setGraphicsEffect(shadow);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(18);

    column->addWidget(new BusyIndicator(32, 2.5, ivory, !testModeProvider(container)), 0, Qt::AlignHCenter);
    column->addSpacing(16);

    auto *name = new QLabel(QStringLiteral("Sorvia"));
    name->setObjectName(QStringLiteral("splashName"));
    QFont nameFont = themeFont(18, QFont::Bold);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    name->setFont(nameFont);
    name->setStyleSheet(QStringLiteral("color: #FEFAF6; background: transparent;"));
    column->addWidget(name, 0, Qt::AlignHCenter);
    column->addSpacing(4);

    auto *subtitle = new QLabel(QStringLiteral("System Kancelaryjny Sorvia"));
    subtitle->setObjectName(QStringLiteral("splashSubtitle"));
    subtitle->setFont(themeFont(13)); // 12.5 px, the nearest whole pixel size
    subtitle->setStyleSheet(QStringLiteral("color: rgba(254, 250, 246, 0.7); background: transparent;"));
    column->addWidget(subtitle, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Only changes count: the state seen now is the redirect's business.
    connect(&sessionStateProvider(container), &SessionState::authChanged, this, &SplashPage::onAuthChanged);
}

bool SplashPage::isShown() const { return m_router && m_router->currentPage() == this; }

void SplashPage::onAuthChanged()
{
    const AuthState &auth = sessionStateProvider(m_container).auth();
    if (auth.isLoading())
        return;
    if (!auth.hasError() && auth.hasUser()) {
        try {
            dashboardPrewarmProvider(m_container).prewarm();
        } catch (const std::exception &e) {
            SecureLoggerImpl::write(QStringLiteral("[SplashPage] Pre-warm failed: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            SecureLoggerImpl::write(QStringLiteral("[SplashPage] Pre-warm failed: unknown error"));
        }
        if (isShown())
            m_router->go(AppPaths::dashboard);
        return;
    }
    if (isShown())
        m_router->go(AppPaths::signIn);
}
