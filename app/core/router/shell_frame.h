#pragma once

#include <QWidget>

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
