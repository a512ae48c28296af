#include "host_window.h"

#include "base/platform/platform_facilities.h"
#include "kit/theme/splash_mark.h"
#include "kit/theme/system_theme.h"
#include "facility_registration.h"
#include "launch_screen.h"
#include "window_geometry.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#ifdef Q_OS_WIN
#include "system_fonts.h"
#include "windows_platform.h"

namespace {

// Font installs and the system's light or dark switch reach the window only as native
// messages; Qt itself acts on neither.
class SystemMessageFilter : public QAbstractNativeEventFilter {
public:
    explicit SystemMessageFilter(QWidget *window) : m_window(window) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        void *handle = reinterpret_cast<void *>(m_window->winId());
        switch (systemMessageFor(message, handle)) {
        case SystemMessage::FontChange:
            reloadSystemFonts();
            break;
        case SystemMessage::ThemeChange:
            applySystemTheme(handle);
            break;
        case SystemMessage::Other:
            break;
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace
#endif

namespace {

// The monitor that holds the point, or else the one closest to it.
QScreen *screenNearest(QPoint point)
{
    if (QScreen *screen = QGuiApplication::screenAt(point))
        return screen;
    QScreen *nearest = QGuiApplication::primaryScreen();
    qint64 best = -1;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        const qint64 dx = qMax(qMax(area.left() - point.x(), point.x() - area.right()), 0);
        const qint64 dy = qMax(qMax(area.top() - point.y(), point.y() - area.bottom()), 0);
        const qint64 distance = dx * dx + dy * dy;
        if (best < 0 || distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

} // namespace

HostWindow::HostWindow(EngineProject project, ModuleLoader loader, QWidget *parent)
    : QMainWindow(parent), m_project(std::move(project)), m_loader(std::move(loader))
{
}

HostWindow::~HostWindow()
{
    if (m_systemMessages)
        qApp->removeNativeEventFilter(m_systemMessages.get());
    // The module's view goes first: its widgets may still reach the facilities as they close.
    delete takeCentralWidget();
    if (m_facilities)
        m_facilities->clear();
    if (m_moduleLoad.joinable())
        m_moduleLoad.join();
    if (m_warmUp.joinable())
        m_warmUp.join();
}

bool HostWindow::create(const QString &title, QPoint origin, QSize size)
{
    setWindowTitle(title);
    QScreen *screen = screenNearest(origin);
    const QRect physical = scaledWindowGeometry(origin, size, monitorDpi(screen));
    const QRect geometry = deviceIndependentGeometry(physical, screen ? screen->devicePixelRatio() : 1.0);
    move(geometry.topLeft());
    resize(geometry.size());
#ifdef Q_OS_WIN
    applySystemTheme(reinterpret_cast<void *>(winId()));
    m_systemMessages = std::make_unique<SystemMessageFilter>(this);
    qApp->installNativeEventFilter(m_systemMessages.get());
#endif
    // The system's font list takes tens of milliseconds to read the first time: it is read
    // while the module loads, so that the first view's text finds it ready; so is the icon.
    if (!m_warmUp.joinable())
        m_warmUp = std::thread([this] {
            (void)QFontDatabase::families();
            // Read as PNG: probing the content first loads every image format plugin.
            QImageReader icon(QStringLiteral(":/runner/app_icon.png"), "png");
            icon.setAutoDetectImageFormat(false);
            m_icon = icon.read();
        });
    // The window opens at once with the splash page's look, and the module is started into it
    // once that is on screen.
    const QString logo = QFileInfo(modulePath()).dir().filePath(QString::fromLatin1(SplashMark::logoAsset));
    auto *launch = new LaunchScreen(logo, systemPrefersDark());
    launch->whenFirstPainted([this] { startModule(); });
    setCentralWidget(launch);
    show();
    // Loading the module takes about as long as the window system takes to draw the window: both
    // go on at once, on a worker and here.
    if (!m_moduleLoad.joinable() && !m_loadedModule)
        m_moduleLoad = std::thread([this, path = modulePath()] { m_loadedModule = m_loader(path); });
    // A window that is never drawn (started minimised, a platform that draws nothing) must not
    // keep the module waiting.
    QTimer::singleShot(moduleStartFallbackMs, this, &HostWindow::startModule);
    return true;
}

QString HostWindow::modulePath() const
{
    const QString &path = m_project.modulePath();
    return QDir::isRelativePath(path) ? QDir(QCoreApplication::applicationDirPath()).filePath(path) : path;
}

void HostWindow::startModule()
{
    if (m_moduleStarting)
        return;
    m_moduleStarting = true;
    if (!loadAndStartModule()) {
        // Nothing to show: the window goes and the program ends with 1.
        hide();
        Q_EMIT moduleFailed();
        return;
    }
    // The first pass of the message loop after the module built its view stands for its
    // first frame: the view's pending polish and layout work is done by then.
    QMetaObject::invokeMethod(this, &HostWindow::finishFirstFrame, Qt::QueuedConnection);
}

bool HostWindow::loadAndStartModule()
{
    const QString path = modulePath();
    if (m_moduleLoad.joinable())
        m_moduleLoad.join();
    auto module = m_loadedModule ? std::move(*m_loadedModule) : m_loader(path);
    if (!module) {
        std::fprintf(stderr, "Failed to load the application module %s: %s\n", qPrintable(path),
                     qPrintable(module.error()));
        return false;
    }
    if (!module->entry || !module->facilities) {
        std::fprintf(stderr, "The application module %s lacks its entry or its facility registry\n",
                     qPrintable(path));
        return false;
    }

    m_facilities = module->facilities;
    m_registrationSteps = registerPlatformFacilities(*m_facilities, FacilityContext{this, nullptr, QCoreApplication::arguments()});

    m_argv.clear();
    for (const std::string &argument : m_project.entryPointArguments())
        m_argv.push_back(argument.c_str());
    m_argv.push_back(nullptr);
    if (module->entry(int(m_argv.size() - 1), m_argv.data(), static_cast<QMainWindow *>(this)) != 0) {
        std::fprintf(stderr, "The application module %s did not start\n", qPrintable(path));
        return false;
    }
    return true;
}

void HostWindow::finishFirstFrame()
{
    if (m_firstFrameReady)
        return;
    m_firstFrameReady = true;
    if (m_warmUp.joinable())
        m_warmUp.join();
    if (!m_icon.isNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(std::exchange(m_icon, {}))));
    const auto callbacks = std::exchange(m_firstFrameCallbacks, {});
    for (const auto &callback : callbacks)
        callback();
}

void HostWindow::whenFirstFrameReady(std::function<void()> callback)
{
    if (m_firstFrameReady)
        callback();
    else
        m_firstFrameCallbacks.push_back(std::move(callback));
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // Other top-level windows of the module (previews, dialogs) do not keep the program alive.
    if (event->isAccepted() && m_quitOnClose)
        QCoreApplication::exit(0);
}
