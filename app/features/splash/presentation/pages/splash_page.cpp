/*
 * Shows the mark and waits for the session state to change, then routes once the state is no
 * longer loading. The constructor builds the children without a layout; placeColumn() positions
 * them there and again on each resize. onAuthChanged() starts the dashboard's loading for a
 * signed-in user and moves the router only while this page is the current one.
 */
#include "features/splash/presentation/pages/splash_page.h"

#include "base/config/asset_store.h"
#include "core/providers/session_state.h"
#include "kit/router/app_paths.h"
#include "kit/router/router.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/splash_mark.h"
#include "base/logging/secure_logger.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/rounded_image.h"
#include "features/dashboard/presentation/providers/dashboard_prewarm.h"
#include "base/config/test_mode.h"

#include <QLabel>

#include <exception>

namespace {
const QColor ivory(0xFE, 0xFA, 0xF6);
}

SplashPage::SplashPage(ProviderContainer &container, Router &router, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(&router)
{
    setObjectName(QStringLiteral("splashPage"));
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);

    // Placed by hand from the shared column, where the program's launch screen drew the logo.
    m_logo = new RoundedImage(AssetStore::path(QString::fromLatin1(SplashMark::logoAsset)),
                              QSize(SplashMark::logoSide, SplashMark::logoSide), SplashMark::logoRadius, this);
    m_logo->setObjectName(QStringLiteral("splashLogo"));
    m_logo->setGraphicsEffect(SplashMark::makeLogoShadow(m_logo));

    m_indicator = new BusyIndicator(SplashMark::indicatorSide, 2.5, ivory, !testModeProvider(container), this);

    m_name = new QLabel(QStringLiteral("Sorvia"), this);
    m_name->setObjectName(QStringLiteral("splashName"));
    QFont nameFont = themeFont(18, QFont::Bold);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    m_name->setFont(nameFont);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setStyleSheet(QStringLiteral("color: #FEFAF6; background: transparent;"));

    m_subtitle = new QLabel(QStringLiteral("System Kancelaryjny Sorvia"), this);
    m_subtitle->setObjectName(QStringLiteral("splashSubtitle"));
    m_subtitle->setFont(themeFont(13)); // 12.5 px, the nearest whole pixel size
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setStyleSheet(QStringLiteral("color: rgba(254, 250, 246, 0.7); background: transparent;"));
    placeColumn();

    // Only changes count: the state seen now is the redirect's business.
    connect(&sessionStateProvider(container), &SessionState::authChanged, this, &SplashPage::onAuthChanged);
}

void SplashPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeColumn();
}

void SplashPage::placeColumn()
{
    const SplashMark::Column c = SplashMark::column(size());
    // Only moved, as its size was given at construction; the text lines span the full width and
    // centre themselves.
    m_logo->move(c.logo.topLeft());
    m_indicator->setGeometry(c.indicator);
    m_name->setGeometry(0, c.nameTop, width(), SplashMark::nameHeight);
    m_subtitle->setGeometry(0, c.subtitleTop, width(), SplashMark::subtitleHeight);
}

// False also when the router is already destroyed, as the QPointer is then null.
bool SplashPage::isShown() const { return m_router && m_router->currentPage() == this; }

void SplashPage::onAuthChanged()
{
    const AuthState &auth = sessionStateProvider(m_container).auth();
    if (auth.isLoading())
        return;
    // An error sends the page to sign-in even if a user is present.
    if (!auth.hasError() && auth.hasUser()) {
        // Pre-warming is optional: whatever it throws is logged and the navigation below still
        // happens. It runs even when another page is showing.
        try {
            dashboardPrewarmProvider(m_container).prewarm();
        } catch (const std::exception &e) {
            SecureLoggerImpl::write(QStringLiteral("[SplashPage] Pre-warm failed: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            SecureLoggerImpl::write(QStringLiteral("[SplashPage] Pre-warm failed: unknown error"));
        }
        // Without this check a later change of the session would pull the user away from the page
        // they are on.
        if (isShown())
            m_router->go(AppPaths::dashboard);
        return;
    }
    if (isShown())
        m_router->go(AppPaths::signIn);
}
