#pragma once

#include "base/providers/provider_container.h"

#include <QWidget>

#include <functional>

// The frame that the router puts around every page of the signed-in shell.
class ShellFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Takes the page into the frame (once) and shows it.
    virtual void showPage(QWidget *page) = 0;
    // Gives the page back before the router drops it.
    virtual void releasePage(QWidget *page) = 0;
    // The location of the page shown: path and query.
    virtual void setCurrentLocation(const QString &location) = 0;
};

// What the program puts around the signed-in frame: the services that run while a user works
// in it and the views that wrap it. Returns the frame the router shows (the given one, or one
// that owns it); everything it starts ends with that frame. Empty: the frame as it is.
struct ShellFrameDecorator {
    std::function<ShellFrame *(ProviderContainer &, ShellFrame *)> wrap;
};

extern const Provider<ShellFrameDecorator> shellFrameDecoratorProvider;
