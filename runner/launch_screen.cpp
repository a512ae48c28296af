#include "launch_screen.h"

#include "kit/theme/splash_mark.h"
#include "kit/widgets/rounded_pixmap.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace {

class LaunchLogo : public QWidget {
public:
    LaunchLogo(const QString &path, QWidget *parent) : QWidget(parent), m_path(path)
    {
        setFixedSize(SplashMark::logoSide, SplashMark::logoSide);
        // The same shadow as the page's, drawn by the same effect, so that nothing changes at the swap.
        setGraphicsEffect(SplashMark::makeLogoShadow(this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Read for the first frame, not before the window is asked for: the window system maps
        // it meanwhile.
        if (!m_path.isEmpty())
            m_image = readCroppedImage(std::exchange(m_path, {}), size());
        QPainter painter(this);
        paintRounded(painter, QRectF(rect()), m_image, SplashMark::logoRadius);
    }

private:
    QString m_path;
    QPixmap m_image;
};

} // namespace

LaunchScreen::LaunchScreen(const QString &logoPath, bool dark, QWidget *parent)
    : QWidget(parent), m_background(SplashMark::background(dark)), m_logo(new LaunchLogo(logoPath, this))
{
    setObjectName(QStringLiteral("launchScreen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_logo->move(SplashMark::column(size()).logo.topLeft());
}

QRect LaunchScreen::logoGeometry() const { return m_logo->geometry(); }

void LaunchScreen::paintEvent(QPaintEvent *event)
{
    QPainter(this).fillRect(event->rect(), m_background);
    // Queued: the frame is flushed to the screen once this paint returns.
    if (auto callback = std::exchange(m_firstPainted, {}))
        QTimer::singleShot(0, this, std::move(callback));
}

void LaunchScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_logo->move(SplashMark::column(size()).logo.topLeft());
}
