#pragma once

#include "kit/theme/app_theme.h"
#include "kit/widgets/widget_kit.h"
#include "kit/l10n/app_localizations.h"
#include "support/settle_events.h"

#include <QApplication>
#include <QCursor>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A themed window of a given size for the views of the shared UI kit. Animations are off
// unless a test switches them on, so end states show at once.
struct UiKitWindow {
    std::unique_ptr<QWidget> window;
    QVBoxLayout *layout;

    explicit UiKitWindow(int width = 1280, int height = 800, const QLocale &locale = QLocale(QLocale::Polish),
                         bool animations = false, bool dark = false)
        : window(std::make_unique<QWidget>())
    {
        widget_kit::forceAnimations(animations);
        // The pointer rests away from the views, so nothing starts out hovered.
        QCursor::setPos(4000, 4000);
        installTheme(window.get(), dark ? darkTheme() : lightTheme());
        AppLocalizations::install(window.get(), locale);
        layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        window->resize(width, height);
    }
    ~UiKitWindow()
    {
        window.reset();
        settle();
        widget_kit::forceAnimations(false);
    }

    QWidget *get() const { return window.get(); }

    // Adds the view and shows the window.
    template <typename W>
    W *show(W *view)
    {
        layout->addWidget(view);
        window->show();
        settle();
        return view;
    }
    void showEmpty()
    {
        window->show();
        settle();
    }

    static void settle() { settleEvents(); }
};
