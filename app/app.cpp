#include "app.h"

#include "kit/commands/command_history.h"
#include "base/platform/platform_facilities.h"
#include "base/platform/window_manager.h"
#include "kit/router/router_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/program_theme.h"
#include "kit/theme/sorvia_fonts.h"
#include "kit/theme/theme_notifier.h"
#include "kit/ui/shell_dialogs.h"
#include "kit/ui/snack_bar.h"
#include "base/logging/secure_logger.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/popup_placement.h"
#include "kit/widgets/wheel_guard.h"
#include "features/auth/presentation/auth_change_initializer.h"
#include "kit/l10n/app_localizations.h"
#include "kit/l10n/locale_notifier.h"
#include "base/config/test_mode.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QVBoxLayout>

SorviaApp::SorviaApp(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("sorviaApp"));
    setWindowTitle(QStringLiteral("Sorvia"));
    useProgramFont();
    installWheelGuard();
    widget_kit::keepPopupsInsideWindows();
    auto &themeNotifier = themeNotifierProvider(container);
    auto &localeNotifier = localeNotifierProvider(container);
    fontScaleNotifierProvider(container); // the text scale stays 1.0: fonts are set in pixels
    // Theme and language first: the views read them while they are built.
    applyTheme(false);
    applyLocale();
    connect(&themeNotifier, &ThemeNotifier::stateChanged, this, [this] { applyTheme(!testModeProvider(m_container)); });
    connect(&localeNotifier, &LocaleNotifier::stateChanged, this, &SorviaApp::applyLocale);

    // Who is signed in decides the router's first redirect.
    startAuthentication(container);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(router().view());
    new SnackBarOverlay(snackBarMessengerProvider(container), this);

    // Each binding is one key with exactly that modifier; holding it repeats.
    auto spotlight = [this] { shellDialogsProvider(m_container).showSpotlight(window()); };
    auto assistant = [this] { shellDialogsProvider(m_container).showAgentSheet(window()); };
    auto undo = [this] { commandHistoryProvider(m_container).undo(); };
    auto redo = [this] { commandHistoryProvider(m_container).redo(); };
    m_windowWide = {{Qt::CTRL | Qt::Key_K, spotlight},
                    {Qt::META | Qt::Key_K, spotlight},
                    {Qt::CTRL | Qt::Key_J, assistant},
                    {Qt::META | Qt::Key_J, assistant}};
    qApp->installEventFilter(this);
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), undo);
    addShortcut(QKeySequence(Qt::META | Qt::Key_Z), undo);
    addShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), redo);
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), redo);
    addShortcut(QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_Z), redo);
    addShortcut(QKeySequence(Qt::META | Qt::Key_Y), redo);

    showWindowOnce();
    SecureLoggerImpl::write(QStringLiteral("[App] builder: router & themes ready"));
}

SorviaApp::~SorviaApp() { setProgramTheme(std::nullopt); }

Router &SorviaApp::router() const { return routerProvider(m_container); }

void SorviaApp::addShortcut(const QKeySequence &keys, std::function<void()> action)
{
    auto *shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(true);
    connect(shortcut, &QShortcut::activated, this, std::move(action));
}

const std::function<void()> *SorviaApp::windowWideAction(QObject *watched, QEvent *event) const
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return nullptr;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return nullptr;
    // A dialog on its way out (the palette after a jump) still holds the keys for a moment.
    QWidget *top = widget->window();
    if (auto *host = qobject_cast<ModalDialogHost *>(top); host && host->isClosing() && host->parentWidget())
        top = host->parentWidget()->window();
    if (top != window())
        return nullptr;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QKeyCombination pressed(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
    for (const auto &[keys, action] : m_windowWide)
        if (keys == pressed)
            return &action;
    return nullptr;
}

bool SorviaApp::eventFilter(QObject *watched, QEvent *event)
{
    const std::function<void()> *action = windowWideAction(watched, event);
    if (!action)
        return QWidget::eventFilter(watched, event);
    // Taking the override keeps the focused field from acting on the key; the press that
    // follows is the binding's.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        (*action)();
    return true;
}

void SorviaApp::applyTheme(bool animated)
{
    const bool dark = isDarkMode(themeNotifierProvider(m_container).state());
    if (m_themed && dark == m_dark)
        return;
    QLabel *previous = nullptr;
    if (animated && isVisible()) {
        // Fades from the old look over 200 ms, linearly.
        previous = new QLabel(this);
        previous->setPixmap(grab());
        previous->setGeometry(rect());
        previous->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_dark = dark;
    m_themed = true;
    installProgramTheme(this, dark);
    if (previous) {
        previous->show();
        previous->raise();
        auto *effect = new QGraphicsOpacityEffect(previous);
        previous->setGraphicsEffect(effect);
        auto *fade = new QPropertyAnimation(effect, "opacity", previous);
        fade->setDuration(200);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        fade->setEasingCurve(QEasingCurve::Linear);
        connect(fade, &QPropertyAnimation::finished, previous, &QObject::deleteLater);
        fade->start();
    }
}

void SorviaApp::applyLocale()
{
    const QLocale locale = resolveAppLocale(localeNotifierProvider(m_container).state());
    AppLocalizations::install(this, locale);
    setLocale(locale);
    installQtTranslations(locale);
}

void SorviaApp::showWindowOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const auto windowManager = PlatformFacilities::instance().get<WindowManager>();
    if (!windowManager)
        return;
    windowManager->waitUntilReadyToShow([windowManager] {
        if (!windowManager->isVisible()) {
            windowManager->show();
            windowManager->focus();
        }
    });
}
