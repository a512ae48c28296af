/*
 * Checks the design tokens, the two themes, the theme-mode notifier and the root view that ties
 * them together. A mode set on the notifier reaches SorviaApp, which changes its palette and the
 * theme that themeOf() gives even to a widget without a parent, for as long as the view lives. The
 * shortcut slots send key presses to an active window and read the resulting requests from
 * shellDialogsProvider. Slots that build a SorviaApp make the ShellFixture first, so that the view
 * is destroyed before the container it was given.
 */
#include "app.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/sorvia_tokens.h"
#include "kit/theme/theme_notifier.h"
#include "kit/ui/shell_dialogs.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "support/log_capture.h"
#include "support/registry.h"
#include "support/shell_fixture.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTest>

class ThemeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lerpBlendsValuesButNotTimings()
    {
        const SorviaTokens a = SorviaTokens::light();
        SorviaTokens b = a;
        b.durationFast = std::chrono::milliseconds(900);
        b.durationLong = std::chrono::seconds(1);
        b.curveStandard = QEasingCurve(QEasingCurve::Linear);
        b.space16 = 32;
        b.navy = QColor(0x30, 0x4C, 0x77);
        b.shadowMd = {{QColor(0, 0, 0, 126), 14, 22, 0}};

        // Half-way, space16 goes from 16 and 32 to 24, and the red of navy from 0x10 and 0x30 to
        // 0x20. Durations and the curve are not blended: the receiver's own 100 ms and 30 s come
        // back in spite of the 900 ms and 1 s in b.
        const SorviaTokens mid = a.lerp(&b, 0.5);
        QCOMPARE(mid.durationFast, std::chrono::milliseconds(100));
        QCOMPARE(mid.durationLong, std::chrono::milliseconds(30000));
        QCOMPARE(mid.curveStandard, a.curveStandard);
        QCOMPARE(mid.space16, 24.0);
        QCOMPARE(mid.navy, QColor(0x20, 0x3C, 0x67));
        QCOMPARE(mid.shadowMd.first().offsetY, 9.0);
        QCOMPARE(mid.shadowMd.first().color.alpha(), 76);
        QCOMPARE(a.lerp(nullptr, 0.5), a);
    }

    void tokensComeFromTheInstalledTheme()
    {
        QWidget root;
        auto *child = new QWidget(&root);
        {
            LogCapture log;
            // Installed on the root but looked up from the child, so the search has to climb the
            // parents. The dark theme carries the same tokens as light(), so it is the empty log
            // that shows no fallback took place.
            installTheme(&root, darkTheme());
            QCOMPARE(tokens(child), SorviaTokens::light());
            QVERIFY(log.lines().isEmpty());
        }
        QWidget loose;
        LogCapture log;
        QCOMPARE(tokens(&loose), SorviaTokens::light());
        QVERIFY(log.contains("[WARNING] SorviaTokens not found in theme, falling back to light()"));
    }

    void themeModeIsAnnouncedAndNotStored()
    {
        LogCapture log;
        ThemeNotifier notifier;
        QCOMPARE(notifier.state(), ThemeMode::system);
        notifier.setTheme(ThemeMode::dark);
        // The whole log is compared, so an extra line, for instance one about saving the mode,
        // would fail the slot.
        QCOMPARE(log.lines(), (QStringList{"ThemeNotifier: Initialized with mode: system",
                                           "ThemeNotifier: Attempting to set theme to: dark",
                                           "ThemeNotifier: Theme set to: dark"}));
        QVERIFY(isDarkMode(ThemeMode::dark) && !isDarkMode(ThemeMode::light));
    }

    void rootViewFollowsTheThemeMode()
    {
        QWidget loose; // built before it is placed, as pages and dialog contents are
        {
            ShellFixture f;
            // The inner block ends the view's life before the last check, which expects themeOf()
            // to drop back to a theme that is not dark once this root view is gone.
            SorviaApp app(f.c);
            themeNotifierProvider(f.c).setTheme(ThemeMode::light);
            QVERIFY(!app.isDark());
            QVERIFY(!themeOf(&loose).dark);
            themeNotifierProvider(f.c).setTheme(ThemeMode::dark);
            QVERIFY(app.isDark());
            QCOMPARE(app.palette().color(QPalette::Window), QColor(0x0A, 0x1A, 0x33));
            QVERIFY(themeOf(&loose).dark);
        }
        QVERIFY(!themeOf(&loose).dark);
    }

    void aViewBuiltBeforeItIsPlacedTakesTheThemesFamily()
    {
        ShellFixture f;
        SorviaApp app(f.c);
        // Pages and dialog contents are built, and their own style sheets applied, before they
        // are placed under the themed view.
        auto *content = new QWidget;
        auto *label = new QLabel(QStringLiteral("Szybkie akcje"), content);
        label->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
        // Polishing applies the style sheet while the label has no themed parent, so its font is
        // settled early; after setParent() the second call must still bring in the theme's family.
        label->ensurePolished();
        content->setParent(&app);
        label->ensurePolished();
        // QFontInfo tells the font really used, not the one asked for, so both sides go through
        // the same substitution if the family is not installed.
        QCOMPARE(QFontInfo(label->font()).family(), QFontInfo(themeFont(15, QFont::Bold)).family());
    }

    void textKeepsItsDesignedSize()
    {
        const SorviaTheme theme = lightTheme();
        QCOMPARE(theme.font(TextRole::bodyMedium).pixelSize(), 16);
        QCOMPARE(theme.font(TextRole::titleMedium).pixelSize(), 20);
        // The themes differ in more than colour: titleMedium is 20 px in light and 18 px in dark,
        // labelSmall bold in light and demi-bold in dark. One shared set of fonts would fail here.
        QCOMPARE(darkTheme().font(TextRole::titleMedium).pixelSize(), 18);
        QCOMPARE(theme.font(TextRole::labelSmall).weight(), QFont::Bold);
        QCOMPARE(darkTheme().font(TextRole::labelSmall).weight(), QFont::DemiBold);
    }

    void globalShortcutsTakeExactModifiers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("Ctrl+K") << int(Qt::Key_K) << int(Qt::ControlModifier) << QStringList{"spotlight"};
        QTest::newRow("Meta+K") << int(Qt::Key_K) << int(Qt::MetaModifier) << QStringList{"spotlight"};
        QTest::newRow("Meta+J") << int(Qt::Key_J) << int(Qt::MetaModifier) << QStringList{"assistant"};
        QTest::newRow("Ctrl+J") << int(Qt::Key_J) << int(Qt::ControlModifier) << QStringList{"assistant"};
        QTest::newRow("Ctrl+Shift+K") << int(Qt::Key_K) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << QStringList{};
        QTest::newRow("Ctrl+Alt+J") << int(Qt::Key_J) << int(Qt::ControlModifier | Qt::AltModifier) << QStringList{};
        QTest::newRow("K alone") << int(Qt::Key_K) << int(Qt::NoModifier) << QStringList{};
    }
    void globalShortcutsTakeExactModifiers()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, requests);
        ShellFixture f;
        auto app = std::make_unique<SorviaApp>(f.c);
        app->resize(1000, 700);
        app->show();
        app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.get()));
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : app.get();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(shellDialogsProvider(f.c).requests(), requests);
        app.reset();
    }

    // The palette opens whatever has the focus: a text editor that binds Ctrl+K for itself
    // keeps its text, and the window beneath a dialog just closed takes the keys at once.
    void thePaletteKeyReachesPastTheFocusedField()
    {
        ShellFixture f;
        auto app = std::make_unique<SorviaApp>(f.c);
        app->resize(1000, 700);
        auto *editor = new QTextEdit(app.get());
        editor->setPlainText(QStringLiteral("Zapraszamy na rekolekcje"));
        app->show();
        app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.get()));
        editor->setFocus();
        // QTextEdit binds Ctrl+K to deleting up to the end of the line on some platforms. From the
        // start that would remove the whole text; from the end it would remove nothing and the
        // check below would not notice.
        editor->moveCursor(QTextCursor::Start);
        QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(shellDialogsProvider(f.c).requests(), QStringList{QStringLiteral("spotlight")});
        QCOMPARE(editor->toPlainText(), QStringLiteral("Zapraszamy na rekolekcje"));

        // Forced off so that the slot need not wait for the dialog's transitions; the nullopt
        // further down removes the forcing again.
        widget_kit::forceAnimations(false);
        auto *field = new QLineEdit;
        auto *host = new ModalDialogHost(app.get(), field);
        (void)host->present();
        QVERIFY(QTest::qWaitForWindowActive(host));
        field->setFocus();
        host->dismiss();
        QVERIFY(QTest::qWaitForWindowActive(app.get()));
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : app.get();
        QTest::keyClick(target, Qt::Key_K, Qt::ControlModifier);
        // Requests add up over the slot: one from the editor and one from this key press.
        QCOMPARE(shellDialogsProvider(f.c).requests().size(), 2);
        widget_kit::forceAnimations(std::nullopt);
        app.reset();
    }
};

SORVIA_TEST(ThemeTest)
#include "test_theme.moc"
